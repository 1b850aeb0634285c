// A JPEG file from outside. The first byte picks the read's options; what reads must write
// again and read back at the size of the image written.
#include "FormatFuzzSupport.h"

#include <stddef.h>
#include <stdint.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t knobs = data[0];
  __ZRImageFormatOptions* options = ZRImageFormatOptionsCreate();
  ZRImageFormatOptionsSetLoad16Bit(options, knobs & 1);
  ZRImageFormatOptionsSetOrientation(options, (knobs >> 1) & 7);
  ZRImageFormatOptionsSetAddTransparency(options, (knobs >> 4) & 1);
  // A preview size makes the decoder scale.
  if (knobs & 0x20) ZRImageFormatOptionsSetRequestedPreviewSize(options, ZRSize{7, 5});
  // The preview service has its pictures decoded at a box made in memory, not in tiles
  // (0xFF, the first byte of every seed file, keeps the tiles it always read into).
  if ((knobs & 0xC0) == 0x40) ZRImageFormatOptionsSetDataSourceType(options, kZRImageDataSourceMemory);
  CFDataRef bytes = CFDataCreate(nullptr, data + 1, static_cast<CFIndex>(size - 1));
  __ZRDoc* doc = nullptr;
  if (bytes && formatfuzz::ReadDoc(bytes, kZRImageFormatJPEG, options, &doc) == 0 && doc)
    formatfuzz::CheckRoundTrip(doc, kZRImageFormatJPEG);
  if (doc) ZRDocRelease(doc);
  if (bytes) CFRelease(bytes);
  ZRImageFormatOptionsRelease(options);
  return 0;
}
