// The catalogue service over its SQLite database: one writer thread (ExploreWriter), a
// reader connection per reading thread (ExploreReaders), and a notification thread
// (ExploreNotifier) that hands committed changes to the listeners.
#pragma once

#include "ExploreItemStore.h"
#include "ExploreNotifier.h"
#include "ExploreReaders.h"
#include "ExploreWriter.h"

#include <ZRQtCore/ZRExploreService.h>

#include <atomic>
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
  static int32_t open(const QString& folder, bool checkConsistency, ExploreServiceImpl*& service);
  // Writes what is queued, delivers the last messages and closes the database; every call
  // after it answers 1026.
  void close();

  bool startedWithCorruptDatabase() const override { return mCorrupt; }
  QString getDatabaseGuid() const override { return mDatabaseGuid; }
  QThread* serviceThread() override;
  ZRExploreServiceSession* makeSession() override;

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

  int32_t explore(const ZRQtPath& folder, const ZRExploreParams& params, ZRExploreKey& key,
                  __ZRProgress* progress) override;
  int32_t explore(const ZRQtPath& folder, const ZRExploreParams& params, ZRExploreDSPathResultList& results,
                  __ZRProgress* progress) override;
  int32_t searchSync(const ZRExploreSearchParams& params, const ZRExploreSortParams& sort, ZRExploreResultView*& result,
                     __ZRProgress* progress, ZRExploreServiceSession* session) override;
  int32_t searchAdvancedSync(const ZRExploreSearchNode* node, const ZRExploreSortParams& sort,
                             ZRExploreResultView*& result, __ZRProgress* progress,
                             ZRExploreServiceSession* session) override;

  int32_t pauseWatchers() override;
  int32_t resumeWatchers(bool rescan) override;
  int32_t pauseCataloger() override;
  int32_t resumeCataloger() override;
  bool isVolumeOnline(const ZRQtPath& volume) override;

  void addListener(Listener* listener, int32_t priority) override;
  void removeListener(Listener* listener) override;

  // For the tests: the reader connections open now.
  int32_t openReaderCount() const { return mReaders ? mReaders->openCount() : 0; }

 private:
  ExploreServiceImpl() = default;
  ~ExploreServiceImpl() override;

  // 0 when calls may go on: 1026 once closed, 1007 for a cancelled session.
  int32_t usable(ZRExploreServiceSession* session) const;
  QString contextOf(ZRExploreServiceSession* session) const;
  int32_t read(const std::function<int32_t(ExploreSql&)>& work) { return mReaders->read(work); }
  int32_t write(ExploreWriter::Task task, ZRExploreServiceSession* session);
  // Inside a write: adds a new item and announces it (Add, and the parent folder's
  // Update). The values' guid is kept unless it is empty or another item holds it; the
  // guid used is written back into the values.
  int32_t addItem(WriteContext& context, ItemValues& values, int64_t& id);
  // Inside a write: takes the item and everything below it out, announcing each.
  int32_t removeItemTree(WriteContext& context, const ItemRow& row, bool removeReferences);
  // The photo or folder item of a path, made from what the disk says (+1); not stored.
  int32_t makePathItem(const ZRQtPath& path, const DiskEntry& entry, ZRExploreBaseItem*& item);
  int32_t exploreFolders(const ZRQtPath& folder, const ZRExploreParams& params, ZRExploreKey& key,
                         ZRExploreDSPathResultList* results, __ZRProgress* progress);

  QString mDatabasePath;
  QString mDatabaseGuid;
  bool mCorrupt = false;
  std::atomic<bool> mClosed{false};
  ZRMessageBus<ZRExploreServiceChange> mBus;
  std::unique_ptr<ExploreNotifier> mNotifier;
  std::unique_ptr<ExploreReaders> mReaders;
  std::unique_ptr<ExploreWriter> mWriter;
  std::mutex mPauseMutex;  // guards the two pause counts
  int32_t mWatcherPauses = 0;
  int32_t mCatalogerPauses = 0;
};

}  // namespace explore
