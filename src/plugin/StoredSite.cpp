#include "plugin/StoredSite.h"

// Zero-initialised static storage: no constructor runs at load.
SiteInterface g_storedSite;
