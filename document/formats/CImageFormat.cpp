/*
 * Chooses and creates the adapter for an image format, and holds the helpers for orientation, meta
 * data and sample conversion. CreateFromFile derives the extension and type from the path,
 * CreateFromType starts from a known type, and both meet in CreateFromTypeImpl, which has the
 * registry make the object and reports a chosen raw engine through impl. An adapter holds counted
 * references to its location, progress and options until they are replaced or it is destroyed.
 * Image and thumbnail turning both go through CreateOrientedImage, while SyncMetaDataForWrite
 * copies the document's present state into its record.
 */
#include "CImageFormat.h"

#include "CImageFormatDesc.h"
#include "ImageFormatRegistry.h"
#include "MetaDataBridge.h"

#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRImageFormat.h>
#include <ZRDocument/ZRLayer.h>
#include <ZRDocument/ZRMetaData.h>

#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRFileMgr.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRProgress.h>
#include <ZRCore/ZRUtils.h>

#include <cstring>
#include <new>
#include <vector>


namespace {

bool IsDNGExtension(CFStringRef extension) {
  // Ignores case. A null extension is simply not DNG, which is what CreateFromType relies on when
  // it has no file.
  return extension && CFStringCompare(extension, CFSTR("dng"), kCFCompareCaseInsensitive) == kCFCompareEqualTo;
}

// Asks the raw engine whether it develops the camera: by make and model when the options
// carry both, else by the file. No raw engine, or a failed query, counts as unsupported.
bool RawEngineSupports(CFURLRef location, __ZRImageFormatOptions* options) {
  const ImageFormatRegistry::RawReaderServices raw = ImageFormatRegistry::GetRawReaderServices();
  bool supported = false;
  // Starts as an error so that a case where neither query can be made ends as unsupported and is
  // logged.
  int32_t result = kZRObjectNotObtainedErr;
  CFStringRef make = options ? ZRImageFormatOptionsGetCameraMake(options) : nullptr;
  CFStringRef model = options ? ZRImageFormatOptionsGetCameraModel(options) : nullptr;
  // Both names must be non-empty to be used. Once they are, the file is not consulted, even if the
  // query by name is not available.
  if (make && model && CFStringGetLength(make) > 0 && CFStringGetLength(model) > 0) {
    if (raw.isCameraSupportedByName) result = raw.isCameraSupportedByName(make, model, &supported);
  } else if (location && raw.isCameraSupportedByFile) {
    result = raw.isCameraSupportedByFile(location, &supported);
  }
  // A cancelled query is not worth a log entry, but it still counts as unsupported in the return
  // below.
  if (result != 0 && result != kUserCancelledErr) ZR_LOG_EVENT(result);
  return result == 0 && supported;
}

}  // namespace

// An adapter starts with an options object of its own, which SetOptions later replaces.
CImageFormat::CImageFormat() : mOptions(ZRImageFormatOptionsCreate()) {}

CImageFormat::~CImageFormat() {
  if (mLocation) CFRelease(mLocation);
  if (mProgress) ZRProgressRelease(mProgress);
  if (mOptions) ZRImageFormatOptionsRelease(mOptions);
}

// The base has nothing that can read a stream: it ignores the argument and reports failure.
int32_t CImageFormat::Open(__ZRStream*) { return -1; }

void CImageFormat::SetProgress(__ZRProgress* progress) {
  // The new object is retained before the old one is released. If both are the same object,
  // releasing first could destroy it while it is still needed. SetOptions and SetFilePath keep the
  // same order.
  if (progress) ZRProgressRetain(progress);
  if (mProgress) ZRProgressRelease(mProgress);
  mProgress = progress;
}

void CImageFormat::SetOptions(__ZRImageFormatOptions* options) {
  if (options) ZRImageFormatOptionsRetain(options);
  if (mOptions) ZRImageFormatOptionsRelease(mOptions);
  mOptions = options;
}

void CImageFormat::SetFilePath(CFURLRef location) {
  if (location) CFRetain(location);
  if (mLocation) CFRelease(mLocation);
  mLocation = location;
}

