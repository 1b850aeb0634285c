// Mip levels: copies of an image at magnification 1 / 2^level, each made from the image
// itself by the bilinear blit, which the application's previews are built from.
#pragma once

#include "CImageRec.h"

#include <CoreFoundation/CFArray.h>

#include <stdint.h>

class CImageMipMap {
 public:
  static constexpr int32_t kMaxLevel = 19;

  // The size of a level: with m = 1 / 2^level, trunc(width * m + 0.5) by
  // trunc(height * m + 0.5), the products in single precision and the additions in
  // double. Without `atLeastOne` a side may come to 0.
  static void GetMipSize(int32_t width, int32_t height, int32_t level, bool atLeastOne, int32_t& mipWidth,
                         int32_t& mipHeight);

  // A new image of the level's size (sides of at least 1) at (0, 0) with the image's
  // depth, planes, colour space, transparency and data-source kind, into which the whole
  // image is blitted (bilinear). +1 in `out` on success; null and the failure otherwise
  // (1005 for a null image).
  static int32_t CreateOneMip(CImageRec* image, int32_t level, CImageRec*& out);

  // A new array (+1, handed out in every case; its elements are retained by it) holding
  // the image at index 0, then levels 1, 2, ... up to 19, each made from the image
  // itself, until a level's size comes to 0 on a side. A failure ends the chain and is
  // returned with the levels made so far. `out` is null only for a null image (1005) or
  // when no array could be made (1002).
  static int32_t CreateMips(CImageRec* image, CFMutableArrayRef& out);
};
