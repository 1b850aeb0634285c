// The image save format, as a stream from a file or a peer: read into a tiled image.
// Headers that describe images of more than kMaxPixelBytes are left out: they are valid
// and would only make the fuzzer spend its time filling the image store.
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRStream.h>

#include <CoreFoundation/CoreFoundation.h>

#include <stddef.h>
#include <stdint.h>
#include <string.h>

namespace {

constexpr int64_t kMaxPixelBytes = 16 * 1024 * 1024;

int32_t HeaderField(const uint8_t* data, int index) {
  int32_t value = 0;
  memcpy(&value, data + 4 * index, 4);  // the stream's default order is the host's
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size >= 28) {
    // In floating point: the fields are anything at all, and the product must not wrap.
    const double bytes = static_cast<double>(HeaderField(data, 1)) * HeaderField(data, 2) *
                         (HeaderField(data, 3) / 8) * HeaderField(data, 6);
    if (bytes > static_cast<double>(kMaxPixelBytes)) return 0;
  }
  CFDataRef bytes = CFDataCreate(nullptr, data, static_cast<CFIndex>(size));
  if (!bytes) return 0;
  __ZRStream* stream = ZRStreamCreateForData(bytes);
  CFRelease(bytes);
  if (!stream) return 0;
  if (ZRStreamOpen(stream) == 0) {
    __ZRImage* image = nullptr;
    if (ZRImageCreateFromStream(stream, &image) == 0 && image) ZRImageGetBounds(image);
    if (image) ZRImageRelease(image);
  }
  ZRStreamRelease(stream);
  return 0;
}
