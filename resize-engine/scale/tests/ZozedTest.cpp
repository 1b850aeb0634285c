// The ZOZED 2x zoom: line classification, the edge block's correction, the bilinear and
// replication paths, worked interior blocks, sample bounds; and its zoom copier's steps.
#include "ScaleTestSupport.h"

#include "ScaleImageCopierFactory.h"
#include "ZOZED.h"
#include "ZozedTemplate.h"

#include <ResizeEngine/EngineErrors.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

using Zoom8 = ZOZED<unsigned char>;
using Zoom16 = ZOZED<unsigned short>;

TEST(Zozed, LineClassification) {
  struct Case {
    const char* what;
    int32_t a2, a1, centre, b1, b2;
    REGION_TYPE type;
    int32_t weight;
  };
  const Case cases[] = {
      {"flat", 50, 50, 50, 50, 50, kFlat, 0},
      {"peak between equal neighbours", 100, 100, 120, 100, 100, kPeak, 0},
      {"clean step towards a1 becomes an edge, weight tripled", 0, 0, 200, 200, 200, kEdgeFirst, 600},
      {"clean step towards b1 becomes an edge, weight tripled", 200, 200, 200, 0, 0, kEdgeSecond, 600},
      {"ramp going on past the neighbours weighs nothing", 0, 40, 80, 120, 160, kRamp, 0},
      {"rising short step, weight doubled", 40, 40, 80, 120, 120, kShortStep, 160},
      {"falling short step", 120, 120, 80, 40, 40, kShortStep, 160},
      {"edge two samples away on the a side", 0, 100, 100, 100, 100, kFarEdgeFirst, 0},
      {"edge two samples away on the b side", 100, 100, 100, 100, 0, kFarEdgeSecond, 0},
      {"edge towards a1", 200, 0, 100, 100, 100, kEdgeFirst, 100},
      {"edge towards b1", 100, 100, 100, 0, 200, kEdgeSecond, 100},
      {"differences under the floor of 10 are close", 0, 9, 0, 9, 0, kFlat, 0},
  };
  for (const Case& c : cases) {
    int32_t weight = -1;
    EXPECT_EQ(Zoom8::ClassifyLine(c.a2, c.a1, c.centre, c.b1, c.b2, weight), c.type) << c.what;
    EXPECT_EQ(weight, c.weight) << c.what;
  }
  signed char between = 0;
  EXPECT_EQ(Zoom8::CalcThresh(0, 100, 200, between), 50);
  EXPECT_EQ(between, 1);
  EXPECT_EQ(Zoom8::CalcThresh(100, 100, 100, between), 10);
  EXPECT_EQ(between, 0);
}

// s(x, y) = 10x + 5y is a ramp along every row (type 3, weight 0) and flat along every
// column (differences of 5 under the floor): every interior block is the smooth kernel
// with all four neighbours, m - 5, m + 2 on the pixel's row and m - 2, m + 5 below.
TEST(Zozed, InteriorBlocksOfALinearRamp) {
  Planes source(8, 7), destination(16, 14);
  for (uint32_t y = 0; y < 7; ++y)
    for (uint32_t x = 0; x < 8; ++x) source.Set(x, y, 0, 10 * x + 5 * y);
  Zoom8 zoom(8);
  ASSERT_EQ(zoom.Zoom2X(source.View(), destination.View()), 0);
  for (uint32_t y = 2; y + 2 < 7; ++y)
    for (uint32_t x = 2; x + 2 < 8; ++x) {
      const int64_t m = 10 * x + 5 * y;
      EXPECT_EQ(destination.Get(2 * x, 2 * y), m - 5) << x << "," << y;
      EXPECT_EQ(destination.Get(2 * x + 1, 2 * y), m + 2) << x << "," << y;
      EXPECT_EQ(destination.Get(2 * x, 2 * y + 1), m - 2) << x << "," << y;
      EXPECT_EQ(destination.Get(2 * x + 1, 2 * y + 1), m + 5) << x << "," << y;
    }
  // The frame is bilinear: the top-left block from s(0,0) = 0, s(1,0) = 10, s(0,1) = 5,
  // s(1,1) = 15.
  EXPECT_EQ(destination.Get(0, 0), 0);
  EXPECT_EQ(destination.Get(1, 0), 5);
  EXPECT_EQ(destination.Get(0, 1), 3);
  EXPECT_EQ(destination.Get(1, 1), 8);
  for (uint32_t i = 0; i < 12; ++i) {  // 4 x 3 interior pixels
    EXPECT_EQ(zoom.ModeMap()[i], (kRamp << 4) | kFlat);
    EXPECT_EQ(zoom.WeightMap()[i], 0);
  }
}

