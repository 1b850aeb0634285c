/*
 * Turns decode state and path numbers into names by indexing tables kept in enumeration order, so
 * a new enumerator needs both a name and a higher limit.
 */
#include "DecodeProcedure.h"

#include <cstring>

void DecodeStateToString(uint32_t state, char* buffer) {
  static const char* const kNames[] = {"DecodePartition", "DecodeProcess", "DecodeComplete"};
  std::strcpy(buffer, state < 3 ? kNames[state] : "UNKNOWN STATE!!!");
}

void DecodePathsToString(uint32_t path, char* buffer) {
  static const char* const kNames[] = {"PathOneToOne", "PathZoom", "PathSquish", "PathZoomSquish"};
  std::strcpy(buffer, path < 4 ? kNames[path] : "UNKNOWN STATE!!!");
}
