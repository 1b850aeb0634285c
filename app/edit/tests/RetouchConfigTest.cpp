// The retouch configuration operations: computing one stroke or the whole group, storing
// every stroke's pixels with the group's result, and the stack controller's runs of the
// caching (their progress stays within its stage and stops at a cancel). Then the retouch
// stage itself: strokes written into the base image, tiles written back, and a photo
// prepared for editing (its strokes and pixel masks).
#include "AppTestSupport.h"
#include "EditCommandsTestSupport.h"

#include "PCModel.h"
#include "PCStackConfigOpRetouch.h"
#include "PCStackConfigOpRetouchCacheEdits.h"
#include "PCStackCtrlr.h"
#include "PCStackSnapShot.h"
#include "ZRCoreStackBundleRetouch.h"
#include "ZRCoreStackGroupRetouch.h"

#include <ZRQtStack/ZRCoreFilterMgr.h>
#include <ZRQtPixels/ZRCoreImage.h>
#include <ZRQtStack/ZRCoreStackMaskBundle.h>
#include <ZRQtStack/ZRCoreStackMaskGroup.h>
#include <ZRQtStack/ZRCoreStackModel.h>
#include <ZRQtStack/ZRCoreFilterRadialGradientStroke.h>
#include <ZRQtStack/ZRCoreStackStroke.h>

#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRProgress.h>

#include <QThread>

#include <gtest/gtest.h>

#include <vector>