TEST(Zozed, EdgeBlockIsPulledToThePixelWithinItsCorners) {
  // Up row 10 10 10, own row 10 60 90, down row 90 90 90; an edge towards the next row
  // (column type 1) and towards the right (row type 0), so the lower right corner is the
  // pixel's own value for the ranges. Estimates 70 90 10 30 (mean 50), moved by 10, 5, 2
  // and 1 in turn; what the clamped ones cannot take goes to the others.
  const unsigned char samples[9] = {10, 10, 10, 10, 60, 90, 90, 90, 90};
  Zoom8 zoom(8);
  int32_t out[4];
  zoom.ZoomEdge(3, out, samples + 4, kEdgeFirst, kEdgeSecond);
  EXPECT_EQ(std::vector<int32_t>(out, out + 4), (std::vector<int32_t>{88, 90, 10, 48}));
  // With the pixel at the estimates' mean nothing moves.
  const unsigned char centred[9] = {10, 10, 10, 10, 50, 90, 90, 90, 90};
  zoom.ZoomEdge(3, out, centred + 4, kEdgeFirst, kEdgeSecond);
  EXPECT_EQ(std::vector<int32_t>(out, out + 4), (std::vector<int32_t>{70, 90, 10, 30}));

  int32_t value = 10;
  EXPECT_EQ(Zoom8::adjustFine(5, value, 0, 12), 3);
  EXPECT_EQ(value, 12);
  EXPECT_EQ(Zoom8::adjustFine(-15, value, 0, 12), -3);
  EXPECT_EQ(value, 0);
}

TEST(Zozed, SmallSourcesAreDoubledBilinearlyOrByReplication) {
  // 3 x 2: the bilinear rule everywhere, edge samples repeated past the last column and row.
  Planes source(3, 2), destination(6, 4);
  const int64_t values[6] = {0, 10, 20, 30, 40, 50};
  for (uint32_t i = 0; i < 6; ++i) source.Set(i % 3, i / 3, 0, values[i]);
  Zoom8 zoom(8);
  ASSERT_EQ(zoom.Zoom2X(source.View(), destination.View()), 0);
  EXPECT_EQ(destination.Samples(), (std::vector<int64_t>{0,  5,  10, 15, 20, 20,  //
                                                         15, 20, 25, 30, 35, 35,  //
                                                         30, 35, 40, 45, 50, 50,  //
                                                         30, 35, 40, 45, 50, 50}));
  // One sample thin, either way: every sample becomes a 2 x 2 block.
  for (auto size : {std::pair<uint32_t, uint32_t>{1, 5}, {7, 1}, {1, 1}}) {
    Planes strip(size.first, size.second), doubled(2 * size.first, 2 * size.second);
    strip.Randomise(3, 0, 255);
    ASSERT_EQ(zoom.Zoom2X(strip.View(), doubled.View()), 0);
    for (uint32_t y = 0; y < doubled.Height(); ++y)
      for (uint32_t x = 0; x < doubled.Width(); ++x) ASSERT_EQ(doubled.Get(x, y), strip.Get(x / 2, y / 2));
  }
  EXPECT_EQ(zoom.Capacity(), 0u);  // no classification below 6 x 6
}

