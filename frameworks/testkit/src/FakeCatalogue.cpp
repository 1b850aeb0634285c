/*
 * Keeps a catalogue in memory: mItems maps a key's text to a retained copy of the item, and smart
 * albums, explore results and offline volumes have their own containers. Reads hand out copies
 * whose children are worked out at that moment; writes store a copy and then post change records
 * on mBus. One mutex guards the state, and it is not recursive: find, store, childrenOf,
 * copyWithChildren and newGuid expect the caller to hold it, while a method that uses other public
 * methods must call them unlocked. Changes are posted after the lock is dropped, so a listener may
 * read the catalogue.
 */
#include <TestKit/FakeCatalogue.h>

#include <ZRQtExplore/ZRExploreItemLocker.h>
#include <ZRQtExplore/ZRExploreMetadataLocker.h>
#include <ZRQtBase/ZRQtPathUtils.h>

#include <ZRCore/ZRErrors.h>

#include <QThread>

#include <algorithm>

namespace {

// "/a/b.jpg" gives "/a", "/a" gives "/" (its last slash is at 0), and "/" gives an empty string,
// since the root has no parent.
QString parentOf(const QString& path) {
  if (path == QLatin1String("/")) return QString();
  const int slash = path.lastIndexOf('/');
  return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

// The root is its own name, because cutting after its last slash would leave an empty text;
// "/a/b.jpg" gives "b.jpg".
QString nameOf(const QString& path) { return path == QLatin1String("/") ? path : path.mid(path.lastIndexOf('/') + 1); }

// The added slash keeps "/ab" from counting as below "/a". The root already ends in one, and "//"
// would match no ordinary path. The last test is there for the root, which starts with itself.
bool below(const QString& path, const QString& folder) {
  return path.startsWith(folder == QLatin1String("/") ? folder : folder + QLatin1Char('/')) && path != folder;
}

// Takes over the caller's reference. An item of another kind is released and null returned, so to
// callers of the typed reads a wrong kind looks the same as a missing item.
template <typename Kind>
Kind* narrowed(ZRExploreBaseItem* item) {
  auto* kind = dynamic_cast<Kind*>(item);
  if (!kind && item) item->Release();
  return kind;
}

}  // namespace

FakeCatalogue::FakeCatalogue() : mThread(QThread::currentThread()) {}

FakeCatalogue::~FakeCatalogue() {
  // Drops the one reference that store (or the re-insert in updatePath) left in the map for each
  // item.
  for (ZRExploreBaseItem* item : mItems) item->Release();
  if (mBridge) mBridge->Release();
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
  // Replaces an earlier answer for the same folder. The lookup in explore is by this exact text,
  // so results set for "/a" are not given for "/a/b".
  mExploreResults.insert(folder.text(), results);
}

void FakeCatalogue::setVolumeOffline(const ZRQtPath& volume, bool offline) {
  std::lock_guard<std::mutex> lock(mMutex);
  if (offline) mOfflineVolumes.insert(volume.text());
  else mOfflineVolumes.remove(volume.text());
}

// Touches no stored item and takes no lock: listeners hear of the changes, but reads answer as
// before.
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

// The map owns a copy, so a caller that goes on editing its item changes nothing here until it
// stores again. An older entry under the same key loses its reference and must not be used
// afterwards. Call with mMutex held.
void FakeCatalogue::store(ZRExploreBaseItem* item) {
  ZRExploreBaseItem* copy = item->createCopy();
  if (ZRExploreBaseItem* old = mItems.value(copy->key().show(), nullptr)) old->Release();
  mItems.insert(copy->key().show(), copy);
}

QList<ZRExploreKey> FakeCatalogue::childrenOf(const ZRExploreBaseItem& item) const {
  QList<ZRExploreKey> children;
  // Albums, virtual items and photos carry their own child lists. The children of a real folder
  // are found from the parent key of each stored item instead, so adding, moving or removing an
  // item needs no edit of the folder, and a list set on the folder itself is ignored.
  if (item.type() == kExploreItemTypeAlbum || item.isVirtual() || item.type() == kExploreItemTypePhoto) {
    item.getChildren(children);
    return children;
  }
  QList<ZRExploreBaseItem*> inside;
  for (ZRExploreBaseItem* candidate : mItems)
    if (candidate->parent() == item.key()) inside.append(candidate);
  // Sorting by name gives tests a fixed order that does not depend on the order of insertion.
  std::sort(inside.begin(), inside.end(), [](ZRExploreBaseItem* a, ZRExploreBaseItem* b) { return a->name() < b->name(); });
  for (ZRExploreBaseItem* child : inside) children.append(child->key());
  return children;
}

// The caller owns the copy. The children are set on the copy only, not on the stored item, so the
// next read works them out afresh.
ZRExploreBaseItem* FakeCatalogue::copyWithChildren(const ZRExploreBaseItem& stored) const {
  ZRExploreBaseItem* copy = stored.createCopy();
  if (copy->type() != kExploreItemTypePhoto) copy->setChildren(childrenOf(stored));
  return copy;
}

// The counter also numbers the keys made for albums and virtual items, so a number is used once
// across all of them. Call with mMutex held.
QString FakeCatalogue::newGuid() { return QStringLiteral("fake-guid-%1").arg(mNextID++); }

// ---- Keys --------------------------------------------------------------------------------------

int32_t FakeCatalogue::keyFromPath(const ZRQtPath& path, ZRExploreKey& key) {
  // Storage is not consulted, so a path that no item has still gives a key. An empty or relative
  // path leaves the key cleared and gives an error.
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
  // A key that is not stored but looks like a path still gives that path, with the type left
  // unknown and result 0. A key such as "album:3" has no path to fall back on, so it is not found.
  if (!key.show().startsWith('/')) return kZRNotFoundErr;
  path = ZRQtPath(key.show());
  return 0;
}

int32_t FakeCatalogue::guidForKey(const ZRExploreKey& key, QString& guid, ZRExploreServiceSession*) {
  std::lock_guard<std::mutex> lock(mMutex);
  const ZRExploreBaseItem* item = find(key.show());
  // An unknown key gives an empty guid and still returns 0, so callers have to test the text, not
  // the result.
  guid = item ? item->guid() : QString();
  return 0;
}

int32_t FakeCatalogue::guidsForKeys(const QList<ZRExploreKey>& keys, QStringList& guids, ZRExploreServiceSession* session) {
  guids.clear();
  // Adds one entry per key, empty for an unknown one, so guids[i] belongs to keys[i]. The lock is
  // taken anew for each key, not held over the list.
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
  // Goes through all items without stopping early, as there is no index by guid. When none
  // matches, the key stays cleared and the result is still 0.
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
  // A null item with result 0 means that the key is not stored. Errors are kept for an invalid key
  // and a cancelled session, so callers must check the item as well as the result.
  item = nullptr;
  if (!key.isValid()) return kZRBadArgumentErr;
  if (session && session->isCancelled()) return kUserCancelledErr;
  std::lock_guard<std::mutex> lock(mMutex);
  if (const ZRExploreBaseItem* stored = find(key.show())) item = copyWithChildren(*stored);
  return 0;
}

int32_t FakeCatalogue::readCopy(const QList<ZRExploreKey>& keys, int32_t options, QList<ZRExploreBaseItem*>& items,
                                ZRExploreServiceSession* session) {
  // Appends to the caller's list without clearing it and leaves out unknown keys, so positions
  // need not match those in keys. On an error the copies already appended stay in the list and are
  // the caller's to release.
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
  // Looks up the key first and then reads by it, under two separate locks. An unknown guid gives a
  // null item and 0, not an error.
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
  // A leading slash decides: such text is taken as a path and read by key, anything else as a
  // guid. Passing it through ZRQtPath gives the same form of text that update uses for its keys.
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
  // The copies are sorted on their own before being appended, so albums already in the caller's
  // list keep their places. The caller owns the new ones.
  albums.append(found);
  return 0;
}

// ---- Writes ------------------------------------------------------------------------------------

int32_t FakeCatalogue::update(ZRExploreBaseItem* item, int32_t selector, ZRExploreServiceSession* session,
                              QString& errorText) {
  // The caller's item is changed too: it gets its key and guid, and a name and parent where
  // needed, before a copy is stored. The selector is only written to the call log; the whole item
  // is stored whatever its value.
  errorText.clear();
  if (!item) return kZRBadArgumentErr;
  if (session && session->isCancelled()) return kUserCancelledErr;
  ZRExploreServiceChange change;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    // The lock order is mMutex first, then the item. Both are dropped at the end of this block,
    // before the change is posted.
    ZRExploreItemLocker itemLock(item);
    const bool pathItem = (item->type() == kExploreItemTypePhoto || item->type() == kExploreItemTypeFolder) &&
                          !item->isVirtual();
    if (pathItem) {
      if (!item->path().text().startsWith('/')) {
        errorText = QStringLiteral("a file or folder item needs its absolute path");
        return kZRBadArgumentErr;
      }
      // For photos and real folders the path is the key, replacing any key set before. Name and
      // parent are filled in only when missing: "/a/b.jpg" gets the name "b.jpg" and the parent
      // "/a".
      item->setID(ZRExploreKey(item->path().text()));
      if (item->name().isEmpty()) item->setName(nameOf(item->path().text()));
      if (!item->parent().isValid()) item->setParent(ZRExploreKey(parentOf(item->path().text())));
    } else if (!item->key().isValid()) {
      // Items without a path get a made-up key, for example "album:7" when mNextID is 7. It has no
      // leading slash, which is how remove and getExploreItemAndDescendants know that nothing lies
      // below it.
      item->setID(ZRExploreKey(
          QStringLiteral("%1:%2").arg(item->type() == kExploreItemTypeAlbum ? "album" : "virtual").arg(mNextID++)));
    }
    const ZRExploreBaseItem* old = find(item->key().show());
    // A stored item's guid outlives updates, even when the caller's item carries another or none.
    // A new item keeps a guid it already has.
    if (old) item->setGuid(old->guid());
    else if (item->guid().isEmpty()) item->setGuid(newGuid());
    change = ZRExploreServiceChange(old ? kExploreMessageUpdate : kExploreMessageAdd, item->type(), item->key());
    change.setGuid(item->guid());
    if (session) change.setContext(session->context());
    // Comes after the last use of old, because store releases the item that old points to.
    store(item);
    mCalls.append(QStringLiteral("update:%1:%2").arg(item->key().show()).arg(selector));
  }
  // Posted with the lock released: a listener called from here that reads the catalogue would
  // otherwise lock mMutex a second time on the same thread.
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
    // Locked for the log entry alone, since readCopy and update below take the lock themselves.
    // The call is recorded even when the photo already exists.
    std::lock_guard<std::mutex> lock(mMutex);
    mCalls.append(QStringLiteral("makePhoto:%1").arg(key.show()));
  }
  readCopy(key, kExploreReadDefault, item, session);
  // Whatever is stored under the path is returned, of any kind, with made left false.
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
  // The catalogue holds its own copy, so the reference from new passes to the caller.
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
  // With store false, update is skipped: the folder is not in mItems, gets no guid from here and
  // no change is posted, yet the caller receives it with made true.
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
    // Works from a list of the keys taken beforehand, because the loop removes entries from mItems
    // and inserts others.
    const QStringList keys = mItems.keys();
    for (const QString& key : keys) {
      if (key != from && !below(key, from)) continue;
      // take and insert carry the map's reference along, so the same object is edited in place
      // with no AddRef or Release, and its guid survives the move.
      ZRExploreBaseItem* item = mItems.take(key);
      // Swaps the leading part: moving "/a" to "/z" turns "/a/b.jpg" into "/z" plus "/b.jpg". For
      // the moved item itself the rest is empty. Name and parent are then worked out from the new
      // path.
      const QString moved = to + key.mid(from.size());
      item->setID(ZRExploreKey(moved));
      item->setPath(ZRQtPath(moved), item->type() == kExploreItemTypeFolder);
      item->setName(nameOf(moved));
      item->setParent(ZRExploreKey(parentOf(moved)));
      mItems.insert(moved, item);
      ZRExploreServiceChange change(kExploreMessageUpdate, item->type(), item->key());
      change.setGuid(item->guid());
      // The old key lets a listener match the moved item with what it knew before.
      change.setPreviousKey(ZRExploreKey(key));
      changes.append(change);
    }
  }
  // The whole move goes out as one batch, a change for each item moved.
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
      // Removing a path takes everything below it too; any other key, such as "album:3", takes
      // only itself. An unknown key removes nothing and still returns 0.
      if (stored != key.show() && !(key.show().startsWith('/') && below(stored, key.show()))) continue;
      ZRExploreBaseItem* item = mItems.take(stored);
      ZRExploreServiceChange change(kExploreMessageRemove, item->type(), item->key());
      change.setGuid(item->guid());
      changes.append(change);
      // Released last, because the change above is built from the item's type, key and guid.
      item->Release();
    }
  }
  mBus.post(changes);
  return 0;
}

