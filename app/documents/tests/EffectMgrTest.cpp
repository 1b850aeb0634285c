// The effect manager: how a rectangle is cut into tiles, tiled results against one untiled
// run of the same effect with one and with many workers, callers running at once, and the
// report of a failing tile.
#include "AppServicesForTests.h"
#include "AppTestSupport.h"
#include "KLEffectMgr.h"
#include "LayerTestSupport.h"

#include <ZRCore/ZRAffineTransform.h>
#include <ZRCore/ZRProgress.h>
#include <ZRWidgets/MavrelProgressMgr.h>

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace layertest;

// A tile is at most 512 on a side, and tiles run left to right, then down. They are laid out from
// the rectangle's own corner, not from multiples of 512: with x 100 and width 600 the second tile
// starts at 612 and is 88 wide. An empty rectangle gives no tiles.
TEST(EffectMgr, TilesStartAtTheRectangleAndAreCutAtItsEdges) {
  struct Case {
    const char* name;
    ZRRect rect;
    std::vector<ZRRect> tiles;
  };
  const Case cases[] = {
      {"1024 x 1000: two rows, the last 488 high", {0, 0, 1024, 1000},
       {{0, 0, 512, 512}, {512, 0, 512, 512}, {0, 512, 512, 488}, {512, 512, 512, 488}}},
      {"one exact tile", {0, 0, 512, 512}, {{0, 0, 512, 512}}},
      {"unaligned origin", {100, 100, 600, 512}, {{100, 100, 512, 512}, {612, 100, 88, 512}}},
      {"nothing", {5, 5, 0, 10}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<ZRRect> tiles = KLEffectMgr::tileRects(c.rect);
    // Stops here on a wrong count, since the loop below uses one index for both lists.
    ASSERT_EQ(c.tiles.size(), tiles.size());
    for (size_t i = 0; i < tiles.size(); ++i) {
      EXPECT_EQ(c.tiles[i].x, tiles[i].x);
      EXPECT_EQ(c.tiles[i].y, tiles[i].y);
      EXPECT_EQ(c.tiles[i].width, tiles[i].width);
      EXPECT_EQ(c.tiles[i].height, tiles[i].height);
    }
  }
}

// A blend and a transform over a 1300 x 700 rectangle (three columns, two rows, partial
// edges) from an origin off the tile grid.
struct Fixture {
  // Cut at 512, the columns start at x 37, 549 and 1061 with the last 276 wide, and the second row
  // is 188 high. That makes six tiles, the number the stage test counts on.
  ZRRect rect{37, 11, 1300, 700};
  Image upper = makeImage({0, 0, 1400, 760}, 8, 4, 1);
  Image lower = makeImage({0, 0, 1400, 760}, 8, 3);
  // The mask spans x 20 to 1320 while the rectangle reaches 1337, so the rightmost 17 columns have
  // no mask under them. Tiled and untiled runs must agree there too.
  Image mask = makeImage({20, 0, 1300, 760}, 8, 1);
  Fixture() {
    fillPattern(upper.get(), 1);
    fillPattern(lower.get(), 2);
    fillPattern(mask.get(), 3);
  }
  ZRAffineTransform turn() const { return ZRAffineTransformMake(0.3f, 1.2f, 0.9f, 700.0f, 380.0f, 15.0f, -8.0f); }
};

// The references come from one direct call over the whole rectangle, so a tile that starts at the
// wrong place or misses its edge pixels shows up as a difference in the image.
TEST(EffectMgr, TiledResultsEqualOneUntiledRunWhateverTheWorkerCount) {
  Fixture f;
  Image blendReference = makeImage({0, 0, 1400, 760}, 8, 3);
  ASSERT_EQ(0, ZREffectsBlendImagesWithOpacitiesAndMasks(f.upper.get(), f.mask.get(), f.lower.get(), nullptr,
                                                         blendReference.get(), key("over"), 0.7f, 1.0f, f.rect));
  Image transformReference = makeImage({0, 0, 1400, 760}, 8, 3);
  const float background[6] = {0.25f, 0.5f, 0.75f, 0, 0, 0};
  ASSERT_EQ(0, ZREffectsTransformImage(f.lower.get(), transformReference.get(), f.rect, background, f.turn()));
  // Eight workers are more than the six tiles, so some find nothing to do.
  for (int workers : {1, 2, 8}) {
    SCOPED_TRACE(workers);
    KLEffectMgr manager(workers, KLServiceAsk(apptest::context(), &KLAppContext::progress));
    // A fresh image for this worker count; pixels left by the previous count would hide a tile
    // that was not written.
    Image blended = makeImage({0, 0, 1400, 760}, 8, 3);
    // The manager takes each opacity beside its image, and the rectangle before the mode. The
    // direct call above takes both opacities after the mode and the rectangle last. The 0.7
    // belongs to the upper image in both.
    ASSERT_EQ(0, manager.blendImages(f.upper.get(), 0.7f, f.mask.get(), f.lower.get(), 1.0f, nullptr, blended.get(),
                                     f.rect, key("over")));
    EXPECT_TRUE(ZRImageEqual(blendReference.get(), blended.get()));
    Image transformed = makeImage({0, 0, 1400, 760}, 8, 3);
    ASSERT_EQ(0, manager.transformImage(f.lower.get(), transformed.get(), f.rect, f.turn(), background));
    EXPECT_TRUE(ZRImageEqual(transformReference.get(), transformed.get()));
  }
}

TEST(EffectMgr, CallersAtOnceEachWaitForTheirOwnTiles) {
  // Two threads share the process's manager; each must come back with all of its own
  // tiles written, not when the other's finish.
  Fixture f;
  struct Run {
    ZRBlendMode mode;
    Image reference, result;
    // Starts at a value that is not success, so a call that did not finish cannot pass the check
    // for 0.
    int32_t code = -1;
  };
  Run runs[2] = {{key("mul "), makeImage({0, 0, 1400, 760}, 8, 3), makeImage({0, 0, 1400, 760}, 8, 3)},
                 {key("scrn"), makeImage({0, 0, 1400, 760}, 8, 3), makeImage({0, 0, 1400, 760}, 8, 3)}};
  // The references are finished on this thread before any caller starts.
  for (Run& run : runs)
    ASSERT_EQ(0, ZREffectsBlendImagesWithOpacitiesAndMasks(f.upper.get(), nullptr, f.lower.get(), nullptr,
                                                           run.reference.get(), run.mode, 1.0f, 1.0f, f.rect));
  for (int round = 0; round < 5; ++round) {
    std::vector<std::thread> threads;
    for (Run& run : runs) {
      // Cleared before its thread starts. From the second round on, the image would otherwise
      // still hold the right pixels and a missing tile would go unseen.
      fillPixel(run.result.get(), {0, 0, 0});
      // run refers to the array element and not to a loop variable, so the capture stays valid
      // when the loop moves on. The array and f outlive the threads, which are joined within the
      // round.
      threads.emplace_back([&f, &run] {
        run.code = KLEffectMgr::sharedInstance()->blendImages(f.upper.get(), 1.0f, nullptr, f.lower.get(), 1.0f,
                                                              nullptr, run.result.get(), f.rect, run.mode);
        // Compared at once, before the other caller may still be writing.
        EXPECT_TRUE(ZRImageEqual(run.reference.get(), run.result.get()));
      });
    }
    // The codes may be read only after the join.
    for (std::thread& thread : threads) thread.join();
    for (Run& run : runs) EXPECT_EQ(0, run.code);
  }
}

TEST(EffectMgr, AFailingTileIsReportedAndTheOthersStillRun) {
  // The second tile lies beyond the destination: the blend refuses it.
  Image upper = makeImage({0, 0, 1024, 512}, 8, 3), lower = makeImage({0, 0, 1024, 512}, 8, 3);
  fillPixel(upper.get(), {1, 0, 0});
  fillPixel(lower.get(), {0, 0, 1});
  Image destination = makeImage({0, 0, 512, 512}, 8, 3);
  KLEffectMgr manager(4, KLServiceAsk(apptest::context(), &KLAppContext::progress));
  // The 1024 wide rectangle gives tiles at x 0 and 512. Only the second fails, and its code
  // becomes the result of the whole call.
  EXPECT_EQ(1005, manager.blendImages(upper.get(), 1.0f, nullptr, lower.get(), 1.0f, nullptr, destination.get(),
                                      {0, 0, 1024, 512}, key("norm")));
  // The first channel is 1 in the upper image and 0 in the lower, so 1 proves that the good tile
  // was still blended.
  EXPECT_FLOAT_EQ(1.0f, readAll(destination.get())[0]);
  EXPECT_EQ(1025, manager.blendImages(upper.get(), 1.0f, nullptr, lower.get(), 1.0f, nullptr, destination.get(),
                                      {0, 0, 512, 512}, key("xxxx")));
  // The same manager succeeds after two failed calls: an error belongs to its call and is not
  // carried over.
  EXPECT_EQ(0, manager.blendImages(upper.get(), 1.0f, nullptr, lower.get(), 1.0f, nullptr, destination.get(),
                                   {0, 0, 512, 512}, key("norm")));
}

TEST(EffectMgr, TransformsReportOneStagePerRunAndBlendsNone) {
  apptest::App();
  MavrelProgressMgr* progress = MavrelProgressMgr::sharedInstance();
  progress->setDelay(1000000);
  ASSERT_EQ(0, progress->beginProgress(nullptr));
  __ZRProgress* record = progress->progress();
  ASSERT_NE(nullptr, record);
  Fixture f;
  Image out = makeImage({0, 0, 1400, 760}, 8, 3);
  KLEffectMgr manager(3, KLServiceAsk(apptest::context(), &KLAppContext::progress));
  ASSERT_EQ(0, manager.blendImages(f.upper.get(), 1.0f, nullptr, f.lower.get(), 1.0f, nullptr, out.get(), f.rect,
                                   key("norm")));
  // The blend ran over the same six tiles and added no stage.
  EXPECT_EQ(0, ZRProgressGetStageCount(record));
  ASSERT_EQ(0, manager.transformImage(f.lower.get(), out.get(), f.rect, f.turn(), nullptr));
  // One stage for each of the six tiles, and the value equal to the count means that they are all
  // done when the call returns.
  EXPECT_EQ(6, ZRProgressGetStageCount(record));
  EXPECT_EQ(6, ZRProgressGetStageValue(record));
  CFStringRef name = ZRProgressGetStageName(record);
  ASSERT_NE(nullptr, name);
  char text[64] = {};
  CFStringGetCString(name, text, sizeof text, kCFStringEncodingUTF8);
  EXPECT_STREQ("Transform Photo", text);
  progress->endProgress();
}

}  // namespace
