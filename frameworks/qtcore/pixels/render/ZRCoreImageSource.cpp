// The leaves of a graph: a photo's pixels at a magnification, and one colour.
#include <ZRQtPixels/ZRCoreImage.h>
#include <ZRQtPixels/ZRCoreStackMips.h>

#include "ZRCoreRender.h"
#include "ZRCoreRenderNodes.h"

#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>

#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zrrender {

namespace {

// A float RGBA conversion into the working space, shared by the source nodes of one
// photo; lcms2 transforms made without cache may run on many threads at once.
struct WorkingSpaceTransform {
  cmsHTRANSFORM transform = nullptr;
  ~WorkingSpaceTransform() {
    if (transform) cmsDeleteTransform(transform);
  }
};

// One row of samples through the tables into RGBA floats: grey samples feed all three
// channels' tables, the alpha is converted as a read converts it.
template <class T>
void expandThrough(const T* in, int32_t planes, int64_t count, const SampleTables& tables, float* out) {
  const float unit = sizeof(T) == 1 ? 1.0f / 255.0f : 1.0f / 65535.0f;
  const float *red = tables.channel[0], *green = tables.channel[1], *blue = tables.channel[2];
  if (planes == 3) {
#if defined(__SSE2__)
    // A pixel's four floats in one store: the loads of the next pixels need not wait on
    // four separate stores.
    for (int64_t i = 0; i < count; ++i, in += 3, out += 4) {
      _mm_storeu_ps(out, _mm_setr_ps(red[in[0]], green[in[1]], blue[in[2]], 1.0f));
    }
#else
    for (int64_t i = 0; i < count; ++i, in += 3, out += 4) {
      out[0] = red[in[0]], out[1] = green[in[1]], out[2] = blue[in[2]], out[3] = 1.0f;
    }
#endif
  } else if (planes == 4) {
    for (int64_t i = 0; i < count; ++i, in += 4, out += 4) {
      out[0] = red[in[0]], out[1] = green[in[1]], out[2] = blue[in[2]], out[3] = static_cast<float>(in[3]) * unit;
    }
  } else {
    for (int64_t i = 0; i < count; ++i, in += planes, out += 4) {
      out[0] = red[in[0]], out[1] = green[in[0]], out[2] = blue[in[0]];
      out[3] = planes == 2 ? static_cast<float>(in[1]) * unit : 1.0f;
    }
  }
}

// Staging for one read stays below this many bytes.
constexpr int64_t kStagingBytes = int64_t{4} << 20;

bool writesEveryByte(__ZRImage* image) {
  const ZRImageDataSourceType kind = ZRImageGetDataSourceType(image);
  return kind == kZRImageDataSourceMemory || kind == kZRImageDataSourceTiled || kind == kZRImageDataSourceTiledDefault;
}

class SourceImage : public ZRCoreImage, public SampleLeaf {
 public:
  // Takes over one reference of `image`.
  SourceImage(__ZRImage* image, std::shared_ptr<WorkingSpaceTransform> transform)
      : ZRCoreImage(ZRImageGetBounds(image), {}), mImage(image), mTransform(std::move(transform)) {}

 protected:
  ~SourceImage() override { ZRImageRelease(mImage); }
  const char* kind() const override { return "source"; }
  bool splitsFreely() const override { return true; }

  // Samples taken as they are (no conversion into the working space) of 8 or 16 bits.
  int32_t tableDepth() const override {
    const int32_t depth = ZRImageGetDepth(mImage);
    return !mTransform && (depth == 8 || depth == 16) ? depth : 0;
  }