// impl goes in as the wish of the caller and comes out as the engine chosen for a DNG or raw file.
// For other types it is left as it was.
CImageFormat* CImageFormat::CreateFromTypeImpl(ZRImageFormatType type, CFURLRef location, CFStringRef extension,
                                               ZRImageFormatImplementation& impl, __ZRImageFormatOptions* options) {
  // A DNG is judged by its content, whatever type the caller named.
  if (IsDNGExtension(extension)) {
    bool isRaw = false;
    // If the probe fails or is cancelled, the file is treated as not raw and goes to the plain DNG
    // adapter.
    const int32_t result = ZRImageFormatIsDNGRaw(location, &isRaw);
    if (result != 0 && result != kUserCancelledErr) ZR_LOG_EVENT(result);
    impl = (result == 0 && isRaw) ? kZRImageFormatImplLumex : kZRImageFormatImplDNG;
    return ImageFormatRegistry::Make(impl == kZRImageFormatImplLumex ? kZRImageFormatRaw : kZRImageFormatDNG, impl);
  }
  // The range test depends on the order of the type constants, with JPEG as the lowest accepted
  // and DNG as the highest. JPEG 2000 has to be excluded by name.
  if (type < kZRImageFormatJPEG || type > kZRImageFormatDNG || type == kZRImageFormatJPEG2000) return nullptr;
  if (type != kZRImageFormatRaw) {
    CImageFormat* adapter = ImageFormatRegistry::Make(type, kAnyImpl);
    // The variant is set before the adapter is handed out, so the caller receives it already
    // switched to PSB.
    if (adapter && type == kZRImageFormatPSB) adapter->SetFormatVariant(kZRImageFormatPSB);
    return adapter;
  }
  switch (impl) {
    case kZRImageFormatImplDefault:
    case kZRImageFormatImplLumex:
      // Asking for Lumex is checked just like the default, so even an explicit request can end
      // with LibRaw. The caller learns the outcome from impl.
      if (RawEngineSupports(location, options)) {
        impl = kZRImageFormatImplLumex;
      } else {
        impl = kZRImageFormatImplLibRaw;
        if (location) ZRLog(CFSTR("Failing over to LibRaw for %@.\n"), CFURLGetString(location));
      }
      return ImageFormatRegistry::Make(kZRImageFormatRaw, impl);
    case kZRImageFormatImplLibRaw:
    case kZRImageFormatImplImageIO:
      // These two engines are used as asked, without a query for camera support and without
      // falling back.
      return ImageFormatRegistry::Make(kZRImageFormatRaw, impl);
    default:
      return nullptr;
  }
}

CImageFormat* CImageFormat::CreateFromType(ZRImageFormatType type, ZRImageFormatImplementation& impl,
                                           __ZRImageFormatOptions* options) {
  // Without a location or extension the DNG probe is skipped, and raw support can be decided only
  // by the make and model in the options.
  return CreateFromTypeImpl(type, nullptr, nullptr, impl, options);
}

CImageFormat* CImageFormat::CreateFromFile(CFURLRef location, ZRImageFormatImplementation& impl,
                                           __ZRImageFormatOptions* options) {
  // This is an owned copy, needed until the adapter has been chosen and released right after.
  CFStringRef extension = location ? ZRFileMgrGetNormalizedExtCopy(location) : nullptr;
  if (!extension) return nullptr;
  CImageFormat* adapter = CreateFromTypeImpl(GetTypeFromPath(location), location, extension, impl, options);
  CFRelease(extension);
  // The path is attached only after creation, and the adapter takes its own reference, so the
  // caller keeps ownership of location.
  if (adapter) adapter->SetFilePath(location);
  return adapter;
}

ZRImageFormatType CImageFormat::GetTypeFromName(CFStringRef name) {
  if (!name) return kZRImageFormatNone;
  CFStringRef extension = ZRFileMgrGetNormalizedExtNameCopy(name);
  if (!extension) return kZRImageFormatNone;
  CImageFormatDesc* row = nullptr;
  // A name without a dot has no extension: its whole text is not one.
  if (CFStringFind(name, CFSTR("."), 0).location != kCFNotFound) row = CImageFormatDesc::GetImageFormatDescWithExt(extension);
  CFRelease(extension);
  // The table row is only read here and not released, unlike the extension copy.
  return row ? ZRImageFormatDescGetType(row) : kZRImageFormatNone;
}

