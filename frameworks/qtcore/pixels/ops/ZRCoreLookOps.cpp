/*
 * Supplies the per-pixel combining node, the tone stage's set-up, grain, curve tables and a
 * whole-image reader that the filters build on. The combining node walks its output tile and hands
 * the op one pointer per input, with null standing for a pixel that is not there. Grain depends on
 * nothing but position, size, scale and seed, so tiles can be rendered in any order and still
 * match. Curve tables are stored one channel after the other, and both the identity test and the
 * conversion from interleaved data rely on that layout.
 */
#include "ZRCoreLookOps.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>

namespace zrfilters {

namespace {

class MixImage : public ZRCoreImage {
 public:
  MixImage(ZRCoreImage* a, const char* kind, MixOp op) : ZRCoreImage(a->extent(), {a}), mKind(kind), mOp(std::move(op)) {}
  MixImage(ZRCoreImage* a, ZRCoreImage* b, const char* kind, MixOp op)
      : ZRCoreImage(a->extent(), {a, b}), mKind(kind), mOp(std::move(op)) {}
  MixImage(ZRCoreImage* a, ZRCoreImage* b, ZRCoreImage* c, const char* kind, MixOp op)
      : ZRCoreImage(a->extent(), {a, b, c}), mKind(kind), mOp(std::move(op)) {}
  // Only the second and third given: the third takes the second's place and the op
  // still sees it third.
  bool mThirdOnly = false;

 protected:
  const char* kind() const override { return mKind; }
  int32_t renderTile(const std::vector<zrrender::Tile>& inputs, zrrender::Tile& out) const override {
    // `inputs` lists just the images that were given, so with mThirdOnly the third image sits at
    // index 1 and must not be passed as the second.
    const zrrender::Tile* second = inputs.size() > 1 && !mThirdOnly ? &inputs[1] : nullptr;
    const zrrender::Tile* third = inputs.size() > 2 ? &inputs[2] : (mThirdOnly && inputs.size() > 1 ? &inputs[1] : nullptr);
    for (int64_t y = out.rect.y; y < int64_t{out.rect.y} + out.rect.height; ++y) {
      for (int64_t x = out.rect.x; x < int64_t{out.rect.x} + out.rect.width; ++x) {
        float* d = out.pixel(x, y);
        // The extent is the first input's, so a pixel it lacks becomes transparent black and the
        // op is not called; ops may therefore read `first` without a null test.
        if (!inside(inputs[0], x, y)) {
          std::fill(d, d + 4, 0.0f);
          continue;
        }
        mOp(d, inputs[0].pixel(x, y), second && inside(*second, x, y) ? second->pixel(x, y) : nullptr,
            third && inside(*third, x, y) ? third->pixel(x, y) : nullptr, x, y);
      }
    }
    return kZRNoErr;
  }

 private:
  static bool inside(const zrrender::Tile& t, int64_t x, int64_t y) {
    return x >= t.rect.x && y >= t.rect.y && x < int64_t{t.rect.x} + t.rect.width &&
           y < int64_t{t.rect.y} + t.rect.height;
  }

