// The data-source watcher on real folders: what creating, writing, deleting, renaming and
// moving report, moves whose other half is outside, nested pauses that lose nothing, and
// an overflow. Every wait is on the observer's reports, bounded by ZR_TEST_WAIT_MS.
#include "ExploreTestSupport.h"

#include <ZRQtExplore/ZRExploreDSWatcher.h>

#include <ZRCore/ZRErrors.h>

#include <QTemporaryDir>

#include <atomic>
#include <cerrno>
#include <thread>

namespace exploretest {
namespace {

// Keeps every report as text: "<folder> <kind>[+] <name>" ("+" marks a move's new place
// and an addition moved in whole) and "<folder> rescan".
class Recorder : public IZRExploreDSWatcherObserver {
 public:
  explicit Recorder(QString base) : mBase(std::move(base)) {}
  void dataSourceChanged(const ZRQtPath& folder, const ZRExploreDSPathResultList& results) override {
    std::lock_guard<std::mutex> lock(mMutex);
    if (mPaused.load()) ++mWhilePaused;
    for (const ZRExploreDSPathResult& result : results)
      mReports << QStringLiteral("%1 %2%3 %4")
                      .arg(relative(folder.text()))
                      .arg(result.kind())
                      .arg(result.flag() ? "+" : "")
                      .arg(result.path().text().mid(result.path().text().lastIndexOf('/') + 1));
    mArrived.notify_all();
  }
  void dataSourceNeedsRescan(const ZRQtPath& folder) override {
    std::lock_guard<std::mutex> lock(mMutex);
    if (mPaused.load()) ++mWhilePaused;
    mReports << relative(folder.text()) + " rescan";
    mArrived.notify_all();
  }
  // Waits until every expected report came; then hands over (and forgets) what came.
  QStringList waitFor(const QStringList& expected) {
    std::unique_lock<std::mutex> lock(mMutex);
    mArrived.wait_for(lock, waitLimit(), [&]() {
      for (const QString& report : expected)
        if (!mReports.contains(report)) return false;
      return true;
    });
    const QStringList got = mReports;
    mReports.clear();
    return got;
  }
  std::atomic<bool> mPaused{false};
  int whilePaused() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mWhilePaused;
  }

 private:
  QString relative(const QString& path) const { return path.mid(mBase.size() + 1); }
  const QString mBase;
  std::mutex mMutex;
  std::condition_variable mArrived;
  QStringList mReports;
  int mWhilePaused = 0;
};

class WatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mDir.isValid());
    mBase = QDir(mDir.path()).canonicalPath();
    for (const char* folder : {"A", "B", "outside"}) ASSERT_TRUE(QDir().mkpath(mBase + "/" + folder));
    mWatcher = ZRExploreDSWatcher::create();
    ASSERT_NE(mWatcher, nullptr);
    mWatcher->setMoveWindow(std::chrono::milliseconds(50));
    mRecorder.reset(new Recorder(mBase));
    for (const char* folder : {"A", "B"})
      ASSERT_EQ(mWatcher->watchPath(ZRQtPath(mBase + "/" + folder, true), mRecorder.get()), 0);
  }
  void TearDown() override {
    if (mWatcher) mWatcher->unwatchPath(ZRQtPath(), mRecorder.get());
  }
  QString path(const QString& relative) const { return mBase + "/" + relative; }

  QTemporaryDir mDir;
  QString mBase;
  std::unique_ptr<ZRExploreDSWatcher> mWatcher;
  std::unique_ptr<Recorder> mRecorder;
};

