/*
 * Changes the samples of an image through two routes. The in-place operations hand a lambda to
 * CImageConvertStrips::Rewrite, which reads a packed strip, lets the lambda alter it and writes it
 * back. CopyOverWhite instead passes a row function to CImageConvertShared::Convert, which may
 * call it from several threads. Both alpha routes use the formula in OverWhite, so a change there
 * alters the in-place result and the copied one together.
 */
#include "CImageConvertSamples.h"

#include "CImageConvertShared.h"
#include "CImageConvertStrips.h"
#include "ZRErrors.h"
#include "ZRLog.h"
#include "ZRUtils.h"

#include <limits>
#include <type_traits>

namespace {

// One pixel's colours laid over white by its alpha (the last of `planes` samples) into
// `to`, which may be `from`.
template <typename Sample>
inline void OverWhite(const Sample* from, Sample* to, int32_t planes, double maximum) {
  // Alpha is read before the loop, and the loop stops short of the alpha plane, so `to` may equal
  // `from`. With 8-bit c = 100 and alpha = 128, a is about 0.502 and (100 - 255) * a + 255 is
  // about 177.2, stored as 177.
  const double a = static_cast<double>(from[planes - 1]) / maximum;
  for (int32_t plane = 0; plane < planes - 1; ++plane)
    to[plane] = static_cast<Sample>((static_cast<double>(from[plane]) - maximum) * a + maximum);
}

// Walks `pixels` packed pixels in place. `maximum` has to be the full value of Sample's range,
// because it both scales alpha and becomes the new alpha.
template <typename Sample>
void Premultiply(uint8_t* bytes, int64_t pixels, int32_t planes, double maximum) {
  auto* samples = reinterpret_cast<Sample*>(bytes);
  for (int64_t pixel = 0; pixel < pixels; ++pixel, samples += planes) {
    OverWhite(samples, samples, planes, maximum);
    // Alpha is set only after OverWhite has used it; set earlier, a would be 1 and the colours
    // would not be blended at all.
    samples[planes - 1] = static_cast<Sample>(maximum);
  }
}

// The context that reaches OverWhiteRow as a plain pointer. It is only read there, so calls on
// several threads can share one instance.
struct OverWhiteRows {
  int32_t planes;  // the source's, alpha included
};

// A row of the source laid over white without its alpha. An opaque pixel of an integer
// depth keeps its colours exactly ((c - M) * 1 + M is c in double precision), so its
// samples are copied; float samples always go through the formula, whose rounding may
// move them.
template <typename Sample>
void OverWhiteRow(const void* context, const uint8_t* fromBytes, uint8_t* toBytes, int32_t pixels) {
  const int32_t planes = static_cast<const OverWhiteRows*>(context)->planes;
  const auto* from = reinterpret_cast<const Sample*>(fromBytes);
  auto* to = reinterpret_cast<Sample*>(toBytes);
  constexpr bool integer = std::is_integral_v<Sample>;
  constexpr double maximum = integer ? static_cast<double>(std::numeric_limits<Sample>::max()) : 1.0;
  // The two pointers advance by different steps: with 4 source planes, `from` moves 4 samples and
  // `to` moves 3 for each pixel.
  for (int32_t pixel = 0; pixel < pixels; ++pixel, from += planes, to += planes - 1) {
    if (integer && from[planes - 1] == std::numeric_limits<Sample>::max()) {
      for (int32_t plane = 0; plane < planes - 1; ++plane) to[plane] = from[plane];
    } else {
      OverWhite(from, to, planes, maximum);
    }
  }
}

// Rewrites every sample of a 16-bit image with `convert`.
template <typename Convert>
int32_t RewriteSamples16(CImageRec* image, Convert convert) {
  if (!image) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  if (image->GetDepth() != 16) return 0;
  // Widened before the multiplication, so the sample count of a wide row is computed in 64 bits.
  const int64_t rowSamples = static_cast<int64_t>(image->GetWidth()) * image->GetNumPlanes();
  return CImageConvertStrips::Rewrite(image, [&](uint8_t* rows, int32_t count) {
    auto* samples = reinterpret_cast<uint16_t*>(rows);
    const int64_t total = rowSamples * count;
    // Rewrite packs the rows without gaps, so one flat loop covers all of them and needs no row or
    // plane positions.
    for (int64_t index = 0; index < total; ++index) samples[index] = convert(samples[index]);
  });
}

}  // namespace

