// Smart albums' stored criteria from outside (the catalogue file may hold anything): what
// reads must hold only values in range and store to a form that reads back the same.
#include "ExploreSmartAlbumCodec.h"

#include <stddef.h>
#include <stdint.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
  ZRExploreSearchParams read;
  if (explore::decodeSmartAlbumCriteria(bytes, read) != 0) return 0;
  if (read.rating() < 0 || read.rating() > 5 || read.fileType() < 0 || read.fileType() > 7 || read.width() < 0 ||
      read.orientation() < 0 || read.orientation() > 3)
    __builtin_trap();
  QByteArray stored;
  // Texts the XML form cannot carry never come out of it.
  if (explore::encodeSmartAlbumCriteria(read, stored) != 0) __builtin_trap();
  ZRExploreSearchParams again;
  if (explore::decodeSmartAlbumCriteria(stored, again) != 0 || !(again == read)) __builtin_trap();
  return 0;
}
