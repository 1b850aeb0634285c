// The chisel brush: the running extremum and the fractional step exactly, the radius from
// the amount and the brush size, erosion and growth under a stroke (once however often it
// passes), the image edge, the modes that change nothing, and queued segments.
#include "KLChiselBrush.h"
#include "KLChiselBrushKernels.h"

#include "AppTestSupport.h"

#include <HBX/HBXBrushToolCtrlrBase.h>
#include <TestKit/FakeDoc.h>

#include <ZRCore/ZRImage.h>

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Owns one single-channel image and releases it in the destructor; copying is deleted because two
// owners would release it twice. Tests use the scale 0 to 255 in every depth, so one set of
// expected values serves all three.
struct Mask {
  Mask(ZRRect bounds, int32_t depth) : bounds(bounds), depth(depth) {
    EXPECT_EQ(0, ZRImageCreateWithParams2(bounds, depth, 1, ZRColorSpaceType(0), 0, ZRImageDataSourceType(0), &image));
  }
  ~Mask() { ZRImageRelease(image); }
  Mask(const Mask&) = delete;
  Mask& operator=(const Mask&) = delete;
  // Values of 0 .. 255 (scaled to the depth's full value).
  void set(const std::vector<float>& values) {
    std::vector<uint8_t> raw(values.size() * size_t(depth / 8));
    for (size_t i = 0; i < values.size(); ++i) {
      // 255 * 257 is 65535, the full 16-bit value, and 255 / 255 is 1 for floats. Whole numbers
      // survive the way there and back in 16 bits: 120 is stored as 30840 and read as 120.
      // Fractions are truncated in the integer depths.
      if (depth == 8) raw[i] = uint8_t(values[i]);
      else if (depth == 16) reinterpret_cast<uint16_t*>(raw.data())[i] = uint16_t(values[i] * 257.0f);
      else reinterpret_cast<float*>(raw.data())[i] = values[i] / 255.0f;
    }
    ASSERT_EQ(0, ZRImageWrite2(image, bounds, 0, 0, raw.data(), bounds.width * (depth / 8), 0));
  }
  std::vector<float> get() const {
    // Raw bytes, depth / 8 for each sample and rows without padding, the same layout that set
    // writes.
    std::vector<uint8_t> raw(size_t(bounds.width) * bounds.height * size_t(depth / 8));
    EXPECT_EQ(0, ZRImageRead2(image, bounds, 0, 0, raw.data(), bounds.width * (depth / 8), 0));
    std::vector<float> values(size_t(bounds.width) * bounds.height);
    for (size_t i = 0; i < values.size(); ++i) {
      if (depth == 8) values[i] = raw[i];
      else if (depth == 16) values[i] = reinterpret_cast<const uint16_t*>(raw.data())[i] / 257.0f;
      else values[i] = reinterpret_cast<const float*>(raw.data())[i] * 255.0f;
    }
    return values;
  }
  ZRRect bounds;
  int32_t depth;
  __ZRImage* image = nullptr;
};

// A mask of 80 x 40 that is full left of x 40 and empty from there.
std::vector<float> halfFull(int32_t width = 80, int32_t height = 40) {
  // Column 39 is the last full one and column 40 the first empty one; the edge tests count from
  // there.
  std::vector<float> values(size_t(width) * height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) values[size_t(y) * width + x] = x < 40 ? 255.0f : 0.0f;
  return values;
}

// One stroke through all the points: a single start, one draw for each point and a single end. The
// brush covers the way between two points too, not just the dabs at them.
void stroke(KLChiselBrush* brush, __ZRImage* target, ZRBrushMode mode, const std::vector<ZRPointF>& points,
            float radius) {
  HBXRoundBrushStartParams start;
  start.targetImage = target;
  start.mode = mode;
  ASSERT_EQ(0, brush->StartBrushStroke(start));
  for (ZRPointF p : points) {
    HBXRoundBrushStrokeParams params;
    params.brush = HBXBrushRec{p.x, p.y, radius, 1.0f};
    brush->SetBrush(params);
    ASSERT_EQ(0, brush->DrawBrushStroke(nullptr, nullptr, nullptr, nullptr, nullptr));
  }
  // Tests that queue segments read the mask right after this call, so they rely on the end of the
  // stroke waiting until the queued work is done.
  ASSERT_EQ(0, brush->EndBrushStroke());
}

