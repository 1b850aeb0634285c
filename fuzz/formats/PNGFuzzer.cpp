// A PNG file from outside. The first byte picks the read's options; what reads must write
// again and read back at the size of the image written.
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRImageFormat.h>
#include <ZRDocument/ZRLayer.h>

#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRStream.h>

#include <CoreFoundation/CoreFoundation.h>

#include <stddef.h>
#include <stdint.h>

namespace {

// Wraps the bytes in a stream for the length of one read and returns the reader's result
// unchanged, or -1 when no stream could be made. A document left in doc is the caller's to
// release.
int32_t ReadDoc(CFDataRef data, __ZRImageFormatOptions* options, __ZRDoc** doc) {
  __ZRStream* stream = ZRStreamCreateForData(data);
  if (!stream) return -1;
  const int32_t result = ZRImageFormatCreateDocFromStream(stream, kZRImageFormatPNG, nullptr, options, doc);
  ZRStreamRelease(stream);
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t knobs = data[0];
  __ZRImageFormatOptions* options = ZRImageFormatOptionsCreate();
  ZRImageFormatOptionsSetLoad16Bit(options, knobs & 1);
  // Bits 1 to 3 give 0 to 7: knobs 0x0B asks for 16 bits and orientation 5.
  ZRImageFormatOptionsSetOrientation(options, (knobs >> 1) & 7);
  // An input of one byte gives a length of 0, so the reader also meets an empty file.
  CFDataRef bytes = CFDataCreate(nullptr, data + 1, static_cast<CFIndex>(size - 1));
  __ZRDoc* doc = nullptr;
  // A refused file is an ordinary outcome; only a document that was read has to survive the round
  // trip.
  if (bytes && ReadDoc(bytes, options, &doc) == 0 && doc) {
    __ZRStream* out = ZRStreamCreateForData(nullptr);
    if (out && ZRImageFormatSaveDocToStream(out, kZRImageFormatPNG, nullptr, doc, nullptr) == 0 &&
        ZRStreamGetData(out)) {
      __ZRDoc* again = nullptr;
      // The data is borrowed from out, so out must stay alive until this read is over. No options
      // are passed, so the knobs shape only the first read.
      if (ReadDoc(ZRStreamGetData(out), nullptr, &again) != 0) __builtin_trap();
      // The size to match is the first layer's image, not the first document's bounds; without a
      // layer or image nothing is compared.
      __ZRImage* image = ZRDocGetLayerCount(doc) > 0 ? ZRLayerGetImage(ZRDocGetLayerAtIndex(doc, 0)) : nullptr;
      if (image && (ZRDocGetBounds(again).width != ZRImageGetWidth(image) ||
                    ZRDocGetBounds(again).height != ZRImageGetHeight(image)))
        __builtin_trap();
      ZRDocRelease(again);
    }
    if (out) ZRStreamRelease(out);
  }
  if (doc) ZRDocRelease(doc);
  if (bytes) CFRelease(bytes);
  ZRImageFormatOptionsRelease(options);
  return 0;
}
