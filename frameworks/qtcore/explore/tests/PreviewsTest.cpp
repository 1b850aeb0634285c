// The preview maker as the catalogue uses it: a request for each photo catalogued, photos
// in flight until their notification, failed and cancelled requests ending as well, and a
// bridge removed before it goes.
#include "ExploreTestSupport.h"

#include "ExploreServiceImpl.h"

#include <chrono>
#include <thread>

namespace exploretest {
namespace {

// Takes every request on and answers from a thread of its own: 0, or the code a name asks
// for ("fail" a failure, "cancel" a cancel). A bridge made not to answer keeps its requests
// queued, as a program that quits does. Each request takes `delay` first.
class Bridge : public IExplorePreviewBridge {
 public:
  explicit Bridge(bool answer = true, std::chrono::milliseconds delay = {}) : mAnswer(answer), mDelay(delay) {}
  int32_t createPreview(const ZRQtPath& path, const ZRExploreKey& key, bool& cached, bool& wanted) override {
    cached = false;
    wanted = true;
    if (mDelay.count() > 0) std::this_thread::sleep_for(mDelay);
    std::lock_guard<std::mutex> lock(mMutex);
    mCreated << path.text().mid(path.text().lastIndexOf('/') + 1);
    const int32_t result = path.text().contains("fail") ? 1006 : path.text().contains("cancel") ? 1007 : 0;
    if (mAnswer) mThreads.emplace_back([this, key, result]() { notify(key, result); });
    return 0;
  }
  int count() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mCreated.size();
  }
  int32_t updatePreview(const ZRQtPath&, const ZRExploreKey&) override { return 0; }
  int32_t removePreview(const ZRQtPath& path, const ZRExploreKey&) override {
    std::lock_guard<std::mutex> lock(mMutex);
    mRemoved << path.text().mid(path.text().lastIndexOf('/') + 1);
    return 0;
  }
  void join() {
    std::vector<std::thread> threads;
    {
      std::lock_guard<std::mutex> lock(mMutex);
      threads.swap(mThreads);
    }
    for (std::thread& thread : threads) thread.join();
  }
  QStringList created() {
    std::lock_guard<std::mutex> lock(mMutex);
    QStringList sorted = mCreated;
    sorted.sort();
    return sorted;
  }
  QStringList removed() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mRemoved;
  }

 protected:
  ~Bridge() override { join(); }

 private:
  const bool mAnswer;
  const std::chrono::milliseconds mDelay;
  std::mutex mMutex;
  std::vector<std::thread> mThreads;
  QStringList mCreated, mRemoved;
};

// Waits until the condition holds or a generous time has passed; whether it holds.
template <class Condition>
bool waitUntil(Condition condition) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!condition() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return condition();
}

TEST_F(ExploreTest, EveryPreviewRequestEndsAndARemovedBridgeIsNotCalled) {
  auto* impl = static_cast<explore::ExploreServiceImpl*>(service());
  for (const char* name : {"a.jpg", "fail.jpg", "cancel.jpg"}) writeFile(photos() + "/" + name, jpegBytes());
  auto* bridge = new Bridge();
  service()->setPreviewGenerator(bridge);
  ASSERT_EQ(service()->catalogFolderSync({ZRExploreKey(photos())}, 0, nullptr), 0);
  bridge->join();
  EXPECT_EQ(bridge->created(), (QStringList{"a.jpg", "cancel.jpg", "fail.jpg"}));
  EXPECT_EQ(impl->previewsInFlight(), 0) << "ready, failed and cancelled requests all end";

  ASSERT_TRUE(QFile::remove(photos() + "/a.jpg"));
  ASSERT_EQ(service()->catalogFolderSync({ZRExploreKey(photos())}, 0, nullptr), 0);
  EXPECT_EQ(bridge->removed(), QStringList{"a.jpg"});

  service()->setPreviewGenerator(nullptr);
  writeFile(photos() + "/later.jpg", jpegBytes());
  ASSERT_EQ(service()->catalogFolderSync({ZRExploreKey(photos())}, 0, nullptr), 0);
  EXPECT_FALSE(bridge->created().contains("later.jpg"));
  bridge->notify(ZRExploreKey(photos() + "/x.jpg"), 0);  // heard by nobody
  bridge->Release();
}

// A quit leaves previews queued: the photos get no processed date, and the rescan of the
// next start asks for them again, and only for them.
TEST_F(ExploreTest, ARescanAsksAgainForThePreviewsAQuitLeftUndone) {
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) writeFile(photos() + "/" + name, jpegBytes());
  markCataloguedRoot(photos());
  auto* quitting = new Bridge(false);
  service()->setPreviewGenerator(quitting);
  ASSERT_EQ(service()->catalogFolderSync({ZRExploreKey(photos())}, 0, nullptr), 0);
  EXPECT_EQ(quitting->created(), (QStringList{"a.jpg", "b.jpg", "c.jpg"}));
  service()->setPreviewGenerator(nullptr);
  quitting->Release();
  {
    // b.jpg's preview was made before the quit.
    ZRExplorePhoto* photo = nullptr;
    ASSERT_EQ(service()->readPhotoCopy(ZRExploreKey(photos() + "/b.jpg"), photo), 0);
    ASSERT_NE(photo, nullptr);
    photo->setLastDateProcessed(photo->dateModified());
    ASSERT_EQ(service()->update(photo, kExploreUpdateItem), 0);
    photo->Release();
  }
  stop();
  start();

  auto* next = new Bridge();
  service()->setPreviewGenerator(next);
  ASSERT_EQ(service()->resumeFavoriteWatchers(true), 0);
  EXPECT_TRUE(waitUntil([&]() { return next->count() >= 2; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // nothing more comes
  EXPECT_EQ(next->created(), (QStringList{"a.jpg", "c.jpg"}));
  service()->setPreviewGenerator(nullptr);
  next->Release();
}

// Quitting while a folder of many photos is being asked for: the catalogue stops asking
// once the bridge is taken away, instead of going through the whole folder first.
TEST_F(ExploreTest, CataloguingStopsAskingForPreviewsOnceTheBridgeIsTakenAway) {
  constexpr int kPhotos = 300;
  const QByteArray bytes = jpegBytes();
  for (int i = 0; i < kPhotos; ++i) writeFile(photos() + QStringLiteral("/p%1.jpg").arg(i), bytes);
  auto* bridge = new Bridge(false, std::chrono::milliseconds(2));
  service()->setPreviewGenerator(bridge);
  std::thread cataloguing([&]() { service()->catalogFolderSync({ZRExploreKey(photos())}, 0, nullptr); });
  EXPECT_TRUE(waitUntil([&]() { return bridge->count() >= 10; }));
  service()->setPreviewGenerator(nullptr);
  cataloguing.join();
  EXPECT_LT(bridge->count(), 40) << "asked for after the bridge went";
  bridge->Release();
}

}  // namespace
}  // namespace exploretest
