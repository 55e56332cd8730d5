// The test fixture that loads the freshly built plug-in as a host would.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "standin/Plugin.h"

namespace tessaryn::testing_support {

// The freshly built plug-in, loaded once per test suite through the stand-in host, as a host
// would load it. Tests that install a services record of their own put the host's back.
class LoadedPlugin : public ::testing::Test {
  protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void TearDown() override;

    static const standin::Plugin& plugin() { return *plugin_; }
    static const FunctionEntry& Entry(const char* name);

  private:
    static std::unique_ptr<standin::Plugin> plugin_;
};

}  // namespace tessaryn::testing_support
