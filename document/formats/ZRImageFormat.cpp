// The ZRImageFormat flat interface: reading and writing documents (see ZRImageFormat.h).
#include <ZRDocument/ZRImageFormat.h>
#include <ZRDocument/ZRImageFormatEncode.h>

#include "CImageFormat.h"
#include "ImageFormatRegistry.h"

#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRLayer.h>
#include <ZRDocument/ZRMetaData.h>

#include <ZRCore/CBaseSafeFileReplace.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRFileMgr.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRProgress.h>
#include <ZRCore/ZRStream.h>
#include <ZRCore/ZRThread.h>
#include <ZRCore/ZRUtils.h>

#include <atomic>

namespace {

// Failures are logged once, where the framework sees them; a cancel is never logged.
int32_t Logged(int32_t result) {
  // Zero and a user cancel pass through unlogged, and the code comes back unchanged, so a call can
  // stand directly in a return statement.
  if (result != 0 && result != kUserCancelledErr) ZR_LOG_EVENT(result);
  return result;
}

// The same for a failure of an adapter: one line naming the file (when there is one) and
// what the adapter says failed, both escaped as outside text.
int32_t LoggedBy(const CImageFormat* adapter, CFURLRef location, int32_t result) {
  if (result == 0 || result == kUserCancelledErr) return result;
  const std::string& words = adapter->GetLastErrorText();
  // An adapter that left no error text still gets its code logged, through the plain event.
  if (words.empty()) return Logged(result);
  std::string file = "a stream";
  if (location) {
    char path[4096] = {};
    if (CFURLGetFileSystemRepresentation(location, true, reinterpret_cast<UInt8*>(path), sizeof path)) file = path;
  }
  char escapedFile[kZRLogOutsideTextBufferSize];
  char escapedWords[kZRLogOutsideTextBufferSize];
  ZRLogEscapeOutsideText(file.data(), file.size(), escapedFile, sizeof escapedFile);
  ZRLogEscapeOutsideText(words.data(), words.size(), escapedWords, sizeof escapedWords);
  ZRLogUTF8("Image format error %d on %s: %s\n", static_cast<int>(result), escapedFile, escapedWords);
  return result;
}

// Sends command 0 and then stores the adapter's format variant in the progress refcon. The number
// itself is cast to a pointer, so there is nothing to free, and a reader of the refcon must cast
// it back rather than dereference it.
void AnnounceRead(CImageFormat* adapter, __ZRProgress* progress) {
  if (!progress) return;
  ZRProgressDoProgress(progress, static_cast<ZRProgressCmdType>(0));
  ZRProgressSetRefcon(progress, reinterpret_cast<void*>(static_cast<intptr_t>(adapter->GetFormatVariant())));
}

// Closing half of AnnounceRead. Both readers below call it after a failed read as well as after a
// good one, so a progress object that saw the start also sees the end.
void AnnounceEnd(__ZRProgress* progress) {
  if (progress) ZRProgressDoProgress(progress, static_cast<ZRProgressCmdType>(4));
}

// A missing extension counts as not DNG, so callers may pass the result of a failed extension
// lookup straight in.
bool IsDNGExtension(CFStringRef extension) {
  return extension && CFStringCompare(extension, CFSTR("dng"), kCFCompareCaseInsensitive) == kCFCompareEqualTo;
}

// The second reader of a raw file the raw engine gave up on: the DNG wrapper for DNG
// files, LibRaw for the others.
int32_t ReadWithFallBack(CFURLRef location, CFStringRef extension, __ZRProgress* progress,
                         __ZRImageFormatOptions* options, __ZRDoc*& doc) {
  // Picks the second adapter by extension alone: "dng" in any case takes the DNG wrapper, and
  // "nef" or no extension at all takes LibRaw. The code returned here replaces the gave-up code of
  // the first reader.
  const bool dng = IsDNGExtension(extension);
  CImageFormat* fallBack = ImageFormatRegistry::Make(dng ? kZRImageFormatDNG : kZRImageFormatRaw,
                                                     dng ? kZRImageFormatImplDNG : kZRImageFormatImplLibRaw);
  if (!fallBack) return kZRObjectNotObtainedErr;
  int32_t result = fallBack->Open(location, CFSTR("r"));
  if (result == 0) {
    fallBack->SetProgress(progress);
    fallBack->SetOptions(options);
    // The first reader may have left a partial document in doc. It is released before the slot is
    // reused, or the second CreateDoc would overwrite the only reference to it. When Open fails
    // this step is not reached, and the caller releases what doc still holds.
    if (doc) ZRDocRelease(doc);
    doc = nullptr;
    result = fallBack->CreateDoc(doc);
  }
  fallBack->Release();
  return result;
}

// Atomic, so that one thread may set the level while another reads it without a lock.
std::atomic<int32_t> gLogLevel{0};

}  // namespace

