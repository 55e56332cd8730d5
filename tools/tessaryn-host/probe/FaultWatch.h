// What a fault in a probe process breaks, and the message that reports it.
#pragma once

#include <cstdint>
#include <vector>

#include "probe/Properties.h"
#include "support/GuardedBuffer.h"

namespace tessaryn::check {

// Where a fault lands tells which property it breaks. An access to a watched region (a host
// array and its guard pages, a record handed to the plug-in) breaks that region's property and
// is reported with the region's name; any other fault, an abort included, breaks the probe's
// crash property. Either way the probe process sends one "fault" message and ends.
void InstallFaultReports(Property crashProperty);

// Changes the crash property as a probe goes from one stage to the next (loading the library,
// reading the table, calling routines). `stage`, a string literal or null, names what runs
// ("Init"): a crash report then says "Init crashed: SIGSEGV ...".
void SetCrashProperty(Property crashProperty, const char* stage = nullptr);

// A watched region's mapping, whose first and last pages must stay without access.
struct WatchedMapping {
    uintptr_t begin;
    uintptr_t end;
    const char* name;
};

// Every region watched now. Only while no other thread adds or removes one.
std::vector<WatchedMapping> WatchedMappings();

class WatchedRegion {
  public:
    // `name` must outlive the region: a string literal.
    WatchedRegion(const support::GuardedBuffer& buffer, Property property, const char* name);
    ~WatchedRegion();
    WatchedRegion(const WatchedRegion&) = delete;
    WatchedRegion& operator=(const WatchedRegion&) = delete;

  private:
    int slot_;
};

}  // namespace tessaryn::check
