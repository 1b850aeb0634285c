// The preview maker as the catalogue uses it: a request for each photo catalogued, photos
// in flight until their notification, failed and cancelled requests ending as well, and a
// bridge removed before it goes.
#include "ExploreTestSupport.h"

#include "ExploreServiceImpl.h"

#include <thread>

namespace exploretest {
namespace {

// Takes every request on and answers from a thread of its own: 0, or the code a name asks
// for ("fail" a failure, "cancel" a cancel).
class Bridge : public IExplorePreviewBridge {
 public:
  int32_t createPreview(const ZRQtPath& path, const ZRExploreKey& key, bool& cached, bool& wanted) override {
    cached = false;
    wanted = true;
    std::lock_guard<std::mutex> lock(mMutex);
    mCreated << path.text().mid(path.text().lastIndexOf('/') + 1);
    const int32_t result = path.text().contains("fail") ? 1006 : path.text().contains("cancel") ? 1007 : 0;
    mThreads.emplace_back([this, key, result]() { notify(key, result); });
    return 0;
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
  std::mutex mMutex;
  std::vector<std::thread> mThreads;
  QStringList mCreated, mRemoved;
};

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

}  // namespace
}  // namespace exploretest
