// BRModelAdaptor: construction, configuration, listings, item queries, representative
// photos, files and folders.
#include "BRModelAdaptor.h"

#include "BRSearchAdvancedCmd.h"

#include "KLSettings.h"
#include "KLUtils.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRProcess.h>
#include <ZRQtBase/ZRConfig.h>
#include <ZRQtExplore/ZRExploreBaseItem.h>
#include <ZRQtExplore/ZRExploreFolder.h>
#include <ZRQtExplore/ZRExploreItemLocker.h>
#include <ZRQtExplore/ZRExploreMetadataProperties.h>
#include <ZRQtExplore/ZRExploreParams.h>
#include <ZRQtExplore/ZRExplorePhoto.h>
#include <ZRQtExplore/ZRExploreResultView.h>
#include <ZRQtExplore/ZRExploreSearchNode.h>
#include <ZRQtExplore/ZRExploreSearchParams.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtPreview/ZRImageCacheParams.h>
#include <ZRQtPreview/ZRPreviewSvc.h>
#include <ZRWidgets/ZRWidgetsImages.h>
#include <ZRQtBase/ZRQtSysInfo.h>
#include <ZRWidgets/MavrelBrowserCache.h>

#include <QCoreApplication>
#include <QMutexLocker>
#include <QQueue>
#include <QReadLocker>
#include <QThread>
#include <QWriteLocker>

namespace {

// Cancelling is the user's choice and not a failure, so it is left out of the log along with
// success.
void logUnlessCancelled(int32_t code, int32_t line) {
  if (code != 0 && code != kUserCancelledErr) ZRLogEvent(code, "BRModelAdaptor", line);
}

// Sizes the worker reads travel as one 64-bit word, so a reader never sees half of one.
uint64_t packSize(const QSize& size) {
  // Width goes in the upper half, height in the lower: 320 x 200 becomes 320 * 2^32 + 200. The
  // casts through uint32_t matter for negative sizes: a height of -1 widened directly would set
  // all 64 bits and overwrite the width.
  return (static_cast<uint64_t>(static_cast<uint32_t>(size.width())) << 32) |
         static_cast<uint32_t>(size.height());
}

QSize unpackSize(uint64_t packed) {
  // Narrowing each half to int32_t brings negative values back, so an invalid QSize of -1 x -1
  // survives the round trip.
  return QSize(static_cast<int32_t>(packed >> 32), static_cast<int32_t>(packed & 0xffffffffu));
}

template <class T>
void replaceRetained(T*& slot, T* value) {
  // The new object is retained before the old one is released. If both are the same object with a
  // single reference, the count goes 1, 2, 1; the other order would destroy it in between. A null
  // value just empties the slot.
  if (value != nullptr) value->AddRef();
  if (slot != nullptr) slot->Release();
  slot = value;
}

}  // namespace

// The worker starts in the initialiser list, before this body runs. That works because it calls
// the adaptor only for queued jobs, and none can be queued yet.
BRModelAdaptor::BRModelAdaptor(const BRPreviewServices& services, const BRSearchServices& searches, QObject* parent)
    : MavrelCommonObjectModel(parent), mServices(services), mSearches(searches), mWorker(this) {
  // The call fills two sizes; the second is not used here.
  ZRSize second{0, 0};
  KLUtils::calculateMaxPreviewSize(mServices.settings(), mMaxPreviewSize, second);
  mFolderBadge.load(QStringLiteral(":/ZRWidgets/Browse/Badges/FolderBadge.png"));
  mFavoriteFolderBadge.load(QStringLiteral(":/ZRWidgets/Browse/Badges/FavoriteFolderBadge.png"));
  mDropboxBadge.load(QStringLiteral(":/ZRWidgets/Browse/Badges/DropBoxBadge.png"));
  mGoogleDriveBadge.load(QStringLiteral(":/ZRWidgets/Browse/Badges/GoogleDriveBadge.png"));
  mOneDriveBadge.load(QStringLiteral(":/ZRWidgets/Browse/Badges/OneDriveBadge.png"));
  mSmartAlbumBadge.load(QStringLiteral(":/ZRWidgets/Browse/Badges/SmartAlbumBadge.png"));
  mAlbumBadge.load(QStringLiteral(":/ZRWidgets/Browse/Badges/AlbumBadge.png"));
  mHardDriveBadge.load(QStringLiteral(":/ZRWidgets/Browse/Badges/HardDriveBadge.png"));
  mFolderImage = ZRWidgetsLoadImage(QStringLiteral(":/ZRWidgets/Browse/BrowseFolder.png"));
  mUnavailableImage = ZRWidgetsLoadImage(QStringLiteral(":/ZRWidgets/MavrelImageUnavailable"));
  // The mount points of the Mac platform are never items of a result; nothing is on Linux.
  if (ZRQtSysInfo::isMacPlatform()) mExcludedPaths.append(ZRQtPath(QStringLiteral("/Volumes"), true));
  // Both pointers carry a reference that the destructor gives back. Either may be null, which is
  // why the methods below test them before use.
  mCatalogue = mServices.catalogueAddRef();
  mPreviewSvc = mServices.previewsAddRef();
  // The grid's own client: its jobs are paused, cancelled and prioritised apart from others.
  if (mPreviewSvc != nullptr) mGridClientID.store(mPreviewSvc->makeClientID(QStringLiteral("BrowseGridView")));
}

