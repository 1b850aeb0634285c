// BRModelAdaptor: pictures. Cell thumbnails from the resized-image cache (a preview job
// queued when none is current), badges, container previews, the filmstrip's thumbnail and
// the default images. Main thread.
#include "BRModelAdaptor.h"

#include "KLUtils.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtExplore/ZRExploreBaseItem.h>
#include <ZRQtExplore/ZRExploreFolder.h>
#include <ZRQtExplore/ZRExplorePhoto.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtNd/ZRNDPresetWrapper.h>
#include <ZRQtNd/ZRNDService.h>
#include <ZRQtPreview/ZRPreviewSvc.h>
#include <ZRQtPreview/ZRPreviewSvcEntry.h>
#include <ZRQtPreview/ZRPreviewSvcTypes.h>
#include <ZRQtBase/ZRQtDisplayPicture.h>
#include <ZRQtBase/ZRQtImageUtils.h>
#include <ZRWidgets/MavrelBrowserCache.h>
#include <ZRWidgets/ZRWidgetsImages.h>

#include <cmath>

namespace {

// Answers the browse grid's and filmstrip's picture requests on the main thread without waiting
// for a decode. A cell request reads the item from the catalogue, looks in the resized-image cache
// and, when nothing current is there, leaves a job with the preview worker and returns an older
// picture, a default or a null image for now. Container previews follow the same path through the
// container's first representative photo, while the filmstrip reads the preview service's entry
// directly. Serials tie it together: a picture is current when its serial is at least the key's
// serial. Items, entries and settings obtained here are released before each method returns.
void logUnlessCancelled(int32_t code, int32_t line) {
  // Zero and a user cancel leave no log entry. The line passed in is the caller's, so an entry
  // points at the call that failed.
  if (code != 0 && code != kUserCancelledErr) ZRLogEvent(code, "BRModelAdaptor", line);
}

// The tolerance, in pixels, of the sized lookup in the resized-image cache.
constexpr int32_t kSizeTolerance = 10;

// Whether the preview service's last decode of the file failed. Such a file stays on the
// service's exclusion list until it changes, so a new job would not make a picture either.
bool lastDecodeFailed(ZRPreviewSvc* service, const ZRQtPath& path) {
  // No service or no entry counts as not failed, so a file the service has not met yet still gets
  // its job.
  ZRPreviewSvcEntry* entry = service != nullptr ? service->checkCacheCopy(path) : nullptr;
  if (entry == nullptr) return false;
  // The state is read before the entry's reference is given up.
  const bool failed = entry->state() == kPreviewSvcStateFailed;
  entry->Release();
  return failed;
}

}  // namespace

QImage BRModelAdaptor::scaledDefault(QImage& copy, const QImage& source, const QSize& size) {
  // The copy is made once, at the size of the first usable request, and later sizes get that same
  // copy until someone resets it to a null image. An empty size makes no copy, so a later call can
  // still make one. A 200x100 source asked for at 100x100 becomes 100x50.
  if (copy.isNull() && !source.isNull() && size.isValid() && !size.isEmpty())
    copy = source.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  return copy;
}

QImage BRModelAdaptor::getDefaultFolderImage(const QSize& size) { return scaledDefault(mFolderDefault, mFolderImage, size); }
QImage BRModelAdaptor::getDefaultDriveImage(const QSize& size) { return scaledDefault(mDriveDefault, mHardDriveBadge, size); }
QImage BRModelAdaptor::getDefaultAlbumImage(const QSize& size) { return scaledDefault(mAlbumDefault, mAlbumBadge, size); }
QImage BRModelAdaptor::getDefaultSmartAlbumImage(const QSize& size) {
  return scaledDefault(mSmartAlbumImage, mSmartAlbumBadge, size);
}
QImage BRModelAdaptor::getItemUnavailableImage(const QSize& size) {
  return scaledDefault(mUnavailableDefault, mUnavailableImage, size);
}