TEST_F(WatcherTest, ChangesOnDiskAreReportedAsTheyHappen) {
  struct Step {
    const char* what;
    std::function<void()> act;
    QStringList reports;  // exactly these, in this order
  };
  const Step steps[] = {
      {"create", [&] { writeFile(path("A/x.jpg"), jpegBytes()); }, {"A 2 x.jpg", "A 4 x.jpg"}},
      {"rename", [&] { ASSERT_TRUE(QFile::rename(path("A/x.jpg"), path("A/y.jpg"))); }, {"A 5 x.jpg", "A 5+ y.jpg"}},
      {"move across folders: both see the pair",
       [&] { ASSERT_TRUE(QFile::rename(path("A/y.jpg"), path("B/y.jpg"))); },
       {"A 5 y.jpg", "A 5+ y.jpg", "B 5 y.jpg", "B 5+ y.jpg"}},
      {"delete", [&] { ASSERT_TRUE(QFile::remove(path("B/y.jpg"))); }, {"B 3 y.jpg"}},
      {"moved in from an unwatched folder",
       [&] {
         writeFile(path("outside/z.jpg"), jpegBytes());
         ASSERT_TRUE(QFile::rename(path("outside/z.jpg"), path("A/z.jpg")));
       },
       {"A 2+ z.jpg"}},
      {"moved out: a removal once the window passed",
       [&] { ASSERT_TRUE(QFile::rename(path("A/z.jpg"), path("outside/z.jpg"))); }, {"A 3 z.jpg"}},
      {"a folder made", [&] { ASSERT_TRUE(QDir().mkdir(path("A/sub"))); }, {"A 2 sub"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    QStringList got = mRecorder->waitFor(step.reports);
    // The two sides of a move across folders come in either order.
    if (got.size() == 4 && got.first().startsWith("B")) got = got.mid(2) + got.mid(0, 2);
    EXPECT_EQ(got, step.reports);
  }
}

TEST_F(WatcherTest, NestedPausesLoseNothingAndTheLastResumeRescans) {
  ASSERT_EQ(mWatcher->pause(), 0);  // a scan
  ASSERT_EQ(mWatcher->pause(), 0);  // a file operation
  mRecorder->mPaused = true;
  for (int i = 0; i < 500; ++i) writeFile(path(QStringLiteral("A/p%1.jpg").arg(i)), QByteArray("x"));
  ASSERT_EQ(mWatcher->resume(), 0);  // the scan ends; the file operation still holds
  writeFile(path("B/late.jpg"), QByteArray("x"));
  // The watcher has seen both folders change (it reads the kernel's events on its thread).
  const auto until = std::chrono::steady_clock::now() + waitLimit();
  while (!(mWatcher->touchedWhilePaused(ZRQtPath(path("A"), true)) &&
           mWatcher->touchedWhilePaused(ZRQtPath(path("B"), true))) &&
         std::chrono::steady_clock::now() < until)
    std::this_thread::yield();
  mRecorder->mPaused = false;
  ASSERT_EQ(mWatcher->resume(), 0);
  const QStringList got = mRecorder->waitFor({"A rescan", "B rescan"});
  EXPECT_EQ(mRecorder->whilePaused(), 0) << "nothing reported while a pause held";
  EXPECT_TRUE(got.contains("A rescan"));
  EXPECT_TRUE(got.contains("B rescan"));
  EXPECT_EQ(mWatcher->resume(), kZRBadArgumentErr) << "an unpaired resume";
  // Reporting goes on as before.
  writeFile(path("A/after.jpg"), jpegBytes());
  EXPECT_TRUE(mRecorder->waitFor({"A 2 after.jpg"}).contains("A 2 after.jpg"));
}

TEST_F(WatcherTest, AFileOperationsOwnChangesComeBackAsRescansOfWhatStays) {
  ASSERT_TRUE(QDir().mkpath(path("A/gone")));
  ASSERT_TRUE(QDir().mkpath(path("B/moved")));
  ASSERT_EQ(mWatcher->watchPath(ZRQtPath(path("A/gone"), true), mRecorder.get()), 0);
  ASSERT_EQ(mWatcher->watchPath(ZRQtPath(path("B/moved"), true), mRecorder.get()), 0);
  // The two folders were made before the operation: their reports come first, so that none
  // of them is still on its way when the operation begins.
  const QStringList made = mRecorder->waitFor({"A 2 gone", "B 2 moved"});
  ASSERT_TRUE(made.contains("A 2 gone") && made.contains("B 2 moved")) << made.join(", ").toStdString();
  ASSERT_EQ(mWatcher->fileOperationBegin(), 0);
  mRecorder->mPaused = true;
  writeFile(path("A/gone/x.jpg"), QByteArray("x"));
  writeFile(path("B/moved/y.jpg"), QByteArray("y"));
  ASSERT_TRUE(QDir(path("A/gone")).removeRecursively());
  ASSERT_TRUE(QDir().rename(path("B/moved"), path("A/moved")));
  mWatcher->fileOperationRemovesFolder(ZRQtPath(path("A/gone"), true));
  mWatcher->fileOperationMovesFolder(ZRQtPath(path("B/moved"), true), ZRQtPath(path("A/moved"), true));
  const auto until = std::chrono::steady_clock::now() + waitLimit();
  while (!(mWatcher->touchedWhilePaused(ZRQtPath(path("A"), true)) &&
           mWatcher->touchedWhilePaused(ZRQtPath(path("B"), true))) &&
         std::chrono::steady_clock::now() < until)
    std::this_thread::yield();
  mRecorder->mPaused = false;
  ASSERT_EQ(mWatcher->fileOperationEnd(true), 0);
  const QStringList got = mRecorder->waitFor({"A rescan", "B rescan"});
  EXPECT_EQ(mRecorder->whilePaused(), 0);
  // The folders that stay are looked at again; what the operation took away is not.
  EXPECT_TRUE(got.contains("A rescan")) << got.join(", ").toStdString();
  EXPECT_TRUE(got.contains("B rescan")) << got.join(", ").toStdString();
  for (const QString& report : got) EXPECT_FALSE(report.startsWith("A/gone") || report.startsWith("B/moved")) << report.toStdString();
  EXPECT_EQ(mWatcher->fileOperationEnd(true), kZRBadArgumentErr) << "an end without its begin";
}

TEST_F(WatcherTest, AnOverflowRescansEveryWatchedFolder) {
  mWatcher->simulateOverflow();
  const QStringList got = mRecorder->waitFor({"A rescan", "B rescan"});
  EXPECT_EQ(got.count("A rescan"), 1);
  EXPECT_EQ(got.count("B rescan"), 1);
  // Unwatched, a folder reports nothing more and holds no watch.
  mWatcher->unwatchPath(ZRQtPath(path("B"), true), mRecorder.get());
  EXPECT_FALSE(mWatcher->isWatched(ZRQtPath(path("B"), true)));
  writeFile(path("B/ignored.jpg"), jpegBytes());
  writeFile(path("A/seen.jpg"), jpegBytes());
  const QStringList later = mRecorder->waitFor({"A 2 seen.jpg"});
  for (const QString& report : later) EXPECT_FALSE(report.startsWith("B")) << report.toStdString();
}

TEST_F(WatcherTest, AFolderBeyondTheWatchLimitIsStillLookedAtAgain) {
  ASSERT_TRUE(QDir().mkpath(path("C")));
  mWatcher->simulateWatchLimit(2);  // A and B hold the two watches
  EXPECT_EQ(mWatcher->watchPath(ZRQtPath(path("C"), true), mRecorder.get()), ENOSPC);
  EXPECT_FALSE(mWatcher->isWatched(ZRQtPath(path("C"), true)));
  // Nothing tells of C's changes: it is looked at again at every interval...
  mWatcher->setLookAgainInterval(std::chrono::milliseconds(20));
  writeFile(path("C/new.jpg"), jpegBytes());
  QStringList got = mRecorder->waitFor({"C rescan"});
  EXPECT_TRUE(got.contains("C rescan"));
  for (const QString& report : got) EXPECT_FALSE(report.startsWith("C 2")) << report.toStdString();
  // ... with every folder at an overflow, and when a pause ends.
  mWatcher->setLookAgainInterval(std::chrono::hours(1));
  mRecorder->waitFor({});
  mWatcher->simulateOverflow();
  got = mRecorder->waitFor({"A rescan", "B rescan", "C rescan"});
  EXPECT_TRUE(got.contains("C rescan"));
  EXPECT_EQ(got.count("A rescan"), 1);
  ASSERT_EQ(mWatcher->pause(), 0);
  ASSERT_EQ(mWatcher->resume(), 0);
  EXPECT_TRUE(mRecorder->waitFor({"C rescan"}).contains("C rescan"));
  // Unwatched, it is heard of no more; the watched folders report as before.
  mWatcher->unwatchPath(ZRQtPath(path("C"), true), mRecorder.get());
  mWatcher->setLookAgainInterval(std::chrono::milliseconds(1));
  writeFile(path("A/seen.jpg"), jpegBytes());
  got = mRecorder->waitFor({"A 2 seen.jpg"});
  EXPECT_TRUE(got.contains("A 2 seen.jpg"));
  mWatcher->simulateOverflow();
  got = mRecorder->waitFor({"A rescan", "B rescan"});
  EXPECT_EQ(got.count("C rescan"), 0);
}

}  // namespace
}  // namespace exploretest
