/*
 * Turns one photo path at a time into a document, a rendered picture, image-format options or a
 * preview request. State about the current photo is gathered in a fixed order: reset() drops the
 * previous photo, readCatalogue() finds key, guid and properties, and readSettings() then uses the
 * path and guid to ask the bridge for a settings record. load() and makeOptions() share
 * buildOptions(), which reads the properties gathered before it. render() works on the document
 * load() left behind. Apart from the mutex-guarded bridge and name table, the state belongs to the
 * builder and has no lock.
 */
#include <ZRQtPreview/ZRQtPhotoBuilder.h>

#include <ZRQtExplore/ZRExploreMetadataLocker.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtPreview/ZRPreviewSvcEntry.h>
#include <ZRQtPreview/ZRPreviewSvcTypes.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRImageFormat.h>

#include <CoreFoundation/CFString.h>

#include <QHash>

#include <mutex>

namespace {

std::mutex gBridgeLock;
// Read and written only under gBridgeLock; other code works with the counted copy from
// settingsBridgeCopy().
IZRPhotoSettingsBridge* gBridge = nullptr;  // retained

// Passes the code through unchanged, so it can wrap a return or a condition. A cancellation is an
// ordinary outcome and is not logged.
int32_t logged(int32_t result) {
  if (result != 0 && result != kUserCancelledErr) ZR_LOG_EVENT(result);
  return result;
}

// The text as a new CoreFoundation string (+1), or null when empty.
CFStringRef cfText(const QString& text) {
  if (text.isEmpty()) return nullptr;
  // Both sides count UTF-16 units, so size() is the right length: "Zeta" gives 4, and a character
  // outside the basic plane counts as 2.
  return CFStringCreateWithCharacters(nullptr, reinterpret_cast<const UniChar*>(text.utf16()), text.size());
}

// Image-format options borrow the camera's names and may outlive the builder that made
// them: the names are kept for the process (the cameras of a collection are few).
CFStringRef internedName(const QString& text) {
  struct Names {
    std::mutex lock;
    QHash<QString, CFStringRef> byText;
    ~Names() {
      for (CFStringRef name : byText)
        if (name) CFRelease(name);
    }
  };
  static Names names;
  // Returning before the lookup keeps empty text out of the table.
  if (text.isEmpty()) return nullptr;
  std::lock_guard<std::mutex> guard(names.lock);
  // Inserts a null entry for a new text and fills it through the reference, so a second call with
  // the same text returns the same string. If creation failed the entry stays null and the next
  // call tries again. The table owns the string; callers must not release it.
  CFStringRef& name = names.byText[text];
  if (!name) name = cfText(text);
  return name;
}

}  // namespace

ZRQtPhotoBuilder::ZRQtPhotoBuilder() = default;

ZRQtPhotoBuilder::~ZRQtPhotoBuilder() {
  // Releases document, properties and settings by the same route as a change of photo; the lens
  // data is an option rather than photo state, so it is released separately.
  reset(ZRQtPath());
  if (mLens) ZRImageFormatReleaseLensCorrectionData(mLens);
}

void ZRQtPhotoBuilder::setSettingsBridge(IZRPhotoSettingsBridge* bridge) {
  // The new bridge is retained before the old one is let go, so installing the bridge already in
  // place cannot drop its last reference.
  if (bridge) bridge->AddRef();
  IZRPhotoSettingsBridge* previous = nullptr;
  {
    std::lock_guard<std::mutex> lock(gBridgeLock);
    previous = gBridge;
    gBridge = bridge;
  }
  // Released outside the lock: a last release may run the bridge's destructor, and the mutex is
  // not recursive should that code come back here.
  if (previous) previous->Release();
}

IZRPhotoSettingsBridge* ZRQtPhotoBuilder::settingsBridgeCopy() {
  std::lock_guard<std::mutex> lock(gBridgeLock);
  // The reference is taken while the lock is held; otherwise another thread could replace the
  // bridge and release it between the read and the AddRef.
  if (gBridge) gBridge->AddRef();
  return gBridge;
}

