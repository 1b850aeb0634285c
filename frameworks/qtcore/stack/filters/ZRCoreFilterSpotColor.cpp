/*
 * Makes a flat picture of one colour from the filter's own extent and scale, without reading an
 * input image.
 */
#include <ZRQtStack/ZRCoreFilterSpotColor.h>

#include <ZRQtPixels/ZRCoreImage.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <cmath>

void ZRCoreFilterSpotColor::setColor(float red, float green, float blue, float alpha) {
  mColor[0] = red, mColor[1] = green, mColor[2] = blue, mColor[3] = alpha;
}

int32_t ZRCoreFilterSpotColor::createOutputImage(ZRCoreImage*& out) const {
  out = nullptr;
  const double s = scale();
  // Edges round outward so that partly covered pixels are included: x 3 and width 5 at scale 0.5
  // give 1.5 to 4, hence left 1 and width 3.
  const double left = std::floor(mExtent.x * s), top = std::floor(mExtent.y * s);
  const double right = std::ceil((double(mExtent.x) + mExtent.width) * s);
  const double bottom = std::ceil((double(mExtent.y) + mExtent.height) * s);
  // The negated tests also reject NaN, and the limits keep the casts below within int32_t.
  if (!(mExtent.width > 0 && mExtent.height > 0) || !(right - left >= 1 && bottom - top >= 1) ||
      std::fabs(left) > 1e9 || std::fabs(top) > 1e9 || right - left > 2e9 || bottom - top > 2e9) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  return ZRCoreImage::createWithColor(ZRRect{static_cast<int32_t>(left), static_cast<int32_t>(top),
                                             static_cast<int32_t>(right - left), static_cast<int32_t>(bottom - top)},
                                      mColor, out);
}
