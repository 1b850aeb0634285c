// The stack controller's workers: the configuration queue and its thread, the render
// image, and the preview loader that waits for a photo's document.
#include "AppTestSupport.h"
#include "PCPreviewImageLoader.h"
#include "PCRenderImage.h"
#include "PCStackConfig.h"
#include "PCStackConfigOp.h"

#include <TestKit/FakePreviewSvc.h>

#include <ZRQtPixels/ZRCoreImage.h>
#include <ZRQtPreview/ZRPreviewSvcParams.h>
#include <ZRWidgets/MavrelProgressMgr.h>

#include <ZRDocument/ZRDoc.h>

#include <ZRCore/ZRImage.h>

#include <gtest/gtest.h>

#include <QImage>
#include <QMutex>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <chrono>
#include <thread>
#include <vector>

namespace {

// Records where and how it ran, and answers its code.
class RecordingOp : public PCStackConfigOp {
 public:
  // The log is borrowed: the test's QStringList has to outlive the operation, and the operations
  // of one queue append to the same list, so its order is the order they ran in.
  RecordingOp(QString title, int32_t code, QStringList* log) : mTitle(std::move(title)), mCode(code), mLog(log) {}
  // Copies what the operation can see into plain members, because scale, cache flag, progress and
  // window title are meaningful only while it runs; the test reads the members after the queue has
  // returned.
  int32_t run() override {
    thread = QThread::currentThread();
    scaleSeen = scale();
    cacheSeen = cacheResults();
    hadProgress = progress() != nullptr;
    windowTitle = MavrelProgressMgr::sharedInstance()->title();
    // Appending needs no lock as long as the queue runs its operations one after another and the
    // test reads the log only after apply() or applySync() is back.
    mLog->append(mTitle);
    return mCode;
  }
  QString title() const override { return mTitle; }

  QThread* thread = nullptr;
  float scaleSeen = 0;
  bool cacheSeen = false;
  bool hadProgress = false;
  QString windowTitle;

