// Keeps the address ranges of returned result arrays without access, and waits for the plug-in's
// threads at a probe's end.
#include "probe/ReturnedArrays.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dirent.h>
#include <sys/mman.h>
#endif

namespace tessaryn::check {

namespace {

// When the last routine call returned.
std::atomic<int64_t> g_lastReturn{0};

int64_t NowMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The kept ranges of returned result arrays, in a ring: a slot is ready once its range is
// filled in, and the oldest is reused when the ring is full.
constexpr int kKeptSlots = static_cast<int>(ReturnedArray::kMostKept);
constexpr int64_t kKeptFor = 1000;
enum SlotState : int { kFree, kReady };
struct Kept {
    std::atomic<int> state;
    uintptr_t begin;
    uintptr_t end;
    int64_t returnedAt;
    bool reserved;
};
Kept g_kept[kKeptSlots];
int g_nextKept = 0;
std::mutex g_keeping;

void ReleaseKept(Kept& kept) {
    kept.state.store(kFree, std::memory_order_release);
    if (kept.reserved) {
#if defined(_WIN32)
        VirtualFree(reinterpret_cast<void*>(kept.begin), 0, MEM_RELEASE);
#else
        munmap(reinterpret_cast<void*>(kept.begin), kept.end - kept.begin);
#endif
        kept.reserved = false;
    }
}

const Kept* KeptAt(uintptr_t address) {
    for (const Kept& kept : g_kept) {
        if (kept.state.load(std::memory_order_acquire) == kReady && address >= kept.begin &&
            address < kept.end) {
            return &kept;
        }
    }
    return nullptr;
}

}  // namespace

void NoteCallReturned() {
    g_lastReturn.store(NowMilliseconds());
}

bool DescribeReturnedAccess(uintptr_t address, const char* access, bool inCall,
                            tool::FixedLine& line) {
    const Kept* kept = KeptAt(address);
    if (kept == nullptr) {
        return false;
    }
    if (!inCall) {
        line.Add(kByPluginThread);
    }
    line.Add(access);
    line.Add(" at byte ");
    line.Add(static_cast<uint64_t>(address - kept->begin));
    line.Add(" of the mapping of a result array of an earlier call, ");
    line.Add(static_cast<uint64_t>(NowMilliseconds() - kept->returnedAt));
    line.Add(" ms after that call returned");
    return true;
}

ReturnedArray::ReturnedArray(const char* begin, const char* end) {
    const std::lock_guard<std::mutex> held(g_keeping);
    const int64_t now = NowMilliseconds();
    // From the oldest on, those kept long enough go; then the one whose slot is wanted.
    for (int n = 0; n < kKeptSlots; ++n) {
        Kept& old = g_kept[(g_nextKept + n) % kKeptSlots];
        if (old.state.load(std::memory_order_relaxed) != kReady) {
            continue;
        }
        if (now - old.returnedAt < kKeptFor) {
            break;
        }
        ReleaseKept(old);
    }
    slot_ = g_nextKept;
    g_nextKept = (g_nextKept + 1) % kKeptSlots;
    Kept& kept = g_kept[slot_];
    if (kept.state.load(std::memory_order_relaxed) == kReady) {
        ReleaseKept(kept);
    }
    kept.begin = reinterpret_cast<uintptr_t>(begin);
    kept.end = reinterpret_cast<uintptr_t>(end);
    kept.returnedAt = now;
    kept.reserved = false;
    kept.state.store(kReady, std::memory_order_release);
}

void ReturnedArray::Reserve() {
    const std::lock_guard<std::mutex> held(g_keeping);
    Kept& kept = g_kept[slot_];
    if (kept.state.load(std::memory_order_relaxed) != kReady) {
        return;
    }
    void* const begin = reinterpret_cast<void*>(kept.begin);
    const size_t size = kept.end - kept.begin;
#if defined(_WIN32)
    kept.reserved = VirtualAlloc(begin, size, MEM_RESERVE, PAGE_NOACCESS) == begin;
#else
    void* const taken =
        mmap(begin, size, PROT_NONE,
             MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED_NOREPLACE, -1, 0);
    kept.reserved = taken == begin;
    if (taken != MAP_FAILED && taken != begin) {
        // A kernel older than MAP_FIXED_NOREPLACE takes the address as a hint only.
        munmap(taken, size);
    }
#endif
    if (!kept.reserved) {
        kept.state.store(kFree, std::memory_order_release);
    }
}

void AwaitPluginThreads() {
#if !defined(_WIN32)
    // The probe's own: the main thread and the watch.
    constexpr int kOwnThreads = 2;
    const auto threads = [] {
        int count = 0;
        if (DIR* tasks = opendir("/proc/self/task")) {
            while (const dirent* entry = readdir(tasks)) {
                count += entry->d_name[0] != '.' ? 1 : 0;
            }
            closedir(tasks);
        }
        return count;
    };
    const int64_t until = g_lastReturn.load() + 500;
    while (threads() > kOwnThreads && NowMilliseconds() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
#endif
}

}  // namespace tessaryn::check
