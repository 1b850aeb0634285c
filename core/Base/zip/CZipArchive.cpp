/*
 * Adds bytes to an open archive; null or empty input succeeds without an entry.
 */
#include "CZipArchive.h"

int32_t CZipArchive::addToArchive(CFStringRef name, const void* bytes, CFIndex length) {
  if (!isOpen()) return ZIP_PARAMERROR;
  if (!name || !bytes || length <= 0) return ZIP_OK;
  return addEntry(name, bytes, static_cast<size_t>(length), false);
}
