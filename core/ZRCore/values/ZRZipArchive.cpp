/*
 * Screens one archive entry before addEntry receives it.
 */
#include "ZRZipArchive.h"

#include <CoreFoundation/CFString.h>

int32_t ZRZipArchive::addToArchive(CFStringRef name, const void* bytes, CFIndex length) {
  if (!isOpen()) return ZIP_PARAMERROR;
  // A null name adds nothing, yet succeeds.
  if (!name) return ZIP_OK;
  // Cast to size_t, -1 would become huge.
  if (length < 0) return ZIP_PARAMERROR;
  const bool folder = CFStringHasSuffix(name, CFSTR("/"));
  return addEntry(name, bytes, static_cast<size_t>(length), folder);
}
