// The ZRImageFormat flat interface: previews, raw proxies and the services of the raw
// readers. The cheapest source serves first (the raw engine's proxy, or a raw file's
// embedded previews), then the format adapter in metadata-only or composite-only mode.
// The raw engine and the preview extractors install their services
// (ImageFormatRegistry.h); without them those questions answer 1026.
#include <ZRDocument/ZRImageFormat.h>

#include "CImageDocRawData.h"
#include "CImageFormat.h"
#include "ImageFormatRegistry.h"
#include "MetaDataBridge.h"

#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRDocRawData.h>
#include <ZRDocument/ZRMetaData.h>
#include <ZRDocument/ZRSmartRSRC.h>

#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRFileMgr.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRProgress.h>
#include <ZRCore/ZRThread.h>

#include <climits>
#include <cstring>
#include <exception>
#include <mutex>
#include <set>
#include <string>
#include <utility>

namespace {

// Returns the code it was given, so calls can be wrapped in it; 0 and a user cancel leave no trace
// in the log.
int32_t Logged(int32_t result) {
  if (result != 0 && result != kUserCancelledErr) ZR_LOG_EVENT(result);
  return result;
}

// A file whose preview cannot be made is named in the log, its path escaped, once for each
// code: the browse grid asks again for the photos it shows, and the log should say which
// file is bad rather than repeat a line number.
int32_t LoggedFor(CFURLRef location, int32_t result, int32_t line) {
  if (result == 0 || result == kUserCancelledErr) return result;
  char path[PATH_MAX] = {};
  // A location that has no file path is logged with an empty name. All such failures share one key
  // for each code.
  if (!location || !CFURLGetFileSystemRepresentation(location, true, reinterpret_cast<UInt8*>(path), sizeof(path)))
    path[0] = 0;
  {
    // The set is shared by all threads and lasts as long as the process, hence the lock. The lock
    // covers only the look-up, not the formatting and the log call after it.
    static std::mutex guard;
    static std::set<std::pair<std::string, int32_t>> logged;
    const std::lock_guard<std::mutex> lock(guard);
    // The key is the path and the code, without the line. A second failure of the same file with
    // the same code stays silent even when it comes from another place; a different code for that
    // file is logged once more.
    if (!logged.insert({path, result}).second) return result;
  }
  char shown[kZRLogOutsideTextBufferSize];
  ZRLogEscapeOutsideText(path, std::strlen(path), shown, sizeof(shown));
  ZRLog(CFSTR("No preview of \"%s\": code %d (ZRImageFormatPreviews.cpp:%d).\n"), shown, static_cast<int>(result),
        static_cast<int>(line));
  return result;
}

bool ExtensionIs(CFStringRef extension, CFStringRef wanted) {
  return extension && CFStringCompare(extension, wanted, kCFCompareCaseInsensitive) == kCFCompareEqualTo;
}

// Looks for "mrw" anywhere in the extension, where ExtensionIs wants the whole of it.
bool ContainsMRW(CFStringRef extension) {
  return extension && CFStringFind(extension, CFSTR("mrw"), kCFCompareCaseInsensitive).location != kCFNotFound;
}

// The raw engine's proxy of a raw file in a new document (+1 in `doc`, or none).
int32_t BuildRawProxy(CFURLRef location, CFStringRef extension, int32_t threads, __ZRImageFormatOptions* options,
                      __ZRProgress* progress, ZRSize size, __ZRDoc*& doc) {
  // Cleared first, so that each early return below leaves the caller without a document.
  doc = nullptr;
  const ImageFormatRegistry::RawReaderServices raw = ImageFormatRegistry::GetRawReaderServices();
  if (!raw.buildProxy) return kZRObjectNotObtainedErr;
  // Files other than DNG are first checked against the cameras the engine supports. A DNG, or a
  // file with no extension, goes to the engine directly.
  if (extension && !ExtensionIs(extension, CFSTR("dng"))) {
    bool supported = false;
    CFStringRef make = ZRImageFormatOptionsGetCameraMake(options);
    CFStringRef model = ZRImageFormatOptionsGetCameraModel(options);
    int32_t result = kZRObjectNotObtainedErr;
    // With both names given by the caller the check can be made by name; otherwise the file itself
    // is asked about. When no suitable service is installed, result keeps its starting error.
    if (make && model && raw.isCameraSupportedByName) result = raw.isCameraSupportedByName(make, model, &supported);
    else if (raw.isCameraSupportedByFile) result = raw.isCameraSupportedByFile(location, &supported);
    if (result != 0) return Logged(result);
    // An unsupported camera is reported as the engine giving up, the code on which
    // ZRImageFormatGetPreviews2 turns to ReadRawFallBack.
    if (!supported) return kZRRawEngineGaveUpErr;
  }
  __ZRImage* image = nullptr;
  CImageDocRawData* rawData = nullptr;
  int32_t result = raw.buildProxy(location, threads, options, progress, size, &image, &rawData);
  // Giving up is an expected answer that leads to the second reader, so it is not logged as a
  // failure.
  if (result != 0 && result != kZRRawEngineGaveUpErr) LoggedFor(location, result, __LINE__);
  const int32_t orientation = ZRImageFormatOptionsGetOrientation(options);
  // Values 0 and 1 mean that the pixels can stay as they are, so no copy is made for them.
  if (result == 0 && image && orientation >= 2) {
    __ZRImage* upright = nullptr;
    result = Logged(CImageFormat::CreateOrientedImage(image, orientation, kZRImageDataSourceMemory, upright));
    // The engine's image is released whether or not the turn succeeded. After a failure image
    // holds whatever the turn left, which may be null, and the release near the end takes care of
    // it.
    ZRImageRelease(image);
    image = upright;
  }
  if (result == 0 && image) {
    doc = ZRDocCreate();
    if (!doc) result = kZRAllocationErr;
  }
  if (doc) {
    ZRDocSetImageFormat(doc, kZRImageFormatRaw);
    ZRDocSetImageMode2(doc, kZRColorSpaceRGB, 8);
    ZRDocSetIntermediatePreview(doc, image);
    ZRSize frame{0, 0};
    // The document takes the size of the full frame, not that of the smaller proxy. Without raw
    // data the frame stays 0 x 0.
    if (rawData) ZRDocRawDataGetFullFrameSize(rawData, &frame);
    // Orientations 6 and 8 are quarter turns, so the sides change places: a frame of 6000 x 4000
    // becomes 4000 x 6000, in line with the image turned above.
    if (orientation == 6 || orientation == 8) frame = ZRSize{frame.height, frame.width};
    ZRDocSetBounds(doc, ZRRect{0, 0, frame.width, frame.height});
    if (orientation != 0 && ZRDocGetMetaData(doc)) metabridge::SetOrientation(ZRDocGetMetaData(doc), orientation);
    if (rawData) ZRDocSetRawData(doc, rawData);
    __ZRMetaData* meta = ZRDocGetMetaData(doc);
    if (rawData && rawData->scale35mm() != 0 && meta) {
      const int32_t stored = ZRMetaDataSet35mmScaleFactor(meta, rawData->scale35mm());
      if (stored != 0) result = Logged(stored);
    }
    // The image's XMP sidecar, unless the caller leaves it out (0x400). A failed read is
    // the build's result unless the profile below fails.
    int32_t xmpResult = 0;
    if (result == 0 && !(ZRImageFormatOptionsGetPreviewTypes(options) & 0x400)) {
      xmpResult = CImageFormat::ReadSidecarFile(location, doc);
      if (xmpResult == 0) {
        // The records are reconciled only after the sidecar was read without error, because this
        // step works on what that read put into the document.
        const int32_t reconciled = CImageFormat::ReconcileMetaData(doc);
        if (reconciled != 0) result = Logged(reconciled);
      }
    }
    __ZRColorProfile* proPhoto = ZRColorProfileCreateStandard(kZRColorProfileProPhoto22);
    if (ZRColorProfileIsValid(proPhoto)) {
      ZRDocSetColorProfile(doc, proPhoto);
    } else {
      result = Logged(kZRStandardProfileErr1);
    }
    if (proPhoto) ZRColorProfileRelease(proPhoto);
    // The sidecar's failure was held back so that the document still got its profile; it becomes
    // the result only if nothing else failed.
    if (result == 0 && xmpResult != 0) result = Logged(xmpResult);
  }
  // These are the references this function got from the engine or from the turn. They are dropped
  // on success and failure alike.
  if (image) ZRImageRelease(image);
  if (rawData) ZRDocRawDataRelease(rawData);
  // A document that failed at any step is not handed out half built. The opposite case also
  // exists: an engine that reports 0 but delivers no image gives 0 with no document.
  if (result != 0 && doc) {
    ZRDocRelease(doc);
    doc = nullptr;
  }
  return result;
}

// The second reader of a raw file the raw engine gave up on, asked for pixels.
int32_t ReadRawFallBack(CFURLRef location, CFStringRef extension, __ZRImageFormatOptions* options,
                        __ZRProgress* progress, __ZRDoc*& doc) {
  // The same choice of reader as for a full read: the DNG wrapper for "dng", LibRaw for the rest.
  const bool dng = ExtensionIs(extension, CFSTR("dng"));
  CImageFormat* adapter = ImageFormatRegistry::Make(dng ? kZRImageFormatDNG : kZRImageFormatRaw,
                                                    dng ? kZRImageFormatImplDNG : kZRImageFormatImplLibRaw);
  if (!adapter) return kZRObjectNotObtainedErr;
  int32_t result = adapter->Open(location, CFSTR("r"));
  if (result == 0) {
    adapter->SetProgress(progress);
    const int32_t metaOnly = ZRImageFormatOptionsGetMetaDataOnly(options);
    // The preview call has set metadata-only on these same options, which would keep the reader
    // from delivering pixels. The flag is cleared for this decode, before the adapter sees the
    // options, and put back afterwards.
    ZRImageFormatOptionsSetMetaDataOnly(options, 0);
    adapter->SetOptions(options);
    result = adapter->CreateDoc(doc);
    ZRImageFormatOptionsSetMetaDataOnly(options, metaOnly);
  }
  adapter->Release();
  return result;
}

// The metadata of a raw file that the embedded-preview extractors do not serve, as LibRaw
// reads it when it opens the file (make, model, exposure, capture time, dimensions), without
// developing the raw data.
int32_t ReadRawMetaData(CFURLRef location, __ZRImageFormatOptions* options, __ZRProgress* progress, __ZRDoc*& doc) {
  doc = nullptr;
  CImageFormat* adapter = ImageFormatRegistry::Make(kZRImageFormatRaw, kZRImageFormatImplLibRaw);
  if (!adapter) return kZRObjectNotObtainedErr;
  // A separate options object is used, so the metadata-only settings of this read do not reach the
  // caller's options. Only the orientation is carried over.
  __ZRImageFormatOptions* read = ZRImageFormatOptionsCreate();
  int32_t result = read ? 0 : kZRAllocationErr;
  if (result == 0) {
    ZRImageFormatOptionsSetMetaDataOnly(read, 1);
    ZRImageFormatOptionsSetSkipThumbnail(read, 1);
    ZRImageFormatOptionsSetOrientation(read, ZRImageFormatOptionsGetOrientation(options));
    adapter->SetOptions(read);
    adapter->SetProgress(progress);
    result = adapter->Open(location, CFSTR("r"));
    if (result == 0) {
      try {
        result = adapter->CreateDoc(doc);
      } catch (const std::exception&) {
        // A standard exception from the reader becomes an error code, so that the clean-up below
        // still runs and nothing is thrown through the flat interface.
        result = kZRUnexpectedErr;
      }
    }
  }
  adapter->Close();
  adapter->Release();
  // Released after the adapter, which was given these options to work with.
  if (read) ZRImageFormatOptionsRelease(read);
  if (result != 0 && doc) {
    ZRDocRelease(doc);
    doc = nullptr;
  }
  // The caller's options name LibRaw only when it really delivered a document.
  if (result == 0 && doc) ZRImageFormatOptionsSetImplementation(options, kZRImageFormatImplLibRaw);
  return result;
}

// The options of the adapter that decodes for a preview.
__ZRImageFormatOptions* CreateDecodeOptions(__ZRImageFormatOptions* options, int32_t types, int32_t threads,
                                            ZRSize size) {
  // Returns a new object that the caller releases, or null. Just the settings that matter for a
  // preview are copied from the caller's options; the others keep their defaults.
  __ZRImageFormatOptions* decode = ZRImageFormatOptionsCreate();
  if (!decode) return nullptr;
  ZRImageFormatOptionsSetDataSourceType(decode, ZRImageFormatOptionsGetDataSourceType(options));
  ZRImageFormatOptionsSetOrientation(decode, ZRImageFormatOptionsGetOrientation(options));
  ZRImageFormatOptionsSetCameraOrientation(decode, ZRImageFormatOptionsGetCameraOrientation(options));
  ZRImageFormatOptionsSetAddTransparency(decode, ZRImageFormatOptionsGetAddTransparency(options));
  ZRImageFormatOptionsSetCompositeOnly(decode, 1);
  ZRImageFormatOptionsSetThreadCount(decode, threads);
  // Pixels are decoded only when a full size is asked for and a thumbnail is not. A size of 1024 x
  // 0 counts as no size: the decode is metadata-only and no requested size is set below. With 1024
  // x 768 and no thumbnail flag, the composite is decoded with that size as the request.
  if ((types & kZRPreviewTypeThumbnail) || size.width == 0 || size.height == 0)
    ZRImageFormatOptionsSetMetaDataOnly(decode, 1);
  if (types & kZRPreviewTypeMetaDataOnly) ZRImageFormatOptionsSetSkipThumbnail(decode, 1);
  if (size.width != 0 && size.height != 0) ZRImageFormatOptionsSetRequestedPreviewSize(decode, size);
  return decode;
}

// Decodes the file with its adapter for a preview (steps of the fall-back decode).
int32_t DecodeForPreview(CFURLRef location, __ZRImageFormatOptions* options, __ZRProgress* progress, int32_t types,
                         int32_t threads, ZRImageFormatImplementation impl, ZRSize size, __ZRDoc*& doc) {
  doc = nullptr;
  CImageFormat* adapter = CImageFormat::CreateFromFile(location, impl, options);
  // No adapter is not treated as an error: 0 with no document tells the caller to keep the result
  // it already has.
  if (!adapter) return 0;
  ZRImageFormatOptionsSetImplementation(options, impl);
  __ZRImageFormatOptions* decode = CreateDecodeOptions(options, types, threads, size);
  int32_t result = decode ? 0 : kZRAllocationErr;
  if (result == 0) {
    adapter->SetOptions(decode);
    adapter->SetProgress(progress);
    result = adapter->Open(location, CFSTR("r"));
    if (result == 0) {
      try {
        result = adapter->CreateDoc(doc);
      } catch (const std::exception&) {
        result = kZRUnexpectedErr;
      }
    }
    // Goes through the once-per-file log. Success and a cancel pass without an entry.
    LoggedFor(location, result, __LINE__);
  }
  adapter->Close();
  adapter->Release();
  if (decode) ZRImageFormatOptionsRelease(decode);
  // An error never comes back together with a document, so the caller need only look at the
  // pointer to know whether it owns one.
  if (result != 0 && doc) {
    ZRDocRelease(doc);
    doc = nullptr;
  }
  return result;
}

}  // namespace