// Reads a file into a new document. On success the caller owns one reference in doc; on failure
// doc is null and the code says why. Both progress and options may be null. The adapter is made
// first, then given its progress and options, then opened, and only then asked for the document.
int32_t ZRImageFormatCreateDocFromFile(CFURLRef location, __ZRProgress* progress, __ZRImageFormatOptions* options,
                                       __ZRDoc** doc) {
  if (!doc) return Logged(kZRBadArgumentErr);
  *doc = nullptr;
  if (!location) return Logged(kZRBadArgumentErr);
  CFStringRef extension = ZRFileMgrGetNormalizedExtCopy(location);
  ZRImageFormatImplementation impl = options ? ZRImageFormatOptionsGetImplementation(options) : 0;
  CImageFormat* adapter = CImageFormat::CreateFromFile(location, impl, options);
  // The local impl goes back into the options after the factory call, so that the caller's object
  // agrees with what this read went on with. It happens before the null check, hence also when no
  // adapter was found.
  if (options) ZRImageFormatOptionsSetImplementation(options, impl);
  if (!adapter) {
    if (extension) CFRelease(extension);
    return Logged(kZRObjectNotObtainedErr);
  }
  adapter->SetProgress(progress);
  adapter->SetOptions(options);
  AnnounceRead(adapter, progress);
  // The id is taken once and used for both the add and the remove, so the two calls name the same
  // entry.
  const int32_t thread = ZRThreadGetCurrentThreadID();
  // From here on there is no early return: each path runs down to ZRDocRemoveInProgress. A new
  // return placed in between would leave the file marked as being read.
  ZRDocAddInProgress(location, thread);

  __ZRDoc* read = nullptr;
  int32_t result = adapter->Open(location, CFSTR("r"));
  // Kept apart because result is overwritten by the steps that follow, while the logging below
  // still has to tell a file that would not open from one that failed later.
  const bool opened = result == 0;
  if (opened) result = adapter->CreateDoc(read);
  // Only a file that opened gets a second reader. The options and progress go along, and read is
  // passed by reference so that a partial document can be replaced.
  if (opened && result == kZRRawEngineGaveUpErr) result = ReadWithFallBack(location, extension, progress, options, read);
  // An adapter that reports success without a document is turned into an error here, so a return
  // of 0 means that the caller's pointer is set.
  if (result == 0 && !read) result = kZRObjectNotObtainedErr;
  if (result == 0) {
    ZRDocSetPath(read, location);
    *doc = read;
    // The reference now belongs to the caller. Clearing the local keeps the release below from
    // taking it back.
    read = nullptr;
  } else if (opened) {
    // A file that cannot be opened is the caller's to report; anything after is logged here.
    LoggedBy(adapter, location, result);
  } else if (!adapter->GetLastErrorText().empty()) {
    // What the codec library said of a file it could not open is known only here.
    LoggedBy(adapter, location, result);
  }
  // Reached with a document only when the read failed after one was made.
  if (read) ZRDocRelease(read);

  AnnounceEnd(progress);
  // The adapter goes after the logging above, which reads the error text the adapter holds.
  adapter->Release();
  ZRDocRemoveInProgress(location, thread);
  if (extension) CFRelease(extension);
  return result;
}

