// A TIFF file from outside, read through a stream. The first byte picks the read's options.
#include "FormatFuzzSupport.h"

#include <ZRDocument/ZRImageFormatOptions.h>

#include <stddef.h>
#include <stdint.h>

// One read with no check on its outcome: the options come from bits 0 to 5 of the first byte, and
// whatever document results is released at once.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t knobs = data[0];
  __ZRImageFormatOptions* options = ZRImageFormatOptionsCreate();
  ZRImageFormatOptionsSetLoad16Bit(options, knobs & 1);
  ZRImageFormatOptionsSetOrientation(options, (knobs >> 1) & 7);
  // Independent of bit 0, so knobs 0x11 asks for 16-bit and 15-bit loading together.
  ZRImageFormatOptionsSetLoad15Bit(options, (knobs >> 4) & 1);
  ZRImageFormatOptionsSetAddTransparency(options, (knobs >> 5) & 1);
  CFDataRef bytes = CFDataCreate(nullptr, data + 1, static_cast<CFIndex>(size - 1));
  __ZRDoc* doc = nullptr;
  if (bytes) formatfuzz::ReadDoc(bytes, kZRImageFormatTIFF, options, &doc);
  if (doc) ZRDocRelease(doc);
  if (bytes) CFRelease(bytes);
  ZRImageFormatOptionsRelease(options);
  return 0;
}
