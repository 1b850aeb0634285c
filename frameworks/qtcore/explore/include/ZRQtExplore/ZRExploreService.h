// ZRExploreService: the catalogue. It gives every path a key (catalogued or not), keeps
// folders, photos with their metadata, albums and overview containers in one SQLite
// database in the product's data folder, brings folders up to date from the disk
// (explore), finds items by where they are, what they are and their names (search), and
// reports every write to its listeners as change messages.
//
// The shared service: startService opens the database and makes the service that
// sharedInstance lends (sharedInstanceAddRef gives a reference to release); before that
// and after shutdownService both answer null. Tests install a stand-in (FakeCatalogue of
// the test kit) with setSharedInstance.
//
// Results are 0 or a code: 1007 when a progress or session was cancelled (never logged);
// 1005 for a bad argument; 1026 once the service is shut down; a database failure's code
// (ExploreSql). Reads hand out new references (the caller releases them) or 0 and null
// when a key names no item. Writes wait until their transaction committed.
//
// Threads: every operation may be called from any thread. Reads use a database
// connection of the calling thread; every write runs on the service's writer thread.
// Listeners are called on the service's notification thread (serviceThread) with one
// batch per committed write, after the commit; a listener must not wait for a thread that
// is waiting for a catalogue write. That thread runs a Qt event loop, so the process makes
// its application object before it starts the service; and the service's last reference
// is not released on that thread (the thread cannot end itself).
#pragma once

#include <ZRQtExplore/IExplorePreviewBridge.h>
#include <ZRQtExplore/ZRExploreAlbum.h>
#include <ZRQtExplore/ZRExploreBaseItem.h>
#include <ZRQtExplore/ZRExploreDSPathResult.h>
#include <ZRQtExplore/ZRExploreDSWatcher.h>
#include <ZRQtExplore/ZRExploreFolder.h>
#include <ZRQtExplore/ZRExploreKey.h>
#include <ZRQtExplore/ZRExploreMetadataModel.h>
#include <ZRQtExplore/ZRExploreParams.h>
#include <ZRQtExplore/ZRExplorePhoto.h>
#include <ZRQtExplore/ZRExploreResultView.h>
#include <ZRQtExplore/ZRExploreSearchNode.h>
#include <ZRQtExplore/ZRExploreSearchParams.h>
#include <ZRQtExplore/ZRExploreServiceChange.h>
#include <ZRQtExplore/ZRExploreServiceSession.h>
#include <ZRQtExplore/ZRExploreSmartAlbumProxy.h>
#include <ZRQtExplore/ZRExploreSortParams.h>
#include <ZRQtExplore/ZRExploreTypes.h>
#include <ZRQtBase/ZRMessageBus.h>
#include <ZRQtExplore/ZRQtExploreExport.h>
#include <ZRQtBase/ZRQtPath.h>

#include <ZRCore/CBaseCore.h>
#include <ZRCore/ZRProgress.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <stdint.h>
#include <thread>

class ZRConfig;

class ZRQTEXPLORE_EXPORT ZRExploreService : public CBaseCore {
 public:
  typedef IZRMessageBusListener<ZRExploreServiceChange> Listener;

  // Whether the shared service runs, and whether it is shutting down.
  static std::atomic<bool> sRunning;
  static std::atomic<bool> sAboutToShutdown;
  // The database's file name in its folder.
  static const QString kDatabaseFileName;
  // upgrade's result when the database could not be brought up to date.
  static constexpr int32_t kDatabaseConversionErr = 1069;

  // ---- The shared service ----------------------------------------------------------------
  static ZRExploreService* sharedInstance();
  static ZRExploreService* sharedInstanceAddRef();
  // Opens (or creates) the database in `folder` (the product's data folder when empty,
  // created 0700) and makes it the shared service. With `checkConsistency` the file's
  // integrity is checked as well. A database that cannot be read as a catalogue is kept
  // under a new name beside it and a new one is made; a readable one whose check fails is
  // used as it is. Both set startedWithCorruptDatabase. A catalogue of an older version is
  // brought up to date here, or with `deferUpgrade` left for upgrade() (needsUpgrade), so
  // that the caller can show the conversion running. 0; 1025 when a service runs already
  // or the catalogue was written by a newer version; 1026 without the application object;
  // the failure otherwise. `config` (borrowed, may be null; it must outlive the service)
  // bounds the cataloguing threads with its "catalog_cores"; without it the machine's cores
  // do.
  static int32_t startService(const ZRQtPath& folder = ZRQtPath(), bool checkConsistency = false,
                              bool deferUpgrade = false, const ZRConfig* config = nullptr);
  // Writes what is queued, delivers the last messages, closes the database and drops the
  // shared service. Not from the service's own threads.
  static void shutdownService();
  // Puts `service` (retained; may be null) in place of the shared service, for tests.
  static void setSharedInstance(ZRExploreService* service);

