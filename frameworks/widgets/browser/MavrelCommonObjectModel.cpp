#include <ZRWidgets/MavrelCommonObjectModel.h>
#include "BrowserHashErase.h"

#include <ZRCore/ZRErrors.h>
#include <ZRQtBase/ZRQtLog.h>

#include <QMutexLocker>

#include <algorithm>

#include <atomic>

namespace {

int32_t NextModelID() {
  static std::atomic<int32_t> sNext{0};
  return ++sNext;
}

}  // namespace

MavrelCommonObjectModel::MavrelCommonObjectModel(QObject* parent) : QObject(parent), mID(NextModelID()) {}

MavrelCommonObjectModel::~MavrelCommonObjectModel() = default;

int32_t MavrelCommonObjectModel::serial(const ZRExploreKey& key) const {
  QMutexLocker lock(&mSerialLock);
  return mSerials.value(key, 0);
}

int32_t MavrelCommonObjectModel::makeSerial(const ZRExploreKey& key) {
  QMutexLocker lock(&mSerialLock);
  int32_t& serial = mSerials[key];
  return ++serial;
}

void MavrelCommonObjectModel::setSortParams(const ZRExploreSortParams& params) {
  if (params != mSortParams) mSortChanged = true;
  mSortParams = params;
}

int32_t MavrelCommonObjectModel::explorePath(const ZRQtPath&, const ZRQtPathFilter&, int32_t, bool, int32_t, bool,
                                             int32_t, __ZRProgress*, ZRExploreKey& key) {
  key.clear();
  return kZRNotSupportedErr;
}

void MavrelCommonObjectModel::setSortType(ZRExploreSortParams::SortType type) {
  sortParamsForChange().setSortType(type);
}

void MavrelCommonObjectModel::setAscendingSort(bool ascending) { sortParamsForChange().setAscending(ascending); }

void MavrelCommonObjectModel::clearLocalResizedImageCache() {}
void MavrelCommonObjectModel::removeFromLocalResizedImageCache(const ZRExploreKey&) {}
ZRExploreKey MavrelCommonObjectModel::rootKey() { return mRootKey; }
void MavrelCommonObjectModel::setRootKey(const ZRExploreKey& key) { mRootKey = key; }
QString MavrelCommonObjectModel::getIDString() { return mIDString; }
void MavrelCommonObjectModel::setIDString(const QString& id) { mIDString = id; }
bool MavrelCommonObjectModel::isFactoryPresetModel() { return false; }
ZRExploreKey MavrelCommonObjectModel::getFactoryItemID() { return ZRExploreKey(); }
bool MavrelCommonObjectModel::isEffectsFactoryPresetModel() { return false; }
bool MavrelCommonObjectModel::isUserPresetModel() { return false; }
void MavrelCommonObjectModel::setJobHold(bool hold) { mJobHold = hold; }
bool MavrelCommonObjectModel::isJobHoldSet() { return mJobHold; }
bool MavrelCommonObjectModel::isContainer(const ZRExploreKey&) { return false; }
ExploreItemType MavrelCommonObjectModel::getTypeByID(const ZRExploreKey&) { return kExploreItemTypeUnknown; }
QList<ZRExploreKey> MavrelCommonObjectModel::getContainersList() { return {}; }

int32_t MavrelCommonObjectModel::getAllItemsList(QList<ZRExploreKey>& keys, const ZRExploreKey&) {
  keys.clear();
  return kZRNoErr;
}

QList<ZRExploreKey> MavrelCommonObjectModel::getSortedContainersList() { return {}; }

int32_t MavrelCommonObjectModel::getChildren(const ZRExploreKey&, QList<ZRExploreKey>& children) {
  children.clear();
  return kZRNoErr;
}

bool MavrelCommonObjectModel::isChildOf(const ZRExploreKey& child, const ZRExploreKey& parentKey) {
  return parentKey.isValid() && parent(child) == parentKey;
}

ZRExploreKey MavrelCommonObjectModel::parent(const ZRExploreKey&) { return ZRExploreKey(); }
int32_t MavrelCommonObjectModel::numParents(const ZRExploreKey& key) { return parent(key).isValid() ? 1 : 0; }
void MavrelCommonObjectModel::setHidePath(bool hide) { mHidePath = hide; }
bool MavrelCommonObjectModel::isHidePathSet() { return mHidePath; }
bool MavrelCommonObjectModel::alreadyProcessed(const ZRExploreKey&) { return false; }
ZRExploreKey MavrelCommonObjectModel::getObjectIDByPath(const ZRQtPath&) { return ZRExploreKey(); }
void MavrelCommonObjectModel::updateModelMapPath(const ZRQtPath&, const ZRQtPath&) {}

