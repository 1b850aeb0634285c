// The document-info record as it arrives from another process: property-list bytes read
// into a dictionary, then a document, its layers' images, a copy and the record again.
#include <ZRDocument/ZRAlpha.h>
#include <ZRDocument/ZRChannel.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRLayer.h>

#include <CoreFoundation/CoreFoundation.h>

#include <stddef.h>
#include <stdint.h>

namespace {

// Images are made only for small layers: a valid record may describe a 300,000-pixel
// square, which is the format's limit and no fault, but no use to a fuzzer.
constexpr int64_t kMaxFuzzedPixels = 64 * 64;

void Exercise(__ZRDoc* doc) {
  int32_t columns = 0;
  int32_t rows = 0;
  ZRDocGetTileInfo(doc, &columns, &rows);
  const int32_t count = ZRDocGetLayerCount(doc);
  for (int32_t i = 0; i < count; ++i) {
    __ZRLayer* layer = ZRDocGetLayerAtIndex(doc, i);
    const ZRRect bounds = ZRLayerGetBounds(layer);
    if (static_cast<int64_t>(bounds.width) * bounds.height > kMaxFuzzedPixels) continue;
    if (ZRLayerCreateImage(layer) == 0) {
      ZRLayerResetImage(layer);
      ZRLayerUpdateImage(layer);
    }
  }
  __ZRDoc* copy = nullptr;
  if (ZRDocCreateCopy(doc, &copy) == 0) ZRDocRelease(copy);
  CFDictionaryRef record = ZRDocGetInfoCopy(doc);
  if (record) {
    __ZRDoc* again = nullptr;
    if (ZRDocCreateWithInfo(record, &again) != 0) __builtin_trap();
    if (ZRDocGetLayerCount(again) != count) __builtin_trap();
    ZRDocRelease(again);
    CFRelease(record);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CFDataRef bytes = CFDataCreate(nullptr, data, static_cast<CFIndex>(size));
  if (!bytes) return 0;
  CFPropertyListRef list = CFPropertyListCreateWithData(nullptr, bytes, 0, nullptr, nullptr);
  CFRelease(bytes);
  if (!list) return 0;
  if (CFGetTypeID(list) == CFDictionaryGetTypeID()) {
    auto record = static_cast<CFDictionaryRef>(list);
    __ZRDoc* doc = nullptr;
    if (ZRDocCreateWithInfo(record, &doc) == 0) {
      Exercise(doc);
      ZRDocRelease(doc);
    }
    // The same bytes as the single records that travel on their own.
    if (CImageChannel* channel = ZRChannelCreateWithInfo(record)) ZRChannelRelease(channel);
    if (CImageAlpha* alpha = ZRAlphaCreateWithInfo(record)) ZRAlphaRelease(alpha);
  }
  CFRelease(list);
  return 0;
}
