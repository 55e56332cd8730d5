// The CSV reader on files of one row under headers of 1,024 to 1,048,576 columns, every name
// checked against every other for a repeat (without regard to case): the time must grow with
// the column count, not its square (Complexity reports the fit).
#include <cstdio>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "csv/CsvReader.h"

namespace {

// `columns` names c1, c2, ... and one row of zeros, in a file of the temporary folder.
std::string WriteWideFile(int64_t columns) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("csv_header_bench-" + std::to_string(columns) + ".csv"))
                                 .string();
    std::string text;
    for (int64_t k = 1; k <= columns; ++k) {
        text += (k == 1 ? "c" : ",c") + std::to_string(k);
    }
    text += '\n';
    for (int64_t k = 1; k <= columns; ++k) {
        text += k == 1 ? "0" : ",0";
    }
    text += '\n';
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || std::fwrite(text.data(), 1, text.size(), file) != text.size() ||
        std::fclose(file) != 0) {
        std::perror(path.c_str());
        std::exit(1);
    }
    return path;
}

void BM_WideHeader(benchmark::State& state) {
    const std::string path = WriteWideFile(state.range(0));
    tessaryn::tool::CsvSource source;
    source.path = path;
    // As run reads a file for a formula of one column: every name is still checked.
    source.onlyColumns = {"c1"};
    for (auto _ : state) {
        benchmark::DoNotOptimize(tessaryn::tool::ReadCsv(source));
    }
    state.SetComplexityN(state.range(0));
    std::filesystem::remove(path);
}
BENCHMARK(BM_WideHeader)
    ->RangeMultiplier(4)
    ->Range(1 << 10, 1 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
