#include <ZRQtStack/ZRCoreFilterBlur.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>

#include "ZRCoreFilterParams.h"
#include "ZRCoreNeighbourhoodOps.h"

#include <ZRCore/ZRErrors.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace zrfilters;

namespace {

constexpr double kPi = 3.14159265358979323846;

// `blurred` mixed over `input` by `amount` (the blurred node is released).
ZRCoreImage* mixIn(ZRCoreImage* input, ZRCoreImage* blurred, float amount) {
  if (amount >= 1.0f) return blurred;
  ZRCoreImage* out = makeMixImage(input, blurred, nullptr, "blur mix",
                                  [amount](float* o, const float* a, const float* b, const float*, int64_t, int64_t) {
                                    for (int c = 0; c < 4; ++c) o[c] = b ? mix(a[c], b[c], amount) : a[c];
                                  });
  blurred->Release();
  return out;
}

int32_t finish(ZRCoreImage* input, ZRCoreImage* made, ZRCoreImage*& out) {
  if (!made) return handOn(input, out);
  out = made;
  return kZRNoErr;
}

// A blur along line segments: each pixel averages `samples` bilinear samples from its own
// position p to end(p), evenly spaced. `reach(rect)` bounds how far the samples of a
// rectangle's pixels lie from it.
class LineBlurImage : public ZRCoreImage {
 public:
  struct Line {
    // The segment of pixel centre (x, y): from (x, y) + start to (x, y) + end, `samples`
    // samples.
    double sx, sy, ex, ey;
    int32_t samples;
  };
  using LineOf = std::function<Line(double x, double y)>;
  using ReachOf = std::function<int64_t(ZRRect)>;

  LineBlurImage(ZRCoreImage* input, const char* kind, LineOf line, ReachOf reach)
      : ZRCoreImage(input->extent(), {input}), mKind(kind), mLine(std::move(line)), mReach(std::move(reach)) {}

  ZRRect roiForRect(ZRRect rect, int32_t) const override {
    return zrrender::outsetRect(rect, static_cast<int32_t>(std::clamp<int64_t>(mReach(rect) + 2, 0, zreffects::kMaxOutset + 2)));
  }

 protected:
  const char* kind() const override { return mKind; }
  int32_t renderTile(const std::vector<zrrender::Tile>& inputs, zrrender::Tile& out) const override {
    const zrrender::Tile& in = inputs[0];
    if (zreffects::isEmptyRect(in.rect)) return kZRNoErr;
    for (int64_t y = out.rect.y; y < int64_t{out.rect.y} + out.rect.height; ++y) {
      for (int64_t x = out.rect.x; x < int64_t{out.rect.x} + out.rect.width; ++x) {
        const double cx = x + 0.5, cy = y + 0.5;
        const Line line = mLine(cx, cy);
        const int32_t n = std::max(1, line.samples);
        float sum[4] = {0, 0, 0, 0}, s[4];
        for (int32_t i = 0; i < n; ++i) {
          const double t = n == 1 ? 0.0 : double(i) / double(n - 1);
          zreffects::sampleBilinear(in, cx + line.sx + (line.ex - line.sx) * t, cy + line.sy + (line.ey - line.sy) * t, s);
          for (int c = 0; c < 4; ++c) sum[c] += s[c];
        }
        float* o = out.pixel(x, y);
        for (int c = 0; c < 4; ++c) o[c] = sum[c] / float(n);
      }
    }
    return kZRNoErr;
  }

 private:
  const char* mKind;
  LineOf mLine;
  ReachOf mReach;
};

// The lens-blur aperture: the radius (as a fraction of the disc's) in the direction
// `angle` of a regular polygon of `sides` blades with one corner at the top, rounded
// towards the circle by curvature above 0 and drawn in by curvature below 0.
double apertureRadius(double angle, int32_t sides, double curvature) {
  const double sector = 2 * kPi / sides;
  double a = std::fmod(angle + kPi / 2, sector);
  if (a < 0) a += sector;
  const double polygon = std::cos(kPi / sides) / std::cos(a - sector / 2);
  if (curvature >= 0) return polygon + curvature * (1 - polygon);
  return std::max(0.2, polygon + curvature * 1.5 * (1 - polygon));
}

}  // namespace

