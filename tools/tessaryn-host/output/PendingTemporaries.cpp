// The fixed slots of temporary paths that a handler can remove without allocating.
#include "output/PendingTemporaries.h"

#include <atomic>
#include <cstring>
#include <stdexcept>

#include "output/SystemFiles.h"

namespace tessaryn::tool {

namespace {

// A run writes at most three outputs at once.
constexpr int kSlots = 8;
constexpr size_t kLongestPath = 4096;

struct Slot {
    std::atomic<bool> held{false};
    char path[kLongestPath];
};

Slot g_slots[kSlots];

}  // namespace

int HoldTemporary(const std::string& path) {
    if (path.size() >= kLongestPath) {
        throw std::length_error("the path " + path + " is too long to write beside");
    }
    for (int k = 0; k < kSlots; ++k) {
        Slot& slot = g_slots[k];
        if (!slot.held.load()) {
            std::memcpy(slot.path, path.c_str(), path.size() + 1);
            // A handler sees the name only once it is whole.
            slot.held.store(true);
            return k;
        }
    }
    throw std::length_error("more output files at once than the tool keeps track of");
}

void ReleaseTemporary(int slot) {
    g_slots[slot].held.store(false);
}

void RemoveTemporaries() {
    for (Slot& slot : g_slots) {
        if (slot.held.load()) {
            RemoveNow(slot.path);
        }
    }
}

}  // namespace tessaryn::tool
