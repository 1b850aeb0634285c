// The change handler's thread hops: messages from the services' threads reach the grid and
// the views on the main thread only, nothing after shut-down, and a queued notice of a
// handler that went is dropped.
#include "AppTestSupport.h"
#include "AppServicesForTests.h"

#include "BRChangeHandler.h"

#include <ZRQtExplore/ZRExploreService.h>

#include <TestKit/FakeCatalogue.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

ZRNDServiceMsg settingsMessage(int32_t kind, const char* id, const QString& context = QString()) {
  return ZRNDServiceMsg(kind, QString::fromLatin1(id), QString(), context, nullptr);
}

// The module seen by the handler: no grid, no model, no caches; it records who asked.
struct Recorder {
  std::atomic<bool> shuttingDown{false};
  std::atomic<int> gridAsks{0};
  std::atomic<bool> gridAskedOffMain{false};
  QStringList notices;
  bool noticeOffMain = false;

  BRChangeHandler::Module module() {
    BRChangeHandler::Module m;
    QThread* main = QThread::currentThread();
    m.grid = [this, main]() -> BRGridController* {
      ++gridAsks;
      if (QThread::currentThread() != main) gridAskedOffMain = true;
      return nullptr;
    };
    m.model = [] { return nullptr; };
    m.location = [] { return nullptr; };
    m.preview = [] { return nullptr; };
    m.diskCaches = [] { return QList<ZRImageCache*>(); };
    m.previewService = [] { return nullptr; };
    m.shuttingDown = [this] { return shuttingDown.load(); };
    m.settingsChangedInViews = [](const ZRExploreKey&) {};
    m.settingsMessage = [this, main](const QString& guid) {
      if (QThread::currentThread() != main) noticeOffMain = true;
      notices << guid;
    };
    m.presetOrientationChanged = [] {};
    m.locationLost = [] {};
    m.metadataChanged = [](const QList<ZRExploreKey>&) {};
    return m;
  }
};

// Runs `work` on a thread of its own and waits for it.
template <typename Work>
void onWorker(Work work) {
  std::unique_ptr<QThread> thread(QThread::create(work));
  thread->start();
  ASSERT_TRUE(thread->wait(5000));
}

class browse_change_handler : public ::testing::Test {
 protected:
  void SetUp() override { apptest::App(); }
};

