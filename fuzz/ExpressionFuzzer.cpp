// Drives the expression parser and the evaluator with expressions carved from the fuzz input,
// one a line (a later one may use an earlier one's name), over a few bars and the plug-in built
// beside the fuzzer, loaded as a host does. A refusal (InputError, HostError) is a fine
// answer; any other exception, a fault, a sanitizer report, a result that is not one per
// expression, or an array result not one value per bar is a finding.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "bars/BarData.h"
#include "formula/Evaluator.h"
#include "formula/Expression.h"
#include "standin/HostError.h"
#include "standin/Plugin.h"
#include "text/InputError.h"

namespace {

// Few enough that an average over every period and a call per bar stay fast.
constexpr int32_t kBars = 12;
constexpr size_t kMostExpressions = 4;

const tessaryn::standin::Plugin* g_plugin = nullptr;
tessaryn::tool::BarData g_bars;

[[noreturn]] void Finding(const char* what) {
    std::fprintf(stderr, "finding: %s\n", what);
    std::abort();
}

tessaryn::tool::BarData FuzzBars() {
    tessaryn::tool::BarData bars;
    bars.source = "fuzz.csv";
    bars.barCount = kBars;
    for (const char* name : {"Close", "Open", "Adj Close"}) {
        tessaryn::tool::NumericColumn column{name, {}};
        for (int32_t bar = 0; bar < kBars; ++bar) {
            column.values.push_back(
                static_cast<float>((bar * 7 + static_cast<int>(column.name.size())) % 11) - 3.5f);
        }
        bars.columns.push_back(column);
    }
    // One empty marker among the closes, as a host's arrays hold.
    bars.columns[0].values[5] = -1e10f;
    return bars;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_plugin = new tessaryn::standin::Plugin(tessaryn::standin::DefaultPluginPath());
    g_bars = FuzzBars();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tessaryn::tool;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Evaluator evaluator(*g_plugin, g_bars);
    size_t added = 0;
    try {
        for (size_t begin = 0; begin <= text.size() && added < kMostExpressions;) {
            size_t end = text.find('\n', begin);
            end = end == std::string_view::npos ? text.size() : end;
            evaluator.Add(ParseExpression(text.substr(begin, end - begin)));
            ++added;
            begin = end + 1;
        }
        const std::vector<FormulaResult> results = evaluator.Run();
        if (results.size() != added) {
            Finding("not one result per expression");
        }
        for (const FormulaResult& result : results) {
            if (result.isArray && result.values.size() != static_cast<size_t>(kBars)) {
                Finding("an array result not one value per bar");
            }
        }
    } catch (const InputError&) {
    } catch (const tessaryn::standin::HostError&) {
    }
    return 0;
}
