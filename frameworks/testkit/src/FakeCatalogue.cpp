#include <TestKit/FakeCatalogue.h>

#include <ZRQtCore/ZRExploreItemLocker.h>
#include <ZRQtCore/ZRQtPathUtils.h>

#include <ZRCore/ZRErrors.h>

#include <QThread>

#include <algorithm>

namespace {

QString parentOf(const QString& path) {
  if (path == QLatin1String("/")) return QString();
  const int slash = path.lastIndexOf('/');
  return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

QString nameOf(const QString& path) { return path == QLatin1String("/") ? path : path.mid(path.lastIndexOf('/') + 1); }

bool below(const QString& path, const QString& folder) {
  return path.startsWith(folder == QLatin1String("/") ? folder : folder + QLatin1Char('/')) && path != folder;
}

template <typename Kind>
Kind* narrowed(ZRExploreBaseItem* item) {
  auto* kind = dynamic_cast<Kind*>(item);
  if (!kind && item) item->Release();
  return kind;
}

}  // namespace

FakeCatalogue::FakeCatalogue() : mThread(QThread::currentThread()) {}

FakeCatalogue::~FakeCatalogue() {
  for (ZRExploreBaseItem* item : mItems) item->Release();
}

// ---- Test controls -------------------------------------------------------------------------

void FakeCatalogue::setDatabaseGuid(const QString& guid) {
  std::lock_guard<std::mutex> lock(mMutex);
  mDatabaseGuid = guid;
}

void FakeCatalogue::setStartedWithCorruptDatabase(bool corrupt) {
  std::lock_guard<std::mutex> lock(mMutex);
  mCorrupt = corrupt;
}

void FakeCatalogue::setExploreResults(const ZRQtPath& folder, const ZRExploreDSPathResultList& results) {
  std::lock_guard<std::mutex> lock(mMutex);
  mExploreResults.insert(folder.text(), results);
}

void FakeCatalogue::setVolumeOffline(const ZRQtPath& volume, bool offline) {
  std::lock_guard<std::mutex> lock(mMutex);
  if (offline) mOfflineVolumes.insert(volume.text());
  else mOfflineVolumes.remove(volume.text());
}

void FakeCatalogue::postChanges(const QList<ZRExploreServiceChange>& changes) { mBus.post(changes); }

QStringList FakeCatalogue::calls() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mCalls;
}

int32_t FakeCatalogue::itemCount() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mItems.size();
}

int32_t FakeCatalogue::watcherPauses() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mWatcherPauses;
}

int32_t FakeCatalogue::catalogerPauses() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mCatalogerPauses;
}

bool FakeCatalogue::startedWithCorruptDatabase() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mCorrupt;
}

QString FakeCatalogue::getDatabaseGuid() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mDatabaseGuid;
}

// ---- Storage -----------------------------------------------------------------------------

ZRExploreBaseItem* FakeCatalogue::find(const QString& key) const { return mItems.value(key, nullptr); }

void FakeCatalogue::store(ZRExploreBaseItem* item) {
  ZRExploreBaseItem* copy = item->createCopy();
  if (ZRExploreBaseItem* old = mItems.value(copy->key().show(), nullptr)) old->Release();
  mItems.insert(copy->key().show(), copy);
}

QList<ZRExploreKey> FakeCatalogue::childrenOf(const ZRExploreBaseItem& item) const {
  QList<ZRExploreKey> children;
  if (item.type() == kExploreItemTypeAlbum || item.isVirtual() || item.type() == kExploreItemTypePhoto) {
    item.getChildren(children);
    return children;
  }
  QList<ZRExploreBaseItem*> inside;
  for (ZRExploreBaseItem* candidate : mItems)
    if (candidate->parent() == item.key()) inside.append(candidate);
  std::sort(inside.begin(), inside.end(), [](ZRExploreBaseItem* a, ZRExploreBaseItem* b) { return a->name() < b->name(); });
  for (ZRExploreBaseItem* child : inside) children.append(child->key());
  return children;
}

ZRExploreBaseItem* FakeCatalogue::copyWithChildren(const ZRExploreBaseItem& stored) const {
  ZRExploreBaseItem* copy = stored.createCopy();
  if (copy->type() != kExploreItemTypePhoto) copy->setChildren(childrenOf(stored));
  return copy;
}

QString FakeCatalogue::newGuid() { return QStringLiteral("fake-guid-%1").arg(mNextID++); }

// ---- Keys --------------------------------------------------------------------------------------

int32_t FakeCatalogue::keyFromPath(const ZRQtPath& path, ZRExploreKey& key) {
  key.clear();
  if (path.isEmpty() || !path.text().startsWith('/')) return kZRBadArgumentErr;
  key = ZRExploreKey(path.text());
  return 0;
}

