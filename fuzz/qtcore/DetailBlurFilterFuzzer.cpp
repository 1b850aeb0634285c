// Values from outside (archives, styles, presets, legacy conversions) through the detail,
// blur and finishing filters: the first byte picks a filter, then each parameter takes
// its value from the bytes (any float bits, any integer, any text as a texture or border
// name and category), and a small photo is rendered at a scale from the bytes, up to a
// hostile one. The values are clamped on the way in and every kernel is held to the
// engine's cap, so every render must succeed and every pixel must stay finite.
#include <ZRQtPixels/ZRCoreContext.h>
#include <ZRQtStack/ZRCoreFilter.h>
#include <ZRQtStack/ZRCoreFilterMgr.h>
#include <ZRQtPixels/ZRCoreImage.h>

#include <ZREffects/ZREffectsKernels.h>

#include <ZRCore/ZRImage.h>

#include <QString>

#include <cmath>
#include <cstring>
#include <stddef.h>
#include <stdint.h>
#include <vector>

namespace {

class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : mData(data), mSize(size) {}
  uint8_t byte() { return mAt < mSize ? mData[mAt++] : 0; }
  uint32_t bits() {
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits = bits << 8 | byte();
    return bits;
  }
  float number() {
    const uint32_t bits = this->bits();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  QString text() {
    const int length = byte();
    QByteArray bytes;
    for (int i = 0; i < length; ++i) bytes.append(char(byte()));
    return QString::fromUtf8(bytes);
  }

 private:
  const uint8_t* mData;
  size_t mSize, mAt = 0;
};

const char* const kFilters[] = {
    "ZRCoreFilterSharpenHighPass", "ZRCoreFilterSharpenProgressive", "ZRCoreFilterUnsharpMask",
    "ZRCoreFilterNoiseReduction",  "ZRCoreFilterPortraitEnhancer",   "ZRCoreFilterDynamicContrast",
    "ZRCoreFilterHDRLook",         "ZRCoreFilterGaussianBlur",       "ZRCoreFilterMotionBlur",
    "ZRCoreFilterRadialBlur",      "ZRCoreFilterSurfaceBlur",        "ZRCoreFilterBoxBlur",
    "ZRCoreFilterLensBlur",        "ZRCoreFilterGlow",               "ZRCoreFilterGrunge",
    "ZRCoreFilterTexturizer",      "ZRCoreFilterBorders",            "ZRCoreFilterLensFlare"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Bytes in(data, size);
  const char* className = kFilters[in.byte() % (sizeof kFilters / sizeof kFilters[0])];
  ZRCoreFilter* filter = nullptr;
  if (ZRCoreFilterMgr::sharedInstance()->createFilter(QString::fromLatin1(className), filter) != 0) __builtin_trap();
  const ZRCoreFilterInfo* info = filter->filterInfo();
  for (int32_t i = 0; i < info->paramCount(); ++i) {
    ZRCoreFilterParamValue value = filter->valueAt(i);
    switch (value.type) {
      case ZRCoreFilterParamType::kInt:
        value.integer = static_cast<int32_t>(in.bits());
        break;
      case ZRCoreFilterParamType::kBool:
        value.boolean = in.byte() & 1;
        break;
      case ZRCoreFilterParamType::kString:
        value.string = in.text();
        break;
      default:
        for (float& f : value.floats) f = in.number();
    }
    filter->setValueAt(i, value);
  }
  const float scales[] = {1.0f, 0.5f, 0.125f, 2.0f, 40.0f, 1e6f};
  filter->setScale(scales[in.byte() % 6]);
  if (in.byte() & 1) filter->setReferenceRect(ZRRectF{in.number(), in.number(), in.number(), in.number()});

  __ZRImage* photo = nullptr;
  const ZRRect bounds{0, 0, 24, 16};
  if (ZRImageCreateWithParams2(bounds, 16, 3, kZRColorSpaceRGB, 0, kZRImageDataSourceTiled, &photo) != 0) __builtin_trap();
  std::vector<float> pixels(24 * 16 * 3);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = float((i * 37) % 101) / 100.0f;
  zreffects::FloatView view{pixels.data(), bounds, 3, 24 * 3};
  zreffects::writePixels(photo, view);
  ZRCoreImage* source = nullptr;
  if (ZRCoreImage::createWithImage(photo, 1.0f, source) != 0) __builtin_trap();
  filter->setInputImage(0, source);
  if (in.byte() & 1) filter->setInputImage(1, source);  // the lens blur's depth mask
  ZRCoreImage* out = nullptr;
  if (filter->createOutputImage(out) != 0 || !out) __builtin_trap();
  ZRCoreContext context;
  context.setDepth(32);
  __ZRImage* rendered = nullptr;
  if (context.render(out, bounds, rendered) != 0) __builtin_trap();
  const ZRRect got = ZRImageGetBounds(rendered);
  std::vector<float> result(size_t(zreffects::pixelCount(got)) * 3);
  zreffects::FloatView back{result.data(), got, 3, int64_t{got.width} * 3};
  if (zreffects::readPixels(rendered, back) != 0) __builtin_trap();
  for (float v : result)
    if (!std::isfinite(v)) __builtin_trap();
  ZRImageRelease(rendered);
  out->Release();
  source->Release();
  filter->Release();
  ZRImageRelease(photo);
  return 0;
}