// The same read from an open-ended source: no path is set, no second raw reader is tried and no
// in-progress mark is made. The type has to be given, since there is no file name to judge by. The
// stream is not released here, so the caller keeps its own reference to drop.
int32_t ZRImageFormatCreateDocFromStream(__ZRStream* stream, ZRImageFormatType type, __ZRProgress* progress,
                                         __ZRImageFormatOptions* options, __ZRDoc** doc) {
  if (!doc) return Logged(kZRBadArgumentErr);
  *doc = nullptr;
  if (!stream) return Logged(kZRBadArgumentErr);
  ZRImageFormatImplementation impl = options ? ZRImageFormatOptionsGetImplementation(options) : 0;
  CImageFormat* adapter = CImageFormat::CreateFromType(type, impl, options);
  if (!adapter) return Logged(kZRObjectNotObtainedErr);
  adapter->SetProgress(progress);
  adapter->SetOptions(options);
  AnnounceRead(adapter, progress);
  __ZRDoc* read = nullptr;
  int32_t result = adapter->Open(stream);
  if (result == 0) result = adapter->CreateDoc(read);
  if (result == 0 && !read) result = kZRObjectNotObtainedErr;
  if (result == 0) {
    *doc = read;
    read = nullptr;
  }
  if (read) ZRDocRelease(read);
  AnnounceEnd(progress);
  // Unlike the file read, a failure to open is logged here too. LoggedBy ignores 0 and a cancel,
  // so it can be called without a test, but it must come before the adapter's release.
  LoggedBy(adapter, nullptr, result);
  adapter->Release();
  return result;
}

// Decodes bytes in memory by wrapping them in a stream, reading a whole document and taking the
// image of its first layer. The caller owns the image. A document whose first layer has no image
// gives 0 with a null image, so callers must test the pointer as well as the code.
int32_t ZRImageFormatCreateImageFromData(CFDataRef data, ZRImageFormatType type, __ZRImage** image) {
  if (!image) return Logged(kZRBadArgumentErr);
  *image = nullptr;
  if (!data) return Logged(kZRBadArgumentErr);
  __ZRStream* stream = ZRStreamCreateForData(data);
  if (!stream) return Logged(kZRAllocationErr);
  __ZRDoc* doc = nullptr;
  const int32_t result = ZRImageFormatCreateDocFromStream(stream, type, nullptr, nullptr, &doc);
  ZRStreamRelease(stream);
  // Returned without Logged, because the stream read has already logged it.
  if (result != 0) return result;
  __ZRLayer* layer = ZRDocGetLayerAtIndex(doc, 0);
  // The image is retained before the document is released, since the document's own hold on it
  // ends there.
  if (layer && ZRLayerGetImage(layer)) *image = ZRImageRetain(ZRLayerGetImage(layer));
  ZRDocRelease(doc);
  return 0;
}

// Writes the document to a temporary file, closes it, and then puts it in place of the original.
// The order is fixed: the commit must come after the close, as buffered bytes reach the file only
// then.
int32_t ZRImageFormatSaveDoc(CFURLRef location, ZRImageFormatType type, __ZRImageFormatOptions* options,
                             __ZRDoc* doc, __ZRProgress* progress) {
  if (!location || !doc) return Logged(kZRBadArgumentErr);
  ZRImageFormatImplementation impl = options ? ZRImageFormatOptionsGetImplementation(options) : 0;
  CImageFormat* adapter = CImageFormat::CreateFromType(type, impl, options);
  if (!adapter) return Logged(kZRObjectNotObtainedErr);
  adapter->SetProgress(progress);
  if (options) adapter->SetOptions(options);

  // The document goes to a new file beside the original, which it replaces only once the
  // whole write succeeded: a failed or cancelled save leaves the original untouched.
  CBaseSafeFileReplace replace;
  int32_t result = replace.Begin(location);
  if (result == 0) {
    // The adapter is given the temporary location, never the final one. The final path is used for
    // logging and for the sidecar.
    result = adapter->Open(replace.GetTemporaryLocation(), CFSTR("w"));
    if (result == 0) result = adapter->SaveDoc(doc);
    // The close writes what the adapter still buffers: a close that fails is a failed save.
    const int32_t closed = adapter->Close();
    // The first error wins. If SaveDoc fails with one code and the close with another, the caller
    // sees that of SaveDoc; the close decides only when everything before it gave 0.
    if (result == 0) result = closed;
    if (result != 0) {
      LoggedBy(adapter, location, result);
      // Leaving here skips Commit, which is what keeps the original in place.
      adapter->Release();
      return result;
    }
  }
  adapter->Release();
  // Skipped when Begin failed, in which case no adapter was opened and the code of Begin is logged
  // and returned below.
  if (result == 0) result = replace.Commit();
  if (result != 0) return Logged(result);

  // The image's XMP sidecar goes when the record says it may (the written file holds the
  // packet, and no other photo shares the sidecar); a sidecar that stays fails nothing.
  if (__ZRMetaData* meta = ZRDocGetMetaData(doc)) {
    const int32_t removed = ZRMetaDataRemoveXMPSidecarForImage(meta, location, 0);
    if (removed != 0) ZRLogUTF8("Could not delete xmp sidecar file: %d.\n", removed);
  }
  return 0;
}