int32_t CImageConvertSamples::ConvertToPremultipliedAlpha(CImageRec* image) {
  if (!image) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  // Tested before the depth, so an image without transparency returns 0 whatever its depth. The
  // transparency setting is not changed here; a second call on an integer image finds alpha at its
  // maximum and leaves the colours as they are.
  if (!image->GetTransparency()) return 0;
  const int32_t depth = image->GetDepth();
  if (depth != 8 && depth != 16 && depth != 32) {
    ZR_LOG_EVENT(kZRUnsupportedDepthErr);
    return kZRUnsupportedDepthErr;
  }
  const int32_t planes = image->GetNumPlanes();
  const int32_t width = image->GetWidth();
  return CImageConvertStrips::Rewrite(image, [&](uint8_t* rows, int32_t count) {
    const int64_t pixels = static_cast<int64_t>(count) * width;
    if (depth == 8)
      Premultiply<uint8_t>(rows, pixels, planes, 255.0);
    else if (depth == 16)
      Premultiply<uint16_t>(rows, pixels, planes, 65535.0);
    else
      Premultiply<float>(rows, pixels, planes, 1.0);
  });
}

int32_t CImageConvertSamples::CopyOverWhite(CImageRec* source, CImageRec* destination) {
  // The null tests come first because the later ones call into both images. Requiring at least 2
  // source planes leaves at least one colour plane beside the alpha.
  if (!source || !destination || !source->GetTransparency() || source->GetNumPlanes() < 2 ||
      destination->GetNumPlanes() != source->GetNumPlanes() - 1 || destination->GetDepth() != source->GetDepth()) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  const int32_t depth = source->GetDepth();
  // Lives on this stack frame, which is enough because Convert uses the context only until it
  // returns.
  const OverWhiteRows rows{source->GetNumPlanes()};
  if (depth == 8) return CImageConvertShared::Convert(source, destination, OverWhiteRow<uint8_t>, &rows);
  if (depth == 16) return CImageConvertShared::Convert(source, destination, OverWhiteRow<uint16_t>, &rows);
  if (depth == 32) return CImageConvertShared::Convert(source, destination, OverWhiteRow<float>, &rows);
  ZR_LOG_EVENT(kZRUnsupportedDepthErr);
  return kZRUnsupportedDepthErr;
}

int32_t CImageConvertSamples::ConvertToMask(CImageRec* image) {
  if (!image) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  if (image->GetDepth() != 16 || image->GetNumPlanes() != 4) {
    ZR_LOG_EVENT(kZRInvalidDataErr);
    return kZRInvalidDataErr;
  }
  const int32_t width = image->GetWidth();
  return CImageConvertStrips::Rewrite(image, [&](uint8_t* rows, int32_t count) {
    auto* samples = reinterpret_cast<uint16_t*>(rows);
    const int64_t pixels = static_cast<int64_t>(count) * width;
    // Plane 0 is the only input: a pixel (1200, 7, 9, 0) becomes (1200, 1200, 1200, 65535).
    for (int64_t pixel = 0; pixel < pixels; ++pixel, samples += 4) {
      samples[1] = samples[0];
      samples[2] = samples[0];
      samples[3] = 65535;
    }
  });
}

int32_t CImageConvertSamples::Convert8000toFFFF(CImageRec* image) {
  // 16384 becomes (16384 * 65535) >> 15 = 32767, and 32768 becomes 65535.
  return RewriteSamples16(image, [](uint16_t v) { return ZRUtilsConvertChannel8000toFFFF(v); });
}

int32_t CImageConvertSamples::ConvertFFFFto8000(CImageRec* image) {
  // Rounds to the nearest value: 32767 becomes 16384 again, and 65535 becomes 32768.
  return RewriteSamples16(image, [](uint16_t v) { return ZRUtilsConvertChannelFFFFto8000(v); });
}
