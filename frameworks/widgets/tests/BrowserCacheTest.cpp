// The browser cache: resizes on its worker with serial numbers, stale marks and a
// capacity; results delivered on the main thread; and a grid whose thumbnails come
// through it and refresh when a newer preview arrives.
#include "support/BrowserTestSupport.h"

#include <ZRWidgets/BrowserItem.h>
#include <ZRWidgets/MavrelBrowserCache.h>

#include <ZRCore/ZRImage.h>
#include <ZRQtBase/ZRQtImageUtils.h>

#include <gtest/gtest.h>

#include <QThread>

using widgetstest::Flush;
using widgetstest::GridFixture;
using widgetstest::WaitUntil;

namespace {

QImage Picture(const QColor& color, int width = 400, int height = 300) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(color);
  return image;
}

// A pixel of the picture's plain part (the fake previews carry a number in the middle).
QColor Middle(const QImage& image) { return image.pixelColor(image.width() / 10, image.height() / 10); }

// A cache with a callback that records (key, serial) and the thread it ran on.
class CacheFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    widgetstest::App();
    cache = new MavrelBrowserCache();
    cache->setCallback([this](const ZRExploreKey& key, int32_t serial) {
      ready.append({key, serial});
      onMainThread = onMainThread && QThread::currentThread() == QCoreApplication::instance()->thread();
    });
  }
  void TearDown() override {
    if (cache) cache->Release();
    Flush();
  }
  // Waits until the worker has nothing left and every result is delivered.
  bool Drain() {
    return WaitUntil([this] {
      if (cache->queuedCount() != 0) return false;
      Flush();
      return cache->queuedCount() == 0;
    });
  }

  MavrelBrowserCache* cache = nullptr;
  QList<QPair<ZRExploreKey, int32_t>> ready;
  bool onMainThread = true;
  const ZRExploreKey k1{QStringLiteral("/p/1.jpg")};
  const ZRExploreKey k2{QStringLiteral("/p/2.jpg")};
};

TEST_F(CacheFixture, APreviewIsResizedToFitAndDeliveredOnTheMainThread) {
  ASSERT_TRUE(cache->queuePreviewForResize(k1, Picture(Qt::red), QSize(100, 100), 1));
  ASSERT_TRUE(WaitUntil([&] { return ready.size() == 1; }));
  EXPECT_EQ(ready.at(0), qMakePair(k1, int32_t(1)));
  EXPECT_TRUE(onMainThread);
  int32_t serial = 0;
  bool stale = true;
  const QImage image = cache->get(k1, QSize(100, 100), serial, stale, 10);
  EXPECT_EQ(image.size(), QSize(100, 75)) << "fitted, the aspect ratio kept";
  EXPECT_EQ(serial, 1);
  EXPECT_FALSE(stale);
  EXPECT_FALSE(cache->get(k1, QSize(105, 92), serial, stale, 10).isNull()) << "within the tolerance";
  EXPECT_TRUE(cache->get(k1, QSize(120, 100), serial, stale, 10).isNull());
  EXPECT_FALSE(cache->get(k1, serial).isNull());
  EXPECT_TRUE(cache->get(k2, serial).isNull());
  EXPECT_FALSE(cache->waiting(k1, QSize(100, 100), 1));
}

TEST_F(CacheFixture, ACoreImageIsResizedAsWell) {
  __ZRImage* image = ZRQtImageUtils::createZRImageFromQImage(Picture(Qt::blue, 200, 400));
  ASSERT_NE(image, nullptr);
  ASSERT_TRUE(cache->queuePreviewForResize(k1, image, QSize(50, 50), 3));
  ZRImageRelease(image);  // the cache keeps its own reference until it is resized
  ASSERT_TRUE(WaitUntil([&] { return ready.size() == 1; }));
  int32_t serial = 0;
  bool stale = false;
  const QImage resized = cache->get(k1, QSize(50, 50), serial, stale, 0);
  EXPECT_EQ(resized.size(), QSize(25, 50));
  EXPECT_EQ(Middle(resized), QColor(Qt::blue));
}

