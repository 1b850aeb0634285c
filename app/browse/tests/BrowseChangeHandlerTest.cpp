// The change handler's thread hops: messages from the services' threads reach the grid and
// the views on the main thread only, nothing after shut-down, and a queued notice of a
// handler that went is dropped.
#include "AppTestSupport.h"

#include "BRChangeHandler.h"

#include <ZRQtCore/ZRExploreService.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <memory>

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
    BRChangeHandler handler(recorder.module());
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
  BRChangeHandler handler(recorder.module());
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
  BRChangeHandler handler(recorder.module());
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
  auto handler = std::make_unique<BRChangeHandler>(recorder.module());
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

}  // namespace
