// The library's bilinear stretch of a blit (plans in CImageStretchBilinearPlan.h, the
// per-sample rule in CImageStretchBilinearKernel.h). 8-bit images with 4 planes and
// 16-bit images work in single precision, 8-bit images of other plane counts in double
// precision; 32-bit float images in single precision without rounding or clamping.
#pragma once

#include "CBaseProgress.h"
#include "CImageRec.h"

#include <stdint.h>

class CImageStretchBilinear {
 public:
  // Both rectangles non-empty and inside their images; images borrowed, of the same
  // layout. The source's mutex is held for the call. Before each destination row the
  // progress (may be null) gets the row's y; a non-zero answer ends the stretch with it
  // (the rows before it are written). Dispatches by depth and planes to the forms below.
  // 1005 for a rectangle outside its image; 1020 for a depth other than 8, 16, 32; read
  // and write failures as they come.
  static int32_t StretchBilinearBlit(CImageRec* source, const ZRRect& sourceRect, CImageRec* destination,
                                     const ZRRect& destRect, __ZRProgress* progress);

  // The forms, with the same arguments and results; each expects its layout.
  static int32_t StretchBilinearBlit8(CImageRec* source, const ZRRect& sourceRect, CImageRec* destination,
                                      const ZRRect& destRect, __ZRProgress* progress);  // 8-bit, 4 planes
  static int32_t StretchBilinearBlitSlow(CImageRec* source, const ZRRect& sourceRect, CImageRec* destination,
                                         const ZRRect& destRect, __ZRProgress* progress);  // 8-bit, other counts
  static int32_t StretchBilinearBlit16(CImageRec* source, const ZRRect& sourceRect, CImageRec* destination,
                                       const ZRRect& destRect, __ZRProgress* progress);
  static int32_t StretchBilinearBlitFloat(CImageRec* source, const ZRRect& sourceRect, CImageRec* destination,
                                          const ZRRect& destRect, __ZRProgress* progress);
};