TEST_F(CacheFixture, ANewerPreviewIsNeverReplacedByAnOlderOne) {
  // Two previews of one key that arrive out of order, in the three ways they can meet:
  // the newer one resized before the older one arrives, still queued when it arrives,
  // and (below) the older one queued first.
  for (bool deliverNewerFirst : {true, false}) {
    ready.clear();
    cache->remove({k1});
    ASSERT_TRUE(cache->queuePreviewForResize(k1, Picture(Qt::green), QSize(80, 80), 6));
    if (deliverNewerFirst) {
      ASSERT_TRUE(Drain());
    }
    EXPECT_FALSE(cache->queuePreviewForResize(k1, Picture(Qt::red), QSize(80, 80), 5))
        << "an older preview is refused " << (deliverNewerFirst ? "after" : "before") << " the newer one landed";
    EXPECT_FALSE(cache->queuePreviewForResize(k1, Picture(Qt::red), QSize(40, 40), 5)) << "at any size";
    ASSERT_TRUE(Drain());
    int32_t serial = 0;
    bool stale = false;
    const QImage image = cache->get(k1, QSize(80, 80), serial, stale, 0);
    EXPECT_EQ(serial, 6);
    EXPECT_EQ(Middle(image), QColor(Qt::green));
    ASSERT_EQ(ready.size(), 1);
    EXPECT_EQ(ready.at(0).second, 6);
  }
  // The older one first and the newer right behind it: whichever the worker resized,
  // the newer one is what stays, and the callbacks never go backwards.
  ready.clear();
  cache->remove({k2});
  ASSERT_TRUE(cache->queuePreviewForResize(k2, Picture(Qt::red), QSize(80, 80), 5));
  ASSERT_TRUE(cache->queuePreviewForResize(k2, Picture(Qt::green), QSize(80, 80), 6));
  ASSERT_TRUE(Drain());
  ASSERT_FALSE(ready.isEmpty());
  for (int i = 1; i < ready.size(); ++i) EXPECT_GE(ready.at(i).second, ready.at(i - 1).second);
  EXPECT_EQ(ready.last().second, 6);
  int32_t serial = 0;
  bool stale = false;
  EXPECT_EQ(Middle(cache->get(k2, QSize(80, 80), serial, stale, 0)), QColor(Qt::green));
  EXPECT_EQ(serial, 6);
}

TEST_F(CacheFixture, StaleMarksLastUntilTheNextResult) {
  ASSERT_TRUE(cache->queuePreviewForResize(k1, Picture(Qt::red), QSize(64, 64), 2));
  ASSERT_TRUE(Drain());
  cache->setStale(k1);
  int32_t serial = 0;
  bool stale = false;
  EXPECT_FALSE(cache->get(k1, QSize(64, 64), serial, stale, 0).isNull()) << "a stale picture is still answered";
  EXPECT_TRUE(stale);
  EXPECT_TRUE(cache->queuePreviewForResize(k1, Picture(Qt::blue), QSize(64, 64), 2)) << "the same serial again";
  ASSERT_TRUE(Drain());
  EXPECT_EQ(Middle(cache->get(k1, QSize(64, 64), serial, stale, 0)), QColor(Qt::blue));
  EXPECT_FALSE(stale);
}

TEST_F(CacheFixture, CapacityDropsTheLeastRecentlyUsedPurgeableEntries) {
  cache->setCapacity(3);
  QList<ZRExploreKey> keys;
  for (int i = 0; i < 6; ++i) keys.append(ZRExploreKey(QStringLiteral("/p/%1").arg(i)));
  cache->setPurgeable({keys.at(0)}, false);  // on screen
  for (const ZRExploreKey& key : keys) {
    ASSERT_TRUE(cache->queuePreviewForResize(key, Picture(Qt::gray), QSize(32, 32), 1));
    ASSERT_TRUE(Drain());
  }
  EXPECT_EQ(cache->count(), 3);
  int32_t serial = 0;
  EXPECT_FALSE(cache->get(keys.at(0), serial).isNull()) << "kept although the oldest";
  EXPECT_TRUE(cache->get(keys.at(1), serial).isNull());
  EXPECT_FALSE(cache->get(keys.at(5), serial).isNull());
  // Entries of keys on screen stay even above the capacity; once purgeable they go.
  cache->setPurgeable(keys, false);
  cache->setCapacity(1);
  EXPECT_EQ(cache->count(), 3);
  cache->setPurgeable(keys, true);
  EXPECT_EQ(cache->count(), 1);
}

