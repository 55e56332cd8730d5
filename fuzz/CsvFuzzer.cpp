// Drives the CSV reader with files carved from the fuzz input, then the missing-value policies
// and the CSV writer on what it read. A refusal (InputError) is a fine answer; any other
// exception, a fault, a sanitizer report, or bars that break the reader's promises (a column
// or the times not one per bar, times out of order, rows that the writer does not write one
// per bar) is a finding.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "csv/CsvReader.h"
#include "csv/MissingValues.h"
#include "output/BarTable.h"
#include "text/InputError.h"

namespace {

std::string g_file;

[[noreturn]] void Finding(const char* what) {
    std::fprintf(stderr, "finding: %s\n", what);
    std::abort();
}

// The line ends of CSV text outside its quoted fields.
size_t RowCount(const std::string& text) {
    size_t rows = 0;
    bool quoted = false;
    for (char c : text) {
        quoted = quoted != (c == '"');
        rows += !quoted && c == '\n';
    }
    return rows;
}

void CheckBars(const tessaryn::tool::BarData& bars) {
    const auto count = static_cast<size_t>(bars.barCount);
    if (bars.labelKind != tessaryn::tool::LabelKind::BarNumber && bars.times.size() != count) {
        Finding("not one time per bar");
    }
    for (size_t bar = 1; bar < bars.times.size(); ++bar) {
        if (bars.times[bar - 1] >= bars.times[bar]) {
            Finding("times not strictly increasing");
        }
    }
    for (const tessaryn::tool::NumericColumn& column : bars.columns) {
        if (!column.values.empty() && column.values.size() != count) {
            Finding("a column read without one value per bar");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_file = (std::filesystem::temp_directory_path() /
              ("csv_fuzzer-" + std::to_string(std::rand()) + ".csv"))
                 .string();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tessaryn::tool;
    FuzzedDataProvider input(data, size);
    CsvSource source;
    source.path = g_file;
    source.delimiter = input.PickValueInArray({'\0', ',', ';', '\t', '|'});
    source.dateFormat = input.PickValueInArray({"", "", "%d/%m/%Y", "%Y-%m-%d %H:%M"});
    const MissingPolicy policy = input.PickValueInArray(
        {MissingPolicy::Error, MissingPolicy::Drop, MissingPolicy::Fill, MissingPolicy::Empty});
    // Which columns formulas read: a bit each for the first eight.
    const uint8_t usedColumns = input.ConsumeIntegral<uint8_t>();
    const bool onlyUsed = input.ConsumeBool();
    {
        std::ofstream file(g_file, std::ios::binary | std::ios::trunc);
        const std::string text = input.ConsumeRemainingBytesAsString();
        file.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    if (onlyUsed) {
        source.onlyColumns = {"Close", "open", "Volume", "b"};
    }
    FileBars read;
    try {
        read = ReadCsv(source);
    } catch (const InputError&) {
        return 0;
    }
    CheckBars(read.bars);
    ColumnsRead reading;
    for (size_t k = 0; k < read.bars.columns.size() && k < 8; ++k) {
        if ((usedColumns >> k & 1) != 0 && !read.bars.columns[k].values.empty()) {
            reading.names.push_back(read.bars.columns[k].name);
        }
    }
    BarData bars;
    try {
        bars = ResolveMissing(std::move(read), policy, reading).bars;
    } catch (const InputError&) {
        return 0;
    }
    CheckBars(bars);
    std::vector<const NumericColumn*> used;
    for (const std::string& name : reading.names) {
        used.push_back(bars.Find(name));
        if (used.back() == nullptr) {
            Finding("a column read is gone once its missing cells are resolved");
        }
        for (float value : used.back()->values) {
            if (std::isnan(value) && policy != MissingPolicy::Error) {
                Finding("a missing cell of a used column left unresolved");
            }
        }
    }
    std::ostringstream written;
    WriteBarsCsv(written, bars, used);
    if (RowCount(written.str()) != static_cast<size_t>(bars.barCount) + 1) {
        Finding("the CSV written does not hold a header and one row per bar");
    }
    return 0;
}
