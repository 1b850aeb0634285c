// What the metadata fuzz targets share: a JPEG codec that turns any bytes into a small
// image (so readers get past thumbnails and previews to what follows), and a memory stream
// over the input.
#pragma once

#include "MetaDataImageCodec.h"

#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRStream.h>

#include <CoreFoundation/CoreFoundation.h>

#include <stddef.h>
#include <stdint.h>

namespace metafuzz {

inline int32_t Decode(CFDataRef data, ZRSize, __ZRImage** image) {
  const CFIndex length = CFDataGetLength(data);
  if (length < 2) return -1;
  const UInt8* bytes = CFDataGetBytePtr(data);
  return ZRImageCreateWithParams2(ZRRect{0, 0, 1 + bytes[length - 1] % 16, 1 + bytes[length - 2] % 16}, 8, 3,
                                  kZRColorSpaceRGB, 0, kZRImageDataSourceMemory, image);
}

inline int32_t Encode(__ZRImage* image, CFDataRef* data) {
  const UInt8 bytes[4] = {0xFF, 0xD8, static_cast<UInt8>(ZRImageGetWidth(image)), 0xD9};
  *data = CFDataCreate(nullptr, bytes, sizeof(bytes));
  return 0;
}

inline void InstallCodec() {
  static const MetaDataImageCodec codec{&Decode, &Encode};
  MetaDataSetImageCodec(&codec);
}

// +1: an open memory stream over the bytes, or null.
inline __ZRStream* OpenStream(const uint8_t* bytes, size_t size) {
  CFDataRef data = CFDataCreate(nullptr, bytes, static_cast<CFIndex>(size));
  if (!data) return nullptr;
  __ZRStream* stream = ZRStreamCreateForData(data);
  CFRelease(data);
  if (stream && ZRStreamOpen(stream) != 0) {
    ZRStreamRelease(stream);
    return nullptr;
  }
  return stream;
}

}  // namespace metafuzz
