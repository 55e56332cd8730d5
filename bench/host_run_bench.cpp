// Whole runs of tessaryn-host over an undated file of 1,000,000 closes: ruxSpline(BarIndex,
// Close, 20, BarIndex), which the tool calls once per bar, against ExampleMA(Close, 20), which
// it calls once for all bars. Each iteration is one run with its output thrown away, so both
// times hold the same reading of the file and writing of a column; s/bar is the run's time per
// bar.
//
//   --host=PATH             the tool to run; by default tessaryn-host beside this program
//   --emulator=PATH         runs the tool through it: wine for tessaryn-host.exe
//   --plugin=PATH           the plug-in the tool loads; by default the tool's own choice
//   --baseline_plugin=PATH  also runs both formulas with that plug-in, in the same run
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchOptions.h"
#include "support/SplitMix64.h"

extern char** environ;

namespace {

constexpr int64_t kBars = 1000000;

struct Setup {
    std::string host;
    std::string emulator;
    std::string dataFile;
};

// A random walk of closes under a single header, with no date column: bars in file order.
std::string WriteCloses(const std::string& folder) {
    const std::string path = folder + "/closes.csv";
    FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) {
        std::perror(path.c_str());
        std::exit(1);
    }
    std::fputs("Close\n", file);
    tessaryn::support::SplitMix64 random(0xc105e5);
    double close = 100.0;
    for (int64_t bar = 0; bar < kBars; ++bar) {
        close += random.Uniform(-1.0, 1.0);
        std::fprintf(file, "%.4f\n", close);
    }
    if (std::fclose(file) != 0) {
        std::perror(path.c_str());
        std::exit(1);
    }
    return path;
}

// Runs the tool once with its output and messages thrown away; true when it exits with 0.
bool RunOnce(const Setup& setup, const std::string& plugin, const char* formula) {
    std::vector<std::string> words;
    if (!setup.emulator.empty()) {
        words.push_back(setup.emulator);
    }
    words.insert(words.end(), {setup.host, "run", "--data", setup.dataFile});
    if (!plugin.empty()) {
        words.insert(words.end(), {"--plugin", plugin});
    }
    words.insert(words.end(), {"--", formula});
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int failed = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        return false;
    }
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void HostRun(benchmark::State& state, const Setup* setup, std::string plugin, const char* formula) {
    for (auto _ : state) {
        if (!RunOnce(*setup, plugin, formula)) {
            state.SkipWithError("the run failed; run it by hand to see why");
            return;
        }
    }
    state.counters["s/bar"] = benchmark::Counter(
        static_cast<double>(kBars),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

std::string BesideThisProgram(const char* name) {
    char buffer[4096];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
    const std::string self(buffer, length > 0 ? static_cast<size_t>(length) : 0);
    return self.substr(0, self.find_last_of('/') + 1) + name;
}

void Register(const char* label, const Setup* setup, const std::string& plugin) {
    const char* const formulas[][2] = {{"Spline", "ruxSpline(BarIndex, Close, 20, BarIndex)"},
                                       {"MovingAverage", "ExampleMA(Close, 20)"}};
    for (const auto& [name, formula] : formulas) {
        benchmark::RegisterBenchmark((std::string(label) + name).c_str(), HostRun, setup, plugin,
                                     formula)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    }
}

}  // namespace

int main(int argc, char** argv) {
    Setup setup;
    setup.host = TakeOption(argc, argv, "--host");
    if (setup.host.empty()) {
        setup.host = BesideThisProgram("tessaryn-host");
    }
    setup.emulator = TakeOption(argc, argv, "--emulator");
    const std::string plugin = TakeOption(argc, argv, "--plugin");
    const std::string baseline = TakeOption(argc, argv, "--baseline_plugin");

    char folder[] = "/tmp/host_run_bench.XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    setup.dataFile = WriteCloses(folder);

    Register("Run", &setup, plugin);
    if (!baseline.empty()) {
        Register("BaselineRun", &setup, baseline);
    }
    benchmark::Initialize(&argc, argv);
    int status = 0;
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        status = 1;
    } else {
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    std::remove(setup.dataFile.c_str());
    rmdir(folder);
    return status;
}
