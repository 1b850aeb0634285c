// The copier bases' size matching, the factories, and the reduction copier's sub-steps.
#include "FakeZoom.h"
#include "ScaleTestSupport.h"

#include "FilterCopierFactory.h"
#include "NullImageCopier.h"
#include "ReductionCopierTemplate.h"
#include "SquishImageCopier.h"
#include "ZozedTemplate.h"

#include <ResizeEngine/EngineErrors.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Records the sizes its CopyLoop is given.
class SizeProbe final : public SquishImageCopier {
 public:
  // Stands in for the pixel loop: it stores the two view sizes as (width, height) and returns 0
  // without touching a sample, so a test sees just what the base class decided to pass down.
  uint32_t CopyLoop(const ImageView& source, const ImageView& destination) override {
    source_ = {source.Width(), source.Height()};
    destination_ = {destination.Width(), destination.Height()};
    return 0;
  }
  std::pair<uint32_t, uint32_t> source_, destination_;
};

TEST(ScaleCopierBases, DoublingsFromTheSizes) {
  struct Case {
    uint32_t sw, sh, dw, dh;
    // Doublings is one count for both axes, and -1 says that no count fits. For 100x50 to 400x201,
    // two doublings give 400 across but 200 down, so the result is -1, while equal sizes give 0.
    int doublings;
  } const cases[] = {
      {100, 50, 400, 200, 2}, {100, 50, 400, 201, -1}, {100, 50, 100, 50, 0},
      {100, 50, 300, 150, -1},  // f = 3 gives one doubling, 200 is not 300
      {1, 1, 1024, 1024, 10},  {7, 3, 14, 6, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Scale2xImageCopier::Doublings(c.sw, c.sh, c.dw, c.dh), c.doublings)
        << c.sw << "x" << c.sh << " -> " << c.dw << "x" << c.dh;
  }
}

TEST(ScaleCopierBases, TwoXCopierRefusesUnmatchedSizesWithoutWriting) {
  FakeZoomRegistration zoom;
  FakeZoom copier;
  Planes source(100, 50), destination(400, 201);
  // The value 3 marks the destination. If the refused call wrote anything in the last pixel, the
  // Get(399, 200) check below would no longer find it.
  destination.View().Fill(3);
  EXPECT_EQ(copier(source.View(), destination.View()), static_cast<uint32_t>(ErrorNotPowerOfTwo));
  EXPECT_TRUE(FakeZoom::Steps().empty());
  EXPECT_EQ(destination.Get(399, 200), 3);
}

TEST(ScaleCopierBases, SquishNeverEnlarges) {
  SizeProbe probe;
  // The destination is larger on both axes, yet the loop has to be handed 50x50 on both sides: the
  // base cuts the destination view down to the source size and leaves the rest of the 80x80 alone.
  Planes source(50, 50), destination(80, 80);
  ASSERT_EQ(probe(source.View(), destination.View()), 0u);
  EXPECT_EQ(probe.source_, std::make_pair(50u, 50u));
  EXPECT_EQ(probe.destination_, std::make_pair(50u, 50u));
}

