// Eight reader threads and one writer at once: every read sees a whole, committed item,
// searches see whole folders, and the writer's last values are what stays. Run once under
// ThreadSanitizer as well (ZR_SANITIZE_THREAD).
#include "ExploreTestSupport.h"

#include <ZRQtExplore/ZRExploreMetadataLocker.h>

#include <ZRCore/ZRErrors.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace exploretest {
namespace {

constexpr int kPhotos = 200;
constexpr int kReaders = 8;

TEST_F(ExploreTest, EightReadersAndOneWriterSeeOnlyCommittedWholeItems) {
  const QByteArray bytes = jpegBytes();
  for (int i = 0; i < kPhotos; ++i) writeFile(photos() + QStringLiteral("/p%1.jpg").arg(i), bytes);
  ZRExploreKey folder;
  ASSERT_EQ(service()->explore(ZRQtPath(photos(), true), ZRExploreParams(), folder, nullptr), 0);
  // p0 is renamed back and forth by the writer; the readers read the others.
  const auto keyOf = [&](int i) { return ZRExploreKey(photos() + QStringLiteral("/p%1.jpg").arg(i)); };

  std::atomic<bool> writing{true};
  std::atomic<int> readerFailures{0};
  std::atomic<long> reads{0};
  std::map<int, int> lastRating;  // written by the writer only; read after it ended
  int writerFailures = 0;
  int iterations = 0;

  std::thread writer([&]() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    for (; iterations < 400 || std::chrono::steady_clock::now() < deadline; ++iterations) {
      if (iterations >= 5000) break;
      const int k = 1 + iterations % (kPhotos - 1);
      ZRExplorePhoto* photo = nullptr;
      if (service()->readPhotoCopy(keyOf(k), photo) != 0 || !photo) {
        ++writerFailures;
        continue;
      }
      ZRExploreMetadataProperties* properties = photo->getMetadataProperties();
      if (!properties) properties = new ZRExploreMetadataProperties(), photo->setMetadataProperties(properties);
      {
        ZRExploreMetadataLocker lock(properties);
        properties->setRating(iterations % 6);
      }
      properties->Release();
      if (service()->update(photo, kExploreUpdateMetadata) != 0) ++writerFailures;
      else lastRating[k] = iterations % 6;
      photo->Release();
      if (iterations % 10 == 0) {
        auto* album = new ZRExploreAlbum();
        album->addItems({keyOf(k), keyOf(k + 1 < kPhotos ? k + 1 : 1)});
        if (service()->update(album) != 0 || service()->remove(album->key(), true) != 0) ++writerFailures;
        album->Release();
      }
      if (iterations % 25 == 0) {
        const bool there = QFile::exists(photos() + "/p0.jpg");
        const QString from = photos() + (there ? "/p0.jpg" : "/p0 moved.jpg");
        const QString to = photos() + (there ? "/p0 moved.jpg" : "/p0.jpg");
        if (!QFile::rename(from, to) || service()->updatePath(ZRQtPath(from), ZRQtPath(to)) != 0) ++writerFailures;
      }
      if (iterations % 100 == 0) {
        ZRExploreKey key;
        if (service()->explore(ZRQtPath(photos(), true), ZRExploreParams(), key, nullptr) != 0) ++writerFailures;
      }
    }
    writing = false;
  });

  std::vector<std::thread> readers;
  for (int r = 0; r < kReaders; ++r) {
    readers.emplace_back([&, r]() {
      for (int n = 0; writing || n < 20; ++n) {
        const int k = 1 + (n * 7 + r * 13) % (kPhotos - 1);
        const ZRExploreKey key = keyOf(k);
        ZRExplorePhoto* photo = nullptr;
        if (service()->readPhotoCopy(key, photo) != 0 || !photo || photo->key() != key) {
          ++readerFailures;
        } else {
          ZRExploreMetadataProperties* properties = photo->getMetadataProperties();
          if (properties) {
            ZRExploreMetadataLocker lock(properties);
            const int rating = properties->rating();
            if (rating < 0 || rating > 5) ++readerFailures;
          }
          if (properties) properties->Release();
          QString guid;
          ZRExploreKey back;
          if (service()->guidForKey(key, guid) != 0 || service()->keyForGuid(guid, back) != 0 || back != key)
            ++readerFailures;
        }
        if (photo) photo->Release();
        if (n % 5 == 0) {
          ZRExploreSearchParams byParent;
          byParent.setParents({folder});
          ZRExploreResultView* view = nullptr;
          if (service()->searchSync(byParent, ZRExploreSortParams(), view) != 0 || !view || view->count() != kPhotos)
            ++readerFailures;
          if (view) view->Release();
        }
        ++reads;
      }
    });
  }
  writer.join();
  for (std::thread& reader : readers) reader.join();

  EXPECT_EQ(writerFailures, 0);
  EXPECT_EQ(readerFailures.load(), 0);
  EXPECT_GE(iterations, 400);
  EXPECT_GT(reads.load(), kReaders * 20);
  for (const auto& [k, rating] : lastRating) {
    ZRExplorePhoto* photo = nullptr;
    ASSERT_EQ(service()->readPhotoCopy(keyOf(k), photo), 0);
    ZRExploreMetadataProperties* properties = photo->getMetadataProperties();
    ASSERT_TRUE(properties);
    {
      ZRExploreMetadataLocker lock(properties);
      EXPECT_EQ(properties->rating(), rating) << k;
    }
    properties->Release();
    photo->Release();
  }
}

