// Data sources driven through the version-4 callback table by a fake owner of pixels: the
// block grid at several levels, edge blocks, refused requests, the context's lifetime and
// the wait for callbacks that render threads are inside.
#include "ImagingTestSupport.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace imagingtest;

namespace {

// A one-plane 8-bit image of 1000 x 600 at level 0, levels 0 .. 19, computed per pixel.
class FakeSource {
 public:
  static constexpr int32_t kWidth = 1000;
  static constexpr int32_t kHeight = 600;

  static uint8_t Pixel(int32_t level, int32_t x, int32_t y) {
    return static_cast<uint8_t>(x * 7 + y * 3 + level * 50 + 1);  // never 0, so cleared bytes show
  }

  ZRPreviewDataSourceCallbacks Table(bool withLifetime) {
    // Value-initialisation leaves the entries not set below null; the test of unsupported requests
    // relies on those nulls.
    ZRPreviewDataSourceCallbacks table{};
    table.version = kZRPreviewDataSourceCallbacksVersion;
    table.getImageBlock = &GetImageBlock;
    table.getMinMipLevel = [](void*) { return 0; };
    table.getMaxMipLevel = [](void*) { return 19; };
    table.getByteSequence = [](void* context, int32_t offset, int32_t length, int32_t, void*) {
      static_cast<FakeSource*>(context)->byteCalls++;
      return offset + length >= 0 ? 0 : -1;
    };
    if (withLifetime) {
      table.retain = [](void* context) { static_cast<FakeSource*>(context)->retains++; };
      table.release = [](void* context) { static_cast<FakeSource*>(context)->releases++; };
    }
    return table;
  }

  static int32_t GetImageBlock(void* context, int32_t row, int32_t column, int32_t blockSize, int32_t level,
                               void* pixels) {
    auto* self = static_cast<FakeSource*>(context);
    self->blockCalls++;
    // The hook runs on the requesting thread, in the middle of the callback and before a pixel is
    // written, which lets a test hold the callback open or call back into the source.
    if (self->onBlock) self->onBlock();
    // The level's size as the owner computes it: full size / 2^level, rounded.
    const int32_t width = static_cast<int32_t>(kWidth / double(1 << level) + 0.5);
    // Rounding matters where the division leaves a half: at level 4, 600 / 16 = 37.5 becomes 38
    // rows.
    const int32_t height = static_cast<int32_t>(kHeight / double(1 << level) + 0.5);
    auto* out = static_cast<uint8_t*>(pixels);
    // Clearing the whole block first gives edge blocks their zero padding, since the loops stop at
    // the level's edge and the caller's buffer may hold old bytes.
    std::memset(out, 0, static_cast<size_t>(blockSize) * blockSize);
    for (int32_t y = 0; y < blockSize && row * blockSize + y < height; ++y) {
      for (int32_t x = 0; x < blockSize && column * blockSize + x < width; ++x)
        out[y * blockSize + x] = Pixel(level, column * blockSize + x, row * blockSize + y);
    }
    return 0;
  }