// Runs both kernels in place on one line with a window of one sample to each side. `margin` stands
// for the samples beyond both ends, and `fraction` is in 256ths of a further one-pixel step.
template <typename T>
std::vector<float> extremumThenStep(bool maximum, const std::vector<float>& in, float margin, int32_t fraction) {
  std::vector<T> line(in.begin(), in.end());
  const T margins[1] = {T(margin)};
  klchisel::runningExtremum<T>(maximum, line.data(), int64_t(line.size()), 1, 1, margins, margins);
  klchisel::fractionalStep<T>(maximum, line.data(), int64_t(line.size()), 1, T(margin), T(margin), fraction);
  return std::vector<float>(line.begin(), line.end());
}

TEST(chisel_kernels, RunningExtremumAndFractionalStepAreExactInEveryDepth) {
  // With the minimum and margin 255, the first sample is min(255, 5, 3) = 3 and the third min(3,
  // 8, 1) = 1.
  const std::vector<float> line = {5, 3, 8, 1, 9, 2, 7};
  struct Case {
    bool maximum;
    float margin;
    int32_t fraction;
    std::vector<float> integers;  // 8 and 16 bits: whole steps, truncated
    std::vector<float> floats;
  };
  // The margins are neutral, 255 for a minimum and 0 for a maximum, so the ends see only real
  // samples. In the second case the half step takes sample 1 from 3 halfway to its neighbour 1,
  // giving 2, and sample 5 from 2 to 1.5, which whole samples keep as 2. The last sample stays 2
  // because the step compares with neighbours as they were before it, not with the 1.5.
  const Case cases[] = {
      {false, 255, 0, {3, 3, 1, 1, 1, 2, 2}, {3, 3, 1, 1, 1, 2, 2}},
      {false, 255, 128, {3, 2, 1, 1, 1, 2, 2}, {3, 2, 1, 1, 1, 1.5f, 2}},
      {true, 0, 0, {5, 8, 8, 9, 9, 9, 7}, {5, 8, 8, 9, 9, 9, 7}},
      {true, 0, 128, {6, 8, 8, 9, 9, 9, 8}, {6.5f, 8, 8.5f, 9, 9, 9, 8}},
      // A quarter step (64 / 256) of a difference of 2 is nothing in whole samples.
      {false, 255, 64, {3, 3, 1, 1, 1, 2, 2}, {3, 2.5f, 1, 1, 1, 1.75f, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.maximum ? "max" : "min") + " fraction " + std::to_string(c.fraction));
    EXPECT_EQ(c.integers, extremumThenStep<uint8_t>(c.maximum, line, c.margin, c.fraction));
    EXPECT_EQ(c.integers, extremumThenStep<uint16_t>(c.maximum, line, c.margin, c.fraction));
    EXPECT_EQ(c.floats, extremumThenStep<float>(c.maximum, line, c.margin, c.fraction));
  }
  // A wider window (k = 3) over a longer line, against the minimum taken by hand.
  std::vector<uint8_t> longLine = {9, 4, 7, 7, 2, 8, 6, 5, 3, 9, 1, 7};
  // The two sides differ so that a mix-up shows: the zeros on the left force the first three
  // results to 0, while the 255s on the right never win.
  const uint8_t left[3] = {0, 0, 0}, right[3] = {255, 255, 255};
  std::vector<uint8_t> expected;
  for (int i = 0; i < 12; ++i) {
    uint8_t m = 255;
    // Takes the seven samples from i - 3 to i + 3 directly; for i = 3 these are 9, 4, 7, 7, 2, 8,
    // 6, and the minimum is 2.
    for (int j = i - 3; j <= i + 3; ++j) m = std::min<uint8_t>(m, j < 0 ? 0 : (j >= 12 ? 255 : longLine[size_t(j)]));
    expected.push_back(m);
  }
  klchisel::runningExtremum<uint8_t>(false, longLine.data(), 12, 1, 3, left, right);
  EXPECT_EQ(expected, longLine);
}

