#include "PreviewJob.h"

#include "PreviewPictures.h"

#include <ZRQtPreview/ZRImageCacheMgr.h>
#include <ZRQtBase/ZRQtDisplayPicture.h>
#include <ZRQtPreview/ZRPreviewSvcTypes.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRHeld.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRProgress.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRImageFormat.h>
#include <ZRDocument/ZRMetaData.h>

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace preview {

namespace {

const ZRSize kThumbnailBox{kPreviewSvcThumbnailWidth, kPreviewSvcThumbnailHeight};

bool isThumbnailOnly(const WorkSpec& spec) {
  return spec.size.width == kPreviewSvcThumbnailWidth && spec.size.height == kPreviewSvcThumbnailHeight &&
         (spec.kindFlags & kPreviewSvcKindThumbnail) && !(spec.kindFlags & kPreviewSvcKindPreview);
}

// Whether a stored picture of that size and level serves the requested work.
bool serves(int32_t width, int32_t height, int32_t level, const WorkSpec& spec, const ZRSize& documentSize) {
  if (rankOfLevel(level) < requiredRank(spec.kindFlags)) return false;
  if (spec.size.width > 0 && spec.size.height > 0) return covers(width, height, spec.size);
  // The photo's own size: a full-size picture, or one as large as the photo is known to be.
  return level == kPreviewSvcLevelFullSize ||
         (documentSize.width > 0 && width >= documentSize.width && height >= documentSize.height);
}

bool cancelled(__ZRProgress* progress) { return progress && ZRProgressGetCancel(progress); }

// A document read or made here (+1), released on every path.
using Holder = ZRHeld<__ZRDoc, ZRDocRelease>;

void replacePicture(JobOutcome& outcome, __ZRImage* picture) {
  if (outcome.picture) ZRImageRelease(outcome.picture);
  outcome.picture = picture;
}

// The pictures the service keeps, writes to its disk caches and hands out are in their
// photo's own profile (which they carry) when that is a wider RGB space, so a wide display
// shows them whole; else in sRGB, which is what a picture without a profile is taken to
// be. A picture made in another space (a settings render, in the stack's working space)
// is converted once, here, as it is made. A CMYK picture stays as it is. `from` holds the
// picture's space, `photo` the photo's.
int32_t pictureToKept(__ZRDoc* from, __ZRDoc* photo, JobOutcome& outcome) {
  __ZRColorProfile* source = from ? ZRDocGetColorProfile(from) : nullptr;
  __ZRColorProfile* own = photo ? ZRDocGetColorProfile(photo) : nullptr;
  const bool keeps = ZRQtDisplayPicture::keepsProfile(own);
  if (!keeps && !ZRQtDisplayPicture::needsSRGBCopy(outcome.picture, source)) return 0;
  __ZRImage* kept = ZRQtDisplayPicture::createKeptPicture(outcome.picture, source, own);
  if (!kept) return kZRInvalidDataErr;
  if (outcome.ownProfilePicture) ZRImageRelease(outcome.ownProfilePicture);
  outcome.ownProfilePicture = outcome.picture;  // the reference moves
  outcome.picture = kept;
  return 0;
}

// The photo's pixel size from what was read: the metadata's (upright), else the document's.
ZRSize documentSizeOf(__ZRDoc* doc) {
  if (!doc) return ZRSize{0, 0};
  ZRSize size{0, 0};
  if (__ZRMetaData* meta = ZRDocGetMetaData(doc)) {
    if (ZRMetaDataGetDimensions(meta, &size) && size.width > 0 && size.height > 0) return size;
  }
  const ZRRect bounds = ZRDocGetBounds(doc);
  return ZRSize{bounds.width, bounds.height};
}

// The image-cache kind the requested work's picture is stored as.
int32_t cacheKindOf(const WorkSpec& spec) {
  if (isThumbnailOnly(spec)) return kImageCacheKindSmallThumbnail;
  if ((spec.kindFlags & kPreviewSvcKindLargeThumbnail) && !(spec.kindFlags & kPreviewSvcKindPreview))
    return kImageCacheKindLargeThumbnail;
  return kImageCacheKindPreview;
}

// Looks for a picture in the disk cache.
void readDiskCache(ZRImageCache* cache, Work& work, JobOutcome& outcome) {
  const WorkSpec& spec = work.spec;
  __ZRImage* stored = nullptr;
  int32_t level = 0;
  const int32_t result = cache->read(work.path, cacheKindOf(spec), spec.variant, nullptr, stored, level);
  if (result != 0 || !stored) return;
  if (serves(ZRImageGetWidth(stored), ZRImageGetHeight(stored), level, spec, work.entry->documentSize())) {
    replacePicture(outcome, stored);
    outcome.level = level;
    outcome.variant = spec.variant;
    // A stored picture of the settings' variant was made with them.
    outcome.settingsApplied = !spec.variant.isEmpty();
    outcome.fromDiskCache = true;
  } else {
    ZRImageRelease(stored);
  }
}

// Whether the disk cache holds a picture of the job's kind and variant.
bool storedOnDisk(ZRImageCache* cache, Work& work) {
  __ZRImage* stored = nullptr;
  int32_t level = 0;
  const int32_t result = cache->read(work.path, cacheKindOf(work.spec), work.spec.variant, nullptr, stored, level);
  if (stored) ZRImageRelease(stored);
  return result == 0 && stored != nullptr;
}

// Stores what the job made in the disk cache: the small thumbnail always, the picture of
// its kind fitted to the cache's size for it, and the large thumbnail when asked for, in
// one write. `small` is the picture already fitted to the standard thumbnail box (or
// null): the same fit is not made twice.
void writeDiskCache(ZRImageCache* cache, Work& work, const JobOutcome& outcome, __ZRImage* small) {
  ZRImageCacheParams* params = cache->params();
  const ZRSize thumbnailBox = params->sizeForKind(kPreviewSvcKindThumbnail).width > 0
                                  ? params->sizeForKind(kPreviewSvcKindThumbnail)
                                  : kThumbnailBox;
  QList<ZRImageCachePicture> pictures;
  const auto add = [&](const ZRSize& box, int32_t kind, int32_t level) {
    __ZRImage* picture = nullptr;
    if (small && box.width == kThumbnailBox.width && box.height == kThumbnailBox.height)
      pictures.append({ZRImageRetain(small), kind, level});
    else if (fitted(outcome.picture, box, picture) == 0)
      pictures.append({picture, kind, level});
  };
  add(thumbnailBox, kImageCacheKindSmallThumbnail, isThumbnailOnly(work.spec) ? outcome.level : kPreviewSvcLevelThumbnail);
  if (!isThumbnailOnly(work.spec)) {
    const int32_t kind = cacheKindOf(work.spec);
    add(params->sizeForKind(kind), kind, outcome.level);
    const ZRSize second = work.tickets.isEmpty() ? ZRSize{0, 0} : work.tickets.first().params->secondSize();
    if (second.width > 0 && second.height > 0) add(second, kImageCacheKindLargeThumbnail, outcome.level);
  }
  cache->write(work.path, pictures, false, outcome.variant);
  for (const ZRImageCachePicture& picture : pictures) ZRImageRelease(picture.image);
}

ZRPreviewSvcDecodeRequest decodeRequest(const Work& work) {
  ZRPreviewSvcParams* params = work.tickets.first().params;
  ZRPreviewSvcDecodeRequest request;
  request.path = work.path;
  request.kindFlags = work.spec.kindFlags;
  request.size = work.spec.size;
  request.orientation = params->orientation();
  request.threads = params->threadCount();
  request.raw = params->isRaw() || work.path.isRawPhoto();
  request.cameraMake = params->cameraMake();
  request.cameraModel = params->cameraModel();
  request.lens = params->lensCorrectionData();
  return request;
}

// The metadata tools fill in what the request did not say about the photo.
void askMetadata(IPreviewSvcMetadataTools* tools, const ZRExploreKey& key, ZRPreviewSvcDecodeRequest& request) {
  if (!tools || !key.isValid()) return;
  int32_t orientation = 0;
  int32_t second = 0;
  QString make;
  QString model;
  CImageFormatLensData* lens = nullptr;
  ZRSize size{0, 0};
  const int32_t result = tools->getMetadata(key, orientation, second, make, model, lens, size);
  if (result == 0) {
    if (request.orientation == 0 && orientation >= 1 && orientation <= 8) request.orientation = orientation;
    if (request.cameraMake.isEmpty()) request.cameraMake = make;
    if (request.cameraModel.isEmpty()) request.cameraModel = model;
  }
  // The request's own lens data is kept; the tools' only serves the call.
  if (lens) ZRImageFormatReleaseLensCorrectionData(lens);
}

void saveMetadata(IPreviewSvcMetadataTools* tools, const ZRExploreKey& key, ZRImageFormatImplementation implementation,
                  __ZRDoc* doc) {
  __ZRMetaData* meta = doc ? ZRDocGetMetaData(doc) : nullptr;
  if (!tools || !key.isValid() || !meta) return;
  bool changed = false;
  ZRMetaDataOrientation orientation = 0;
  const int32_t result = tools->saveMetadata(key, implementation, meta, changed, orientation);
  if (result != 0 && result != kUserCancelledErr) ZR_LOG_EVENT(result);
}

// Renders the photo's settings into the picture. Without a bridge the picture stays plain.
int32_t renderSettings(const JobContext& context, Work& work, Holder& decoded, JobOutcome& outcome) {
  const WorkSpec& spec = work.spec;
  ZRPreviewSvcParams* params = work.tickets.first().params;
  if (spec.variant.isEmpty() || !params->presetObject()) return 0;
  if (!context.bridge) {
    outcome.variant.clear();
    return 0;
  }
  Holder source;
  if (decoded.get()) {
    source.reset(decoded.get());
    ZRDocRetain(decoded.get());
  } else {
    const int32_t made = makeDocument(outcome.picture, nullptr, work.entry->documentSize(), nullptr, *source.out());
    if (made != 0) return made;
  }
  Holder rendered;
  const int32_t result = context.bridge->applySettings(source.get(), params->presetObject(), params->threadCount(),
                                                       work.progress, *rendered.out());
  if (result != 0) return result;
  __ZRImage* picture = documentPicture(rendered.get());
  __ZRImage* fit = nullptr;
  const int32_t fitResult = picture ? fitted(picture, spec.size, fit) : kZRObjectNotObtainedErr;
  if (fitResult != 0) return fitResult;
  replacePicture(outcome, fit);
  // The render is in the stack's working space: into the photo's profile or sRGB like
  // every picture made, the render's own picture kept for the rendered document.
  if (outcome.ownProfilePicture) ZRImageRelease(outcome.ownProfilePicture);
  outcome.ownProfilePicture = nullptr;
  const int32_t converted = pictureToKept(rendered.get(), source.get(), outcome);
  if (converted != 0) return converted;
  if (decoded.get()) decoded.reset(rendered.release());
  outcome.variant = spec.variant;
  outcome.settingsApplied = true;
  return 0;
}

// The document the requesters receive.
int32_t makeOutcomeDocument(Work& work, Holder& embedded, Holder& decoded, JobOutcome& outcome) {
  ZRPreviewSvcParams* first = work.tickets.first().params;
  __ZRImage* preview = outcome.picture;
  bool ownPreview = false;
  if (first->deliver()) {
    __ZRImage* copy = nullptr;
    const int32_t result = ZRImageCreateCopy(outcome.picture, &copy);
    if (result != 0) return result;
    preview = copy;
    ownPreview = true;
  }
  __ZRImage* thumbnail = nullptr;
  work.entry->getThumbnailCopy(thumbnail);
  int32_t result = 0;
  if (decoded.get()) {
    // The decoded document keeps its pixels, raw data and metadata; its previews are the
    // pictures made.
    if (outcome.level != kPreviewSvcLevelFullSize)
      ZRDocSetIntermediatePreview(decoded.get(), outcome.ownProfilePicture ? outcome.ownProfilePicture : preview);
    if (thumbnail) ZRDocSetThumbnail(decoded.get(), thumbnail);
    outcome.doc = decoded.release();
  } else {
    __ZRMetaData* meta = embedded.get() ? ZRDocGetMetaData(embedded.get()) : nullptr;
    result = makeDocument(preview, thumbnail, work.entry->documentSize(), meta, outcome.doc);
  }
  if (thumbnail) ZRImageRelease(thumbnail);
  if (ownPreview) ZRImageRelease(preview);
  return result;
}

// The file's size and modification time, as a failure remembers them (-1 and 0 for a file
// that is not there).
struct FileStamp {
  int64_t size = -1;
  int64_t modified = 0;
};

FileStamp stampOf(const ZRQtPath& path) {
  const QFileInfo info(path.text());
  if (!info.exists()) return {};
  return {info.size(), info.lastModified().toMSecsSinceEpoch()};
}

int32_t failureKindOf(int32_t status, const ZRQtPath& path) {
  if (status == 0 || status == kUserCancelledErr) return kPreviewSvcFailureNone;
  return (status == ENOENT || !path.exists()) ? kPreviewSvcFailureMissing : kPreviewSvcFailureDecode;
}

ZRPreviewSvcEntry::Timing timingOf(const WorkSpec& spec, bool fromDisk) {
  if (fromDisk) return ZRPreviewSvcEntry::kTimingDiskCache;
  if (spec.kindFlags & kPreviewSvcKindFullSize) return ZRPreviewSvcEntry::kTimingComposite;
  if (isThumbnailOnly(spec)) return ZRPreviewSvcEntry::kTimingThumbnail;
  return ZRPreviewSvcEntry::kTimingPreview;
}

}  // namespace

JobOutcome::~JobOutcome() {
  if (doc) ZRDocRelease(doc);
  if (picture) ZRImageRelease(picture);
  if (ownProfilePicture) ZRImageRelease(ownProfilePicture);
}

bool memoryHit(ZRPreviewSvcEntry* entry, const WorkSpec& spec, __ZRImage*& image, int32_t& level) {
  image = nullptr;
  level = entry->previewLevel(spec.variant);
  int32_t serial = 0;
  entry->getPreviewCopy(image, spec.variant, serial);
  if (image && serial >= spec.serial &&
      serves(ZRImageGetWidth(image), ZRImageGetHeight(image), level, spec, entry->documentSize()))
    return true;
  if (image) ZRImageRelease(image);
  image = nullptr;
  if (isThumbnailOnly(spec) && spec.variant.isEmpty()) {
    entry->getThumbnailLQCopy(image, serial);
    level = kPreviewSvcLevelThumbnail;
    if (image && serial >= spec.serial) return true;
    if (image) ZRImageRelease(image);
    image = nullptr;
  }
  return false;
}

void runJob(const JobContext& context, Work& work, JobOutcome& outcome) {
  const auto started = std::chrono::steady_clock::now();
  const WorkSpec& spec = work.spec;
  ZRPreviewSvcEntry* entry = work.entry;
  // A file that failed and has not changed since fails again without being read: a view
  // that keeps asking for a photo the decoders cannot read does not decode it over and
  // over. Taken before the file is read, so a file that changes meanwhile is read again.
  const FileStamp stamp = stampOf(work.path);
  if (entry->failedWithFileAsIs(stamp.size, stamp.modified)) {
    outcome.status = entry->error();
    outcome.failureKind = failureKindOf(outcome.status, work.path);
    outcome.nanoseconds =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - started).count();
    return;
  }
  const ZRExploreKey key = work.tickets.first().params->key().isValid() ? work.tickets.first().params->key() : entry->key();
  Holder embedded;
  Holder decoded;
  ZRImageCache* cache = nullptr;
  if (spec.useDiskCache && context.diskCache && ZRImageCacheMgr::getCacheCopy(context.diskCache, cache) != 0)
    cache = nullptr;

  // The memory cache, then the disk cache.
  __ZRImage* held = nullptr;
  if (memoryHit(entry, spec, held, outcome.level)) {
    replacePicture(outcome, held);
    outcome.variant = spec.variant;
    // The memory keeps each variant apart: the settings' one was made with them, and a
    // requester told otherwise would draw them over it a second time.
    outcome.settingsApplied = !spec.variant.isEmpty();
    outcome.fromMemoryCache = true;
  } else if (cache) {
    readDiskCache(cache, work, outcome);
  }

  ZRPreviewSvcDecodeRequest request = decodeRequest(work);
  if (!outcome.picture) askMetadata(context.tools, key, request);
  // The file's embedded pictures, when they are allowed and large enough.
  const bool embeddedAllowed =
      spec.useEmbedded && !(spec.kindFlags & (kPreviewSvcKindFullSize | kPreviewSvcKindAccurate | kPreviewSvcKindRawProxy));
  if (!outcome.picture && embeddedAllowed && !cancelled(work.progress)) {
    outcome.status = context.decoder->readEmbedded(request, work.progress, *embedded.out(), outcome.implementation);
    __ZRImage* candidate = embeddedPicture(embedded.get(), spec.kindFlags);
    const ZRSize box = spec.size;
    if (outcome.status == 0 && candidate &&
        (box.width > 0 && covers(ZRImageGetWidth(candidate), ZRImageGetHeight(candidate), box))) {
      __ZRImage* fit = nullptr;
      outcome.status = fitted(candidate, box, fit);
      replacePicture(outcome, fit);
      if (outcome.status == 0) outcome.status = pictureToKept(embedded.get(), embedded.get(), outcome);
      const bool small = ZRImageGetWidth(candidate) <= kPreviewSvcThumbnailWidth &&
                         ZRImageGetHeight(candidate) <= kPreviewSvcThumbnailHeight;
      outcome.level = (small || isThumbnailOnly(spec)) ? kPreviewSvcLevelThumbnail : kPreviewSvcLevelEmbedded;
    }
    // A file whose pictures are not enough is decoded; a failed read of them is not the
    // end either (the decoder may read what the extractor could not).
    if (outcome.status != kUserCancelledErr) outcome.status = 0;
  }
  // The decode.
  if (!outcome.picture && outcome.status == 0 && !cancelled(work.progress)) {
    outcome.status = context.decoder->decode(request, work.progress, *decoded.out(), outcome.implementation);
    __ZRImage* source = outcome.status == 0 ? documentPicture(decoded.get()) : nullptr;
    if (source) {
      const ZRRect bounds = ZRImageGetBounds(source);
      outcome.decodedBytes = int64_t(bounds.width) * bounds.height * ZRImageGetNumPlanes(source) *
                             std::max<int32_t>(1, ZRImageGetDepth(source) / 8);
    }
    if (outcome.status == 0 && !source) outcome.status = kZRInvalidDataErr;
    if (outcome.status == 0) {
      __ZRImage* fit = nullptr;
      const bool whole = spec.kindFlags & kPreviewSvcKindFullSize;
      outcome.status = fitted(source, whole ? ZRSize{0, 0} : spec.size, fit);
      replacePicture(outcome, fit);
      if (outcome.status == 0) outcome.status = pictureToKept(decoded.get(), decoded.get(), outcome);
      outcome.level = whole ? kPreviewSvcLevelFullSize : kPreviewSvcLevelDecoded;
    }
  }
  if (outcome.status == 0 && cancelled(work.progress)) outcome.status = kUserCancelledErr;
  const bool made = outcome.status == 0 && outcome.picture && !outcome.fromMemoryCache && !outcome.fromDiskCache;
  if (made) {
    outcome.variant.clear();
    outcome.status = renderSettings(context, work, decoded, outcome);
    // The step of a state machine names the level of what it makes; a full-size picture
    // stays one.
    if (spec.level != 0 && outcome.level != kPreviewSvcLevelFullSize) outcome.level = spec.level;
  }

  if (outcome.status == 0 && outcome.picture) {
    const ZRSize size = documentSizeOf(decoded.get() ? decoded.get() : embedded.get());
    if (size.width > 0 && size.height > 0) entry->setDocumentSize(size);
    // The picture fitted to the thumbnail box, for the memory's small thumbnail and the disk
    // cache's alike.
    __ZRImage* small = nullptr;
    if (!outcome.fromMemoryCache) {
      int32_t serial = spec.serial;
      for (const Ticket& ticket : work.tickets) serial = std::max(serial, ticket.params->serial());
      __ZRImage* kept = compacted(outcome.picture);
      entry->setPreview(kept, outcome.variant, serial, outcome.level);
      ZRImageRelease(kept);
      if (outcome.variant.isEmpty() && fitted(outcome.picture, kThumbnailBox, small) == 0) {
        __ZRImage* keptSmall = compacted(small);
        entry->setThumbnailLQ(keptSmall, QString(), serial);
        ZRImageRelease(keptSmall);
      }
    }
    // A picture the memory held goes to the job's disk cache too when that cache has none:
    // photos shown before their folder was catalogued would never reach the catalogued
    // folders' cache, and each start would decode them again.
    if (cache && (made || (outcome.fromMemoryCache && !storedOnDisk(cache, work))))
      writeDiskCache(cache, work, outcome, small);
    if (small) ZRImageRelease(small);
    if (decoded.get()) saveMetadata(context.tools, key, outcome.implementation, decoded.get());
    else if (embedded.get()) saveMetadata(context.tools, key, outcome.implementation, embedded.get());
    outcome.status = makeOutcomeDocument(work, embedded, decoded, outcome);
  }
  if (cache) cache->Release();

  outcome.failureKind = failureKindOf(outcome.status, work.path);
  if (outcome.status == 0) {
    entry->setState(kPreviewSvcStateReady);
    entry->setError(0);
  } else if (outcome.status != kUserCancelledErr) {
    entry->setState(kPreviewSvcStateFailed);
    entry->setError(outcome.status);
    entry->setFailedFile(stamp.size, stamp.modified);
  } else {
    entry->setState(outcome.picture ? kPreviewSvcStateReady : kPreviewSvcStateNew);
  }
  outcome.nanoseconds =
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - started).count();
  if (outcome.status == 0) entry->setTiming(timingOf(spec, outcome.fromDiskCache), outcome.nanoseconds);
}

}  // namespace preview
