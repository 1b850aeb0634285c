// KLPhotoDensity: the pixel density that a picture made from a photo goes out with, one
// rule for every export of it (File > Export from any module, Quick Export): the photo's
// own unit and densities when it states them; a photo that states none gives the working
// density of 300 pixels per inch.
#pragma once

#include <ZRDocument/ZRDocTypes.h>

namespace KLPhotoDensity {

// The density of a picture whose photo states none (pixels per inch).
constexpr double kWorkingDensity = 300.0;
constexpr int32_t kPixelsPerInch = 1;

// Gives `picture` the density of `photo` by the rule above; `photo` may be null (the
// working density), `picture` null does nothing.
void give(__ZRDoc* photo, __ZRDoc* picture);

}  // namespace KLPhotoDensity
