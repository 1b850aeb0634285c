// Colour fills of image rectangles (layer fills, clearing stroke masks) and the finishing
// of a document composite.
#include <ZREffects/ZREffects.h>

#include "ZREffectsBlocks.h"

#include <cmath>
#include <vector>

using namespace zreffects;

// The pixel is worked out once and repeated over each block. `color` must hold four floats even
// for a grey or opaque image, as all four are read.
int32_t ZREffectsFillColor(__ZRImage* image, ZRRect rect, const float* color) {
  if (!image || !color) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  const int32_t planes = ZRImageGetNumPlanes(image);
  const bool alpha = ZRImageGetTransparency(image) != 0;
  // Grey or RGB, each with or without alpha, gives at most four planes, which is what `pixel` has
  // room for.
  const int32_t colors = planes - (alpha ? 1 : 0);
  if (colors != 1 && colors != 3) {
    ZR_LOG_EVENT(kZRNotSupportedErr);
    return kZRNotSupportedErr;
  }
  ZRRect clipped;
  int32_t result = clipToDestination(image, rect, &clipped);
  if (result != kZRNoErr) return result;
  float value[4];
  // NaN is tested first because std::clamp would hand it back unchanged.
  for (int p = 0; p < 4; ++p) value[p] = std::isnan(color[p]) ? 0.0f : std::clamp(color[p], 0.0f, 1.0f);
  float pixel[4];
  if (colors == 1) pixel[0] = luminosity(value[0], value[1], value[2]);
  else for (int p = 0; p < 3; ++p) pixel[p] = value[p];
  // Alpha follows the colours: index 1 in a grey image, index 3 in an RGB one.
  if (alpha) pixel[colors] = value[3];
  std::vector<float> buffer;
  return forEachBlock(clipped, [&](ZRRect block) {
    const int64_t count = pixelCount(block);
    buffer.resize(static_cast<size_t>(count * planes));
    for (int64_t i = 0; i < count; ++i)
      for (int32_t p = 0; p < planes; ++p) buffer[static_cast<size_t>(i * planes + p)] = pixel[p];
    return writePixels(image, FloatView{buffer.data(), block, planes, int64_t{block.width} * planes});
  });
}

// Clears all planes outside `covered` and, if the image has alpha, lays the colours inside over
// white while keeping the alpha plane. Run it once per composite: colour 0.2 at alpha 0.5 becomes
// 0.1 + 0.5 = 0.6, and a second run would lift it to 0.8.
int32_t ZREffectsMakeCompositeImage(__ZRImage* image, ZRRect covered) {
  if (!image) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  const int32_t planes = ZRImageGetNumPlanes(image);
  if (planes <= 0) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  const bool alpha = ZRImageGetTransparency(image) != 0;
  const int32_t colors = planes - (alpha ? 1 : 0);
  // Without overlap this is an empty rectangle at 0, 0; no pixel then counts as inside and the
  // whole image is cleared.
  const ZRRect inside = intersectRects(covered, ZRImageGetBounds(image));
  std::vector<float> buffer;
  return forEachBlock(ZRImageGetBounds(image), [&](ZRRect block) {
    const int64_t count = pixelCount(block);
    buffer.resize(static_cast<size_t>(count * planes));
    FloatView view{buffer.data(), block, planes, int64_t{block.width} * planes};
    int32_t result = readPixels(image, view);
    if (result != kZRNoErr) return result;
    for (int64_t i = 0; i < count; ++i) {
      // The buffer is packed without gaps, so the index alone gives the position: in a block 10
      // wide, pixel 23 is column 3 of row 2.
      const int64_t x = block.x + i % block.width, y = block.y + i / block.width;
      float* p = buffer.data() + i * planes;
      const bool in = x >= inside.x && y >= inside.y && x < int64_t{inside.x} + inside.width &&
                      y < int64_t{inside.y} + inside.height;
      if (!in) {
        for (int32_t c = 0; c < planes; ++c) p[c] = 0.0f;
      } else if (alpha) {
        const float a = p[colors];
        for (int32_t c = 0; c < colors; ++c) p[c] = p[c] * a + (1.0f - a);
      }
    }
    return writePixels(image, view);
  });
}
