// Deferred drawing: requests coalesce until the view has been quiet for a whole interval;
// a job holds the drawers its tiles need; updates at a mip level reach the canvas scaled; the
// draw client stays alive while installed; tiles of every visible layer are listed, the
// last one included.
#include "DocTestSupport.h"
#include "AppServicesForTests.h"
#include "KLDocEmitter.h"
#include "KLDocMgr.h"
#include "KLDocTab.h"
#include "KLDrawDeferred.h"
#include "KLDrawMsg.h"
#include "KLDrawMgr.h"
#include "KLPreviewWidget.h"
#include "KLTileJob.h"

#include <HBX/HBXDrawClient.h>
#include <HBX/HBXDrawMsg.h>

#include <ZRCore/ZRErrors.h>

#include <ZRCore/BaseTileItem.h>
#include <ZRCore/BaseTileSet.h>

#include <ZRImaging/ZRPreviewView.h>

#include <gtest/gtest.h>

#include <array>

namespace {

// A manager whose clock, current document and job start the test drives.
class TestDrawMgr : public KLDrawMgr {
 public:
  double clock = 100.0;
  KLDoc* doc = nullptr;
  std::vector<double> jobsStarted;
  std::vector<ZRRect> updates;

  TestDrawMgr() : KLDrawMgr(apptest::context()) { setClock([this] { return clock; }); }
  void onDocUpdateSlot(const KLUpdateMsg& message) override { updates.push_back(message.rect()); }

