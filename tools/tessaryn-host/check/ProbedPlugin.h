// The plug-in as a probe holds it: loaded once, its entry points called in the host's order,
// and the verdict messages every probe sends.
#pragma once

#include <cstddef>
#include <exception>
#include <memory>
#include <string>

#include "check/CheckHost.h"
#include "probe/Channel.h"
#include "probe/FaultWatch.h"
#include "probe/MemoryLimit.h"
#include "probe/Properties.h"
#include "standin/Plugin.h"
#include "standin/PluginLibrary.h"
#include "support/GuardedBuffer.h"
#include "system/EndProcess.h"

namespace tessaryn::check {

// The services records that stay for the whole probe, one with the host's services and one
// whose slots are all null. Their storage is roomy: a plug-in that reads past the 80 bytes
// breaks site-bounds alone, not every probe that hands it a record.
struct RoomySite {
    SiteInterface site;
    unsigned char slack[256];
};
extern RoomySite g_site;
extern RoomySite g_nullSite;

void Pass(Property property);
void Fail(Property property, const std::string& where, Placement placement,
          const std::string& detail);
void Start(size_t index, Placement placement);

// The entry point named `stage`, called while the crash property is `property`; an exception
// that leaves it ends the probe with a fault of that property.
template <typename Call>
auto Guarded(Property property, const char* stage, Call call) {
    SetCrashProperty(property, stage);
    try {
        return call();
    } catch (const std::exception& error) {
        const std::string detail = std::string(stage) + " threw an exception: " + error.what();
        EndIfNearMemoryLimit(detail);
        SendFault(property, detail.data(), detail.size());
    } catch (...) {
        const std::string detail =
            std::string(stage) + " threw something that is not a standard exception";
        EndIfNearMemoryLimit(detail);
        SendFault(property, detail.data(), detail.size());
    }
    tool::EndProcess(3);
}

struct Table {
    FunctionEntry* entries = nullptr;
    int32_t count = 0;
};

class Loaded {
  public:
    // Throws HostError when the loader refuses the file or it lacks an entry point.
    explicit Loaded(const CheckSettings& settings);

    const standin::PluginExports& exports() const { return exports_; }

    // The record as GetPluginInfo leaves it. The host's buffer is roomy: a plug-in that writes
    // past the 152 bytes breaks info-bounds alone, not every probe that reads the record.
    PluginInfo ReadInfo() const;
    void Init() const;
    void Site(Services services) const;
    Table GetTable(Property property) const;

    // The host's order of set-up, with the services the probe calls for.
    const FunctionEntry& SetUp(Services services, int function);

    // Keeps a readable table as GetFunctionTable first gave it, its entries included.
    void Remember(const Table& table);

    // How a later call's table differs from the first one; empty when it does not.
    std::string Change(const Table& now) const;

    // After a routine call: a table that is no longer the first one breaks table-address,
    // reported once.
    void CompareTable(const std::string& where, Placement placement);

  private:
    std::unique_ptr<standin::PluginLibrary> library_;
    standin::PluginExports exports_;
    Table first_;
    std::string snapshot_;
    bool tableChanged_ = false;
};

}  // namespace tessaryn::check