// Writes straight into the given stream with no temporary file, so a save that fails partway may
// already have put bytes there. The stream is not released here.
int32_t ZRImageFormatSaveDocToStream(__ZRStream* stream, ZRImageFormatType type, __ZRImageFormatOptions* options,
                                     __ZRDoc* doc, __ZRProgress* progress) {
  if (!stream || !doc) return Logged(kZRBadArgumentErr);
  ZRImageFormatImplementation impl = options ? ZRImageFormatOptionsGetImplementation(options) : 0;
  CImageFormat* adapter = CImageFormat::CreateFromType(type, impl, options);
  if (!adapter) return Logged(kZRObjectNotObtainedErr);
  adapter->SetProgress(progress);
  if (options) adapter->SetOptions(options);
  int32_t result = adapter->Open(stream);
  if (result == 0) result = adapter->SaveDoc(doc);
  LoggedBy(adapter, nullptr, result);
  adapter->Release();
  return result;
}

int32_t ZRImageFormatSaveImageToData(__ZRImage* image, ZRImageFormatType type, CFDataRef* data) {
  return ZRImageFormatSaveImageToDataWithOptions(image, type, nullptr, data);
}

// Encodes one image by building a document of the same size, depth, planes and colour space around
// it, with a single layer, and saving that to a memory stream. On success the caller owns the
// returned data; on failure it is null.
int32_t ZRImageFormatSaveImageToDataWithOptions(__ZRImage* image, ZRImageFormatType type,
                                                __ZRImageFormatOptions* given, CFDataRef* data) {
  if (!data) return Logged(kZRBadArgumentErr);
  *data = nullptr;
  if (!image) return Logged(kZRBadArgumentErr);
  const ZRRect bounds = ZRImageGetBounds(image);
  const int32_t transparency = ZRImageGetTransparency(image);
  __ZRDoc* doc = ZRDocCreateWithParams(bounds, ZRImageGetColorSpaceType(image), ZRImageGetDepth(image),
                                       ZRImageGetNumPlanes(image), kZRDocDensityUnitCentimetre, 72.0, 72.0);
  if (!doc) return Logged(kZRAllocationErr);
  int32_t result = 0;
  __ZRLayer* layer = ZRDocAddLayerParams(doc, CFSTR(""), bounds, true, transparency ? 1 : 0, 0, 0);
  __ZRImageFormatOptions* options = given ? given : ZRImageFormatOptionsCreate();
  // Balances the release at the end, which runs for the caller's options and for options created
  // here alike.
  if (given) ZRImageFormatOptionsRetain(given);
  __ZRStream* stream = ZRStreamCreateForData(nullptr);
  // The three objects are checked together, after all were requested, so that one clean-up below
  // serves each combination of failures.
  if (!layer || !options || !stream) result = kZRAllocationErr;
  if (result == 0) {
    ZRLayerSetImage(layer, image);
    // Set on the options object in use. When the caller gave one, it still carries this setting
    // after the call.
    ZRImageFormatOptionsSetNoMetaData(options, 1);
    result = ZRImageFormatSaveDocToStream(stream, type, options, doc, nullptr);
  }
  if (result == 0) {
    CFDataRef written = ZRStreamGetData(stream);
    // Retained because the stream that supplied the data is released just below.
    if (written) *data = static_cast<CFDataRef>(CFRetain(written));
    if (!*data) result = kZRObjectNotObtainedErr;
  }
  if (stream) ZRStreamRelease(stream);
  if (options) ZRImageFormatOptionsRelease(options);
  ZRDocRelease(doc);
  return result;
}

