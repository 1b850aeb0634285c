// The export mark of the host helpers: the plug-in bundle links this library in with hidden
// visibility and exports exactly the helpers marked PSCOMMON_EXPORT.
#pragma once

#define PSCOMMON_EXPORT __attribute__((visibility("default")))