BRModelAdaptor::~BRModelAdaptor() {
  // The worker reads this object: it ends before anything here goes.
  mWorker.shutdown();
  mWorker.wait();
  // From here the worker has ended, so the retained objects can go without a lock.
  replaceRetained(mCache, static_cast<MavrelBrowserCache*>(nullptr));
  replaceRetained(mDiskCacheParams, static_cast<ZRImageCacheParams*>(nullptr));
  replaceRetained(mWatchedCacheParams, static_cast<ZRImageCacheParams*>(nullptr));
  replaceRetained(mSearchNode, static_cast<ZRExploreSearchNode*>(nullptr));
  replaceRetained(mFilterNode, static_cast<ZRExploreSearchNode*>(nullptr));
  if (mCatalogue != nullptr) mCatalogue->Release();
  if (mPreviewSvc != nullptr) mPreviewSvc->Release();
}

void BRModelAdaptor::setDiskCacheParams(ZRImageCacheParams* params) {
  // The lock spans both the release of the old object and the store of the new one, so whoever
  // reads the slot under it does not meet a released pointer.
  QMutexLocker locker(&mCacheParamsLock);
  replaceRetained(mDiskCacheParams, params);
}

void BRModelAdaptor::setWatchedContentCacheParams(ZRImageCacheParams* params) {
  QMutexLocker locker(&mCacheParamsLock);
  replaceRetained(mWatchedCacheParams, params);
}

void BRModelAdaptor::setCache(MavrelBrowserCache* cache) { replaceRetained(mCache, cache); }

void BRModelAdaptor::setFilmstripSize(const QSize& size) { mFilmstripSize.store(packSize(size)); }
QSize BRModelAdaptor::filmstripSize() const { return unpackSize(mFilmstripSize.load()); }
QSize BRModelAdaptor::pixelSize() const { return unpackSize(mPixelSize.load()); }

void BRModelAdaptor::loadConfig(ZRConfig* config) {
  bool logging = false;
  if (config != nullptr) config->valueBool(QStringLiteral("browse"), QStringLiteral("browse_model_logging"), logging);
  // log writes messages whose level is at most this value: with 3, levels up to 3 come through;
  // with 0, level 1 and above are dropped. A null config leaves logging off.
  mLogLevel.store(logging ? 3 : 0);
}

// Only signals the worker; the wait for its end is in the destructor. Jobs queued after this are
// ignored.
void BRModelAdaptor::shutdown() { mWorker.shutdown(); }

void BRModelAdaptor::activate() { mActive = true; }

void BRModelAdaptor::deactivate() {
  mActive = false;
  // Drops the jobs still waiting. Those the worker has already taken run to their end.
  mWorker.clear();
}

void BRModelAdaptor::log(int32_t level, const QString& text) const {
  if (mLogLevel.load() >= level) ZRLogUTF8("%s\n", text.toUtf8().constData());
}

// ---- Nodes ----------------------------------------------------------------------------------------------

ZRExploreSearchNode* BRModelAdaptor::searchNode() {
  // Made on first use, so callers need no null test. The pointer is borrowed, and the node is
  // shared: the listings below write their parent or type into it, and those settings stay for the
  // next user of the node.
  if (mSearchNode == nullptr) mSearchNode = new ZRExploreSearchNode();
  return mSearchNode;
}

ZRExploreSearchNode* BRModelAdaptor::filterNode() {
  if (mFilterNode == nullptr) mFilterNode = new ZRExploreSearchNode();
  return mFilterNode;
}

