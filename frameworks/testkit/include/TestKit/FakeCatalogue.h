// FakeCatalogue: an in-memory catalogue service for tests of the code that uses one. It
// keys paths as the real service does (a path's key is its cleaned absolute path; items
// without a path get "album:" or "virtual:" and a counter), keeps the items it is given or
// makes in memory (never touching the disk), hands out copies, and records the writes.
//
// Change messages: the fake's own writes announce Add, Update and Remove as the real
// service does (without hints); a test delivers any other list with postChanges. Either
// way the listeners are called at once, on the thread that wrote or posted.
//
// explore answers what setExploreResults scripted for the folder; searches run over the
// items in memory with the criteria a result view can test (scope by path, type, text).
//
// Install it with ZRExploreService::setSharedInstance. Thread-safe: one mutex guards the
// items.
#pragma once

#include <ZRQtExplore/ZRExploreService.h>

#include <QHash>
#include <QMap>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>

class FakeCatalogue : public ZRExploreService {
 public:
  using ZRExploreService::pathFromKey;
  using ZRExploreService::update;

  FakeCatalogue();

  // ---- What the test sets ---------------------------------------------------------------
  void setDatabaseGuid(const QString& guid);
  void setStartedWithCorruptDatabase(bool corrupt);
  // explore of the folder answers these results (and catalogues nothing by itself).
  void setExploreResults(const ZRQtPath& folder, const ZRExploreDSPathResultList& results);
  // Volumes answered offline by isVolumeOnline; every other volume is online.
  void setVolumeOffline(const ZRQtPath& volume, bool offline);
  // Delivers the list as one batch to the listeners, on this thread.
  void postChanges(const QList<ZRExploreServiceChange>& changes);

  // ---- What the test reads ---------------------------------------------------------------
  // Every write, in order: "update:<key>:<selector>", "remove:<key>", "updatePath:<old>:<new>",
  // "makePhoto:<path>", "makeFolder:<path>", "explore:<path>".
  QStringList calls() const;
  int32_t itemCount() const;
  int32_t watcherPauses() const;
  int32_t catalogerPauses() const;
  int32_t listenerCount() const { return mBus.listenerCount(); }

  // ---- The service ----------------------------------------------------------------------
  bool startedWithCorruptDatabase() const override;
  QString getDatabaseGuid() const override;
  QThread* serviceThread() override { return mThread; }
  ZRExploreServiceSession* makeSession() override { return new ZRExploreServiceSession(); }

  int32_t keyFromPath(const ZRQtPath& path, ZRExploreKey& key) override;
  int32_t pathFromKey(const ZRExploreKey& key, ZRQtPath& path, ExploreItemType& type,
                      ZRExploreServiceSession* session) override;
  int32_t guidForKey(const ZRExploreKey& key, QString& guid, ZRExploreServiceSession* session) override;
  int32_t guidsForKeys(const QList<ZRExploreKey>& keys, QStringList& guids, ZRExploreServiceSession* session) override;
  int32_t guidFromPath(const ZRQtPath& path, QString& guid) override;
  int32_t keyForGuid(const QString& guid, ZRExploreKey& key) override;
  int32_t exists(const ZRExploreKey& key, bool& exists, ZRExploreServiceSession* session) override;

  int32_t readCopy(const ZRExploreKey& key, int32_t options, ZRExploreBaseItem*& item,
                   ZRExploreServiceSession* session) override;
  int32_t readCopy(const QList<ZRExploreKey>& keys, int32_t options, QList<ZRExploreBaseItem*>& items,
                   ZRExploreServiceSession* session) override;
  int32_t readCopy(const QString& guid, int32_t options, ZRExploreBaseItem*& item,
                   ZRExploreServiceSession* session) override;
  int32_t readPhotoCopy(const ZRExploreKey& key, ZRExplorePhoto*& photo, ZRExploreServiceSession* session) override;
  int32_t readPhotoCopy(const QString& pathOrGuid, ZRExplorePhoto*& photo, ZRExploreServiceSession* session) override;
  int32_t readFolderCopy(const ZRExploreKey& key, ZRExploreFolder*& folder, ZRExploreServiceSession* session) override;
  int32_t readAlbumCopy(const ZRExploreKey& key, ZRExploreAlbum*& album, ZRExploreServiceSession* session) override;
  int32_t getAllAlbums(QList<ZRExploreAlbum*>& albums, ZRExploreServiceSession* session) override;

  int32_t makePhoto(const ZRQtPath& path, ZRExploreBaseItem*& item, bool& made,
                    ZRExploreServiceSession* session) override;
  int32_t makeFolder(const ZRQtPath& path, ZRExploreBaseItem*& item, bool& made, bool store,
                     ZRExploreServiceSession* session) override;
  int32_t discoverPhoto(const ZRQtPath& path, ZRExploreBaseItem*& item, bool rereadMetadata) override;
  int32_t update(ZRExploreBaseItem* item, int32_t selector, ZRExploreServiceSession* session,
                 QString& errorText) override;
  int32_t updatePath(const ZRQtPath& oldPath, const ZRQtPath& newPath, ZRExploreServiceSession* session) override;
  int32_t remove(const ZRExploreKey& key, bool removeReferences, ZRExploreServiceSession* session) override;
  // Records "reparent:<key>:<parent>".
  int32_t getExploreItemAndDescendants(const ZRQtPath& path, QList<ZRExploreBaseItem*>& items) override;
  int32_t reparent(ZRExploreBaseItem* item) override;