ZRImageFormatType CImageFormat::GetTypeFromPath(CFURLRef location) {
  if (!location) return kZRImageFormatNone;
  CFStringRef name = CFURLCopyLastPathComponent(location);
  const ZRImageFormatType type = GetTypeFromName(name);
  // The name can be null, which GetTypeFromName accepts but CFRelease does not.
  if (name) CFRelease(name);
  return type;
}

// "IMG_1.jpg" gives "IMG_1". When there is no location or no last component, an empty string is
// returned instead of null. The caller releases the result.
CFStringRef CImageFormat::CreateLayerName(CFURLRef location) {
  CFStringRef name = nullptr;
  if (location) {
    if (CFURLRef bare = CFURLCreateCopyDeletingPathExtension(nullptr, location)) {
      name = CFURLCopyLastPathComponent(bare);
      CFRelease(bare);
    }
  }
  return name ? name : CFStringCreateWithCString(nullptr, "", kCFStringEncodingUTF8);
}

namespace {

// A mirrored copy of the image (+1 in `out`) of the data source type: left and right
// exchanged, or top and bottom. Rows go through a buffer of one band at a time.
int32_t CreateMirroredImage(__ZRImage* image, bool horizontally, ZRImageDataSourceType source, __ZRImage*& out) {
  out = nullptr;
  ZRImageCreateParams params{};
  int32_t result = ZRImageGetCreateParams(image, &params);
  if (result != 0) return result;
  // The copy takes over the creation parameters of the original, and only the kind of storage is
  // replaced.
  params.dataSourceType = source;
  result = ZRImageCreateWithParams3(&params, &out);
  if (result != 0) return result;
  const ZRRect bounds = ZRImageGetBounds(image);
  // One pixel covers all planes side by side: four planes of 16 bits make 8 bytes. This is the
  // unit moved when mirroring left to right.
  const size_t pixelBytes = static_cast<size_t>(ZRImageGetNumPlanes(image)) * static_cast<size_t>(params.depth / 8);
  const size_t rowBytes = static_cast<size_t>(bounds.width) * pixelBytes;
  std::vector<uint8_t> row;
  std::vector<uint8_t> pixel(pixelBytes);
  // A failed row buffer becomes an error code here, so the function still reaches the cleanup that
  // releases the new image.
  try {
    row.resize(rowBytes);
  } catch (const std::bad_alloc&) {
    result = kZRAllocationErr;
  }
  for (int32_t y = 0; result == 0 && y < bounds.height; ++y) {
    result = ZRImageRead(image, ZRRect{bounds.x, bounds.y + y, bounds.width, 1}, 0, -1, row.data(),
                         static_cast<int32_t>(rowBytes));
    if (result != 0) break;
    int32_t target = bounds.y + y;
    if (horizontally) {
      // Swaps whole pixels from both ends towards the middle, which keeps the channel order inside
      // each pixel. With three pixels of 4 bytes, offsets 0 and 8 are swapped, then both sides
      // meet at 4 and the middle pixel stays.
      for (size_t left = 0, right = rowBytes - pixelBytes; left < right; left += pixelBytes, right -= pixelBytes) {
        std::memcpy(pixel.data(), row.data() + left, pixelBytes);
        std::memcpy(row.data() + left, row.data() + right, pixelBytes);
        std::memcpy(row.data() + right, pixel.data(), pixelBytes);
      }
    } else {
      // Rows are written from the bottom up: in an image of 10 rows starting at 0, row 0 goes to
      // row 9. The columns are not changed.
      target = bounds.y + bounds.height - 1 - y;
    }
    result = ZRImageWrite(out, ZRRect{bounds.x, target, bounds.width, 1}, 0, -1, row.data(),
                          static_cast<int32_t>(rowBytes));
  }
  // On an error the partly written image is dropped, so the caller holds an image only when the
  // result is 0.
  if (result != 0) {
    ZRImageRelease(out);
    out = nullptr;
  }
  return result;
}

// The image turned (clockwise or not), then mirrored left to right: the transposing
// orientations 5 and 7.
int32_t CreateTurnedMirroredImage(__ZRImage* image, bool clockwise, ZRImageDataSourceType source, __ZRImage*& out) {
  out = nullptr;
  __ZRImage* turned = nullptr;
  int32_t result = clockwise ? ZRImageRotate90CW(image, source, &turned) : ZRImageRotate90CCW(image, source, &turned);
  if (result == 0) result = CreateMirroredImage(turned, true, source, out);
  // The turned image is only an intermediate step and is released whether or not the mirroring
  // worked.
  if (turned) ZRImageRelease(turned);
  return result;
}

}  // namespace

