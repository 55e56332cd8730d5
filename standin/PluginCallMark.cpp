#include "standin/PluginCallMark.h"

#include <atomic>

namespace tessaryn::standin {

namespace {

// Constant-initialised and trivial, so that reading it never runs an initialiser.
thread_local PluginCallPlace t_place = {nullptr, nullptr};

}  // namespace

PluginCallMark::PluginCallMark(const char* path, const char* function) : previous_(t_place) {
    t_place = {path, function};
    // A handler on this thread must see the place before the plug-in runs.
    std::atomic_signal_fence(std::memory_order_seq_cst);
}

PluginCallMark::~PluginCallMark() {
    std::atomic_signal_fence(std::memory_order_seq_cst);
    t_place = previous_;
}

PluginCallPlace CurrentPluginCall() {
    return t_place;
}

}  // namespace tessaryn::standin
