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

#include <ZRQtCore/ZRExploreAlbum.h>
#include <ZRQtCore/ZRExploreBaseItem.h>
#include <ZRQtCore/ZRExploreDSPathResult.h>
#include <ZRQtCore/ZRExploreFolder.h>
#include <ZRQtCore/ZRExploreKey.h>
#include <ZRQtCore/ZRExploreParams.h>
#include <ZRQtCore/ZRExplorePhoto.h>
#include <ZRQtCore/ZRExploreResultView.h>
#include <ZRQtCore/ZRExploreSearchNode.h>
#include <ZRQtCore/ZRExploreSearchParams.h>
#include <ZRQtCore/ZRExploreServiceChange.h>
#include <ZRQtCore/ZRExploreServiceSession.h>
#include <ZRQtCore/ZRExploreSortParams.h>
#include <ZRQtCore/ZRExploreTypes.h>
#include <ZRQtCore/ZRMessageBus.h>
#include <ZRQtCore/ZRQtCoreExport.h>
#include <ZRQtCore/ZRQtPath.h>

#include <ZRCore/CBaseCore.h>
#include <ZRCore/ZRProgress.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <stdint.h>

class ZRQTCORE_EXPORT ZRExploreService : public CBaseCore {
 public:
  typedef IZRMessageBusListener<ZRExploreServiceChange> Listener;

  // Whether the shared service runs, and whether it is shutting down.
  static std::atomic<bool> sRunning;
  static std::atomic<bool> sAboutToShutdown;
  // The database's file name in its folder.
  static const QString kDatabaseFileName;

  // ---- The shared service ----------------------------------------------------------------
  static ZRExploreService* sharedInstance();
  static ZRExploreService* sharedInstanceAddRef();
  // Opens (or creates) the database in `folder` (the product's data folder when empty,
  // created 0700) and makes it the shared service. With `checkConsistency` the file's
  // integrity is checked as well. A database that cannot be read as a catalogue is kept
  // under a new name beside it and a new one is made; a readable one whose check fails is
  // used as it is. Both set startedWithCorruptDatabase. 0; 1025 when a service runs
  // already or the catalogue was written by a newer version; 1026 without the application
  // object; the failure otherwise.
  static int32_t startService(const ZRQtPath& folder = ZRQtPath(), bool checkConsistency = false);
  // Writes what is queued, delivers the last messages, closes the database and drops the
  // shared service. Not from the service's own threads.
  static void shutdownService();
  // Puts `service` (retained; may be null) in place of the shared service, for tests.
  static void setSharedInstance(ZRExploreService* service);

  // ---- The database -------------------------------------------------------------------------
  virtual bool startedWithCorruptDatabase() const = 0;
  // The guid that names this catalogue; kept with the database.
  virtual QString getDatabaseGuid() const = 0;
  // The thread listeners are called on.
  virtual QThread* serviceThread() = 0;
  // +1: a new session.
  virtual ZRExploreServiceSession* makeSession() = 0;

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
  // By guid.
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
  // The items of a moved or renamed file or folder follow it (everything below a folder
  // too), keeping their guids: each is announced as an Update carrying its previous key.
  // 0 when the catalogue holds nothing at the old path.
  virtual int32_t updatePath(const ZRQtPath& oldPath, const ZRQtPath& newPath,
                             ZRExploreServiceSession* session = nullptr) = 0;
  // Takes the item (a folder with everything below it) out of the catalogue; the files
  // are not touched. With `removeReferences` the item also leaves every album that holds
  // it. 0 when the key names no item.
  virtual int32_t remove(const ZRExploreKey& key, bool removeReferences, ZRExploreServiceSession* session = nullptr) = 0;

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

  // ---- Background work ---------------------------------------------------------------------
  // Counted: every pause needs its resume (a resume without a pause gives 1005, logged).
  virtual int32_t pauseWatchers() = 0;
  virtual int32_t resumeWatchers(bool rescan) = 0;
  virtual int32_t pauseCataloger() = 0;
  virtual int32_t resumeCataloger() = 0;
  virtual bool isVolumeOnline(const ZRQtPath& volume) = 0;

  // ---- Change messages -----------------------------------------------------------------------
  // Listeners are borrowed; higher priorities are called first.
  virtual void addListener(Listener* listener, int32_t priority) = 0;
  virtual void removeListener(Listener* listener) = 0;

 protected:
  ZRExploreService();
  ~ZRExploreService() override;
};