// Photos go through getPhotoImage with fallback allowed and folders get the default folder
// picture. Other item types, and keys the catalogue cannot read, give a null image.
QImage BRModelAdaptor::imageForItem(const ZRExploreKey& key, const QSize& size, bool bypass) {
  log(3, QStringLiteral("BRModelAdaptor::imageForItem (") + key.show() + QStringLiteral(")"));
  // A bypass request leaves the cell size and the defaults alone. After cells of 100x100, a bypass
  // request at 400x400 for a folder still gets the copy made for 100x100, and the grid's next
  // 100x100 request has nothing to rebuild.
  if (!bypass && size != mLastItemSize) {
    // Cell-sized defaults follow the cell; drive and smart-album pictures keep theirs.
    mFolderDefault = QImage();
    mUnavailableDefault = QImage();
    mAlbumDefault = QImage();
    mLastItemSize = size;
  }
  getTypeByID(key);
  if (mCatalogue == nullptr) return QImage();
  ZRExploreBaseItem* item = nullptr;
  if (mCatalogue->readCopy(key, kExploreReadItemOnly, item) != 0 || item == nullptr) return QImage();
  QImage image;
  if (item->type() == kExploreItemTypePhoto)
    image = getPhotoImage(item, size, bypass, true);
  else if (item->type() == kExploreItemTypeFolder)
    image = getDefaultFolderImage(size);
  item->Release();
  return image;
}

