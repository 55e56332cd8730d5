// The plug-in as the Windows loader handles it: loaded with LoadLibrary, notified of a thread
// that starts and ends while it is loaded, every export called, unloaded with FreeLibrary.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "standin/CallScope.h"
#include "standin/Plugin.h"

namespace {

TEST(WindowsLoad, LoadNotifyThreadCallEveryExportUnload) {
    const std::string path = tessaryn::standin::DefaultPluginPath();
    HMODULE module = LoadLibraryA(path.c_str());
    ASSERT_NE(module, nullptr) << path << ": error " << GetLastError();

    // Through void*: FARPROC names no particular signature.
    const tessaryn::standin::PluginExports exports = tessaryn::standin::FindExports(
        path,
        [&](const char* name) { return reinterpret_cast<void*>(GetProcAddress(module, name)); });

    // The loader tells DllMain of the thread's start and end; the thread uses the library too.
    FunctionEntry* tableSeenByThread = nullptr;
    std::thread worker([&] { exports.GetFunctionTable(&tableSeenByThread); });
    worker.join();

    PluginInfo info{};
    EXPECT_EQ(exports.GetPluginInfo(&info), 1);
    EXPECT_EQ(info.recordLength, 152);
    EXPECT_STREQ(info.name, "Tessaryn");
    EXPECT_EQ(exports.Init(), 1);
    const SiteInterface site = tessaryn::standin::HostSite();
    EXPECT_EQ(exports.SetSiteInterface(&site), 1);
    FunctionEntry* table = nullptr;
    const int32_t count = exports.GetFunctionTable(&table);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table, tableSeenByThread);
    EXPECT_EQ(tessaryn::standin::RecordProblems({info, tessaryn::standin::CopyTable(table, count)}),
              std::vector<std::string>{});
    EXPECT_EQ(exports.Release(), 1);

    EXPECT_NE(FreeLibrary(module), 0) << "error " << GetLastError();
    // The last reference is gone, so the library has left the process.
    EXPECT_EQ(GetModuleHandleA("Tessaryn.dll"), nullptr);
}

}  // namespace
