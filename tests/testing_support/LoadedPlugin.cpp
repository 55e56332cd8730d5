// Loads the built plug-in for a test suite, and puts the host's services back after each test.
#include "LoadedPlugin.h"

#include "standin/CallScope.h"

namespace tessaryn::testing_support {

std::unique_ptr<standin::Plugin> LoadedPlugin::plugin_;

void LoadedPlugin::SetUpTestSuite() {
    plugin_ = std::make_unique<standin::Plugin>(standin::DefaultPluginPath());
}

void LoadedPlugin::TearDownTestSuite() {
    plugin_.reset();
}

void LoadedPlugin::TearDown() {
    const SiteInterface site = standin::HostSite();
    plugin_->Exports().SetSiteInterface(&site);
}

const FunctionEntry& LoadedPlugin::Entry(const char* name) {
    const FunctionEntry* entry = plugin_->Find(name);
    if (entry == nullptr) {
        // A reference cannot be null, so a missing name throws.
        throw std::runtime_error(std::string("the plug-in has no function ") + name);
    }
    return *entry;
}

}  // namespace tessaryn::testing_support