void ZRQtPhotoBuilder::setLensCorrectionData(CImageFormatLensData* lens) {
  // Retain before release, so that passing the data already held does not free it.
  if (lens) ZRImageFormatRetainLensCorrectionData(lens);
  if (mLens) ZRImageFormatReleaseLensCorrectionData(mLens);
  mLens = lens;
}

// Forgets everything learned about a photo but keeps the options: threads, flags, hints, lens
// data, progress and the cached-image function. Pointers lent by doc(), metadataProperties() and
// presetObject() end their guaranteed life here.
void ZRQtPhotoBuilder::reset(const ZRQtPath& path) {
  mPath = path;
  mKey.clear();
  mGuid.clear();
  if (mDoc) ZRDocRelease(mDoc);
  mDoc = nullptr;
  mImplementation = kZRImageFormatImplDefault;
  if (mProperties) mProperties->Release();
  mProperties = nullptr;
  mPropertiesFromCatalogue = false;
  mUnavailable = false;
  mUnsupported = false;
  if (mSettings) mSettings->Release();
  mSettings = nullptr;
  mSettingsUUID.clear();
}

// Expects a preceding reset(), because mProperties is overwritten without a release. Failures are
// not reported to the caller: the photo simply stays without guid or catalogue properties.
void ZRQtPhotoBuilder::readCatalogue(bool catalogue) {
  if (!catalogue) return;
  ZRExploreService* service = ZRExploreService::sharedInstanceAddRef();
  if (!service) return;
  // A key already known is used as it is; the path is looked up only without one, and a failed
  // lookup leaves the key invalid.
  if (!mKey.isValid() && service->keyFromPath(mPath, mKey) != 0) mKey.clear();
  ZRExplorePhoto* photo = nullptr;
  if (mKey.isValid() && logged(service->readPhotoCopy(mKey, photo)) == 0 && photo) {
    mGuid = photo->guid();
    if (ZRExploreMetadataProperties* properties = photo->getMetadataProperties()) {
      mProperties = properties;  // the copy's reference
      mPropertiesFromCatalogue = true;
    }
    photo->Release();
  }
  service->Release();
}

// Callers make sure mSettings is null first, since it is overwritten here. It must follow
// readCatalogue(), or the bridge gets an empty guid and has only the path to go by.
void ZRQtPhotoBuilder::readSettings() {
  IZRPhotoSettingsBridge* bridge = settingsBridgeCopy();
  if (!bridge) return;
  CBaseCore* settings = nullptr;
  QString uuid;
  if (logged(bridge->getSettingsCopy(mPath, mGuid, settings, uuid)) == 0 && settings) {
    mSettings = settings;
    mSettingsUUID = uuid;
  }
  bridge->Release();
}

int32_t ZRQtPhotoBuilder::readFileMetadata() {
  CFURLRef url = mPath.makeCFUrl();
  if (!url) return kZRBadArgumentErr;
  __ZRImageFormatOptions* options = ZRImageFormatOptionsCreate();
  __ZRDoc* described = nullptr;
  // A failed allocation skips the read but still runs down to the shared releases at the end.
  int32_t result = options ? 0 : kZRAllocationErr;
  if (result == 0) {
    ZRImageFormatOptionsSetPreviewTypes(options, kZRPreviewTypeMetaDataOnly);
    result = ZRImageFormatGetPreviews2(url, options, mProgress, &described);
  }
  // A file without metadata yields 0 and leaves mProperties null, so success does not promise
  // properties.
  if (result == 0 && described && ZRDocGetMetaData(described)) {
    ZRExploreMetadataProperties* properties = nullptr;
    result = ZRExploreMetadataProperties::fromZRMetadata(ZRDocGetMetaData(described), properties);
    if (result == 0) mProperties = properties;
  }
  if (described) ZRDocRelease(described);
  if (options) ZRImageFormatOptionsRelease(options);
  CFRelease(url);
  return result;
}