  // ---- The database -------------------------------------------------------------------------
  virtual bool startedWithCorruptDatabase() const = 0;
  // The folder the database file lies in (what a failed write names for the user); empty
  // for stand-ins.
  virtual QString databaseFolder() const;
  // Whether the catalogue was opened at an older version and waits for upgrade(); until
  // then every other operation answers 1025. Stand-ins never wait.
  virtual bool needsUpgrade() const;
  // Brings such a catalogue up to date in one transaction, from any thread but the
  // service's own. 0, also when there was nothing to do; 1069 (logged) when it could not
  // be converted: the file stays as it was and the catalogue keeps waiting.
  virtual int32_t upgrade();
  // The guid that names this catalogue; kept with the database.
  virtual QString getDatabaseGuid() const = 0;
  // The thread listeners are called on.
  virtual QThread* serviceThread() = 0;
  // +1: a new session.
  virtual ZRExploreServiceSession* makeSession() = 0;
  // A write session of the calling thread, for work that writes many items one after
  // another (a file operation): from begin to end its writes go into one transaction
  // instead of one each, and its own reads see them at once. Each write still stands or
  // falls alone: one that fails is rolled back and the others stay. Writes of other
  // threads never wait for the session; what it holds then commits early and it goes on.
  // Listeners hear of the session's changes when they commit, at the latest at its end.
  // One thread holds the session at a time: a begin on another thread meanwhile answers 0
  // and leaves that thread's writes as they are. Counted: every begin needs its end, and
  // the last end commits; its result is 0 or the failure of a commit of the session (what
  // it wrote since the commit before is then lost). Stand-ins group nothing and answer 0.
  virtual int32_t beginWriteSession();
  virtual int32_t endWriteSession();
  // The session's owner lets another thread that works for it (the settings of copied
  // photos, given beside the owner's writes) read what the session holds, as the owner's
  // own reads do, until it takes the thread out again or the session ends. That thread's
  // writes still go as any other thread's. From a thread without the session: 0, nothing
  // to share (its writes commit one by one). Stand-ins answer 0.
  virtual int32_t shareWriteSessionReads(std::thread::id reader, bool share);

  // ---- Keys --------------------------------------------------------------------------------
  // The key of any absolute path, catalogued or not; two paths never share a key. 1005 and
  // the invalid key for an empty or relative path.
  virtual int32_t keyFromPath(const ZRQtPath& path, ZRExploreKey& key) = 0;
  // The path (with its folder flag) and item type of a key: the catalogue's type, or for
  // an uncatalogued path what is on disk (1 folder, 2 file, 0 nothing). Albums and
  // containers give an empty path. 1005 for the invalid key; 1016 for a key of no path
  // that names no item.
  virtual int32_t pathFromKey(const ZRExploreKey& key, ZRQtPath& path, ExploreItemType& type,
                              ZRExploreServiceSession* session = nullptr) = 0;
  int32_t pathFromKey(const ZRExploreKey& key, ZRQtPath& path);
  // The guid of a catalogued item; empty (and 0) when the key names none.
  virtual int32_t guidForKey(const ZRExploreKey& key, QString& guid, ZRExploreServiceSession* session = nullptr) = 0;
  // The guids of the keys, in order; an empty text for each key that names no item.
  virtual int32_t guidsForKeys(const QList<ZRExploreKey>& keys, QStringList& guids,
                               ZRExploreServiceSession* session = nullptr) = 0;
  virtual int32_t guidFromPath(const ZRQtPath& path, QString& guid) = 0;
  // The key of the item with the guid; the invalid key (and 0) when there is none.
  virtual int32_t keyForGuid(const QString& guid, ZRExploreKey& key) = 0;
  // Whether the catalogue holds an item of the key.
  virtual int32_t exists(const ZRExploreKey& key, bool& exists, ZRExploreServiceSession* session = nullptr) = 0;