int32_t CImageFormat::CreateOrientedImage(__ZRImage* image, int32_t orientation, ZRImageDataSourceType source,
                                          __ZRImage*& out) {
  // Each path that succeeds gives the caller one reference to release, whether out is a new image
  // or the original.
  out = nullptr;
  switch (orientation) {
    case 2: return CreateMirroredImage(image, true, source, out);
    case 3: return ZRImageRotate180(image, source, &out);
    case 4: return CreateMirroredImage(image, false, source, out);
    case 5: return CreateTurnedMirroredImage(image, true, source, out);
    case 6: return ZRImageRotate90CW(image, source, &out);
    case 7: return CreateTurnedMirroredImage(image, false, source, out);
    case 8: return ZRImageRotate90CCW(image, source, &out);
    // Upright and unknown codes hand back the same image with one more reference. The result is
    // therefore not always a separate copy and must not be changed as if it were.
    default: out = ZRImageRetain(image); return 0;
  }
}

int32_t CImageFormat::OrientThumbnail(__ZRDoc* doc, int32_t orientation) {
  __ZRImage* thumbnail = ZRDocGetThumbnail(doc);
  // Codes below 2 need no turning, and a document without a thumbnail is not an error.
  if (orientation < 2 || !thumbnail) return 0;
  __ZRImage* turned = nullptr;
  const int32_t result = CreateOrientedImage(thumbnail, orientation, kZRImageDataSourceMemory, turned);
  if (result == 0) ZRDocSetThumbnail(doc, turned);
  // Gives up only the local reference; the document has to keep its own for the thumbnail to live
  // on.
  if (turned) ZRImageRelease(turned);
  return result;
}

int32_t CImageFormat::OrientImage(__ZRDoc* doc, int32_t orientation, ZRImageDataSourceType source) {
  // Works on the first layer only, so it suits a document whose picture is that single layer.
  __ZRLayer* layer = ZRDocGetLayerAtIndex(doc, 0);
  if (orientation < 2 || !layer || !ZRLayerGetImage(layer)) return 0;
  __ZRImage* turned = nullptr;
  int32_t result = CreateOrientedImage(ZRLayerGetImage(layer), orientation, source, turned);
  if (result == 0) {
    // A quarter turn exchanges width and height, so the layer, the document and the filter
    // rectangle must all take the bounds of the turned image. The document is updated even if
    // setting the layer bounds reports an error, and that error is what the function returns.
    const ZRRect bounds = ZRImageGetBounds(turned);
    ZRLayerSetImage(layer, turned);
    result = ZRLayerSetBounds(layer, bounds);
    ZRDocSetBounds(doc, bounds);
    ZRDocSetFilterRect(doc, bounds);
  }
  if (turned) ZRImageRelease(turned);
  return result;
}

bool CImageFormat::OrientDimensions(__ZRDoc* doc, int32_t orientation) {
  __ZRMetaData* meta = doc ? ZRDocGetMetaData(doc) : nullptr;
  ZRSize size{0, 0};
  // Only codes 5 to 8 exchange the sides, and only sizes wider than high are changed: 6000 by 4000
  // becomes 4000 by 6000. A second call then finds an upright size and returns false, so the swap
  // is not undone. True means the record was changed.
  if (orientation < 5 || orientation > 8 || !meta || !metabridge::GetDimensions(meta, size) ||
      size.width <= size.height)
    return false;
  metabridge::SetDimensions(meta, ZRSize{size.height, size.width});
  return true;
}

// Settles on one code from the stored and the camera orientation. For example, stored 6 with
// camera 1 gives 6, stored 1 with camera 6 gives 6, and stored 8 with camera 3 gives 3.
int32_t CImageFormat::ComputeLumexOrientation(int32_t stored, int32_t camera) {
  if (camera == 0 || camera == 1) return stored;
  if (stored == 8 && (camera == 3 || camera == 6 || camera == 8)) return camera;
  if (stored == camera || stored == 1) return camera;
  // The two codes contradict each other, as with stored 3 and camera 6. The 0 makes OrientImage
  // and OrientThumbnail leave the pixels alone.
  return 0;
}

