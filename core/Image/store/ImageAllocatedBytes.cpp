/*
 * Counts an image's memory: loaded tile bytes, or the full size of a buffer it owns, otherwise 0,
 * null included.
 */
#include <ZRCore/ZRImageMemory.h>

#include "CImageRecFile.h"
#include "CImageRecMemory.h"

int64_t ZRImageGetAllocatedBytes(__ZRImage* image) {
  if (!image) return 0;
  if (auto* tiled = dynamic_cast<CImageRecFile*>(image)) return tiled->GetLoadedTileBytes();
  if (auto* memory = dynamic_cast<CImageRecMemory*>(image)) return memory->OwnsBuffer() ? memory->GetSize() : 0;
  return 0;
}
