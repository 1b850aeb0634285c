#include "BRModelAdaptor.h"

#include "BRUtils.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRQtCore/ZRExploreBaseItem.h>
#include <ZRQtCore/ZRExploreParams.h>
#include <ZRQtCore/ZRExploreService.h>
#include <ZRQtCore/ZRPreviewSvc.h>
#include <ZRQtCore/ZRPreviewSvcEntry.h>
#include <ZRQtCore/ZRPreviewSvcParams.h>
#include <ZRQtCore/ZRPreviewSvcRunnable.h>
#include <ZRQtCore/ZRPreviewSvcTypes.h>
#include <ZRQtCore/ZRQtImageUtils.h>
#include <ZRWidgets/MavrelBrowserCache.h>
#include <ZRWidgets/MavrelBrowserController.h>

#include <QCollator>
#include <QMetaObject>
#include <QPointer>

#include <algorithm>

namespace {

const char kGridClientName[] = "BrowseGridView";

}  // namespace

BRModelAdaptor::BRModelAdaptor(QObject* parent) : MavrelCommonObjectModel(parent), mCache(new MavrelBrowserCache()) {
  // The cache fits pictures on its own threads; the grid hears of them on the main thread.
  QPointer<BRModelAdaptor> self(this);
  mCache->setCallback([self](const ZRExploreKey& key, int32_t serial) {
    QMetaObject::invokeMethod(
        self.data(),
        [self, key, serial] {
          if (self && self->mGrid) self->mGrid->onResizeReady(key, serial);
        },
        Qt::QueuedConnection);
  });
  if (ZRPreviewSvc* service = ZRPreviewSvc::sharedInstance())
    mClientID = service->makeClientID(QString::fromLatin1(kGridClientName));
}

BRModelAdaptor::~BRModelAdaptor() {
  mCache->setCallback({});
  mCache->clearQueue(true);
  mCache->Release();
}

void BRModelAdaptor::activate() { mActive = true; }
void BRModelAdaptor::deactivate() { mActive = false; }

void BRModelAdaptor::shutdown() {
  mActive = false;
  if (ZRPreviewSvc* service = ZRPreviewSvc::sharedInstance(); service && mClientID >= 0)
    service->cancelJobByClientID(mClientID);
  mCache->clearQueue(true);
}

void BRModelAdaptor::invalidate(const ZRExploreKey& key) {
  makeSerial(key);
  mCache->setStale(key);
  mPending.remove(key);
}

void BRModelAdaptor::clearCache() {
  mCache->clear();
  mPending.clear();
}

int32_t BRModelAdaptor::explorePath(const ZRQtPath& path, const ZRQtPathFilter& filter, int32_t metadata,
                                    bool recursive, int32_t itemTypes, bool limitDepth, int32_t maxDepth,
                                    __ZRProgress* progress, ZRExploreKey& key) {
  ZRExploreService* service = ZRExploreService::sharedInstance();
  if (service == nullptr) return kZRObjectNotObtainedErr;
  const ZRExploreParams params(filter, recursive, limitDepth ? maxDepth : 0, itemTypes, {}, metadata);
  return service->explore(ZRQtPath(path.text(), true), params, key, progress);
}

int32_t BRModelAdaptor::getChildren(const ZRExploreKey& container, QList<ZRExploreKey>& children) {
  ZRExploreService* service = ZRExploreService::sharedInstance();
  if (service == nullptr) return kZRObjectNotObtainedErr;
  ZRExploreBaseItem* item = nullptr;
  const int32_t result = service->readCopy(container, 0, item);
  if (result != 0) return result;
  if (item == nullptr) return kZRNotFoundErr;
  QList<ZRExploreKey> keys;
  item->getChildren(keys);
  item->Release();
  // Hidden and application files never show; folders come first, then by name in
  // natural order.
  QList<QPair<ZRExploreKey, ZRQtPath>> shown;
  for (const ZRExploreKey& key : keys) {
    ZRQtPath path;
    ExploreItemType type = kExploreItemTypeUnknown;
    if (service->pathFromKey(key, path, type) != 0) continue;
    if (!BRUtils::isVisible(path)) continue;
    if (type == kExploreItemTypeFolder && mIgnoredFolders.contains(path.filename())) continue;
    shown.append({key, ZRQtPath(path.text(), type == kExploreItemTypeFolder)});
  }
  QCollator collator;
  collator.setNumericMode(true);
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::stable_sort(shown.begin(), shown.end(), [&collator](const auto& a, const auto& b) {
    if (a.second.isFolder() != b.second.isFolder()) return a.second.isFolder();
    return collator.compare(a.second.filename(), b.second.filename()) < 0;
  });
  children.clear();
  for (const auto& entry : shown) children.append(entry.first);
  return kZRNoErr;
}