  // ---- Reads (options: kExploreRead*) ----------------------------------------------------
  virtual int32_t readCopy(const ZRExploreKey& key, int32_t options, ZRExploreBaseItem*& item,
                           ZRExploreServiceSession* session = nullptr) = 0;
  // The items of the keys, in order; keys that name no item are left out.
  virtual int32_t readCopy(const QList<ZRExploreKey>& keys, int32_t options, QList<ZRExploreBaseItem*>& items,
                           ZRExploreServiceSession* session = nullptr) = 0;
  // By guid; a text that is no item's guid but a smart album's name gives that smart
  // album's proxy item (null while none was stored). The text is never taken as a path.
  virtual int32_t readCopy(const QString& guid, int32_t options, ZRExploreBaseItem*& item,
                           ZRExploreServiceSession* session = nullptr) = 0;
  // Null (and 0) as well when the item is not of the kind asked for.
  virtual int32_t readPhotoCopy(const ZRExploreKey& key, ZRExplorePhoto*& photo,
                                ZRExploreServiceSession* session = nullptr) = 0;
  // By path text (beginning with "/") or by guid.
  virtual int32_t readPhotoCopy(const QString& pathOrGuid, ZRExplorePhoto*& photo,
                                ZRExploreServiceSession* session = nullptr) = 0;
  virtual int32_t readFolderCopy(const ZRExploreKey& key, ZRExploreFolder*& folder,
                                 ZRExploreServiceSession* session = nullptr) = 0;
  virtual int32_t readAlbumCopy(const ZRExploreKey& key, ZRExploreAlbum*& album,
                                ZRExploreServiceSession* session = nullptr) = 0;
  // Every album, by name (each +1; the list is appended to).
  virtual int32_t getAllAlbums(QList<ZRExploreAlbum*>& albums, ZRExploreServiceSession* session = nullptr) = 0;

  // ---- Writes ----------------------------------------------------------------------------
  // The photo item of a file, made and stored when the catalogue has none (`made`): its
  // name, parent, size and dates from the disk. +1 in `item`. 1005 for an empty path or a
  // folder; 1016 when the file is not there.
  virtual int32_t makePhoto(const ZRQtPath& path, ZRExploreBaseItem*& item, bool& made,
                            ZRExploreServiceSession* session = nullptr) = 0;
  // The folder item of a path, made when the catalogue has none; stored at once when
  // `store` is true, else left for the caller to store with update.
  virtual int32_t makeFolder(const ZRQtPath& path, ZRExploreBaseItem*& item, bool& made, bool store,
                             ZRExploreServiceSession* session = nullptr) = 0;
  // As makePhoto, and the photo's metadata read from its file when the catalogue holds
  // none (or always, with `rereadMetadata`).
  virtual int32_t discoverPhoto(const ZRQtPath& path, ZRExploreBaseItem*& item, bool rereadMetadata) = 0;
  // Stores the item (kExploreUpdate* selector). An item the catalogue does not hold is
  // added and given its key (a path item's key is its path) and a guid unless it has one
  // no other item holds. `errorText` receives a description of a failure. Announces Add or
  // Update (with the hints of what changed) and, for an item added to or taken from a
  // folder, an Update of the folder.
  virtual int32_t update(ZRExploreBaseItem* item, int32_t selector, ZRExploreServiceSession* session,
                         QString& errorText) = 0;
  int32_t update(ZRExploreBaseItem* item, int32_t selector = kExploreUpdateItem);
  // Stores the items as update does, all in one transaction: either every one of them is
  // stored or, when one fails (or the process ends before the commit), none is. The first
  // failure is answered, with its description in `errorText`. Stand-ins store them one by
  // one.
  virtual int32_t updateAll(const QList<ZRExploreBaseItem*>& items, int32_t selector, QString& errorText);
  // The items of a moved or renamed file or folder follow it (everything below a folder
  // too), keeping their guids: each is announced as an Update carrying its previous key.
  // 0 when the catalogue holds nothing at the old path.
  virtual int32_t updatePath(const ZRQtPath& oldPath, const ZRQtPath& newPath,
                             ZRExploreServiceSession* session = nullptr) = 0;
  // Takes the item (a folder with everything below it) out of the catalogue; the files
  // are not touched. With `removeReferences` the item also leaves every album that holds
  // it. 0 when the key names no item.
  virtual int32_t remove(const ZRExploreKey& key, bool removeReferences, ZRExploreServiceSession* session = nullptr) = 0;
  // Appends copies (+1 each, read as kExploreReadDefault) of the item of the path and of
  // every item below it, each folder before what it holds, so that storing them again in
  // that order finds every parent stored. 0 and nothing appended when the catalogue holds
  // nothing there. Stand-ins that keep no tree answer 1025.
  virtual int32_t getExploreItemAndDescendants(const ZRQtPath& path, QList<ZRExploreBaseItem*>& items);
  // Links a stored item (borrowed) under its parent key again: the stored item takes the
  // item's parent key, and both folders are told. 0 when it is linked there already; 1016
  // when the catalogue does not hold the item; 1005 for an item without a valid parent key.
  // Stand-ins that keep no tree answer 1025.
  virtual int32_t reparent(ZRExploreBaseItem* item);

