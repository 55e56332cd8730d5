// A host that breaks the contract on purpose: one thread stores the services record again with
// SetSiteInterface while another calls ExampleMACD, which reads the plug-in's stored copy. The
// two touch the same bytes inside the plug-in with nothing ordering them, so a ThreadSanitizer
// build that instruments the plug-in's copy of the record must report a data race. Run only in
// that build, as the proof that it can see one.
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include "standin/CallScope.h"
#include "standin/Plugin.h"

int main() {
    constexpr int kCalls = 2000;
    const tessaryn::standin::Plugin plugin(tessaryn::standin::DefaultPluginPath());
    const FunctionEntry* macd = plugin.Find("ExampleMACD");
    if (macd == nullptr) {
        std::fprintf(stderr, "the plug-in has no ExampleMACD\n");
        return 1;
    }
    const std::vector<float> close(40, 100.0f);
    const SiteInterface site = tessaryn::standin::HostSite();

    // The first store comes before the first call, so that every run has a write followed by a
    // read: runs whose reads all came before the writes went unreported. The flag that tells
    // the caller is relaxed, which orders nothing for ThreadSanitizer.
    std::atomic<bool> stored{false};
    std::thread storer([&] {
        for (int i = 0; i < kCalls; ++i) {
            plugin.Exports().SetSiteInterface(&site);
            stored.store(true, std::memory_order_relaxed);
        }
    });
    std::thread caller([&] {
        while (!stored.load(std::memory_order_relaxed)) {
            std::this_thread::yield();
        }
        for (int i = 0; i < kCalls; ++i) {
            plugin.Call(*macd, {}, static_cast<int32_t>(close.size()), close.data());
        }
    });
    storer.join();
    caller.join();
    std::printf("stored the record %d times during %d ExampleMACD calls\n", kCalls, kCalls);
    return 0;
}
