// The refine-mask manager: tiling of a request, each tile computed once, the flags the
// engine sees, the first tile error returned, the caller's progress record, the progress
// window, and two requests at once from two threads.
#include "AppTestSupport.h"
#include "AppServicesForTests.h"
#include "KLRefineMaskMgr.h"
#include "KLUtils.h"

#include <ZREffects/ZREffectsKernels.h>
#include <ZREffects/ZREffectsRetouch.h>
#include <ZRWidgets/MavrelProgressMgr.h>

#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRProgress.h>

#include <gtest/gtest.h>

#include "ZRTestSupport.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <tuple>
#include <vector>

namespace {

using Image = zrtest::Held<__ZRImage, ZRImageRelease>;

// One plane makes a grey image, three or more an RGB one. A failed creation is reported as a test
// failure and the holder comes back empty.
Image makeImage(ZRRect bounds, int32_t depth, int32_t planes) {
  Image image;
  EXPECT_EQ(0, ZRImageCreateWithParams2(bounds, depth, planes, planes >= 3 ? kZRColorSpaceRGB : kZRColorSpaceGray, 0,
                                        kZRImageDataSourceTiled, image.out()));
  return image;
}

// What the engine was asked, by every tile job.
struct Recorder {
  std::mutex mutex;  // taken by the jobs on the workers and by the test
  std::vector<std::tuple<ZRRect, uint32_t>> calls;
  // Only x and y are compared with a tile. None of the tiles in these tests starts at (-1, -1), so
  // by default no tile fails.
  ZRRect failing{-1, -1, 0, 0};
  int32_t failure = 0;
};
// The matte function has no parameter for a context, so it finds the running test's recorder
// through this pointer.
Recorder* gRecorder = nullptr;

// Stands in for the engine without touching a pixel. The call is recorded before the failure is
// chosen, so a failing tile is counted too.
int32_t recordingMatte(__ZRImage*, __ZRImage*, __ZRImage*, __ZRImage*, __ZRImage*, uint32_t flags, ZRRect tile,
                       __ZRProgress*) {
  std::lock_guard<std::mutex> lock(gRecorder->mutex);
  gRecorder->calls.emplace_back(tile, flags);
  return tile.x == gRecorder->failing.x && tile.y == gRecorder->failing.y ? gRecorder->failure : 0;
}

bool sameRect(ZRRect a, ZRRect b) { return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height; }

class refine_manager : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    gRecorder = &mRecorder;
    mFormer = apptest::services().refineMasks().setMatteFunction(&recordingMatte);
  }
  void TearDown() override {
    // The former function goes back before the pointer is cleared; the other way round, a late
    // call of recordingMatte would go through a null pointer.
    apptest::services().refineMasks().setMatteFunction(mFormer);
    gRecorder = nullptr;
  }
  // Hands out a copy made under the lock, which the test can walk through without holding it.
  std::vector<std::tuple<ZRRect, uint32_t>> calls() {
    std::lock_guard<std::mutex> lock(mRecorder.mutex);
    return mRecorder.calls;
  }

  Recorder mRecorder;
  KLRefineMaskMgr::MatteFunction mFormer = nullptr;
};

