// Makes the scale copier of a kind for a sample width (1, 2 or 4 bytes per sample; 0 gives
// the shared null copier). Every other copier is new and belongs to the caller, who calls
// Deallocate and deletes it (NonStatic() true).
//
// The zoom copiers (FractalScaler, FractalScalerWithPenalty and ZozedScaler, the last for
// 8- and 16-bit samples only) are built in; a maker handed in through RegisterZoomCopier
// takes the place of the built-in copier of its kind (the tests put stand-ins there).
// Registration normally happens once, before the first scale.
#pragma once

#include "ScaleCopierTypes.h"

#include <ResizeEngine/ImageCopier.h>

class ScaleImageCopierFactory {
 public:
  // Makes a new zoom copier of the kind for the element width, or null when it has none
  // for that width.
  typedef ImageCopier* (*ZoomCopierMaker)(EScaleCopierType type, unsigned short elementBytes);

  // The copier, or null for a kind or width that has none: IntegerBicubicScaler,
  // IntegerFastBicubicScaler and ZozedScaler for 4 bytes, widths
  // other than 0, 1, 2 and 4, kinds outside 0 to 7.
  static ImageCopier* Create(EScaleCopierType type, unsigned short elementBytes);
  // True for the kinds that only enlarge by exact powers of two (4 to 7).
  static bool CanScale2xOnly(EScaleCopierType type);
  // False for every kind: the scale manager never hands a copier interleaved caller data
  // as its working input.
  static bool CanHandleChunkyData(EScaleCopierType type);

  // Installs (or, with null, removes) a maker in place of the built-in FractalScaler,
  // FractalScalerWithPenalty or ZozedScaler; false for any other kind. Safe against
  // concurrent Create calls.
  static bool RegisterZoomCopier(EScaleCopierType type, ZoomCopierMaker maker);
};