TEST_F(browse_change_handler, SettingsMessagesFillTheListsAndTellTheViewsOnTheMainThread) {
  struct Case {
    const char* name;
    QList<ZRNDServiceMsg> messages;
    bool fromWorker;
    QStringList reprocess;
    QStringList notices;
  };
  const Case cases[] = {
      {"main thread", {settingsMessage(4, "g1"), settingsMessage(4, "g1")}, false, {"g1"}, {"g1", "g1"}},
      {"worker thread", {settingsMessage(4, "g1"), settingsMessage(4, "g2")}, true, {"g1", "g2"}, {"g1", "g2"}},
      // A rotation of ours and a module switch render nothing again.
      {"own contexts", {settingsMessage(4, "g1", "user_rotate"), settingsMessage(4, "g2", "PluginSwitch")}, true, {}, {}},
      {"other kinds", {settingsMessage(3, "g1"), settingsMessage(9, "g2")}, false, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder recorder;
    BRChangeHandler handler(BRServices(apptest::context()), recorder.module());
    if (c.fromWorker)
      onWorker([&] { handler.settingsMessages(c.messages); });
    else
      handler.settingsMessages(c.messages);
    EXPECT_EQ(c.reprocess, handler.reprocessList());
    // The views hear of it through the event loop, never on the caller's stack.
    EXPECT_TRUE(recorder.notices.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(c.notices, recorder.notices);
    EXPECT_FALSE(recorder.noticeOffMain);
  }
}

TEST_F(browse_change_handler, SkipsEndByKindNineOrByTheNextPass) {
  Recorder recorder;
  BRChangeHandler handler(BRServices(apptest::context()), recorder.module());
  handler.addToSkipReprocessList(QStringLiteral("g1"));
  handler.addToSkipReprocessList(QStringLiteral("g1"));
  handler.addToSkipReprocessList(QStringLiteral("g2"));
  handler.addToReprocessList(QString());
  EXPECT_EQ((QStringList{"g1", "g2"}), handler.skipReprocessList());
  EXPECT_TRUE(handler.reprocessList().isEmpty());
  handler.settingsMessages({settingsMessage(9, "g2")});
  EXPECT_EQ(QStringList{"g1"}, handler.skipReprocessList());
  handler.addToReprocessList(QStringLiteral("g1"));
  handler.addToReprocessList(QStringLiteral("g3"));
  handler.reprocessPhotoPreviews();
  EXPECT_TRUE(handler.reprocessList().isEmpty());
  EXPECT_TRUE(handler.skipReprocessList().isEmpty());
}

TEST_F(browse_change_handler, CatalogueChangesReachTheGridOnTheMainThreadUntilShutDown) {
  const QList<ZRExploreServiceChange> changes{
      ZRExploreServiceChange(2, kExploreItemTypePhoto, ZRExploreKey(QStringLiteral("/a/b.jpg")))};
  Recorder recorder;
  BRChangeHandler handler(BRServices(apptest::context()), recorder.module());
  onWorker([&] { handler.catalogueChanges(changes); });
  EXPECT_EQ(0, recorder.gridAsks.load());
  QCoreApplication::processEvents();
  EXPECT_EQ(1, recorder.gridAsks.load());
  EXPECT_FALSE(recorder.gridAskedOffMain.load());

  // On the main thread the change is handled at once.
  handler.catalogueChanges(changes);
  EXPECT_EQ(2, recorder.gridAsks.load());

  // After shut-down nothing is handled, also what was queued before it.
  onWorker([&] { handler.catalogueChanges(changes); });
  recorder.shuttingDown = true;
  onWorker([&] { handler.catalogueChanges(changes); });
  handler.catalogueChanges(changes);
  QCoreApplication::processEvents();
  EXPECT_EQ(2, recorder.gridAsks.load());
}

TEST_F(browse_change_handler, AQueuedNoticeOfAHandlerThatWentIsDropped) {
  Recorder recorder;
  auto handler = std::make_unique<BRChangeHandler>(BRServices(apptest::context()), recorder.module());
  onWorker([&] {
    handler->settingsMessages({settingsMessage(4, "g1")});
    handler->catalogueChanges(
        {ZRExploreServiceChange(2, kExploreItemTypePhoto, ZRExploreKey(QStringLiteral("/a/b.jpg")))});
  });
  handler.reset();
  QCoreApplication::processEvents();
  EXPECT_TRUE(recorder.notices.isEmpty());
  EXPECT_EQ(0, recorder.gridAsks.load());
}

// A catalogue whose following of its folders takes as long as the test wants: each call
// waits until the test lets it go.
class SlowResumeCatalogue : public FakeCatalogue {
 public:
  int32_t resumeFavoriteWatchers(bool rescan) override {
    std::unique_lock<std::mutex> lock(mMutex);
    ++mStarted;
    mChanged.notify_all();
    // Bounded: a caller that waits on the call itself would otherwise never come back.
    if (mChanged.wait_for(lock, std::chrono::seconds(5), [this] { return mReleased > 0; })) --mReleased;
    ++mEnded;
    mOnMain = mOnMain || QThread::currentThread() == QCoreApplication::instance()->thread();
    mChanged.notify_all();
    lock.unlock();
    return FakeCatalogue::resumeFavoriteWatchers(rescan);
  }
  void release(int calls) {
    std::lock_guard<std::mutex> lock(mMutex);
    mReleased += calls;
    mChanged.notify_all();
  }
  bool waitStarted(int calls) {
    std::unique_lock<std::mutex> lock(mMutex);
    return mChanged.wait_for(lock, std::chrono::seconds(20), [&] { return mStarted >= calls; });
  }
  bool waitEnded(int calls) {
    std::unique_lock<std::mutex> lock(mMutex);
    return mChanged.wait_for(lock, std::chrono::seconds(20), [&] { return mEnded >= calls; });
  }
  int started() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mStarted;
  }
  bool ranOnMain() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mOnMain;
  }

 private:
  std::mutex mMutex;
  std::condition_variable mChanged;
  int mStarted = 0;
  int mEnded = 0;
  int mReleased = 0;
  bool mOnMain = false;
};

TEST_F(browse_change_handler, FollowingTheCataloguedFoldersNeverHoldsTheMainThread) {
  auto* catalogue = new SlowResumeCatalogue();
  ZRExploreService::setSharedInstance(catalogue);
  Recorder recorder;
  {
    BRChangeHandler handler(BRServices(apptest::context()), recorder.module());
    // The call comes back while the catalogue is still finding its folders.
    handler.resumeCatalogWatchers();
    ASSERT_TRUE(catalogue->waitStarted(1));
    EXPECT_TRUE(handler.resumingCatalogWatchers());
    // Asked again meanwhile (a volume came back): once more after the first, not beside it.
    handler.resumeCatalogWatchers();
    handler.resumeCatalogWatchers();
    EXPECT_EQ(1, catalogue->started());
    catalogue->release(1);
    ASSERT_TRUE(catalogue->waitStarted(2));
    catalogue->release(1);
    ASSERT_TRUE(catalogue->waitEnded(2));
    for (int i = 0; i < 200 && handler.resumingCatalogWatchers(); ++i) QThread::msleep(10);
    EXPECT_FALSE(handler.resumingCatalogWatchers());
    EXPECT_EQ(2, catalogue->started());
    EXPECT_FALSE(catalogue->ranOnMain());
    EXPECT_EQ((QStringList{"resumeFavoriteWatchers:true", "resumeFavoriteWatchers:true"}), catalogue->calls());

    // Shut-down waits for a resume under way, then nothing runs any more.
    handler.resumeCatalogWatchers();
    ASSERT_TRUE(catalogue->waitStarted(3));
    catalogue->release(1);
    handler.stopKickStart();
    EXPECT_FALSE(handler.resumingCatalogWatchers());
    EXPECT_EQ(3, catalogue->calls().size());
  }
  ZRExploreService::setSharedInstance(nullptr);
  catalogue->Release();
}

}  // namespace
