// The round brush painting masks: the band a stroke leaves, its feather, modes and depths,
// and the jobs of asynchronous strokes.
#include <HBX/HBXRoundBrush.h>

#include <ZRCore/ZRImage.h>

#include <gtest/gtest.h>

#include <condition_variable>
#include <chrono>
#include <cmath>
#include <mutex>
#include <vector>

namespace {

// Owns a one-channel mask for the length of a test and reads it back as floats, so that the same
// checks serve different depths.
struct MaskImage {
  MaskImage(ZRRect bounds, int32_t depth, int32_t fill = 0) : bounds(bounds), depth(depth) {
    EXPECT_EQ(0, ZRImageCreateWithParams2(bounds, depth, 1, ZRColorSpaceType(0), 0, ZRImageDataSourceType(0), &image));
    // The fill is a byte value at whatever depth: 255 in a 16-bit mask reads back as 65535, since
    // both bytes of a sample are set.
    ZRImageFill(image, fill);
  }
  ~MaskImage() { ZRImageRelease(image); }
  // Every sample as a float of 0 .. full.
  std::vector<float> samples() const {
    const int32_t bytes = depth / 8;
    // Rows are packed without padding, matching the row size of width * bytes passed to the read.
    // The cast to size_t comes first so that the product is not computed in 32 bits.
    std::vector<uint8_t> raw(size_t(bounds.width) * bounds.height * bytes);
    EXPECT_EQ(0, ZRImageRead2(image, bounds, 0, 0, raw.data(), bounds.width * bytes, 0));
    std::vector<float> values(size_t(bounds.width) * bounds.height);
    for (size_t i = 0; i < values.size(); ++i) {
      if (depth == 8) values[i] = raw[i];
      else if (depth == 16) values[i] = reinterpret_cast<const uint16_t*>(raw.data())[i];
      else values[i] = reinterpret_cast<const float*>(raw.data())[i];
    }
    return values;
  }
  // Takes image coordinates, not offsets, and checks no range. With bounds {400, 0, 240, 100},
  // pixel (520, 50) is sample 50 * 240 + 120 = 12120.
  float at(const std::vector<float>& values, int x, int y) const {
    return values[size_t(y - bounds.y) * bounds.width + size_t(x - bounds.x)];
  }
  ZRRect bounds;
  int32_t depth;
  __ZRImage* image = nullptr;
};

// Distance from the pixel's centre to the segment.
float distanceToSegment(int x, int y, float x0, float y0, float x1, float y1) {
  // A pixel is measured at its centre, half a unit in from its corner: row 50 lies 0.5 away from a
  // line at y 50.
  const float px = x + 0.5f, py = y + 0.5f, dx = x1 - x0, dy = y1 - y0;
  const float length2 = dx * dx + dy * dy;
  // Clamping t to 0 .. 1 measures pixels beyond an end from the end point, which gives round caps.
  // A segment of zero length uses t = 0 and so avoids a division by zero; the single dab relies on
  // this.
  const float t = length2 > 0 ? std::clamp(((px - x0) * dx + (py - y0) * dy) / length2, 0.0f, 1.0f) : 0.0f;
  return std::hypot(px - (x0 + t * dx), py - (y0 + t * dy));
}

// Runs one whole stroke: start, then a brush position and a draw for each point, then end. A fatal
// assertion in here returns only from this helper, so the calling test goes on and a failed draw
// skips the end call.
void stroke(HBXRoundBrush* brush, __ZRImage* target, const std::vector<ZRPointF>& points, float radius,
            float feather, ZRBrushMode mode = kZRBrushModePaintIn, float opacity = 1.0f) {
  HBXRoundBrushStartParams start;
  start.targetImage = target;
  start.mode = mode;
  start.feather = feather;
  start.opacity = opacity;
  ASSERT_EQ(0, brush->StartBrushStroke(start));
  for (ZRPointF p : points) {
    HBXRoundBrushStrokeParams params;
    params.brush = HBXBrushRec{p.x, p.y, radius, 1.0f};
    // The draw call gets no position of its own, so the brush has to be set before each draw.
    brush->SetBrush(params);
    ASSERT_EQ(0, brush->DrawBrushStroke(nullptr, nullptr, nullptr, nullptr, nullptr));
  }
  ASSERT_EQ(0, brush->EndBrushStroke());
}

TEST(hbx_brush, StraightStrokePaintsABandOfTheRadiusWithItsFeather) {
  // Across a tile edge (x 512), so that pieces of one segment meet there.
  const ZRRect bounds{400, 0, 240, 100};
  const float x0 = 440, y0 = 50, x1 = 600, y1 = 50;
  struct Case {
    const char* name;
    // Percent of the radius that fades. Radius 10 with feather 50 is full up to 10 * (1 - 0.5) = 5
    // and empty from 10; with feather 0 the edge still takes one pixel, from 10 to 11.
    float feather;
    bool asynchronous;
    float fullUpTo;  // 255 at distances up to here
    float emptyFrom; // 0 at distances from here
  } cases[] = {
      {"hard edge", 0, false, 10, 11},
      {"hard edge, in jobs", 0, true, 10, 11},
      {"half feather", 50, false, 5, 10},
      {"half feather, in jobs", 50, true, 5, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MaskImage mask(bounds, 8);
    auto* brush = new HBXRoundBrush();
    brush->SetAsynchronous(c.asynchronous);
    // The middle point (477, 50) lies on the same line, so splitting the stroke must not change
    // the band; the second piece then crosses x 512.
    stroke(brush, mask.image, {{x0, y0}, {x0 + 37, y0}, {x1, y1}}, 10, c.feather);
    EXPECT_EQ(0, brush->PendingJobs());
    // Read before Release, which gives up the test's only reference to the brush.
    const ZRRect changed = brush->StrokeRect();
    brush->Release();
    EXPECT_LE(changed.x, 440 - 10);
    EXPECT_GE(changed.x + changed.width, 600 + 10);
    const std::vector<float> values = mask.samples();
    int wrong = 0;
    for (int y = bounds.y; y < bounds.y + bounds.height; ++y)
      for (int x = bounds.x; x < bounds.x + bounds.width; ++x) {
        const float d = distanceToSegment(x, y, x0, y0, x1, y1);
        const float v = mask.at(values, x, y);
        // Pixels between the two limits are not judged here; the column walk and the feather check
        // below look at those.
        if ((d <= c.fullUpTo && v != 255) || (d >= c.emptyFrom && v != 0)) ++wrong;
      }
    EXPECT_EQ(0, wrong);
    // Across the band the value never rises going outwards.
    float previous = 255;
    // Rows 50 to 63 have centres 0.5 to 13.5 from the line, so the walk starts in the full core
    // and ends outside the radius.
    for (int y = 50; y < 64; ++y) {
      const float v = mask.at(values, 520, y);
      EXPECT_LE(v, previous) << "at y " << y;
      previous = v;
    }
    if (c.feather > 0) {
      // A real band: values strictly between at some distance in it.
      const float mid = mask.at(values, 520, 50 + 7);
      // Row 57 has its centre 7.5 from the line, midway between the full limit 5 and the empty
      // limit 10.
      EXPECT_GT(mid, 0);
      EXPECT_LT(mid, 255);
    }
  }
}

TEST(hbx_brush, EveryPixelFollowsItsDistanceToThePath) {
  // Sharp turns, short and long steps, back and forth: each pixel must end with the brush
  // value at its distance to the nearest point of the whole path.
  struct Case {
    const char* name;
    std::vector<ZRPointF> path;
    bool asynchronous;
  } cases[] = {
      {"zigzag", {{40, 40}, {120, 90}, {60, 100}, {200, 20}, {203, 22}, {206, 25}, {150, 150}, {40, 40}}, false},
      {"zigzag, in jobs", {{40, 40}, {120, 90}, {60, 100}, {200, 20}, {203, 22}, {206, 25}, {150, 150}, {40, 40}},
       true},
      {"dense steps turning back", {{100, 100}, {102, 101}, {104, 102}, {103, 104}, {101, 105}, {99, 103}}, false},
      {"a single dab", {{90, 60}}, false},
  };
  // The core is full up to 12 * (1 - 0.6) = 4.8 and the mask is empty from 12, a wide ramp on
  // which a wrong distance shows.
  const float radius = 12, feather = 60;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MaskImage mask({0, 0, 256, 180}, 8);
    auto* brush = new HBXRoundBrush();
    brush->SetAsynchronous(c.asynchronous);
    stroke(brush, mask.image, c.path, radius, feather);
    brush->Release();
    const std::vector<float> values = mask.samples();
    int wrong = 0;
    for (int y = 0; y < 180; ++y)
      for (int x = 0; x < 256; ++x) {
        // Starts from the first point as a segment of zero length, so that a path of one point,
        // which skips the loop below, still has a distance.
        float d = distanceToSegment(x, y, c.path[0].x, c.path[0].y, c.path[0].x, c.path[0].y);
        for (size_t i = 1; i < c.path.size(); ++i)
          d = std::min(d, distanceToSegment(x, y, c.path[i - 1].x, c.path[i - 1].y, c.path[i].x, c.path[i].y));
        // The value depends on the smallest distance alone. Where segments cross or dabs overlap,
        // paint must not add up, or feathered pixels near the turns would come out too bright.
        const float expected = std::round(HBXRoundBrush::Coverage(d, radius * (1 - feather / 100), radius) * 255);
        // One level of difference is allowed for rounding.
        if (std::fabs(mask.at(values, x, y) - expected) > 1) ++wrong;
      }
    EXPECT_EQ(0, wrong);
  }
}

// Painting in raises a sample to opacity times full and leaves larger ones alone: half opacity
// gives 127.5, rounded to 128, but 200 stays 200. Painting out lowers it instead: 255 at half
// opacity becomes 128.
TEST(hbx_brush, ModesOpacityAndDepths) {
  struct Case {
    const char* name;
    int32_t depth;
    int32_t fill;  // byte fill of the mask before the stroke
    ZRBrushMode mode;
    float opacity;
    float centre;  // expected at the stroke's centre line
    float outside; // expected far from it
  } cases[] = {
      {"paint in, half opacity, 8 bit", 8, 0, kZRBrushModePaintIn, 0.5f, 128, 0},
      {"paint in keeps a larger value", 8, 200, kZRBrushModePaintIn, 0.5f, 200, 200},
      {"paint out, 8 bit", 8, 255, kZRBrushModePaintOut, 1.0f, 0, 255},
      {"paint out, half opacity", 8, 255, kZRBrushModePaintOut, 0.5f, 128, 255},
      {"erase removes like paint out", 8, 255, kZRBrushModeErase, 1.0f, 0, 255},
      {"paint in, 16 bit", 16, 0, kZRBrushModePaintIn, 1.0f, 65535, 0},
      {"paint out, 16 bit", 16, 255, kZRBrushModePaintOut, 1.0f, 0, 65535},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MaskImage mask({0, 0, 64, 64}, c.depth, c.fill);
    auto* brush = new HBXRoundBrush();
    stroke(brush, mask.image, {{10, 32}, {54, 32}}, 6, 0, c.mode, c.opacity);
    brush->Release();
    const std::vector<float> values = mask.samples();
    // Row 32 has its centre 0.5 from the stroke line, well within the radius of 6, while row 2 is
    // 29.5 away. Exact comparison works because a float holds whole numbers up to 65535 without
    // loss.
    EXPECT_EQ(c.centre, mask.at(values, 32, 32));
    EXPECT_EQ(c.outside, mask.at(values, 32, 2));
  }
}

TEST(hbx_brush, TrimaskStrokeWritesOnlyTheLevels) {
  MaskImage mask({0, 0, 64, 64}, 8, 128);
  auto* brush = new HBXRoundBrush();
  brush->SetTrimask(true);
  HBXRoundBrushStartParams start;
  start.targetImage = mask.image;
  // Feather 100 moves the full core to 20 * (1 - 1) = 0, so an ordinary stroke would leave
  // in-between values over nearly the whole dab. That makes any blending in trimask mode visible.
  start.feather = 100;
  start.trimask = true;
  ASSERT_EQ(0, brush->StartBrushStroke(start));
  HBXRoundBrushStrokeParams params;
  params.brush = HBXBrushRec{32, 32, 20, 1};
  brush->SetBrush(params);
  brush->DrawBrushStroke(nullptr, nullptr, nullptr, nullptr, nullptr);
  brush->EndBrushStroke();
  brush->Release();
  // Each sample is either the untouched fill of 128 or the full level 255.
  for (float v : mask.samples()) EXPECT_TRUE(v == 128 || v == 255) << v;
}

TEST(hbx_brush, RefusesTargetsItCannotPaint) {
  __ZRImage* rgb = nullptr;
  ASSERT_EQ(0, ZRImageCreateWithParams2({0, 0, 8, 8}, 8, 3, ZRColorSpaceType(0), 0, ZRImageDataSourceType(0), &rgb));
  auto* brush = new HBXRoundBrush();
  HBXRoundBrushStartParams start;
  // No target has been assigned yet, and the start must report this as an error.
  EXPECT_EQ(1005, brush->StartBrushStroke(start));
  start.targetImage = rgb;
  // The same brush is tried again with a three-channel image; any error code will do, as long as
  // the stroke does not start.
  EXPECT_NE(0, brush->StartBrushStroke(start));
  brush->Release();
  ZRImageRelease(rgb);
}

// A brush that says when it is gone.
struct GoneFlag {
  std::mutex mutex;  // taken by the brush's last owner (a worker or the test) and the test
  std::condition_variable changed;
  bool gone = false;  // guarded by mutex
};

// Reports its own destruction, which makes the moment the last reference is dropped observable
// from the test.
class WatchedBrush : public HBXRoundBrush {
 public:
  explicit WatchedBrush(GoneFlag& gone) : mGone(gone) {}