  // Smart albums: kept by guid with unique names; no membership is evaluated (a test
  // posts the Updates it needs).
  int32_t saveSmartAlbum(ZRExploreSearchParams* params, bool storePublished, __ZRProgress* progress) override;
  int32_t renameSmartAlbum(ZRExploreSearchParams* params, const QString& oldName, const QString& newName,
                           __ZRProgress* progress) override;
  int32_t deleteSmartAlbum(ZRExploreSearchParams* params) override;
  int32_t getSmartAlbumsCopy(QList<ZRExploreSearchParams*>& albums) override;
  ZRExploreSearchParams* getSmartAlbumByNameCopy(const QString& name) override;
  ZRExploreSearchParams* getSmartAlbumByGuidCopy(const QString& guid) override;

  // From the metadata of the photos held, as the real catalogue gives them.
  ZRExploreMetadataModel* metadataModel() override;
  QStringList getApertureOptions() override;
  QStringList getIsoOptions() override;
  QStringList getShutterSpeedOptions() override;

  int32_t explore(const ZRQtPath& folder, const ZRExploreParams& params, ZRExploreKey& key,
                  __ZRProgress* progress) override;
  int32_t explore(const ZRQtPath& folder, const ZRExploreParams& params, ZRExploreDSPathResultList& results,
                  __ZRProgress* progress) override;
  int32_t searchSync(const ZRExploreSearchParams& params, const ZRExploreSortParams& sort, ZRExploreResultView*& result,
                     __ZRProgress* progress, ZRExploreServiceSession* session) override;
  int32_t searchAdvancedSync(const ZRExploreSearchNode* node, const ZRExploreSortParams& sort,
                             ZRExploreResultView*& result, __ZRProgress* progress,
                             ZRExploreServiceSession* session) override;

  // Records "catalogFolderSync:<key>,<key>:<depth>" and catalogues nothing; no folder is
  // ever being catalogued (100). The roots are the held folders marked favourite roots.
  int32_t catalogFolderSync(const QList<ZRExploreKey>& keys, int32_t depth, __ZRProgress* progress) override;
  int32_t getWatchedFolderScanProgress(const ZRQtPath&) override { return 100; }
  int32_t getRootFavorites(QList<ZRExploreKey>& keys) override;

  // A real watcher of folders on disk, made on first use.
  // Holds the bridge (retained); previewGenerator() lends it to the test.
  void setPreviewGenerator(IExplorePreviewBridge* bridge) override;
  IExplorePreviewBridge* previewGenerator() const;
  ZRExploreDSWatcher* dataSourceWatcher() override;
  // Records "resumeFavoriteWatchers:<rescan>"; follows nothing.
  int32_t resumeFavoriteWatchers(bool rescan) override;
  // Record "noteSidecarChanges:<folder>" and "resolveSidecarConflict:<key>"; a test posts
  // the changes it needs.
  void noteSidecarChanges(const ZRQtPath& folder, const ZRExploreDSPathResultList& results) override;
  int32_t resolveSidecarConflict(const ZRExploreKey& key, bool& changed) override;
  int32_t pauseWatchers() override;
  int32_t resumeWatchers(bool rescan) override;
  int32_t pauseCataloger() override;
  int32_t resumeCataloger() override;
  bool isVolumeOnline(const ZRQtPath& volume) override;
  // Records "lookForNewSources"; a test posts the kinds 7 and 8 it needs.
  int32_t lookForNewSources() override;

  void addListener(Listener* listener, int32_t priority) override { mBus.addListener(listener, priority); }
  void removeListener(Listener* listener) override { mBus.removeListener(listener); }

 protected:
  ~FakeCatalogue() override;

 private:
  // With mMutex held: the stored item of a key (lent), or null.
  ZRExploreBaseItem* find(const QString& key) const;
  // With mMutex held: stores a copy of the item under its key (replacing one).
  void store(ZRExploreBaseItem* item);
  // With mMutex held: the children of a container, by name for folders.
  QList<ZRExploreKey> childrenOf(const ZRExploreBaseItem& item) const;
  ZRExploreBaseItem* copyWithChildren(const ZRExploreBaseItem& stored) const;
  QString newGuid();
  // The distinct non-empty values of the photos' metadata, ordered by `order` (ascending).
  QStringList collect(const std::function<QStringList(const ZRExploreMetadataProperties&)>& values,
                      const std::function<double(const ZRExploreMetadataProperties&)>& order) const;

  mutable std::mutex mMutex;  // guards everything below but the bus
  QMap<QString, ZRExploreBaseItem*> mItems;  // by key; one reference each
  QStringList mCalls;
  QHash<QString, ZRExploreDSPathResultList> mExploreResults;
  QMap<QString, ZRExploreSearchParams> mSmartAlbums;  // by guid
  std::unique_ptr<ZRExploreDSWatcher> mWatcher;
  IExplorePreviewBridge* mBridge = nullptr;  // owned reference
  QSet<QString> mOfflineVolumes;
  QString mDatabaseGuid = QStringLiteral("fake-catalogue");
  bool mCorrupt = false;
  int32_t mNextID = 1;
  int32_t mWatcherPauses = 0;
  int32_t mCatalogerPauses = 0;
  QThread* mThread;
  ZRMessageBus<ZRExploreServiceChange> mBus;
};
