// The window while the catalogue delivers its changes to publishing: a delivery holds the
// publish controller's lock for its whole batch (here a thread of the test holds it, as a
// delivery of any length would), and the window goes on meanwhile. A big folder is added
// with the folders pane's "+", the companion menu is opened, and the controller's sync tick
// (every 30 s) comes and goes, all while the lock is held; once it is free, every photo of
// the folder is in the catalogue (counted by sqlite3 in the catalogue's file) and shown.
#include "BrowseWindowSupport.h"

#include "KLConstants.h"
#include "YSCtrlr.h"

#include <ZRCore/CBaseMutex.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using wintest::WindowTest;

constexpr int kPhotos = 3000;

QString library() { return wintest::homePath(QStringLiteral("Pictures/Library")); }
QString shownFolder() { return wintest::homePath(QStringLiteral("Pictures/Shown")); }

// Holds a lock on a thread of its own until released or, when whoever released it was stuck
// waiting for the lock, until it gives up after `patience`.
class LockHolder {
 public:
  LockHolder(__ZRMutex* mutex, std::chrono::milliseconds patience) {
    mThread = std::thread([this, mutex, patience] {
      mutex->Lock();
      std::unique_lock<std::mutex> guard(mLock);
      mTaken = true;
      mChanged.notify_all();
      mGaveUp = !mChanged.wait_for(guard, patience, [this] { return mReleased; });
      mutex->Unlock();
    });
    std::unique_lock<std::mutex> guard(mLock);
    mChanged.wait(guard, [this] { return mTaken; });
  }
  ~LockHolder() {
    if (mThread.joinable()) release();
  }
  // True when the lock had to be given up for the caller to get here.
  bool release() {
    {
      std::lock_guard<std::mutex> guard(mLock);
      mReleased = true;
      mChanged.notify_all();
    }
    mThread.join();
    return mGaveUp;
  }

 private:
  std::thread mThread;
  std::mutex mLock;
  std::condition_variable mChanged;
  bool mTaken = false, mReleased = false, mGaveUp = false;
};

// The photos of the library in the catalogue's file, as sqlite3 counts them.
int cataloguedInLibrary() {
  ZRExploreService* catalogue = ZRExploreService::sharedInstance();
  if (catalogue == nullptr) return -1;
  const QString database = catalogue->databaseFolder() + QLatin1Char('/') + ZRExploreService::kDatabaseFileName;
  const QString statement =
      QStringLiteral("SELECT COUNT(*) FROM items WHERE type = 2 AND path LIKE '%1/%';").arg(library());
  QProcess sqlite;
  sqlite.start(QStringLiteral("/usr/bin/sqlite3"), {QStringLiteral("-readonly"), database, statement});
  if (!sqlite.waitForFinished(30000) || sqlite.exitCode() != 0) return -1;
  bool number = false;
  const int count = QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed().toInt(&number);
  return number ? count : -1;
}

class CataloguingBesidePublishing : public WindowTest {};

TEST_F(CataloguingBesidePublishing, TheWindowGoesOnWhileADeliveryHoldsThePublishLock) {
  ASSERT_TRUE(wintest::makePhotos(shownFolder(), {wintest::PhotoSpec(QStringLiteral("Grey.jpg"))}));
  ASSERT_TRUE(wintest::makePhoto(library(), wintest::PhotoSpec(QStringLiteral("p0000.jpg"), QStringLiteral("red"))));
  for (int i = 1; i < kPhotos; ++i)
    ASSERT_TRUE(QFile::copy(library() + QStringLiteral("/p0000.jpg"),
                            library() + QStringLiteral("/p%1.jpg").arg(i, 4, 10, QLatin1Char('0'))));
  wintest::answerFirstBrowseQuestion(shownFolder());
  ASSERT_TRUE(launch({shownFolder()}));
  wintest::closeWelcome();
  ASSERT_TRUE(wintest::waitUntil([] { return wintest::gridShows(shownFolder(), 1); }));
  // The browse module's activation started the sync tick.
  QElapsedTimer sinceActive;
  sinceActive.start();

  // Long enough for the sync tick to come while the lock is held.
  LockHolder delivery(YSCtrlr::sharedInstance()->mutex(), std::chrono::milliseconds(wintest::scaled(90000)));

  // The folders pane's "+", the folder chosen, the question answered with Add.
  QAbstractButton* add = wintest::button(QStringLiteral("Add new Cataloged Folder"));
  ASSERT_NE(nullptr, add);
  wintest::whenModal([](QWidget* modal) {
    auto* chooser = qobject_cast<QFileDialog*>(modal);
    return chooser != nullptr && wintest::typeFolderIntoChooser(chooser, library());
  });
  wintest::answerMessage(QStringLiteral("Add"));
  wintest::click(add);
  wintest::settle(1000);
  shot(QStringLiteral("cataloguing"));

  // The companion menu asks whether publishing is signed in, paused and what it publishes.
  ASSERT_TRUE(wintest::menu({KLConstants::publishServiceName()}));
  shot(QStringLiteral("companion-menu"));
  // Escape, as a user closes the open menu.
  if (QWidget* open = QApplication::activePopupWidget()) QTest::keyClick(open, Qt::Key_Escape);
  wintest::settle(200);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

  // The sync tick comes 30 s after the activation, and again every 30 s.
  const qint64 tick = YSCtrlr::kSyncIntervalMs + 2000;
  wintest::waitUntil([&] { return sinceActive.elapsed() > tick; }, static_cast<int>(tick) + 5000);
  shot(QStringLiteral("after-the-sync-tick"));
  EXPECT_FALSE(delivery.release()) << "the window waited for the lock a delivery of changes held";

  // Once the deliveries go on, the whole folder is catalogued and shown.
  int catalogued = 0;
  EXPECT_TRUE(wintest::waitUntil([&] { return (catalogued = cataloguedInLibrary()) == kPhotos; }, 120000))
      << catalogued << " of " << kPhotos << " photos in the catalogue";
  BRFoldersPane* pane = wintest::browse()->foldersPane();
  const ZRQtPath root(library(), true);
  EXPECT_TRUE(wintest::waitUntil([&] {
    return !pane->cataloguer()->busy() && pane->pendingMessageCount() == 0 && !pane->model()->isRootPathBeingCataloged(root);
  }, 120000));
  EXPECT_TRUE(wintest::waitUntil([] { return wintest::gridShows(library(), kPhotos); }, 60000))
      << wintest::gridNames().size() << " cells";
  shot(QStringLiteral("catalogued"));
  EXPECT_TRUE(quit());
}

}  // namespace
