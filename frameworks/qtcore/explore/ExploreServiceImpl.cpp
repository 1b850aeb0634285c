// The catalogue service: opening and closing the database, keys, reads, searches, pauses
// and listeners. Writes are in ExploreServiceWrites.cpp, explore in ExploreServiceExplore.cpp.
#include "ExploreServiceImpl.h"

#include "ExplorePaths.h"

#include "ExploreFileMetadata.h"
#include "ExploreSchema.h"
#include "ZRQtMountTable.h"
#include "ExploreSearch.h"
#include "ExploreSmartAlbums.h"

#include <ZRQtExplore/ZRExploreMetadataLocker.h>
#include <ZRQtBase/ZRQtPathUtils.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace explore {

namespace {

// Keeps a database that cannot be read as a catalogue under a new name beside it, with
// its journal, so nothing of it is lost when a new one takes its place.
int32_t setAside(const QString& path) {
  // The name ends in UTC date, time and milliseconds, so a second damaged file gets a name of its
  // own beside the first.
  const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
  const QString kept = path + QStringLiteral(".damaged-") + stamp;
  // QFile::rename does not overwrite an existing file. The database moves before its journals, so
  // a failure here leaves all of them where they were, and open gives up with EACCES whatever the
  // cause.
  if (!QFile::rename(path, kept)) {
    ZRLogUTF8("Catalogue: the damaged database could not be set aside.\n");
    return EACCES;
  }
  // SQLite finds its journal by the database's name. Left behind, an old "-wal" would lie beside
  // the new database; moved along, it still belongs to the kept one.
  for (const char* journal : {"-wal", "-shm"}) {
    const QString from = path + QLatin1String(journal);
    if (QFile::exists(from)) QFile::rename(from, kept + QLatin1String(journal));
  }
  ZRLogUTF8("Catalogue: a database that could not be read was kept as \"%s\".\n",
            QFileInfo(kept).fileName().toUtf8().constData());
  return 0;
}

// Reads the mount table anew on each call; open uses the result as the first value of mVolumes.
QStringList volumeRootsNow() {
  QStringList roots;
  for (const zrqt::MountEntry& entry : zrqt::volumesOf(zrqt::readMountTable())) roots << entry.mountPoint;
  return roots;
}

}  // namespace