namespace {

using edittest::AddBundle;
using edittest::NewStack;
using edittest::Ref;

constexpr int32_t kWidth = 64, kHeight = 48;

// Gives back an image the caller must release. It is 8-bit RGB, filled with one grey level, then
// three 5 x 5 dots of value 20 are written over it. For x = 12 the dot covers columns 10 to 14 and
// rows 22 to 26, so a sample at (12, 24) hits its middle. The size passed in has to hold the last
// dot, which reaches column 54 and row 26: at least 55 x 27.
__ZRImage* flatPhoto(uint8_t level, int32_t width = kWidth, int32_t height = kHeight) {
  __ZRImage* image = nullptr;
  EXPECT_EQ(0, ZRImageCreateWithParams2(ZRRect{0, 0, width, height}, 8, 3, kZRColorSpaceRGB, 0,
                                        kZRImageDataSourceTiled, &image));
  const float grey[3] = {level / 255.0f, level / 255.0f, level / 255.0f};
  EXPECT_EQ(0, ZRImageFillColor(image, grey, 0, 2));
  // A dark dot under every stroke, so each one has something to heal.
  const std::vector<uint8_t> dark(5 * 5 * 3, 20);
  // The buffer is one dot of 5 x 5 pixels with three bytes each, so a row is 15 bytes; a dot of
  // another size needs both the buffer and that 15 changed.
  for (int x : {12, 32, 52}) EXPECT_EQ(0, ZRImageWrite2(image, ZRRect{x - 2, 22, 5, 5}, 0, 2, dark.data(), 15, 0));
  return image;
}

// Reads a single pixel and answers its first channel, which is enough because the photos and tiles
// here are grey. An untouched dot reads 20 and its surroundings 140, so the tests take a value
// above 100 as healed. A failed read is reported by the expectation and answers 0, which can't
// pass for healed.
uint8_t sample(__ZRImage* image, int x, int y) {
  uint8_t rgb[3] = {0, 0, 0};
  EXPECT_EQ(0, ZRImageRead2(image, ZRRect{x, y, 1, 1}, 0, 2, rgb, 3, 0));
  return rgb[0];
}

// What a progress reports: each command with the stage's value (the count for a begin).
struct Reports {
  std::vector<std::pair<int32_t, int32_t>> seen;
  // The default of -1 matches none of the updates the tests see, which count up from 1, so a run
  // goes through unless a test sets this.
  int32_t cancelAtUpdate = -1;  // answer 1007 to this update value
  // Static so that it can be handed over as a plain function pointer; the Reports to write into
  // comes back through the progress's context, which SetUp sets to mReports.
  static int32_t record(__ZRProgress* progress, ZRProgressCmdType command) {
    auto* self = static_cast<Reports*>(ZRProgressGetContext(progress));
    const int32_t value =
        command == kZRProgressCmdBeginStage ? ZRProgressGetStageCount(progress) : ZRProgressGetStageValue(progress);
    self->seen.emplace_back(int32_t(command), value);
    // The report is recorded before the answer is chosen, so the update that cancels is in `seen`
    // too. The command is compared as well as the value, because a begin or an end can carry the
    // same number: a stage of two ends with value 2.
    return command == kZRProgressCmdUpdateStage && value == self->cancelAtUpdate ? 1007 : 0;
  }
};

class retouch_config : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    mStack->setModelID(QStringLiteral("retouch-config-photo"));
    __ZRImage* base = flatPhoto(140);
    mStack->setBaseImage(base);
    // The stack keeps the base image alive by itself from here on: the tests go on reading
    // baseImage() after this reference is gone.
    ZRImageRelease(base);
    mProgress = ZRProgressCreate();
    ZRProgressSetCB(mProgress, &Reports::record, &mReports);
  }
  // Runs before the fixture's members are destroyed, so mReports, which the progress points at, is
  // still there when this reference goes.
  void TearDown() override { ZRProgressRelease(mProgress); }

  // A blemish stroke over the dot at x; with `tiles` its pixels are computed (not stored).
  ZRCoreStackBundleRetouch* addStroke(float x, bool tiles = true) {
    auto* bundle = dynamic_cast<ZRCoreStackBundleRetouch*>(
        AddBundle(mStack.get(), PCModel::kGroupRetouch, PCModel::kBundleRetouchBlemish));
    EXPECT_NE(nullptr, bundle);
    ZRCoreFilter* filter = nullptr;
    EXPECT_EQ(0, ZRCoreFilterMgr::sharedInstance()->createFilter(QStringLiteral("ZRCoreFilterRadialGradientStroke"),
                                                                 filter));
    auto* stroke = dynamic_cast<ZRCoreFilterRadialGradientStroke*>(filter);
    ZRCoreStackStroke path;
    StrokeElement e;
    // The centre (x, 24) is the middle of the dot. Its corners lie 2 pixels away in each
    // direction, about 2.8 from the centre, so they are well inside the inner radius of 5 and the
    // whole dot is healed.
    e.position = ZRPointF{x, 24};
    e.innerRadius = 5;
    e.outerRadius = 6;
    path.addElement(e);
    EXPECT_EQ(0, stroke->addStroke(path));
    bundle->setStrokeFilter(stroke);
    stroke->Release();
    // Tests pass false when the code under test has to compute the tiles itself, or when they set
    // tiles by hand; caching and writing a tile back need them made here first.
    if (tiles) {
      EXPECT_EQ(0, bundle->apply(mStack->baseImage(), mStack->modelID(), false, 1.0f, false, nullptr));
    }
    return bundle;
  }
  // Lent, with no reference added. The cast answers null if the stack has no retouch group or one
  // of another type, so call it once addStroke or makeRetouchGroup has run.
  ZRCoreStackGroupRetouch* group() const { return dynamic_cast<ZRCoreStackGroupRetouch*>(mStack->retouchGroup()); }

  Ref<PCStackCtrlr> mStack = NewStack(kWidth, kHeight);
  __ZRProgress* mProgress = nullptr;  // one reference
  Reports mReports;
};