TEST(ScaleCopierFactories, KindsNamesAndWidths) {
  EXPECT_TRUE(ScaleImageCopierFactory::CanScale2xOnly(ZozedScaler));
  EXPECT_FALSE(ScaleImageCopierFactory::CanScale2xOnly(static_cast<EScaleCopierType>(8)));
  EXPECT_FALSE(ScaleImageCopierFactory::CanScale2xOnly(BicubicScaler));
  // "IntegerFastBicubicScaler" has 24 characters, so with its terminator it fills these 25 bytes
  // exactly. A longer name needs a larger buffer here and in other callers that size theirs alike.
  char name[25];
  EScaleCopierTypeToString(static_cast<EScaleCopierType>(9), name);
  EXPECT_STREQ(name, "UNKNOWN!!!");
  EScaleCopierTypeToString(IntegerFastBicubicScaler, name);
  EXPECT_STREQ(name, "IntegerFastBicubicScaler");

  // Width 0: the shared null copier, which copies nothing.
  ImageCopier* none = ScaleImageCopierFactory::Create(FractalScaler, 0);
  ASSERT_NE(none, nullptr);
  // NonStatic() being false marks an object that the caller must not delete, which is why this
  // pointer stays raw while the copiers below go into a unique_ptr. Asking for another kind at
  // width 0 returns the same address.
  EXPECT_FALSE(none->NonStatic());
  EXPECT_EQ(none, ScaleImageCopierFactory::Create(BicubicScaler, 0));
  Planes a(3, 3), b(6, 6);
  b.View().Fill(1);
  EXPECT_EQ((*none)(a.View(), b.View()), 0u);
  EXPECT_EQ(b.Get(5, 5), 1);

  // Widths 1, 2 and 4 of every kind that has them (ZOZED for 1 and 2 bytes); a registered
  // maker takes the place of a built-in zoom.
  for (unsigned short bytes : {1, 2, 4}) {
    for (EScaleCopierType type : {BicubicScaler, FastBicubicScaler, ReductionScaler}) {
      std::unique_ptr<ImageCopier> copier(ScaleImageCopierFactory::Create(type, bytes));
      ASSERT_TRUE(copier) << type << " " << bytes;
      EXPECT_TRUE(copier->NonStatic());
      EXPECT_EQ(copier->mComponentIndex, 0xFFFF);
    }
    for (EScaleCopierType type : {FractalScaler, FractalScalerWithPenalty}) {
      std::unique_ptr<ImageCopier> zoom(ScaleImageCopierFactory::Create(type, bytes));
      ASSERT_TRUE(zoom) << type << " " << bytes;
      EXPECT_TRUE(zoom->DoAllocate());
      // This has to run before a FakeZoomRegistration exists in the test: a null cast shows that
      // the built-in zoom was made, for the fractal kinds at each of the three widths.
      EXPECT_EQ(dynamic_cast<FakeZoom*>(zoom.get()), nullptr);
    }
    for (EFilterCopierType kind : {SharpenFilterType, FilmGrainFilterType}) {
      std::unique_ptr<ImageCopier> filter(FilterCopierFactory::Create(kind, bytes));
      ASSERT_TRUE(filter);
      EXPECT_TRUE(filter->NonStatic());
    }
  }
  EXPECT_EQ(ScaleImageCopierFactory::Create(BicubicScaler, 3), nullptr);
  EXPECT_EQ(FilterCopierFactory::Create(SharpenFilterType, 3), nullptr);
  {
    FakeZoomRegistration zoom;
    // Declared after the registration, the copier is destroyed before it when the block ends.
    std::unique_ptr<ImageCopier> fractal(ScaleImageCopierFactory::Create(FractalScalerWithPenalty, 1));
    EXPECT_NE(dynamic_cast<FakeZoom*>(fractal.get()), nullptr);
  }
  {
    std::unique_ptr<ImageCopier> zozed(ScaleImageCopierFactory::Create(ZozedScaler, 1));
    // The byte width picks the sample type of the template: 1 gives unsigned char, 2 gives
    // unsigned short, and 4 gives no copier at all.
    EXPECT_NE(dynamic_cast<ZozedTemplate<unsigned char>*>(zozed.get()), nullptr);
    zozed.reset(ScaleImageCopierFactory::Create(ZozedScaler, 2));
    EXPECT_NE(dynamic_cast<ZozedTemplate<unsigned short>*>(zozed.get()), nullptr);
    EXPECT_TRUE(zozed->NonStatic());
    EXPECT_TRUE(zozed->DoAllocate());
    EXPECT_EQ(zozed->mComponentIndex, 0xFFFF);
    EXPECT_EQ(ScaleImageCopierFactory::Create(ZozedScaler, 4), nullptr);
  }
  // A maker can be registered for the fractal kinds, but the bicubic kind refuses one and answers
  // false.
  EXPECT_FALSE(ScaleImageCopierFactory::RegisterZoomCopier(BicubicScaler, &FakeZoom::Make));
}

// Runs the reduction copier with k sub-steps and returns the source sizes of its zooms.
std::vector<std::pair<uint32_t, uint32_t>> ReductionSteps(uint32_t k, uint32_t size, uint32_t doublings,
                                                          std::vector<int64_t>* result = nullptr) {
  // Callers must hold a FakeZoomRegistration, since the returned sizes come from the fake's
  // record. That record is shared between runs and is not cleared here.
  KWAVControlCenter settings;
  settings.ReductionSubsteps = k;
  ReductionCopierTemplate<unsigned char> copier;
  copier.SetSettings(&settings);
  Planes source(size, size);
  // The size doubles as the seed, so a test can rebuild the same source picture by calling
  // Randomise with the same number.
  source.Randomise(size, 0, 255);
  Planes destination(size << doublings, size << doublings);
  EXPECT_EQ(copier(source.View(), destination.View()), 0u);
  if (result) *result = destination.Samples();
  return FakeZoom::Steps();
}