// Tries at most twice: first with the file that is there, then, if that was not a readable
// catalogue and could be set aside, with a fresh one. On success the caller holds the reference;
// on failure `service` stays null.
int32_t ExploreServiceImpl::open(const QString& folder, bool checkConsistency, bool deferUpgrade,
                                 ExploreServiceImpl*& service) {
  service = nullptr;
  // Without the application object the notification thread's event loop never runs, and
  // no listener would ever hear of a change.
  if (!QCoreApplication::instance()) {
    ZRLogUTF8("Catalogue: the service needs the application object to be made first.\n");
    ZR_LOG_EVENT(kZRObjectNotObtainedErr);
    return kZRObjectNotObtainedErr;
  }
  // From here on a failure has to go through the close and Release below the loop, as the object
  // already owns parts.
  auto* made = new ExploreServiceImpl();
  made->mDatabasePath = folder + QLatin1Char('/') + kDatabaseFileName;
  made->mNotifier.reset(new ExploreNotifier(made->mBus));
  // The writer's callback keeps this bare pointer, so the notifier has to outlive the writer's
  // work: close stops the writer before it resets mNotifier.
  ExploreNotifier* notifier = made->mNotifier.get();
  int32_t result = 0;
  for (int attempt = 0; attempt < 2; ++attempt) {
    // Both are made anew for each attempt, so the second one does not inherit what the first found
    // in the damaged file.
    SchemaState state;
    bool damaged = false;
    made->mWriter.reset(new ExploreWriter(made->mDatabasePath, [notifier](const QList<ZRExploreServiceChange>& batch) {
      notifier->post(batch);
    }));
    // The lambda refers to locals of this loop turn, so it may not be run once start has returned.
    result = made->mWriter->start([&](WriteContext& context) {
      int32_t opened = openSchema(context.sql, state, deferUpgrade);
      // A failed integrity check does not fail the opening: the file stays in use, and the finding
      // reaches callers through startedWithCorruptDatabase. It runs just for a file whose schema
      // opened.
      if (opened == 0 && checkConsistency && checkIntegrity(context.sql) != 0) damaged = true;
      return opened;
    });
    if (result == 0) {
      made->mDatabaseGuid = state.databaseGuid;
      // The flag may already be true from the first attempt. The fresh file of the second is not
      // damaged, so a plain assignment would hide that the old one was set aside.
      made->mCorrupt = made->mCorrupt || damaged;
      // The old version number doubles as the "upgrade pending" mark. With a kSchemaVersion of 5,
      // a file left at 3 stores 3, and read and write refuse until upgrade has run; a file at 5
      // leaves the mark at 0.
      if (state.version < kSchemaVersion) made->mPendingVersion = state.version;
      break;
    }
    // The writer is destroyed before setAside renames its file, and the next attempt builds a new
    // one.
    made->mWriter.reset();
    // Only a file that cannot be read as a catalogue at all is set aside; a newer
    // catalogue, or one that cannot be opened for lack of rights or room, stays untouched.
    if (result != kZRInvalidDataErr || attempt > 0) break;
    made->mCorrupt = true;
    // A result of 0 lets the loop go round once more; an error replaces the first one and is what
    // the caller gets.
    result = setAside(made->mDatabasePath);
    if (result != 0) break;
  }
  if (result != 0) {
    // The object is half built here: writer, readers, watcher and mount thread are absent, which
    // is why close tests each part before using it.
    made->close();
    made->Release();
    return result;
  }
  // What the user keeps where is theirs alone (the folder is 0700 as well).
  for (const char* suffix : {"", "-wal", "-shm"}) {
    // The empty suffix stands for the database itself. A journal that does not exist makes chmod
    // fail, and that result is ignored.
    const QByteArray file = QFile::encodeName(made->mDatabasePath + QLatin1String(suffix));
    chmod(file.constData(), 0600);
  }
  // The readers come after the writer has opened the schema, so they find a database file in
  // place.
  made->mReaders.reset(new ExploreReaders(made->mDatabasePath));
  made->mWatcher = ZRExploreDSWatcher::create();
  // Filled without mVolumesMutex, which is fine just because the mount thread has not started and
  // nobody else has the object yet.
  made->mVolumes = volumeRootsNow();
  // Writing to this descriptor is how close wakes the mount thread. If it cannot be made, no
  // thread is started, since close could not end it and would wait in join forever. EFD_CLOEXEC
  // keeps it out of programs the process starts.
  made->mMountWake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  // The thread uses the bare pointer, so close must join it before the object goes. It starts
  // last, when the other members are set.
  if (made->mMountWake >= 0) made->mMountThread = std::thread([made]() { made->watchMounts(); });
  service = made;
  return 0;
}

// Calling close again after an explicit close does no harm: mWatcher is null by then and mClosed
// ends the call.
ExploreServiceImpl::~ExploreServiceImpl() { close(); }

// The order matters: first what feeds the catalogue is ended (watcher, previews, mount thread,
// cataloguer), then the writer, then the notifier that delivers the writer's last changes, then
// the readers.
void ExploreServiceImpl::close() {
  // What the watcher reports stops reaching the catalogue before it closes.
  if (mWatcher) mWatcher->unwatchPath(ZRQtPath(), &mFollower);
  // The exchange lets one caller through even when two close at once. From here usable answers
  // kZRObjectNotObtainedErr, and paused cataloguer threads find their wait condition met.
  if (mClosed.exchange(true)) return;
  setPreviewGenerator(nullptr);
  if (mMountThread.joinable()) {
    // An eventfd takes exactly eight bytes, hence the uint64_t. The write has to precede the join,
    // and the descriptor is closed after it, so the thread does not wait on a closed one.
    const uint64_t one = 1;
    if (::write(mMountWake, &one, sizeof one) < 0) ZR_LOG_EVENT(errno);
    mMountThread.join();
  }
  if (mMountWake >= 0) ::close(mMountWake);
  {
    // Paused cataloguer threads end instead of waiting for a resume that never comes.
    std::lock_guard<std::mutex> lock(mPauseMutex);
  }
  // mClosed was set without the mutex. Taking it once, as above, waits out a thread that has
  // tested its condition but is not asleep yet; without that, the thread could miss this
  // notification and sleep on.
  mResumed.notify_all();
  // Stopping the writer may still post changes, so the flush comes after it. The stopped writer
  // object is kept until destruction, because endWriteSession can still call it.
  if (mWriter) mWriter->stop();
  if (mNotifier) mNotifier->flush();
  if (mReaders) mReaders->close();
  mWatcher.reset();
  // After this serviceThread answers null.
  mNotifier.reset();
}

