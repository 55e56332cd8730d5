// The marks of which plug-in call is running on each thread and which code is the plug-in's.
#include "standin/PluginCallMark.h"

#include <atomic>

namespace tessaryn::standin {

namespace {

// Constant-initialised and trivial, so that reading it never runs an initialiser.
thread_local PluginCallPlace t_place = {nullptr, nullptr};

// The latest call started on any thread, and how many are running.
std::atomic<const char*> g_anyPath{nullptr};
std::atomic<const char*> g_anyFunction{nullptr};
std::atomic<int> g_callsRunning{0};

std::atomic<const char*> g_loadedPath{nullptr};
CodeRange g_codeRanges[kMostCodeRanges];
std::atomic<size_t> g_codeRangeCount{0};

}  // namespace

PluginCallMark::PluginCallMark(const char* path, const char* function) : previous_(t_place) {
    g_anyFunction.store(function);
    g_anyPath.store(path);
    g_callsRunning.fetch_add(1);
    t_place = {path, function};
    // A handler on this thread must see the place before the plug-in runs.
    std::atomic_signal_fence(std::memory_order_seq_cst);
}

PluginCallMark::~PluginCallMark() {
    std::atomic_signal_fence(std::memory_order_seq_cst);
    t_place = previous_;
    g_callsRunning.fetch_sub(1);
}

PluginCallPlace CurrentPluginCall() {
    return t_place;
}

PluginCallPlace AnyPluginCall() {
    if (g_callsRunning.load() == 0) {
        return {nullptr, nullptr};
    }
    return LatestPluginCall();
}

PluginCallPlace LatestPluginCall() {
    return {g_anyPath.load(), g_anyFunction.load()};
}

void NoteLoadedPlugin(const char* path, const CodeRange* ranges, size_t count) {
    // A lookup that starts while the ranges are being overwritten finds a count of zero; the new
    // count is stored only once they are filled.
    g_codeRangeCount.store(0);
    count = count < kMostCodeRanges ? count : kMostCodeRanges;
    for (size_t k = 0; k < count; ++k) {
        g_codeRanges[k] = ranges[k];
    }
    g_codeRangeCount.store(count);
    g_loadedPath.store(path);
}

void ForgetLoadedPlugin(const char* path) {
    const char* noted = path;
    // Compares the pointer, not the text, so the caller must pass the very pointer it noted. A
    // plug-in noted since then stays.
    if (g_loadedPath.compare_exchange_strong(noted, nullptr)) {
        g_codeRangeCount.store(0);
    }
}

const char* LoadedPlugin() {
    return g_loadedPath.load();
}

const char* PluginOwningCode(uintptr_t address) {
    const size_t count = g_codeRangeCount.load();
    for (size_t k = 0; k < count; ++k) {
        if (address >= g_codeRanges[k].begin && address < g_codeRanges[k].end) {
            return g_loadedPath.load();
        }
    }
    return nullptr;
}

}  // namespace tessaryn::standin