TEST(Zozed, MapsGrowOnlyForLargerSources) {
  Zoom8 zoom(8);
  Planes six(6, 6), twelve(12, 12);
  ASSERT_EQ(zoom.Zoom2X(six.View(), twelve.View()), 0);
  EXPECT_EQ(zoom.Capacity(), 4u);  // a 2 x 2 interior
  EXPECT_EQ(zoom.Allocate(GRectangle(0, 0, 20, 30), GRectangle()), 0);
  EXPECT_EQ(zoom.Capacity(), 26u * 16u);
  const unsigned char* map = zoom.ModeMap();
  EXPECT_EQ(zoom.Allocate(GRectangle(0, 0, 10, 10), GRectangle()), 0);
  EXPECT_EQ(zoom.Capacity(), 26u * 16u);
  EXPECT_EQ(zoom.ModeMap(), map);
  zoom.Deallocate();
  EXPECT_EQ(zoom.Capacity(), 0u);
}

TEST(Zozed, FlatStaysFlatAndSharpnessSetsTheEdgeShare) {
  for (short bits : {8, 16}) {
    Planes flat(16, 12, 1, bits), doubled(32, 24, 1, bits);
    flat.View().Fill(bits == 8 ? 77 : 40000);
    if (bits == 8) {
      Zoom8 zoom(8);
      ASSERT_EQ(zoom.Zoom2X(flat.View(), doubled.View()), 0);
    } else {
      Zoom16 zoom(8);
      ASSERT_EQ(zoom.Zoom2X(flat.View(), doubled.View()), 0);
    }
    for (int64_t v : doubled.Samples()) ASSERT_EQ(v, bits == 8 ? 77 : 40000);
  }
  // A dark square on a light ground: edges weigh fully with sharpness 8, not at all with 0.
  Planes square(16, 16), sharp(32, 32), soft(32, 32);
  square.View().Fill(200);
  for (uint32_t y = 5; y < 11; ++y)
    for (uint32_t x = 5; x < 11; ++x) square.Set(x, y, 0, 20);
  Zoom8 full(8), none(0);
  ASSERT_EQ(full.Zoom2X(square.View(), sharp.View()), 0);
  ASSERT_EQ(none.Zoom2X(square.View(), soft.View()), 0);
  EXPECT_TRUE(std::all_of(none.WeightMap(), none.WeightMap() + 144, [](unsigned char w) { return w == 0; }));
  EXPECT_TRUE(std::any_of(full.WeightMap(), full.WeightMap() + 144, [](unsigned char w) { return w == 8; }));
  EXPECT_NE(sharp.Samples(), soft.Samples());
  // The edge estimate stays within the samples around each corner: no ringing.
  for (int64_t v : sharp.Samples()) {
    ASSERT_GE(v, 20);
    ASSERT_LE(v, 200);
  }
}

TEST(Zozed, OutputStaysWithinTheStoresRange) {
  // 12-bit samples in 16-bit elements, a checkerboard of the extremes with a lone peak:
  // nothing above 4095 however the kernels overshoot.
  Planes source(12, 12, 1, 12), destination(24, 24, 1, 12);
  for (uint32_t y = 0; y < 12; ++y)
    for (uint32_t x = 0; x < 12; ++x) source.Set(x, y, 0, ((x / 3 + y / 2) & 1) ? 4095 : 0);
  source.Set(6, 6, 0, 2000);
  Zoom16 zoom(8);
  ASSERT_EQ(zoom.Zoom2X(source.View(), destination.View()), 0);
  for (int64_t v : destination.Samples()) ASSERT_LE(v, 4095);
}

// Records every 2x step: the sizes, whether it wrote into the destination's buffer and
// the component in work. Each step repeats every sample into a 2 x 2 block.
class StepProbe final : public Zoom2XCopierTemplate<unsigned char> {
 public:
  struct Step {
    uint32_t inWidth, inHeight, outWidth, outHeight;
    bool intoDestination;
    unsigned short component;
    bool operator==(const Step&) const = default;
  };
  const void* mDestination = nullptr;
  std::vector<Step> mSteps;

  uint32_t Zoom2X(const ImageView& source, const ImageView& destination) override {
    mSteps.push_back({source.Width(), source.Height(), destination.Width(), destination.Height(),
                      destination.Storage() != nullptr && destination.GetComponentBuffer(0) == mDestination,
                      mComponentIndex});
    ZOZED<unsigned char>::ReplicateStrip2X(source, destination);
    return 0;
  }
};

