// The bundle's string tables of the format plug-in's messages.
#pragma once

#include <stdint.h>

namespace VTStringTables {

// The text of key "(N)" in the named table, or null when the table has no such key.
const char* Lookup(const char* table, int32_t number);

}  // namespace VTStringTables