// The short form: puts the types and the optional size into temporary options and calls the full
// form. Those options are released on return, so a caller who wants to know which reader served
// must use ZRImageFormatGetPreviews2.
int32_t ZRImageFormatGetPreviews(CFURLRef location, int32_t previewTypes, const ZRSize* size, __ZRProgress* progress,
                                 __ZRDoc** doc) {
  if (!location || !doc) {
    ZR_LOG_EVENT(1);
    return 1;
  }
  __ZRImageFormatOptions* options = ZRImageFormatOptionsCreate();
  if (!options) return kZRAllocationErr;
  ZRImageFormatOptionsSetPreviewTypes(options, previewTypes);
  if (size) ZRImageFormatOptionsSetRequestedPreviewSize(options, *size);
  const int32_t result = ZRImageFormatGetPreviews2(location, options, progress, doc);
  ZRImageFormatOptionsRelease(options);
  return result;
}

// Tries the cheap source first and decodes only if that gave nothing usable. On success the caller
// owns the document, but 0 with a null document is also possible and means that there is no
// preview. The options are changed along the way: metadata-only is set, and the implementation is
// replaced by that of the reader that served.
int32_t ZRImageFormatGetPreviews2(CFURLRef location, __ZRImageFormatOptions* options, __ZRProgress* progress,
                                  __ZRDoc** doc) {
  if (!location || !doc || !options) {
    ZR_LOG_EVENT(1);
    return 1;
  }
  *doc = nullptr;
  CFStringRef extension = ZRFileMgrGetNormalizedExtCopy(location);
  const int32_t types = ZRImageFormatOptionsGetPreviewTypes(options);
  // IIQ files are never decoded for a preview; their metadata is still read.
  if (ExtensionIs(extension, CFSTR("iiq")) && !(types & kZRPreviewTypeMetaDataOnly)) {
    // The extension is known to exist here, as ExtensionIs is false for null. The return comes
    // before the in-progress mark, so there is nothing to undo.
    CFRelease(extension);
    return 0;
  }
  const ZRSize size = ZRImageFormatOptionsGetRequestedPreviewSize(options);
  const int32_t threads = ZRImageFormatOptionsGetThreadCount(options);
  // Read before any source overwrites it, so that the decode further down still gets the caller's
  // own choice.
  const ZRImageFormatImplementation impl = ZRImageFormatOptionsGetImplementation(options);
  ZRImageFormatOptionsSetMetaDataOnly(options, 1);
  const int32_t thread = ZRThreadGetCurrentThreadID();
  // Matched by the remove at the end. Between the two the code sets flags instead of returning, so
  // that the clean-up is always reached.
  ZRDocAddInProgress(location, thread);

  const bool metaOnly = (types & kZRPreviewTypeMetaDataOnly) != 0;
  if (metaOnly) {
    // Asking for metadata only and for pictures at once: the pictures are not read.
    for (int32_t picture : {kZRPreviewTypeEmbeddedOnly, kZRPreviewTypeThumbnail, kZRPreviewTypeIntermediate,
                            kZRPreviewTypeRequestedSize})
      if (types & picture) ZR_LOG_EVENT(kZRBadArgumentErr);
    ZRImageFormatOptionsSetSkipThumbnail(options, 1);
  }

  int32_t result = 0;
  __ZRDoc* found = nullptr;
  // Set when the extractor gave a document without a picture, which has to be replaced by a
  // decoded one. The flag done, in contrast, ends the search with the result as it stands.
  bool decode = false;
  bool done = false;
  // A caller who asks for LibRaw by name skips both the raw proxy and the extractor.
  if (impl != kZRImageFormatImplLibRaw) {
    // True when raw proxy and requested size are both set and metadata-only is not. Other flags,
    // such as thumbnail, are masked out and do not affect the choice.
    if ((types & (kZRPreviewTypeMetaDataOnly | kZRPreviewTypeRawProxy | kZRPreviewTypeRequestedSize)) ==
        (kZRPreviewTypeRawProxy | kZRPreviewTypeRequestedSize)) {
      result = BuildRawProxy(location, extension, threads, options, progress, size, found);
      if (result == kUserCancelledErr) done = true;
      if (result == 0 && found) ZRImageFormatOptionsSetImplementation(options, kZRImageFormatImplLumex);
      // BuildRawProxy has left found null along with this code, so the second reader starts with
      // an empty slot.
      if (result == kZRRawEngineGaveUpErr) result = ReadRawFallBack(location, extension, options, progress, found);
      LoggedFor(location, result, __LINE__);
    } else {
      const ImageFormatRegistry::PreviewExtractor extractor = ImageFormatRegistry::GetPreviewExtractor();
      if (extractor.isSupported && extractor.extract && extractor.isSupported(location)) {
        result = extractor.extract(location, options, progress, nullptr, &found);
        // LoggedFor returns the code it is given, so a failed extraction always ends the search,
        // even if its log line was suppressed as a repeat.
        if (result != 0) done = LoggedFor(location, result, __LINE__) != 0;
        if (found) {
          ZRImageFormatOptionsSetImplementation(options, kZRImageFormatImplPreview);
          // For metadata only, the absence of a picture is no reason to decode.
          decode = !metaOnly && !ZRDocGetBestPreview(found);
        }
      }
    }
  }
  // A pause between the cheap source and the costly decode: any code other than 0 from the
  // progress object stops here and becomes the result. A document already found is then released
  // below.
  if (!done && progress) {
    const int32_t update = ZRProgressDoProgressUpdateStage(progress, 0);
    if (update != 0) {
      result = update;
      done = true;
    }
  }
  __ZRMetaData* held = nullptr;
  if (!done && (decode || !found || result != 0)) {
    // The extractor reads more of an MRW file's metadata than its decoder does: keep it for
    // the decode that follows.
    if (found && ContainsMRW(extension)) {
      held = ZRDocGetMetaData(found);
      // Retained because the document that owns this metadata is released in the next step.
      if (held) ZRMetaDataRetain(held);
    }
    if (found) ZRDocRelease(found);
    found = nullptr;
    // With metadata only, a raw file such as a .nef goes to LibRaw and a .jpg to its own decoder.
    // A .dng goes to neither: the line below stops it whatever was asked for.
    const bool rawMetaData = metaOnly && ZRImageFormatIsRawFile(location) && !ExtensionIs(extension, CFSTR("dng"));
    const bool stop = (metaOnly && ZRImageFormatIsRawFile(location)) || ExtensionIs(extension, CFSTR("dng"));
    if (rawMetaData) {
      // A raw file is not decoded for its metadata: LibRaw's reading of it is taken.
      __ZRDoc* read = nullptr;
      const int32_t readResult = ReadRawMetaData(location, options, progress, read);
      LoggedFor(location, readResult, __LINE__);
      // Only a cancel replaces the earlier result. Any other failure is logged and leaves the code
      // as it was, with no document.
      if (readResult == kUserCancelledErr) result = readResult;
      found = read;
    } else if (!stop) {
      __ZRDoc* decoded = nullptr;
      // The caller's original implementation is passed, not the one that a source above may have
      // stored in the options.
      const int32_t decodeResult = DecodeForPreview(location, options, progress, types, threads, impl, size, decoded);
      int32_t mergeResult = 0;
      if (decoded && held) {
        __ZRMetaData* target = ZRDocGetMetaData(decoded);
        // The decoder's own record is kept and the extractor's is merged into it. If the document
        // has no record, the extractor's is used whole.
        if (target) mergeResult = ZRMetaDataMerge(target, held);
        else ZRDocSetMetaData(decoded, held);
        if (mergeResult != 0) {
          // A document whose metadata could not be merged is dropped rather than returned
          // incomplete.
          ZRDocRelease(decoded);
          decoded = nullptr;
        }
      }
      if (decoded) {
        __ZRMetaData* meta = ZRDocGetMetaData(decoded);
        int32_t orientation = 0;
        ZRSize stored{0, 0};
        // For a quarter turn the stored size should be upright. A record of 6000 x 4000 is changed
        // to 4000 x 6000, while one that already reads 4000 x 6000 is left alone, so the sides are
        // not swapped twice.
        if (meta && metabridge::GetOrientation(meta, orientation) && (orientation == 6 || orientation == 8) &&
            metabridge::GetDimensions(meta, stored) && stored.height < stored.width)
          metabridge::SetDimensions(meta, ZRSize{stored.height, stored.width});
        found = decoded;
      }
      // A merge error comes first. The decode's code counts when it failed or gave a document;
      // when there was no adapter at all, the earlier result stays.
      if (mergeResult != 0) result = mergeResult;
      else if (decodeResult != 0 || decoded) result = decodeResult;
    }
  }
  if (held) ZRMetaDataRelease(held);
  // A document is handed over only with a result of 0. One that came with an error is released
  // just below.
  if (result == 0 && found) {
    *doc = found;
    found = nullptr;
  }
  if (found) ZRDocRelease(found);
  ZRDocRemoveInProgress(location, thread);
  if (extension) CFRelease(extension);
  return result;
}

