#include "CColorTransformFormats.h"

#include "CImageRec.h"
#include "ZRErrors.h"

#include <cstring>

namespace colortransform {

namespace {

// The engine's own 8-bit to 16-bit and 16-bit to 8-bit sample conversions, so alpha
// carried across depths matches what the engine does with colour values.
inline uint16_t Widen(uint8_t value) { return static_cast<uint16_t>(value * 257u); }
inline uint8_t Narrow(uint16_t value) { return static_cast<uint8_t>((value * 65281u + 8388608u) >> 24); }

inline uint16_t Load16(const uint8_t* at) {
  uint16_t value;
  std::memcpy(&value, at, sizeof(value));
  return value;
}

inline void Store16(uint8_t* at, uint16_t value) { std::memcpy(at, &value, sizeof(value)); }

// The largest count of extra channels an engine format can describe.
constexpr int32_t kMaxExtraChannels = 7;

}  // namespace

int32_t EngineFormatFor(ZRColorSpaceType space, int32_t bytesPerValue, int32_t planes, cmsUInt32Number* format) {
  if (bytesPerValue != 1 && bytesPerValue != 2) return kZRUnsupportedDepthErr;
  const bool eight = bytesPerValue == 1;
  switch (space) {
    case kZRColorSpaceGray:
      // Every plane after the gray one is an extra channel, so that the engine steps over
      // whole pixels; with two planes these are TYPE_GRAYA_8 and TYPE_GRAYA_16.
      if (planes < 1 || planes - 1 > kMaxExtraChannels) return kZRUnsupportedDepthErr;
      *format = COLORSPACE_SH(PT_GRAY) | EXTRA_SH(planes - 1) | CHANNELS_SH(1) | BYTES_SH(bytesPerValue);
      return kZRNoErr;
    case kZRColorSpaceRGB:
      if (planes == 3) {
        *format = eight ? TYPE_RGB_8 : TYPE_RGB_16;
        return kZRNoErr;
      }
      if (planes == 4) {
        *format = eight ? TYPE_RGBA_8 : TYPE_RGBA_16;
        return kZRNoErr;
      }
      return kZRUnsupportedDepthErr;
    case kZRColorSpaceCMYK:
      if (planes == 4) {
        *format = eight ? TYPE_CMYK_8 : TYPE_CMYK_16;
        return kZRNoErr;
      }
      if (planes == 5 && eight) {
        *format = TYPE_CMYKA_8;
        return kZRNoErr;
      }
      return kZRUnsupportedDepthErr;
    default:
      return kZRUnsupportedDepthErr;
  }
}

int32_t LayoutOf(__ZRImage* image, PixelLayout* layout) {
  PixelLayout made;
  made.bytesPerValue = image->GetPlaneBytes();
  made.planes = image->GetNumPlanes();
  made.hasAlpha = image->GetTransparency() != 0;
  const int32_t result =
      EngineFormatFor(image->GetColorSpaceType(), made.bytesPerValue, made.planes, &made.format);
  if (result != 0) return result;
  *layout = made;
  return kZRNoErr;
}

void CarryAlpha(const PixelLayout& source, const uint8_t* from, const PixelLayout& destination, uint8_t* to,
                size_t count) {
  const size_t fromStride = static_cast<size_t>(source.planes) * source.bytesPerValue;
  const size_t toStride = static_cast<size_t>(destination.planes) * destination.bytesPerValue;
  const uint8_t* in = from + static_cast<size_t>(source.planes - 1) * source.bytesPerValue;
  uint8_t* out = to + static_cast<size_t>(destination.planes - 1) * destination.bytesPerValue;
  if (source.bytesPerValue == 1 && destination.bytesPerValue == 1) {
    for (size_t i = 0; i < count; ++i, in += fromStride, out += toStride) *out = *in;
  } else if (source.bytesPerValue == 2 && destination.bytesPerValue == 2) {
    for (size_t i = 0; i < count; ++i, in += fromStride, out += toStride) std::memcpy(out, in, 2);
  } else if (source.bytesPerValue == 1) {
    for (size_t i = 0; i < count; ++i, in += fromStride, out += toStride) Store16(out, Widen(*in));
  } else {
    for (size_t i = 0; i < count; ++i, in += fromStride, out += toStride) *out = Narrow(Load16(in));
  }
}

}  // namespace colortransform
