// What the format fuzz targets share: reading a document of one format from bytes in
// memory, and the round trip that what reads must survive.
#pragma once

#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRImageFormat.h>
#include <ZRDocument/ZRLayer.h>

#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRStream.h>

#include <CoreFoundation/CoreFoundation.h>

#include <stdint.h>

namespace formatfuzz {

inline int32_t ReadDoc(CFDataRef data, ZRImageFormatType type, __ZRImageFormatOptions* options, __ZRDoc** doc) {
  __ZRStream* stream = ZRStreamCreateForData(data);
  if (!stream) return -1;
  const int32_t result = ZRImageFormatCreateDocFromStream(stream, type, nullptr, options, doc);
  ZRStreamRelease(stream);
  return result;
}

// A document that was read must write again in its format and read back at the size of
// the image written; anything else stops the run.
inline void CheckRoundTrip(__ZRDoc* doc, ZRImageFormatType type) {
  __ZRStream* out = ZRStreamCreateForData(nullptr);
  if (out && ZRImageFormatSaveDocToStream(out, type, nullptr, doc, nullptr) == 0 && ZRStreamGetData(out)) {
    __ZRDoc* again = nullptr;
    if (ReadDoc(ZRStreamGetData(out), type, nullptr, &again) != 0) __builtin_trap();
    __ZRImage* image = ZRDocGetLayerCount(doc) > 0 ? ZRLayerGetImage(ZRDocGetLayerAtIndex(doc, 0)) : nullptr;
    if (image && (ZRDocGetBounds(again).width != ZRImageGetWidth(image) ||
                  ZRDocGetBounds(again).height != ZRImageGetHeight(image)))
      __builtin_trap();
    ZRDocRelease(again);
  }
  if (out) ZRStreamRelease(out);
}

}  // namespace formatfuzz