  int32_t renderThroughTables(const SampleTables& tables, Tile& out) const override {
    const int32_t depth = ZRImageGetDepth(mImage), planes = std::min(ZRImageGetNumPlanes(mImage), 4);
    const int64_t rowBytes = int64_t{out.rect.width} * planes * (depth / 8);
    const int64_t rows =
        std::max<int64_t>(1, std::min<int64_t>(out.rect.height, kStagingBytes / std::max<int64_t>(1, rowBytes)));
    // Zeroed for a store that holds one colour, which answers a read without writing to
    // it; memory and tiled stores write every byte read.
    AlignedBytes memory;
    uint8_t* const staging = memory.take(static_cast<size_t>(rowBytes * rows), !writesEveryByte(mImage));
    for (int64_t top = 0; top < out.rect.height; top += rows) {
      const int32_t height = static_cast<int32_t>(std::min<int64_t>(rows, out.rect.height - top));
      const ZRRect band{out.rect.x, static_cast<int32_t>(out.rect.y + top), out.rect.width, height};
      const int32_t read = ZRImageRead2(mImage, band, 0, planes - 1, staging, static_cast<int32_t>(rowBytes), 0);
      if (read != kZRNoErr) return read;
      for (int32_t row = 0; row < height; ++row) {
        const uint8_t* samples = staging + row * rowBytes;
        float* pixels = out.pixel(band.x, int64_t{band.y} + row);
        if (depth == 8) {
          expandThrough(samples, planes, band.width, tables, pixels);
        } else {
          expandThrough(reinterpret_cast<const uint16_t*>(samples), planes, band.width, tables, pixels);
        }
      }
    }
    return kZRNoErr;
  }

  int32_t samplePlanes() const override {
    return tableDepth() != 0 && writesEveryByte(mImage) ? ZRImageGetNumPlanes(mImage) : 0;
  }

  int32_t readSamples(ZRRect rect, uint8_t* out, int64_t rowBytes) const override {
    return ZRImageRead2(mImage, rect, 0, ZRImageGetNumPlanes(mImage) - 1, out, static_cast<int32_t>(rowBytes), 0);
  }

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
    return zreffects::readPixelsRGBA(mImage, std::min(ZRImageGetNumPlanes(mImage), 4), out);
  }

  __ZRImage* mImage;  // one reference
  std::shared_ptr<WorkingSpaceTransform> mTransform;  // null: samples are working-space values
};

class ColorImage : public ZRCoreImage {
 public:
  ColorImage(ZRRect extent, const float rgba[4]) : ZRCoreImage(extent, {}) { std::copy(rgba, rgba + 4, mColor); }

 protected:
  const char* kind() const override { return "color"; }
  bool splitsFreely() const override { return true; }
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

}  // namespace

}  // namespace zrrender

namespace zrrender {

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

namespace {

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
  if (!image) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  ZRCoreStackMips* mips = new ZRCoreStackMips(image);
  const int32_t result = createWithMips(mips, magnification, profile, out);
  mips->Release();
  return result;
}

int32_t ZRCoreImage::createWithMips(ZRCoreStackMips* mips, float magnification, __ZRColorProfile* profile,
                                    ZRCoreImage*& out) {
  out = nullptr;
  if (!mips || !(magnification > 0.0f) || !std::isfinite(magnification)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  // The mip level whose reduction is the largest not below the magnification (none
  // beyond the last level).
  int32_t level = 0;
  double levelScale = 1.0;
  while (levelScale * 0.5 >= magnification * (1.0 - 1e-6) && level < mips->maximumLevel()) {
    levelScale *= 0.5;
    ++level;
  }
  std::shared_ptr<zrrender::WorkingSpaceTransform> transform;
  int32_t result = zrrender::makeTransform(profile, transform);
  if (result != kZRNoErr) return result;
  __ZRImage* mip = nullptr;
  result = mips->levelImage(level, mip);
  if (result != kZRNoErr) return result;  // logged by the store
  ZRCoreImage* source = new zrrender::SourceImage(ZRImageRetain(mip), transform);
  const double rest = magnification / levelScale;
  if (std::fabs(rest - 1.0) < 1e-6) {
    out = source;
    return kZRNoErr;
  }
  // The rest of the way by a bilinear scale about the origin.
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
