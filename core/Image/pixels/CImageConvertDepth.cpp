/*
 * Converts an image's samples between 8-bit, 16-bit and float depths. The public methods settle
 * the cases that need no conversion or are refused, describe the plane layout in a PixelPlan, and
 * leave the rest to MakeConverted, which creates the tiled image and passes strips of rows to
 * ConvertRows. From there two levels of templates turn the run-time depths into compile-time ones,
 * down to ConvertSample. Refusals and conversion results go through Report, which does the
 * logging.
 */
#include "CImageConvertDepth.h"

#include "CImageConvertCreate.h"
#include "CImageConvertStrips.h"
#include "CImageFill.h"
#include "ZRErrors.h"
#include "ZRLog.h"

#include <cstring>

namespace {

bool SupportedDepth(int32_t depth) { return depth == 8 || depth == 16 || depth == 32; }

// One sample from depth `from` (as read) to depth `to`.
template <int From, int To>
inline void ConvertSample(const uint8_t* in, uint8_t* out) {
  // Samples are moved with memcpy because the byte pointers promise no alignment for uint16_t or
  // float.
  if constexpr (From == To) {
    std::memcpy(out, in, From / 8);
  } else if constexpr (From == 8 && To == 16) {
    // 257 maps the full range onto the full range: 0 stays 0, 128 becomes 32896, 255 becomes
    // 65535.
    const auto v = static_cast<uint16_t>(in[0] * 257);
    std::memcpy(out, &v, 2);
  } else if constexpr (From == 16 && To == 8) {
    uint16_t v;
    std::memcpy(&v, in, 2);
    // Undoes the widening exactly: 32896 >> 8 is 128. The low byte is dropped without rounding, so
    // 255 becomes 0.
    out[0] = static_cast<uint8_t>(v >> 8);
  } else if constexpr (From == 8 && To == 32) {
    const float v = static_cast<float>(in[0]) / 255.0f;
    std::memcpy(out, &v, 4);
  } else if constexpr (From == 16 && To == 32) {
    uint16_t sample;
    std::memcpy(&sample, in, 2);
    const float v = static_cast<float>(sample) / 65535.0f;
    std::memcpy(out, &v, 4);
  } else if constexpr (From == 32 && To == 8) {
    float v;
    std::memcpy(&v, in, 4);
    out[0] = static_cast<uint8_t>(CImageFill::ScaleToDepth(v, 8));
  } else {
    float v;
    std::memcpy(&v, in, 4);
    const auto sample = static_cast<uint16_t>(CImageFill::ScaleToDepth(v, 16));
    std::memcpy(out, &sample, 2);
  }
}

// The maximum sample of a depth, in its format.
void StoreMaximum(int32_t depth, uint8_t* out) {
  if (depth == 8) {
    out[0] = 255;
  } else if (depth == 16) {
    const uint16_t v = 65535;
    std::memcpy(out, &v, 2);
  } else {
    const float v = 1.0f;
    std::memcpy(out, &v, 4);
  }
}

// Converts `pixels` pixels: the first `copied` samples of each converted, then (when the
// output has more planes) the input's next sample converted or the maximum.
struct PixelPlan {
  int32_t inPlanes;
  int32_t outPlanes;
  int32_t copied;        // samples converted from the same plane
  bool alphaFromSource;  // the output's extra plane comes from the input's plane `copied`
};

template <int From, int To>
void ConvertPixels(const uint8_t* in, uint8_t* out, int64_t pixels, const PixelPlan& plan) {
  constexpr int inBytes = From / 8;
  constexpr int outBytes = To / 8;
  for (int64_t pixel = 0; pixel < pixels; ++pixel) {
    int32_t plane = 0;
    for (; plane < plan.copied; ++plane) ConvertSample<From, To>(in + plane * inBytes, out + plane * outBytes);
    // Runs zero times when `copied` equals `outPlanes`, as in ConvertToDepth.
    for (; plane < plan.outPlanes; ++plane) {
      // The input is read at the output's plane index, so it must have that plane too.
      if (plan.alphaFromSource)
        ConvertSample<From, To>(in + plane * inBytes, out + plane * outBytes);
      else
        StoreMaximum(To, out + plane * outBytes);
    }
    in += plan.inPlanes * inBytes;
    out += plan.outPlanes * outBytes;
  }
}

template <int From>
void ConvertPixelsTo(int32_t to, const uint8_t* in, uint8_t* out, int64_t pixels, const PixelPlan& plan) {
  // Any depth other than 8 or 16 is taken as 32, so callers must have checked SupportedDepth
  // first.
  if (to == 8)
    ConvertPixels<From, 8>(in, out, pixels, plan);
  else if (to == 16)
    ConvertPixels<From, 16>(in, out, pixels, plan);
  else
    ConvertPixels<From, 32>(in, out, pixels, plan);
}

void ConvertRows(int32_t from, int32_t to, const uint8_t* in, uint8_t* out, int64_t pixels, const PixelPlan& plan) {
  // The source depth is tested once per strip here rather than once per sample.
  if (from == 8)
    ConvertPixelsTo<8>(to, in, out, pixels, plan);
  else if (from == 16)
    ConvertPixelsTo<16>(to, in, out, pixels, plan);
  else
    ConvertPixelsTo<32>(to, in, out, pixels, plan);
}

// Makes the new tiled image and converts every row into it.
int32_t MakeConverted(CImageRec* image, int32_t depth, int32_t planes, int32_t transparency, const PixelPlan& plan,
                      CImageRec*& out) {
  // `out` is filled before any row is converted, so it keeps the new image if Convert fails.
  int32_t result = CImageConvertCreate::Create(image->GetBounds(), depth, planes, image->GetColorSpaceType(),
                                               transparency, kZRImageDataSourceTiledDefault, out);
  if (result != 0) return result;
  const int32_t from = image->GetDepth();
  const int32_t width = image->GetWidth();
  return CImageConvertStrips::Convert(image, out, [&](const uint8_t* in, uint8_t* to, int32_t rows) {
    ConvertRows(from, depth, in, to, static_cast<int64_t>(rows) * width, plan);
  });
}

int32_t Report(int32_t result) {
  // A cancelled conversion is returned like the other failures but not logged.
  if (result != 0 && result != kUserCancelledErr)
    ZRLogWithParams(1, CFSTR("ZRCore"), result, CFSTR("KLUtils::ConvertImageDepth()"));
  return result;
}

}  // namespace