  // ---- Smart albums ------------------------------------------------------------------------
  // A smart album is saved criteria with a name no other smart album has. Saving stores
  // them (a first save gives `params` its id, the smart album's guid; criteria whose id
  // names a deleted smart album come back under that guid) and evaluates which photos
  // match; from then on every write tells the listeners which photos start (flag 0x4) or
  // stop (0x8) matching, as Updates of item type 5 carrying the smart album's name and,
  // as hint key, the photo's. With `storePublished` the criteria's published flag is
  // stored, otherwise the stored flag stays (and `params` takes it). 0; 1005 for no name,
  // a name another smart album has, or a text the stored form cannot carry; 1007 when the
  // progress (may be null) was cancelled before.
  virtual int32_t saveSmartAlbum(ZRExploreSearchParams* params, bool storePublished, __ZRProgress* progress) = 0;
  // Renames the smart album of the criteria' id (or, without one, of `oldName`, else of
  // their name), keeping its guid; `params` takes the new name. 1016 when there is no such
  // smart album; 1005 for an empty name or one another smart album has.
  virtual int32_t renameSmartAlbum(ZRExploreSearchParams* params, const QString& oldName, const QString& newName,
                                   __ZRProgress* progress = nullptr) = 0;
  // Deletes the smart album (by id, else by name) with its proxy item; 0 when there is none.
  virtual int32_t deleteSmartAlbum(ZRExploreSearchParams* params) = 0;
  // Every smart album by name (each +1; appended to the list).
  virtual int32_t getSmartAlbumsCopy(QList<ZRExploreSearchParams*>& albums) = 0;
  // +1: the smart album of the name (exact) or guid; null when there is none.
  virtual ZRExploreSearchParams* getSmartAlbumByNameCopy(const QString& name) = 0;
  virtual ZRExploreSearchParams* getSmartAlbumByGuidCopy(const QString& guid) = 0;

  // ---- Vocabularies ------------------------------------------------------------------------
  // +1: the authors, cameras, keywords and lenses the photos hold now (the caller
  // releases it); null once the service is shut down or the database fails.
  virtual ZRExploreMetadataModel* metadataModel() = 0;
  // The exposure texts the photos hold, each once, by their value (f-number, ISO speed,
  // seconds); texts without a value last.
  virtual QStringList getApertureOptions() = 0;
  virtual QStringList getIsoOptions() = 0;
  virtual QStringList getShutterSpeedOptions() = 0;

  // ---- Explore and search ----------------------------------------------------------------------
  // Brings the folder's catalogue up to date with the disk (see ZRExploreParams); `key`
  // receives the folder's key.
  virtual int32_t explore(const ZRQtPath& folder, const ZRExploreParams& params, ZRExploreKey& key,
                          __ZRProgress* progress) = 0;
  // The same, listing what it found and did.
  virtual int32_t explore(const ZRQtPath& folder, const ZRExploreParams& params, ZRExploreDSPathResultList& results,
                          __ZRProgress* progress) = 0;
  // +1 in `result`: the items that match, sorted.
  virtual int32_t searchSync(const ZRExploreSearchParams& params, const ZRExploreSortParams& sort,
                             ZRExploreResultView*& result, __ZRProgress* progress = nullptr,
                             ZRExploreServiceSession* session = nullptr) = 0;
  virtual int32_t searchAdvancedSync(const ZRExploreSearchNode* node, const ZRExploreSortParams& sort,
                                     ZRExploreResultView*& result, __ZRProgress* progress = nullptr,
                                     ZRExploreServiceSession* session = nullptr) = 0;

