// ImagePool (handle __ZRImagePool, the object itself): tiled images of one parameter set
// (bounds, depth, planes, colour space, transparency) made in advance, given memory for
// every tile (kept resident) and filled with the byte 255, handed out one at a time,
// oldest first. Asking for another parameter set empties the pool.
//
// A pool takes no lock: one thread uses it at a time (the images it hands out are free to
// go to any thread).
#pragma once

#include "CBaseCore.h"
#include "CImageRec.h"
#include "ZRCoreExport.h"
#include "ZRGeometry.h"
#include "ZRImageTypes.h"

#include <stdint.h>
#include <vector>

class ImagePool;
typedef ImagePool __ZRImagePool;

class ZRCORE_EXPORT ImagePool : public CBaseCore {
 public:
  // Count 1, no images, every parameter zero.
  ImagePool() = default;
  ~ImagePool() override;  // releases the waiting images

  // Takes the parameters, dropping every waiting image when any of them differs; then,
  // while fewer than `count` images wait, makes a tiled image of the parameters, keeps it
  // resident (every tile gets memory), fills it with 255 and appends it. The first
  // failure (of the creation, the residency or the fill) ends the refill with its result;
  // the image that failed is not kept.
  int32_t update(int32_t count, const ZRRect& newBounds, int32_t newDepth, int32_t newPlanes,
                 ZRColorSpaceType newColorSpace, int32_t newTransparency);

  // The oldest waiting image (+1 in `out`), which leaves the pool and stops being
  // resident; 0. With none waiting, a new tiled image of the pool's parameters (not
  // resident, never written) and the creation's result (out null on failure).
  int32_t acquire(__ZRImage*& out);

  int32_t waitingCount() const { return static_cast<int32_t>(mImages.size()); }
  const ZRRect& getBounds() const { return mBounds; }
  int32_t getDepth() const { return mDepth; }
  int32_t getPlanes() const { return mPlanes; }
  ZRColorSpaceType getColorSpace() const { return mColorSpace; }
  int32_t getTransparency() const { return mTransparency; }

 private:
  // A new tiled image (+1) of the pool's parameters, or the creation's failure.
  int32_t createImage(__ZRImage*& out) const;
  void dropImages();

  std::vector<__ZRImage*> mImages;  // waiting, oldest first; one reference each
  ZRRect mBounds{0, 0, 0, 0};
  int32_t mDepth = 0;
  int32_t mPlanes = 0;
  ZRColorSpaceType mColorSpace = 0;
  int32_t mTransparency = 0;
};