TEST(chisel_brush, RadiusComesFromTheAmountCappedByHalfTheBrush) {
  struct Case {
    float amount;
    int32_t brushSize;  // 0: no tool
    int32_t radius, fraction;
  };
  // The radius is 8 times the amount, capped by half the brush size when a tool is set. That cap
  // is itself at least 1, so size 1 gives one pixel and no fraction. An amount of 0.1 wants 0.8
  // pixels: the whole part is raised to 1 and the remainder, -0.2 * 256, is truncated to -51.
  const Case cases[] = {
      {1.0f, 0, 8, 0},  {1.0f, 40, 8, 0}, {1.0f, 10, 5, 0}, {1.0f, 1, 1, 0},
      {1.0f, 5, 2, 128},  // 2.5 pixels: two whole ones and half a step
      {0.1f, 40, 1, -51},  // 0.8 pixels acts as exactly one, no step
  };
  Mask mask({0, 0, 16, 16}, 8);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.amount) + " brush " + std::to_string(c.brushSize));
    auto* brush = new KLChiselBrush();
    auto* tool = c.brushSize > 0 ? new HBXBrushToolCtrlrBase(HBXPreviewerToolName(0)) : nullptr;
    if (tool != nullptr) {
      tool->SetBrushSize(c.brushSize);
      brush->SetController(tool);
    }
    brush->SetAmount(c.amount);
    HBXRoundBrushStartParams start;
    start.targetImage = mask.image;
    // The values are read while the stroke is open, after the amount and the tool's brush size
    // have been set.
    ASSERT_EQ(0, brush->StartBrushStroke(start));
    EXPECT_EQ(c.radius, brush->IntegerRadius());
    EXPECT_EQ(c.fraction, brush->Fraction());
    brush->EndBrushStroke();
    // The brush lets go of the tool before either is released, so it does not keep a pointer to a
    // tool that is gone.
    brush->SetController(nullptr);
    brush->Release();
    if (tool != nullptr) tool->Release();
  }
}

TEST(chisel_brush, ShrinkAndGrowMoveTheEdgeByTheRadiusInsideTheDabOnly) {
  for (int32_t depth : {8, 16, 32}) {
    for (bool grow : {false, true}) {
      SCOPED_TRACE(std::to_string(depth) + (grow ? " grow" : " shrink"));
      Mask mask({0, 0, 80, 40}, depth);
      mask.set(halfFull());
      auto* brush = new KLChiselBrush();
      // No tool is set, so half the brush size does not cap the 4 pixels.
      brush->SetAmount(0.5f);  // 4 pixels
      stroke(brush, mask.image, grow ? kZRBrushModePaintIn : kZRBrushModePaintOut, {{40, 20}}, 12);
      const std::vector<float> m = mask.get();
      auto at = [&](int x, int y) { return m[size_t(y) * 80 + x]; };
      if (grow) {
        // Growing by 4 moves the first empty column from 40 to 44; shrinking moves it to 36.
        EXPECT_EQ(255.0f, at(43, 20));
        EXPECT_EQ(0.0f, at(44, 20));
      } else {
        EXPECT_EQ(255.0f, at(35, 20));
        EXPECT_EQ(0.0f, at(36, 20));
      }
      // Outside the dab's circle the edge stays where it was.
      EXPECT_EQ(255.0f, at(39, 2));
      EXPECT_EQ(0.0f, at(40, 2));
      brush->Release();
    }
  }
}

TEST(chisel_brush, PassingTwiceInOneStrokeChangesNoMoreThanOnce) {
  // Two equal masks get the same path, one of them twice within a single stroke. Each pixel is
  // worked out from the mask as it was when the stroke began, so going over it again adds nothing.
  Mask once({0, 0, 80, 40}, 8), twice({0, 0, 80, 40}, 8);
  once.set(halfFull());
  twice.set(halfFull());
  auto* brush = new KLChiselBrush();
  brush->SetAmount(0.25f);  // 2 pixels
  stroke(brush, once.image, kZRBrushModePaintOut, {{40, 10}, {40, 30}}, 8);
  // The same brush on a mask of the same size: its snapshot must be this mask's, not the
  // last stroke's result (as after an undo between two strokes).
  stroke(brush, twice.image, kZRBrushModePaintOut, {{40, 10}, {40, 30}, {40, 10}, {40, 30}}, 8);
  EXPECT_EQ(once.get(), twice.get());
  // A second stroke does erode further: the snapshot follows the mask between strokes.
  const std::vector<float> first = once.get();
  stroke(brush, once.image, kZRBrushModePaintOut, {{40, 10}, {40, 30}}, 8);
  // The first stroke moves the edge from 40 to 38, so column 37 is still full; the second moves it
  // to 36 and empties it. Row 20 lies outside both dabs, which end at rows 18 and 22, so this also
  // checks the segment between them.
  EXPECT_EQ(255.0f, first[size_t(20) * 80 + 37]);
  EXPECT_EQ(0.0f, once.get()[size_t(20) * 80 + 37]);
  brush->Release();
}