int32_t ZRCoreFilterGaussianBlur::createOutputImage(ZRCoreImage*& out) const {
  int32_t result = needInput0(*this, out);
  if (result != kZRNoErr) return result;
  const float amount = floatParam(*this, ZRPARAM_GaussianBlurAmount);
  const double reach = renderLength(intParam(*this, ZRPARAM_GaussianBlurRadius), scale());
  ZRCoreImage* blurred = amount > 0 ? createGaussianImage(inputImage(0), reach / 3.0) : nullptr;
  return finish(inputImage(0), blurred ? mixIn(inputImage(0), blurred, amount) : nullptr, out);
}

int32_t ZRCoreFilterBoxBlur::createOutputImage(ZRCoreImage*& out) const {
  int32_t result = needInput0(*this, out);
  if (result != kZRNoErr) return result;
  return finish(inputImage(0), createBoxImage(inputImage(0), renderPixels(intParam(*this, ZRPARAM_BoxBlurRadius), scale())), out);
}

int32_t ZRCoreFilterSurfaceBlur::createOutputImage(ZRCoreImage*& out) const {
  int32_t result = needInput0(*this, out);
  if (result != kZRNoErr) return result;
  const float amount = floatParam(*this, ZRPARAM_SurfaceBlurAmount);
  const int64_t radius = renderPixels(intParam(*this, ZRPARAM_SurfaceBlurRadius), scale());
  const float threshold = floatParam(*this, ZRPARAM_SurfaceBlurThreshold);
  const float quality = clamp01(floatParam(*this, ZRPARAM_SurfaceBlurQuality));
  // Large windows are sampled: about 8 to 36 taps across, by quality.
  const int64_t step = std::max<int64_t>(1, std::lround(double(radius) / (4.0 + 14.0 * quality)));
  ZRCoreImage* smoothed =
      amount > 0 ? createBilateralImage(inputImage(0), radius, 0.005f + 0.5f * threshold, step) : nullptr;
  return finish(inputImage(0), smoothed ? mixIn(inputImage(0), smoothed, amount) : nullptr, out);
}

int32_t ZRCoreFilterMotionBlur::smoothing() const { return intParam(*this, ZRPARAM_MotionBlurSmoothing); }

int32_t ZRCoreFilterMotionBlur::createOutputImage(ZRCoreImage*& out) const {
  int32_t result = needInput0(*this, out);
  if (result != kZRNoErr) return result;
  const double length = renderLength(intParam(*this, ZRPARAM_MotionBlurDistance), scale());
  if (length < 0.5) return handOn(inputImage(0), out);
  const double angle = std::clamp(double(intParam(*this, ZRPARAM_MotionBlurAngle)), -90.0, 90.0) * kPi / 180.0;
  const double quality = clamp01(floatParam(*this, ZRPARAM_MotionBlurQuality));
  // On screen y grows downwards: a positive angle rises to the right.
  const double dx = std::cos(angle) * length / 2, dy = -std::sin(angle) * length / 2;
  const int32_t samples = static_cast<int32_t>(std::clamp(std::ceil(length * (0.5 + quality)) + 1, 2.0, 512.0));
  const int64_t reach = static_cast<int64_t>(std::ceil(length / 2));
  out = new LineBlurImage(
      inputImage(0), "motion blur", [=](double, double) { return LineBlurImage::Line{-dx, -dy, dx, dy, samples}; },
      [reach](ZRRect) { return reach; });
  return kZRNoErr;
}

