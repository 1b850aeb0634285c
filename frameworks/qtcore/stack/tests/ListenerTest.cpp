// Listeners hear of changes on the main thread: a change made on a worker is posted there
// (with the controller kept alive until it arrives), one made on the main thread arrives
// at once.
#include <ZRQtStack/ZRCoreStackChangeMsg.h>
#include <ZRQtStack/ZRCoreStackListener.h>

#include "StackTestSupport.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using stacktest::CF;
using stacktest::Ref;

QCoreApplication* application() {
  static int argc = 1;
  static char name[] = "stack_tests";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* app =
      QCoreApplication::instance() ? QCoreApplication::instance() : new QCoreApplication(argc, argv);
  return app;
}

// How long a test waits for notices before it gives up (ZR_TEST_WAIT_MS overrides).
int waitMilliseconds() {
  const char* text = std::getenv("ZR_TEST_WAIT_MS");
  return text && std::atoi(text) > 0 ? std::atoi(text) : 20000;
}

// Records every notice as text, and whether each came on the main thread; ends the event
// loop once `expected` notices came.
class Recorder : public ZRCoreStackListener {
 public:
  void stackModelDidChange(ZRCoreStackChangeMsg* message) override {
    for (int32_t i = 0; i < message->changeCount(); ++i) {
      const ZRCoreStackChange& change = message->changeAtIndex(i);
      add("change " + std::to_string(change.kind) + " " + change.groupClassID.toStdString() + " @" +
          std::to_string(change.index));
    }
  }
  void stackDidChange(bool whole) override { add(whole ? "render whole" : "render"); }
  void didChangeTargetBundle(ZRCoreStackBundle* bundle) override {
    add("target " + (bundle ? bundle->classID().toStdString() : std::string("none")));
  }
  void stackDidChangeRetouch() override { add("retouch"); }

  void add(const std::string& line) {
    notices.push_back(line);
    onMainThread = onMainThread && QThread::currentThread() == application()->thread();
    if (static_cast<int>(notices.size()) >= expected && loop) loop->quit();
  }

  std::vector<std::string> notices;
  bool onMainThread = true;
  int expected = 0;
  QEventLoop* loop = nullptr;
};

TEST(StackListeners, ChangesOnAWorkerArriveOnTheMainThreadWithKindsOneToFour) {
  application();
  Recorder recorder;
  recorder.expected = 9;
  ZRCoreStackCtrlr* ctrlr = stacktest::makeStack({});
  ctrlr->addListener(&recorder);
  stacktest::registerTables();

  // The worker owns the only reference from here on and lets it go when it is done: the
  // notices still on their way keep the controller alive.
  std::thread worker([ctrlr] {
    auto* group = new ZRCoreStackGroup();
    group->setClassID(QStringLiteral("group_effects"));
    ctrlr->insertGroupAtIndex(group, -1);
    group->Release();
    ZRCoreStackBundle* vintage = stacktest::addBundle(ctrlr, "group_effects", "bundle_vintage");
    ZRCoreStackBundle* blur = stacktest::addBundle(ctrlr, "group_effects", "bundle_blur");
    ctrlr->moveBundleToIndex(blur, 0);
    CFMutableDictionaryRef info = nullptr;
    vintage->createInfoUndo(info);
    ctrlr->reloadBundle(vintage, info);
    CFRelease(info);
    ctrlr->removeBundle(blur);
    ctrlr->setTargetBundle(vintage);
    ctrlr->stackChanged(true);
    ctrlr->stackChangedRetouch();
    ctrlr->Release();
  });

  QEventLoop loop;
  recorder.loop = &loop;
  QTimer::singleShot(waitMilliseconds(), &loop, &QEventLoop::quit);
  loop.exec();
  worker.join();
  QCoreApplication::processEvents();  // anything still queued

  EXPECT_EQ((std::vector<std::string>{"change 2 group_effects @0", "change 2 group_effects @0",
                                      "change 2 group_effects @1", "change 4 group_effects @0",
                                      "change 3 group_effects @1", "change 1 group_effects @0", "target bundle_vintage",
                                      "render whole", "retouch"}),
            recorder.notices);
  EXPECT_TRUE(recorder.onMainThread);
}

TEST(StackListeners, ChangesOnTheMainThreadArriveAtOnceAndRemovedListenersHearNothing) {
  application();
  Ref<ZRCoreStackCtrlr> ctrlr(stacktest::makeStack({"group_effects"}));
  Recorder recorder, removed;
  ctrlr->addListener(&recorder);
  ctrlr->addListener(&removed);
  EXPECT_TRUE(ctrlr->hasListeners());
  ctrlr->removeListener(&removed);
  stacktest::addBundle(ctrlr, "group_effects", "bundle_vintage");
  EXPECT_EQ((std::vector<std::string>{"change 2 group_effects @0"}), recorder.notices);
  EXPECT_TRUE(removed.notices.empty());
  ctrlr->removeListener(&recorder);
  EXPECT_FALSE(ctrlr->hasListeners());
}

}  // namespace