 private:
  QString mTitle;
  int32_t mCode;
  QStringList* mLog;
};

// The queue's result is the first code that is not 0, and nothing after that operation runs. With
// codes {0, 1006, 0}, op0 and op1 are logged, op2 is not, and the result is 1006. A cancel (1007)
// stops the queue the same way, and an empty queue answers 0.
TEST(StackCtrlrConfig, TheQueueStopsAtTheFirstFailure) {
  apptest::App();
  struct Case {
    const char* name;
    std::vector<int32_t> codes;
    int32_t result;
    QStringList ran;
  } cases[] = {
      {"empty", {}, 0, {}},
      {"all succeed", {0, 0}, 0, {"op0", "op1"}},
      {"a failure in the middle", {0, 1006, 0}, 1006, {"op0", "op1"}},
      {"a cancel", {1007, 0}, 1007, {"op0"}},
  };
  // Both ways of running go through the same table, so threaded and synchronous runs are held to
  // the same results and order.
  for (bool threaded : {false, true}) {
    for (const Case& c : cases) {
      QStringList log;
      PCStackConfig config;
      config.setScale(0.5f);
      config.setCacheResults(true);
      // Borrowed pointers for looking at the operations afterwards; they stay usable because
      // config, declared in the same scope, keeps its own reference to each.
      std::vector<RecordingOp*> ops;
      for (size_t i = 0; i < c.codes.size(); ++i) {
        ops.push_back(new RecordingOp(QStringLiteral("op%1").arg(i), c.codes[i], &log));
        ASSERT_EQ(0, config.addOp(ops.back()));
        // Gives up the reference from new; from here on the operation lives through the one the
        // queue holds.
        ops.back()->Release();
      }
      EXPECT_EQ(c.result, threaded ? config.apply() : config.applySync()) << c.name << threaded;
      EXPECT_EQ(c.ran, log) << c.name << threaded;
      // Goes only as far as the log reaches, since operations behind the failure never filled
      // their members. ops[i] matches log entry i because the queue runs them in the order they
      // were added.
      for (size_t i = 0; i < static_cast<size_t>(log.size()); ++i) {
        RecordingOp* op = ops[i];
        EXPECT_FLOAT_EQ(0.5f, op->scaleSeen);
        EXPECT_TRUE(op->cacheSeen);
        if (threaded) {
          // A plain thread of its own, under the progress window titled by the first
          // operation.
          EXPECT_NE(QThread::currentThread(), op->thread) << c.name;
          EXPECT_TRUE(op->hadProgress) << c.name;
          EXPECT_EQ(QStringLiteral("op0"), op->windowTitle) << c.name;
        } else {
          EXPECT_EQ(QThread::currentThread(), op->thread) << c.name;
        }
      }
    }
  }
  EXPECT_FALSE(MavrelProgressMgr::sharedInstance()->progressRunning()) << "no progress is left running";
  PCStackConfig config;
  // A null operation is refused with 1005 and leaves the count at 0, so no empty slot gets into
  // the queue.
  EXPECT_EQ(1005, config.addOp(nullptr));
  EXPECT_EQ(0, config.opCount());
}

// The result takes its size from the image and its format from the base pixels. The image covers
// 10 x 6 pixels at (5, 7) and the base 4 x 4, so the bounds must come out as (0, 0, 10, 6) with a
// depth of 16.
TEST(StackCtrlrRender, PixelsOfTheWholeExtentAtTheOrigin) {
  __ZRImage* base = nullptr;
  ASSERT_EQ(0, ZRImageCreateWithParams2(ZRRect{0, 0, 4, 4}, 16, 3, kZRColorSpaceRGB, 0, kZRImageDataSourceTiled, &base));
  // Three rising colour values, so that a mix-up in channel order shows in the comparison below.
  const float rgba[4] = {0.25f, 0.5f, 0.75f, 1.0f};
  ZRCoreImage* spot = nullptr;
  ASSERT_EQ(0, ZRCoreImage::createWithColor(ZRRect{5, 7, 10, 6}, rgba, spot));

  struct Case {
    const char* name;
    bool withBase, withImage;
    int32_t mode;
    int32_t code;
  } cases[] = {{"processor", true, true, 1, 0},
               {"the GPU mode renders the same way", true, true, 2, 0},
               {"no base pixels", false, true, 1, 1006},
               {"no image", true, false, 1, 1006}};
  for (const Case& c : cases) {
    auto* render = new PCRenderImage();
    if (c.withBase) render->setBasePixels(base);
    if (c.withImage) render->setImage(spot);
    render->setRenderMode(c.mode);
    render->setThreadCount(2);
    __ZRImage* pixels = nullptr;
    EXPECT_EQ(c.code, render->createPixels(pixels)) << c.name;
    // Released before the pixels are examined: the created image has to stand on its own, without
    // the render object.
    render->Release();
    if (c.code != 0) {
      // A failed render leaves the out parameter null, so there is nothing to release in this
      // branch.
      EXPECT_EQ(nullptr, pixels) << c.name;
      continue;
    }
    ASSERT_NE(nullptr, pixels) << c.name;
    const ZRRect bounds = ZRImageGetBounds(pixels);
    EXPECT_EQ(0, bounds.x);
    EXPECT_EQ(0, bounds.y);
    EXPECT_EQ(10, bounds.width);
    EXPECT_EQ(6, bounds.height);
    EXPECT_EQ(16, ZRImageGetDepth(pixels)) << "the base pixels set the format";
    uint16_t sample[3] = {0, 0, 0};
    // Reads the far corner, the last pixel of a 10 x 6 image that starts at the origin. Three
    // 16-bit samples take the 6 bytes passed in.
    ASSERT_EQ(0, ZRImageRead2(pixels, ZRRect{9, 5, 1, 1}, 0, 2, sample, 6, 0));
    EXPECT_LT(sample[0], sample[1]) << "without a profile the working-space values stay";
    EXPECT_LT(sample[1], sample[2]);
    ZRImageRelease(pixels);
  }
  spot->Release();
  ZRImageRelease(base);
}

// Photos on disk for the preview loader.
class StackCtrlrPreviewLoader : public ::testing::Test {
 protected:
  // Each test gets two real files in a folder of its own, because the loader is also tested
  // against a path that does not exist, and a fresh service without jobs.
  void SetUp() override {
    apptest::App();
    ASSERT_TRUE(mDir.isValid());
    for (const char* name : {"a.png", "b.png"}) {
      QImage image(4, 4, QImage::Format_RGB32);
      image.fill(Qt::gray);
      ASSERT_TRUE(image.save(mDir.filePath(name)));
    }
    mService = new FakePreviewSvc();
  }
  void TearDown() override { mService->Release(); }