// Answers 0 at once when nothing is pending. A failed conversion is reported as
// kDatabaseConversionErr whatever went wrong; the underlying code is in the log.
int32_t ExploreServiceImpl::upgrade() {
  if (mClosed.load()) return kZRObjectNotObtainedErr;
  const int32_t from = mPendingVersion.load();
  if (from == 0) return 0;
  // One write: its savepoint takes every step back when one fails, so the file stays as
  // the older version wrote it.
  const int32_t result = mWriter->write([this, from](WriteContext& context) {
    const int32_t steps = upgradeSchema(context.sql, from);
    // The mark is cleared after the commit, so reads are not let in before the new tables are
    // there. When a step fails it stays, and upgrade can be called again.
    if (steps == 0) context.afterCommit.push_back([this] { mPendingVersion = 0; });
    return steps;
  });
  if (result != 0) {
    ZRLogUTF8("Catalogue: the conversion of the database failed with %d.\n", result);
    ZR_LOG_EVENT(kDatabaseConversionErr);
    return kDatabaseConversionErr;
  }
  return 0;
}

// Does not look at mClosed: the callers here call usable first.
int32_t ExploreServiceImpl::read(const std::function<int32_t(ExploreSql&)>& work) {
  if (mPendingVersion.load() != 0) return kZRNotSupportedErr;
  // What a write session of this thread holds uncommitted only its transaction sees.
  if (mWriter->readsOnWriter()) return mWriter->read(work);
  return mReaders->read(work);
}

// A closed service is reported before a pending upgrade, and that before a cancelled session. A
// null session is allowed and simply cannot be cancelled.
int32_t ExploreServiceImpl::usable(ZRExploreServiceSession* session) const {
  if (mClosed.load()) return kZRObjectNotObtainedErr;
  if (mPendingVersion.load() != 0) return kZRNotSupportedErr;
  if (session && session->isCancelled()) return kUserCancelledErr;
  return 0;
}

QString ExploreServiceImpl::contextOf(ZRExploreServiceSession* session) const {
  return session ? session->context() : QString();
}

int32_t ExploreServiceImpl::write(ExploreWriter::Task task, ZRExploreServiceSession* session) {
  if (mPendingVersion.load() != 0) return kZRNotSupportedErr;
  return mWriter->write(
      [task = std::move(task)](WriteContext& context) {
        // The context may already hold changes from before this task. With 3 there and 2 added by
        // the task, followSmartAlbums gets 3, the index of the first new one.
        const int first = context.changes.size();
        const int32_t result = task(context);
        // A failed task skips the smart albums; a failure in following them becomes the result of
        // the whole write, so the two succeed or fail together.
        return result == 0 ? followSmartAlbums(context, first) : result;
      },
      contextOf(session));
}

QThread* ExploreServiceImpl::serviceThread() { return mNotifier ? mNotifier->thread() : nullptr; }

ZRExploreServiceSession* ExploreServiceImpl::makeSession() { return new ZRExploreServiceSession(); }

int32_t ExploreServiceImpl::beginWriteSession() {
  if (mClosed.load()) return kZRObjectNotObtainedErr;
  return mWriter->beginSession();
}

// Unlike beginWriteSession this does not refuse after close, so a session begun earlier can still
// be ended.
int32_t ExploreServiceImpl::endWriteSession() { return mWriter ? mWriter->endSession() : 0; }