int32_t ZRQtPhotoBuilder::makeOptions(const ZRQtPath& path, __ZRImageFormatOptions*& options) {
  options = nullptr;
  if (path.isEmpty()) return logged(kZRBadArgumentErr);
  // State for the same path is reused while it holds properties or a document. With neither, each
  // call gathers it afresh; a different path also drops the loaded document.
  if (path != mPath || (!mProperties && !mDoc)) {
    reset(path);
    readCatalogue(true);
    if (!mProperties && path.exists()) {
      // A photo the catalogue does not describe is described by its file: a missing or
      // unreadable description is no reason not to read the file itself.
      const int32_t described = readFileMetadata();
      // Only a cancellation ends the call; other failures fall through to options built without
      // properties.
      if (described == kUserCancelledErr) return described;
    }
  }
  return buildOptions(path, options);
}

int32_t ZRQtPhotoBuilder::buildOptions(const ZRQtPath& path, __ZRImageFormatOptions*& options) {
  options = ZRImageFormatOptionsCreate();
  if (!options) return logged(kZRAllocationErr);
  const bool raw = mRawHint || path.isRawPhoto();
  ZRImageFormatOptionsSetThreadCount(options, mThreads);
  ZRImageFormatOptionsSetLoad16Bit(options, m16Bit ? 1 : 0);
  if (batchFlag(kBatchSkipThumbnail)) ZRImageFormatOptionsSetSkipThumbnail(options, 1);
  if (batchFlag(kBatchCompositeOnly)) ZRImageFormatOptionsSetCompositeOnly(options, 1);
  // The photo as a whole is what a non-destructive module works on: a layered file's own
  // merged picture, where it holds one, comes with its layers.
  if (mNonDestructiveComposite) ZRImageFormatOptionsSetLoadMergedImage(options, 1);
  // The raw engine's reads leave the XMP sidecar out unless asked for it.
  if (!batchFlag(kBatchReadSidecar)) ZRImageFormatOptionsSetPreviewTypes(options, kZRPreviewTypeNoSidecar);
  if (mProperties) {
    ZRExploreMetadataLocker lock(mProperties);
    const int32_t orientation = mProperties->orientation();
    // Only 1 to 8 are valid orientations, and the value must come from the catalogue with the
    // batch flag set. A catalogued 6 is passed on; a 0, or a 6 read from the file, leaves the
    // option untouched.
    if (mPropertiesFromCatalogue && batchFlag(kBatchCatalogueMetadata) && orientation >= 1 && orientation <= 8)
      ZRImageFormatOptionsSetOrientation(options, orientation);
    if (raw) {
      // Named cameras let the reader be chosen without opening the file.
      CFStringRef make = internedName(mProperties->text(ZRExploreMetadataProperties::kMake));
      CFStringRef model = internedName(mProperties->text(ZRExploreMetadataProperties::kModel));
      // The names are given as a pair or not at all: a make without a model sets neither.
      if (make && model) {
        ZRImageFormatOptionsSetCameraMake(options, make);
        ZRImageFormatOptionsSetCameraModel(options, model);
      }
    }
  }
  if (raw && mLensCorrection && mLens) ZRImageFormatOptionsSetLensCorrectionData(options, mLens);
  if (raw && mCachedImage) {
    __ZRImage* reference = nullptr;
    // The reference picture is optional: a failed fetch is logged and the options are still
    // returned with 0.
    const int32_t fetched = mCachedImage(path, kImageCacheKindPreview, kPreviewSvcLevelFinal, reference);
    if (fetched == 0 && reference) ZRImageFormatOptionsSetRefImage(options, reference);
    else if (fetched != 0) logged(fetched);
    if (reference) ZRImageRelease(reference);
  }
  return 0;
}