int32_t FakeCatalogue::getExploreItemAndDescendants(const ZRQtPath& path, QList<ZRExploreBaseItem*>& items) {
  const QString top = path.text();
  std::lock_guard<std::mutex> lock(mMutex);
  QStringList keys;
  for (const QString& key : mItems.keys())
    if (key == top || (top.startsWith('/') && below(key, top))) keys.append(key);
  // A folder before what it holds.
  std::sort(keys.begin(), keys.end(), [](const QString& a, const QString& b) {
    // Fewer slashes come first, then text order: "/a", "/a/b", "/a/c", "/a/b/d". The root has one
    // slash like "/a", but sorts before it as text, so it leads as well.
    return a.count('/') != b.count('/') ? a.count('/') < b.count('/') : a < b;
  });
  // Appends copies that the caller owns, each with its children filled in.
  for (const QString& key : keys) items.append(copyWithChildren(*mItems.value(key)));
  return 0;
}

int32_t FakeCatalogue::reparent(ZRExploreBaseItem* item) {
  if (!item || !item->parent().isValid()) return kZRBadArgumentErr;
  std::lock_guard<std::mutex> lock(mMutex);
  mCalls.append(QStringLiteral("reparent:%1:%2").arg(item->key().show(), item->parent().show()));
  ZRExploreBaseItem* stored = find(item->key().show());
  if (!stored) return kZRNotFoundErr;
  // Only the parent link of the stored item changes; its key and path stay, and no change is
  // posted. Folder reads follow at once, since childrenOf goes by this link. The attempt is logged
  // above even when the item turns out not to be stored.
  stored->setParent(item->parent());
  return 0;
}

