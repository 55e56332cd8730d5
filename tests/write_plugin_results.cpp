// write_plugin_results FILE: computes a fixed set of ExampleMA and ruxSpline results through the
// plug-in, as a host calls it, and writes their bits in hexadecimal, one result a line. The
// cases come from a fixed generator, so the files that two platforms write are equal exactly
// when their results agree to the last bit.
#include <cstdint>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <string>
#include <vector>

#include "standin/HostError.h"
#include "standin/Plugin.h"
#include "support/SplitMix64.h"
#include "testing_support/Bits.h"

namespace {

using tessaryn::standin::Argument;
using tessaryn::support::SplitMix64;
using tessaryn::testing_support::BitsOf;

constexpr int32_t kBars = 48;

void WriteBits(std::ostream& out, float value) {
    out << std::hex << std::setw(8) << std::setfill('0') << BitsOf(value) << std::dec;
}

const FunctionEntry& Entry(const tessaryn::standin::Plugin& plugin, const char* name) {
    const FunctionEntry* entry = plugin.Find(name);
    if (entry == nullptr) {
        throw tessaryn::standin::HostError(std::string("the plug-in has no function ") + name);
    }
    return *entry;
}

// A random walk of closes with leading empty bars and one empty bar amid the values, which
// enters the averages as -1e10.
std::vector<float> Closes(SplitMix64& random) {
    std::vector<float> closes(kBars, EMPTY_VALUE);
    float close = 100.0f;
    for (int32_t bar = 3; bar < kBars; ++bar) {
        close += static_cast<float>(random.Uniform(-2.0, 2.0));
        closes[bar] = bar == 30 ? EMPTY_VALUE : close;
    }
    return closes;
}

void WriteAverages(const tessaryn::standin::Plugin& plugin, std::ostream& out, SplitMix64& random) {
    const std::vector<float> closes = Closes(random);
    const FunctionEntry& entry = Entry(plugin, "ExampleMA");
    for (float period : {1.0f, 2.0f, 3.0f, 7.5f, 20.0f, 44.0f, 60.0f, 0.0f, -3.0f}) {
        const tessaryn::standin::CallResult result =
            plugin.Call(entry, {Argument::Array(closes), Argument::Number(period)}, kBars);
        for (int32_t bar = 0; bar < kBars; ++bar) {
            out << "ExampleMA period " << period << " bar " << bar << ' ';
            WriteBits(out, result.values[bar]);
            out << '\n';
        }
    }
}

void WriteSplines(const tessaryn::standin::Plugin& plugin, std::ostream& out, SplitMix64& random) {
    std::vector<float> x(kBars);
    std::vector<float> y(kBars);
    double abscissa = -10.0;
    for (int32_t k = 0; k < kBars; ++k) {
        abscissa += random.Uniform(0.5, 3.0);
        x[k] = static_cast<float>(abscissa);
        y[k] = static_cast<float>(random.Uniform(-50.0, 50.0));
    }
    const FunctionEntry& entry = Entry(plugin, "ruxSpline");
    for (int32_t n : {2, 3, 5, 12, kBars}) {
        const float first = x[0];
        const float last = x[n - 1];
        // The ends, points and midpoints inside, both straight continuations, random abscissae.
        std::vector<float> ts = {first, last, x[n / 2], (x[0] + x[1]) / 2, first - 2, last + 3};
        for (int i = 0; i < 6; ++i) {
            ts.push_back(static_cast<float>(random.Uniform(first, last)));
        }
        for (float t : ts) {
            const tessaryn::standin::CallResult result =
                plugin.Call(entry,
                            {Argument::Array(x), Argument::Array(y),
                             Argument::Number(static_cast<float>(n)), Argument::Number(t)},
                            kBars);
            out << "ruxSpline n " << n << " t ";
            WriteBits(out, t);
            out << ' ';
            WriteBits(out, result.record.number);
            out << '\n';
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: write_plugin_results FILE\n";
        return 2;
    }
    try {
        const tessaryn::standin::Plugin plugin(tessaryn::standin::DefaultPluginPath());
        // Binary, so that Windows writes the same bytes, without carriage returns.
        std::ofstream out(argv[1], std::ios::binary);
        SplitMix64 random(0x7E55A27Eu);
        WriteAverages(plugin, out, random);
        WriteSplines(plugin, out, random);
        if (!out.flush()) {
            std::cerr << "cannot write " << argv[1] << '\n';
            return 1;
        }
    } catch (const tessaryn::standin::HostError& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
    return 0;
}