int32_t ZRQtPhotoBuilder::load(const ZRQtPath& path) {
  reset(path);
  if (path.isEmpty()) return logged(kZRBadArgumentErr);
  readCatalogue(true);
  // Neither flag stops the load; the reader still runs and its code decides the result.
  mUnavailable = !path.exists();
  mUnsupported = !ZRPreviewSvcEntry::isFileSupported(path);
  __ZRImageFormatOptions* options = nullptr;
  int32_t result = buildOptions(path, options);
  if (result != 0) return result;
  CFURLRef url = path.makeCFUrl();
  __ZRDoc* doc = nullptr;
  result = ZRImageFormatCreateDocFromFile(url, mProgress, options, &doc);
  // Must be read before the options are released, and is taken on failure too, so implementation()
  // then reflects the failed attempt.
  mImplementation = ZRImageFormatOptionsGetImplementation(options);
  CFRelease(url);
  ZRImageFormatOptionsRelease(options);
  if (result != 0) {
    if (doc) ZRDocRelease(doc);
    return result;
  }
  mDoc = doc;
  // Catalogue properties win. Otherwise the file's replace what is there, and a failed conversion
  // leaves the old ones without failing the load.
  if (!mPropertiesFromCatalogue && ZRDocGetMetaData(mDoc)) {
    ZRExploreMetadataProperties* properties = nullptr;
    if (ZRExploreMetadataProperties::fromZRMetadata(ZRDocGetMetaData(mDoc), properties) == 0) {
      if (mProperties) mProperties->Release();
      mProperties = properties;
    }
  }
  return 0;
}

int32_t ZRQtPhotoBuilder::render(bool applySettings, bool keepLayers, __ZRDoc*& doc) {
  doc = nullptr;
  if (!mDoc) return logged(kZRBadArgumentErr);
  // The merged picture is stored in the document, so layers are merged once: with three layers and
  // no composite the first render merges, and the next finds the composite and skips this.
  if (!keepLayers && mNonDestructiveComposite && !ZRDocGetCompositeImage(mDoc) && ZRDocGetLayerCount(mDoc) > 1) {
    __ZRImage* composite = nullptr;
    const int32_t merged = mergeLayers(mDoc, mProgress, composite);
    if (merged != 0) {
      if (composite) ZRImageRelease(composite);
      return logged(merged);
    }
    if (composite) {
      ZRDocSetCompositeImage(mDoc, composite);
      ZRImageRelease(composite);
    }
  }
  // The caller gets its own reference, so releasing the result leaves the builder's document
  // loaded for further renders.
  ZRDocRetain(mDoc);
  doc = mDoc;
  if (!applySettings) return 0;
  if (!mSettings) readSettings();
  if (!mSettings) return 0;
  IZRPhotoSettingsBridge* bridge = settingsBridgeCopy();
  if (!bridge) return 0;
  __ZRDoc* rendered = nullptr;
  const int32_t result = bridge->applySettings(mDoc, mSettings, mThreads, mProgress, rendered);
  bridge->Release();
  // Gives back the reference taken for the unrendered document, because the caller receives the
  // bridge's document instead, or null on failure.
  ZRDocRelease(doc);
  doc = nullptr;
  if (result != 0) {
    if (rendered) ZRDocRelease(rendered);
    return logged(result);
  }
  doc = rendered;
  return 0;
}

int32_t ZRQtPhotoBuilder::render(bool applySettings, __ZRImage*& image, __ZRColorProfile*& profile) {
  image = nullptr;
  profile = nullptr;
  __ZRDoc* doc = nullptr;
  const int32_t result = render(applySettings, false, doc);
  if (result != 0) return result;
  __ZRImage* picture = ZRDocGetCompositeOrFirstLayerImage(doc);
  if (!picture) {
    ZRDocRelease(doc);
    return logged(kZRInvalidDataErr);
  }
  // The picture is borrowed from the document, so it and the profile are retained before the
  // document is released. A null profile is still a success.
  image = ZRImageRetain(picture);
  if (__ZRColorProfile* own = ZRDocGetColorProfile(doc)) {
    ZRColorProfileRetain(own);
    profile = own;
  }
  ZRDocRelease(doc);
  return 0;
}