// Releases the node held before, so a pointer got earlier from searchNode is good only if its
// holder took a reference of its own.
void BRModelAdaptor::setSearchNode(ZRExploreSearchNode* node) { replaceRetained(mSearchNode, node); }
void BRModelAdaptor::setFilterNode(ZRExploreSearchNode* node) { replaceRetained(mFilterNode, node); }

// ---- Tables -----------------------------------------------------------------------------------------

void BRModelAdaptor::resetTables() {
  {
    // The state lock is given up before the representative lock is taken. Holding one at a time
    // leaves no lock order to get wrong.
    QWriteLocker locker(&mStateLock);
    mContainers.clear();
  }
  mTypeCache.clear();
  QMutexLocker locker(&mRepresentativeLock);
  mRepresentatives.clear();
}

// Records one item of a result: folders go into the container set, every item's type into the type
// cache. It expects the tables to have been reset for this result.
void BRModelAdaptor::updateState(const ZRExploreResultView& result, int32_t index, ZRExplorePreviewType listingType) {
  // What the search found of each item is enough here: reading every item of a result of
  // tens of thousands again, one read each, took most of the time of a search.
  const ZRExploreKey key = result.keyAt(index);
  const ExploreItemType itemType = result.typeAt(index);
  // A listing type from first-sub-photo upwards applies to all items of the container; below that,
  // each item's own preview type decides.
  ZRExplorePreviewType type = listingType >= kExplorePreviewTypeFirstSubPhoto ? listingType : result.previewTypeAt(index);
  if (itemType == kExploreItemTypeFolder) {
    {
      QWriteLocker locker(&mStateLock);
      mContainers.insert(key);
    }
    // The setting overrides both for folders.
    if (mShowFirstSubPhoto) type = kExplorePreviewTypeFirstSubPhoto;
  }
  // Called for its side effect, the entry in the representative table; the key it returns is not
  // needed. It reads the catalogue and may walk sub-folders, so it is kept to items that show a
  // first photo.
  if (type == kExplorePreviewTypeFirstSubPhoto) photoForParentPreview(key);
  mTypeCache.insert(key, itemType);
}

// ---- Listings ----------------------------------------------------------------------------------------

int32_t BRModelAdaptor::getChildren(const ZRExploreKey& container, QList<ZRExploreKey>& children) {
  // Lists a container through the shared search node and rebuilds the tables from the answer. On
  // failure the children passed in are left as they were.
  ZRExploreSearchNode* node = searchNode();
  ZRExploreSortParams sort = sortParams();
  sort.setThreadCount(ZRProcessGetNumProcessors());
  const ZRExplorePreviewType listingType = getViewTypeFromKey(container);
  // With no catalogue the call reports success and leaves children untouched.
  if (mCatalogue == nullptr) return 0;
  node->params().setParent(container);
  node->params().clearSearchWatchedContent();
  node->params().setExists(true);
  ZRExploreResultView* result = nullptr;
  int32_t code = mCatalogue->searchAdvancedSync(node, sort, result, nullptr, nullptr);
  if (code != 0) {
    logUnlessCancelled(code, __LINE__);
    return code;
  }
  // Reset only once the search has succeeded, so a failed or cancelled listing keeps the tables of
  // the one before. It must come before the loop, which fills them again.
  resetTables();
  children = result != nullptr ? result->keys() : QList<ZRExploreKey>();
  for (int32_t index = 0; result != nullptr && index < result->count(); ++index) updateState(*result, index, listingType);
  if (result != nullptr) result->Release();
  return 0;
}

int32_t BRModelAdaptor::search(const ZRExploreSearchParams& params, ZRExploreResultView*& result) {
  // A node of its own, so the shared search node keeps its settings. It is released as soon as the
  // search returns.
  ZRExploreSearchNode* node = new ZRExploreSearchNode(params);
  const int32_t code = searchAdvanced(node, result);
  node->Release();
  return code;
}