int32_t ZRCoreFilterRadialBlur::smoothing() const { return intParam(*this, ZRPARAM_RadialBlurSmoothing); }

int32_t ZRCoreFilterRadialBlur::createOutputImage(ZRCoreImage*& out) const {
  int32_t result = needInput0(*this, out);
  if (result != kZRNoErr) return result;
  const double zoom = 0.3 * clamp01(floatParam(*this, ZRPARAM_RadialBlurZooming));
  if (zoom <= 0) return handOn(inputImage(0), out);
  const Frame frame = renderFrame(*this);
  const double cx = frame.x + double(floatParam(*this, ZRPARAM_RadialBlurCenterX)) * frame.width;
  const double cy = frame.y + double(floatParam(*this, ZRPARAM_RadialBlurCenterY)) * frame.height;
  const double quality = std::clamp(intParam(*this, ZRPARAM_RadialBlurQuality) / 100.0, 0.0, 1.0);
  const double cap = double(zreffects::kMaxOutset);
  // The line runs from the pixel towards the centre over `zoom` of the distance, at most
  // the cap; at the centre itself it has no length, so the centre keeps its value.
  auto line = [=](double x, double y) {
    const double vx = cx - x, vy = cy - y;
    const double distance = std::sqrt(vx * vx + vy * vy);
    const double length = std::min(zoom * distance, cap);
    const double f = distance > 0 ? length / distance : 0.0;
    const int32_t samples = static_cast<int32_t>(std::clamp(std::ceil(length * (0.25 + quality)) + 1, 1.0, 256.0));
    return LineBlurImage::Line{0, 0, vx * f, vy * f, samples};
  };
  auto reach = [=](ZRRect r) {
    double far = 0;
    for (double x : {double(r.x), double(r.x) + r.width})
      for (double y : {double(r.y), double(r.y) + r.height}) far = std::max(far, std::hypot(cx - x, cy - y));
    return static_cast<int64_t>(std::ceil(std::min(zoom * far, cap)));
  };
  out = new LineBlurImage(inputImage(0), "radial blur", line, reach);
  return kZRNoErr;
}

