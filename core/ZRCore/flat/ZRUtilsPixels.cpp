// Pixel-buffer helpers of the ZRUtils interface: adding and removing an alpha channel,
// channel scale conversions and repeated-pattern fills (see ZRUtils.h for the contract).
#include "ZRErrors.h"
#include "ZRInterfaceExceptions.h"
#include "ZRLog.h"
#include "ZRUtils.h"

#include <algorithm>
#include <cstring>

namespace {

// Moves three-channel pixels to four-channel slots, from the last pixel backwards so that no
// pixel is overwritten before it has been read (slot i of the wider layout never lies before
// pixel i of the narrow one).
template <typename Channel>
void WidenToFourChannels(Channel* pixels, size_t pixelCount, Channel opaque) {
  for (size_t i = pixelCount; i-- > 0;) {
    const Channel c0 = pixels[3 * i];
    const Channel c1 = pixels[3 * i + 1];
    const Channel c2 = pixels[3 * i + 2];
    pixels[4 * i] = c0;
    pixels[4 * i + 1] = c1;
    pixels[4 * i + 2] = c2;
    pixels[4 * i + 3] = opaque;
  }
}

}  // namespace

int32_t ZRUtilsAddTransparency(void* pixels, size_t pixelCount, int32_t planes, int32_t bytesPerChannel) try {
  const ZRLibraryCall call;
  if (!pixels) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  if (planes != 3 || (bytesPerChannel != 1 && bytesPerChannel != 2)) {
    ZR_LOG_EVENT(kZRNotSupportedErr);
    return kZRNotSupportedErr;
  }
  if (bytesPerChannel == 1) {
    WidenToFourChannels(static_cast<uint8_t*>(pixels), pixelCount, static_cast<uint8_t>(255));
  } else {
    WidenToFourChannels(static_cast<uint16_t*>(pixels), pixelCount, static_cast<uint16_t>(65535));
  }
  return kZRNoErr;
} ZR_CATCH_RESULT

int32_t ZRUtilsRemoveTransparency(const uint8_t* source, uint8_t* destination, size_t pixelCount,
                                  size_t sourcePixelStride, int32_t destinationPlanes) try {
  const ZRLibraryCall call;
  // The alpha is the fourth byte of a source pixel, so a pixel needs at least four bytes.
  if (!source || !destination || destinationPlanes != 3 || sourcePixelStride < 4) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  for (size_t i = 0; i < pixelCount; ++i) {
    const uint8_t* pixel = source + i * sourcePixelStride;
    uint8_t* out = destination + 3 * i;
    const uint8_t alpha = pixel[3];
    if (alpha == 255) {
      // 255 * 0.003921569 is a hair above 1, so opaque pixels are copied rather than composed.
      out[0] = pixel[0];
      out[1] = pixel[1];
      out[2] = pixel[2];
      continue;
    }
    // Single-precision factors, the final half added in double: the rounding callers expect.
    const float a = static_cast<float>(alpha) * 0.003921569f;
    for (int c = 0; c < 3; ++c) {
      const float composed = static_cast<float>(pixel[c]) * a + (1.0f - a) * 255.0f;
      out[c] = static_cast<uint8_t>(static_cast<int>(static_cast<double>(composed) + 0.5));
    }
  }
  return kZRNoErr;
} ZR_CATCH_RESULT

uint8_t ZRUtilsConvertChannel16To8(uint16_t value) try {
  const ZRLibraryCall call;
  const uint32_t scaled = (static_cast<uint32_t>(value) * 65535u) >> 23;
  return static_cast<uint8_t>(std::min<uint32_t>(scaled, 255u));
} ZR_CATCH_RETURN(0)

uint16_t ZRUtilsConvertChannel8To16(uint8_t value) try {
  const ZRLibraryCall call;
  return static_cast<uint16_t>((static_cast<uint32_t>(value) * 32896u + 128u) >> 8);
} ZR_CATCH_RETURN(0)

uint16_t ZRUtilsConvertChannelFFFFto8000(uint16_t value) try {
  const ZRLibraryCall call;
  return static_cast<uint16_t>(((static_cast<uint32_t>(value) << 15) + 32768u) >> 16);
} ZR_CATCH_RETURN(0)

uint16_t ZRUtilsConvertChannel8000toFFFF(uint16_t value) try {
  const ZRLibraryCall call;
  const uint32_t scaled = (static_cast<uint32_t>(value) * 65535u) >> 15;
  return static_cast<uint16_t>(std::min<uint32_t>(scaled, 65535u));
} ZR_CATCH_RETURN(0)

bool ZRUtilsMemComparePattern(const void* pattern, size_t patternLength, const void* block, size_t blockLength) try {
  const ZRLibraryCall call;
  if (blockLength == 0) return true;
  if (!pattern || !block || patternLength == 0 || blockLength % patternLength != 0) return false;
  const auto* bytes = static_cast<const uint8_t*>(block);
  for (size_t offset = 0; offset < blockLength; offset += patternLength) {
    if (std::memcmp(bytes + offset, pattern, patternLength) != 0) return false;
  }
  return true;
} ZR_CATCH_RETURN(false)

int32_t ZRUtilsMemFillPattern(const void* pattern, size_t patternLength, void* block, size_t blockLength) try {
  const ZRLibraryCall call;
  if (patternLength == 0 || blockLength % patternLength != 0) return kZRBadArgumentErr;
  if (blockLength == 0) return kZRNoErr;
  if (!pattern || !block) return kZRBadArgumentErr;
  auto* bytes = static_cast<uint8_t*>(block);
  for (size_t offset = 0; offset < blockLength; offset += patternLength) {
    std::memcpy(bytes + offset, pattern, patternLength);
  }
  return kZRNoErr;
} ZR_CATCH_RESULT
