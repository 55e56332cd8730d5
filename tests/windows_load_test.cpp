// The plug-in as the Windows loader handles it: loaded with LoadLibrary, notified of a thread
// that starts and ends while it is loaded, every export called, unloaded with FreeLibrary.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "standin/CallScope.h"
#include "standin/Plugin.h"

namespace {

template <typename Function>
void Resolve(HMODULE module, const char* name, Function& function) {
    // Through void*: FARPROC names no particular signature.
    function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    EXPECT_NE(function, nullptr) << "no export " << name;
}

TEST(WindowsLoad, LoadNotifyThreadCallEveryExportUnload) {
    const std::string path = tessaryn::standin::DefaultPluginPath();
    HMODULE module = LoadLibraryA(path.c_str());
    ASSERT_NE(module, nullptr) << path << ": error " << GetLastError();

    tessaryn::standin::PluginExports exports{};
    Resolve(module, "Init", exports.Init);
    Resolve(module, "Release", exports.Release);
    Resolve(module, "GetPluginInfo", exports.GetPluginInfo);
    Resolve(module, "SetSiteInterface", exports.SetSiteInterface);
    Resolve(module, "GetFunctionTable", exports.GetFunctionTable);
    ASSERT_FALSE(HasFailure());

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
    EXPECT_EQ(exports.GetFunctionTable(&table), 4);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table, tableSeenByThread);
    EXPECT_STREQ(table[3].name, "ruxSpline");
    EXPECT_EQ(exports.Release(), 1);

    EXPECT_NE(FreeLibrary(module), 0) << "error " << GetLastError();
    // The last reference is gone, so the library has left the process.
    EXPECT_EQ(GetModuleHandleA("Tessaryn.dll"), nullptr);
}

}  // namespace