int32_t ZRCoreFilterLensBlur::createOutputImage(ZRCoreImage*& out) const {
  int32_t result = needInput0(*this, out);
  if (result != kZRNoErr) return result;
  if (isDefault()) return handOn(inputImage(0), out);
  ZRCoreImage* input = inputImage(0);
  const int64_t radius = renderPixels(intParam(*this, ZRPARAM_LensBlurRadius), scale());
  ZRCoreImage* current = input;
  current->AddRef();
  if (radius >= 1) {
    const int32_t sides = std::clamp(intParam(*this, ZRPARAM_LensBlurSides), 3, 11);
    const double curvature = std::clamp(double(floatParam(*this, ZRPARAM_LensBlurCurvature)), -1.0, 1.0);
    const float optic = std::clamp(floatParam(*this, ZRPARAM_LensBlurOpticQuality), -1.0f, 1.0f);
    const float bloom = std::clamp(floatParam(*this, ZRPARAM_LensBlurBlooming), 0.0f, 10.0f);
    // Large apertures are sampled on a coarser grid: at most about 64 taps across.
    const int64_t step = std::max<int64_t>(1, (radius + 31) / 32);
    struct Tap {
      int32_t dx, dy;
      float weight;
    };
    auto taps = std::make_shared<std::vector<Tap>>();
    double total = 0;
    for (int64_t dy = -radius; dy <= radius; dy += step)
      for (int64_t dx = -radius; dx <= radius; dx += step) {
        const double d = std::hypot(double(dx), double(dy));
        // A footprint of a point light is the aperture: the tap at offset d gathers the
        // light that falls here from the pixel at p + d, which lies at -d from it.
        const double edge = double(radius) * apertureRadius(std::atan2(double(-dy), double(-dx)), sides, curvature);
        const double coverage = std::clamp(edge - d + 0.5, 0.0, 1.0);
        if (coverage <= 0) continue;
        const double rim = 1.0 + optic * (std::min(1.0, d / std::max(1.0, edge)) - 0.5);
        const float w = static_cast<float>(coverage * rim);
        taps->push_back({int32_t(dx), int32_t(dy), w});
        total += w;
      }
    for (Tap& t : *taps) t.weight = static_cast<float>(t.weight / total);
    current->Release();
    current = makeKernelImage(input, radius, "lens blur", [taps, bloom](const zreffects::FloatView& in, const zreffects::FloatView& o) {
      // Light adds in linear light, and the brightest highlights carry more of it: the
      // tile is taken there once, then gathered through the aperture.
      std::vector<float> light(static_cast<size_t>(zreffects::pixelCount(in.rect) * 4));
      zreffects::FloatView linear{light.data(), in.rect, 4, int64_t{in.rect.width} * 4};
      for (int64_t y = in.rect.y; y < int64_t{in.rect.y} + in.rect.height; ++y) {
        const float* p = in.pixel(in.rect.x, y);
        float* q = linear.pixel(in.rect.x, y);
        for (int64_t x = 0; x < in.rect.width; ++x, p += 4, q += 4) {
          const float l = clamp01(zreffects::luminosity(p[0], p[1], p[2]));
          const float boost = 1.0f + bloom * smoothstep(0.7f, 1.0f, l);
          for (int c = 0; c < 3; ++c) q[c] = std::pow(std::max(0.0f, p[c]), 2.2f) * boost;
          q[3] = p[3];
        }
      }
      for (int64_t y = o.rect.y; y < int64_t{o.rect.y} + o.rect.height; ++y) {
        for (int64_t x = o.rect.x; x < int64_t{o.rect.x} + o.rect.width; ++x) {
          float sum[4] = {0, 0, 0, 0};
          for (const Tap& t : *taps) {
            const float* p = zreffects::clampedPixel(linear, x + t.dx, y + t.dy);
            for (int c = 0; c < 4; ++c) sum[c] += t.weight * p[c];
          }
          float* d = o.pixel(x, y);
          for (int c = 0; c < 3; ++c) d[c] = std::pow(std::max(0.0f, sum[c]), 1.0f / 2.2f);
          d[3] = sum[3];
        }
      }
    });
  }
  const float brightness = floatParam(*this, ZRPARAM_LensBlurBrightness), contrast = floatParam(*this, ZRPARAM_LensBlurContrast);
  const float grain = floatParam(*this, ZRPARAM_LensBlurGrainAmount);
  const float s = scale();
  if (brightness != 0 || contrast != 0 || grain != 0) {
    ZRCoreImage* toned = makePointImage(current, "lens blur tone", [=](float* p, int64_t count, int64_t x, int64_t y) {
      for (int64_t i = 0; i < count; ++i) {
        float* q = p + i * 4;
        for (int c = 0; c < 3; ++c) q[c] = (q[c] - 0.5f) * (1.0f + contrast) + 0.5f + 0.3f * brightness;
      }
      addGrain(p, count, x, y, grain, 1.5f, s, 0x4c454e53u);
    });
    current->Release();
    current = toned;
  }
  if (ZRCoreImage* mask = maskImage()) {
    // The depth mask: each pixel takes as much of the blur as the mask's luminosity.
    ZRCoreImage* masked = makeMixImage(input, current, mask, "lens blur depth",
                                       [](float* o, const float* a, const float* b, const float* m, int64_t, int64_t) {
                                         const float t = m ? clamp01(zreffects::luminosity(m[0], m[1], m[2])) : 0.0f;
                                         for (int c = 0; c < 4; ++c) o[c] = b ? mix(a[c], b[c], t) : a[c];
                                       });
    current->Release();
    current = masked;
  }
  out = current;
  return kZRNoErr;
}