int32_t ExploreServiceImpl::shareWriteSessionReads(std::thread::id reader, bool share) {
  if (mClosed.load()) return kZRObjectNotObtainedErr;
  return mWriter->shareSessionReads(reader, share);
}

// ---- Keys ------------------------------------------------------------------------------------

int32_t ExploreServiceImpl::keyFromPath(const ZRQtPath& path, ZRExploreKey& key) {
  key.clear();
  // The key is the path's own text, so no database is needed and the path need not be catalogued.
  // It has to be absolute: "/a/b.jpg" passes, "a/b.jpg" and an empty path are refused.
  if (path.isEmpty() || !path.text().startsWith('/')) return EXPLORE_LOGGED(kZRBadArgumentErr);
  key = ZRExploreKey(path.text());
  return 0;
}

// Asks the catalogue first and falls back to the disk for keys that are paths.
int32_t ExploreServiceImpl::pathFromKey(const ZRExploreKey& key, ZRQtPath& path, ExploreItemType& type,
                                        ZRExploreServiceSession* session) {
  path.clear();
  type = kExploreItemTypeUnknown;
  if (!key.isValid()) return EXPLORE_LOGGED(kZRBadArgumentErr);
  if (const int32_t result = usable(session)) return result;
  ItemRow row;
  const int32_t result = read([&](ExploreSql& sql) { return findItem(sql, key.show(), row); });
  if (result != 0) return result;
  // A lookup that finds nothing is no error: findItem answers 0 and leaves row.id at 0. The other
  // lookups here rely on the same convention.
  if (row.id != 0) {
    type = row.type;
    path = ZRQtPath(row.path, type == kExploreItemTypeFolder);
    return 0;
  }
  if (!isPathKey(key.show())) return kZRNotFoundErr;
  const QFileInfo info(key.show());
  // Whatever exists and is not a folder is answered as a photo, without a look at its content. A
  // path with nothing there still gives 0 and the path, with the type unknown.
  type = info.isDir() ? kExploreItemTypeFolder : info.exists() ? kExploreItemTypePhoto : kExploreItemTypeUnknown;
  path = ZRQtPath(key.show(), type == kExploreItemTypeFolder);
  return 0;
}

int32_t ExploreServiceImpl::guidForKey(const ZRExploreKey& key, QString& guid, ZRExploreServiceSession* session) {
  guid.clear();
  if (!key.isValid()) return EXPLORE_LOGGED(kZRBadArgumentErr);
  if (const int32_t result = usable(session)) return result;
  ItemRow row;
  const int32_t result = read([&](ExploreSql& sql) { return findItem(sql, key.show(), row); });
  // An uncatalogued key gives 0 with an empty guid, so callers have to test the guid as well as
  // the result.
  guid = row.guid;
  return result;
}

int32_t ExploreServiceImpl::guidsForKeys(const QList<ZRExploreKey>& keys, QStringList& guids,
                                         ZRExploreServiceSession* session) {
  guids.clear();
  if (const int32_t result = usable(session)) return result;
  return read([&](ExploreSql& sql) {
    for (const ZRExploreKey& key : keys) {
      ItemRow row;
      if (const int32_t result = findItem(sql, key.show(), row)) return result;
      // An unknown key adds an empty string, which keeps guids.at(i) in step with keys.at(i).
      // After a failure the list holds just those found before it.
      guids.append(row.guid);
    }
    return 0;
  });
}

int32_t ExploreServiceImpl::guidFromPath(const ZRQtPath& path, QString& guid) {
  guid.clear();
  ZRExploreKey key;
  if (const int32_t result = keyFromPath(path, key)) return result;
  return guidForKey(key, guid, nullptr);
}

int32_t ExploreServiceImpl::keyForGuid(const QString& guid, ZRExploreKey& key) {
  key.clear();
  if (guid.isEmpty()) return EXPLORE_LOGGED(kZRBadArgumentErr);
  if (const int32_t result = usable(nullptr)) return result;
  ItemRow row;
  const int32_t result = read([&](ExploreSql& sql) { return findItemByGuid(sql, guid, row); });
  // For an unknown guid the key stays cleared and the result is 0; readCopy by guid depends on
  // this to go on to smart album names.
  if (row.id != 0) key = ZRExploreKey(row.key);
  return result;
}

