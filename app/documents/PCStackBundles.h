// PCStackBundles: the application's bundle classes as node factories of the stack, one
// per class id. The stack controller's model registration calls registerNodeFactories
// once at start-up, beside the filter tables (PCFilterTables); a class id of a table
// without a factory here gets the framework's plain bundle built from its row.
#pragma once

#include <QStringList>

#include <stdint.h>

namespace PCStackBundles {

// Registers every factory (and builds the Tone and Color key lists): 0 or the first
// failure's code (logged).
int32_t registerNodeFactories();
// The class ids registered, in registration order.
QStringList registeredClassIDs();

}  // namespace PCStackBundles
