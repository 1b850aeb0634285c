#include "YSExploreItem.h"

#include <ZRQtExplore/ZRExploreItemLocker.h>
#include <ZRQtExplore/ZRExploreService.h>

YSExploreItem::~YSExploreItem() {
  if (mAlbum) mAlbum->Release();
  if (mSmartAlbum) mSmartAlbum->Release();
  if (mFolder) mFolder->Release();
}

namespace {

// The item of the key read with its own fields only, when it is of the kind asked for.
template <typename Kind>
int32_t readOwnFields(ZRExploreService* service, const QString& exploreId, Kind*& out) {
  ZRExploreBaseItem* item = nullptr;
  const int32_t result = service->readCopy(ZRExploreKey(exploreId), kExploreReadItemOnly, item);
  out = dynamic_cast<Kind*>(item);
  if (out == nullptr && item != nullptr) item->Release();
  return result;
}

}  // namespace

int32_t YSExploreItem::initialize(const QString& exploreId, YSPublishedItemType type, Reading reading) {
  mExploreId = exploreId;
  mType = type;
  mReading = reading;
  const bool ownFields = reading == kOwnFieldsOnly;
  ZRExploreService* service = mCatalogue();
  int32_t result = 0;
  if (service != nullptr && !exploreId.isEmpty()) {
    switch (type) {
      case kYSPublishedItemTypeFolder:
        result = ownFields ? readOwnFields(service, exploreId, mFolder)
                           : service->readFolderCopy(ZRExploreKey(exploreId), mFolder);
        break;
      case kYSPublishedItemTypeSmartAlbum:
        mSmartAlbum = service->getSmartAlbumByGuidCopy(exploreId);
        result = mSmartAlbum ? 0 : -1;
        break;
      case kYSPublishedItemTypeAlbum:
        result = ownFields ? readOwnFields(service, exploreId, mAlbum)
                           : service->readAlbumCopy(ZRExploreKey(exploreId), mAlbum);
        break;
      default:
        break;
    }
  }
  if (!mAlbum && !mSmartAlbum && !mFolder) return -1;
  return result;
}

QString YSExploreItem::name() const {
  if (mAlbum) return mAlbum->name();
  if (mFolder) return mFolder->name();
  if (mSmartAlbum) return mSmartAlbum->name();
  return QString();
}

ZRExploreKey YSExploreItem::exploreKey() const {
  if (mAlbum) return mAlbum->key();
  if (mFolder) return mFolder->key();
  return ZRExploreKey();
}

ZRQtPath YSExploreItem::path() const { return mFolder ? mFolder->path() : ZRQtPath(); }

bool YSExploreItem::publish() const {
  if (mAlbum) return mAlbum->isPublished();
  if (mFolder) return mFolder->isPublished();
  if (mSmartAlbum) return mSmartAlbum->published();
  return false;
}

int32_t YSExploreItem::updatePublishState(bool published) {
  ZRExploreService* service = mCatalogue();
  if (service == nullptr) return 0;
  if (mReading == kOwnFieldsOnly && (mAlbum || mFolder)) return -1;
  QString errorText;
  if (mAlbum) {
    mAlbum->setPublished(published);
    return service->update(mAlbum, kExploreUpdateItem, nullptr, errorText);
  }
  if (mFolder) {
    mFolder->setPublished(published);
    return service->update(mFolder, kExploreUpdateItem, nullptr, errorText);
  }
  if (mSmartAlbum) {
    mSmartAlbum->setPublished(published);
    return service->saveSmartAlbum(mSmartAlbum, true, nullptr);
  }
  return 0;
}

bool YSExploreItem::watched() const { return mFolder && mFolder->watchCount() > 0; }

int32_t YSExploreItem::children(QStringList& list) const {
  if (mReading == kOwnFieldsOnly && (mAlbum || mFolder)) return -1;
  if (mAlbum) {
    QList<ZRExploreKey> keys;
    {
      ZRExploreItemLocker lock(mAlbum);
      mAlbum->getChildren(keys);
    }
    ZRExploreService* service = mCatalogue();
    if (service == nullptr || keys.isEmpty()) return 0;
    QStringList guids;
    const int32_t result = service->guidsForKeys(keys, guids);
    if (result != 0) return result;
    for (const QString& guid : guids)
      if (!guid.isEmpty()) list.append(guid);
    return 0;
  }
  if (mFolder) return childrenFromFolder(mFolder, list);
  if (mSmartAlbum) return childrenFromSmartAlbum(list);
  return 0;
}

int32_t YSExploreItem::childrenFromFolder(ZRExploreFolder* folder, QStringList& list, int depth) const {
  if (depth > kMaxFolderDepth) return 0;
  ZRExploreService* service = mCatalogue();
  if (service == nullptr) return 0;
  QList<ZRExploreKey> keys;
  {
    ZRExploreItemLocker lock(folder);
    const int32_t result = folder->getChildren(keys);
    if (result != 0) return result;
  }
  for (const ZRExploreKey& key : keys) {
    ZRExploreBaseItem* item = nullptr;
    int32_t result = service->readCopy(key, kExploreReadItemOnly, item);
    if (result != 0) return result;
    if (item == nullptr) continue;
    if (item->type() == kExploreItemTypeFolder) {
      ZRExploreFolder* sub = nullptr;
      result = service->readFolderCopy(item->key(), sub);
      if (result == 0 && sub != nullptr) {
        result = childrenFromFolder(sub, list, depth + 1);
        sub->Release();
      }
    } else if (item->type() == kExploreItemTypePhoto) {
      list.append(item->guid());
    }
    item->Release();
    if (result != 0) return result;
  }
  return 0;
}

int32_t YSExploreItem::childrenFromSmartAlbum(QStringList& list) const {
  ZRExploreService* service = mCatalogue();
  if (service == nullptr || mSmartAlbum == nullptr) return 0;
  ZRExploreResultView* view = nullptr;
  int32_t result = service->searchSync(*mSmartAlbum, ZRExploreSortParams(), view);
  if (result != 0) return result;
  if (view == nullptr) return 0;
  const QList<ZRExploreKey> keys = view->keys();
  for (const ZRExploreKey& key : keys) {
    ZRExplorePhoto* photo = nullptr;
    result = service->readPhotoCopy(key, photo);
    if (result != 0) break;
    if (photo == nullptr) continue;
    list.append(photo->guid());
    photo->Release();
  }
  view->Release();
  return result;
}