// ---- Explore and search ------------------------------------------------------------------------

int32_t FakeCatalogue::explore(const ZRQtPath& folder, const ZRExploreParams& params, ZRExploreKey& key,
                               __ZRProgress* progress) {
  ZRExploreDSPathResultList results;
  const int32_t result = explore(folder, params, results, progress);
  // The results are dropped here; this form gives only the folder's key, and sets it only after a
  // successful explore.
  if (result == 0) keyFromPath(folder, key);
  return result;
}

int32_t FakeCatalogue::explore(const ZRQtPath& folder, const ZRExploreParams&, ZRExploreDSPathResultList& results,
                               __ZRProgress* progress) {
  // A cancelled explore returns before it is logged, so calls() does not show it.
  if (progress && ZRProgressGetCancel(progress)) return kUserCancelledErr;
  std::lock_guard<std::mutex> lock(mMutex);
  mCalls.append(QStringLiteral("explore:%1").arg(folder.text()));
  // A folder with no results set gives an empty list and 0; the explore parameters play no part.
  results = mExploreResults.value(folder.text());
  return 0;
}

int32_t FakeCatalogue::searchSync(const ZRExploreSearchParams& params, const ZRExploreSortParams& sort,
                                  ZRExploreResultView*& result, __ZRProgress* progress,
                                  ZRExploreServiceSession* session) {
  // The simple search becomes a single node, so both kinds of search run through
  // searchAdvancedSync. The node is needed only for that call.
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
    // Fills a temporary view with every stored item and leaves the matching and sorting to the
    // view's own search. The lock covers the filling only; the search runs without it.
    for (const ZRExploreBaseItem* item : mItems) {
      bool added = false;
      all->add(item, added);
    }
  }
  const int32_t found = all->searchAdvanced(node, sort, result, session);
  all->Release();
  return found;
}

