// The leaves of a graph: a photo's pixels at a magnification, and one colour.
#include <ZRQtCore/ZRCoreImage.h>

#include "ZRCoreRender.h"
#include "ZRCoreRenderNodes.h"

#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>

#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace zrrender {

namespace {

// Reads of a source go through bands of this many rows when a mip is made.
constexpr int32_t kMipBandRows = 64;

// A float RGBA conversion into the working space, shared by the source nodes of one
// photo; lcms2 transforms made without cache may run on many threads at once.
struct WorkingSpaceTransform {
  cmsHTRANSFORM transform = nullptr;
  ~WorkingSpaceTransform() {
    if (transform) cmsDeleteTransform(transform);
  }
};

class SourceImage : public ZRCoreImage {
 public:
  // Takes over one reference of `image`.
  SourceImage(__ZRImage* image, std::shared_ptr<WorkingSpaceTransform> transform)
      : ZRCoreImage(ZRImageGetBounds(image), {}), mImage(image), mTransform(std::move(transform)) {}

 protected:
  ~SourceImage() override { ZRImageRelease(mImage); }
  const char* kind() const override { return "source"; }

  int32_t renderTile(const std::vector<Tile>&, Tile& out) const override {
    int32_t result = read(out);
    if (result != kZRNoErr || !mTransform) return result;
    for (int64_t y = out.rect.y; y < int64_t{out.rect.y} + out.rect.height; ++y) {
      float* row = out.pixel(out.rect.x, y);
      cmsDoTransform(mTransform->transform, row, row, static_cast<cmsUInt32Number>(out.rect.width));
    }
    return kZRNoErr;
  }

 private:
  int32_t read(Tile& out) const {
    const int32_t planes = std::min(ZRImageGetNumPlanes(mImage), 4);
    if (planes == 4) return zreffects::readPixels(mImage, out);
    std::vector<float> samples(static_cast<size_t>(zreffects::pixelCount(out.rect) * planes));
    zreffects::FloatView view{samples.data(), out.rect, planes, int64_t{out.rect.width} * planes};
    int32_t result = zreffects::readPixels(mImage, view);
    if (result != kZRNoErr) return result;
    const float* s = samples.data();
    for (int64_t y = out.rect.y; y < int64_t{out.rect.y} + out.rect.height; ++y) {
      float* d = out.pixel(out.rect.x, y);
      for (int64_t x = 0; x < out.rect.width; ++x, d += 4, s += planes) {
        // One plane is grey; two are grey and alpha; three are RGB.
        d[0] = s[0];
        d[1] = planes >= 3 ? s[1] : s[0];
        d[2] = planes >= 3 ? s[2] : s[0];
        d[3] = planes == 2 ? s[1] : 1.0f;
      }
    }
    return kZRNoErr;
  }

  __ZRImage* mImage;  // one reference
  std::shared_ptr<WorkingSpaceTransform> mTransform;  // null: samples are working-space values
};

class ColorImage : public ZRCoreImage {
 public:
  ColorImage(ZRRect extent, const float rgba[4]) : ZRCoreImage(extent, {}) { std::copy(rgba, rgba + 4, mColor); }

 protected:
  const char* kind() const override { return "color"; }
  int32_t renderTile(const std::vector<Tile>&, Tile& out) const override {
    for (int64_t y = out.rect.y; y < int64_t{out.rect.y} + out.rect.height; ++y) {
      float* d = out.pixel(out.rect.x, y);
      for (int64_t x = 0; x < out.rect.width; ++x, d += 4) std::copy(mColor, mColor + 4, d);
    }
    return kZRNoErr;
  }

 private:
  float mColor[4];
};

// The next mip level of `image`: each pixel the average of a 2 x 2 block (an odd last
// row or column averages with itself). Same depth, planes and colour space.
int32_t halveImage(__ZRImage* image, __ZRImage*& out) {
  out = nullptr;
  ZRImageCreateParams params;
  int32_t result = ZRImageGetCreateParams(image, &params);
  if (result != kZRNoErr) return result;
  const ZRRect from = params.bounds;
  const int32_t planes = std::max(1, ZRImageGetNumPlanes(image));
  params.bounds = ZRRect{static_cast<int32_t>(std::floor(from.x / 2.0)), static_cast<int32_t>(std::floor(from.y / 2.0)),
                         (from.width + 1) / 2, (from.height + 1) / 2};
  params.dataSourceType = kZRImageDataSourceTiled;
  result = ZRImageCreateWithParams3(&params, &out);
  if (result != kZRNoErr) return result;
  const ZRRect to = params.bounds;
  std::vector<float> in, half;
  for (int64_t row = 0; row < to.height; row += kMipBandRows) {
    const int32_t rows = static_cast<int32_t>(std::min<int64_t>(kMipBandRows, to.height - row));
    const int64_t sourceRow = 2 * row;
    const int32_t sourceRows = static_cast<int32_t>(std::min<int64_t>(2 * int64_t{rows}, from.height - sourceRow));
    zreffects::FloatView src{nullptr, ZRRect{from.x, static_cast<int32_t>(from.y + sourceRow), from.width, sourceRows},
                             planes, int64_t{from.width} * planes};
    in.resize(static_cast<size_t>(src.stride * sourceRows));
    src.data = in.data();
    result = zreffects::readPixels(image, src);
    if (result != kZRNoErr) break;
    zreffects::FloatView dst{nullptr, ZRRect{to.x, static_cast<int32_t>(to.y + row), to.width, rows}, planes,
                             int64_t{to.width} * planes};
    half.resize(static_cast<size_t>(dst.stride * rows));
    dst.data = half.data();
    for (int64_t y = 0; y < rows; ++y) {
      const int64_t y0 = std::min<int64_t>(2 * y, sourceRows - 1), y1 = std::min<int64_t>(2 * y + 1, sourceRows - 1);
      for (int64_t x = 0; x < to.width; ++x) {
        const int64_t x0 = std::min<int64_t>(2 * x, from.width - 1), x1 = std::min<int64_t>(2 * x + 1, from.width - 1);
        for (int32_t p = 0; p < planes; ++p) {
          const float* r0 = src.data + y0 * src.stride;
          const float* r1 = src.data + y1 * src.stride;
          half[static_cast<size_t>(y * dst.stride + x * planes + p)] =
              0.25f * ((r0[x0 * planes + p] + r0[x1 * planes + p]) + (r1[x0 * planes + p] + r1[x1 * planes + p]));
        }
      }
    }
    result = zreffects::writePixels(out, dst);
    if (result != kZRNoErr) break;
  }
  if (result != kZRNoErr) {
    ZRImageRelease(out);
    out = nullptr;
  }
  return result;
}

}  // namespace

}  // namespace zrrender