int32_t MavrelCommonObjectModel::rename(const ZRExploreKey& oldKey, const ZRExploreKey& newKey) {
  if (!oldKey.isValid() || !newKey.isValid()) return kZRBadArgumentErr;
  QMutexLocker lock(&mSerialLock);
  // The new key keeps counting from the old one, so pictures made under either stay
  // ordered.
  if (mSerials.contains(oldKey)) {
    const int32_t moved = TakeKey(mSerials, oldKey);
    mSerials[newKey] = std::max(mSerials.value(newKey), moved);
  }
  return kZRNoErr;
}

QImage MavrelCommonObjectModel::imageForItem(const ZRExploreKey&, const QSize&, bool) { return QImage(); }
QImage MavrelCommonObjectModel::overlayForItem(const ZRExploreKey&) { return QImage(); }
QString MavrelCommonObjectModel::labelForItem(const ZRExploreKey&) { return QString(); }
ZRQtPath MavrelCommonObjectModel::getObjectPathByID(const ZRExploreKey&) { return ZRQtPath(); }
QString MavrelCommonObjectModel::getTooltipByID(const ZRExploreKey& key) { return getObjectPathByID(key).text(); }
QList<ZRExploreKey> MavrelCommonObjectModel::getNonContainerIDList() { return {}; }
void MavrelCommonObjectModel::loadContainers(const ZRExploreKey&) {}
void MavrelCommonObjectModel::clearThumbnailProcessing() {}
void MavrelCommonObjectModel::clearThumbnailCache() {}
void MavrelCommonObjectModel::invalidateFullThumbnail(const ZRExploreKey&) {}
void MavrelCommonObjectModel::toggleFavorite(const ZRExploreKey&) {}
bool MavrelCommonObjectModel::needsFavoriteIcon(const ZRExploreKey&) { return false; }
bool MavrelCommonObjectModel::isPaintIn(const ZRExploreKey&) { return false; }
bool MavrelCommonObjectModel::isBugIn(const ZRExploreKey&) { return false; }
bool MavrelCommonObjectModel::isFullSize(const ZRExploreKey&) { return false; }
QImage MavrelCommonObjectModel::previewForFolder(const ZRExploreKey&, const QSize&, int32_t) { return QImage(); }
void MavrelCommonObjectModel::setPauseFSWatcher(bool) {}
void MavrelCommonObjectModel::clearWaitingQueue(bool) {}
bool MavrelCommonObjectModel::isImageFileValid(const ZRExploreKey& key) { return key.isValid(); }
bool MavrelCommonObjectModel::isFavoritesModel() { return false; }
bool MavrelCommonObjectModel::isFactoryFavoritesModel() { return false; }
bool MavrelCommonObjectModel::isUserFavoritesModel() { return false; }
ZRExploreKey MavrelCommonObjectModel::getFactoryFavoritesItemID() { return ZRExploreKey(); }
ZRExploreKey MavrelCommonObjectModel::getUserFavoritesItemID() { return ZRExploreKey(); }
ZRExploreKey MavrelCommonObjectModel::getUserPresetsItemID() { return ZRExploreKey(); }
QList<ZRExploreKey> MavrelCommonObjectModel::getUpdateFiltersList() { return {}; }
int32_t MavrelCommonObjectModel::addFolder(const ZRQtPath&) { return kZRNotSupportedErr; }
void MavrelCommonObjectModel::activate() {}
void MavrelCommonObjectModel::deactivate() {}

void MavrelCommonObjectModel::dump() {
  ZRQtLog::LogParams params;
  params.level = 1;
  params.header = QStringLiteral("MavrelCommonObjectModel");
  ZRQtLog::log(params, 1,
               QStringLiteral("model %1 \"%2\" root %3 sort %4%5")
                   .arg(mID)
                   .arg(mIDString, mRootKey.show())
                   .arg(mSortParams.sortType())
                   .arg(mSortParams.ascending() ? QStringLiteral(" ascending") : QStringLiteral(" descending")));
}
