// The plug-in's copy of the host's services record, which its routines call through.
#pragma once

#include "host/SiteInterface.h"

namespace tessaryn::plugin {

// The plug-in's copy of the host's services record: all zero until SetSiteInterface fills it,
// never cleared afterwards. Formula routines read it without a lock; the host does not overlap
// SetSiteInterface with formula calls.
extern SiteInterface g_storedSite;

}  // namespace tessaryn::plugin