namespace zrrender {
namespace {

// The working space built from its definition (ProPhoto primaries, D50 white, a pure
// 2.2 power curve), so that rendering needs no profile file.
cmsHPROFILE createWorkingSpaceProfile() {
  const cmsCIExyY white = {0.3457, 0.3585, 1.0};
  const cmsCIExyYTRIPLE primaries = {{0.7347, 0.2653, 1.0}, {0.1596, 0.8404, 1.0}, {0.0366, 0.0001, 1.0}};
  cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
  if (!gamma) return nullptr;
  cmsToneCurve* curves[3] = {gamma, gamma, gamma};
  cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
  cmsFreeToneCurve(gamma);
  return profile;
}

// The conversion from `profile` into the working space, or null when none is needed.
int32_t makeTransform(__ZRColorProfile* profile, std::shared_ptr<WorkingSpaceTransform>& out) {
  out.reset();
  if (!profile || ZRColorProfileGetStandard(profile) == kZRColorProfileProPhoto22) return kZRNoErr;
  CFDataRef iccData = ZRColorProfileGetICCData(profile);  // +1
  if (!iccData) {
    ZR_LOG_EVENT(kZRInvalidDataErr);
    return kZRInvalidDataErr;
  }
  cmsHPROFILE from = cmsOpenProfileFromMem(CFDataGetBytePtr(iccData), static_cast<cmsUInt32Number>(CFDataGetLength(iccData)));
  CFRelease(iccData);
  cmsHPROFILE to = createWorkingSpaceProfile();
  int32_t result = kZRNoErr;
  if (!from || !to) {
    result = kZRInvalidDataErr;
  } else if (cmsGetColorSpace(from) == cmsSigGrayData) {
    result = kZRNoErr;  // grey stays as it is
  } else if (cmsGetColorSpace(from) != cmsSigRgbData) {
    result = kZRNotSupportedErr;
  } else {
    auto transform = std::make_shared<WorkingSpaceTransform>();
    transform->transform = cmsCreateTransform(from, TYPE_RGBA_FLT, to, TYPE_RGBA_FLT, INTENT_RELATIVE_COLORIMETRIC,
                                              cmsFLAGS_NOCACHE | cmsFLAGS_COPY_ALPHA | cmsFLAGS_NOOPTIMIZE);
    if (transform->transform) {
      out = transform;
    } else {
      result = kZRInvalidDataErr;
    }
  }
  if (from) cmsCloseProfile(from);
  if (to) cmsCloseProfile(to);
  if (result != kZRNoErr) ZR_LOG_EVENT(result);
  return result;
}

}  // namespace
}  // namespace zrrender

int32_t ZRCoreImage::createWithImage(__ZRImage* image, float magnification, ZRCoreImage*& out) {
  return createWithImage(image, magnification, nullptr, out);
}

int32_t ZRCoreImage::createWithImage(__ZRImage* image, float magnification, __ZRColorProfile* profile,
                                     ZRCoreImage*& out) {
  out = nullptr;
  if (!image || !(magnification > 0.0f) || !std::isfinite(magnification)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  // The mip level whose reduction is the largest not below the magnification.
  int32_t level = 0;
  double levelScale = 1.0;
  while (levelScale * 0.5 >= magnification * (1.0 - 1e-6) && level < 30) {
    levelScale *= 0.5;
    ++level;
  }
  std::shared_ptr<zrrender::WorkingSpaceTransform> transform;
  const int32_t made = zrrender::makeTransform(profile, transform);
  if (made != kZRNoErr) return made;
  __ZRImage* mip = ZRImageRetain(image);
  for (int32_t i = 0; i < level; ++i) {
    if (ZRImageGetWidth(mip) <= 1 && ZRImageGetHeight(mip) <= 1) break;
    __ZRImage* next = nullptr;
    const int32_t result = zrrender::halveImage(mip, next);
    ZRImageRelease(mip);
    if (result != kZRNoErr) {
      ZR_LOG_EVENT(result);
      return result;
    }
    mip = next;
  }
  ZRCoreImage* source = new zrrender::SourceImage(mip, transform);
  const double rest = magnification / levelScale;
  if (std::fabs(rest - 1.0) < 1e-6) {
    out = source;
    return kZRNoErr;
  }
  // The rest of the way by a bilinear reduction about the origin.
  out = zrrender::createScaleImage(source, rest);
  source->Release();
  return kZRNoErr;
}

int32_t ZRCoreImage::createWithColor(ZRRect extent, const float rgba[4], ZRCoreImage*& out) {
  out = nullptr;
  if (!rgba || zreffects::isEmptyRect(extent)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  out = new zrrender::ColorImage(extent, rgba);
  return kZRNoErr;
}