// Runs a search given by its node and rebuilds the tables from it. On success the caller owns the
// result and releases it; it can still be null with a code of 0, so both need testing.
int32_t BRModelAdaptor::searchAdvanced(ZRExploreSearchNode* node, ZRExploreResultView*& result) {
  result = nullptr;
  if (node == nullptr) return 0;
  if (mCatalogue == nullptr) return kZRObjectNotObtainedErr;
  const QList<ZRExploreKey>& parents = node->params().parents();
  // The first parent alone decides the listing type; a search without parents uses the default and
  // leaves the choice to the items.
  const ZRExplorePreviewType listingType =
      parents.isEmpty() ? kExplorePreviewTypeDefault : getViewTypeFromKey(parents.first());
  ZRExploreSortParams sort = sortParams();
  sort.setThreadCount(ZRProcessGetNumProcessors());
  int32_t code = 0;
  // Without an application object there is no main thread to compare with, and the search takes
  // the direct route.
  if (QCoreApplication::instance() != nullptr && QThread::currentThread() == QCoreApplication::instance()->thread()) {
    // On the main thread a search runs behind the cancellable "Searching" window; the
    // command logs its own failures.
    BRSearchAdvancedCmd command(mSearches);
    code = command.searchAdvanced(node, sort, result, nullptr);
    if (code == kUserCancelledErr) return code;
  } else {
    code = mCatalogue->searchAdvancedSync(node, sort, result, nullptr, nullptr);
    logUnlessCancelled(code, __LINE__);
  }
  if (code != 0) return code;
  // No result counts as success with nothing found; the tables keep their previous contents.
  if (result == nullptr) return 0;
  resetTables();
  // Excluded keys are gathered first and removed after the loop, since removing inside it would
  // change the count and the positions the loop relies on.
  QList<ZRExploreKey> excluded;
  for (int32_t index = 0; index < result->count(); ++index) {
    const QString path = result->pathAt(index);
    if (!path.isEmpty() && mExcludedPaths.contains(ZRQtPath(path))) excluded.append(result->keyAt(index));
    updateState(*result, index, listingType);
  }
  for (const ZRExploreKey& key : excluded) result->remove(key);
  return 0;
}

// Lists the folders and makes them the container set. The tables are cleared before the search
// here, so after a failure they are empty and not those of the last listing.
QList<ZRExploreKey> BRModelAdaptor::getSortedContainersList() {
  resetTables();
  if (mCatalogue == nullptr) return {};
  ZRExploreSearchNode* node = searchNode();
  node->setType(kExploreItemTypeFolder);
  ZRExploreResultView* result = nullptr;
  const int32_t code = mCatalogue->searchAdvancedSync(node, sortParams(), result, nullptr, nullptr);
  if (code != 0 || result == nullptr) {
    // Also reached with code 0 and no result, in which case nothing is logged.
    logUnlessCancelled(code, __LINE__);
    return {};
  }
  const QList<ZRExploreKey> keys = result->keys();
  result->Release();
  QWriteLocker locker(&mStateLock);
  // Filled under the lock in one assignment, so isContainer sees either the old set or the
  // complete new one.
  mContainers = QSet<ZRExploreKey>(keys.begin(), keys.end());
  return keys;
}

// The photo counterpart of getSortedContainersList. It leaves the tables alone, and a failure
// looks like an empty list to the caller.
QList<ZRExploreKey> BRModelAdaptor::getNonContainerIDList() {
  if (mCatalogue == nullptr) return {};
  ZRExploreSearchNode* node = searchNode();
  node->setType(kExploreItemTypePhoto);
  ZRExploreResultView* result = nullptr;
  const int32_t code = mCatalogue->searchAdvancedSync(node, sortParams(), result, nullptr, nullptr);
  if (code != 0 || result == nullptr) {
    logUnlessCancelled(code, __LINE__);
    return {};
  }
  const QList<ZRExploreKey> keys = result->keys();
  result->Release();
  return keys;
}

// Unlike the two lists above, this one returns its error, and keys is written only on success.
int32_t BRModelAdaptor::getAllItemsList(QList<ZRExploreKey>& keys, const ZRExploreKey& parentKey) {
  if (mCatalogue == nullptr) {
    ZRLogEvent(kZRObjectNotObtainedErr, "BRModelAdaptor", __LINE__);
    return kZRObjectNotObtainedErr;
  }
  ZRExploreSearchNode* node = searchNode();
  node->params().setParent(parentKey);
  node->setType(kExploreItemTypePhoto);
  ZRExploreResultView* result = nullptr;
  const int32_t code = mCatalogue->searchAdvancedSync(node, sortParams(), result, nullptr, nullptr);
  if (code != 0) {
    logUnlessCancelled(code, __LINE__);
    return code;
  }
  keys = result != nullptr ? result->keys() : QList<ZRExploreKey>();
  if (result != nullptr) result->Release();
  return 0;
}