// ---- Smart albums ------------------------------------------------------------------------------

int32_t FakeCatalogue::saveSmartAlbum(ZRExploreSearchParams* params, bool storePublished, __ZRProgress* progress) {
  if (!params || params->name().isEmpty()) return kZRBadArgumentErr;
  if (progress && ZRProgressGetCancel(progress)) return kUserCancelledErr;
  std::lock_guard<std::mutex> lock(mMutex);
  // Names are unique across smart albums. Comparing ids lets an album be saved again under its own
  // name, while another album with that name is refused.
  for (auto it = mSmartAlbums.cbegin(); it != mSmartAlbums.cend(); ++it)
    if (it->name() == params->name() && it.key() != params->id()) return kZRBadArgumentErr;
  // The new id is written to the caller's object, so saving the same object again updates the
  // album instead of being refused as a duplicate name.
  if (params->id().isEmpty()) params->setId(newGuid());
  const auto stored = mSmartAlbums.constFind(params->id());
  // Without storePublished the stored published state wins, and it is written to the caller's
  // object as well. This has to come before the insert, which would overwrite the stored state.
  if (!storePublished && stored != mSmartAlbums.cend()) params->setPublished(stored->published());
  mSmartAlbums.insert(params->id(), *params);
  mCalls.append(QStringLiteral("saveSmartAlbum:%1").arg(params->name()));
  return 0;
}