int32_t CImageFormat::ReadSidecarFile(CFURLRef location, __ZRDoc* doc) {
  __ZRMetaData* meta = doc ? ZRDocGetMetaData(doc) : nullptr;
  if (!meta || !location) return 0;
  // The call needs a place for this answer, but it is not passed on, so the caller learns only the
  // result code.
  bool found = false;
  return metabridge::ReadXMPSidecarForImage(meta, location, found);
}

int32_t CImageFormat::ReconcileMetaData(__ZRDoc* doc) {
  __ZRMetaData* meta = doc ? ZRDocGetMetaData(doc) : nullptr;
  // A document without a record has nothing to reconcile and counts as success.
  if (!meta) return 0;
  const int32_t result = metabridge::Reconcile(meta);
  if (result != 0) ZRLog(CFSTR("Reconcile of meta data failed: %d.\n"), result);
  return result;
}

int32_t CImageFormat::SyncMetaDataForWrite(__ZRDoc* doc, bool uprightPixels) {
  __ZRMetaData* meta = ZRDocGetMetaData(doc);
  if (!meta) return 0;
  // Pixels that are already upright must be marked as orientation 1, or a reader would turn them a
  // second time.
  if (uprightPixels) metabridge::SetOrientation(meta, 1);
  __ZRColorProfile* profile = ZRDocGetColorProfile(doc);
  // A missing or invalid profile is recorded as sRGB, so the field is given a value in every case.
  ZRMetaDataSetColorSpace(meta, profile && ZRColorProfileIsValid(profile) ? ZRColorProfileGetStandard(profile)
                                                                          : kZRColorProfileSRGB);
  const ZRRect bounds = ZRDocGetBounds(doc);
  metabridge::SetDimensions(meta, ZRSize{bounds.width, bounds.height});
  // The unit is set before the resolution it applies to. If it is refused, the function ends here,
  // with resolution and sample depth not yet updated.
  const int32_t result = metabridge::SetResolutionUnit(meta, ZRDocGetDensityUnit(doc));
  if (result != 0) return result;
  metabridge::SetResolution(meta, ZRDocGetDensityX(doc), ZRDocGetDensityY(doc));
  // Records the original depth of the document, which may differ from the depth it is held in now.
  metabridge::SetBitsPerSample(meta, ZRDocGetOriginalDepth(doc));
  return 0;
}

void CImageFormat::Invert(void* buffer, int32_t depth, int32_t byteCount) {
  if (!buffer || byteCount <= 0) return;
  auto* bytes = static_cast<uint8_t*>(buffer);
  // Complementing every byte also complements every 16-bit sample; an odd last byte of a
  // 16-bit buffer is not a sample and stays.
  const int32_t count = depth == 16 ? byteCount & ~1 : byteCount;
  // The 16-bit sample 0x1234 becomes 0xEDCB whichever of its bytes comes first. With 5 bytes at
  // depth 16, only the first 4 are changed.
  for (int32_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(~bytes[i]);
}

// Converts in place, so buffer must be aligned for 16-bit access. An odd last byte is left alone:
// 5 bytes hold two samples, and a count of 1 or less does nothing.
void CImageFormat::ConvertFFFFto8000(void* buffer, int32_t byteCount) {
  if (!buffer || byteCount <= 1) return;
  auto* samples = static_cast<uint16_t*>(buffer);
  for (int32_t i = 0; i < byteCount / 2; ++i) samples[i] = ZRUtilsConvertChannelFFFFto8000(samples[i]);
}

// The counterpart of ConvertFFFFto8000, with the same rules for the buffer and the byte count. A
// buffer must go through only the one that matches its present scale.
void CImageFormat::Convert8000toFFFF(void* buffer, int32_t byteCount) {
  if (!buffer || byteCount <= 1) return;
  auto* samples = static_cast<uint16_t*>(buffer);
  for (int32_t i = 0; i < byteCount / 2; ++i) samples[i] = ZRUtilsConvertChannel8000toFFFF(samples[i]);
}