TEST_F(retouch_config, CachingStoresEveryStrokeThenRunsBothStepsWithinItsStage) {
  std::vector<ZRCoreStackBundleRetouch*> strokes{addStroke(12), addStroke(32), addStroke(52)};
  std::vector<std::string> steps;
  auto* op = new PCStackConfigOpRetouchCacheEdits();
  op->setGroup(group());
  op->setCacheKey(mStack->modelID());
  op->setProgress(mProgress);
  op->setSaveGroupStep([&] {
    steps.push_back("save");
    return 0;
  });
  op->setCompletionStep([&] {
    steps.push_back("done");
    return 0;
  });
  EXPECT_EQ(QStringLiteral("Cacheing Retouch..."), op->title());
  ASSERT_EQ(0, op->run());
  // Each pair is a command and a value. The begin (1) carries the stage's count, three strokes
  // plus two steps, hence {1, 5}; the updates (2) then go from 1 to 5, and the end (3) repeats the
  // last value. An update that is skipped, doubled or beyond the count changes this list.
  const std::vector<std::pair<int32_t, int32_t>> expected{{1, 5}, {2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5}, {3, 5}};
  EXPECT_EQ(expected, mReports.seen) << "three strokes and two steps in a stage of five";
  EXPECT_EQ((std::vector<std::string>{"save", "done"}), steps);
  for (ZRCoreStackBundleRetouch* stroke : strokes) EXPECT_NE(nullptr, stroke->cachedItem());
  EXPECT_FALSE(mStack->hasUncachedRetouching());
  op->Release();

  // Without a group only the steps run, in a stage of two.
  mReports.seen.clear();
  steps.clear();
  auto* empty = new PCStackConfigOpRetouchCacheEdits();
  // No save step is set, yet the run below still counts two: an unset step moves the progress on
  // like one that ran. The count therefore doesn't depend on which steps were given.
  empty->setProgress(mProgress);
  empty->setCompletionStep([&] {
    steps.push_back("done");
    return 0;
  });
  ASSERT_EQ(0, empty->run());
  EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{{1, 2}, {2, 1}, {2, 2}, {3, 2}}), mReports.seen);
  EXPECT_EQ((std::vector<std::string>{"done"}), steps);
  empty->Release();

  // A stroke without pixels (none of the photo under it, or its tiles dropped by a turn)
  // has nothing to store: it does not stop the others' caching, and stays uncached.
  ZRCoreStackBundleRetouch* bare = addStroke(40, false);
  // Only the stored pixels are dropped; the tiles stay, so this stroke can be stored again. That
  // gives the run one stroke with work to do beside the bare one.
  strokes.front()->setCachedItem(nullptr);
  auto* again = new PCStackConfigOpRetouchCacheEdits();
  again->setGroup(group());
  again->setCacheKey(mStack->modelID());
  // This operation has neither a progress nor steps, and must manage without them.
  EXPECT_EQ(0, again->run());
  EXPECT_NE(nullptr, strokes.front()->cachedItem());
  EXPECT_EQ(nullptr, bare->cachedItem());
  again->Release();
}

// The counts in the table show the order of work. Update 2 is reported after the second stroke is
// stored, so a cancel there leaves two cached and the third untouched. A failing save comes after
// the strokes, so all three are cached. In both cases the code that stopped the run is its result
// and the completion step is left out.
TEST_F(retouch_config, ACancelOrAFailingStepStopsTheCaching) {
  std::vector<ZRCoreStackBundleRetouch*> strokes{addStroke(12), addStroke(32), addStroke(52)};
  struct Case {
    const char* name;
    int32_t cancelAt;
    int32_t saveCode;
    int32_t result;
    int cached;       // strokes stored
    bool completion;  // the completion step ran
  };
  const Case cases[] = {
      {"cancelled after the second stroke", 2, 0, 1007, 2, false},
      {"the group cannot be saved", -1, 1020, 1020, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both cases share the strokes. Without this the items stored in the first case would still be
    // counted in the second, and its 3 would prove nothing.
    for (ZRCoreStackBundleRetouch* stroke : strokes) stroke->setCachedItem(nullptr);
    mReports.cancelAtUpdate = c.cancelAt;
    bool completed = false;
    auto* op = new PCStackConfigOpRetouchCacheEdits();
    op->setGroup(group());
    op->setCacheKey(mStack->modelID());
    op->setProgress(mProgress);
    // The lambda captures the loop's case by reference, which holds because run() is called and
    // the operation released within the same pass.
    op->setSaveGroupStep([&] { return c.saveCode; });
    op->setCompletionStep([&] {
      completed = true;
      return 0;
    });
    EXPECT_EQ(c.result, op->run());
    int cached = 0;
    for (ZRCoreStackBundleRetouch* stroke : strokes) cached += stroke->cachedItem() ? 1 : 0;
    EXPECT_EQ(c.cached, cached);
    EXPECT_EQ(c.completion, completed);
    op->Release();
  }
}

TEST_F(retouch_config, TheRetouchOperationComputesOneStrokeOrTheWholeGroup) {
  ZRCoreStackBundleRetouch* first = addStroke(12, false);
  ZRCoreStackBundleRetouch* second = addStroke(32, false);
  // Shows that the dot is still dark before the operation runs, so the tile's healed value further
  // down can't come from adding the stroke.
  EXPECT_EQ(20, sample(mStack->baseImage(), 12, 24));

  // One stroke: its tiles, and the image only when asked.
  auto* single = new PCStackConfigOpRetouch();
  single->initSingle(first, mStack->modelID(), mStack->baseImage());
  EXPECT_EQ(QStringLiteral("Retouching Photo..."), single->title());
  ASSERT_EQ(0, single->run());
  ASSERT_NE(nullptr, first->afterTile());
  EXPECT_EQ(20, sample(mStack->baseImage(), 12, 24)) << "the stroke's step writes the pixels, not the operation";
  // The tile is read at the photo's coordinates, not from its own corner: its bounds say where on
  // the photo it lies.
  EXPECT_GT(sample(first->afterTile(), 12, 24), 100);
  single->Release();

  // The group on a copy of the photo at full size: every stroke, one step each. The
  // group's stored half-size result never stands in for it.
  __ZRImage* copy = nullptr;
  ASSERT_EQ(0, ZRImageCreateCopy(mStack->baseImage(), &copy));
  // The copy saved here still has its dark dots. If the run took this stored result in place of
  // computing the strokes, the samples at 12 and 32 would stay dark and the checks below would
  // fail.
  ASSERT_EQ(0, group()->save(mStack->modelID(), copy, 1.0f));
  auto* whole = new PCStackConfigOpRetouch();
  whole->initGroup(group(), mStack->modelID(), copy);
  whole->setProgress(mProgress);
  whole->setScale(1.0f);
  EXPECT_EQ(QStringLiteral("Recreating Retouch..."), whole->title());
  ASSERT_EQ(0, whole->run());
  // The stage counts two because the group holds two strokes; the first is counted although its
  // tiles were already made by the single run.
  EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{{1, 2}, {2, 1}, {2, 2}, {3, 2}}), mReports.seen);
  EXPECT_GT(sample(copy, 12, 24), 100);
  EXPECT_GT(sample(copy, 32, 24), 100);
  EXPECT_EQ(20, sample(copy, 52, 24)) << "no stroke there";
  EXPECT_NE(nullptr, second->afterTile());
  whole->Release();
  ZRImageRelease(copy);

  // Without an image there is nothing to compute on.
  auto* none = new PCStackConfigOpRetouch();
  none->initSingle(first, mStack->modelID(), nullptr);
  EXPECT_EQ(1005, none->run());
  none->Release();
}