int32_t ExploreServiceImpl::exists(const ZRExploreKey& key, bool& exists, ZRExploreServiceSession* session) {
  exists = false;
  if (!key.isValid()) return EXPLORE_LOGGED(kZRBadArgumentErr);
  if (const int32_t result = usable(session)) return result;
  ItemRow row;
  const int32_t result = read([&](ExploreSql& sql) { return findItem(sql, key.show(), row); });
  // Also false when the read failed, so the answer counts only with a result of 0.
  exists = row.id != 0;
  return result;
}

// ---- Reads -----------------------------------------------------------------------------------

int32_t ExploreServiceImpl::readCopy(const ZRExploreKey& key, int32_t options, ZRExploreBaseItem*& item,
                                     ZRExploreServiceSession* session) {
  item = nullptr;
  if (!key.isValid()) return EXPLORE_LOGGED(kZRBadArgumentErr);
  if (const int32_t result = usable(session)) return result;
  int32_t result = read([&](ExploreSql& sql) { return readItem(sql, key.show(), options, item); });
  // The comparison is for equality, so the file is consulted just when this option is passed
  // alone. A null item with result 0 means the key is not catalogued.
  if (result != 0 || !item || options != kExploreReadMetadataFromFile) return result;
  // A photo the catalogue has no metadata for yet: what its file says, for this copy.
  auto* photo = dynamic_cast<ZRExplorePhoto*>(item);
  if (!photo) return 0;
  // Asked for merely to learn whether metadata is stored; the call hands over a reference, which
  // must be released.
  if (ZRExploreMetadataProperties* stored = photo->getMetadataProperties()) {
    stored->Release();
    return 0;
  }
  ZRExploreMetadataProperties* fromFile = nullptr;
  // A file whose metadata cannot be read is no failure: the photo is returned without any. What is
  // read goes into this copy and is not stored here.
  if (readFileMetadata(photo->path().text(), fromFile) == 0 && fromFile) {
    photo->setMetadataProperties(fromFile);
    fromFile->Release();
  }
  return 0;
}

int32_t ExploreServiceImpl::readCopy(const QList<ZRExploreKey>& keys, int32_t options,
                                     QList<ZRExploreBaseItem*>& items, ZRExploreServiceSession* session) {
  for (const ZRExploreKey& key : keys) {
    ZRExploreBaseItem* item = nullptr;
    const int32_t result = readCopy(key, options, item, session);
    if (result != 0) return result;
    // Keys without an item are passed over, so three keys may give two items and positions need
    // not match. The list is not cleared first, and after a failure the items already appended
    // remain the caller's to release.
    if (item) items.append(item);
  }
  return 0;
}

int32_t ExploreServiceImpl::readCopy(const QString& guid, int32_t options, ZRExploreBaseItem*& item,
                                     ZRExploreServiceSession* session) {
  item = nullptr;
  ZRExploreKey key;
  int32_t result = keyForGuid(guid, key);
  if (result != 0) return result;
  // No item has this guid, so the text is tried as a smart album's name. An item's guid therefore
  // wins over an equal name.
  if (!key.isValid()) {
    SmartAlbumRow row;
    result = read([&](ExploreSql& sql) { return findSmartAlbum(sql, "name", guid, row); });
    // An empty guid means no album of that name: the answer is 0 with a null item.
    if (result != 0 || row.guid.isEmpty()) return result;
    key = ZRExploreSmartAlbumProxy::keyForGuid(row.guid);
  }
  return readCopy(key, options, item, session);
}

namespace {

// Keeps the item when it is of the kind asked for; otherwise releases it.
template <typename Kind>
Kind* narrowed(ZRExploreBaseItem* item) {
  // A null item passes through as null. The callers return 0 with null both for a missing item and
  // for one of another kind, so the two cannot be told apart.
  auto* kind = dynamic_cast<Kind*>(item);
  if (!kind && item) item->Release();
  return kind;
}

}  // namespace