// Fetches a resource from the metadata of a PSD or PSB file. Other types and folders answer null
// before anything is read. The read is metadata-only, and the caller owns the reference returned.
__ZRSmartRSRC* ZRImageFormatGetSmartRSRCCopy(CFURLRef location) {
  if (!location || ZRFileMgrIsDir(location)) return nullptr;
  const ZRImageFormatType type = ZRImageFormatGetTypeFromPath(location);
  if (type != kZRImageFormatPSD && type != kZRImageFormatPSB) return nullptr;
  __ZRImageFormatOptions* options = ZRImageFormatOptionsCreate();
  if (!options) return nullptr;
  ZRImageFormatOptionsSetMetaDataOnly(options, 1);
  __ZRDoc* doc = nullptr;
  __ZRSmartRSRC* resource = nullptr;
  if (ZRImageFormatCreateDocFromFile(location, nullptr, options, &doc) == 0 && doc && ZRDocGetMetaData(doc)) {
    resource = ZRMetaDataGetSmartRSRC(ZRDocGetMetaData(doc));
    // The resource belongs to the document's metadata, so it must be retained before the document
    // is released.
    if (resource) ZRSmartRSRCRetain(resource);
  }
  if (doc) ZRDocRelease(doc);
  ZRImageFormatOptionsRelease(options);
  return resource;
}