// Scales an image to fit inside width by height with its proportions kept. The new image starts at
// 0, 0 whatever the origin of the source, and the caller owns it.
int32_t ZRImageFormatCreateThumbnailFromImage(__ZRImage* image, int32_t width, int32_t height,
                                              __ZRImage** thumbnail) {
  if (!thumbnail) return Logged(kZRBadArgumentErr);
  *thumbnail = nullptr;
  if (!image) return Logged(kZRBadArgumentErr);
  const ZRRect source = ZRImageGetBounds(image);
  const ZRRect fitted = ZRRectFitInRectProportional(source, ZRRect{0, 0, width, height});
  // A very long, thin source can be fitted to a side of 0. Each side is raised to at least 1 so
  // that the image can be created: a fitted 100 x 0 becomes 100 x 1.
  const ZRRect target{0, 0, fitted.width > 0 ? fitted.width : 1, fitted.height > 0 ? fitted.height : 1};
  __ZRImage* out = nullptr;
  int32_t result = ZRImageCreateWithParams2(target, ZRImageGetDepth(image), ZRImageGetNumPlanes(image),
                                            ZRImageGetColorSpaceType(image), ZRImageGetTransparency(image),
                                            kZRImageDataSourceMemory, &out);
  if (result == 0) result = ZRImageBlit(image, source, out, target, static_cast<ZRBlitMode>(2));
  if (result != 0) {
    if (out) ZRImageRelease(out);
    return result;
  }
  // Creation takes the colour space type but not the profile, so the profile is set separately,
  // once the pixels are in place.
  ZRImageSetColorProfile(out, ZRImageGetColorProfile(image));
  *thumbnail = out;
  return 0;
}

// Wraps the adapter class's own turning routine. The result appears in oriented only on success;
// an image left behind by a failed call is released here instead of being handed out.
int32_t ZRImageFormatCreateOrientedImage(__ZRImage* image, int32_t orientation, ZRImageDataSourceType source,
                                         __ZRImage** oriented) {
  if (!oriented) return Logged(kZRBadArgumentErr);
  *oriented = nullptr;
  if (!image) return Logged(kZRBadArgumentErr);
  __ZRImage* out = nullptr;
  const int32_t result = CImageFormat::CreateOrientedImage(image, orientation, source, out);
  if (result != 0) {
    if (out) ZRImageRelease(out);
    return Logged(result);
  }
  *oriented = out;
  return 0;
}

ZRImageFormatType ZRImageFormatGetTypeFromPath(CFURLRef location) { return CImageFormat::GetTypeFromPath(location); }
ZRImageFormatType ZRImageFormatGetTypeFromName(CFStringRef name) { return CImageFormat::GetTypeFromName(name); }

// These handle calls use the adapter without a null test, so the caller must pass a live one and
// must not use it after its last release.
void ZRImageFormatRelease(CImageFormat* adapter) { adapter->Release(); }
int32_t ZRImageFormatClose(CImageFormat* adapter) { return adapter->Close(); }
// Answers with the format variant, the same value that AnnounceRead puts in the progress refcon.
ZRImageFormatType ZRImageFormatGetType(CImageFormat* adapter) { return adapter->GetFormatVariant(); }

void ZRImageFormatSetLogLevel(int32_t level) { gLogLevel.store(level); }
int32_t ZRImageFormatGetLogLevel() { return gLogLevel.load(); }
