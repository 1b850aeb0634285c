// Joins the metadata part to the image-format framework when the library loads: the
// framework's preview reads reach the raw preview extractors, and the metadata part turns
// thumbnails and previews into pixels and back through the framework's JPEG adapter.
#include "ImageFormatRegistry.h"
#include "MetaDataImageCodec.h"
#include "RawPreviews.h"

#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRImageFormat.h>
#include <ZRDocument/ZRImageFormatOptions.h>
#include <ZRDocument/ZRLayer.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRStream.h>

namespace {

int32_t DecodeJpeg(CFDataRef jpeg, ZRSize fit, __ZRImage** image) {
  *image = nullptr;
  __ZRImageFormatOptions* options = ZRImageFormatOptionsCreate();
  __ZRStream* stream = ZRStreamCreateForData(jpeg);
  int32_t result = options && stream ? 0 : kZRAllocationErr;
  __ZRDoc* doc = nullptr;
  if (result == 0) {
    ZRImageFormatOptionsSetDataSourceType(options, kZRImageDataSourceMemory);
    ZRImageFormatOptionsSetNoMetaData(options, 1);  // the pixels only: the record was read already
    if (fit.width > 0 && fit.height > 0) ZRImageFormatOptionsSetRequestedPreviewSize(options, fit);
    result = ZRImageFormatCreateDocFromStream(stream, kZRImageFormatJPEG, nullptr, options, &doc);
  }
  if (result == 0 && doc) {
    __ZRLayer* layer = ZRDocGetLayerAtIndex(doc, 0);
    if (layer && ZRLayerGetImage(layer)) *image = ZRImageRetain(ZRLayerGetImage(layer));
    if (!*image) result = kZRObjectNotObtainedErr;
  }
  if (doc) ZRDocRelease(doc);
  if (stream) ZRStreamRelease(stream);
  if (options) ZRImageFormatOptionsRelease(options);
  return result;
}

int32_t EncodeJpeg(__ZRImage* image, CFDataRef* jpeg) {
  return ZRImageFormatSaveImageToData(image, kZRImageFormatJPEG, jpeg);
}

const bool kInstalled = [] {
  static const MetaDataImageCodec codec{&DecodeJpeg, &EncodeJpeg};
  MetaDataSetImageCodec(&codec);
  static const ImageFormatRegistry::PreviewExtractor extractor{&isFormatSupportedForPreviewExtraction,
                                                               &extractPreviews};
  ImageFormatRegistry::SetPreviewExtractor(&extractor);
  return true;
}();

}  // namespace