int32_t ExploreServiceImpl::readPhotoCopy(const ZRExploreKey& key, ZRExplorePhoto*& photo,
                                          ZRExploreServiceSession* session) {
  ZRExploreBaseItem* item = nullptr;
  const int32_t result = readCopy(key, kExploreReadDefault, item, session);
  photo = narrowed<ZRExplorePhoto>(item);
  return result;
}

int32_t ExploreServiceImpl::readPhotoCopy(const QString& pathOrGuid, ZRExplorePhoto*& photo,
                                          ZRExploreServiceSession* session) {
  photo = nullptr;
  // A leading slash marks a path; other text goes on as a guid or smart album name. Passing
  // through ZRQtPath gives the key the same text keyFromPath would use.
  if (pathOrGuid.startsWith('/')) return readPhotoCopy(ZRExploreKey(ZRQtPath(pathOrGuid).text()), photo, session);
  ZRExploreBaseItem* item = nullptr;
  const int32_t result = readCopy(pathOrGuid, kExploreReadDefault, item, session);
  photo = narrowed<ZRExplorePhoto>(item);
  return result;
}

int32_t ExploreServiceImpl::readFolderCopy(const ZRExploreKey& key, ZRExploreFolder*& folder,
                                           ZRExploreServiceSession* session) {
  ZRExploreBaseItem* item = nullptr;
  const int32_t result = readCopy(key, kExploreReadDefault, item, session);
  folder = narrowed<ZRExploreFolder>(item);
  return result;
}

int32_t ExploreServiceImpl::readAlbumCopy(const ZRExploreKey& key, ZRExploreAlbum*& album,
                                          ZRExploreServiceSession* session) {
  ZRExploreBaseItem* item = nullptr;
  const int32_t result = readCopy(key, kExploreReadDefault, item, session);
  album = narrowed<ZRExploreAlbum>(item);
  return result;
}

int32_t ExploreServiceImpl::getAllAlbums(QList<ZRExploreAlbum*>& albums, ZRExploreServiceSession* session) {
  if (const int32_t result = usable(session)) return result;
  QList<ZRExploreKey> keys;
  // Collects just the keys here and reads the albums once the query has ended, so no statement is
  // open while readAlbumCopy does its own reads.
  int32_t result = read([&](ExploreSql& sql) {
    int32_t found = 0;
    ExploreStatement* query = sql.statement(QStringLiteral("SELECT key FROM items WHERE type = ? ORDER BY name_key, name"), found);
    // A null statement leaves its error code in `found`.
    if (!query) return found;
    StatementDone done(query);
    found = sql.run(*query, {kExploreItemTypeAlbum});
    while (found == 0 && query->next()) keys.append(ZRExploreKey(query->value(0).toString()));
    return found;
  });
  // Stops at the first failure, with the albums read so far left to the caller. One removed since
  // the query comes back null and is passed over.
  for (int i = 0; result == 0 && i < keys.size(); ++i) {
    ZRExploreAlbum* album = nullptr;
    result = readAlbumCopy(keys.at(i), album, session);
    if (album) albums.append(album);
  }
  return result;
}

// ---- Searches --------------------------------------------------------------------------------

int32_t ExploreServiceImpl::searchSync(const ZRExploreSearchParams& params, const ZRExploreSortParams& sort,
                                       ZRExploreResultView*& result, __ZRProgress* progress,
                                       ZRExploreServiceSession* session) {
  // Wraps the single set of criteria in a node, so both kinds of search take the same path.
  ZRExploreSearchNode* node = new ZRExploreSearchNode(params);
  const int32_t found = searchAdvancedSync(node, sort, result, progress, session);
  node->Release();
  return found;
}