int32_t FakeCatalogue::renameSmartAlbum(ZRExploreSearchParams* params, const QString& oldName, const QString& newName,
                                        __ZRProgress*) {
  if (!params || newName.isEmpty()) return kZRBadArgumentErr;
  std::lock_guard<std::mutex> lock(mMutex);
  const QString name = oldName.isEmpty() ? params->name() : oldName;
  // The id decides when it is known; the loops by name run only when it is not. The name is
  // oldName, or the name in params when oldName is empty.
  QString guid = mSmartAlbums.contains(params->id()) ? params->id() : QString();
  for (auto it = mSmartAlbums.begin(); guid.isEmpty() && it != mSmartAlbums.end(); ++it)
    if (it->name() == name) guid = it.key();
  if (guid.isEmpty()) return kZRNotFoundErr;
  for (auto it = mSmartAlbums.cbegin(); it != mSmartAlbums.cend(); ++it)
    if (it->name() == newName && it.key() != guid) return kZRBadArgumentErr;
  // The guid is known to be in the map by now; with an unknown one the [] operator would insert a
  // blank album.
  mSmartAlbums[guid].setName(newName);
  params->setId(guid);
  params->setName(newName);
  mCalls.append(QStringLiteral("renameSmartAlbum:%1:%2").arg(name, newName));
  return 0;
}

int32_t FakeCatalogue::deleteSmartAlbum(ZRExploreSearchParams* params) {
  if (!params) return kZRBadArgumentErr;
  std::lock_guard<std::mutex> lock(mMutex);
  QString guid = mSmartAlbums.contains(params->id()) ? params->id() : QString();
  // As in renameSmartAlbum, the name is tried only when the id is unknown. An album that is not
  // found is no error: the call is logged and returns 0.
  for (auto it = mSmartAlbums.begin(); guid.isEmpty() && it != mSmartAlbums.end(); ++it)
    if (it->name() == params->name()) guid = it.key();
  if (!guid.isEmpty()) mSmartAlbums.remove(guid);
  mCalls.append(QStringLiteral("deleteSmartAlbum:%1").arg(params->name()));
  return 0;
}

int32_t FakeCatalogue::getSmartAlbumsCopy(QList<ZRExploreSearchParams*>& albums) {
  std::lock_guard<std::mutex> lock(mMutex);
  QList<ZRExploreSearchParams*> made;
  // Each entry is a new object that the caller owns, so editing one does not change the stored
  // album until saveSmartAlbum is called.
  for (const ZRExploreSearchParams& params : mSmartAlbums) made.append(new ZRExploreSearchParams(params));
  std::sort(made.begin(), made.end(), [](auto* a, auto* b) { return a->name() < b->name(); });
  albums.append(made);
  return 0;
}

