// The catalogue service over its SQLite database: one writer thread (ExploreWriter), a
// reader connection per reading thread (ExploreReaders), and a notification thread
// (ExploreNotifier) that hands committed changes to the listeners.
#pragma once

#include "ExploreItemStore.h"
#include "ExploreNotifier.h"
#include "ExploreReaders.h"
#include "ExploreWriter.h"

#include <ZRQtExplore/ZRExploreService.h>

#include <QSet>

#include <QHash>

#include <atomic>
#include <condition_variable>
#include <thread>
#include <memory>
#include <mutex>

namespace explore {

struct DiskEntry;

class ExploreServiceImpl final : public ZRExploreService {
 public:
  using ZRExploreService::pathFromKey;
  using ZRExploreService::update;

  // Opens the database file in the folder (see ZRExploreService::startService). +1 in
  // `service`.
  static int32_t open(const QString& folder, bool checkConsistency, bool deferUpgrade, ExploreServiceImpl*& service);
  // Writes what is queued, delivers the last messages and closes the database; every call
  // after it answers 1026.
  void close();

  bool startedWithCorruptDatabase() const override { return mCorrupt; }
  QString databaseFolder() const override { return mDatabasePath.left(mDatabasePath.lastIndexOf(QLatin1Char('/'))); }
  QString getDatabaseGuid() const override { return mDatabaseGuid; }
  bool needsUpgrade() const override { return mPendingVersion.load() != 0; }
  int32_t upgrade() override;
  QThread* serviceThread() override;
  ZRExploreServiceSession* makeSession() override;
  int32_t beginWriteSession() override;
  int32_t endWriteSession() override;
  int32_t shareWriteSessionReads(std::thread::id reader, bool share) override;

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
  int32_t updateAll(const QList<ZRExploreBaseItem*>& items, int32_t selector, QString& errorText) override;
  int32_t updatePath(const ZRQtPath& oldPath, const ZRQtPath& newPath, ZRExploreServiceSession* session) override;
  int32_t remove(const ZRExploreKey& key, bool removeReferences, ZRExploreServiceSession* session) override;
  int32_t getExploreItemAndDescendants(const ZRQtPath& path, QList<ZRExploreBaseItem*>& items) override;
  int32_t reparent(ZRExploreBaseItem* item) override;

  int32_t saveSmartAlbum(ZRExploreSearchParams* params, bool storePublished, __ZRProgress* progress) override;
  int32_t renameSmartAlbum(ZRExploreSearchParams* params, const QString& oldName, const QString& newName,
                           __ZRProgress* progress) override;
  int32_t deleteSmartAlbum(ZRExploreSearchParams* params) override;
  int32_t getSmartAlbumsCopy(QList<ZRExploreSearchParams*>& albums) override;
  ZRExploreSearchParams* getSmartAlbumByNameCopy(const QString& name) override;
  ZRExploreSearchParams* getSmartAlbumByGuidCopy(const QString& guid) override;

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

  int32_t catalogFolderSync(const QList<ZRExploreKey>& keys, int32_t depth, __ZRProgress* progress) override;
  int32_t getWatchedFolderScanProgress(const ZRQtPath& path) override;
  int32_t getRootFavorites(QList<ZRExploreKey>& keys) override;
  // How many threads catalogue at once for a "catalog_cores" value on a machine of that
  // many processors.
  static int32_t catalogCores(int32_t configured, int32_t processors) {
    processors = processors < 1 ? 1 : processors;
    if (configured == -1) return processors / 2 < 1 ? 1 : processors / 2;
    if (configured <= 0) return 1;
    return configured < processors ? configured : processors;
  }

  void setPreviewGenerator(IExplorePreviewBridge* bridge) override;
  // For the tests: the photos whose preview request has not ended yet.
  int32_t previewsInFlight() {
    std::lock_guard<std::mutex> lock(mPreviewMutex);
    return mInFlight.size();
  }
  ZRExploreDSWatcher* dataSourceWatcher() override { return mWatcher.get(); }
  int32_t resumeFavoriteWatchers(bool rescan) override;
  void noteSidecarChanges(const ZRQtPath& folder, const ZRExploreDSPathResultList& results) override;
  int32_t resolveSidecarConflict(const ZRExploreKey& key, bool& changed) override;
  int32_t pauseWatchers() override;
  int32_t resumeWatchers(bool rescan) override;
  int32_t pauseCataloger() override;
  int32_t resumeCataloger() override;
  bool isVolumeOnline(const ZRQtPath& volume) override;
  int32_t lookForNewSources() override;
  void setMountTableFile(const QString& path) override;