 protected:
  // Runs on whichever thread drops the last reference. Setting the flag under the mutex means a
  // waiter cannot check it, miss the change and then sleep through the notification.
  ~WatchedBrush() override {
    std::lock_guard<std::mutex> lock(mGone.mutex);
    mGone.gone = true;
    mGone.changed.notify_all();
  }

 private:
  // Held by reference, so the flag has to outlive the brush; the test therefore waits for the flag
  // before it leaves its scope.
  GoneFlag& mGone;
};

TEST(hbx_brush, QueuedJobsKeepTheirBrushAndEndJoinsThemAll) {
  MaskImage mask({0, 0, 1600, 1200}, 16);
  GoneFlag gone;
  auto* brush = new WatchedBrush(gone);
  brush->SetAsynchronous(true);
  HBXRoundBrushStartParams start;
  start.targetImage = mask.image;
  ASSERT_EQ(0, brush->StartBrushStroke(start));
  // 201 dabs run from (50, 100) to (1550, 1100). Steps of 7.5 by 5 are about 9 pixels long, far
  // less than the radius of 60, so neighbouring dabs overlap heavily.
  for (int i = 0; i <= 200; ++i) {
    HBXRoundBrushStrokeParams params;
    params.brush = HBXBrushRec{50.0f + i * 7.5f, 100.0f + i * 5.0f, 60, 1};
    brush->SetBrush(params);
    ASSERT_EQ(0, brush->DrawBrushStroke(nullptr, nullptr, nullptr, nullptr, nullptr));
  }
  // The owner lets go while jobs may still be queued: they keep the brush alive and finish.
  brush->Release();
  {
    std::unique_lock<std::mutex> lock(gone.mutex);
    // The predicate covers a brush that was gone before the wait began, and the time limit turns a
    // lost reference into a failure instead of a hang.
    ASSERT_TRUE(gone.changed.wait_for(lock, std::chrono::seconds(20), [&] { return gone.gone; }));
  }
  // The mask is read only after the wait, because queued jobs may write to it until the brush is
  // gone.
  const std::vector<float> values = mask.samples();
  // Checks every twentieth dab centre, where the offsets are whole pixels: i = 20 gives (50 + 150,
  // 100 + 100) = (200, 200).
  for (int i = 0; i <= 200; i += 20) EXPECT_EQ(65535, mask.at(values, 50 + int(i * 7.5f), 100 + i * 5)) << i;

  // With the brush kept, EndBrushStroke returns only when every job is done.
  MaskImage second({0, 0, 1600, 1200}, 8);
  auto* kept = new HBXRoundBrush();
  // Radius 300 with feather 30 leaves a full core of 210 around row 600, so the samples along that
  // row must be 255 from edge to edge.
  stroke(kept, second.image, {{0, 600}, {1600, 600}}, 300, 30);
  EXPECT_EQ(0, kept->PendingJobs());
  const std::vector<float> painted = second.samples();
  for (int x = 0; x < 1600; x += 97) EXPECT_EQ(255, second.at(painted, x, 600)) << x;
  kept->Release();
}

TEST(hbx_brush, CoverageFallsFromInnerToOuter) {
  struct Case {
    // Coverage is 1 up to inner and 0 from outer. When the two are equal, a ramp one pixel wide
    // replaces the step: with both at 10, distance 10.5 gives 0.5 and 11 gives 0. The last case
    // has both at zero and a distance of 3, which must yield 0.
    float distance, inner, outer, expected;
  } cases[] = {
      {0, 10, 10, 1}, {10, 10, 10, 1}, {10.5f, 10, 10, 0.5f}, {11, 10, 10, 0}, {5, 5, 10, 1},
      {7.5f, 5, 10, 0.5f}, {10, 5, 10, 0}, {0, 0, 10, 1}, {3, 0, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(c.expected, HBXRoundBrush::Coverage(c.distance, c.inner, c.outer), 1e-6)
        << c.distance << " " << c.inner << " " << c.outer;
}

}  // namespace