// Tries in order: a cached picture near the wanted size, a new preview job, then a cached picture
// of another size. The job only enters the worker's queue, so its picture can serve a later call
// but not this one.
QImage BRModelAdaptor::getPhotoImage(ZRExploreBaseItem* item, const QSize& size, bool bypass, bool allowFallback) {
  const qreal ratio = ZRWidgetsGetDevicePixelRatio();
  // Cache lookups and resizes work in device pixels: a 101-pixel width at ratio 1.5 is 151.5 and
  // rounds to 152.
  const QSize pixels(static_cast<int32_t>(std::lround(size.width() * ratio)),
                     static_cast<int32_t>(std::lround(size.height() * ratio)));
  // Width goes in the upper 32 bits and height in the lower, in one atomic store, so a reader
  // cannot pair a new width with an old height. The casts through unsigned 32 bits keep a negative
  // height from spreading into the width. The store comes before the early returns because the
  // worker's queued delivery asks for pixelSize() later.
  mPixelSize.store((static_cast<uint64_t>(static_cast<uint32_t>(pixels.width())) << 32) |
                   static_cast<uint32_t>(pixels.height()));
  if (item == nullptr || item->type() != kExploreItemTypePhoto) return QImage();
  const ZRExploreKey key = item->key();
  log(3, QStringLiteral("   getPhotoImage inKey: ") + key.show());
  auto* photo = static_cast<ZRExplorePhoto*>(item);
  // A photo whose file is not there shows the unavailable picture and asks for nothing.
  if (photo->state() == ZRExplorePhoto::kStateUnavailable) return getItemUnavailableImage(size);
  const int32_t current = serial(key);
  QImage answer;
  // With bypass set, both the sized lookup and the waiting check are skipped, so the call goes on
  // to queue a job even if a resize is pending.
  if (mCache != nullptr && !bypass && allowFallback) {
    int32_t cachedSerial = 0;
    bool stale = false;
    const QImage cached = mCache->get(key, pixels, cachedSerial, stale, kSizeTolerance);
    if (cached.isNull()) {
      // A resize for this size and serial is already on its way, so a second job would only repeat
      // it; the cell stays empty until then.
      if (mCache->waiting(key, pixels, current)) {
        log(3, QStringLiteral("  Waiting on a resized preview for name: %1  sn:%2").arg(photo->name()).arg(current));
        return QImage();
      }
    } else {
      // Stale is separate from the serial: a stale picture with a current serial is still returned
      // below, while a replacement is resized from what the service holds.
      if (stale && !mCache->waiting(key, pixels, current)) {
        log(3, QStringLiteral("   Preview is marked stale in cache %1  sn:%2").arg(photo->name()).arg(current));
        logUnlessCancelled(queuePreviewForResize(item, pixels), __LINE__);
      }
      // With a key serial of 7, a cached 7 is returned at once. A cached 6 is kept as the answer
      // and shown while the job queued below makes a newer one.
      if (cachedSerial >= current) return cached;
      log(3, QStringLiteral("   Preview is out of date! name: %1  sn:%2").arg(photo->name()).arg(current));
      answer = cached;
    }
  }
  // A file the service could not decode (a truncated or damaged one) shows the unavailable
  // picture rather than an empty cell that waits for ever.
  if (answer.isNull() && lastDecodeFailed(mPreviewSvc, photo->path())) return getItemUnavailableImage(size);
  // The size passed here does not decide the preview's size: queuePreviewImpl ignores it and uses
  // sizeForPreview().
  queuePreview(photo, QSize(mMaxPreviewSize.width, mMaxPreviewSize.height));
  if (!answer.isNull()) return answer;
  if (mCache == nullptr || !allowFallback) return QImage();
  // Last resort: any picture of the key, unless it is older than the key's serial.
  int32_t anySerial = 0;
  // This lookup takes no size, so the picture may be much smaller or larger than the cell and has
  // to be scaled. It runs for bypass requests too.
  const QImage any = mCache->get(key, anySerial);
  if (any.isNull() || anySerial < current) return QImage();
  log(1, QStringLiteral("Last ditch preview found for %1 %2,%3")
             .arg(photo->path().filename())
             .arg(any.width())
             .arg(any.height()));
  return any.scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// Resizes only what the preview service already holds and never starts a decode. A missing
// service, cache, settings service or entry returns 0, so 0 does not mean that a resize was
// queued.
int32_t BRModelAdaptor::queuePreviewForResize(ZRExploreBaseItem* item, const QSize& size) {
  if (item == nullptr || mPreviewSvc == nullptr || mCache == nullptr) return 0;
  const ZRExploreKey key = item->key();
  const int32_t current = serial(key);
  ZRNDService* settings = mServices.photoSettingsAddRef();
  if (settings == nullptr) return 0;
  ZRPreviewSvcEntry* entry = mPreviewSvc->checkCacheCopy(item->path());
  if (entry == nullptr) {
    settings->Release();
    return 0;
  }
  ZRNDPresetWrapper* develop = nullptr;
  const int32_t code = settings->getSettingForPhotoCopy(item->guid(), develop, true);
  if (code != 0) {
    // When the settings cannot be read the right variant is unknown, so nothing is resized and the
    // code goes back to the caller.
    logUnlessCancelled(code, __LINE__);
  } else {
    // The preset's uuid selects the preview made with those settings; a photo without a preset
    // asks with an empty variant.
    const QString variant = develop != nullptr ? develop->uuid() : QString();
    __ZRImage* image = nullptr;
    int32_t imageSerial = 0;
    entry->getPreviewCopy(image, variant, imageSerial);
    if (image != nullptr) {
      const ZRRect bounds = ZRImageGetBounds(image);
      // An older image is still queued, but under its own serial, not the current one, so it is
      // not passed off as current.
      if (imageSerial < current) log(3, QStringLiteral("Current ZRImage out of date: ") + item->name());
      log(3, QStringLiteral("Queue preview from PS of size: %1x%2  %3").arg(bounds.width).arg(bounds.height).arg(item->name()));
      if (!mCache->queuePreviewForResize(key, image, size, imageSerial))
        log(3, QStringLiteral("Cache preview not queued: ") + item->name());
      ZRImageRelease(image);
    }
  }
  if (develop != nullptr) develop->Release();
  entry->Release();
  settings->Release();
  return code;
}

// Skips the resized-image cache and takes the service's most recent preview, whatever its variant.
// The available flag turns false only for a photo in the unavailable state; a failed read returns
// null with the flag still true and the serial 0.
__ZRImage* BRModelAdaptor::getPhotoImage(const ZRExploreKey& key, const QSize& size, bool queueAlways, bool unused,
                                         bool& available, int32_t& serialOut) {
  (void)unused;
  serialOut = 0;
  available = true;
  if (mCatalogue == nullptr) return nullptr;
  ZRExplorePhoto* photo = nullptr;
  const int32_t code = mCatalogue->readPhotoCopy(key, photo);
  if (code != 0 || photo == nullptr) {
    logUnlessCancelled(code, __LINE__);
    return nullptr;
  }
  if (photo->state() == ZRExplorePhoto::kStateUnavailable) {
    available = false;
    photo->Release();
    return nullptr;
  }
  serialOut = serial(key);
  __ZRImage* image = nullptr;
  ZRPreviewSvcEntry* entry = mPreviewSvc != nullptr ? mPreviewSvc->checkCacheCopy(photo->path()) : nullptr;
  if (entry != nullptr) {
    QString variant;
    int32_t imageSerial = 0;
    entry->getMostRecentPreviewCopy(image, variant, imageSerial);
    // The filmstrip gets no outdated picture: a preview of serial 6 for a key at 7 is released and
    // null is returned.
    if (image != nullptr && imageSerial < serialOut) {
      ZRImageRelease(image);
      image = nullptr;
    }
    entry->Release();
  }
  // The entry was released above, so its pointer may only be compared with null here. An entry
  // without a current picture queues nothing unless queueAlways is set.
  if (entry == nullptr || queueAlways) queuePreview(photo, size);
  photo->Release();
  return image;
}

// Shows the first key recorded for the folder. With none recorded it returns a null image and does
// not search for one.
QImage BRModelAdaptor::getFolderPreview(ZRExploreBaseItem* item, const QSize& size, bool bypass) {
  if (item == nullptr || mCatalogue == nullptr) return QImage();
  const QList<ZRExploreKey> shown = getAdditionalVisibleKeys(item->key());
  if (shown.isEmpty()) return QImage();
  ZRExploreBaseItem* representative = nullptr;
  const int32_t code = mCatalogue->readCopy(shown.first(), kExploreReadItemOnly, representative);
  // A failed read must leave the cover alone: only a successful read that finds no item shows that
  // the photo is gone.
  if (code != 0) {
    logUnlessCancelled(code, __LINE__);
    return QImage();
  }
  if (representative == nullptr) {
    // The cover left the catalogue: the folder picks another one next time.
    if (item->type() == kExploreItemTypeFolder) {
      item->setPreviewKey(ZRExploreKey());
      QString error;
      // Writes the cleared cover key back to the catalogue. A failed update is only logged, and
      // this call returns a null image either way.
      logUnlessCancelled(mCatalogue->update(item, 0, nullptr, error), __LINE__);
    }
    return QImage();
  }
  const QImage image = getPhotoImage(representative, size, bypass, true);
  representative->Release();
  return image;
}

// Works as getFolderPreview does, except that a missing cover changes nothing in the catalogue.
QImage BRModelAdaptor::getAlbumPreview(ZRExploreBaseItem* item, const QSize& size, bool bypass) {
  if (item == nullptr || mCatalogue == nullptr) return QImage();
  const QList<ZRExploreKey> shown = getAdditionalVisibleKeys(item->key());
  if (shown.isEmpty()) return QImage();
  ZRExploreBaseItem* representative = nullptr;
  const int32_t code = mCatalogue->readCopy(shown.first(), kExploreReadItemOnly, representative);
  logUnlessCancelled(code, __LINE__);
  if (code != 0 || representative == nullptr) return QImage();
  const QImage image = getPhotoImage(representative, size, bypass, true);
  representative->Release();
  return image;
}

QImage BRModelAdaptor::getSmartAlbumPreview(ZRExploreBaseItem* item, const QSize& size, bool bypass) {
  return getAlbumPreview(item, size, bypass);
}

QImage BRModelAdaptor::previewForFolder(const ZRExploreKey& key, const QSize& size, int32_t unused) {
  (void)unused;
  // An inactive adaptor answers nothing, so no preview jobs start from here between deactivate and
  // activate.
  if (!mActive || mCatalogue == nullptr) return QImage();
  ZRExploreBaseItem* item = nullptr;
  if (mCatalogue->readCopy(key, kExploreReadDefault, item) != 0 || item == nullptr) return QImage();
  QImage image;
  switch (item->type()) {
    case kExploreItemTypeFolder: image = getFolderPreview(item, size, false); break;
    case kExploreItemTypePhoto: image = getPhotoImage(item, size, false, true); break;
    case kExploreItemTypeAlbum: image = getAlbumPreview(item, size, false); break;
    case kExploreItemTypeSmartAlbum: image = getSmartAlbumPreview(item, size, false); break;
    default: break;
  }
  item->Release();
  return image;
}

QImage BRModelAdaptor::overlayForItem(const ZRExploreKey& key) {
  if (mCatalogue == nullptr) return QImage();
  ZRExploreBaseItem* item = nullptr;
  if (mCatalogue->readCopy(key, kExploreReadItemOnly, item) != 0 || item == nullptr) return QImage();
  QImage badge;
  if (item->type() == kExploreItemTypeSmartAlbum) {
    badge = mSmartAlbumBadge;
  } else if (item->type() == kExploreItemTypeAlbum) {
    badge = mAlbumBadge;
  } else if (item->type() == kExploreItemTypeFolder) {
    // The first match wins, so the order sets the priority: a folder's own overlay, then volume,
    // favourite, cloud roots and the plain badge. A favourite folder that is also the Dropbox root
    // shows the favourite badge.
    const QString overlay = static_cast<ZRExploreFolder*>(item)->overlayPath();
    QString cloud;
    if (!overlay.isEmpty())
      badge = ZRWidgetsLoadImage(overlay);
    else if (item->path().isVolume())
      badge = mHardDriveBadge;
    else if (item->favoriteCount() > 0)
      badge = mFavoriteFolderBadge;
    else if (KLUtils::getDropboxPath(cloud) && ZRQtPath(cloud, true) == item->path())
      badge = mDropboxBadge;
    else if (KLUtils::getGooglePath(cloud) && ZRQtPath(cloud, true) == item->path())
      badge = mGoogleDriveBadge;
    else if (KLUtils::getOneDrivePath(cloud) && ZRQtPath(cloud, true) == item->path())
      badge = mOneDriveBadge;
    else
      badge = mFolderBadge;
  }
  item->Release();
  return badge;
}

QImage BRModelAdaptor::preparePreview(__ZRImage* preview, const QString& keyText, int32_t width, int32_t height) {
  const ZRRect box = ZRRectMake(0, 0, width, height);
  // The fit uses the preview's own bounds, so a 300x200 preview in a 150x150 box gives 150x100.
  // The scaling below can then ignore the aspect ratio, as the proportions are already settled.
  const ZRRect fitted = ZRRectFitInRectProportional(ZRImageGetBounds(preview), box);
  // The service's pictures carry their profile (none: sRGB); the cell shows them in the
  // display's profile.
  const QImage converted = ZRQtDisplayPicture::fromImage(preview, nullptr);
  if (converted.isNull()) {
    log(1, QStringLiteral("ODM: Invalid thumbnail; invalidate imageRef key: ") + keyText);
    return QImage();
  }
  log(2, QStringLiteral("   valid inKey: ") + keyText + QStringLiteral("  tmpImage"));
  return converted.scaled(QSize(fitted.width, fitted.height), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Empties only the resized-image cache; the scaled default pictures stay until the cell size
// changes.
void BRModelAdaptor::clearCache() {
  if (mCache != nullptr) mCache->clear();
}

void BRModelAdaptor::removeFromLocalResizedImageCache(const ZRExploreKey& key) {
  if (mCache != nullptr) mCache->remove({key});
}