  // The pending job of the photo, or -1.
  int32_t jobFor(const QString& name) const {
    for (int32_t id : mService->pendingJobs()) {
      ZRPreviewSvcParams* params = mService->jobParams(id);
      if (params && params->path().text() == mDir.filePath(name)) return id;
    }
    return -1;
  }
  // Polls until exactly `count` jobs are pending, 1000 times with 10 ms between, so it gives up
  // after about ten seconds instead of hanging the test run.
  bool waitForJobs(int count) const {
    for (int i = 0; i < 1000; ++i) {
      if (mService->pendingJobs().size() == count) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  QTemporaryDir mDir;
  FakePreviewSvc* mService = nullptr;
};

// Two loaders wait on one service, and each must wake for its own job only. In the second case
// both use client id 7, so the client id alone cannot tell the notices apart.
TEST_F(StackCtrlrPreviewLoader, TwoLoadersWaitingAtOnceEachGetTheirOwnDocument) {
  struct Case {
    const char* name;
    int32_t firstClient, secondClient;
  } cases[] = {{"ids from the service", -1, -1}, {"one client id for both", 7, 7}};
  for (const Case& c : cases) {
    PCPreviewImageLoader first, second;
    first.setClientID(c.firstClient);
    second.setClientID(c.secondClient);
    // loadDoc blocks until its document arrives, so each loader needs a thread while the test
    // plays the service.
    std::thread a([&] { first.loadDoc(ZRQtPath(mDir.filePath("a.png")), nullptr, mService); });
    std::thread b([&] { second.loadDoc(ZRQtPath(mDir.filePath("b.png")), nullptr, mService); });
    ASSERT_TRUE(waitForJobs(2)) << c.name;
    __ZRDoc* docA = ZRDocCreate();
    __ZRDoc* docB = ZRDocCreate();
    // The second photo's document comes first.
    ASSERT_EQ(0, mService->finishJob(jobFor("b.png"), docB));
    ASSERT_EQ(0, mService->finishJob(jobFor("a.png"), docA));
    a.join();
    b.join();
    // Compares pointers: the loader must hold the very document its job was finished with, though
    // b was finished before a.
    EXPECT_EQ(docA, first.doc()) << c.name;
    EXPECT_EQ(docB, second.doc()) << c.name;
    // Both loaders must have taken their listeners off the service by the time loadDoc returns.
    EXPECT_EQ(0, mService->listenerCount());
    ZRDocRelease(docA);
    ZRDocRelease(docB);
  }
}

// Covers the ways a wait ends without a document: no file, a failed job, a finished job with a
// null document, and signal().
TEST_F(StackCtrlrPreviewLoader, FailuresAndMissingFilesEndTheWait) {
  // A file that is not there: nothing is queued, no document.
  PCPreviewImageLoader missing;
  missing.loadDoc(ZRQtPath(mDir.filePath("gone.png")), nullptr, mService);
  EXPECT_EQ(nullptr, missing.doc());
  EXPECT_TRUE(mService->pendingJobs().isEmpty());

  struct Case {
    const char* name;
    bool fail;
    int32_t status;
  } cases[] = {{"the job fails", true, 1006}, {"ready without a document", false, -1}};
  for (const Case& c : cases) {
    PCPreviewImageLoader loader;
    std::thread t([&] { loader.loadDoc(ZRQtPath(mDir.filePath("a.png")), nullptr, mService); });
    ASSERT_TRUE(waitForJobs(1)) << c.name;
    const int32_t job = jobFor("a.png");
    // The failed job hands its 1006 on as the loader's status, while a job finished with null
    // gives -1, so a caller can tell the two apart.
    ASSERT_EQ(0, c.fail ? mService->failJob(job, 1006, 0) : mService->finishJob(job, nullptr)) << c.name;
    t.join();
    EXPECT_EQ(nullptr, loader.doc()) << c.name;
    EXPECT_EQ(c.status, loader.status()) << c.name;
  }

  // signal() ends a wait no notice ends.
  PCPreviewImageLoader waiting;
  std::thread t([&] { waiting.loadDoc(ZRQtPath(mDir.filePath("b.png")), nullptr, mService); });
  // Makes sure the job is queued before signal() is sent.
  ASSERT_TRUE(waitForJobs(1));
  waiting.signal();
  t.join();
  EXPECT_EQ(nullptr, waiting.doc());
  // The signal is addressed to the loader, so the test cancels the service's job itself.
  mService->cancelJob(jobFor("b.png"));
}

}  // namespace