TEST_F(retouch_config, TheStackStoresItsStrokesAndGroupAndRunsTheCompletionOnTheConfigurationThread) {
  addStroke(12);
  addStroke(32);
  ASSERT_TRUE(mStack->hasUncachedRetouching());
  ASSERT_EQ(0, mStack->flushRetouchCache());
  EXPECT_FALSE(mStack->hasUncachedRetouching());
  EXPECT_TRUE(group()->hasGroupCache(mStack->modelID()));

  // Written by the completion on the other thread and read here right after the call, which works
  // because cachedRetouchEdits doesn't return until the completion has run. The strokes were
  // already stored by the flush above, so the completion runs even with nothing left to cache.
  QThread* ranOn = nullptr;
  ASSERT_EQ(0, mStack->cachedRetouchEdits([&] {
    ranOn = QThread::currentThread();
    return 0;
  }));
  EXPECT_NE(nullptr, ranOn);
  EXPECT_NE(QThread::currentThread(), ranOn);
  // The completion's failure is the run's.
  EXPECT_EQ(1020, mStack->cachedRetouchEdits([] { return 1020; }));
}

// ---- The retouch stage -------------------------------------------------------------------

// The lazy map image the stack draws from, with a reference of its own, so that an image
// made again after a rebuild can never come back at its address.
ZRCoreImage* heldMap(PCStackCtrlr* stack) {
  ZRCoreImage* map = nullptr;
  EXPECT_EQ(0, stack->baseImageForMag(QStringLiteral("map_image"), 1.0f, map));
  if (map) map->AddRef();
  return map;
}

// Compares addresses, so `held` must be the reference from heldMap and still unreleased. The image
// asked for here is lent and isn't released. Asking makes the image again if it was dropped, so a
// caller that needs the old one for a later comparison must take it before the step it checks.
bool rebuilt(PCStackCtrlr* stack, ZRCoreImage* held) {
  ZRCoreImage* now = nullptr;
  EXPECT_EQ(0, stack->baseImageForMag(QStringLiteral("map_image"), 1.0f, now));
  return now != held;
}