TEST_F(CacheFixture, ClearedQueuesRemovedKeysAndRekeysDropOrMoveResults) {
  for (int i = 0; i < 5; ++i)
    ASSERT_TRUE(cache->queuePreviewForResize(ZRExploreKey(QStringLiteral("/q/%1").arg(i)), Picture(Qt::red, 2000, 1500),
                                             QSize(300, 300), 1));
  cache->clearQueue(true);
  ASSERT_TRUE(Drain());
  EXPECT_TRUE(ready.isEmpty()) << "nothing queued before the clear is delivered, not even the running one";
  EXPECT_EQ(cache->count(), 0);

  ASSERT_TRUE(cache->queuePreviewForResize(k1, Picture(Qt::red), QSize(50, 50), 1));
  cache->remove({k1});
  ASSERT_TRUE(Drain());
  EXPECT_TRUE(ready.isEmpty());
  int32_t serial = 0;
  EXPECT_TRUE(cache->get(k1, serial).isNull());
  EXPECT_TRUE(cache->queuePreviewForResize(k1, Picture(Qt::red), QSize(50, 50), 0)) << "a removed key starts afresh";
  ASSERT_TRUE(Drain());

  cache->rekey(k1, k2);
  EXPECT_TRUE(cache->get(k1, serial).isNull());
  EXPECT_FALSE(cache->get(k2, serial).isNull());
  cache->clear();
  EXPECT_EQ(cache->count(), 0);
}

TEST_F(CacheFixture, RefusedRequestsAndReleaseWithWorkQueued) {
  EXPECT_FALSE(cache->queuePreviewForResize(ZRExploreKey(), Picture(Qt::red), QSize(10, 10), 1));
  EXPECT_FALSE(cache->queuePreviewForResize(k1, QImage(), QSize(10, 10), 1));
  EXPECT_FALSE(cache->queuePreviewForResize(k1, Picture(Qt::red), QSize(), 1));
  EXPECT_FALSE(cache->queuePreviewForResize(k1, static_cast<__ZRImage*>(nullptr), QSize(10, 10), 1));
  for (int i = 0; i < 20; ++i)
    cache->queuePreviewForResize(ZRExploreKey(QStringLiteral("/r/%1").arg(i)), Picture(Qt::red, 1600, 1200),
                                 QSize(200, 200), 1);
  cache->Release();  // stops the worker with work left; nothing is delivered after it
  cache = nullptr;
  Flush();
  const int delivered = ready.size();
  Flush();
  EXPECT_EQ(ready.size(), delivered);
}

TEST(BrowserCacheGridTest, ThumbnailsArriveAndRefreshWhenANewerPreviewComes) {
  GridFixture grid(3, 6, 300, 400);
  auto* cache = new MavrelBrowserCache();
  grid.model.setCache(cache);
  cache->setCallback([&](const ZRExploreKey& key, int32_t serial) { grid.controller->onResizeReady(key, serial); });
  grid.controller->reinitGrid();
  BrowserItem* item = grid.controller->getBrowserItemByID(grid.keys.at(1));
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->image().isNull()) << "nothing resized yet";
  ASSERT_TRUE(WaitUntil([&] {
    for (BrowserItem* shown : grid.controller->items())
      if (shown->image().isNull()) return false;
    return true;
  }));
  EXPECT_EQ(Middle(item->image()), Middle(grid.model.previewFor(grid.keys.at(1))));
  const QSize thumbnail = grid.controller->thumbnailSize();
  EXPECT_TRUE(item->image().width() == thumbnail.width() || item->image().height() == thumbnail.height());

  // The photo changes: a new serial makes the cached picture out of date; the next look
  // queues the new preview and its result replaces the picture.
  grid.model.setColor(grid.keys.at(1), QColor(10, 200, 30));
  grid.model.makeSerial(grid.keys.at(1));
  // A result made from the older serial is dropped by the grid.
  const QImage before = item->image();
  grid.controller->onResizeReady(grid.keys.at(1), 0);
  Flush();
  EXPECT_EQ(item->image(), before);
  grid.controller->browserItemUpdate(grid.keys.at(1));
  ASSERT_TRUE(WaitUntil([&] { return Middle(item->image()) == QColor(10, 200, 30); }));
  cache->Release();
}

}  // namespace
