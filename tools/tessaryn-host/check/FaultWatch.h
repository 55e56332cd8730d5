#pragma once

#include "support/GuardedBuffer.h"

namespace tessaryn::check {

// Where a fault lands tells which property it breaks. An access to a watched region (a host
// array and its guard pages, a record handed to the plug-in) breaks that region's property and
// is reported with the region's name; any other fault, an abort included, breaks the probe's
// crash property. Either way the probe process sends one "fault" line and ends.
void InstallFaultReports(const char* crashProperty);

class WatchedRegion {
  public:
    // `property` and `name` must outlive the region: string literals.
    WatchedRegion(const support::GuardedBuffer& buffer, const char* property, const char* name);
    ~WatchedRegion();
    WatchedRegion(const WatchedRegion&) = delete;
    WatchedRegion& operator=(const WatchedRegion&) = delete;

  private:
    int slot_;
};

}  // namespace tessaryn::check