// A mask step made of pixels that records where and how often it is asked for them.
class RecordingMask : public ZRCoreStackMaskBundle {
 public:
  bool usesPixels() const override { return true; }
  int32_t cacheImages(__ZRProgress*, float scale, int32_t kind) override {
    // Scale and kind go into one string, so a single call at scale 1 for kind 1 reads "1 1". The
    // call is noted before the code is answered, which means a failing one is recorded too.
    cached.append(QStringLiteral("%1 %2").arg(double(scale)).arg(kind));
    return cacheCode;
  }
  int32_t createBrushImage(const ZRCoreStackCreateImageParams& params, ZRCoreImage* mask,
                           ZRCoreImage*& out) override {
    // Notes the thread and then lets the base class make the image, so the mask still renders as
    // it normally would. The number of entries is the number of renders.
    renderedOn.push_back(QThread::currentThread());
    return ZRCoreStackMaskBundle::createBrushImage(params, mask, out);
  }
  // Answered by cacheImages; set it to something other than 0 to make the preparation fail at the
  // masks.
  int32_t cacheCode = 0;
  QStringList cached;
  std::vector<QThread*> renderedOn;
};

class retouch_stage : public retouch_config {
 protected:
  // A stack of its own over a photo of that size, dots under the strokes at x 12, 32, 52.
  void freshStack(int32_t width, int32_t height) {
    // Replaces the stack made by the fixture. Strokes, masks and groups obtained earlier belong to
    // the old one and must not be used after this, so tests call it first and add their strokes
    // next. take() passes the new stack's reference on to mStack.
    mStack.reset(NewStack(float(width), float(height)).take());
    mStack->setModelID(QStringLiteral("retouch-stage-photo"));
    __ZRImage* base = flatPhoto(140, width, height);
    mStack->setBaseImage(base);
    ZRImageRelease(base);
  }
  // A blur with a mask made of pixels (lent; the mask group holds it).
  RecordingMask* addPixelMask() {
    ZRCoreStackBundle* bundle = AddBundle(mStack.get(), PCModel::kGroupEffects, PCModel::kBundleBlur);
    ZRCoreStackMaskGroup* group = nullptr;
    EXPECT_EQ(0, mStack->makeMask(bundle, group));
    auto* mask = new RecordingMask();
    EXPECT_EQ(0, group->insertNodeAtIndex(mask, -1));
    mask->Release();
    return mask;
  }
  // Looks at the dot at x 12 alone, so a test that asks this must put its stroke there.
  bool retouched() const { return sample(mStack->baseImage(), 12, 24) > 100; }
};

TEST_F(retouch_stage, AStackWithoutStrokesOrRefusingThemKeepsItsBase) {
  struct Case {
    const char* name;
    bool group;
    bool stroke;
    bool refused;
    int32_t result;
  };
  const Case cases[] = {
      {"no retouch group", false, false, false, 0},
      {"a retouch group without strokes", true, false, false, 0},
      {"retouching refused", true, true, true, 1006},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    freshStack(kWidth, kHeight);
    ZRCoreStackGroup* made = nullptr;
    if (c.group) {
      ASSERT_EQ(0, mStack->makeRetouchGroup(made));
    }
    if (c.stroke) addStroke(12, false);
    mStack->setRetouchRefused(c.refused);
    ZRCoreImage* map = heldMap(mStack.get());
    EXPECT_EQ(c.result, mStack->applyRetouch(1.0f));
    EXPECT_FALSE(retouched());
    EXPECT_FALSE(rebuilt(mStack.get(), map)) << "nothing written, nothing to make again";
    map->Release();
    // Whether the stack needs preparing follows from its strokes, not from whether they may be
    // applied: the refused case has a stroke and still expects true, while an empty retouch group
    // expects false.
    EXPECT_EQ(c.stroke, mStack->needsEditConfiguration());
  }
  // Without strokes only a mask made of pixels needs the preparation.
  freshStack(kWidth, kHeight);
  addPixelMask();
  EXPECT_TRUE(mStack->needsEditConfiguration());
}

