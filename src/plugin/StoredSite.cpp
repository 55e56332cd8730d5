// The storage of the plug-in's copy of the host's services record.
#include "plugin/StoredSite.h"

namespace tessaryn::plugin {

// Zero-initialised static storage: no constructor runs at load.
SiteInterface g_storedSite;

}  // namespace tessaryn::plugin
