// A camera raw file from outside, developed by the LibRaw reader through a stream. The
// first byte picks the read's options.
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRImageFormat.h>
#include <ZRDocument/ZRImageFormatOptions.h>

#include <ZRCore/ZRStream.h>

#include <CoreFoundation/CoreFoundation.h>

#include <stddef.h>
#include <stdint.h>

// Bit 0 asks for transparency, bit 1 for metadata only and bits 2 to 4 for the orientation: 0x17
// sets both switches and orientation 5. Bits 5 to 7 are unused.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t knobs = data[0];
  __ZRImageFormatOptions* options = ZRImageFormatOptionsCreate();
  ZRImageFormatOptionsSetImplementation(options, kZRImageFormatImplLibRaw);
  ZRImageFormatOptionsSetAddTransparency(options, knobs & 1);
  ZRImageFormatOptionsSetMetaDataOnly(options, (knobs >> 1) & 1);
  ZRImageFormatOptionsSetOrientation(options, (knobs >> 2) & 7);
  CFDataRef bytes = CFDataCreate(nullptr, data + 1, static_cast<CFIndex>(size - 1));
  __ZRStream* stream = bytes ? ZRStreamCreateForData(bytes) : nullptr;
  __ZRDoc* doc = nullptr;
  // The result is dropped because refusing a file is as valid as developing it; doc starts as
  // null, so the check below tells whether there is anything to release.
  if (stream) ZRImageFormatCreateDocFromStream(stream, kZRImageFormatRaw, nullptr, options, &doc);
  if (doc) ZRDocRelease(doc);
  // The stream goes before the bytes it was created over.
  if (stream) ZRStreamRelease(stream);
  if (bytes) CFRelease(bytes);
  ZRImageFormatOptionsRelease(options);
  return 0;
}