ZRExploreSearchParams* FakeCatalogue::getSmartAlbumByNameCopy(const QString& name) {
  std::lock_guard<std::mutex> lock(mMutex);
  // Saving and renaming both refuse a name in use, so at most one album can match.
  for (const ZRExploreSearchParams& params : mSmartAlbums)
    if (params.name() == name) return new ZRExploreSearchParams(params);
  return nullptr;
}

ZRExploreSearchParams* FakeCatalogue::getSmartAlbumByGuidCopy(const QString& guid) {
  std::lock_guard<std::mutex> lock(mMutex);
  const auto found = mSmartAlbums.constFind(guid);
  return found == mSmartAlbums.cend() ? nullptr : new ZRExploreSearchParams(*found);
}

// ---- Vocabularies ------------------------------------------------------------------------------

QStringList FakeCatalogue::collect(const std::function<QStringList(const ZRExploreMetadataProperties&)>& values,
                                   const std::function<double(const ZRExploreMetadataProperties&)>& order) const {
  std::lock_guard<std::mutex> lock(mMutex);
  // Holds each distinct text once, with the number it is sorted by. Both callbacks run with mMutex
  // held, so they must not call a method that locks it.
  QMap<QString, double> found;
  for (const ZRExploreBaseItem* item : mItems) {
    const auto* photo = dynamic_cast<const ZRExplorePhoto*>(item);
    ZRExploreMetadataProperties* properties = photo ? photo->getMetadataProperties() : nullptr;
    if (!properties) continue;
    {
      // The inner block ends the properties lock before the reference is released below; the
      // locker must not outlive the object it locks.
      ZRExploreMetadataLocker propertiesLock(properties);
      // Empty texts are left out. The first photo with a text sets its number, and later photos
      // with the same text do not change it.
      for (const QString& value : values(*properties))
        if (!value.isEmpty() && !found.contains(value)) found.insert(value, order ? order(*properties) : 0.0);
    }
    properties->Release();
  }
  QStringList texts = found.keys();
  // The keys come out of the map in text order, and the stable sort keeps that order among equal
  // numbers. Without an order function every number is 0.0, so the list stays alphabetical. Texts
  // "100", "1600", "200" with those numbers come out as 100, 200, 1600.
  std::stable_sort(texts.begin(), texts.end(), [&](const QString& a, const QString& b) { return found[a] < found[b]; });
  return texts;
}

ZRExploreMetadataModel* FakeCatalogue::metadataModel() {
  using P = ZRExploreMetadataProperties;
  // Four separate passes, each with its own lock, so a write on another thread in between may show
  // in some lists and not in others. Every call makes a new model.
  return new ZRExploreMetadataModel(collect([](const P& p) { return p.artists(); }, nullptr),
                                    collect([](const P& p) { return QStringList{p.model()}; }, nullptr),
                                    collect([](const P& p) { return p.keywords(); }, nullptr),
                                    collect([](const P& p) { return QStringList{p.lens()}; }, nullptr));
}

QStringList FakeCatalogue::getApertureOptions() {
  using P = ZRExploreMetadataProperties;
  // Sorted by the numeric aperture, as text order would put 10 before 2. The ISO and shutter speed
  // lists do the same with their own numbers.
  return collect([](const P& p) { return QStringList{p.apertureString()}; }, [](const P& p) { return p.aperture(); });
}

QStringList FakeCatalogue::getIsoOptions() {
  using P = ZRExploreMetadataProperties;
  return collect([](const P& p) { return QStringList{p.iso()}; }, [](const P& p) { return double(p.integer(P::kISO)); });
}

QStringList FakeCatalogue::getShutterSpeedOptions() {
  using P = ZRExploreMetadataProperties;
  return collect([](const P& p) { return QStringList{p.shutterSpeed()}; },
                 [](const P& p) { return p.real(P::kShutterSpeed); });
}

// ---- Cataloguing ---------------------------------------------------------------------------------