 protected:
  void startVisibleTileJob() override { jobsStarted.push_back(clock); }
  KLDoc* currentDoc() const override { return doc; }
};

class CountingClient : public HBXDrawClient {
 public:
  int32_t AddRef() override { return ++references; }
  int32_t Release() override { return --references; }
  bool isTileComplete(int32_t, int32_t, int32_t, int32_t) override { return complete; }
  void setTileComplete(int32_t, int32_t, int32_t, int32_t) override {}
  HBXDrawDeferred* createDrawDeferred(BaseTileColumnSet*, int32_t) override {
    made = new KLDrawDeferred(*&apptest::services().drawMgr());  // stands for the module's renderer
    return made;
  }
  int32_t references = 1;
  bool complete = false;
  HBXDrawDeferred* made = nullptr;
};

// A module's receiver of draw messages; it may unregister itself when a message comes.
class Receiver : public HBXDrawMsgInterface {
 public:
  int32_t AddRef() override { return ++references; }
  int32_t Release() override { return --references; }
  void drawMsg(const HBXDrawMsg& message) override {
    types.push_back(message.msgType());
    mips.push_back(message.mipLevel());
    if (leaveFrom != nullptr) leaveFrom->unregisterDrawMsgs(this);
  }
  int32_t references = 1;
  std::vector<int32_t> types;
  std::vector<int32_t> mips;
  KLDoc* leaveFrom = nullptr;
};

class doc_draw : public ::testing::Test {
 protected:
  void SetUp() override { apptest::App(); }
  void TearDown() override {
    for (KLDoc* doc : mDocs) doc->Release();
  }
  KLDoc* makeDoc(const std::vector<doctest::ColorLayer>& layers) {
    __ZRDoc* native = doctest::makeLayeredDoc(1200, 700, 8, layers);
    auto* doc = new KLDoc(apptest::context());
    EXPECT_EQ(0, doc->loadNativeDoc(native, kKLDocLoadFile, -1, kHBXPreviewerNone, false));
    ZRDocRelease(native);
    mDocs.push_back(doc);
    return doc;
  }
  std::vector<KLDoc*> mDocs;
};

TEST_F(doc_draw, RequestsStartOneJobOnceTheViewIsQuietForAWholeInterval) {
  struct Case {
    const char* name;
    std::vector<double> requests;  // seconds after the start
    std::vector<double> jobs;      // when jobs start, seconds after the start
  };
  const Case cases[] = {
      {"one request", {0.0}, {0.5}},
      {"two requests 100 ms apart", {0.0, 0.1}, {0.5}},
      {"scrolling for 600 ms", {0.0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6}, {1.0}},
      {"two bursts", {0.0, 1.1}, {0.5, 1.5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestDrawMgr manager;
    KLDoc* doc = makeDoc({{"Layer", {1, 0, 0, 1}}});
    manager.doc = doc;
    const double start = manager.clock;
    size_t next = 0;
    // The timer ticks every 250 ms from the first request on; requests come in between.
    for (int step = 0; step <= 80; ++step) {
      const double t = step * 0.025;
      manager.clock = start + t;
      while (next < c.requests.size() && c.requests[next] <= t + 1e-9) {
        manager.signalDeferredDrawNeeded(0);
        ++next;
      }
      if (step % 10 == 0 && step > 0) manager.onTimeoutSlot();
    }
    ASSERT_EQ(c.jobs.size(), manager.jobsStarted.size());
    for (size_t i = 0; i < c.jobs.size(); ++i) EXPECT_NEAR(start + c.jobs[i], manager.jobsStarted[i], 1e-6);
    // Every job started 250 to 500 ms after the last request before it.
    for (double started : manager.jobsStarted) {
      double last = -1;
      for (double r : c.requests)
        if (start + r < started) last = start + r;
      EXPECT_GE(started - last, 0.25 - 1e-6);
      EXPECT_LE(started - last, 0.5 + 1e-6);
    }
    EXPECT_FALSE(manager.requestPending());
  }
}

TEST_F(doc_draw, AnImmediateRequestStartsAtOnceUnlessADelayedOneIsPending) {
  TestDrawMgr manager;
  manager.doc = makeDoc({{"Layer", {1, 0, 0, 1}}});
  manager.signalDeferredDrawNeeded(0);
  manager.signalDeferredDrawNoDelayNeeded(0);
  EXPECT_TRUE(manager.jobsStarted.empty());
  manager.resetDeferredDrawNeeded();
  manager.signalDeferredDrawNoDelayNeeded(0);
  EXPECT_EQ(1u, manager.jobsStarted.size());
  EXPECT_FALSE(manager.requestPending());
}

TEST_F(doc_draw, UpdatesAtAMipLevelReachTheCanvasScaled) {
  struct Case {
    int32_t mip;
    ZRRect rect, want;
  };
  const Case cases[] = {{1, {512, 0, 512, 512}, {1024, 0, 1024, 1024}},
                        {0, {512, 0, 512, 512}, {512, 0, 512, 512}},
                        {3, {0, 512, 512, 512}, {0, 4096, 4096, 4096}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mip);
    TestDrawMgr manager;
    KLDoc* doc = makeDoc({{"Layer", {1, 0, 0, 1}}});
    manager.signalDeferredDrawNeeded(c.mip);
    ZRRect rect = c.rect;
    manager.postUpdate(doc, rect, false);
    ASSERT_EQ(1u, manager.updates.size());
    const ZRRect got = manager.updates[0];
    EXPECT_EQ((std::array<int32_t, 4>{c.want.x, c.want.y, c.want.width, c.want.height}),
              (std::array<int32_t, 4>{got.x, got.y, got.width, got.height}));
  }
}

TEST_F(doc_draw, AJobHoldsTheDrawersItsTilesNeed) {
  KLDoc* doc = makeDoc({{"Layer", {1, 0, 0, 1}}});
  struct Case {
    const char* name;
    int32_t renders, loads;
    int drawers;
    bool clientFirst;
  };
  const Case cases[] = {{"render tiles only", 1, 0, 1, true},
                        {"load tiles only", 0, 2, 1, false},
                        {"both", 1, 1, 2, true},
                        {"neither", 0, 0, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestDrawMgr manager;
    CountingClient client;
    manager.setDrawClient(&client);
    auto* tiles = new BaseTileColumnSet();
    tiles->addTile(0, 0, 1, -1, 1, 0, 0);
    KLTileJob* job = manager.createTileColumnJob(doc, tiles, c.renders, c.loads);
    tiles->Release();
    if (c.drawers == 0) {
      EXPECT_EQ(nullptr, job);
    } else {
      ASSERT_NE(nullptr, job);
      ASSERT_EQ(c.drawers, job->drawers().size());
      if (c.clientFirst) EXPECT_EQ(client.made, job->drawers().first());
      else EXPECT_NE(client.made, job->drawers().first());
      job->Release();
    }
    manager.setDrawClient(nullptr);
  }
}

TEST_F(doc_draw, TheDrawClientStaysAliveWhileInstalled) {
  TestDrawMgr manager;
  CountingClient first, second;
  EXPECT_EQ(nullptr, manager.setDrawClient(&first));
  EXPECT_EQ(2, first.references);
  EXPECT_EQ(&first, manager.setDrawClient(&second));
  EXPECT_EQ(1, first.references);
  EXPECT_EQ(2, second.references);
  manager.setDrawClient(nullptr);
  EXPECT_EQ(1, second.references);
}

TEST_F(doc_draw, VisibleTilesOfEveryLayerAreListedAndLoadedTilesSkipped) {
  // The bottom layer is the last of the array: it is filtered, so its tiles wait for the
  // module; the top layer's pixels are in memory already.
  KLDoc* doc = makeDoc({{"Top", {1, 0, 0, 1}, 255, ZRRect{0, 0, 600, 400}}, {"Bottom", {0, 0, 1, 1}}});
  doc->GetLayerAtIndex(1)->setLayerFilter(true);
  TestDrawMgr manager;
  CountingClient client;
  manager.setDrawClient(&client);
  KLTileJob* job = manager.createVisibleTileColumnJob(doc, ZRRect{0, 0, 1200, 700}, 0);
  ASSERT_NE(nullptr, job);
  ASSERT_EQ(1, job->drawers().size());
  EXPECT_EQ(client.made, job->drawers().first());
  job->Release();

  client.complete = true;  // rendered: nothing is left to do
  EXPECT_EQ(nullptr, manager.createVisibleTileColumnJob(doc, ZRRect{0, 0, 1200, 700}, 0));
  // No level past 19 is drawn.
  EXPECT_EQ(nullptr, manager.createVisibleTileColumnJob(doc, ZRRect{0, 0, 1200, 700}, 20));
  manager.setDrawClient(nullptr);
}

TEST_F(doc_draw, AHintAtNoMipLevelChangesNothing) {
  TestDrawMgr manager;
  KLDoc* doc = makeDoc({{"Layer", {1, 0, 0, 1}}});
  auto* tiles = new BaseTileColumnSet();
  tiles->level = 21;
  tiles->addTile(0, 0, doc->layerIDAtIndex(0), -1, 1, 0, 0);
  EXPECT_EQ(0, manager.drawingHint(doc, tiles));
  EXPECT_EQ(-1, manager.pendingMipLevel());
  EXPECT_FALSE(manager.requestPending());
  tiles->Release();
}

TEST_F(doc_draw, AStoppedLoaderReportsNoTileSetAsDrawn) {
  auto* tiles = new BaseTileColumnSet();
  BaseTileItem* item = tiles->addTile(0, 0, 1, -1, 1, 0, 0);
  item->state[0] = 2;
  item->state[1] = 1;  // waits for the module
  auto* loader = new KLDrawDeferred(*&apptest::services().drawMgr());
  EXPECT_FALSE(loader->runTileSet(tiles->setAt(0)));
  item->state[0] = 1;
  EXPECT_TRUE(loader->runTileSet(tiles->setAt(0)));
  loader->setStop(true);
  EXPECT_FALSE(loader->runTileSet(tiles->setAt(0)));
  loader->Release();
  tiles->Release();
}

TEST_F(doc_draw, DrawMessagesReachEachRegisteredReceiverOnceAndReceiversAreHeld) {
  auto* doc = new KLDoc(apptest::context());
  Receiver stays, leaves;
  EXPECT_EQ(kZRBadArgumentErr, doc->registerDrawMsgs(nullptr));
  EXPECT_EQ(kZRBadArgumentErr, doc->unregisterDrawMsgs(nullptr));
  ASSERT_EQ(0, doc->registerDrawMsgs(&stays));
  ASSERT_EQ(0, doc->registerDrawMsgs(&stays));  // once is enough: one registration, one reference
  ASSERT_EQ(0, doc->registerDrawMsgs(&leaves));
  EXPECT_EQ(2, doc->drawing().drawMsgReceiverCount());
  EXPECT_EQ(2, stays.references);

  // A receiver that unregisters from its own handler neither blocks the others nor itself.
  leaves.leaveFrom = doc;
  std::vector<int32_t> emitted;
  QObject::connect(doc->docEmitter(), &KLDocEmitter::drawMsg,
                   [&emitted](const HBXDrawMsg& message) { emitted.push_back(message.msgType()); });
  doc->sendDrawMsg(KLDrawMsg(0, ZRRect{0, 0, 10, 10}, 1, 2));
  doc->sendDrawMsg(KLDrawMsg(1, ZRRect{0, 0, 10, 10}, 1, 2));
  EXPECT_EQ((std::vector<int32_t>{0, 1}), stays.types);
  EXPECT_EQ((std::vector<int32_t>{2, 2}), stays.mips);
  EXPECT_EQ((std::vector<int32_t>{0}), leaves.types);
  EXPECT_EQ(1, leaves.references);
  EXPECT_EQ((std::vector<int32_t>{0, 1}), emitted);  // and the document's own signal

  // Unregistering what is not registered changes nothing; the document lets go of the rest
  // when it goes.
  EXPECT_EQ(0, doc->unregisterDrawMsgs(&leaves));
  EXPECT_EQ(1, leaves.references);
  doc->Release();
  EXPECT_EQ(1, stays.references);
}

// Each document keeps receivers of its own: a message of one document reaches none of
// another's, and each document lets go only of its own receivers when it goes.
TEST_F(doc_draw, DrawMessagesStayWithTheDocumentTheyAreSentTo) {
  auto* first = new KLDoc(apptest::context());
  auto* second = new KLDoc(apptest::context());
  Receiver ofFirst, ofSecond;
  ASSERT_EQ(0, first->registerDrawMsgs(&ofFirst));
  ASSERT_EQ(0, second->registerDrawMsgs(&ofSecond));
  first->sendDrawMsg(KLDrawMsg(0, ZRRect{0, 0, 10, 10}, 1, 2));
  second->sendDrawMsg(KLDrawMsg(1, ZRRect{0, 0, 10, 10}, 1, 3));
  EXPECT_EQ((std::vector<int32_t>{0}), ofFirst.types);
  EXPECT_EQ((std::vector<int32_t>{1}), ofSecond.types);
  EXPECT_EQ((std::vector<int32_t>{3}), ofSecond.mips);
  EXPECT_EQ(1, first->drawing().drawMsgReceiverCount());
  first->Release();
  EXPECT_EQ(1, ofFirst.references);
  EXPECT_EQ(2, ofSecond.references);
  second->Release();
  EXPECT_EQ(1, ofSecond.references);
}

TEST_F(doc_draw, APreviewPassIsAnnouncedToModulesAndItsTilesReachTheManager) {
  // The bottom layer is filtered and its module has rendered nothing yet.
  auto* doc = new KLDoc(apptest::context());
  doc->setPreviewType(kHBXPreviewerOld);
  __ZRDoc* native = doctest::makeLayeredDoc(600, 400, 8, {{"Top", {1, 0, 0, 1}, 255, ZRRect{0, 0, 100, 100}},
                                                          {"Bottom", {0, 0, 1, 1}}});
  ASSERT_EQ(0, doc->loadNativeDoc(native, kKLDocLoadFile, -1, kHBXPreviewerOld, false));
  ZRDocRelease(native);
  doc->GetLayerAtIndex(1)->setLayerFilter(true);
  KLDocMgr* docs = &apptest::services().docMgr();
  ASSERT_EQ(0, docs->insertDoc(doc, 0));
  docs->setCurrent(doc, false);
  auto tab = std::make_unique<KLDocTab>(doc);
  tab->resize(300, 200);
  KLPreviewWidget* preview = tab->previewWidget();
  Receiver receiver;
  ASSERT_EQ(0, doc->registerDrawMsgs(&receiver));
  KLDrawMgr* manager = &apptest::services().drawMgr();
  CountingClient client;
  manager->setDrawClient(&client);

  preview->grab();
  const int32_t level = ZRPreviewViewGetDrawLevel(preview->imagingViewRef());
  EXPECT_EQ((std::vector<int32_t>{0, 1}), receiver.types);
  EXPECT_EQ((std::vector<int32_t>{level, level}), receiver.mips);
  EXPECT_TRUE(manager->requestPending());  // the filtered layer's tiles wait for the module
  EXPECT_EQ(level, manager->pendingMipLevel());
  manager->resetDeferredDrawNeeded();

  // A redraw without a deferred style draws everything at once: nothing is left to wait for;
  // one with a style leaves the waiting tiles to the manager.
  doc->refresh(4);
  preview->grab();
  EXPECT_FALSE(manager->requestPending());
  doc->refresh(0x10 | 4);
  preview->grab();
  EXPECT_TRUE(manager->requestPending());
  manager->resetDeferredDrawNeeded();
  // And one that asks for it has waiting tiles drawn without the quiet interval.
  EXPECT_TRUE(manager->usingDelay());
  doc->refresh(0x40);
  EXPECT_FALSE(manager->usingDelay());
  manager->setUsingDelay(true);

  // Rendered: nothing is left to wait for. Without deferred drawing the manager sees nothing.
  client.complete = true;
  preview->grab();
  EXPECT_FALSE(manager->requestPending());
  client.complete = false;
  manager->setUseDeferredDraw(false);
  preview->grab();
  EXPECT_FALSE(manager->requestPending());
  EXPECT_EQ(10u, receiver.types.size());  // modules hear of every pass
  manager->setUseDeferredDraw(true);
  EXPECT_EQ(-1, preview->drawingStarted(nullptr));

  manager->setDrawClient(nullptr);
  tab.reset();
  docs->removeDoc(doc, false);
  doc->Release();
  EXPECT_EQ(1, receiver.references);
}

}  // namespace
