// The preview service's decoder over the document library: embedded pictures and metadata
// through the preview reads (ZRImageFormatGetPreviews2, metadata only), pictures at a size
// through its fast decode (JPEG scaled by the decoder itself; the picture, about the size of
// the box, made in memory at its own size: tiles of 512 x 512 would hold a 375 x 250 decode
// in three times its bytes, for every decode in flight), raw proxies through the raw
// engine, and whole photos through the reader choice of ZRImageFormatCreateDocFromFile
// (the raw engine, LibRaw when it gives up, the DNG wrapper).
#include "PreviewDocDecoder.h"

#include <ZRQtPreview/ZRPreviewSvcTypes.h>

#include <ZRCore/ZRErrors.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRImageFormat.h>

#include <CoreFoundation/CFString.h>

namespace preview {

namespace {

// The options every read of the request shares: orientation, threads, lens data and the
// camera's names (borrowed by the options: `names` keeps them alive).
struct ReadOptions {
  __ZRImageFormatOptions* options = nullptr;
  CFStringRef make = nullptr;
  CFStringRef model = nullptr;

  explicit ReadOptions(const ZRPreviewSvcDecodeRequest& request) {
    options = ZRImageFormatOptionsCreate();
    if (!options) return;
    ZRImageFormatOptionsSetThreadCount(options, request.threads > 0 ? request.threads : 1);
    if (request.orientation >= 1 && request.orientation <= 8) ZRImageFormatOptionsSetOrientation(options, request.orientation);
    if (request.lens) ZRImageFormatOptionsSetLensCorrectionData(options, request.lens);
    if (request.raw && !request.cameraMake.isEmpty() && !request.cameraModel.isEmpty()) {
      make = CFStringCreateWithCharacters(nullptr, reinterpret_cast<const UniChar*>(request.cameraMake.utf16()),
                                          request.cameraMake.size());
      model = CFStringCreateWithCharacters(nullptr, reinterpret_cast<const UniChar*>(request.cameraModel.utf16()),
                                           request.cameraModel.size());
      ZRImageFormatOptionsSetCameraMake(options, make);
      ZRImageFormatOptionsSetCameraModel(options, model);
    }
  }
  ~ReadOptions() {
    if (options) ZRImageFormatOptionsRelease(options);
    if (make) CFRelease(make);
    if (model) CFRelease(model);
  }
  ReadOptions(const ReadOptions&) = delete;
  ReadOptions& operator=(const ReadOptions&) = delete;
};

// The whole photo through the reader choice of the document library.
int32_t readWhole(const ZRPreviewSvcDecodeRequest& request, CFURLRef url, __ZRProgress* progress, __ZRDoc*& doc,
                  ZRImageFormatImplementation& implementation) {
  ReadOptions read(request);
  if (!read.options) return kZRAllocationErr;
  ZRImageFormatOptionsSetCompositeOnly(read.options, 1);
  const int32_t result = ZRImageFormatCreateDocFromFile(url, progress, read.options, &doc);
  implementation = ZRImageFormatOptionsGetImplementation(read.options);
  return result;
}

// A preview read of the given types (and size), its pictures made in the given store.
int32_t readPreviews(const ZRPreviewSvcDecodeRequest& request, CFURLRef url, int32_t types, const ZRSize& size,
                     __ZRProgress* progress, __ZRDoc*& doc, ZRImageFormatImplementation& implementation,
                     ZRImageDataSourceType store = kZRImageDataSourceTiledDefault) {
  ReadOptions read(request);
  if (!read.options) return kZRAllocationErr;
  ZRImageFormatOptionsSetDataSourceType(read.options, store);
  ZRImageFormatOptionsSetPreviewTypes(read.options, types);
  if (size.width > 0 && size.height > 0) ZRImageFormatOptionsSetRequestedPreviewSize(read.options, size);
  const int32_t result = ZRImageFormatGetPreviews2(url, read.options, progress, &doc);
  implementation = ZRImageFormatOptionsGetImplementation(read.options);
  return result;
}

}  // namespace

int32_t PreviewDocDecoder::readEmbedded(const ZRPreviewSvcDecodeRequest& request, __ZRProgress* progress, __ZRDoc*& doc,
                                        ZRImageFormatImplementation& implementation) {
  doc = nullptr;
  implementation = kZRImageFormatImplDefault;
  CFURLRef url = request.path.makeCFUrl();
  if (!url) return kZRBadArgumentErr;
  // Thumbnail and intermediate preview without a size: the readers stop at the metadata
  // and the pictures the file carries.
  const int32_t result = readPreviews(request, url, kZRPreviewTypeThumbnail | kZRPreviewTypeIntermediate,
                                      ZRSize{0, 0}, progress, doc, implementation);
  CFRelease(url);
  return result;
}

int32_t PreviewDocDecoder::decode(const ZRPreviewSvcDecodeRequest& request, __ZRProgress* progress, __ZRDoc*& doc,
                                  ZRImageFormatImplementation& implementation) {
  doc = nullptr;
  implementation = kZRImageFormatImplDefault;
  CFURLRef url = request.path.makeCFUrl();
  if (!url) return kZRBadArgumentErr;
  const bool sized = request.size.width > 0 && request.size.height > 0;
  const bool whole = (request.kindFlags & kPreviewSvcKindFullSize) || !sized ||
                     (request.raw && (request.kindFlags & kPreviewSvcKindAccurate));
  int32_t result = 0;
  if (whole) {
    result = readWhole(request, url, progress, doc, implementation);
  } else if (request.raw) {
    // The raw engine's proxy developed at the size; a file it cannot serve is developed
    // whole by the reader that can.
    result = readPreviews(request, url, kZRPreviewTypeRawProxy | kZRPreviewTypeRequestedSize, request.size, progress,
                          doc, implementation);
    if (result != kUserCancelledErr && (result != 0 || !doc)) {
      if (doc) ZRDocRelease(doc);
      doc = nullptr;
      result = readWhole(request, url, progress, doc, implementation);
    }
  } else {
    result = readPreviews(request, url, kZRPreviewTypeRequestedSize, request.size, progress, doc, implementation,
                          kZRImageDataSourceMemory);
  }
  CFRelease(url);
  if (result == 0 && !doc) result = kZRObjectNotObtainedErr;
  return result;
}

}  // namespace preview
