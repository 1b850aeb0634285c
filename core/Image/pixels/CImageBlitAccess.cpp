/*
 * Works out once per blit how each image's pixels can be reached, by probing its concrete kind,
 * and keeps the destination's buffer locked until destruction.
 */
#include "CImageBlitAccess.h"

#include "CImageRecFile.h"
#include "CImageRecMemory.h"
#include "CImageRecSolidFill.h"

bool CImageBlitAccess::ReadsAndWritesWithoutRecordLock(CImageRec* image) {
  return dynamic_cast<CImageRecFile*>(image) != nullptr || dynamic_cast<CImageRecSolidFill*>(image) != nullptr;
}

void CImageBlitAccess::Open(CImageRec* source, CImageRec* target, const ZRRect& destRect, bool lockDestination) {
  destination = target;
  const bool sameImage = source == target;
  if (!sameImage) {
    tiledDest = dynamic_cast<CImageRecFile*>(target);
    tiledSource = dynamic_cast<CImageRecFile*>(source);
  }
  const bool memoryDest = !sameImage && dynamic_cast<CImageRecMemory*>(target);
  // Taken before the buffer address and bounds are read, so both stay valid while rows are
  // written.
  if ((memoryDest || tiledDest) && lockDestination) destinationLock.LockMutex(target->GetMutex());
  if (memoryDest) {
    if (auto* buffer = static_cast<uint8_t*>(target->LockBuffer())) {
      const ZRRect& bounds = target->GetBounds();
      directRowBytes = target->GetRowBytes();
      // Bounds may not start at 0: with bounds.y 10 and destRect.y 12, the pointer skips two rows.
      directDest = buffer + (static_cast<int64_t>(destRect.y) - bounds.y) * directRowBytes +
                   (static_cast<int64_t>(destRect.x) - bounds.x) * target->GetColBytes();
    }
  }
  if (!sameImage && dynamic_cast<CImageRecMemory*>(source)) {
    lendSource = source->LockBuffer() != nullptr;
    source->UnlockBuffer();  // whoever uses the rows locks the buffer again for its use
  }
  // Both sides must qualify; a memory image whose buffer could not be locked fails here.
  allowsHelpers = (lendSource || ReadsAndWritesWithoutRecordLock(source)) &&
                  (directDest || ReadsAndWritesWithoutRecordLock(target));
}

CImageBlitAccess::~CImageBlitAccess() {
  // Runs before the member destinationLock is destroyed, so the buffer is given back while any
  // mutex taken is still held.
  if (directDest) destination->UnlockBuffer();
}