// ---- Item queries ------------------------------------------------------------------------------------

bool BRModelAdaptor::isContainer(const ZRExploreKey& key) {
  // Answers from the last listing and not from the catalogue: a folder that no listing has
  // recorded gives false.
  QReadLocker locker(&mStateLock);
  return mContainers.contains(key);
}

ExploreItemType BRModelAdaptor::getTypeByID(const ZRExploreKey& key) {
  if (mCatalogue == nullptr || !key.isValid()) return kExploreItemTypeUnknown;
  const auto cached = mTypeCache.constFind(key);
  if (cached != mTypeCache.constEnd()) return cached.value();
  ExploreItemType type = kExploreItemTypeUnknown;
  // Neither a failed read nor an unknown type is cached, so a later call asks the catalogue again.
  if (typeFromKey(key, type) != 0 || type == kExploreItemTypeUnknown) return kExploreItemTypeUnknown;
  mTypeCache.insert(key, type);
  return type;
}

// Returns 0 with the unknown type when the catalogue has no item for the key, so callers test
// both.
int32_t BRModelAdaptor::typeFromKey(const ZRExploreKey& key, ExploreItemType& type) {
  type = kExploreItemTypeUnknown;
  if (mCatalogue == nullptr) return kZRObjectNotObtainedErr;
  ZRExploreBaseItem* item = nullptr;
  const int32_t code = mCatalogue->readCopy(key, kExploreReadItemOnly, item);
  if (code != 0) return code;
  if (item != nullptr) {
    type = item->type();
    item->Release();
  }
  return 0;
}

// Any failure gives the default type; callers cannot tell it from an item that has the default.
ZRExplorePreviewType BRModelAdaptor::getViewTypeFromKey(const ZRExploreKey& key) {
  if (mCatalogue == nullptr) return kExplorePreviewTypeDefault;
  ZRExploreBaseItem* item = nullptr;
  if (mCatalogue->readCopy(key, kExploreReadItemOnly, item) != 0 || item == nullptr) return kExplorePreviewTypeDefault;
  const ZRExplorePreviewType type = item->previewType();
  item->Release();
  return type;
}

QString BRModelAdaptor::labelForItem(const ZRExploreKey& key) {
  if (mCatalogue == nullptr) return QString();
  ZRExploreBaseItem* item = nullptr;
  const int32_t code = mCatalogue->readCopy(key, kExploreReadItemOnly, item);
  if (code != 0 || item == nullptr) {
    ZRLogUTF8("BRModelAdaptor::labelForItem() failed: %d.\n", code);
    return QString();
  }
  // Items without a name are labelled with their file name. The text is taken before the item is
  // released.
  const QString name = item->name().isEmpty() ? item->path().filename() : item->name();
  item->Release();
  return name;
}

QString BRModelAdaptor::getTooltipByID(const ZRExploreKey& key) { return getObjectPathByID(key).text(); }

ZRExploreKey BRModelAdaptor::parent(const ZRExploreKey& key) {
  if (mCatalogue == nullptr) return ZRExploreKey();
  ZRExploreBaseItem* item = nullptr;
  // An invalid key stands for every failure. The grid compares this answer with a valid container,
  // so an item that cannot be read does not count as one of its children.
  if (mCatalogue->readCopy(key, kExploreReadItemOnly, item) != 0 || item == nullptr) return ZRExploreKey();
  const ZRExploreKey parentKey = item->parent();
  item->Release();
  return parentKey;
}

ZRExploreKey BRModelAdaptor::getObjectIDByPath(const ZRQtPath& path) {
  ZRExploreKey key;
  // A fresh key is returned on failure, so nothing the catalogue may have written into the local
  // one gets out.
  if (mCatalogue == nullptr || path.isEmpty() || mCatalogue->keyFromPath(path, key) != 0) return ZRExploreKey();
  return key;
}

ZRQtPath BRModelAdaptor::getObjectPathByID(const ZRExploreKey& key) {
  ZRQtPath path;
  ExploreItemType type = kExploreItemTypeUnknown;
  if (mCatalogue == nullptr || !key.isValid() || mCatalogue->pathFromKey(key, path, type) != 0) return ZRQtPath();
  // The path is built again with the folder flag taken from the item's type.
  return ZRQtPath(path.text(), type == kExploreItemTypeFolder);
}