TEST(ZoomCopier, StepsAlternateSoThatTheLastWritesTheDestination) {
  struct Case {
    uint32_t sw, sh, dw, dh;
    std::vector<bool> intoDestination;
  } const cases[] = {
      {100, 60, 200, 120, {true}},
      {100, 60, 400, 240, {false, true}},
      {10, 6, 80, 48, {true, false, true}},
  };
  for (const Case& c : cases) {
    Planes source(c.sw, c.sh, 2), destination(c.dw, c.dh, 2);
    source.Randomise(5, 0, 255);
    StepProbe probe;
    ASSERT_EQ(probe.Allocate(source.View(), destination.View()), 0u);
    probe.mDestination = destination.View().GetComponentBuffer(1);
    ASSERT_EQ(probe(source.View(), destination.View()), 0u);
    ASSERT_EQ(probe.mSteps.size(), 2 * c.intoDestination.size());
    for (size_t i = 0; i < c.intoDestination.size(); ++i) {
      const StepProbe::Step& step = probe.mSteps[c.intoDestination.size() + i];  // component 1
      EXPECT_EQ(step.inWidth, c.sw << i);
      EXPECT_EQ(step.inHeight, c.sh << i);
      EXPECT_EQ(step.outWidth, c.sw << (i + 1));
      EXPECT_EQ(step.intoDestination, c.intoDestination[i]) << c.dw << " step " << i;
      EXPECT_EQ(step.component, 1);
      EXPECT_EQ(probe.mSteps[i].component, 0);
    }
    // Repeated blocks at every step: each output sample is its source sample.
    const uint32_t f = c.dw / c.sw;
    for (unsigned short k = 0; k < 2; ++k)
      for (uint32_t y = 0; y < c.dh; y += 3)
        for (uint32_t x = 0; x < c.dw; x += 5) ASSERT_EQ(destination.Get(x, y, k), source.Get(x / f, y / f, k));
  }
}

TEST(ZoomCopier, ZozedEnlargesEveryComponentAndCopiesAtEqualSizes) {
  for (short bits : {8, 16}) {
    Planes source(9, 7, 3, bits), once(18, 14, 3, bits), twice(36, 28, 3, bits), same(9, 7, 3, bits);
    source.Randomise(11, 0, bits == 8 ? 255 : 65535);
    std::unique_ptr<ImageCopier> copier(ScaleImageCopierFactory::Create(ZozedScaler, static_cast<unsigned short>(bits / 8)));
    ASSERT_TRUE(copier);
    ASSERT_EQ(copier->Allocate(source.View(), twice.View()), 0u);
    ASSERT_EQ((*copier)(source.View(), once.View()), 0u);
    ASSERT_EQ((*copier)(source.View(), twice.View()), 0u);
    ASSERT_EQ((*copier)(source.View(), same.View()), 0u);
    EXPECT_EQ(same.Samples(2), source.Samples(2));
    // Two steps equal the kernel applied twice, component by component.
    for (unsigned short c = 0; c < 3; ++c) {
      Planes plane(9, 7, 1, bits), step1(18, 14, 1, bits), step2(36, 28, 1, bits);
      for (uint32_t y = 0; y < 7; ++y)
        for (uint32_t x = 0; x < 9; ++x) plane.Set(x, y, 0, source.Get(x, y, c));
      if (bits == 8) {
        Zoom8 zoom(8);
        zoom.Zoom2X(plane.View(), step1.View());
        zoom.Zoom2X(step1.View(), step2.View());
      } else {
        Zoom16 zoom(8);
        zoom.Zoom2X(plane.View(), step1.View());
        zoom.Zoom2X(step1.View(), step2.View());
      }
      EXPECT_EQ(once.Samples(c), step1.Samples()) << bits << " bits, component " << c;
      EXPECT_EQ(twice.Samples(c), step2.Samples()) << bits << " bits, component " << c;
    }
    EXPECT_EQ((*copier)(source.View(), Planes(27, 21, 3, bits).View()), static_cast<uint32_t>(ErrorNotPowerOfTwo));
    copier->Deallocate();
  }
}

}  // namespace