int32_t CImageConvertDepth::ConvertToDepth(CImageRec* image, int32_t depth, CImageRec*& out) {
  out = nullptr;
  if (!image) return Report(kZRBadArgumentErr);
  // Tested before SupportedDepth, so an image already at the requested depth is handed back
  // whatever that depth is.
  if (image->GetDepth() == depth) {
    image->AddRef();
    out = image;
    return 0;
  }
  if (!SupportedDepth(image->GetDepth()) || !SupportedDepth(depth)) return Report(kZRUnsupportedDepthErr);
  const int32_t planes = image->GetNumPlanes();
  const PixelPlan plan{planes, planes, planes, false};
  return Report(MakeConverted(image, depth, planes, image->GetTransparency(), plan, out));
}

int32_t CImageConvertDepth::ConvertToDepthWithTransparency(CImageRec* image, int32_t depth, CImageRec*& out) {
  out = nullptr;
  if (!image) return Report(kZRBadArgumentErr);
  // Both must match: an 8-bit image with transparency 0 asked for 8 bits is rebuilt, its samples
  // copied by the From == To branch.
  if (image->GetDepth() == depth && image->GetTransparency() == 1) {
    image->AddRef();
    out = image;
    return 0;
  }
  if (!SupportedDepth(image->GetDepth()) || !SupportedDepth(depth)) return Report(kZRUnsupportedDepthErr);
  // Only RGB and RGBA pixels have the three colour samples this conversion keeps.
  const int32_t planes = image->GetNumPlanes();
  if (planes != 3 && planes != 4) return Report(kZRBadArgumentErr);
  // RGB gives {3, 4, 3, false}, so plane 3 is set to the maximum; RGBA gives {4, 4, 3, true}, so
  // plane 3 is converted from the source.
  const PixelPlan plan{planes, 4, 3, planes == 4};
  return Report(MakeConverted(image, depth, 4, 1, plan, out));
}