TEST_F(retouch_stage, StrokesGoIntoTheStacksOwnBaseWhoseImagesAreMadeAgainAtFullSizeOnly) {
  for (float proxy : {1.0f, 0.5f}) {
    SCOPED_TRACE(proxy);
    freshStack(kWidth, kHeight);
    mStack->setProxyMag(proxy);
    // Holds the image the stack was given, since applyRetouch puts another in its place. Without
    // this reference the old pixels could be gone before they are sampled and compared.
    __ZRImage* given = ZRImageRetain(mStack->baseImage());
    addStroke(12, false);
    ASSERT_EQ(0, mStack->applyRetouch(1.0f));
    EXPECT_TRUE(retouched());
    EXPECT_EQ(20, sample(given, 12, 24)) << "the document's or preview's pixels stay as they were";
    EXPECT_NE(given, mStack->baseImage());
    ZRImageRelease(given);

    // Once the base is the stack's own, only a full-size one has its images made again.
    addStroke(52, false);
    ZRCoreImage* map = heldMap(mStack.get());
    // The second pass runs over a base that is already the stack's own and holds the first stroke.
    // Both proxy values must write the new stroke; they differ in whether the map image is made
    // again, which is expected at 1.0 and not at 0.5.
    ASSERT_EQ(0, mStack->applyRetouch(1.0f));
    EXPECT_GT(sample(mStack->baseImage(), 52, 24), 100);
    EXPECT_EQ(20, sample(mStack->baseImage(), 32, 24)) << "no stroke there";
    EXPECT_EQ(proxy == 1.0f, rebuilt(mStack.get(), map));
    map->Release();
  }
}

// The table fixes the limit and its exception. A side of 160 is too small however long the other
// one is, while 161 x 161 is retouched. A stage-one model outside its mode is left alone even at
// 400 x 400, and in its mode it is retouched even at 100 x 100. Skipping is no error: the call
// answers 0 in every case.
TEST_F(retouch_stage, StageOneRetouchesOnlyBasesLargeEnoughOrAStageOneModelInItsMode) {
  struct Case {
    int32_t width, height;
    bool stageOneModel;
    bool stageOneMode;
    bool retouched;
  };
  const Case cases[] = {
      {160, 4000, false, false, false}, {4000, 160, false, false, false}, {161, 161, false, false, true},
      {400, 400, true, false, false},   {100, 100, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << (c.stageOneModel ? " stage-one model" : "")
                                    << (c.stageOneMode ? " in stage-one mode" : ""));
    freshStack(c.width, c.height);
    mStack->model()->setModelStageOne(c.stageOneModel);
    mStack->setStageOneMode(c.stageOneMode);
    addStroke(12, false);
    EXPECT_EQ(0, mStack->runApplyStage1Edits());
    EXPECT_EQ(c.retouched, retouched());
  }
}

TEST_F(retouch_stage, AConfiguredStackAskedToRetouchAfterwardsHasItsStrokesInTheBase) {
  // The stroke goes into the archive without tiles, so the opened stack has to compute its pixels
  // from the settings.
  addStroke(12, false);
  CFDataRef archive = nullptr;
  ASSERT_EQ(0, mStack->createArchive(nullptr, archive));
  Ref<PCStackCtrlr> opened(new PCStackCtrlr());
  __ZRImage* base = flatPhoto(140, 200, 200);
  opened->setBaseImage(base);
  ZRImageRelease(base);
  // The original size equals the base's 200 x 200, so the photo is at full scale and the stroke
  // archived at (12, 24) falls on the dot at the same pixel.
  opened->setOrigImageRectAt100(ZRRectF{0, 0, 200, 200});
  opened->setModelID(QStringLiteral("retouch-after-configure"));
  // Has to be set before configure(), the call during which the strokes are written.
  opened->setRetouchAfterConfigure(true);
  ASSERT_EQ(0, opened->loadArchive(archive));
  CFRelease(archive);
  ASSERT_EQ(0, opened->configure());
  EXPECT_GT(sample(opened->baseImage(), 12, 24), 100);
}