int32_t ExploreServiceImpl::searchAdvancedSync(const ZRExploreSearchNode* node, const ZRExploreSortParams& sort,
                                               ZRExploreResultView*& result, __ZRProgress* progress,
                                               ZRExploreServiceSession* session) {
  result = nullptr;
  if (!node) return EXPLORE_LOGGED(kZRBadArgumentErr);
  if (const int32_t code = usable(session)) return code;
  auto* view = new ZRExploreResultView();
  int32_t code = read([&](ExploreSql& sql) { return runSearch(sql, *node, *view); });
  // Cancelling is looked at once the search has run, as runSearch gets neither progress nor
  // session. The sort gets the progress.
  if (code == 0 && ((progress && ZRProgressGetCancel(progress)) || (session && session->isCancelled())))
    code = kUserCancelledErr;
  // Sorting happens outside read, so it does not keep the database busy.
  if (code == 0) code = view->sort(sort, progress);
  if (code != 0) {
    // The half-filled view is released and `result` stays null.
    view->Release();
    return code;
  }
  result = view;
  return 0;
}

int32_t ExploreServiceImpl::matchingKeys(const ZRExploreSearchNode& node, QSet<ZRExploreKey>& keys,
                                         ZRExploreServiceSession* session) {
  keys.clear();
  if (const int32_t code = usable(session)) return code;
  auto* view = new ZRExploreResultView();
  const int32_t code = read([&](ExploreSql& sql) { return runSearch(sql, node, *view); });
  // The set is filled only after a successful search, so it is empty on failure. No sort is
  // needed, as a set has no order.
  if (code == 0)
    for (int32_t i = 0; i < view->count(); ++i) keys.insert(view->keyAt(i));
  view->Release();
  return code;
}

// ---- Background work ---------------------------------------------------------------------------

int32_t ExploreServiceImpl::pauseWatchers() {
  std::lock_guard<std::mutex> lock(mPauseMutex);
  ++mWatcherPauses;
  // Called under the mutex so that the count and the watcher's own state change together. Each
  // pause is passed on, not just the first, and so is each resume.
  if (mWatcher) mWatcher->pause();
  return 0;
}

// The folders touched while paused are always rescanned: skipping that would lose changes.
int32_t ExploreServiceImpl::resumeWatchers(bool) {
  std::lock_guard<std::mutex> lock(mPauseMutex);
  // Refuses a resume without a pause, which would take the count below zero and resume the watcher
  // once too often.
  if (mWatcherPauses == 0) return EXPLORE_LOGGED(kZRBadArgumentErr);
  --mWatcherPauses;
  if (mWatcher) mWatcher->resume();
  return 0;
}

int32_t ExploreServiceImpl::pauseCataloger() {
  std::lock_guard<std::mutex> lock(mPauseMutex);
  // Stops no thread by itself: cataloguer threads halt when they next reach
  // waitWhileCatalogerPaused.
  ++mCatalogerPauses;
  return 0;
}

int32_t ExploreServiceImpl::resumeCataloger() {
  {
    std::lock_guard<std::mutex> lock(mPauseMutex);
    if (mCatalogerPauses == 0) return EXPLORE_LOGGED(kZRBadArgumentErr);
    --mCatalogerPauses;
    // Pauses nest. After two of them the first resume takes the count from 2 to 1 and wakes
    // nobody; the second takes it to 0 and goes on to the notification.
    if (mCatalogerPauses > 0) return 0;
  }
  // Sent after the mutex is released, so the woken threads can take it at once.
  mResumed.notify_all();
  return 0;
}

bool ExploreServiceImpl::waitWhileCatalogerPaused() {
  std::unique_lock<std::mutex> lock(mPauseMutex);
  if (mCatalogerPauses > 0) {
    ++mPausedWorkers;
    // The wait gives up the mutex while asleep, so pauses and resumes can go on. The condition is
    // tested again at each wake-up, so a new pause set in between keeps the thread waiting.
    mResumed.wait(lock, [&]() { return mCatalogerPauses == 0 || mClosed.load(); });
    --mPausedWorkers;
  }
  // Tested even when there was no pause, so callers can use the answer as their signal to stop.
  return !mClosed.load();
}

// Listeners join the bus that open handed to the notifier, which is how committed changes reach
// them.
void ExploreServiceImpl::addListener(Listener* listener, int32_t priority) { mBus.addListener(listener, priority); }

void ExploreServiceImpl::removeListener(Listener* listener) { mBus.removeListener(listener); }

}  // namespace explore