int32_t ZRQtPhotoBuilder::nonDestructiveSettingsExist(const ZRQtPath& path, bool& exists) {
  exists = false;
  if (path.isEmpty()) return logged(kZRBadArgumentErr);
  if (path != mPath) {
    reset(path);
    readCatalogue(true);
  }
  // A record already held answers at once; a photo without one is asked about again on each call.
  if (!mSettings) readSettings();
  exists = mSettings != nullptr;
  return 0;
}

int32_t ZRQtPhotoBuilder::makeParams(const ZRQtPath& path, ZRPreviewSvcParams*& params, bool catalogue) {
  params = nullptr;
  // Taken before reset(), which overwrites mPath and clears mKey. This is how the key overload
  // hands its key over, and why a repeated request for the same path keeps its key even with
  // catalogue false.
  const ZRExploreKey known = path == mPath ? mKey : ZRExploreKey();
  // Also drops a loaded document, so render() needs a new load() after this call.
  reset(path);
  if (path.isEmpty()) return logged(kZRBadArgumentErr);
  mKey = known;
  mUnavailable = !path.exists();
  mUnsupported = !ZRPreviewSvcEntry::isFileSupported(path);
  readCatalogue(catalogue);
  readSettings();
  params = new ZRPreviewSvcParams(path);
  params->setKey(mKey);
  params->setGuid(mGuid);
  params->setRaw(mRawHint || path.isRawPhoto());
  params->setThreadCount(mThreads);
  if (mProperties) {
    ZRExploreMetadataLocker lock(mProperties);
    const int32_t orientation = mProperties->orientation();
    if (orientation >= 1 && orientation <= 8) params->setOrientation(orientation);
    params->setSecondOrientation(mProperties->cameraOrientation());
    params->setCameraMake(mProperties->text(ZRExploreMetadataProperties::kMake));
    params->setCameraModel(mProperties->text(ZRExploreMetadataProperties::kModel));
    if (mProperties->width() > 0 && mProperties->height() > 0)
      params->setDocumentSize(ZRSize{mProperties->width(), mProperties->height()});
  }
  if (mSettings) params->setPresetObject(mSettings, mSettingsUUID);
  if (params->isRaw() && mLensCorrection && mLens) params->setLensCorrectionData(mLens);
  ZRImageCacheParams* cache = nullptr;
  // Asked last, when the key is known. Unlike a catalogue or settings failure, an error here fails
  // the whole request and params goes back to null.
  const int32_t result = makeCacheParams(mKey, cache);
  if (cache) {
    params->setDiskCacheParams(cache);
    cache->Release();
  }
  if (result != 0) {
    params->Release();
    params = nullptr;
    return logged(result);
  }
  return 0;
}

int32_t ZRQtPhotoBuilder::makeParams(const ZRExploreKey& key, ZRPreviewSvcParams*& params) {
  params = nullptr;
  if (!key.isValid()) return logged(kZRBadArgumentErr);
  ZRExploreService* service = ZRExploreService::sharedInstanceAddRef();
  ZRQtPath path;
  int32_t result = service ? service->pathFromKey(key, path) : kZRObjectNotObtainedErr;
  if (service) service->Release();
  if (result != 0) return logged(result);
  if (path.isEmpty()) return logged(kZRBadArgumentErr);
  // Seeds path and key so that the call below sees a matching path and carries the key through its
  // reset.
  mPath = path;
  mKey = key;
  return makeParams(path, params, true);
}

// Null with 0 means no composite was made; render() then goes on with the document as it is.
int32_t ZRQtPhotoBuilder::mergeLayers(__ZRDoc*, __ZRProgress*, __ZRImage*& image) {
  image = nullptr;
  return 0;
}

int32_t ZRQtPhotoBuilder::makeCacheParams(const ZRExploreKey&, ZRImageCacheParams*& params) {
  params = nullptr;
  return 0;
}
