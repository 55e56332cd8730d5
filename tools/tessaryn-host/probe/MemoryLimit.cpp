// Bounds a probe process's memory and reports a probe that reached the bound.
#include "probe/MemoryLimit.h"

#include <atomic>
#include <chrono>

#include "probe/Channel.h"
#include "probe/FaultWatch.h"
#include "system/EndProcess.h"
#include "system/ProcessMemory.h"
#include "text/FixedLine.h"

namespace tessaryn::check {

namespace {

std::atomic<bool> g_enforced{false};
// What the process may hold in all: its memory when the limit was set, and the limit. A
// sanitizer's shadow memory, mapped before, counts as the process's memory too.
std::atomic<uint64_t> g_ceiling{UINT64_MAX};

constexpr uint64_t kMiB = uint64_t{1} << 20;

// Reading the process's memory costs tens of microseconds under wine, more than many calls take:
// it is read at most this often, as fast as no allocation can go far past the limit meanwhile.
constexpr std::chrono::milliseconds kCheckEvery{1};
std::atomic<std::chrono::steady_clock::rep> g_lastCheck{0};

}  // namespace

void LimitProbeMemory() {
    const uint64_t ceiling = tool::ProcessMemory() + kProbeMemoryLimit;
    g_ceiling.store(ceiling);
    g_enforced.store(tool::LimitProcessMemory(ceiling));
}

bool NearMemoryLimit() noexcept {
    return tool::ProcessMemory() >= g_ceiling.load() - kProbeMemoryLimit / 16;
}

void ReportMemoryLimit(const char* what) noexcept {
    tool::FixedLine line;
    line.Add("the probe reached its memory limit of ");
    line.Add(kProbeMemoryLimit / kMiB);
    line.Add(" MiB: ");
    line.Add(what);
    const Property running = RunningProperty();
    const Property property =
        TextOf(running).scope == PropertyScope::Function ? Property::Memory : running;
    SendFault(property, line.text, line.length);
    tool::EndProcess(3);
}

void EndIfNearMemoryLimit(const std::string& what) {
    if (NearMemoryLimit()) {
        ReportMemoryLimit(what.c_str());
    }
}

void CheckMemoryLimit() {
    if (g_enforced.load(std::memory_order_relaxed)) {
        return;
    }
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    auto last = g_lastCheck.load(std::memory_order_relaxed);
    const auto every = std::chrono::duration_cast<std::chrono::steady_clock::duration>(kCheckEvery);
    if (now - last < every.count() ||
        !g_lastCheck.compare_exchange_strong(last, now, std::memory_order_relaxed)) {
        return;
    }
    const uint64_t used = tool::ProcessMemory();
    const uint64_t ceiling = g_ceiling.load();
    if (used > ceiling) {
        tool::FixedLine line;
        line.Add("its private bytes came to ");
        line.Add((used - (ceiling - kProbeMemoryLimit)) / kMiB);
        line.Add(" MiB more than when the probe started");
        ReportMemoryLimit(line.Terminated());
    }
}

}  // namespace tessaryn::check
