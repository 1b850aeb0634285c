// The blit: all movement of pixels between images. A rectangle of a source image goes
// into a rectangle of a destination image, copied when the two have the same size and
// resampled otherwise (CImageStretch: nearest neighbour; CImageStretchBilinear: the
// library's bilinear filter). Resizes, crops, sub-images, scaled copies and mip chains
// rest on it.
//
// Images are borrowed for the call. Source and destination must have the same depth and
// plane count: pixels are moved as bytes in the copying paths.
//
// Locking: the source's mutex is held for the whole blit (it is recursive, so blitting an
// image into itself is allowed), and a memory or tiled destination's mutex after it while
// rows are written (CImageBlitAccess). Lock order is therefore source, then destination:
// two threads must not blit between the same two images in opposite directions at once.
//
// Large blits share their rows out to helper threads (CImageStretchWorkers); progress
// reports always come on the calling thread.
#pragma once

#include "CBaseProgress.h"
#include "CImageBlitModes.h"
#include "CImageRec.h"

#include <stdint.h>

class CImageBlit {
 public:
  // Clips the source rectangle to the source bounds and the destination rectangle to the
  // destination bounds (a clip that changes a rectangle is logged with the stack and the
  // blit goes on with the clipped rectangles); equal clipped sizes are copied, others are
  // stretched by `mode`. 0 at once for a rectangle of width or height 0, or when nothing
  // of a rectangle lies inside its image. 1005 for a mode other than 0, 1, 2, for
  // images of different depth or plane count, or a null image; 1020 for a depth other
  // than 8, 16 or 32; the progress callback's non-zero answer (1007 when cancelled),
  // read and write failures as they come. A blit that fails part-way leaves the rows
  // already written. `unused` is carried for the flat interface and not read.
  static int32_t Blit(CImageRec* source, const ZRRect& sourceRect, CImageRec* destination, const ZRRect& destRect,
                      int32_t unused, ZRBlitMode mode, __ZRProgress* progress);

  // The copy: rectangles of the same size, both inside their images. Strips of at most
  // 512 rows; before each strip the progress (may be null) gets the number of rows still
  // to copy, and a non-zero answer ends the copy with it. 1005 for different sizes.
  static int32_t FixedBlit(CImageRec* source, const ZRRect& sourceRect, CImageRec* destination, const ZRRect& destRect,
                           __ZRProgress* progress);

  // FixedBlit of `rect` into the same rectangle of a destination that no other thread can
  // reach yet (a copy being made), without progress. The destination's mutex is not
  // taken, so that making a copy puts no order between the two images' mutexes.
  static int32_t CopyIntoPrivate(CImageRec* source, const ZRRect& rect, CImageRec* destination);

  // Blit of the rectangle into the destination at the same rectangle, bilinear mode, no
  // progress: how one image hands a part of itself to another.
  static int32_t GetImage(CImageRec* source, const ZRRect& rect, CImageRec* destination);

  // The largest strip of the copy, in rows.
  static constexpr int32_t kMaxStripRows = 512;

  // 0 when the two images can be blitted between: same depth (8, 16 or 32) and planes.
  static int32_t CheckLayouts(CImageRec* source, CImageRec* destination);
};
