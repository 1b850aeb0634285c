// A block of PSD image resources as JPEG and TIFF files embed it.
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRImageFormat.h>

#include <stddef.h>
#include <stdint.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  __ZRDoc* doc = nullptr;
  ZRImageFormatCreateDocFromPSDResource(data, static_cast<uint32_t>(size), &doc);
  if (doc) {
    CFDataRef written = nullptr;
    if (ZRImageFormatCreatePSDResource(doc, 0x01, &written) == 0 && written) CFRelease(written);
    ZRDocRelease(doc);
  }
  return 0;
}