// A write session: its thread sees its own writes at once (by path and by guid) while other
// threads see them only once they commit; another thread's write does not wait for the
// session and brings what it holds in first; listeners hear of everything.
TEST_F(ExploreTest, AWriteSessionsThreadSeesItsWritesFirst) {
  for (const char* name : {"a.jpg", "b.jpg"}) writeFile(photos() + "/" + name, jpegBytes());
  const QString a = photos() + "/a.jpg", b = photos() + "/b.jpg";
  const auto guidElsewhere = [this](const QString& path) {
    QString guid;
    std::thread([&]() { EXPECT_EQ(service()->guidFromPath(ZRQtPath(path), guid), 0); }).join();
    return guid;
  };
  ASSERT_EQ(service()->beginWriteSession(), 0);
  ZRExploreBaseItem* item = nullptr;
  bool made = false;
  ASSERT_EQ(service()->makePhoto(ZRQtPath(a), item, made), 0);
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(made);
  const QString guidA = item->guid();
  item->Release();
  EXPECT_FALSE(guidA.isEmpty());
  QString seen;
  EXPECT_EQ(service()->guidFromPath(ZRQtPath(a), seen), 0);
  EXPECT_EQ(seen, guidA);
  ZRExplorePhoto* photo = nullptr;
  EXPECT_EQ(service()->readPhotoCopy(guidA, photo), 0);
  ASSERT_NE(photo, nullptr);
  EXPECT_EQ(photo->path().text(), a);
  photo->Release();
  EXPECT_TRUE(guidElsewhere(a).isEmpty());

  int32_t outside = -1;
  std::thread([&]() {
    auto* album = new ZRExploreAlbum();
    album->setName(QStringLiteral("made elsewhere"));
    outside = service()->update(album);
    album->Release();
  }).join();
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(guidElsewhere(a), guidA);

  ASSERT_EQ(service()->makePhoto(ZRQtPath(b), item, made), 0);
  ASSERT_NE(item, nullptr);
  const QString guidB = item->guid();
  item->Release();
  EXPECT_TRUE(guidElsewhere(b).isEmpty());
  EXPECT_EQ(service()->endWriteSession(), 0);
  EXPECT_EQ(guidElsewhere(b), guidB);
  EXPECT_TRUE(mLog.waitFor(kExploreMessageAdd, a));
  EXPECT_TRUE(mLog.waitFor(kExploreMessageAdd, b));
}

// A thread the session's owner shares its reads with sees the session's writes as the
// owner does, until it is taken out again or the session ends; no other thread can let one
// in. The helper waits for each question on a queue, so one thread asks them all.
TEST_F(ExploreTest, AThreadTheSessionSharesItsReadsWithSeesItsWrites) {
  for (const char* name : {"a.jpg", "b.jpg"}) writeFile(photos() + "/" + name, jpegBytes());
  const QString a = photos() + "/a.jpg", b = photos() + "/b.jpg";
  QString asking = a;  // what the helper asks for (set while it waits)
  std::mutex mutex;
  std::condition_variable changed;
  bool asked = false, answered = false, stop = false;
  QString answer;
  std::thread helper([&]() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      changed.wait(lock, [&]() { return asked || stop; });
      if (stop) return;
      asked = false;
      lock.unlock();
      QString guid;
      EXPECT_EQ(service()->guidFromPath(ZRQtPath(asking), guid), 0);
      lock.lock();
      answer = guid;
      answered = true;
      changed.notify_all();
    }
  });
  const auto helperSees = [&]() {
    std::unique_lock<std::mutex> lock(mutex);
    asked = true;
    answered = false;
    changed.notify_all();
    changed.wait(lock, [&]() { return answered; });
    return answer;
  };
  const std::thread::id helperId = helper.get_id();
  // Without a session there is nothing to share.
  EXPECT_EQ(service()->shareWriteSessionReads(helperId, true), 0);
  ASSERT_EQ(service()->beginWriteSession(), 0);
  // Not from a thread other than the owner's: the helper stays outside.
  int32_t shared = -1;
  std::thread([&]() { shared = service()->shareWriteSessionReads(helperId, true); }).join();
  EXPECT_EQ(shared, 0);
  ZRExploreBaseItem* item = nullptr;
  bool made = false;
  ASSERT_EQ(service()->makePhoto(ZRQtPath(a), item, made), 0);
  ASSERT_NE(item, nullptr);
  const QString guid = item->guid();
  item->Release();
  EXPECT_TRUE(helperSees().isEmpty());
  ASSERT_EQ(service()->shareWriteSessionReads(helperId, true), 0);
  EXPECT_EQ(helperSees(), guid);
  ASSERT_EQ(service()->shareWriteSessionReads(helperId, false), 0);
  EXPECT_TRUE(helperSees().isEmpty());
  // The session's end lets every shared thread go; what it wrote is everyone's then.
  ASSERT_EQ(service()->shareWriteSessionReads(helperId, true), 0);
  EXPECT_EQ(service()->endWriteSession(), 0);
  EXPECT_EQ(helperSees(), guid);
  // A later session shares nothing the one before shared.
  ASSERT_EQ(service()->beginWriteSession(), 0);
  ASSERT_EQ(service()->makePhoto(ZRQtPath(b), item, made), 0);
  ASSERT_NE(item, nullptr);
  item->Release();
  asking = b;
  EXPECT_TRUE(helperSees().isEmpty());
  EXPECT_EQ(service()->endWriteSession(), 0);
  {
    std::lock_guard<std::mutex> lock(mutex);
    stop = true;
  }
  changed.notify_all();
  helper.join();
}

}  // namespace
}  // namespace exploretest