// Makes a proxy from raw data that is already loaded, without going back to a file. The caller
// owns the image put in proxy.
int32_t ZRImageFormatBuildRawProxyFromData(CImageDocRawData* rawData, int32_t threads,
                                           const ZRDocRawParameters* parameters, __ZRProgress* progress,
                                           __ZRImage** proxy) {
  if (!proxy) return Logged(kZRBadArgumentErr);
  *proxy = nullptr;
  ZRLumexData* engineData = nullptr;
  // Fetched to make sure that the raw data can supply the engine's data; the pointer itself is not
  // used further. A failure here is returned before the engine is asked.
  int32_t result = ZRDocRawDataGetLumexData(rawData, &engineData);
  if (result != 0) return Logged(result);
  const ImageFormatRegistry::RawReaderServices raw = ImageFormatRegistry::GetRawReaderServices();
  if (!raw.buildProxyFromData) return Logged(kZRObjectNotObtainedErr);
  return Logged(raw.buildProxyFromData(rawData, threads, parameters, progress, proxy));
}

void ZRImageFormatSetRawConfigFiles(CFURLRef first, CFURLRef second) {
  const ImageFormatRegistry::RawReaderServices raw = ImageFormatRegistry::GetRawReaderServices();
  // Without an installed service the call does nothing, and the caller is not told.
  if (raw.setConfigFiles) raw.setConfigFiles(first, second);
}

