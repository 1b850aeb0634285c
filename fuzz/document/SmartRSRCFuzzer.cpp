// The smart-object resource as read from a PSD or PSB file. The first byte picks the byte
// order; the rest is the resource. Whatever loads must save and load again.
#include "SmartRSRC.h"

#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRStream.h>

#include <CoreFoundation/CoreFoundation.h>

#include <stddef.h>
#include <stdint.h>

namespace {

// The thumbnail "files" of this target: any non-empty bytes decode to a small image, so
// the reader gets past thumbnails and on to the items.
int32_t Encode(__ZRImage* image, ZRImageFormatType, CFDataRef* data) {
  const UInt8 bytes[2] = {static_cast<UInt8>(ZRImageGetWidth(image)), static_cast<UInt8>(ZRImageGetHeight(image))};
  *data = CFDataCreate(nullptr, bytes, sizeof(bytes));
  return 0;
}

int32_t Decode(CFDataRef data, ZRImageFormatType, __ZRImage** image) {
  const CFIndex length = CFDataGetLength(data);
  if (length < 2) return -1;
  const UInt8* bytes = CFDataGetBytePtr(data);
  return ZRImageCreateWithParams2(ZRRect{0, 0, 1 + bytes[0] % 16, 1 + bytes[1] % 16}, 8, 3, kZRColorSpaceRGB, 0,
                                  kZRImageDataSourceMemory, image);
}

__ZRStream* OpenStream(CFDataRef data, ZRStreamByteOrder order) {
  __ZRStream* stream = ZRStreamCreateForData(data);
  if (stream && ZRStreamOpen(stream) != 0) {
    ZRStreamRelease(stream);
    return nullptr;
  }
  if (stream) ZRStreamSetByteOrder(stream, order);
  return stream;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const SmartRSRC::ThumbnailCodec codec{Encode, Decode};
  SmartRSRC::SetThumbnailCodec(&codec);
  if (size < 1) return 0;
  const ZRStreamByteOrder order = (data[0] & 1) ? kZRStreamByteOrderLittleEndian : kZRStreamByteOrderBigEndian;
  CFDataRef bytes = CFDataCreate(nullptr, data + 1, static_cast<CFIndex>(size - 1));
  __ZRStream* stream = bytes ? OpenStream(bytes, order) : nullptr;
  if (stream) {
    auto* resource = new SmartRSRC();
    if (resource->Load(stream) == 0) {
      __ZRStream* out = OpenStream(nullptr, order);
      if (out && resource->Save(out) == 0) {
        __ZRStream* again = OpenStream(ZRStreamGetData(out), order);
        auto* reread = new SmartRSRC();
        if (again && reread->Load(again) != 0) __builtin_trap();
        if (reread->GetNumLayers() != resource->GetNumLayers()) __builtin_trap();
        reread->Release();
        if (again) ZRStreamRelease(again);
      }
      if (out) ZRStreamRelease(out);
    }
    resource->Release();
    ZRStreamRelease(stream);
  }
  if (bytes) CFRelease(bytes);
  return 0;
}
