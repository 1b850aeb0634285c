// Threads on the image store: readers and writers of one image, threads that hold tiles
// while asking for others under a budget that forces purges, and images released while
// other threads' purges are under way. Each test runs under a watchdog: a deadlock fails
// the test instead of hanging the run.
#include "ImageTestSupport.h"
#include "ZRErrors.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>
#include <vector>

namespace {

using imagetest::ImageStoreTest;
using imagetest::MakeTiled;

constexpr auto kWatchdog = std::chrono::seconds(120);

// Runs each body on its own thread and waits for all of them, at most kWatchdog.
bool RunThreads(const std::vector<std::function<void()>>& bodies) {
  std::vector<std::future<void>> running;
  for (const auto& body : bodies) running.push_back(std::async(std::launch::async, body));
  const auto deadline = std::chrono::steady_clock::now() + kWatchdog;
  for (auto& future : running) {
    if (future.wait_until(deadline) != std::future_status::ready) {
      ADD_FAILURE() << "threads did not finish: deadlock";
      std::abort();  // the threads cannot be cancelled; stop the run loudly
    }
  }
  return true;
}

class ImageConcurrencyTest : public ImageStoreTest {
 protected:
  void SetUp() override {
    ImageStoreTest::SetUp();
    mUsedBefore = Manager()->GetCacheMemUsed();
    mListedBefore = Manager()->GetLoadedTileCount();
  }
  void TearDown() override {
    EXPECT_EQ(Manager()->GetCacheMemUsed(), mUsedBefore);
    EXPECT_EQ(Manager()->GetLoadedTileCount(), mListedBefore);
    ImageStoreTest::TearDown();
  }
  int64_t mUsedBefore = 0;
  int32_t mListedBefore = 0;
};

// Each writer writes and checks its own rows of one image under a small budget, in
// strips that share tiles with the other writers, while two readers read across all of
// them.
TEST_F(ImageConcurrencyTest, ReadersAndWritersOfOneImage) {
  Manager()->SetCacheMemAbsolute(6 * imagetest::TileBytes(16, 3));
  CImageRecFile* image = MakeTiled(ZRRect{-300, 0, 2048, 1536}, 16, 3);
  ASSERT_NE(image, nullptr);
  constexpr int kWriters = 4;
  constexpr int kPasses = 3;
  std::atomic<int> failures{0};
  std::vector<std::function<void()>> bodies;
  for (int writer = 0; writer < kWriters; ++writer) {
    bodies.push_back([&, writer] {
      // Writer w owns the rows w*384 .. w*384+383, in strips that straddle tile edges.
      for (int pass = 0; pass < kPasses; ++pass) {
        for (int32_t y = writer * 384; y < writer * 384 + 384; y += 96) {
          const ZRRect strip{-300, y, 2048, 96};
          const auto salt = static_cast<uint16_t>(pass * 1000);
          const std::vector<uint16_t> pixels = imagetest::PatternRect(strip, 3, salt);
          if (image->Write(strip, 0, -1, reinterpret_cast<const uint8_t*>(pixels.data()), 0, 0) != 0) ++failures;
          std::vector<uint16_t> back(pixels.size());
          if (image->Read(strip, 0, -1, reinterpret_cast<uint8_t*>(back.data()), 0, 0) != 0 || back != pixels)
            ++failures;
        }
      }
    });
  }
  for (int reader = 0; reader < 2; ++reader) {
    bodies.push_back([&] {
      std::vector<uint16_t> row(2048 * 3);
      for (int32_t y = 0; y < 1536; y += 7) {
        if (image->Read(ZRRect{-300, y, 2048, 1}, 0, -1, reinterpret_cast<uint8_t*>(row.data()), 0, 0) != 0) ++failures;
      }
    });
  }
  RunThreads(bodies);
  EXPECT_EQ(failures.load(), 0);
  std::vector<uint16_t> all(static_cast<size_t>(2048) * 1536 * 3);
  ASSERT_EQ(image->Read(ZRRect{-300, 0, 2048, 1536}, 0, -1, reinterpret_cast<uint8_t*>(all.data()), 0, 0), 0);
  EXPECT_EQ(all, imagetest::PatternRect(ZRRect{-300, 0, 2048, 1536}, 3, static_cast<uint16_t>((kPasses - 1) * 1000)));
  image->Release();
}

// Two threads each keep one native tile locked and meanwhile ask for many others, of the
// same image and of a second one, with a budget of one tile: every load must purge, and
// the tiles held by the other thread are in the list. The purge passes over them.
TEST_F(ImageConcurrencyTest, ThreadsHoldingTilesWhileRequestingOthersDoNotDeadlock) {
  Manager()->SetCacheMemAbsolute(imagetest::TileBytes(8, 4));
  CImageRecFile* first = MakeTiled(ZRRect{0, 0, 4096, 1024}, 8, 4);   // 2 x 8 tiles
  CImageRecFile* second = MakeTiled(ZRRect{0, 0, 4096, 1024}, 8, 4);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  std::atomic<int> failures{0};
  std::atomic<int> holding{0};
  auto body = [&](int32_t heldRow) {
    CImageTile* held = nullptr;
    if (first->GetNativeTile(heldRow, 0, 0, held) != 0) {
      ++failures;
      return;
    }
    held->GetDataPtr()[0] = static_cast<uint8_t>(heldRow + 1);
    held->SetDirty(true);
    ++holding;
    while (holding.load() < 2) std::this_thread::yield();  // both hold their tile now
    for (int round = 0; round < 20; ++round) {
      for (int32_t col = 1; col < 8; ++col) {
        for (CImageRecFile* image : {first, second}) {
          CImageTile* tile = nullptr;
          // Row heldRow of both images: the two threads never ask for the same tile.
          if (image->GetNativeTile(heldRow, col, 0, tile) != 0) {
            ++failures;
            continue;
          }
          tile->GetDataPtr()[1] = static_cast<uint8_t>(col);
          tile->SetDirty(true);
          tile->ReleaseUse();
        }
      }
    }
    // The held tile was never purged under its holder.
    if (held->GetDataPtr() == nullptr || held->GetDataPtr()[0] != heldRow + 1) ++failures;
    held->ReleaseUse();
  };
  RunThreads({[&] { body(0); }, [&] { body(1); }});
  EXPECT_EQ(failures.load(), 0);
  for (int32_t row = 0; row < 2; ++row) {
    uint8_t pixel[4];
    ASSERT_EQ(first->Read(ZRRect{0, row * 512, 1, 1}, 0, -1, pixel, 0, 0), 0);
    EXPECT_EQ(pixel[0], row + 1);
    ASSERT_EQ(second->Read(ZRRect{7 * 512, row * 512, 1, 1}, 0, -1, pixel, 0, 0), 0);
    EXPECT_EQ(pixel[1], 7);
  }
  first->Release();
  second->Release();
}

// Images are made, written and released on some threads while others keep loading tiles
// of a long-lived image with a budget of zero, so purges of the short-lived images' tiles
// run on foreign threads as those images go away.
TEST_F(ImageConcurrencyTest, ImagesReleasedWhileOtherThreadsPurgeTheirTiles) {
  Manager()->SetCacheMemAbsolute(0);
  CImageRecFile* steady = MakeTiled(ZRRect{0, 0, 2048, 2048}, 8, 1);
  ASSERT_NE(steady, nullptr);
  std::atomic<bool> stop{false};
  std::atomic<int> failures{0};
  std::vector<std::function<void()>> bodies;
  for (int loader = 0; loader < 2; ++loader) {
    bodies.push_back([&, loader] {
      int32_t index = loader;
      while (!stop.load()) {
        CImageTile* tile = nullptr;
        if (steady->GetNativeTile((index / 4) % 4, index % 4, 0, tile) != 0) {
          ++failures;
          break;
        }
        tile->ReleaseUse();
        index += 3;
      }
    });
  }
  for (int maker = 0; maker < 2; ++maker) {
    bodies.push_back([&] {
      for (int round = 0; round < 40; ++round) {
        CImageRecFile* image = MakeTiled(ZRRect{0, 0, 1536, 512}, 8, 1);
        if (!image) {
          ++failures;
          continue;
        }
        for (int32_t x : {0, 600, 1100, 10}) {
          const uint8_t value = static_cast<uint8_t>(round);
          if (image->Write(ZRRect{x, 0, 1, 1}, 0, -1, &value, 0, 0) != 0) ++failures;
        }
        image->Release();
      }
    });
  }
  {
    std::vector<std::function<void()>> makers(bodies.begin() + 2, bodies.end());
    std::vector<std::function<void()>> loaders(bodies.begin(), bodies.begin() + 2);
    auto loading = std::async(std::launch::async, [&] { RunThreads(loaders); });
    RunThreads(makers);
    stop = true;
    loading.get();
  }
  EXPECT_EQ(failures.load(), 0);
  steady->Release();
}

}  // namespace