TEST_F(retouch_stage, TilesGoBackBeforeNewestFirstAndAfterOldestFirst) {
  // Two strokes whose tiles overlap over (5..9, 5..9): where they overlap the tile
  // written last shows.
  ZRCoreStackBundleRetouch* older = addStroke(12, false);
  ZRCoreStackBundleRetouch* newer = addStroke(32, false);
  // Makes a flat tile the caller must release. The bounds carry the tile's place on the photo: {5,
  // 5, 10, 10} lands on columns and rows 5 to 14.
  auto tile = [](ZRRect bounds, uint8_t level) {
    __ZRImage* image = nullptr;
    EXPECT_EQ(0, ZRImageCreateWithParams2(bounds, 8, 3, kZRColorSpaceRGB, 0, kZRImageDataSourceTiled, &image));
    const float grey[3] = {level / 255.0f, level / 255.0f, level / 255.0f};
    EXPECT_EQ(0, ZRImageFillColor(image, grey, 0, 2));
    return image;
  };
  const ZRRect olderRect{0, 0, 10, 10}, newerRect{5, 5, 10, 10};
  struct Tiles {
    ZRCoreStackBundleRetouch* stroke;
    ZRRect rect;
    uint8_t before, after;
  };
  for (const Tiles& t : {Tiles{older, olderRect, 50, 150}, Tiles{newer, newerRect, 60, 160}}) {
    __ZRImage* before = tile(t.rect, t.before);
    __ZRImage* after = tile(t.rect, t.after);
    t.stroke->setBeforeTile(before);
    t.stroke->setAfterTile(after);
    ZRImageRelease(before);
    ZRImageRelease(after);
  }
  struct Case {
    const char* name;
    bool before;
    uint8_t olderOnly, overlap, newerOnly;
  };
  // Going back, the newer tile writes 60 first and the older one covers the overlap with 50, which
  // undoes the strokes in reverse. Going forward, the older writes 150 and the newer covers the
  // overlap with 160. The points (2, 2), (7, 7) and (12, 12) lie in the older tile alone, in both,
  // and in the newer alone.
  const Case cases[] = {{"before", true, 50, 50, 60}, {"after", false, 150, 160, 160}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZRCoreImage* map = heldMap(mStack.get());
    ASSERT_EQ(0, c.before ? mStack->applyRetouchBefore(group()) : mStack->applyRetouchAfter(group()));
    EXPECT_EQ(c.olderOnly, sample(mStack->baseImage(), 2, 2));
    EXPECT_EQ(c.overlap, sample(mStack->baseImage(), 7, 7));
    EXPECT_EQ(c.newerOnly, sample(mStack->baseImage(), 12, 12));
    EXPECT_EQ(140, sample(mStack->baseImage(), 40, 40)) << "outside every tile";
    EXPECT_TRUE(rebuilt(mStack.get(), map));
    map->Release();
  }
  EXPECT_EQ(1005, mStack->applyRetouchBefore(nullptr));
  // Takes the base away for good, so this check must stay last. A missing base has a code of its
  // own, apart from the one for a missing group.
  mStack->setBaseImage(nullptr);
  EXPECT_EQ(1016, mStack->applyRetouchAfter(group()));
}