int32_t FakeCatalogue::pathFromKey(const ZRExploreKey& key, ZRQtPath& path, ExploreItemType& type,
                                   ZRExploreServiceSession*) {
  path.clear();
  type = kExploreItemTypeUnknown;
  if (!key.isValid()) return kZRBadArgumentErr;
  std::lock_guard<std::mutex> lock(mMutex);
  if (const ZRExploreBaseItem* item = find(key.show())) {
    type = item->type();
    path = item->path();
    return 0;
  }
  if (!key.show().startsWith('/')) return kZRNotFoundErr;
  path = ZRQtPath(key.show());
  return 0;
}

int32_t FakeCatalogue::guidForKey(const ZRExploreKey& key, QString& guid, ZRExploreServiceSession*) {
  std::lock_guard<std::mutex> lock(mMutex);
  const ZRExploreBaseItem* item = find(key.show());
  guid = item ? item->guid() : QString();
  return 0;
}

int32_t FakeCatalogue::guidsForKeys(const QList<ZRExploreKey>& keys, QStringList& guids, ZRExploreServiceSession* session) {
  guids.clear();
  for (const ZRExploreKey& key : keys) {
    QString guid;
    guidForKey(key, guid, session);
    guids.append(guid);
  }
  return 0;
}

int32_t FakeCatalogue::guidFromPath(const ZRQtPath& path, QString& guid) {
  ZRExploreKey key;
  if (const int32_t result = keyFromPath(path, key)) return result;
  return guidForKey(key, guid, nullptr);
}

int32_t FakeCatalogue::keyForGuid(const QString& guid, ZRExploreKey& key) {
  key.clear();
  std::lock_guard<std::mutex> lock(mMutex);
  for (const ZRExploreBaseItem* item : mItems)
    if (item->guid() == guid) key = item->key();
  return 0;
}

int32_t FakeCatalogue::exists(const ZRExploreKey& key, bool& exists, ZRExploreServiceSession*) {
  std::lock_guard<std::mutex> lock(mMutex);
  exists = find(key.show()) != nullptr;
  return 0;
}

// ---- Reads ---------------------------------------------------------------------------------

int32_t FakeCatalogue::readCopy(const ZRExploreKey& key, int32_t, ZRExploreBaseItem*& item, ZRExploreServiceSession* session) {
  item = nullptr;
  if (!key.isValid()) return kZRBadArgumentErr;
  if (session && session->isCancelled()) return kUserCancelledErr;
  std::lock_guard<std::mutex> lock(mMutex);
  if (const ZRExploreBaseItem* stored = find(key.show())) item = copyWithChildren(*stored);
  return 0;
}

int32_t FakeCatalogue::readCopy(const QList<ZRExploreKey>& keys, int32_t options, QList<ZRExploreBaseItem*>& items,
                                ZRExploreServiceSession* session) {
  for (const ZRExploreKey& key : keys) {
    ZRExploreBaseItem* item = nullptr;
    if (const int32_t result = readCopy(key, options, item, session)) return result;
    if (item) items.append(item);
  }
  return 0;
}

int32_t FakeCatalogue::readCopy(const QString& guid, int32_t options, ZRExploreBaseItem*& item,
                                ZRExploreServiceSession* session) {
  ZRExploreKey key;
  keyForGuid(guid, key);
  item = nullptr;
  return key.isValid() ? readCopy(key, options, item, session) : 0;
}

int32_t FakeCatalogue::readPhotoCopy(const ZRExploreKey& key, ZRExplorePhoto*& photo, ZRExploreServiceSession* session) {
  ZRExploreBaseItem* item = nullptr;
  const int32_t result = readCopy(key, kExploreReadDefault, item, session);
  photo = narrowed<ZRExplorePhoto>(item);
  return result;
}

int32_t FakeCatalogue::readPhotoCopy(const QString& pathOrGuid, ZRExplorePhoto*& photo, ZRExploreServiceSession* session) {
  ZRExploreBaseItem* item = nullptr;
  const int32_t result = pathOrGuid.startsWith('/')
                             ? readCopy(ZRExploreKey(ZRQtPath(pathOrGuid).text()), kExploreReadDefault, item, session)
                             : readCopy(pathOrGuid, kExploreReadDefault, item, session);
  photo = narrowed<ZRExplorePhoto>(item);
  return result;
}

int32_t FakeCatalogue::readFolderCopy(const ZRExploreKey& key, ZRExploreFolder*& folder, ZRExploreServiceSession* session) {
  ZRExploreBaseItem* item = nullptr;
  const int32_t result = readCopy(key, kExploreReadDefault, item, session);
  folder = narrowed<ZRExploreFolder>(item);
  return result;
}