TEST_F(refine_manager, TilesAreTheGridCellsOverTheAreaCutToTheBounds) {
  struct Case {
    const char* name;
    ZRRect area, bounds;
    std::vector<ZRRect> tiles;
  };
  // In the first case row two is 600 - 512 = 88 high. With bounds off the grid, the cell from -512
  // to 0 is cut at -20 and leaves 20 columns, and the row from 0 to 512 starts at 30 and leaves
  // 482. Cells below zero need rounding down: -513 belongs to the cell at -1024, where rounding
  // towards zero would give -512.
  const Case cases[] = {
      {"1024 x 600 at the origin", {0, 0, 1024, 600}, {0, 0, 1024, 600},
       {{0, 0, 512, 512}, {512, 0, 512, 512}, {0, 512, 512, 88}, {512, 512, 512, 88}}},
      // Whole cells within the bounds, not cut to the area.
      {"a small area inside one cell", {600, 10, 20, 20}, {0, 0, 2000, 2000}, {{512, 0, 512, 512}}},
      {"bounds off the grid", {-10, 0, 20, 100}, {-20, 30, 600, 600}, {{-20, 30, 20, 482}, {0, 30, 512, 482}}},
      {"negative coordinates", {-513, -1, 2, 2}, {-1024, -1024, 2048, 2048},
       {{-1024, -512, 512, 512}, {-512, -512, 512, 512}, {-1024, 0, 512, 512}, {-512, 0, 512, 512}}},
      {"empty area", {0, 0, 0, 10}, {0, 0, 100, 100}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QList<ZRRect> tiles = KLUtils::getIntersectedTiles(c.area, c.bounds, 512);
    ASSERT_EQ(c.tiles.size(), size_t(tiles.size()));
    // The order counts as well: tiles come row by row, from left to right.
    for (size_t i = 0; i < c.tiles.size(); ++i) EXPECT_TRUE(sameRect(c.tiles[i], tiles[int(i)])) << i;
  }
}

TEST_F(refine_manager, EachTileRunsOnceWithTheColourFlagOnlyWithAColourOutput) {
  Image source = makeImage({0, 0, 1024, 600}, 8, 3);
  Image trimap = makeImage({0, 0, 1024, 600}, 8, 1);
  Image stroke = makeImage({0, 0, 1024, 600}, 8, 1);
  Image matte = makeImage({0, 0, 1024, 600}, 8, 1);
  Image colour = makeImage({0, 0, 1024, 600}, 8, 3);
  KLRefineMaskMgr* manager = &apptest::services().refineMasks();

  ASSERT_EQ(0, manager->apply(source, trimap, {0, 0, 1024, 600}, stroke, matte, nullptr, 0x101, false));
  std::vector<std::tuple<ZRRect, uint32_t>> seen = calls();
  ASSERT_EQ(4u, seen.size());
  // Jobs may reach the recorder in any order, so they are counted by rectangle and not compared as
  // a list.
  std::map<std::tuple<int32_t, int32_t, int32_t, int32_t>, int> perTile;
  for (const auto& [tile, flags] : seen) {
    ++perTile[{tile.x, tile.y, tile.width, tile.height}];
    EXPECT_EQ(0x101u, flags);
  }
  // The size is checked before the lookups below, because looking up an absent tile in the map
  // would add it with a count of 0.
  EXPECT_EQ(4u, perTile.size());
  EXPECT_EQ(1, (perTile[{0, 512, 512, 88}]));
  EXPECT_EQ(1, (perTile[{512, 512, 512, 88}]));

  mRecorder.calls.clear();
  // The 10 x 10 area touches one cell only, hence one call. The colour output adds the flag 0x10,
  // which turns 0x102 into 0x112.
  ASSERT_EQ(0, manager->apply(source, trimap, {0, 0, 10, 10}, stroke, matte, colour, 0x102, false));
  seen = calls();
  ASSERT_EQ(1u, seen.size());
  EXPECT_EQ(0x112u, std::get<1>(seen[0]));

  // Nothing of the stroke image: no job, no progress window.
  mRecorder.calls.clear();
  // The area begins at 2000, beyond the 1024 columns of the stroke image, so no tile is left
  // although a progress window was asked for.
  ASSERT_EQ(0, manager->apply(source, trimap, {2000, 0, 10, 10}, stroke, matte, nullptr, 0, true));
  EXPECT_TRUE(calls().empty());
  EXPECT_FALSE(MavrelProgressMgr::sharedInstance()->progressRunning());
}

TEST_F(refine_manager, AFailingTileIsTheAnswerAndTheOthersStillRun) {
  Image source = makeImage({0, 0, 1024, 1024}, 8, 3);
  Image trimap = makeImage({0, 0, 1024, 1024}, 8, 1);
  Image matte = makeImage({0, 0, 1024, 1024}, 8, 1);
  // The second of the four tiles. Its size stays 0 because only the origin is compared.
  mRecorder.failing = {512, 0, 0, 0};
  mRecorder.failure = 1020;
  EXPECT_EQ(1020, apptest::services().refineMasks().apply(source, trimap, {0, 0, 1024, 1024}, trimap, matte, nullptr,
                                                           0, false));
  // All four tiles were still called: one error does not cancel the rest of the request.
  EXPECT_EQ(4u, calls().size());
  // Missing images are refused before any job.
  mRecorder.calls.clear();
  EXPECT_EQ(1005, apptest::services().refineMasks().apply(source, nullptr, {0, 0, 10, 10}, trimap, matte, nullptr, 0,
                                                           false));
  EXPECT_TRUE(calls().empty());
}

TEST_F(refine_manager, TheCallersProgressHearsEveryTileAndIsForgottenAfterTheRequest) {
  Image source = makeImage({0, 0, 1500, 600}, 8, 3);
  Image trimap = makeImage({0, 0, 1500, 600}, 8, 1);
  Image matte = makeImage({0, 0, 1500, 600}, 8, 1);
  zrtest::Held<__ZRProgress, ZRProgressRelease> progress(ZRProgressCreate());
  KLRefineMaskMgr* manager = &apptest::services().refineMasks();
  // The record must be set before apply and serves that one request; afterwards the manager holds
  // none.
  manager->setProgress(progress);
  ASSERT_EQ(0, manager->apply(source, trimap, {0, 0, 1500, 600}, trimap, matte, nullptr, 0, false));
  // 1500 columns need cells at 0, 512 and 1024, and 600 rows need two, which makes 3 * 2 = 6
  // stages.
  EXPECT_EQ(6, ZRProgressGetStageCount(progress));
  EXPECT_EQ(6, ZRProgressGetStageValue(progress));
  EXPECT_EQ(nullptr, manager->progress());
}

TEST_F(refine_manager, TheStacksRefineStrokesGoThroughTheTilesWithoutColours) {
  Image photo = makeImage({0, 0, 1024, 600}, 8, 3);
  Image trimap = makeImage({0, 0, 1024, 600}, 8, 1);
  Image stroke = makeImage({0, 0, 1024, 600}, 8, 1);
  Image mask = makeImage({0, 0, 1024, 600}, 8, 1);
  zrtest::Held<__ZRProgress, ZRProgressRelease> progress(ZRProgressCreate());
  // The stroke's bounds cover the two left tiles; a colour flag without a colour image is
  // dropped, the others reach the engine.
  ASSERT_EQ(0, apptest::services().refineMasks().refineStackMask(photo, trimap, {0, 0, 300, 600}, stroke, mask, 0x111, progress));
  // The stroke is 300 wide and 600 high, so it meets the cells at (0, 0) and (0, 512). Of 0x111
  // the flag 0x10 is dropped, which leaves 0x101.
  const std::vector<std::tuple<ZRRect, uint32_t>> seen = calls();
  ASSERT_EQ(2u, seen.size());
  for (const auto& [tile, flags] : seen) {
    EXPECT_EQ(0, tile.x);
    EXPECT_EQ(0x101u, flags);
  }
  EXPECT_EQ(2, ZRProgressGetStageValue(progress)) << "the render's progress hears the tiles";
  EXPECT_EQ(nullptr, apptest::services().refineMasks().progress());
}

TEST_F(refine_manager, TheProgressWindowRunsUntilTheLastTile) {
  Image source = makeImage({0, 0, 1100, 700}, 8, 3);
  Image trimap = makeImage({0, 0, 1100, 700}, 8, 1);
  Image matte = makeImage({0, 0, 1100, 700}, 8, 1);
  ASSERT_EQ(0, apptest::services().refineMasks().apply(source, trimap, {0, 0, 1100, 700}, trimap, matte, nullptr, 0,
                                                        true));
  // 1100 x 700 needs three columns and two rows of tiles. The window must be gone by the time
  // apply has returned.
  EXPECT_EQ(6u, calls().size());
  EXPECT_FALSE(MavrelProgressMgr::sharedInstance()->progressRunning());
}

// The real engine, two requests at the same time: each answers with its own tiles done,
// and equals the same request made alone.
TEST_F(refine_manager, TwoThreadsAtOnceEachGetTheirOwnCompleteResult) {
  KLRefineMaskMgr* manager = &apptest::services().refineMasks();
  // Null takes the recorder out, so real pixels are computed; TearDown puts the former function
  // back as usual.
  manager->setMatteFunction(nullptr);
  struct Job {
    Image source, trimap, matte;
    std::vector<float> alone;
  };
  auto make = [](int32_t width, float split) {
    Job job{makeImage({0, 0, width, 300}, 32, 3), makeImage({0, 0, width, 300}, 32, 1),
            makeImage({0, 0, width, 300}, 32, 1), {}};
    // The matte starts at 0.5 everywhere, so a pixel the engine leaves alone can be told from a
    // refined one.
    std::vector<float> rgb, tri, m(size_t(width) * 300, 0.5f);
    for (int32_t y = 0; y < 300; ++y) {
      for (int32_t x = 0; x < width; ++x) {
        // Red falls from 1 to 0 over the eight columns before the split while blue rises. With the
        // split at 1000, column 998 gets (1000 - 998) / 8 = 0.25, the value the last check expects
        // of the matte there.
        const float r = std::clamp((split - float(x)) / 8.0f, 0.0f, 1.0f);
        rgb.insert(rgb.end(), {r, 0.2f, 1.0f - r});
        // Known foreground is 1, known background 0, and the band within 16 columns of the split
        // is 0.5, left for the engine to decide.
        tri.push_back(x < split - 16 ? 1.0f : (x > split + 16 ? 0.0f : 0.5f));
      }
    }
    auto put = [](__ZRImage* image, std::vector<float>& values, int32_t planes) {
      const ZRRect b = ZRImageGetBounds(image);
      // The last value is the distance between rows counted in floats, not bytes: width times
      // planes.
      zreffects::FloatView view{values.data(), b, planes, int64_t{b.width} * planes};
      EXPECT_EQ(0, zreffects::writePixels(image, view));
    };
    put(job.source, rgb, 3);
    put(job.trimap, tri, 1);
    put(job.matte, m, 1);
    return job;
  };
  auto read = [](__ZRImage* image) {
    const ZRRect b = ZRImageGetBounds(image);
    std::vector<float> values(size_t(b.width) * b.height);
    zreffects::FloatView view{values.data(), b, 1, b.width};
    EXPECT_EQ(0, zreffects::readPixels(image, view));
    return values;
  };
  // The trimap also serves as the stroke image and its bounds as the area, so the whole picture is
  // refined: four tiles for width 2048, three for 1536.
  auto run = [&](Job& job) {
    return manager->apply(job.source, job.trimap, ZRImageGetBounds(job.trimap), job.trimap, job.matte, nullptr, 0,
                          false);
  };
  Job first = make(2048, 1000.0f), second = make(1536, 520.0f);
  // The requests made alone need images of their own, since apply writes its result into the matte
  // it is given.
  Job firstAlone = make(2048, 1000.0f), secondAlone = make(1536, 520.0f);
  ASSERT_EQ(0, run(firstAlone));
  ASSERT_EQ(0, run(secondAlone));

  // Starts at -1, so a request that never stored its answer cannot pass for a success.
  int32_t results[2] = {-1, -1};
  std::thread a([&] { results[0] = run(first); });
  std::thread b([&] { results[1] = run(second); });
  a.join();
  b.join();
  EXPECT_EQ(0, results[0]);
  EXPECT_EQ(0, results[1]);
  // The floats must be exactly equal: running beside another request may not change a single
  // sample.
  EXPECT_EQ(read(firstAlone.matte), read(first.matte));
  EXPECT_EQ(read(secondAlone.matte), read(second.matte));
  // The refinement did change the band.
  EXPECT_NEAR(0.25f, read(first.matte)[998], 0.05f);
}

}  // namespace