  int32_t dumpDatabase(const ZRQtPath& file) override;
  void addListener(Listener* listener, int32_t priority) override;
  void removeListener(Listener* listener) override;

  // The keys of every item that matches the chain (result views filter by it).
  int32_t matchingKeys(const ZRExploreSearchNode& node, QSet<ZRExploreKey>& keys, ZRExploreServiceSession* session);

  // For the tests: how many cataloguer threads wait because the cataloguer is paused.
  int32_t pausedCatalogerThreads() const { return mPausedWorkers.load(); }
  // For the tests: the reader connections open now.
  int32_t openReaderCount() const { return mReaders ? mReaders->openCount() : 0; }

  // The configuration whose "catalog_cores" bounds the cataloguing threads (borrowed, may be
  // null); set once, before the service is shared.
  void setConfig(const ZRConfig* config) { mConfig = config; }

 private:
  ExploreServiceImpl() = default;
  ~ExploreServiceImpl() override;

  // 0 when calls may go on: 1026 once closed, 1025 while the catalogue waits for its
  // upgrade, 1007 for a cancelled session.
  int32_t usable(ZRExploreServiceSession* session) const;
  QString contextOf(ZRExploreServiceSession* session) const;
  // Both answer 1025 while the catalogue waits for its upgrade: its tables are not yet
  // what the statements expect.
  int32_t read(const std::function<int32_t(ExploreSql&)>& work);
  // Runs the task as one write; the smart albums follow what it wrote in the same
  // transaction.
  int32_t write(ExploreWriter::Task task, ZRExploreServiceSession* session);
  // +1: the smart album whose column ("name" or "guid") holds the value; null for none.
  ZRExploreSearchParams* smartAlbumCopy(const char* column, const QString& value);
  // The texts of one statement's first column (empty on a failure, which is logged).
  QStringList readTexts(const QString& statement);
  // update and updateAll: the values of an item taken outside the write (the checks of its
  // key and path), then their write inside one.
  struct ItemUpdate;
  int32_t prepareUpdate(ZRExploreBaseItem* item, int32_t selector, QString& errorText, ItemUpdate& update);
  int32_t writeUpdate(WriteContext& context, const std::shared_ptr<ItemUpdate>& update);
  // Inside a write: adds a new item and announces it (Add, and the parent folder's
  // Update). The values' guid is kept unless it is empty or another item holds it; the
  // guid used is written back into the values.
  int32_t addItem(WriteContext& context, ItemValues& values, int64_t& id);
  // Inside a write: stores what was read anew of a photo's file over its stored item
  // `row`: the item's values, and the metadata read from the file (when the values carry
  // some) with the user's changes kept as ExploreFileDigests.h says, `digests` being those
  // of what the file holds now. Announces the Update; `fileChanged` adds that its preview
  // is outdated.
  int32_t storeReadPhoto(WriteContext& context, const ItemRow& row, ItemValues& values, const QByteArray& digests,
                         bool fileChanged);
  // A file moved from outside onto a catalogued photo (ExploreServiceFollow.cpp): true when
  // the moved file's item carried nothing of the user's and was taken out, so the photo
  // at `to` keeps its item and is read again.
  bool replacedByNewFile(const ZRQtPath& from, const ZRQtPath& to);
  // Inside a write: takes the item and everything below it out, announcing each.
  int32_t removeItemTree(WriteContext& context, const ItemRow& row, bool removeReferences);
  // The photo or folder item of a path, made from what the disk says (+1); not stored.
  int32_t makePathItem(const ZRQtPath& path, const DiskEntry& entry, ZRExploreBaseItem*& item);
  // `tree`: the root of the whole tree being catalogued when the folder is one part of it
  // (a link leading back into the tree is passed over); empty for the folder itself.
  int32_t exploreFolders(const ZRQtPath& folder, const ZRExploreParams& params, ZRExploreKey& key,
                         ZRExploreDSPathResultList* results, __ZRProgress* progress,
                         const QSet<QString>* gone = nullptr, const QString& tree = QString());