  // The counters are atomic because callbacks may run on a render thread. The hook below has no
  // such protection and must be set before that thread starts.
  std::atomic<int> blockCalls{0};
  std::atomic<int> byteCalls{0};
  std::atomic<int> retains{0};
  std::atomic<int> releases{0};
  std::function<void()> onBlock;
};

DataSource MakeSource(FakeSource& fake, bool withLifetime = false) {
  DataSource source(ZRPreviewDataSourceCreate());
  const ZRPreviewDataSourceCallbacks table = fake.Table(withLifetime);
  // The fake's address is the context handed back to the callbacks, so the fake must outlive the
  // source. The tests that use one declare it first, as locals are destroyed in reverse order.
  EXPECT_EQ(ZRPreviewDataSourceInit(source.get(), FakeSource::kWidth, FakeSource::kHeight, kZRPreviewImageModeGray8,
                                    &table, &fake),
            0);
  return source;
}

// The pixels of block (row, column) expected from the fake: the level's pixels where the
// block lies inside the level, 0 elsewhere.
std::vector<uint8_t> ExpectedBlock(int32_t level, int32_t row, int32_t column, int32_t blockSize, ZRSize size) {
  std::vector<uint8_t> block(static_cast<size_t>(blockSize) * blockSize, 0);
  for (int32_t y = 0; y < blockSize; ++y) {
    for (int32_t x = 0; x < blockSize; ++x) {
      const int32_t px = column * blockSize + x;
      const int32_t py = row * blockSize + y;
      if (px < size.width && py < size.height) block[static_cast<size_t>(y * blockSize + x)] = FakeSource::Pixel(level, px, py);
    }
  }
  return block;
}

TEST(DataSources, ServeTheBlockGridOfLevels0_1And3WithEdgeBlocks) {
  FakeSource fake;
  DataSource source = MakeSource(fake);
  struct LevelCase {
    int32_t level;
    ZRSize size;
    int32_t rows;
    int32_t columns;
  };
  // Blocks are 512 pixels square: 1000 / 512 and 600 / 512 both round up to 2 at level 0, while
  // 500 x 300 and 125 x 75 fit into one block.
  for (const LevelCase& c : {LevelCase{0, {1000, 600}, 2, 2}, LevelCase{1, {500, 300}, 1, 1},
                             LevelCase{3, {125, 75}, 1, 1}}) {
    SCOPED_TRACE(c.level);
    ZRSize size{};
    ASSERT_EQ(ZRPreviewDataSourceGetLevelSize(source.get(), c.level, &size), 0);
    EXPECT_EQ(size.width, c.size.width);
    EXPECT_EQ(size.height, c.size.height);
    int32_t rows = 0;
    int32_t columns = 0;
    ASSERT_EQ(ZRPreviewDataSourceGetBlockGrid(source.get(), c.level, 512, &rows, &columns), 0);
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(columns, c.columns);
    // Every block of the grid, the edge blocks included, arrives as the owner made it.
    for (int32_t row = 0; row < rows; ++row) {
      for (int32_t column = 0; column < columns; ++column) {
        // The filler 0xEE differs from the zero padding, so bytes of an edge block that nobody
        // wrote would show.
        std::vector<uint8_t> block(512 * 512, 0xEE);
        ASSERT_EQ(ZRPreviewDataSourceGetImageBlock(source.get(), row, column, 512, c.level, block.data()), 0);
        EXPECT_EQ(block, ExpectedBlock(c.level, row, column, 512, c.size)) << row << ", " << column;
      }
    }
    // One block past the grid either way is refused before the owner is asked.
    const int before = fake.blockCalls;
    std::vector<uint8_t> block(512 * 512);
    EXPECT_EQ(ZRPreviewDataSourceGetImageBlock(source.get(), rows, 0, 512, c.level, block.data()), kZRBadArgumentErr);
    EXPECT_EQ(ZRPreviewDataSourceGetImageBlock(source.get(), 0, columns, 512, c.level, block.data()), kZRBadArgumentErr);
    EXPECT_EQ(fake.blockCalls, before);
  }
  // The bottom-right block of level 0 holds the 488 x 88 remainder at its top left.
  std::vector<uint8_t> corner(512 * 512);
  ASSERT_EQ(ZRPreviewDataSourceGetImageBlock(source.get(), 1, 1, 512, 0, corner.data()), 0);
  // 1000 - 512 = 488 and 600 - 512 = 88, so index (487, 87) is the image's last pixel (999, 599):
  // 6993 + 1797 + 1 = 8791, or 87 in a byte. One step right or down is padding.
  EXPECT_EQ(corner[87 * 512 + 487], FakeSource::Pixel(0, 999, 599));
  EXPECT_EQ(corner[87 * 512 + 488], 0);
  EXPECT_EQ(corner[88 * 512 + 0], 0);
}

TEST(DataSources, RefuseLevelsOutsideTheOwnersRangeWithoutAskingIt) {
  zrtest::LogCapture log;
  FakeSource fake;
  DataSource source = MakeSource(fake);
  EXPECT_EQ(ZRPreviewDataSourceGetMinMipLevel(source.get()), 0);
  EXPECT_EQ(ZRPreviewDataSourceGetMaxMipLevel(source.get()), 19);
  std::vector<uint8_t> block(512 * 512);
  // A bogus pointer that this test never follows: the null found later then proves that the
  // refused call cleared its output.
  __ZRImage* image = reinterpret_cast<__ZRImage*>(&fake);
  struct Refused {
    const char* name;
    int32_t result;
  };
  // The calls run here, in order, while the array is built, so the counters checked after the loop
  // cover all seven requests.
  const Refused refused[] = {
      {"level above the maximum", ZRPreviewDataSourceGetImageBlock(source.get(), 0, 0, 512, 20, block.data())},
      {"level below the minimum", ZRPreviewDataSourceGetImageBlock(source.get(), 0, 0, 512, -1, block.data())},
      {"block size 0", ZRPreviewDataSourceGetImageBlock(source.get(), 0, 0, 0, 0, block.data())},
      {"block size too large", ZRPreviewDataSourceGetImageBlock(source.get(), 0, 0, 8192, 0, block.data())},
      {"no buffer", ZRPreviewDataSourceGetImageBlock(source.get(), 0, 0, 512, 0, nullptr)},
      {"bytes past the level", ZRPreviewDataSourceGetByteSequence(source.get(), 1000 * 600 - 10, 11, 0, block.data())},
      {"image above the maximum", ZRPreviewDataSourceGetImageAtMipLevel(source.get(), 20, &image)},
  };
  for (const Refused& r : refused) EXPECT_EQ(r.result, kZRBadArgumentErr) << r.name;
  EXPECT_EQ(image, nullptr);
  EXPECT_EQ(fake.blockCalls, 0);
  EXPECT_EQ(fake.byteCalls, 0);
  // The last byte of the level is still there to read.
  EXPECT_EQ(ZRPreviewDataSourceGetByteSequence(source.get(), 1000 * 600 - 10, 10, 0, block.data()), 0);
  // Bytes 599,990 to 599,999 are the last ten of the level, so this request reached the owner; the
  // refused length of 11 ended one byte beyond.
  EXPECT_EQ(fake.byteCalls, 1);
  // One log entry for each of the seven refusals; the read that succeeded adds none.
  EXPECT_EQ(log.events(kZRBadArgumentErr), 7);
}

TEST(DataSources, AnswerRequestsTheTableDoesNotServeWithNotSupported) {
  FakeSource fake;
  DataSource source = MakeSource(fake);
  std::vector<uint8_t> block(512 * 512);
  __ZRTile* tile = reinterpret_cast<__ZRTile*>(&fake);
  // The request itself is in range, so the refusal is due to the null table entry. The output is
  // cleared from its bogus start value as well.
  EXPECT_EQ(ZRPreviewDataSourceGetImageBlockFast(source.get(), 0, 0, 512, 0, 0, &tile), kZRNotSupportedErr);
  EXPECT_EQ(tile, nullptr);
  EXPECT_EQ(ZRPreviewDataSourceSetImageBlock(source.get(), 0, 0, 512, 0, block.data()), kZRNotSupportedErr);
  EXPECT_EQ(ZRPreviewDataSourceSetByteSequence(source.get(), 0, 4, 0, block.data()), kZRNotSupportedErr);
  __ZRImage* image = nullptr;
  EXPECT_EQ(ZRPreviewDataSourceGetImageAtMipLevel(source.get(), 0, &image), kZRNotSupportedErr);
}

TEST(DataSources, FollowTheFullSceneWhenTheOwnerReplacesItsImage) {
  FakeSource fake;
  DataSource source = MakeSource(fake);
  const ZRPreviewScene scene{ZRRectF{0, 0, 2000, 300}, 1.0f, 1.0f};
  ASSERT_EQ(ZRPreviewDataSourceSetFullScene(source.get(), &scene), 0);
  ZRSize size{};
  // Level 2 divides by 4: the scene's 2000 x 300 gives 500 x 75, where the size passed at Init
  // would have given 250 x 150.
  ASSERT_EQ(ZRPreviewDataSourceGetLevelSize(source.get(), 2, &size), 0);
  EXPECT_EQ(size.width, 500);
  EXPECT_EQ(size.height, 75);
  const ZRPreviewScene empty{ZRRectF{0, 0, 0, 300}, 1.0f, 1.0f};
  EXPECT_EQ(ZRPreviewDataSourceSetFullScene(source.get(), &empty), kZRBadArgumentErr);
}

TEST(DataSources, RefuseTablesOfOtherVersionsAndUnknownFormats) {
  FakeSource fake;
  DataSource source(ZRPreviewDataSourceCreate());
  ZRPreviewDataSourceCallbacks table = fake.Table(false);
  table.version = 3;
  EXPECT_EQ(ZRPreviewDataSourceInit(source.get(), 10, 10, kZRPreviewImageModeGray8, &table, &fake), kZRBadArgumentErr);
  table = fake.Table(false);
  table.getImageBlock = nullptr;
  EXPECT_EQ(ZRPreviewDataSourceInit(source.get(), 10, 10, kZRPreviewImageModeGray8, &table, &fake), kZRBadArgumentErr);
  table = fake.Table(false);
  EXPECT_EQ(ZRPreviewDataSourceInit(source.get(), 10, 10, ZRFourCharCode("xxxx"), &table, &fake),
            kZRUnsupportedDepthErr);
  EXPECT_EQ(ZRPreviewDataSourceInit(source.get(), 0, 10, kZRPreviewImageModeGray8, &table, &fake), kZRBadArgumentErr);
  // Never bound: requests find nothing to ask.
  std::vector<uint8_t> block(16);
  EXPECT_EQ(ZRPreviewDataSourceGetImageBlock(source.get(), 0, 0, 4, 0, block.data()), kZRObjectNotObtainedErr);
  EXPECT_EQ(ZRPreviewDataSourceGetMaxMipLevel(source.get()), -1);
}

TEST(DataSources, KeepTheContextAliveThroughTheTablesRetainAndRelease) {
  // Three calls of Init make three retains. The three releases come one each from binding again,
  // from Invalidate and from the end of the source, which the inner scope forces before the last
  // checks.
  FakeSource fake;
  {
    DataSource source = MakeSource(fake, true);
    EXPECT_EQ(fake.retains, 1);
    EXPECT_EQ(fake.releases, 0);
    // Bound again: the old binding lets go first.
    const ZRPreviewDataSourceCallbacks table = fake.Table(true);
    ASSERT_EQ(ZRPreviewDataSourceInit(source.get(), 8, 8, kZRPreviewImageModeGray8, &table, &fake), 0);
    EXPECT_EQ(fake.retains, 2);
    EXPECT_EQ(fake.releases, 1);
    ZRPreviewDataSourceInvalidate(source.get());
    EXPECT_EQ(fake.releases, 2);
    ASSERT_EQ(ZRPreviewDataSourceInit(source.get(), 8, 8, kZRPreviewImageModeGray8, &table, &fake), 0);
  }
  // The last reference of the data source went: so did its hold on the context.
  EXPECT_EQ(fake.retains, 3);
  EXPECT_EQ(fake.releases, 3);
}

TEST(DataSources, InvalidateWaitsForACallbackThatARenderThreadIsInside) {
  FakeSource fake;
  DataSource source = MakeSource(fake);
  std::mutex mutex;
  std::condition_variable changed;
  bool entered = false;
  bool go = false;
  std::atomic<bool> invalidated{false};
  // Starts as true so that the final check fails if the hook never runs. It needs no atomic, being
  // read after the render thread has been joined.
  bool invalidatedWhileInside = true;
  fake.onBlock = [&] {
    std::unique_lock<std::mutex> lock(mutex);
    entered = true;
    changed.notify_all();
    // Waiting gives up the mutex, so the test thread can see entered and later set go. The
    // predicate covers spurious wake-ups and a go set before the wait.
    changed.wait(lock, [&] { return go; });
    invalidatedWhileInside = invalidated;
  };
  std::thread render([&] {
    std::vector<uint8_t> block(512 * 512);
    EXPECT_EQ(ZRPreviewDataSourceGetImageBlock(source.get(), 0, 0, 512, 0, block.data()), 0);
  });
  {
    std::unique_lock<std::mutex> lock(mutex);
    // Invalidate must not start before the callback is inside, or there would be nothing for it to
    // wait for.
    changed.wait(lock, [&] { return entered; });
  }
  std::thread owner([&] {
    ZRPreviewDataSourceInvalidate(source.get());
    // Written once Invalidate has returned; had it come back early, the callback could read true.
    invalidated = true;
  });
  // Once the owner is inside Invalidate, new requests are turned away: wait for that (with
  // a request that reaches no block callback), then let the render thread's callback finish.
  ZRSize probe{};
  while (ZRPreviewDataSourceGetLevelSize(source.get(), 0, &probe) != kZRObjectNotObtainedErr) std::this_thread::yield();
  {
    std::lock_guard<std::mutex> lock(mutex);
    go = true;
  }
  changed.notify_all();
  render.join();
  owner.join();
  EXPECT_FALSE(invalidatedWhileInside);
  EXPECT_TRUE(invalidated);
}

TEST(DataSources, InvalidateFromInsideTheirOwnCallbackDoesNotWaitForItself) {
  FakeSource fake;
  DataSource source = MakeSource(fake);
  // The hook runs on the thread that is inside the callback; an Invalidate that waited for that
  // callback would wait for its own caller and never return.
  fake.onBlock = [&] { ZRPreviewDataSourceInvalidate(source.get()); };
  std::vector<uint8_t> block(512 * 512);
  // The request under way still completes; the next one finds the source unbound.
  EXPECT_EQ(ZRPreviewDataSourceGetImageBlock(source.get(), 0, 0, 512, 0, block.data()), 0);
  EXPECT_EQ(ZRPreviewDataSourceGetImageBlock(source.get(), 0, 0, 512, 0, block.data()), kZRObjectNotObtainedErr);
}

// Remembers what the factory made for an identity check. It holds no reference of its own, as the
// one created goes to the caller through out.
__ZRPreviewDataSource* sMadeByFactory = nullptr;

int32_t Factory(ZRRect bounds, int32_t depth, int32_t planes, ZRColorSpaceType space, __ZRPreviewDataSource** out) {
  if (depth != 8) return kZRUnsupportedDepthAppErr;
  *out = sMadeByFactory = ZRPreviewDataSourceCreate();
  return 0;
}

TEST(DataSources, ComeFromTheRegisteredFactoryWhenThereIsOne) {
  DataSource made;
  EXPECT_EQ(ZRPreviewDataSourceCreateWithFactory(ZRRect{0, 0, 4, 4}, 8, 1, 1, made.out()), kZRNotFoundErr);
  // The registration would outlast this test, so null is registered again near the end; the first
  // and last requests expect no factory.
  ZRPreviewDataSourceRegisterFactoryHandler(&Factory);
  EXPECT_EQ(ZRPreviewDataSourceCreateWithFactory(ZRRect{0, 0, 4, 4}, 8, 1, 1, made.out()), 0);
  EXPECT_EQ(made.get(), sMadeByFactory);
  EXPECT_EQ(ZRPreviewDataSourceCreateWithFactory(ZRRect{0, 0, 4, 4}, 16, 1, 1, made.out()), kZRUnsupportedDepthAppErr);
  EXPECT_EQ(made.get(), nullptr);
  ZRPreviewDataSourceRegisterFactoryHandler(nullptr);
  EXPECT_EQ(ZRPreviewDataSourceCreateWithFactory(ZRRect{0, 0, 4, 4}, 8, 1, 1, made.out()), kZRNotFoundErr);
}

}  // namespace
