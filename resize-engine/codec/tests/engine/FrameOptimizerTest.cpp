// The changed rectangle between two frames of a multi-frame file: identical lines are
// counted from the four sides, every component compared, in the picture's own top-to-bottom
// order whether the rows are stored top down or bottom up.
#include "FrameOptimizer.h"

#include <ResizeEngine/PlanarImageStore.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t kWidth = 13, kHeight = 9;

// Two frames of two components of one sample width, rows stored either way.
struct Frames {
  Frames(short bits, signed char inverted)
      : current(2, bits, kWidth * kHeight), previous(2, bits, kWidth * kHeight), bytes(bits / 8) {
    EXPECT_EQ(current.Allocate(), 0u);
    EXPECT_EQ(previous.Allocate(), 0u);
    const GRectangle rect(0, 0, kHeight, kWidth);
    now = ImageView(rect, &current, uint32_t(kWidth * bytes), kHeight, inverted);
    before = ImageView(rect, &previous, uint32_t(kWidth * bytes), kHeight, inverted);
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < kWidth; ++x)
        for (unsigned short c = 0; c < 2; ++c) {
          Set(now, c, x, y, uint32_t(x * 7 + y * 3 + c));
          Set(before, c, x, y, uint32_t(x * 7 + y * 3 + c));
        }
  }
  void Set(const ImageView& view, unsigned short c, int32_t x, int32_t y, uint32_t value) const {
    std::memcpy(view.PixelAddress(c, x, y), &value, size_t(bytes));  // little-endian low bytes
  }
  GRectangle Changed() const {
    GRectangle changed(1, 1, 2, 2);
    FrameOptimizerFactory::Create(uint16_t(bytes))->Optimize(now, before, changed);
    return changed;
  }
  PlanarImageStore current, previous;
  int32_t bytes;
  ImageView now, before;
};

struct Change {
  const char* name;
  std::vector<std::array<int32_t, 3>> pixels;  // component, x, y changed in the new frame
  GRectangle want;
};

TEST(FrameOptimizer, ChangedRectangleOfEveryWidthAndRowOrder) {
  const Change changes[] = {
      {"identical", {}, GRectangle()},
      {"one pixel", {{0, 5, 3}}, GRectangle(3, 5, 4, 6)},
      {"second component only", {{1, 0, 0}}, GRectangle(0, 0, 1, 1)},
      {"last row", {{0, 2, kHeight - 1}, {1, 6, kHeight - 1}}, GRectangle(kHeight - 1, 2, kHeight, 7)},
      {"two corners", {{0, 0, 0}, {1, kWidth - 1, kHeight - 1}}, GRectangle(0, 0, kHeight, kWidth)},
      {"first column and a middle pixel", {{0, 0, 4}, {0, 8, 2}}, GRectangle(2, 0, 5, 9)},
  };
  for (short bits : {8, 16, 32})
    for (signed char inverted : {0, 1})
      for (const Change& change : changes) {
        SCOPED_TRACE(testing::Message() << change.name << ", " << bits << " bits, inverted " << int(inverted));
        Frames frames(bits, inverted);
        for (const auto& p : change.pixels) frames.Set(frames.now, uint16_t(p[0]), p[1], p[2], 200 + uint32_t(p[1]));
        const GRectangle got = frames.Changed();
        if (change.want.IsEmpty()) {
          EXPECT_TRUE(got.IsEmpty());
        } else {
          EXPECT_EQ(got, change.want);
        }
      }
}

}  // namespace
