// Outside bytes through the DNG wrapper: opened from a stream, parsed, their metadata
// record read and released, and rendered into a composite and a thumbnail. The first byte
// picks the depth, the transparency plane and whether the thumbnail is made.
#include <ZRXmpKit/ZRDNG.h>

#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRStream.h>

#include <CoreFoundation/CoreFoundation.h>

#include <stddef.h>
#include <stdint.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t knobs = data[0];
  CFDataRef bytes = CFDataCreate(nullptr, data + 1, static_cast<CFIndex>(size - 1));
  __ZRStream* stream = bytes ? ZRStreamCreateForData(bytes) : nullptr;
  if (stream && ZRStreamOpen(stream) == 0) {
    if (ZRDNG* dng = ZRDNGOpen(stream)) {
      if (ZRDNGRead2(dng, 0, 1, nullptr) == 0) {
        ZRDNGMetadata record{};
        ZRDNGGetMetadata(dng, &record);
        ZRDNGMetadataRelease(&record);
        ZRRect rect{};
        ZRDNGGetDimensions(dng, &rect);
        __ZRImage* image = nullptr;
        if (ZRDNGCreateComposite(dng, (knobs & 1) ? 16 : 8, (knobs & 2) != 0, &image) == 0 && image) ZRImageRelease(image);
        image = nullptr;
        if ((knobs & 4) && ZRDNGMakeThumbnail(dng, &image) == 0 && image) ZRImageRelease(image);
      }
      ZRDNGRelease(dng);
    }
  }
  if (stream) ZRStreamRelease(stream);
  if (bytes) CFRelease(bytes);
  return 0;
}