int32_t FakeCatalogue::catalogFolderSync(const QList<ZRExploreKey>& keys, int32_t depth, __ZRProgress* progress) {
  if (progress && ZRProgressGetCancel(progress)) return kUserCancelledErr;
  QStringList texts;
  // Nothing is catalogued; the request is only logged. Keys "/a" and "/b" with depth 2 give
  // "catalogFolderSync:/a,/b:2".
  for (const ZRExploreKey& key : keys) texts << key.show();
  std::lock_guard<std::mutex> lock(mMutex);
  mCalls.append(QStringLiteral("catalogFolderSync:%1:%2").arg(texts.join(QLatin1Char(','))).arg(depth));
  return 0;
}

int32_t FakeCatalogue::getRootFavorites(QList<ZRExploreKey>& keys) {
  // Clears the list first, unlike getAllAlbums and getSmartAlbumsCopy, which append.
  keys.clear();
  std::lock_guard<std::mutex> lock(mMutex);
  for (const ZRExploreBaseItem* item : mItems)
    if (item->type() == kExploreItemTypeFolder && item->isFavoriteRoot()) keys.append(item->key());
  return 0;
}

// ---- Background work -----------------------------------------------------------------------------

void FakeCatalogue::setPreviewGenerator(IExplorePreviewBridge* bridge) {
  std::lock_guard<std::mutex> lock(mMutex);
  // The new bridge is retained before the old one is released, so setting the same bridge again
  // cannot drop its last reference in between.
  if (bridge) bridge->AddRef();
  if (mBridge) mBridge->Release();
  mBridge = bridge;
  mCalls.append(QStringLiteral("setPreviewGenerator:%1").arg(bridge ? "bridge" : "none"));
}

IExplorePreviewBridge* FakeCatalogue::previewGenerator() const {
  std::lock_guard<std::mutex> lock(mMutex);
  // Lent without an added reference: the pointer holds only while this bridge stays set, unless
  // the caller retains it.
  return mBridge;
}

ZRExploreDSWatcher* FakeCatalogue::dataSourceWatcher() {
  std::lock_guard<std::mutex> lock(mMutex);
  // Made on first use and then kept, so every caller gets the same watcher. mWatcher goes on
  // owning it.
  if (!mWatcher) mWatcher = ZRExploreDSWatcher::create();
  return mWatcher.get();
}

int32_t FakeCatalogue::lookForNewSources() {
  std::lock_guard<std::mutex> lock(mMutex);
  mCalls.append(QStringLiteral("lookForNewSources"));
  return 0;
}

int32_t FakeCatalogue::resumeFavoriteWatchers(bool rescan) {
  std::lock_guard<std::mutex> lock(mMutex);
  mCalls.append(QStringLiteral("resumeFavoriteWatchers:%1").arg(rescan ? "true" : "false"));
  return 0;
}

void FakeCatalogue::noteSidecarChanges(const ZRQtPath& folder, const ZRExploreDSPathResultList&) {
  std::lock_guard<std::mutex> lock(mMutex);
  mCalls.append(QStringLiteral("noteSidecarChanges:%1").arg(folder.text()));
}

int32_t FakeCatalogue::resolveSidecarConflict(const ZRExploreKey& key, bool& changed) {
  std::lock_guard<std::mutex> lock(mMutex);
  mCalls.append(QStringLiteral("resolveSidecarConflict:%1").arg(key.show()));
  // Answers that nothing changed, whatever the key; the stored item is not touched.
  changed = false;
  return 0;
}

int32_t FakeCatalogue::pauseWatchers() {
  std::lock_guard<std::mutex> lock(mMutex);
  ++mWatcherPauses;
  return 0;
}

int32_t FakeCatalogue::resumeWatchers(bool) {
  std::lock_guard<std::mutex> lock(mMutex);
  // Pauses are counted, so two pauses need two resumes. A resume without a pause is an error and
  // leaves the count at 0.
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
  // Same rule as resumeWatchers, with a count of its own: pausing the one does not pause the
  // other.
  if (mCatalogerPauses == 0) return kZRBadArgumentErr;
  --mCatalogerPauses;
  return 0;
}

bool FakeCatalogue::isVolumeOnline(const ZRQtPath& volume) {
  std::lock_guard<std::mutex> lock(mMutex);
  // A volume is online unless setVolumeOffline named it, so one the test never mentioned counts as
  // online.
  return !mOfflineVolumes.contains(volume.text());
}