bool BRModelAdaptor::exists(const ZRExploreKey& key) {
  bool there = false;
  // False means either absent or not answerable: no catalogue and a failed query both end up here.
  return mCatalogue != nullptr && mCatalogue->exists(key, there) == 0 && there;
}

// The caller releases the properties. They stay null, with a return of 0, for a missing item or
// one that is not a photo, so a code of 0 alone does not promise any.
int32_t BRModelAdaptor::getMetaData(const ZRExploreKey& key, ZRExploreMetadataProperties*& properties) {
  properties = nullptr;
  if (mCatalogue == nullptr) return kZRObjectNotObtainedErr;
  // A photo the catalogue holds no metadata for has it read from its file.
  ZRExploreBaseItem* item = nullptr;
  const int32_t code = mCatalogue->readCopy(key, kExploreReadMetadataFromFile, item);
  if (code != 0) {
    logUnlessCancelled(code, __LINE__);
    return code;
  }
  if (item == nullptr) return 0;
  // The type test is what makes the cast valid.
  if (item->type() == kExploreItemTypePhoto) properties = static_cast<ZRExplorePhoto*>(item)->getMetadataProperties();
  item->Release();
  return 0;
}

void BRModelAdaptor::rekey(const ZRExploreKey& oldKey, const ZRExploreKey& newKey) {
  {
    QWriteLocker locker(&mStateLock);
    // remove tells whether the old key was in the set, so a key that was not a container does not
    // become one.
    if (mContainers.remove(oldKey)) mContainers.insert(newKey);
  }
  const auto cached = mTypeCache.find(oldKey);
  if (cached != mTypeCache.end()) {
    // Copied before the erase, which invalidates the iterator.
    const ExploreItemType type = cached.value();
    mTypeCache.erase(cached);
    mTypeCache.insert(newKey, type);
  }
}

// ---- Representative photos ------------------------------------------------------------------------------

QList<ZRExploreKey> BRModelAdaptor::getAdditionalVisibleKeys(const ZRExploreKey& container) const {
  QMutexLocker locker(&mRepresentativeLock);
  // Returns a copy, so the caller can walk it without the lock; an unknown container gives an
  // empty list.
  return mRepresentatives.value(container);
}

void BRModelAdaptor::setAdditionalVisibleKeys(const ZRExploreKey& container, const ZRExploreKey& photo) {
  if (!container.isValid() || !photo.isValid()) return;
  QMutexLocker locker(&mRepresentativeLock);
  // Replaces whatever list the container had: one photo stands for it.
  mRepresentatives.insert(container, QList<ZRExploreKey>{photo});
}

ZRExploreKey BRModelAdaptor::parentOfAdditionalKey(const ZRExploreKey& photo) const {
  QMutexLocker locker(&mRepresentativeLock);
  // Searches every entry, as the table is keyed by container. If a photo stands for several
  // containers, the first one met is returned.
  for (auto it = mRepresentatives.constBegin(); it != mRepresentatives.constEnd(); ++it)
    if (it.value().contains(photo)) return it.key();
  return ZRExploreKey();
}

