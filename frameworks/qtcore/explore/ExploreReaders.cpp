#include "ExploreReaders.h"

#include <ZRCore/CBaseThreadPool.h>
#include <ZRCore/ZRErrors.h>

#include <algorithm>
#include <malloc.h>
#include <atomic>

namespace explore {

// One thread's connection. `mutex` is held while the thread reads and while the
// connection is closed, so closing from another thread never cuts a read short.
struct ExploreReaders::Connection {
  std::mutex mutex;
  std::unique_ptr<ExploreSql> sql;  // null once closed
  uint64_t owner = 0;

  void close() {
    std::lock_guard<std::mutex> lock(mutex);
    sql.reset();
  }
};

namespace {

// What a reader's connection keeps of its cache once the catalogue has been quiet for a
// while after a read that took more.
constexpr int64_t kKeptCacheBytes = 2 * 1024 * 1024;
constexpr std::chrono::seconds kQuietBeforeSweep{3};
constexpr int64_t kBigReadBytes = 1024 * 1024;

std::atomic<uint64_t> gNextId{1};
std::atomic<uint64_t> gNextConnection{1};

// The connections this thread opened, closed when the thread ends.
struct ThreadConnections {
  std::vector<std::shared_ptr<ExploreReaders::Connection>> list;
  ~ThreadConnections() {
    for (const auto& connection : list) connection->close();
  }
};

ThreadConnections& threadConnections() {
  static thread_local ThreadConnections sConnections;
  return sConnections;
}

}  // namespace

ExploreReaders::ExploreReaders(const QString& databasePath) : mId(gNextId.fetch_add(1)), mPath(databasePath) {}

ExploreReaders::~ExploreReaders() {
  stopSweeping();
  close();
}

void ExploreReaders::close() {
  std::vector<std::weak_ptr<Connection>> connections;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    connections.swap(mConnections);
    mClosed = true;
  }
  for (const auto& weak : connections)
    if (const auto connection = weak.lock()) connection->close();
}

int32_t ExploreReaders::read(const std::function<int32_t(ExploreSql&)>& work) {
  auto& mine = threadConnections().list;
  std::shared_ptr<Connection> connection;
  for (const auto& candidate : mine)
    if (candidate->owner == mId) connection = candidate;
  if (!connection) {
    // Connections of catalogues closed since are dropped here.
    mine.erase(std::remove_if(mine.begin(), mine.end(),
                              [](const std::shared_ptr<Connection>& c) {
                                std::lock_guard<std::mutex> lock(c->mutex);
                                return !c->sql;
                              }),
               mine.end());
    connection = std::make_shared<Connection>();
    connection->owner = mId;
    const QString name = QStringLiteral("zr_explore_reader_%1").arg(gNextConnection.fetch_add(1));
    const int32_t result = ExploreSql::open(mPath, name, true, connection->sql);
    if (result != 0) return result;
    {
      std::lock_guard<std::mutex> lock(mMutex);
      if (mClosed) return kZRObjectNotObtainedErr;  // closed meanwhile: the connection goes with this scope
      mConnections.erase(std::remove_if(mConnections.begin(), mConnections.end(),
                                        [](const std::weak_ptr<Connection>& c) { return c.expired(); }),
                         mConnections.end());
      mConnections.push_back(connection);
    }
    mine.push_back(connection);
  }
  std::lock_guard<std::mutex> lock(connection->mutex);
  if (!connection->sql) return kZRObjectNotObtainedErr;  // the catalogue is closing
  ZRQtSqlite& handle = connection->sql->connection();
  const int64_t before = handle.cacheBytes();
  const int32_t result = work(*connection->sql);
  // A big read is one that filled the cache; the small reads that follow it on the same
  // connection do not put the sweep off.
  const int64_t after = handle.cacheBytes();
  if (after > kKeptCacheBytes && after - before > kBigReadBytes) sweepLater();
  return result;
}

void ExploreReaders::sweepLater() {
  std::lock_guard<std::mutex> lock(mSweepMutex);
  mLastBigRead = std::chrono::steady_clock::now();
  if (mSweeping || mSweepStopped) return;
  mSweeping = true;
  if (CBaseThreadPool::GetSharedInstance()->Push(&ExploreReaders::sweeperMain, this) != 0) mSweeping = false;
}

void ExploreReaders::sweeperMain(void* readers) { static_cast<ExploreReaders*>(readers)->sweep(); }

void ExploreReaders::sweep() {
  std::unique_lock<std::mutex> lock(mSweepMutex);
  for (;;) {
    // Quiet for a while after the last big read: searches one after the other keep their
    // pages.
    while (!mSweepStopped && std::chrono::steady_clock::now() < mLastBigRead + kQuietBeforeSweep)
      mSweepWake.wait_until(lock, mLastBigRead + kQuietBeforeSweep);
    if (mSweepStopped) break;
    const auto started = mLastBigRead;
    lock.unlock();
    std::vector<std::shared_ptr<Connection>> connections;
    {
      std::lock_guard<std::mutex> list(mMutex);
      for (const auto& weak : mConnections)
        if (auto connection = weak.lock()) connections.push_back(std::move(connection));
    }
    for (const auto& connection : connections) {
      // A connection reading now is passed over: it keeps its pages until the next sweep.
      std::unique_lock<std::mutex> using_(connection->mutex, std::try_to_lock);
      if (using_.owns_lock() && connection->sql && connection->sql->connection().cacheBytes() > kKeptCacheBytes)
        connection->sql->connection().releaseCache();
    }
    connections.clear();
    // The allocator keeps what was freed in each thread's arena; it goes back to the system.
    malloc_trim(0);
    lock.lock();
    if (mLastBigRead == started || mSweepStopped) break;
  }
  mSweeping = false;
  mSweepWake.notify_all();
}

void ExploreReaders::stopSweeping() {
  std::unique_lock<std::mutex> lock(mSweepMutex);
  mSweepStopped = true;
  mSweepWake.notify_all();
  mSweepWake.wait(lock, [this] { return !mSweeping; });
}

int32_t ExploreReaders::openCount() const {
  std::lock_guard<std::mutex> lock(mMutex);
  int32_t count = 0;
  for (const auto& weak : mConnections)
    if (const auto connection = weak.lock()) {
      std::lock_guard<std::mutex> connectionLock(connection->mutex);
      if (connection->sql) ++count;
    }
  return count;
}

}  // namespace explore
