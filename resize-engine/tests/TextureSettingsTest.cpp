// The resize settings' texture values in the scaler's record: each lands in the fractal
// zoom's field that does its job, held to its range, and nothing else of the record moves.
#include <ResizeEngine/VTTextureSettings.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(TextureSettings, EachValueLandsInItsZoomFieldHeldToItsRange) {
  struct Case {
    int32_t texture, threshold, smoothness;
    uint32_t shift, limit, weight;
  } cases[] = {
      {3, 25, 0, 3, 25, 0},       // the defaults are the engine's own
      {6, 100, 100, 6, 100, 100},  // the upper ends
      {1, 10, 0, 1, 10, 0},        // the lower ends
      {0, 5, -3, 1, 10, 0},        // below: held up
      {9, 250, 400, 6, 100, 100},  // above: held down
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.texture << " " << c.threshold << " " << c.smoothness);
    STScaleControlStruct control;
    std::memset(&control, 0x5a, sizeof control);
    STScaleControlStruct expected = control;
    VTTextureSettings{c.texture, c.threshold, c.smoothness}.applyTo(control);
    EXPECT_EQ(c.shift, control.ZoomQuadShift);
    EXPECT_EQ(c.shift, control.ZoomQuadShiftAlt);
    EXPECT_EQ(c.limit, control.ZoomSearchLimit);
    EXPECT_EQ(c.weight, control.ZoomFilterWeight);
    expected.ZoomQuadShift = expected.ZoomQuadShiftAlt = c.shift;
    expected.ZoomSearchLimit = c.limit;
    expected.ZoomFilterWeight = c.weight;
    EXPECT_EQ(0, std::memcmp(&expected, &control, sizeof control)) << "another field of the record changed";
  }
}

}  // namespace
