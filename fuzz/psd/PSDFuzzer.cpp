// A PSD or PSB file from outside. The first byte picks the version the bytes are read as
// and the read's options; what reads must write again and read back with as many layers.
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRImageFormat.h>

#include <ZRCore/ZRStream.h>

#include <CoreFoundation/CoreFoundation.h>

#include <stddef.h>
#include <stdint.h>

namespace {

// Wraps the bytes in a stream that lasts for this one call. Gives -1 if no stream can be made,
// otherwise the format reader's own result; options may be null.
int32_t ReadDoc(CFDataRef data, ZRImageFormatType type, __ZRImageFormatOptions* options, __ZRDoc** doc) {
  __ZRStream* stream = ZRStreamCreateForData(data);
  if (!stream) return -1;
  const int32_t result = ZRImageFormatCreateDocFromStream(stream, type, nullptr, options, doc);
  ZRStreamRelease(stream);
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // Bit 0 picks the version, bits 1 to 5 one option each, bits 6 and 7 nothing: 0x0D reads as PSB
  // with transparency added and layer masks normalized, and so does 0xCD.
  const uint8_t knobs = data[0];
  const ZRImageFormatType type = (knobs & 1) ? kZRImageFormatPSB : kZRImageFormatPSD;
  __ZRImageFormatOptions* options = ZRImageFormatOptionsCreate();
  ZRImageFormatOptionsSetLoad16Bit(options, (knobs >> 1) & 1);
  ZRImageFormatOptionsSetAddTransparency(options, (knobs >> 2) & 1);
  ZRImageFormatOptionsSetNormalizePSDLayerMasks(options, (knobs >> 3) & 1);
  ZRImageFormatOptionsSetAlwaysLoadComposite(options, (knobs >> 4) & 1);
  ZRImageFormatOptionsSetLoadMergedImage(options, (knobs >> 5) & 1);
  CFDataRef bytes = CFDataCreate(nullptr, data + 1, static_cast<CFIndex>(size - 1));
  __ZRDoc* doc = nullptr;
  if (bytes && ReadDoc(bytes, type, options, &doc) == 0 && doc) {
    __ZRStream* out = ZRStreamCreateForData(nullptr);
    // A refused save is no failure; only a file that was written has to read back.
    if (out && ZRImageFormatSaveDocToStream(out, type, nullptr, doc, nullptr) == 0 && ZRStreamGetData(out)) {
      __ZRDoc* again = nullptr;
      // Read as the same version but with null options, so the knobs shape the first read only.
      if (ReadDoc(ZRStreamGetData(out), type, nullptr, &again) != 0) __builtin_trap();
      // Layer counts have to match only when the first document's status is 2.
      if (ZRDocGetStatus(doc) == 2 && ZRDocGetLayerCount(again) != ZRDocGetLayerCount(doc)) __builtin_trap();
      ZRDocRelease(again);
    }
    if (out) ZRStreamRelease(out);
  }
  // Outside the branch above, so a document left by a failed read is released too.
  if (doc) ZRDocRelease(doc);
  if (bytes) CFRelease(bytes);
  ZRImageFormatOptionsRelease(options);
  return 0;
}