int32_t FakeCatalogue::readAlbumCopy(const ZRExploreKey& key, ZRExploreAlbum*& album, ZRExploreServiceSession* session) {
  ZRExploreBaseItem* item = nullptr;
  const int32_t result = readCopy(key, kExploreReadDefault, item, session);
  album = narrowed<ZRExploreAlbum>(item);
  return result;
}

int32_t FakeCatalogue::getAllAlbums(QList<ZRExploreAlbum*>& albums, ZRExploreServiceSession*) {
  std::lock_guard<std::mutex> lock(mMutex);
  QList<ZRExploreAlbum*> found;
  for (const ZRExploreBaseItem* item : mItems)
    if (item->type() == kExploreItemTypeAlbum) found.append(static_cast<ZRExploreAlbum*>(item->createCopy()));
  std::sort(found.begin(), found.end(), [](ZRExploreAlbum* a, ZRExploreAlbum* b) { return a->name() < b->name(); });
  albums.append(found);
  return 0;
}

// ---- Writes ------------------------------------------------------------------------------------

int32_t FakeCatalogue::update(ZRExploreBaseItem* item, int32_t selector, ZRExploreServiceSession* session,
                              QString& errorText) {
  errorText.clear();
  if (!item) return kZRBadArgumentErr;
  if (session && session->isCancelled()) return kUserCancelledErr;
  ZRExploreServiceChange change;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    ZRExploreItemLocker itemLock(item);
    const bool pathItem = (item->type() == kExploreItemTypePhoto || item->type() == kExploreItemTypeFolder) &&
                          !item->isVirtual();
    if (pathItem) {
      if (!item->path().text().startsWith('/')) {
        errorText = QStringLiteral("a file or folder item needs its absolute path");
        return kZRBadArgumentErr;
      }
      item->setID(ZRExploreKey(item->path().text()));
      if (item->name().isEmpty()) item->setName(nameOf(item->path().text()));
      if (!item->parent().isValid()) item->setParent(ZRExploreKey(parentOf(item->path().text())));
    } else if (!item->key().isValid()) {
      item->setID(ZRExploreKey(
          QStringLiteral("%1:%2").arg(item->type() == kExploreItemTypeAlbum ? "album" : "virtual").arg(mNextID++)));
    }
    const ZRExploreBaseItem* old = find(item->key().show());
    if (old) item->setGuid(old->guid());
    else if (item->guid().isEmpty()) item->setGuid(newGuid());
    change = ZRExploreServiceChange(old ? kExploreMessageUpdate : kExploreMessageAdd, item->type(), item->key());
    change.setGuid(item->guid());
    if (session) change.setContext(session->context());
    store(item);
    mCalls.append(QStringLiteral("update:%1:%2").arg(item->key().show()).arg(selector));
  }
  mBus.post({change});
  return 0;
}

int32_t FakeCatalogue::makePhoto(const ZRQtPath& path, ZRExploreBaseItem*& item, bool& made,
                                 ZRExploreServiceSession* session) {
  item = nullptr;
  made = false;
  ZRExploreKey key;
  if (const int32_t result = keyFromPath(path, key)) return result;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mCalls.append(QStringLiteral("makePhoto:%1").arg(key.show()));
  }
  readCopy(key, kExploreReadDefault, item, session);
  if (item) return 0;
  auto* photo = new ZRExplorePhoto();
  photo->setPath(ZRQtPath(key.show()), false);
  photo->setExists(true);
  const int32_t result = update(photo, kExploreUpdateItem);
  if (result != 0) {
    photo->Release();
    return result;
  }
  made = true;
  item = photo;
  return 0;
}

int32_t FakeCatalogue::makeFolder(const ZRQtPath& path, ZRExploreBaseItem*& item, bool& made, bool store,
                                  ZRExploreServiceSession* session) {
  item = nullptr;
  made = false;
  ZRExploreKey key;
  if (const int32_t result = keyFromPath(path, key)) return result;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mCalls.append(QStringLiteral("makeFolder:%1").arg(key.show()));
  }
  readCopy(key, kExploreReadDefault, item, session);
  if (item) return 0;
  auto* folder = new ZRExploreFolder();
  folder->setPath(ZRQtPath(key.show(), true), true);
  folder->setExists(true);
  made = true;
  const int32_t result = store ? update(folder, kExploreUpdateItem) : 0;
  if (result != 0) {
    folder->Release();
    return result;
  }
  item = folder;
  return 0;
}

int32_t FakeCatalogue::discoverPhoto(const ZRQtPath& path, ZRExploreBaseItem*& item, bool) {
  bool made = false;
  return makePhoto(path, item, made, nullptr);
}