  QString mDatabasePath;
  QString mDatabaseGuid;
  const ZRConfig* mConfig = nullptr;  // borrowed: the bound of the cataloguing threads
  bool mCorrupt = false;
  std::atomic<bool> mClosed{false};
  // The older version of a catalogue opened for a later upgrade; 0 when it is up to date.
  // Set before the service is handed out, cleared by upgrade's write.
  std::atomic<int32_t> mPendingVersion{0};
  ZRMessageBus<ZRExploreServiceChange> mBus;
  std::unique_ptr<ExploreNotifier> mNotifier;
  std::unique_ptr<ExploreReaders> mReaders;
  std::unique_ptr<ExploreWriter> mWriter;
  std::unique_ptr<ZRExploreDSWatcher> mWatcher;
  // Applies what the watcher reports of catalogued folders to the catalogue.
  class Follower : public IZRExploreDSWatcherObserver {
   public:
    explicit Follower(ExploreServiceImpl& service) : mService(service) {}
    void dataSourceChanged(const ZRQtPath& folder, const ZRExploreDSPathResultList& results) override;
    void dataSourceNeedsRescan(const ZRQtPath& folder) override;

   private:
    ExploreServiceImpl& mService;
  };
  Follower mFollower{*this};
  // Watches the catalogued folders inside the catalogued roots, all of them or those at and
  // below `below`; `folders` gets them. The first failure to watch one (other than its being
  // gone or the system's limit) is answered; the others are still watched.
  int32_t watchCataloguedFolders(const QString& below, QStringList& folders);
  // Set once resumeFavoriteWatchers ran: a root catalogued afterwards is followed at once.
  std::atomic<bool> mFollowingFavorites{false};
  // Asks the preview maker for what the explore results call for.
  void requestPreviews(const ZRExploreDSPathResultList& results);
  // Asks for the previews of the folder's photos that never got one (the program ended
  // while they were queued), leaving out those `asked` holds as added (asked for already).
  void requestWaitingPreviews(const ZRExploreKey& folder, const ZRExploreDSPathResultList& asked);
  // Whether the catalogue is open and `bridge` still its preview maker.
  bool bridgeStillSet(const IExplorePreviewBridge* bridge);
  std::mutex mPreviewMutex;  // guards the two below; never held while the bridge is called
  IExplorePreviewBridge* mBridge = nullptr;  // owned reference
  QSet<ZRExploreKey> mInFlight;
  // Whether the folder lies on a volume that is mounted now.
  bool onVolumeOnline(const QString& folder);
  std::mutex mVolumesMutex;  // guards the three below
  QString mMountTable = QStringLiteral("/proc/self/mountinfo");
  QStringList mVolumes;      // the volumes' roots at the last look
  QStringList mGoneVolumes;  // roots that went away and did not come back
  // Waits for changes of the system's mount table and looks for new sources.
  std::thread mMountThread;
  int mMountWake = -1;
  void watchMounts();
  // Explores the folder (one level) and follows the folders it finds new, exploring them
  // whole.
  // An explore of the folder; without `removeMissing` only the paths in `gone` leave.
  void followFolder(const ZRQtPath& folder, bool removeMissing, const QSet<QString>& gone = {});
  // Symbolic links to folders (ExploreServiceLinks.cpp). Whether the folder entry `link`
  // is passed over because the folder it leads to is reached another way: inside one of
  // the `walked` trees (real paths), a catalogued root, or the folder of another catalogued
  // link, or holding one of them. A link that is followed is noted, and held to while its
  // folder's explore writes (folderLinksWritten ends that for the links in a folder).
  bool passOverFolderLink(const QString& link, const QStringList& walked);
  void folderLinksWritten(const QString& folder);
  // The real path of a file or folder (every link resolved); empty when it cannot be had.
  static QString realFolder(const QString& path);
  std::mutex mLinksMutex;  // guards the three below
  bool mLinksLoaded = false;
  QHash<QString, QString> mLinkedFolders;  // catalogued link -> the real folder it leads to
  QSet<QString> mPendingLinks;             // links followed whose items are being written
  // Sends progress messages (kinds 4 to 6, 10, 11) of a folder.
  void postProgress(ZRExploreMessage kind, const QString& folder, float percent);
  // Blocks the calling cataloguer thread while the cataloguer is paused; false when the
  // service is closing meanwhile.
  bool waitWhileCatalogerPaused();

  std::mutex mPauseMutex;  // guards the two pause counts and mCatalogues
  std::condition_variable mResumed;  // the cataloguer's pause count reached 0, or the service closes
  int32_t mWatcherPauses = 0;
  int32_t mCatalogerPauses = 0;
  std::atomic<int32_t> mPausedWorkers{0};
  struct Cataloguing {
    int32_t known = 1;  // folders found so far
    int32_t done = 0;
    float reported = 0.0f;  // the highest share reported
  };
  QHash<QString, Cataloguing> mCatalogues;  // the roots being catalogued, by path
};

}  // namespace explore