TEST(chisel_brush, OtherModesAndTheImageEdgeLeaveTheMask) {
  Mask mask({0, 0, 80, 40}, 8);
  mask.set(halfFull());
  auto* brush = new KLChiselBrush();
  // The path crosses the edge at column 40, where a brush that acted in this mode would show.
  stroke(brush, mask.image, kZRBrushModeErase, {{40, 20}, {60, 20}}, 12);
  EXPECT_EQ(halfFull(), mask.get());
  // Shrinking at the image's corner: beyond the image counts as full, so nothing erodes.
  stroke(brush, mask.image, kZRBrushModePaintOut, {{0, 0}, {6, 6}}, 10);
  EXPECT_EQ(halfFull(), mask.get());
  brush->Release();
}

TEST(chisel_brush, QueuedSegmentsGiveTheResultOfTheToolsThread) {
  Mask direct({0, 0, 300, 200}, 16), queued({0, 0, 300, 200}, 16);
  std::vector<float> values(300 * 200);
  for (int32_t y = 0; y < 200; ++y)
    for (int32_t x = 0; x < 300; ++x) values[size_t(y) * 300 + x] = ((x / 7 + y / 5) % 3) * 120.0f;
  direct.set(values);
  queued.set(values);
  // Neighbouring segments overlap around the point they share, so a queued segment that read
  // pixels another had already changed would give a different result.
  const std::vector<ZRPointF> path = {{20, 20}, {80, 60}, {150, 40}, {260, 180}, {30, 150}};
  auto* one = new KLChiselBrush();
  stroke(one, direct.image, kZRBrushModePaintIn, path, 15);
  auto* other = new KLChiselBrush();
  other->SetAsynchronous(true);
  stroke(other, queued.image, kZRBrushModePaintIn, path, 15);
  EXPECT_EQ(direct.get(), queued.get());
  // Both masks left untouched would also be equal; the values 0, 120 and 240 come back exactly
  // from 16 bits, so a difference is the brush's work.
  EXPECT_NE(values, direct.get());
  one->Release();
  other->Release();
}

// A tool that keeps what the queued segments report (from the workers).
class StrokeRecorder : public HBXBrushToolCtrlrBase {
 public:
  StrokeRecorder() : HBXBrushToolCtrlrBase(HBXFourCC("PTch")) {}
  // Runs on the worker threads, hence the lock. The edges arrive as left, top, right and bottom
  // with the last two exclusive, and are kept as origin and size.
  void BrushStrokeComplete(int32_t left, int32_t top, int32_t right, int32_t bottom) override {
    std::lock_guard<std::mutex> lock(mutex);
    rects.push_back(ZRRect{left, top, right - left, bottom - top});
  }
  std::mutex mutex;  // taken by the workers that report and by the test
  std::vector<ZRRect> rects;
};

