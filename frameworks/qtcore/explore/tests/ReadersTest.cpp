// The reader connections' memory: reads copy the pages they need and never map the
// database file; what a big read left in its connection's cache stays for the reads that
// come soon after it, and goes once the reads have been quiet for a while, also for a
// thread that lives on.
#include "ExploreTestSupport.h"

#include "ExploreReaders.h"

#include <sqlite3.h>

#include <QFile>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace exploretest {
namespace {

using explore::ExploreReaders;
using explore::ExploreSql;

// A thread that stays alive and runs what it is handed, one thing at a time, as a worker
// of the pool does: its connection lives as long as it does.
class LivingThread {
 public:
  LivingThread() : mThread([this] { loop(); }) {}
  ~LivingThread() {
    {
      std::lock_guard<std::mutex> lock(mMutex);
      mStop = true;
    }
    mWake.notify_all();
    mThread.join();
  }
  void run(const std::function<void()>& work) {
    std::unique_lock<std::mutex> lock(mMutex);
    mWork = work;
    mWake.notify_all();
    mWake.wait(lock, [this] { return !mWork; });
  }

 private:
  void loop() {
    std::unique_lock<std::mutex> lock(mMutex);
    for (;;) {
      mWake.wait(lock, [this] { return mStop || mWork; });
      if (mStop) return;
      lock.unlock();
      mWork();
      lock.lock();
      mWork = nullptr;
      mWake.notify_all();
    }
  }
  std::mutex mMutex;
  std::condition_variable mWake;
  std::function<void()> mWork;
  bool mStop = false;
  std::thread mThread;
};

int mappingsOf(const QString& file) {
  QFile maps(QStringLiteral("/proc/self/maps"));
  if (!maps.open(QIODevice::ReadOnly)) return -1;
  return QString::fromUtf8(maps.readAll()).count(file + QLatin1Char('\n'));
}

TEST(Readers, ABigReadsPagesStayForTheNextReadsAndGoOnceReadsAreQuietAndTheFileIsNeverMapped) {
  ensureApplication();
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.path() + QStringLiteral("/r.db");
  {
    // 20,000 rows of 400 characters: about 9 MB of pages.
    sqlite3* db = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(path.toUtf8().constData(), &db));
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(db,
                                      "PRAGMA journal_mode = WAL; CREATE TABLE t (x TEXT); "
                                      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                                      "INSERT INTO t SELECT printf('%.400d', i) FROM n;",
                                      nullptr, nullptr, nullptr));
    sqlite3_close(db);
  }
  ExploreReaders readers(path);
  LivingThread worker;
  int64_t cached = -1;
  const auto readAll = [&] {
    worker.run([&] {
      EXPECT_EQ(0, readers.read([&](ExploreSql& sql) {
        const int32_t result = sql.execDirect(QStringLiteral("SELECT sum(length(x)) FROM t"));
        cached = sql.connection().cacheBytes();
        return result;
      }));
    });
  };
  const auto cacheNow = [&] {
    worker.run([&] {
      readers.read([&](ExploreSql& sql) {
        cached = sql.connection().cacheBytes();
        return 0;
      });
    });
    return cached;
  };
  readAll();
  EXPECT_GT(cached, 4 * 1024 * 1024) << "the read's pages are in the cache";
  EXPECT_EQ(0, mappingsOf(path));
  // Soon after, the pages are still there for the next read.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_GT(cacheNow(), 4 * 1024 * 1024);
  readAll();
  // Quiet: the cache goes, though the thread and its connection live on.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (cacheNow() > 2 * 1024 * 1024 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_LE(cached, 2 * 1024 * 1024);
  EXPECT_EQ(1, readers.openCount());
  EXPECT_EQ(0, mappingsOf(path));
}

}  // namespace
}  // namespace exploretest