  // ---- Cataloguing ---------------------------------------------------------------------------
  // Catalogues the folders of the keys and `depth` levels below them (0: every level),
  // metadata included, on "catalog_cores" threads, the calling one and workers of the
  // process's pool (configuration group "browse": -1 half the processors, 0 and other
  // negatives 1, at most the processors), and returns when done. Each folder of a key
  // reports kind 10 as it begins, kind 5 with the share of its folders done (percent), and
  // kind 11 at the end; every folder reports kind 4 when its turn comes and 6 when it is
  // done. While the cataloguer is paused these threads wait. The first failure, or 1007
  // when the progress was cancelled.
  virtual int32_t catalogFolderSync(const QList<ZRExploreKey>& keys, int32_t depth, __ZRProgress* progress) = 0;
  // How far the cataloguing of the folder that holds the path has got (0 to 100; 100 when
  // none runs).
  virtual int32_t getWatchedFolderScanProgress(const ZRQtPath& path) = 0;
  // The keys of the catalogued roots (favourite roots), by path.
  virtual int32_t getRootFavorites(QList<ZRExploreKey>& keys) = 0;

  // ---- Previews --------------------------------------------------------------------------------
  // Installs the application's preview maker (retained; null removes it, as the browser
  // does before the bridge goes). The cataloguer and the followed folders ask it for the
  // preview of each photo they add or change, and to drop those of photos that go; a
  // photo waits "in flight" from a request the bridge took on to its notification. The
  // old bridge is no longer called or heard once this returns.
  virtual void setPreviewGenerator(IExplorePreviewBridge* bridge) = 0;

  // ---- Background work ---------------------------------------------------------------------
  // The watcher of folders on disk the catalogue and its callers share (lent; null when the
  // system gives none).
  virtual ZRExploreDSWatcher* dataSourceWatcher() = 0;
  // Follows every catalogued folder inside the catalogued roots on disk from now on (and
  // brings them up to date first with `rescan`): files created, changed, deleted, renamed
  // and moved there change the catalogue as explore would, a move keeping the item's guid,
  // settings and albums; new folders are catalogued and followed too. The rescan runs on the
  // watcher's thread: this returns once the folders are watched, before it is done.
  virtual int32_t resumeFavoriteWatchers(bool rescan) = 0;
  // Settings sidecars: a settings sidecar written or arrived in a followed folder gives each
  // photo of its base name an Update with kExploreHintSidecarConflict. A watcher of the
  // caller's own (of a folder shown, which the catalogue may not follow) hands what it saw
  // there to noteSidecarChanges for the same; a write both hear is announced twice, and the
  // second settling finds nothing left. resolveSidecarConflict asks for one photo's sidecar to
  // be settled: it announces a sidecar change (kind 9) of the photo, on which the keeper of
  // the settings compares the sidecar with what it holds; `changed` tells whether it was
  // announced (false for a key that is no catalogued photo, which gives 0).
  virtual void noteSidecarChanges(const ZRQtPath& folder, const ZRExploreDSPathResultList& results) = 0;
  virtual int32_t resolveSidecarConflict(const ZRExploreKey& key, bool& changed) = 0;
  // Counted: every pause needs its resume, and one caller's resume never restarts what
  // another paused (a resume without a pause changes nothing and gives 1005, logged).
  // Pausing the watchers pauses the data-source watcher: what changes meanwhile is
  // reported for a rescan at the last resume.
  virtual int32_t pauseWatchers() = 0;
  virtual int32_t resumeWatchers(bool rescan) = 0;
  virtual int32_t pauseCataloger() = 0;
  virtual int32_t resumeCataloger() = 0;
  // Whether the volume (its root, or any path on it) is mounted, by the mount table.
  virtual bool isVolumeOnline(const ZRQtPath& volume) = 0;
  // Reads the mount table again and announces each volume that appeared (kind 7) and went
  // away (kind 8) since the last look, with the key of its root. The service looks by
  // itself whenever the system's mount table changes. The records of a volume that went
  // stay as they are, and its followed folders are not rescanned until it is back.
  virtual int32_t lookForNewSources() = 0;
  // For tests: the mount table is read from this file (mountinfo form) from now on; its
  // volumes become the ones known. Services without volumes of their own ignore it.
  virtual void setMountTableFile(const QString& path);
  // For developers: a text dump of the catalogue database (each table's definition, then
  // its rows, one per line, values separated by tabs) written to the file, replacing it
  // only once the whole dump is written. kZRNotSupportedErr for a service without one.
  virtual int32_t dumpDatabase(const ZRQtPath& file);

  // ---- Change messages -----------------------------------------------------------------------
  // Listeners are borrowed; higher priorities are called first.
  virtual void addListener(Listener* listener, int32_t priority) = 0;
  virtual void removeListener(Listener* listener) = 0;

 protected:
  ZRExploreService();
  ~ZRExploreService() override;
};