  const char* mKind;
  MixOp mOp;
};

}  // namespace

ZRCoreImage* makeMixImage(ZRCoreImage* first, ZRCoreImage* second, ZRCoreImage* third, const char* kind, MixOp op) {
  if (second && third) return new MixImage(first, second, third, kind, std::move(op));
  if (second) return new MixImage(first, second, kind, std::move(op));
  if (third) {
    auto* image = new MixImage(first, third, kind, std::move(op));
    image->mThirdOnly = true;
    return image;
  }
  return new MixImage(first, kind, std::move(op));
}

ToneStage::ToneStage(float contrast, float brightness, float shadows, float highlights, float blacks, float whites) {
  curveSettings.contrast = contrast;
  curveSettings.brightness = brightness;
  curveSettings.shadows = shadows;
  curveSettings.highlights = highlights;
  curveOn = !curveSettings.curveIsIdentity();
  if (curveOn) curve = std::make_shared<const ToneCurve>(curveSettings);
  // Blacks at -1 give a black point of 0.4, and +1 gives -0.4, which maps 0 to 0.4 / 1.4 = 0.29.
  // With both settings in -1 .. 1 the white point is at least 0.6, so the divisor in levels()
  // stays at 0.2 or more.
  blackPoint = 0.4f * -blacks;
  whitePoint = 1.0f - 0.4f * whites;
}

float grainAt(int64_t x, int64_t y, float size, float scale, uint32_t seed) {
  // Full-size position of the pixel's centre, in cells of `size`.
  const double cell = std::max(0.25, double(size)) / std::max(1e-6, double(scale));
  const double fx = (x + 0.5) / cell, fy = (y + 0.5) / cell;
  // Floor, not truncation, keeps tx and ty in 0 .. 1 for negative coordinates: -0.25 lies in cell
  // -1 at 0.75. Neighbouring cells share their corner values, so the noise is continuous across
  // cells and tiles.
  const double ix = std::floor(fx), iy = std::floor(fy);
  const float tx = static_cast<float>(fx - ix), ty = static_cast<float>(fy - iy);
  const int64_t x0 = static_cast<int64_t>(ix), y0 = static_cast<int64_t>(iy);
  const float a = zreffects::positionNoise(x0, y0, seed), b = zreffects::positionNoise(x0 + 1, y0, seed);
  const float c = zreffects::positionNoise(x0, y0 + 1, seed), d = zreffects::positionNoise(x0 + 1, y0 + 1, seed);
  return mix(mix(a, b, tx), mix(c, d, tx), ty) - 0.5f;
}

void addGrain(float* rgba, int64_t count, int64_t x, int64_t y, float amount, float size, float scale, uint32_t seed) {
  if (amount == 0) return;
  for (int64_t i = 0; i < count; ++i, rgba += 4) {
    const float l = clamp01(zreffects::luminosity(rgba[0], rgba[1], rgba[2]));
    // The weight is 1 at l = 0.5 and 0.25 at black and white, so amount 1 shifts midtones by at
    // most 0.2 and the ends by 0.05. Without the clamp on l, a value of 2 would turn the weight
    // negative.
    const float g = amount * 0.4f * grainAt(x + i, y, size, scale, seed) * (0.25f + 3.0f * l * (1.0f - l));
    rgba[0] += g, rgba[1] += g, rgba[2] += g;
  }
}

bool isIdentity(const RGBCurves& curves) {
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < 256; ++i)
      if (std::fabs(curves[size_t(c * 256 + i)] - float(i) / 255.0f) > 1e-6f) return false;
  return true;
}

std::shared_ptr<const RGBCurves> curvesFrom(const float* interleaved) {
  auto curves = std::make_shared<RGBCurves>();
  for (int i = 0; i < 256; ++i)
    for (int c = 0; c < 3; ++c) {
      // Reads 768 floats: green's entry 10 comes from index 31 and goes to index 266.
      const float v = interleaved[i * 3 + c];
      // Curve outputs are fractions of white; tables from outside are held to them.
      (*curves)[size_t(c * 256 + i)] = clamp01(v);
    }
  return curves;
}

int32_t readImageRGBA(__ZRImage* image, std::vector<float>& rgba) {
  // Cleared first, so a rejected image leaves no old pixels behind. An image with empty bounds
  // succeeds with an empty vector, so callers must check the size as well as the code.
  rgba.clear();
  const int32_t planes = image ? ZRImageGetNumPlanes(image) : 0;
  if (planes < 1 || planes > 4) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  const ZRRect bounds = ZRImageGetBounds(image);
  if (zreffects::isEmptyRect(bounds)) return kZRNoErr;
  rgba.resize(static_cast<size_t>(zreffects::pixelCount(bounds) * 4));
  zreffects::FloatView view{rgba.data(), bounds, 4, int64_t{bounds.width} * 4};
  return zreffects::readPixelsRGBA(image, planes, view);
}

}  // namespace zrfilters