ExploreItemType BRModelAdaptor::getTypeByID(const ZRExploreKey& key) {
  ZRExploreService* service = ZRExploreService::sharedInstance();
  ZRQtPath path;
  ExploreItemType type = kExploreItemTypeUnknown;
  if (service == nullptr || !key.isValid() || service->pathFromKey(key, path, type) != 0) return kExploreItemTypeUnknown;
  return type;
}

bool BRModelAdaptor::isContainer(const ZRExploreKey& key) {
  const ExploreItemType type = getTypeByID(key);
  return type == kExploreItemTypeFolder || type == kExploreItemTypeAlbum || type == kExploreItemTypeSmartAlbum;
}

ZRExploreKey BRModelAdaptor::parent(const ZRExploreKey& key) {
  const ZRQtPath path = getObjectPathByID(key);
  if (path.isEmpty()) return ZRExploreKey();
  return getObjectIDByPath(path.pathOnly());
}

QString BRModelAdaptor::labelForItem(const ZRExploreKey& key) { return getObjectPathByID(key).filename(); }

ZRQtPath BRModelAdaptor::getObjectPathByID(const ZRExploreKey& key) {
  ZRExploreService* service = ZRExploreService::sharedInstance();
  ZRQtPath path;
  ExploreItemType type = kExploreItemTypeUnknown;
  if (service == nullptr || !key.isValid() || service->pathFromKey(key, path, type) != 0) return ZRQtPath();
  return ZRQtPath(path.text(), type == kExploreItemTypeFolder);
}

ZRExploreKey BRModelAdaptor::getObjectIDByPath(const ZRQtPath& path) {
  ZRExploreService* service = ZRExploreService::sharedInstance();
  ZRExploreKey key;
  if (service == nullptr || path.isEmpty() || service->keyFromPath(path, key) != 0) return ZRExploreKey();
  return key;
}

QImage BRModelAdaptor::imageForItem(const ZRExploreKey& key, const QSize& size, bool bypass) {
  (void)bypass;
  if (!key.isValid() || isContainer(key)) return QImage();
  const int32_t current = serial(key);
  int32_t cached = 0;
  bool stale = false;
  const QImage image = mCache->get(key, size, cached, stale, 10);
  if ((image.isNull() || stale || cached < current) && !mPending.contains(key) && !mCache->waiting(key, size, current))
    requestPreview(key, getObjectPathByID(key), size, current);
  return image;
}

void BRModelAdaptor::requestPreview(const ZRExploreKey& key, const ZRQtPath& path, const QSize& size, int32_t serial) {
  ZRPreviewSvc* service = ZRPreviewSvc::sharedInstance();
  if (service == nullptr || path.isEmpty()) return;
  auto* params = new ZRPreviewSvcParams(path);
  params->setKey(key);
  params->setClientID(mClientID);
  params->setClientName(QString::fromLatin1(kGridClientName));
  params->setSerial(serial);
  // A picture large enough for the biggest cell: the preview fitted to twice the cell.
  params->setKindFlags(kPreviewSvcKindPreview);
  params->setSize(ZRSize{std::max(size.width() * 2, 160), std::max(size.height() * 2, 120)});
  QPointer<BRModelAdaptor> self(this);
  params->setCompletion([self, key, path, size, serial](ZRPreviewSvcRunnable* runnable) {
    const int32_t status = runnable != nullptr ? runnable->status() : kZRObjectNotObtainedErr;
    QMetaObject::invokeMethod(
        self.data(),
        [self, key, path, size, serial, status] {
          if (self) self->previewArrived(key, path, size, serial, status);
        },
        Qt::QueuedConnection);
  });
  mPending.insert(key);
  if (service->queueJob(params) != 0) mPending.remove(key);
  params->Release();
}

void BRModelAdaptor::previewArrived(const ZRExploreKey& key, const ZRQtPath& path, const QSize& size, int32_t serial,
                                    int32_t status) {
  mPending.remove(key);
  if (status != 0) return;
  ZRPreviewSvc* service = ZRPreviewSvc::sharedInstance();
  if (service == nullptr) return;
  ZRPreviewSvcEntry* entry = service->checkCacheCopy(path);
  if (entry == nullptr) return;
  __ZRImage* picture = nullptr;
  int32_t made = 0;
  entry->getPreviewCopy(picture, QString(), made);
  if (picture == nullptr) entry->getThumbnailCopy(picture);
  entry->Release();
  if (picture == nullptr) return;
  const QImage image = ZRQtImageUtils::createQImageFromZRImage(picture);
  ZRImageRelease(picture);
  if (!image.isNull()) mCache->queuePreviewForResize(key, image, size, serial);
}

void BRModelAdaptor::removeFromLocalResizedImageCache(const ZRExploreKey& key) {
  mCache->remove({key});
  mPending.remove(key);
}

void BRModelAdaptor::clearWaitingQueue(bool all) {
  if (ZRPreviewSvc* service = ZRPreviewSvc::sharedInstance(); service && mClientID >= 0)
    service->clearProcessingByClient(mClientID);
  mCache->clearQueue(all);
  mPending.clear();
}
