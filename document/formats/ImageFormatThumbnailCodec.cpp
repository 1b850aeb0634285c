// The document model stores the thumbnails of smart-object resources as image files and
// knows no file format itself: the framework installs its own readers and writers for it
// when the library loads. A format whose adapter is not in this build answers 1026.
#include "SmartRSRC.h"

#include <ZRDocument/ZRImageFormat.h>

namespace {

int32_t Encode(__ZRImage* image, ZRImageFormatType type, CFDataRef* data) {
  return ZRImageFormatSaveImageToData(image, type, data);
}

int32_t Decode(CFDataRef data, ZRImageFormatType type, __ZRImage** image) {
  return ZRImageFormatCreateImageFromData(data, type, image);
}

const bool kInstalled = [] {
  static const SmartRSRC::ThumbnailCodec codec{&Encode, &Decode};
  SmartRSRC::SetThumbnailCodec(&codec);
  return true;
}();

}  // namespace