// Finds the photo that stands for a container: the stored preview key if there is one, otherwise
// the first photo met in a bounded walk. A find is written back to the catalogue, and either
// answer goes into the representative table.
ZRExploreKey BRModelAdaptor::photoForParentPreview(const ZRExploreKey& container) {
  if (mCatalogue == nullptr) return ZRExploreKey();
  ZRExploreBaseItem* item = nullptr;
  if (mCatalogue->readCopy(container, kExploreReadDefault, item) != 0 || item == nullptr) return ZRExploreKey();
  ZRExploreKey answer = item->previewKey();
  if (!answer.isValid()) {
    QList<ZRExploreKey> children;
    int32_t code = 0;
    {
      // The item is locked just while its children are read; the scope ends before any other item
      // is touched.
      ZRExploreItemLocker locker(item);
      code = item->getChildren(children);
    }
    if (code == 0) {
      // The direct children in order, and from each sub-folder its first child only.
      QQueue<ZRExploreKey> queue;
      for (const ZRExploreKey& child : children) queue.enqueue(child);
      // The limit counts items looked at, folders included, so a deep or wide tree cannot hold the
      // caller for long. Example: with children F1, F2 and photo P, looking at F1 and F2 queues
      // their first children behind P, so P is found at the third step if the limit reaches that
      // far.
      for (int32_t looked = 0; looked < kRepresentativeWalkLimit && !queue.isEmpty(); ++looked) {
        const ZRExploreKey next = queue.dequeue();
        ZRExploreBaseItem* child = nullptr;
        // A failed read ends the walk without an answer. A child that is merely gone is passed
        // over, though it uses up a step.
        if (mCatalogue->readCopy(next, kExploreReadDefault, child) != 0) break;
        if (child == nullptr) continue;
        if (child->type() == kExploreItemTypePhoto) {
          answer = next;
          // Released here because the break skips the release at the end of the loop.
          child->Release();
          break;
        }
        QList<ZRExploreKey> grandChildren;
        {
          ZRExploreItemLocker locker(child);
          child->getChildren(grandChildren);
        }
        if (!grandChildren.isEmpty()) queue.enqueue(grandChildren.first());
        child->Release();
      }
    }
    if (answer.isValid()) {
      // With the key stored, the next call gets its answer without a walk. If the update fails,
      // that is logged and the answer is still used for this listing.
      item->setPreviewKey(answer);
      QString error;
      logUnlessCancelled(mCatalogue->update(item, 0, nullptr, error), __LINE__);
    }
  }
  item->Release();
  // Only a valid answer is recorded. The lock is taken after the catalogue work, so readers of the
  // table do not wait for the walk.
  if (answer.isValid()) {
    QMutexLocker locker(&mRepresentativeLock);
    mRepresentatives.insert(container, QList<ZRExploreKey>{answer});
  }
  return answer;
}

// ---- Files and folders ----------------------------------------------------------------------------------

bool BRModelAdaptor::isExtrasPath(const ZRQtPath& path) {
  // A folder that is not set matches nothing; hence the test for empty before the prefix test.
  const auto startsWith = [&path](const ZRQtPath& folder) { return !folder.isEmpty() && path.startsWith(folder); };
  return startsWith(mExtrasPath) || startsWith(mUserExtrasPath);
}

int32_t BRModelAdaptor::explorePath(const ZRQtPath& path, const ZRQtPathFilter& filter, int32_t metadata,
                                    bool recursive, int32_t itemTypes, bool limitDepth, int32_t maxDepth,
                                    __ZRProgress* progress, ZRExploreKey& key) {
  // A caller's old key must not pass for the answer when the call fails early.
  key.clear();
  // Nothing else reads or writes the folder's items while it is explored. Only what was
  // paused is resumed: an unmatched resume is refused by the services.
  bool watchers = false, cataloguer = false, previews = false;
  // What exploring answered: a folder that was not explored fails the call, however the
  // services resume, so that a browser does not show an empty folder as a listed one.
  int32_t explored = kZRObjectNotObtainedErr;
  if (mCatalogue != nullptr) {
    // maxDepth counts only together with limitDepth; otherwise 0 is passed.
    const ZRExploreParams params(filter, recursive, limitDepth ? maxDepth : 0, itemTypes, {}, metadata);
    int32_t code = mCatalogue->pauseWatchers();
    // Each step runs only if the one before succeeded, and each flag records a pause that took
    // hold. Example: if pausing the cataloguer fails, watchers is true and the other two false,
    // exploring is skipped, its code becomes the answer, and only the watchers are resumed below.
    watchers = code == 0;
    if (code == 0) cataloguer = (code = mCatalogue->pauseCataloger()) == 0;
    // Without a preview service there is nothing to pause, and exploring goes ahead.
    if (code == 0 && mPreviewSvc != nullptr) previews = (code = mPreviewSvc->pause()) == 0;
    if (code == 0) code = mCatalogue->explore(ZRQtPath(path.text(), true), params, key, progress);
    logUnlessCancelled(code, __LINE__);
    explored = code;
  }
  int32_t resumed = 0;
  // Resumed in the reverse order of the pauses, also after a failed exploration.
  if (previews) {
    resumed = mPreviewSvc->resume();
    logUnlessCancelled(resumed, __LINE__);
  }
  if (cataloguer) {
    resumed = mCatalogue->resumeCataloger();
    logUnlessCancelled(resumed, __LINE__);
  }
  // A failure here is logged but does not change what the call returns.
  if (watchers) logUnlessCancelled(mCatalogue->resumeWatchers(false), __LINE__);
  // The exploring error goes before a resuming one. When only resuming failed, the call returns an
  // error although key may already hold the explored folder.
  return explored != 0 ? explored : resumed;
}