TEST(chisel_brush, EveryQueuedSegmentReportsTheRectangleItWrote) {
  Mask mask({0, 0, 300, 200}, 8);
  std::vector<float> values(300 * 200);
  for (int32_t y = 0; y < 200; ++y)
    for (int32_t x = 0; x < 300; ++x) values[size_t(y) * 300 + x] = ((x / 7 + y / 5) % 3) * 120.0f;
  mask.set(values);
  auto* recorder = new StrokeRecorder();
  auto* brush = new KLChiselBrush();
  brush->SetController(recorder);
  brush->SetAsynchronous(true);
  stroke(brush, mask.image, kZRBrushModePaintIn, {{20, 20}, {80, 60}, {150, 40}, {260, 180}}, 15);
  const std::vector<float> after = mask.get();
  std::vector<ZRRect> rects;
  {
    // Copied under the lock the workers use, so the checks below can run without it.
    std::lock_guard<std::mutex> lock(recorder->mutex);
    rects = recorder->rects;
  }
  ASSERT_FALSE(rects.empty());
  // Every changed pixel lies in a reported rectangle.
  int changed = 0;
  for (int32_t y = 0; y < 200; ++y)
    for (int32_t x = 0; x < 300; ++x) {
      // Pixels that kept their value need no rectangle; a reported rectangle may be larger than
      // what changed in it.
      if (after[size_t(y) * 300 + x] == values[size_t(y) * 300 + x]) continue;
      ++changed;
      bool inside = false;
      for (const ZRRect& r : rects) inside |= x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
      EXPECT_TRUE(inside) << x << "," << y;
      // Stops at the first miss, so one wrong rectangle does not fill the log with thousands of
      // failures.
      if (!inside) return;
    }
  EXPECT_GT(changed, 0);
  brush->SetController(nullptr);
  brush->Release();
  recorder->Release();
}

TEST(chisel_brush, AReportedRectangleIsRedrawnOnTheToolsThread) {
  // The application object has to exist for the redraw posted by the worker to be delivered later.
  apptest::App();
  FakeDoc doc;
  auto* tool = new HBXBrushToolCtrlrBase(HBXFourCC("PTch"));
  tool->SetDoc(&doc);
  std::thread worker([tool] { tool->BrushStrokeComplete(10, 20, 40, 60); });
  // After the join the report has certainly been made, so the missing redraw below shows that it
  // waits in the event queue and is not merely late.
  worker.join();
  tool->BrushStrokeComplete(5, 5, 5, 9);  // empty: nothing to redraw
  EXPECT_FALSE(doc.calls().contains(QStringLiteral("invalidateCanvasRect"))) << "not on the worker";
  QCoreApplication::processEvents();
  // Exactly one: the worker's rectangle was redrawn, and the empty one, with left and right both
  // 5, added nothing.
  EXPECT_EQ(1, doc.calls().count(QStringLiteral("invalidateCanvasRect")));
  tool->SetDoc(nullptr);
  tool->Release();
}

// Covers a draw whose caller asks for the images: the eroded pixels then go into the segment image
// in place of the target.
TEST(chisel_brush, SegmentImagesHoldTheBeforeAndReceiveTheSegment) {
  Mask mask({0, 0, 80, 40}, 8);
  mask.set(halfFull());
  auto* brush = new KLChiselBrush();
  HBXRoundBrushStartParams start;
  start.targetImage = mask.image;
  start.mode = kZRBrushModePaintOut;
  ASSERT_EQ(0, brush->StartBrushStroke(start));
  HBXRoundBrushStrokeParams params;
  params.brush = HBXBrushRec{40, 20, 10, 1.0f};
  brush->SetBrush(params);
  __ZRImage *before = nullptr, *segment = nullptr, *unused = nullptr;
  ZRRect rect{0, 0, 0, 0};
  ASSERT_EQ(0, brush->DrawBrushStroke(&unused, &before, nullptr, &segment, &rect));
  ASSERT_EQ(0, brush->EndBrushStroke());
  EXPECT_EQ(nullptr, unused);
  ASSERT_NE(nullptr, before);
  ASSERT_NE(nullptr, segment);
  // The rectangle is the dab's box: 40 - 10 = 30, and twice the radius is 20.
  EXPECT_EQ(30, rect.x);
  EXPECT_EQ(20, rect.width);
  // The target itself is untouched; the segment image holds the eroded pixels.
  EXPECT_EQ(halfFull(), mask.get());
  uint8_t px = 0;
  // Read at the mask's own coordinates. Column 38 was full and lies two columns inside the edge,
  // so it is empty only after an erosion of at least two pixels.
  ASSERT_EQ(0, ZRImageRead2(segment, {38, 20, 1, 1}, 0, 0, &px, 1, 0));
  EXPECT_EQ(0, px);
  ASSERT_EQ(0, ZRImageRead2(before, {38, 20, 1, 1}, 0, 0, &px, 1, 0));
  EXPECT_EQ(255, px);
  // Both images belong to the caller of the draw, who releases them.
  ZRImageRelease(before);
  ZRImageRelease(segment);
  brush->Release();
}

}  // namespace