TEST_F(retouch_stage, WritingIntoTheBaseStoresTheGroupsResultOnlyWhereTheStackKeepsIt) {
  struct Case {
    const char* name;
    bool keep;         // keepRetouchCache
    bool reconfigure;  // the rebuild form
    bool stored;
  };
  const Case cases[] = {
      {"a stack that keeps no cache", false, false, false},
      {"a tile written back", true, false, true},
      {"a rebuild of the configuration", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    freshStack(kWidth, kHeight);
    mStack->setKeepRetouchCache(c.keep);
    ZRCoreStackBundleRetouch* stroke = addStroke(12);
    ZRCoreImage* map = heldMap(mStack.get());
    // Writes the stroke's after tile into the base. The tile must exist, as a null image is
    // refused with 1005, which is why the stroke above is added with its tiles. The pixels and the
    // rebuilt map are expected in all three cases; the flags decide just whether the group's
    // result is stored.
    ASSERT_EQ(0, mStack->applyImageToBaseImage(stroke->afterTile(), c.reconfigure));
    EXPECT_TRUE(retouched());
    EXPECT_TRUE(rebuilt(mStack.get(), map));
    map->Release();
    EXPECT_EQ(c.stored, group()->hasGroupCache(mStack->modelID()));
  }
  // A result stored already is not stored again.
  freshStack(kWidth, kHeight);
  mStack->setKeepRetouchCache(true);
  addStroke(12);
  ASSERT_EQ(0, mStack->invalidateRetouchImage(true));
  EXPECT_FALSE(group()->hasGroupCache(mStack->modelID()));
  EXPECT_EQ(1005, mStack->applyImageToBaseImage(nullptr, false));
}

TEST_F(retouch_stage, ResettingRetouchingGivesThePhotoBackAndItsSnapshotTheStrokes) {
  // A stroke as the retouch tool leaves it: its tiles made, its pixels in the base.
  ZRCoreStackBundleRetouch* stroke = addStroke(12);
  ASSERT_EQ(0, mStack->applyImageToBaseImage(stroke->afterTile(), false));
  ASSERT_TRUE(retouched());
  PCStackSnapShot* snapshot = nullptr;
  // Taken before the reset, which empties the group: the snapshot is then what still holds the
  // stroke and can put it back.
  ASSERT_EQ(0, mStack->createSnapShotForPart(PCStackCtrlr::kStackPartRetouching, snapshot));
  ASSERT_EQ(0, mStack->reset(PCStackCtrlr::kStackPartRetouching, false));
  EXPECT_EQ(0, group()->bundleCount());
  // The reset has to bring back the dark dot, not merely drop the stroke: with 20 at this point
  // the pixels under the stroke are the photo's again.
  EXPECT_EQ(20, sample(mStack->baseImage(), 12, 24)) << "the photo's own pixels";
  ASSERT_EQ(0, mStack->applySnapShot(snapshot));
  EXPECT_EQ(1, group()->bundleCount());
  EXPECT_TRUE(retouched());
  snapshot->Release();

  // A stack without pixels reverts the strokes' settings alone.
  Ref<PCStackCtrlr> settingsOnly = NewStack(kWidth, kHeight);
  ZRCoreStackGroup* retouch = nullptr;
  ASSERT_EQ(0, settingsOnly->makeRetouchGroup(retouch));
  AddBundle(settingsOnly.get(), PCModel::kGroupRetouch, PCModel::kBundleRetouchBlemish);
  EXPECT_EQ(0, settingsOnly->reset(PCStackCtrlr::kStackPartRetouching, false));
  EXPECT_EQ(0, retouch->bundleCount());
}

TEST_F(retouch_stage, PreparingForEditingRetouchesTheBaseAndRendersEachPixelMaskOnce) {
  struct Case {
    const char* name;
    bool synchronous;
    bool strokesInCachedBase;  // a stage-one model whose cached base holds its strokes
    bool retouched;
  };
  // In the last case the flags say the base already holds its strokes. The test's base in fact
  // still has the dark dot, so a dot left at 20 proves that the strokes were not run a second
  // time, and the map image stays as well. The mask is rendered in all three cases.
  const Case cases[] = {
      {"on the calling thread", true, false, true},
      {"on the configuration thread", false, false, true},
      {"a stage-one model with its strokes in its cached base", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    freshStack(kWidth, kHeight);
    addStroke(12, false);
    RecordingMask* mask = addPixelMask();
    mStack->model()->setModelStageOne(c.strokesInCachedBase);
    mStack->model()->setModelStageOneCached(c.strokesInCachedBase);
    ASSERT_TRUE(mStack->needsEditConfiguration());
    ZRCoreImage* map = heldMap(mStack.get());
    // Counted before the run and compared after it: an operation that outlived the preparation and
    // kept its reference to the group or to the mask's group would show as a higher count.
    const int32_t groupRefs = group()->GetRefCount();
    const int32_t maskRefs = mask->parent()->GetRefCount();
    ASSERT_EQ(0, mStack->configureForEditing(c.synchronous, 1.0f));
    EXPECT_EQ(c.retouched, retouched());
    EXPECT_EQ(QStringList{QStringLiteral("1 1")}, mask->cached);
    ASSERT_EQ(1u, mask->renderedOn.size()) << "the mask is made once, by the preparation";
    // Read straight after the call, so configureForEditing must have waited for the configuration
    // thread in the asynchronous case too. The render belongs to the caller's thread just when
    // `synchronous` is set.
    EXPECT_EQ(c.synchronous, mask->renderedOn.front() == QThread::currentThread());
    EXPECT_EQ(c.retouched, rebuilt(mStack.get(), map)) << "the base's images follow the strokes";
    map->Release();
    EXPECT_EQ(groupRefs, group()->GetRefCount()) << "the operations are gone";
    EXPECT_EQ(maskRefs, mask->parent()->GetRefCount());
  }
}

TEST_F(retouch_stage, AFailingPreparationAnswersItsCodeAndReleasesWhatItMade) {
  addStroke(12, false);
  RecordingMask* mask = addPixelMask();
  mask->cacheCode = 1020;
  // Counted once, ahead of both passes, so a reference left behind by the synchronous run also
  // shows in the second one. The stack isn't made anew between them: a failed preparation must
  // leave it fit to be prepared again and to answer the same code.
  const int32_t groupRefs = group()->GetRefCount();
  const int32_t maskRefs = mask->parent()->GetRefCount();
  for (bool synchronous : {true, false}) {
    SCOPED_TRACE(synchronous);
    EXPECT_EQ(1020, mStack->configureForEditing(synchronous, 1.0f));
    EXPECT_EQ(groupRefs, group()->GetRefCount());
    EXPECT_EQ(maskRefs, mask->parent()->GetRefCount());
  }
}

}  // namespace
