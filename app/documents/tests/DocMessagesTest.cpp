// A document's messages: queued canvas updates reach the main thread first in first out,
// one at a time, and a stopped or cancelled queue hands nothing more on; layer-row moves
// name their destination; rows added one by one travel as one message with their list.
#include "AppTestSupport.h"
#include "AppServicesForTests.h"
#include "DocTestSupport.h"
#include "KLDocUpdateMgr.h"
#include "KLEmitter.h"

#include <ZRCore/BaseTileSet.h>
#include <ZRImaging/ZRPreviewModel.h>

#include <QObject>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {

KLUpdateMsg update(int32_t docID, int32_t x, BaseTileSet* tiles = nullptr) {
  KLUpdateMsg message;
  message.initialize(nullptr, docID, tiles, ZRRect{x, 0, 512, 512});
  return message;
}

class doc_messages : public ::testing::Test {
 protected:
  void SetUp() override { apptest::App(); }
};

TEST_F(doc_messages, UpdatesReachTheMainThreadInTheOrderTheyWerePosted) {
  KLDocUpdateMgr updates;
  updates.setTimerTimeout(0);
  QObject receiver;  // lives on the main thread
  std::vector<int32_t> seen;
  bool offMainThread = false;
  QObject::connect(&updates, &KLDocUpdateMgr::docUpdateSignal, &receiver, [&](KLUpdateMsg message) {
    offMainThread = offMainThread || QThread::currentThread() != receiver.thread();
    seen.push_back(message.rect().x);
  });
  // The queue keeps its own reference to the tile set of a message.
  auto* tiles = new BaseTileSet(0, 1, true);
  updates.postUpdate(update(1, 0, tiles));
  EXPECT_EQ(2, tiles->GetRefCount());
  updates.postUpdate(update(1, 512));
  updates.start();
  // Posted while the thread runs, from another thread too.
  std::unique_ptr<QThread> producer(QThread::create([&] { updates.postUpdate(update(1, 1024)); }));
  producer->start();
  producer->wait();
  ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() == 3; }, 5000));
  EXPECT_EQ((std::vector<int32_t>{0, 512, 1024}), seen);
  EXPECT_FALSE(offMainThread);
  EXPECT_EQ(1, tiles->GetRefCount());  // the handed-on copy is gone
  tiles->Release();
  updates.stop();
  EXPECT_FALSE(updates.isRunning());
}

TEST_F(doc_messages, AStoppedOrCancelledQueueHandsNothingMoreOn) {
  KLDocUpdateMgr updates;
  int received = 0;
  QObject receiver;
  QObject::connect(&updates, &KLDocUpdateMgr::docUpdateSignal, &receiver, [&](KLUpdateMsg) { ++received; });

  // A cancel drops what waits.
  updates.postUpdate(update(1, 0));
  updates.postUpdate(update(1, 512));
  updates.cancel();
  EXPECT_EQ(0, updates.queuedCount());

  // A thread waiting on an empty queue ends when stopped.
  updates.start();
  updates.stop();
  EXPECT_FALSE(updates.isRunning());
  EXPECT_TRUE(updates.stopping());

  // What comes after the stop stays queued until cancelled or destroyed.
  updates.postUpdate(update(1, 0));
  EXPECT_EQ(1, updates.queuedCount());
  QCoreApplication::processEvents();
  EXPECT_EQ(0, received);

  // A receiver on the thread itself may stop it: the thread ends after that message.
  KLDocUpdateMgr own;
  own.setTimerTimeout(0);
  std::atomic<int> handed{0};
  QObject::connect(&own, &KLDocUpdateMgr::docUpdateSignal, [&](KLUpdateMsg) {
    if (++handed == 1) own.stop();
  });
  own.postUpdate(update(1, 0));
  own.postUpdate(update(1, 512));
  own.start();
  ASSERT_TRUE(own.wait(10000));
  EXPECT_EQ(1, handed.load());
  EXPECT_EQ(0, own.queuedCount());
}

TEST_F(doc_messages, AQueueDestroyedWhileItsThreadWaitsEndsTheThread) {
  auto updates = std::make_unique<KLDocUpdateMgr>();
  updates->start();
  updates->postUpdate(update(1, 0));
  updates.reset();  // must stop and join, not crash on a running thread
  SUCCEED();
}

TEST_F(doc_messages, ALayerRowMoveNamesWhereItGoes) {
  __ZRDoc* native = doctest::makeLayeredDoc(16, 16, 8,
                                            {{"L0", {1, 0, 0, 1}},
                                             {"L1", {0, 1, 0, 1}},
                                             {"L2", {0, 0, 1, 1}},
                                             {"L3", {1, 1, 0, 1}},
                                             {"L4", {0, 1, 1, 1}},
                                             {"L5", {1, 0, 1, 1}}});
  __ZRPreviewModel* model = ZRPreviewModelCreate();
  auto* doc = new KLDoc(apptest::context());
  doc->bindPreviewModel(model);
  ASSERT_EQ(0, doc->loadNativeDoc(native, kKLDocLoadFile, -1, kHBXPreviewerOld, false));
  ZRDocRelease(native);

  std::vector<KLDocModelMsg> messages;
  QObject receiver;
  QObject::connect(KLEmitter::getSharedInstance(), &KLEmitter::docModelMsg, &receiver,
                   [&](const KLDocModelMsg& message) { messages.push_back(message); });
  doc->DoMoveLayer(2, 5, true);
  ASSERT_EQ(2u, messages.size());
  EXPECT_EQ(kKLDocModelMsgRowWillMove, messages[0].mCommand);
  EXPECT_EQ(doc->docID(), messages[0].mDocID);
  EXPECT_EQ(2, messages[0].mRow);
  EXPECT_EQ(5, messages[0].mDestinationRow);
  EXPECT_EQ(kKLDocModelMsgRowMoved, messages[1].mCommand);

  // Rows added one by one: one message with the rows and the select flag.
  messages.clear();
  KLEmitter::getSharedInstance()->emitLayersAdded(doc->docID(), QList<int32_t>{0, 2, 4}, true);
  ASSERT_EQ(1u, messages.size());
  EXPECT_EQ(kKLDocModelMsgRowsAddedOneByOne, messages[0].mCommand);
  EXPECT_EQ((QList<int32_t>{0, 2, 4}), messages[0].mRows);
  EXPECT_TRUE(messages[0].mSelect);
  doc->Release();
  ZRPreviewModelRelease(model);
}

}  // namespace