TEST(ReductionCopier, SubStepsOfEachDoubling) {
  FakeZoomRegistration zoom;
  // With k sub-steps each intermediate size is the source times a power of the k-th root of 2, cut
  // to a whole number. For k = 3 on 90 that is 113.39 to 113 and 142.87 to 142, and the last step
  // lands on 180 exactly.
  typedef std::vector<std::pair<uint32_t, uint32_t>> Steps;
  // k = 2: zoom 100 -> 200, reduce to 141, zoom 141 -> 282, resample to 200.
  EXPECT_EQ(ReductionSteps(2, 100, 1), (Steps{{100, 100}, {141, 141}}));
  // Without this the next run would return these two sizes in front of its own.
  FakeZoom::Steps().clear();
  // k = 3 on 90: 180 -> 113, 226 -> 142, 284 -> 180.
  EXPECT_EQ(ReductionSteps(3, 90, 1), (Steps{{90, 90}, {113, 113}, {142, 142}}));
  FakeZoom::Steps().clear();
  // k = 1: one zoom per doubling, then a same-size pass.
  EXPECT_EQ(ReductionSteps(1, 20, 2), (Steps{{20, 20}, {40, 40}}));
}

TEST(ReductionCopier, SameSizePassKeepsTheZoomedImage) {
  // With k = 1 the reducer resamples 2w x 2h onto itself, so the result is the zoom's.
  FakeZoomRegistration zoom;
  std::vector<int64_t> result;
  ReductionSteps(1, 6, 1, &result);
  Planes source(6, 6);
  source.Randomise(6, 0, 255);
  // The fake zoom repeats each source pixel in a 2x2 block, so output (x, y) must hold source (x /
  // 2, y / 2). The samples lie row by row, 12 to a row.
  for (uint32_t y = 0; y < 12; ++y)
    for (uint32_t x = 0; x < 12; ++x) ASSERT_EQ(result[y * 12 + x], source.Get(x / 2, y / 2)) << x << "," << y;
}

TEST(ReductionCopier, NoDoublingCopiesTheSource) {
  ReductionCopierTemplate<unsigned char> copier;  // no zoom needed for a copy
  Planes source(9, 4), destination(9, 4);
  source.Randomise(1, 0, 255);
  ASSERT_EQ(copier(source.View(), destination.View()), 0u);
  EXPECT_EQ(destination.Samples(), source.Samples());
}

TEST(ReductionCopier, CannotBeEquippedWithoutItsInnerCopiers) {
  Planes source(10, 10), destination(20, 20);
  // A zoom that cannot be made.
  ScaleImageCopierFactory::RegisterZoomCopier(FractalScaler, [](EScaleCopierType, unsigned short) -> ImageCopier* {
    // A maker that returns null makes the inner zoom unavailable. Allocate has to report that, and
    // so does the call operator when used after the failed Allocate.
    return nullptr;
  });
  ReductionCopierTemplate<unsigned char> withoutZoom;
  EXPECT_EQ(withoutZoom.Allocate(GRectangle(0, 0, 10, 10), GRectangle(0, 0, 20, 20)),
            static_cast<uint32_t>(ErrorAllocation));
  EXPECT_EQ(withoutZoom(source.View(), destination.View()), static_cast<uint32_t>(ErrorAllocation));
  // The registration belongs to the factory and would outlive this test, so the failing maker is
  // withdrawn before the next copier is built.
  ScaleImageCopierFactory::RegisterZoomCopier(FractalScaler, nullptr);

  // The factory does make a fractal zoom for 4-byte samples, so here the missing reducer is what
  // stops the allocation.
  ReductionCopierTemplate<int> deep;  // no 4-byte integer fast bicubic copier
  EXPECT_EQ(deep.Allocate(GRectangle(0, 0, 10, 10), GRectangle(0, 0, 20, 20)),
            static_cast<uint32_t>(ErrorAllocation));
}

TEST(ReductionCopier, SubStepsOutsideTheirRangeAreRefused) {
  FakeZoomRegistration zoom;
  // These values lie just outside what is accepted: k = 1, 2 and 3 run in the tests above. With a
  // zoom registered and sizes exactly one doubling apart, the sub-step count is the one thing left
  // to refuse.
  for (uint32_t k : {0u, 5u}) {
    KWAVControlCenter settings;
    settings.ReductionSubsteps = k;
    ReductionCopierTemplate<unsigned char> copier;
    copier.SetSettings(&settings);
    Planes source(10, 10), destination(20, 20);
    EXPECT_EQ(copier(source.View(), destination.View()), static_cast<uint32_t>(ErrorBadArgument)) << k;
  }
}

}  // namespace