// Answers with the raw engine's camera check for the file. When the service is missing, the answer
// is false with an error code, so a false is meaningful only together with 0.
int32_t ZRImageFormatGetRequiresRefImage(CFURLRef location, bool* supported) {
  if (!location || !supported) return Logged(kZRBadArgumentErr);
  *supported = false;
  const ImageFormatRegistry::RawReaderServices raw = ImageFormatRegistry::GetRawReaderServices();
  if (!raw.isCameraSupportedByFile) return Logged(kZRObjectNotObtainedErr);
  return Logged(raw.isCameraSupportedByFile(location, supported));
}

// The same question asked by make and model, for callers who have the names and no file.
int32_t ZRImageFormatIsTier1(CFStringRef make, CFStringRef model, bool* supported) {
  if (!make || !model || !supported) return Logged(kZRBadArgumentErr);
  *supported = false;
  const ImageFormatRegistry::RawReaderServices raw = ImageFormatRegistry::GetRawReaderServices();
  if (!raw.isCameraSupportedByName) return Logged(kZRObjectNotObtainedErr);
  return Logged(raw.isCameraSupportedByName(make, model, supported));
}

int32_t ZRImageFormatGetRawCameraListCopy(CFArrayRef* list) {
  if (!list) return Logged(kZRBadArgumentErr);
  *list = nullptr;
  const ImageFormatRegistry::RawReaderServices raw = ImageFormatRegistry::GetRawReaderServices();
  if (!raw.createCameraList) return Logged(kZRObjectNotObtainedErr);
  // The service's code is returned as it is, without a log entry here; only bad arguments and a
  // missing service are logged.
  return raw.createCameraList(list);
}

CFStringRef ZRImageFormatGetLibRawVersion() {
  const ImageFormatRegistry::RawReaderServices raw = ImageFormatRegistry::GetRawReaderServices();
  // Null means that no raw reader installed this service, so callers must be ready for it.
  return raw.createLibRawVersion ? raw.createLibRawVersion() : nullptr;
}

CFStringRef ZRImageFormatGetZRRawVersion() {
  const ImageFormatRegistry::RawReaderServices raw = ImageFormatRegistry::GetRawReaderServices();
  if (!raw.engineVersion) return nullptr;
  // Turns the engine's number into a new string, 12 into "12", which the caller releases. Null
  // stands for an engine that is not installed.
  return CFStringCreateWithFormat(nullptr, nullptr, CFSTR("%d"), raw.engineVersion());
}

// False for a null location and also when no extractor is installed, so it does not tell an
// unsupported file from a missing extractor.
bool ZRImageFormatGetSupportedForPreviewExtraction(CFURLRef location) {
  const ImageFormatRegistry::PreviewExtractor extractor = ImageFormatRegistry::GetPreviewExtractor();
  return location && extractor.isSupported && extractor.isSupported(location);
}
