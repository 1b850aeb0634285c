/*
 * Copies a photo's unit and both densities together; if either density is zero or less, all three
 * take the defaults, so values are not mixed.
 */
#include "KLPhotoDensity.h"

#include <ZRDocument/ZRDoc.h>

void KLPhotoDensity::give(__ZRDoc* photo, __ZRDoc* picture) {
  if (picture == nullptr) return;
  const bool stated = photo != nullptr && ZRDocGetDensityX(photo) > 0 && ZRDocGetDensityY(photo) > 0;
  ZRDocSetDensityUnit(picture, stated ? ZRDocGetDensityUnit(photo) : kPixelsPerInch);
  ZRDocSetDensityX(picture, stated ? ZRDocGetDensityX(photo) : kWorkingDensity);
  ZRDocSetDensityY(picture, stated ? ZRDocGetDensityY(photo) : kWorkingDensity);
}
