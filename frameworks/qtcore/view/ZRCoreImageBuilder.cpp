/*
 * Adds a coloured frame to an image as a node that blends a border over its input's pixels. The
 * entry point checks its arguments and converts the colour once into the working space; the node
 * then needs only simple arithmetic for each row.
 */
#include <ZRQtView/ZRCoreImageBuilder.h>

#include <ZRQtPixels/ZRCoreImage.h>
#include <ZRQtPixels/ZRCoreWorkingSpace.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <lcms2.h>

#include <algorithm>

namespace {

// A frame over the input: a point operation, so it joins the chain it sits on.
class FrameNode : public ZRCoreImage {
 public:
  // The node takes over its input's extent, so a frame that reaches past the picture does not
  // enlarge it.
  FrameNode(ZRCoreImage* input, ZRRect outer, int32_t width, const float rgba[4])
      : ZRCoreImage(input->extent(), {input}), mOuter(outer), mWidth(width) {
    std::copy(rgba, rgba + 4, mColour);
  }

 protected:
  const char* kind() const override { return "frame"; }
  bool isPointwise() const override { return true; }
  void processRow(float* rgba, int64_t count, int64_t x, int64_t y) const override {
    // The edges are 64-bit so that x + width cannot overflow near the int32 limits.
    const int64_t left = mOuter.x, top = mOuter.y;
    const int64_t right = left + mOuter.width, bottom = top + mOuter.height;
    if (y < top || y >= bottom) return;
    const bool band = y < top + mWidth || y >= bottom - mWidth;
    for (int64_t i = 0; i < count; ++i) {
      const int64_t px = x + i;
      if (px < left || px >= right) continue;
      // The band lies inside the rectangle: with x 10, width 20 and frame width 2, a row between
      // the top and bottom bands gets columns 10, 11, 28 and 29.
      if (!band && px >= left + mWidth && px < right - mWidth) continue;
      float* pixel = rgba + i * 4;
      const float a = mColour[3];
      for (int c = 0; c < 3; ++c) pixel[c] = pixel[c] * (1.0f - a) + mColour[c] * a;
      pixel[3] = pixel[3] * (1.0f - a) + a;
    }
  }

 private:
  ZRRect mOuter;
  int32_t mWidth;
  float mColour[4];
};

// An sRGB colour in the working space.
void toWorkingSpace(const QColor& colour, float out[4]) {
  float in[3] = {float(colour.redF()), float(colour.greenF()), float(colour.blueF())};
  cmsHPROFILE from = cmsCreate_sRGBProfile();
  cmsHPROFILE to = zrrender::createWorkingSpaceProfile();
  cmsHTRANSFORM transform = (from && to) ? cmsCreateTransform(from, TYPE_RGB_FLT, to, TYPE_RGB_FLT,
                                                              INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE)
                                         : nullptr;
  if (transform) {
    cmsDoTransform(transform, in, out, 1);
    cmsDeleteTransform(transform);
  } else {
    // Without a profile or transform the sRGB numbers are used as they are, so there is still a
    // frame.
    std::copy(in, in + 3, out);
  }
  if (from) cmsCloseProfile(from);
  if (to) cmsCloseProfile(to);
  out[3] = float(colour.alphaF());
}

}  // namespace

int32_t ZRCoreImageBuilder::frameRect(ZRCoreImage* image, ZRRect rect, const QColor& colour, int32_t width,
                                      ZRCoreImage*& out) {
  // Cleared before the checks, so that a refused call leaves null in `out`.
  out = nullptr;
  if (!image || width < 1 || rect.width <= 0 || rect.height <= 0) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  float rgba[4];
  toWorkingSpace(colour, rgba);
  out = new FrameNode(image, rect, width, rgba);
  return kZRNoErr;
}
