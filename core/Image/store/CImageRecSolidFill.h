// CImageRecSolidFill: an image with bounds and a layout but no pixels, a placeholder of
// a given size. Its reads succeed and leave the caller's buffer as it was; its writes
// succeed and store nothing. No lock is needed: there is nothing to guard.
#pragma once

#include "CImageRec.h"

class CImageRecSolidFill : public CImageRec {
 public:
  CImageRecSolidFill() = default;
  ~CImageRecSolidFill() override = default;

  // A new placeholder (+1) initialised with data-source kind 3.
  int32_t CreateInstance(const ZRRect& newBounds, int32_t newDepth, int32_t planes, ZRColorSpaceType space,
                         int32_t transparent, bool allocate, CImageRec*& out) override;
  void* LockBuffer() const override { return nullptr; }
  void UnlockBuffer() const override {}
  int32_t Read(const ZRRect&, int32_t, int32_t, uint8_t*, int64_t, ZRImageIOFlags) override { return 0; }
  int32_t Write(const ZRRect&, int32_t, int32_t, const uint8_t*, int64_t, ZRImageIOFlags) override { return 0; }
  int32_t AllocateBuffer() override { return 0; }
};