int32_t FakeCatalogue::updatePath(const ZRQtPath& oldPath, const ZRQtPath& newPath, ZRExploreServiceSession*) {
  const QString from = oldPath.text(), to = newPath.text();
  QList<ZRExploreServiceChange> changes;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mCalls.append(QStringLiteral("updatePath:%1:%2").arg(from, to));
    const QStringList keys = mItems.keys();
    for (const QString& key : keys) {
      if (key != from && !below(key, from)) continue;
      ZRExploreBaseItem* item = mItems.take(key);
      const QString moved = to + key.mid(from.size());
      item->setID(ZRExploreKey(moved));
      item->setPath(ZRQtPath(moved), item->type() == kExploreItemTypeFolder);
      item->setName(nameOf(moved));
      item->setParent(ZRExploreKey(parentOf(moved)));
      mItems.insert(moved, item);
      ZRExploreServiceChange change(kExploreMessageUpdate, item->type(), item->key());
      change.setGuid(item->guid());
      change.setPreviousKey(ZRExploreKey(key));
      changes.append(change);
    }
  }
  mBus.post(changes);
  return 0;
}

int32_t FakeCatalogue::remove(const ZRExploreKey& key, bool, ZRExploreServiceSession*) {
  QList<ZRExploreServiceChange> changes;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mCalls.append(QStringLiteral("remove:%1").arg(key.show()));
    const QStringList keys = mItems.keys();
    for (const QString& stored : keys) {
      if (stored != key.show() && !(key.show().startsWith('/') && below(stored, key.show()))) continue;
      ZRExploreBaseItem* item = mItems.take(stored);
      ZRExploreServiceChange change(kExploreMessageRemove, item->type(), item->key());
      change.setGuid(item->guid());
      changes.append(change);
      item->Release();
    }
  }
  mBus.post(changes);
  return 0;
}

// ---- Explore and search ------------------------------------------------------------------------

int32_t FakeCatalogue::explore(const ZRQtPath& folder, const ZRExploreParams& params, ZRExploreKey& key,
                               __ZRProgress* progress) {
  ZRExploreDSPathResultList results;
  const int32_t result = explore(folder, params, results, progress);
  if (result == 0) keyFromPath(folder, key);
  return result;
}

int32_t FakeCatalogue::explore(const ZRQtPath& folder, const ZRExploreParams&, ZRExploreDSPathResultList& results,
                               __ZRProgress* progress) {
  if (progress && ZRProgressGetCancel(progress)) return kUserCancelledErr;
  std::lock_guard<std::mutex> lock(mMutex);
  mCalls.append(QStringLiteral("explore:%1").arg(folder.text()));
  results = mExploreResults.value(folder.text());
  return 0;
}

int32_t FakeCatalogue::searchSync(const ZRExploreSearchParams& params, const ZRExploreSortParams& sort,
                                  ZRExploreResultView*& result, __ZRProgress* progress,
                                  ZRExploreServiceSession* session) {
  ZRExploreSearchNode* node = new ZRExploreSearchNode(params);
  const int32_t found = searchAdvancedSync(node, sort, result, progress, session);
  node->Release();
  return found;
}

int32_t FakeCatalogue::searchAdvancedSync(const ZRExploreSearchNode* node, const ZRExploreSortParams& sort,
                                          ZRExploreResultView*& result, __ZRProgress*, ZRExploreServiceSession* session) {
  result = nullptr;
  auto* all = new ZRExploreResultView();
  {
    std::lock_guard<std::mutex> lock(mMutex);
    for (const ZRExploreBaseItem* item : mItems) {
      bool added = false;
      all->add(item, added);
    }
  }
  const int32_t found = all->searchAdvanced(node, sort, result, session);
  all->Release();
  return found;
}

// ---- Background work -----------------------------------------------------------------------------

int32_t FakeCatalogue::pauseWatchers() {
  std::lock_guard<std::mutex> lock(mMutex);
  ++mWatcherPauses;
  return 0;
}

int32_t FakeCatalogue::resumeWatchers(bool) {
  std::lock_guard<std::mutex> lock(mMutex);
  if (mWatcherPauses == 0) return kZRBadArgumentErr;
  --mWatcherPauses;
  return 0;
}

int32_t FakeCatalogue::pauseCataloger() {
  std::lock_guard<std::mutex> lock(mMutex);
  ++mCatalogerPauses;
  return 0;
}

int32_t FakeCatalogue::resumeCataloger() {
  std::lock_guard<std::mutex> lock(mMutex);
  if (mCatalogerPauses == 0) return kZRBadArgumentErr;
  --mCatalogerPauses;
  return 0;
}

bool FakeCatalogue::isVolumeOnline(const ZRQtPath& volume) {
  std::lock_guard<std::mutex> lock(mMutex);
  return !mOfflineVolumes.contains(volume.text());
}
