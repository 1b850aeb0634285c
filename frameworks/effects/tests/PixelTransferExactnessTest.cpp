// The RGBA transfers between the store and float views give exactly what the plain
// per-sample conversion gives, kept here as the reference: every 8- and 16-bit sample
// read, floats at and beside every rounding boundary written, special values, all plane
// counts, rows of every tail length, views inside wider buffers (nothing outside the view
// written); through the library as it runs, and row by row at every vector width.
#include <ZREffects/ZREffectsKernels.h>

#include "ZREffectsRGBARows.h"

#include <ZRCore/ZRImage.h>

#include <gtest/gtest.h>

#include "ZRTestSupport.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using Image = zrtest::Held<__ZRImage, ZRImageRelease>;

// The reference: one sample at a time, as the transfers first did it.
namespace reference {

// Both comparisons are false for a NaN, so a NaN becomes 0 in the first step, as does -0.0f, and
// the second leaves it there. Swapping the operands of the first would let NaN through to the
// integer casts below, where converting it is undefined.
inline float unitClamp(float v) {
  v = v > 0.0f ? v : 0.0f;
  return v < 1.0f ? v : 1.0f;
}
// Declared without a general body, so only the three sample types specialised below can be used.
template <class T>
float toFloat(T v);
// Multiplying by the rounded reciprocal can differ in the last bit from dividing by 255. The tests
// compare bits, so the form of this expression is part of what they demand.
template <>
float toFloat(uint8_t v) { return v * (1.0f / 255.0f); }
template <>
float toFloat(uint16_t v) { return v * (1.0f / 65535.0f); }
template <>
float toFloat(float v) { return v; }
template <class T>
T fromFloat(float v);
// Rounds to nearest by adding a half and truncating: 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives
// 255.5, cut to 255. The clamp must come first to keep the cast in range.
template <>
uint8_t fromFloat(float v) { return static_cast<uint8_t>(static_cast<int32_t>(unitClamp(v) * 255.0f + 0.5f)); }
template <>
uint16_t fromFloat(float v) { return static_cast<uint16_t>(static_cast<int32_t>(unitClamp(v) * 65535.0f + 0.5f)); }
// Float samples pass unclamped, so values outside 0 .. 1, infinities and NaN have to survive a
// write unchanged.
template <>
float fromFloat(float v) { return v; }

// Widens each pixel to four floats. One plane g becomes g, g, g, 1; two planes g, a become g, g,
// g, a; three planes get 1 as the fourth float; four are converted in place.
template <class T>
void expandRow(const T* in, int32_t planes, int64_t count, float* out) {
  for (int64_t i = 0; i < count; ++i, in += planes, out += 4) {
    const float first = toFloat(in[0]);
    out[0] = first;
    out[1] = planes >= 3 ? toFloat(in[1]) : first;
    out[2] = planes >= 3 ? toFloat(in[2]) : first;
    out[3] = planes == 4 ? toFloat(in[3]) : (planes == 2 ? toFloat(in[1]) : 1.0f);
  }
}

// The reverse of expandRow, with losses: one plane keeps only the first float, three planes drop
// the fourth. Two planes need their own branch because their second sample comes from in[3], not
// in[1].
template <class T>
void packRow(const float* in, int32_t planes, int64_t count, T* out) {
  for (int64_t i = 0; i < count; ++i, in += 4, out += planes) {
    if (planes == 2) {
      out[0] = fromFloat<T>(in[0]);
      out[1] = fromFloat<T>(in[3]);
      continue;
    }
    for (int32_t p = 0; p < planes; ++p) out[p] = fromFloat<T>(in[p]);
  }
}

}  // namespace reference

// EXPECT is used because a gtest ASSERT returns without a value, which does not compile in a
// function that returns an Image. The fifth argument is set for just the plane counts whose last
// sample expandRow puts in the fourth float.
Image makeImage(ZRRect bounds, int32_t depth, int32_t planes) {
  Image image;
  EXPECT_EQ(0, ZRImageCreateWithParams2(bounds, depth, planes, planes >= 3 ? kZRColorSpaceRGB : kZRColorSpaceGray,
                                        planes == 2 || planes == 4, kZRImageDataSourceTiled, image.out()));
  return image;
}

// A linear congruential generator, so a seed repeats the same test data on every run. Unsigned
// overflow wraps by definition. The low 8 bits are dropped because they repeat soonest, leaving 24
// bits, enough for the flag bits 0x100000 and 0x200000 that testFloats reads.
uint32_t nextRandom(uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  return state >> 8;
}

// Floats that test the conversions: at and beside the rounding boundaries of 8 and 16
// bits, outside 0 .. 1, the special values, and the rest at random.
std::vector<float> testFloats(size_t count, uint32_t seed) {
  // 1e-40f is subnormal, so arithmetic that flushes such values to zero would show up in float
  // images. The two NaNs differ in sign, which only a comparison of bits can see.
  const float specials[] = {std::numeric_limits<float>::quiet_NaN(),
                            -std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            -0.0f,
                            0.0f,
                            1.0f,
                            std::nextafter(1.0f, 0.0f),
                            std::nextafter(1.0f, 2.0f),
                            1e-40f,
                            -1e-40f,
                            -1.0f,
                            2.0f,
                            1e30f,
                            -1e30f,
                            0.5f / 65535.0f,
                            65534.5f / 65535.0f,
                            0.5f / 255.0f,
                            254.5f / 255.0f};
  std::vector<float> values(count);
  uint32_t state = seed;
  for (size_t i = 0; i < count; ++i) {
    const uint32_t r = nextRandom(state);
    float v;
    // The remainder picks the kind of value: one in eight special, two at 16-bit boundaries, one
    // at 8-bit boundaries, one from a wider range and three within 0 .. 1. The cases index with r
    // / 8 where r itself would be tied to the chosen remainder.
    switch (r % 8) {
      case 0:
        v = specials[(r / 8) % (sizeof specials / sizeof specials[0])];
        break;
      case 1:
      case 2: {
        // The point halfway between two neighbouring 16-bit levels: level 0 gives 0.5 / 65535,
        // where the result turns from 0 to 1. One flag bit then moves half of these to the next
        // float above, and the other bit moves half of the rest to the next float below.
        const float boundary = (float((r / 8) % 65535) + 0.5f) / 65535.0f;
        v = (r & 0x100000) ? std::nextafter(boundary, 2.0f) : ((r & 0x200000) ? std::nextafter(boundary, -1.0f) : boundary);
        break;
      }
      case 3: {
        const float boundary = (float((r / 8) % 255) + 0.5f) / 255.0f;
        v = (r & 0x100000) ? std::nextafter(boundary, 2.0f) : ((r & 0x200000) ? std::nextafter(boundary, -1.0f) : boundary);
        break;
      }
      case 4:
        // Here r % 8 is 4 and 4000 is a multiple of 8, so the remainder runs from 4 to 3996 and v
        // from about -1.496 to 2.496, reaching past both clamps.
        v = float(r % 4000) / 1000.0f - 1.5f;
        break;
      default:
        v = float(r % 1000001) / 1000000.0f;
        break;
    }
    values[i] = v;
  }
  return values;
}

// Plain == would reject a NaN that was copied correctly and accept -0.0f in place of 0.0f.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

constexpr float kGuardFloat = -777.0f;

TEST(PixelTransferExactness, RGBAReadsAndWritesMatchThePerSampleConversion) {
  // Widths at and around multiples of 4, 8 and 16 leave remainders of different lengths after
  // whole vectors; 301 makes a long row.
  const int32_t widths[] = {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 33, 301};
  constexpr int32_t kRows = 3, kPad = 5;  // floats beyond each row of the view
  constexpr float kSentinel = -12345.0f;
  uint32_t seed = 1;
  for (int32_t depth : {8, 16, 32}) {
    for (int32_t planes = 1; planes <= 4; ++planes) {
      for (int32_t width : widths) {
        SCOPED_TRACE(std::to_string(depth) + " bits, " + std::to_string(planes) + " planes, width " +
                     std::to_string(width));
        // The rectangle starts off the origin and the image is larger on each side, so a transfer
        // that ignores the rectangle's position reads or writes the wrong pixels.
        const ZRRect rect{3, 2, width, kRows};
        const size_t sampleBytes = size_t(depth / 8), rowSamples = size_t(width) * size_t(planes);
        Image image = makeImage({0, 0, width + 7, kRows + 4}, depth, planes);

        // Reading: the image's samples at random (floats among them special ones).
        std::vector<uint8_t> stored(rowSamples * kRows * sampleBytes);
        uint32_t state = ++seed;
        if (depth == 32) {
          const std::vector<float> values = testFloats(rowSamples * kRows, seed);
          std::memcpy(stored.data(), values.data(), stored.size());
        } else {
          for (uint8_t& b : stored) b = static_cast<uint8_t>(nextRandom(state));
        }
        // The samples go in through the image's own write, not the float transfer, so an error in
        // writePixelsRGBA cannot hide one in readPixelsRGBA.
        ASSERT_EQ(0, ZRImageWrite2(image, rect, 0, planes - 1, stored.data(), static_cast<int32_t>(rowSamples * sampleBytes), 0));
        // Counted in floats, not bytes: a width of 3 gives 3 * 4 + 5 = 17 floats from one row to
        // the next.
        const int64_t stride = int64_t{width} * 4 + kPad;
        std::vector<float> view(static_cast<size_t>(stride * kRows), kSentinel);
        ASSERT_EQ(0, zreffects::readPixelsRGBA(image, planes, zreffects::FloatView{view.data(), rect, 4, stride}));
        for (int32_t y = 0; y < kRows; ++y) {
          std::vector<float> expected(size_t(width) * 4);
          const uint8_t* row = stored.data() + size_t(y) * rowSamples * sampleBytes;
          if (depth == 8) reference::expandRow(row, planes, width, expected.data());
          if (depth == 16) reference::expandRow(reinterpret_cast<const uint16_t*>(row), planes, width, expected.data());
          if (depth == 32) reference::expandRow(reinterpret_cast<const float*>(row), planes, width, expected.data());
          const float* got = view.data() + y * stride;
          for (size_t i = 0; i < expected.size(); ++i) {
            ASSERT_TRUE(sameBits(expected[i], got[i])) << "read row " << y << " sample " << i << ": " << expected[i]
                                                       << " expected, " << got[i] << " read";
          }
          for (int32_t i = 0; i < kPad; ++i) ASSERT_EQ(kSentinel, got[width * 4 + i]) << "beyond the row " << y;
        }

        // Writing: floats of every kind, through the view into the image.
        std::vector<float> floats = testFloats(size_t(stride) * kRows, ++seed);
        ASSERT_EQ(0, zreffects::writePixelsRGBA(image, planes, zreffects::FloatView{floats.data(), rect, 4, stride}));
        std::vector<uint8_t> written(stored.size());
        ASSERT_EQ(0, ZRImageRead2(image, rect, 0, planes - 1, written.data(), static_cast<int32_t>(rowSamples * sampleBytes), 0));
        for (int32_t y = 0; y < kRows; ++y) {
          std::vector<uint8_t> expected(rowSamples * sampleBytes);
          const float* in = floats.data() + y * stride;
          if (depth == 8) reference::packRow(in, planes, width, expected.data());
          if (depth == 16) reference::packRow(in, planes, width, reinterpret_cast<uint16_t*>(expected.data()));
          if (depth == 32) reference::packRow(in, planes, width, reinterpret_cast<float*>(expected.data()));
          const uint8_t* got = written.data() + size_t(y) * expected.size();
          // Steps through bytes one sample at a time so that a failure names its sample. The
          // message shows the first float of that pixel, which need not be the one the sample came
          // from.
          for (size_t i = 0; i < expected.size(); i += sampleBytes) {
            ASSERT_EQ(0, std::memcmp(expected.data() + i, got + i, sampleBytes))
                << "written row " << y << " sample " << i / sampleBytes << " from " << in[(i / sampleBytes / planes) * 4];
          }
        }
      }
    }
  }
}

TEST(PixelTransferExactness, EverySixteenBitSampleAndBoundaryConverts) {
  // Every 16-bit value read, and written back from itself, its rounding boundaries and
  // the floats beside them.
  constexpr int32_t kWidth = 65536 / 4;  // one row of four samples a pixel
  Image image = makeImage({0, 0, kWidth, 1}, 16, 4);
  std::vector<uint16_t> all(65536);
  for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<uint16_t>(i);
  ASSERT_EQ(0, ZRImageWrite2(image, {0, 0, kWidth, 1}, 0, 3, all.data(), kWidth * 8, 0));
  std::vector<float> view(all.size());
  ASSERT_EQ(0, zreffects::readPixelsRGBA(image, 4, zreffects::FloatView{view.data(), {0, 0, kWidth, 1}, 4, kWidth * 4}));
  for (size_t i = 0; i < all.size(); ++i) {
    ASSERT_TRUE(sameBits(reference::toFloat(all[i]), view[i])) << i;
  }
  // Each pass gives position i a different one of the four candidates, so after four passes every
  // level has been written from all of them. Position 5 takes the boundary, then the float below
  // it, the float above it, and last the level itself.
  for (int32_t shift : {0, 1, 2, 3}) {
    std::vector<float> floats(all.size());
    for (size_t i = 0; i < floats.size(); ++i) {
      const float boundary = (float(i) + 0.5f) / 65535.0f;
      const float around[4] = {float(i) / 65535.0f, boundary, std::nextafter(boundary, -1.0f), std::nextafter(boundary, 2.0f)};
      floats[i] = around[(i + size_t(shift)) % 4];
    }
    ASSERT_EQ(0, zreffects::writePixelsRGBA(image, 4, zreffects::FloatView{floats.data(), {0, 0, kWidth, 1}, 4, kWidth * 4}));
    std::vector<uint16_t> written(all.size());
    ASSERT_EQ(0, ZRImageRead2(image, {0, 0, kWidth, 1}, 0, 3, written.data(), kWidth * 8, 0));
    for (size_t i = 0; i < floats.size(); ++i) {
      // The expected value comes from the reference and not from i or i + 1, since float rounding
      // decides on which side a boundary lands. For i = 65535 the boundary lies above 1 and clamps
      // to 65535.
      ASSERT_EQ(reference::fromFloat<uint16_t>(floats[i]), written[i]) << i << " from " << floats[i];
    }
  }
}

// Restores the widest lanes when a test ends.
struct LaneWidth {
  // The width is shared state outside this object. The destructor sets 8 rather than the earlier
  // width, so these must not be nested: the inner one's end would also undo the outer one's width.
  // Being a destructor, it runs when an ASSERT leaves the test early too.
  explicit LaneWidth(int32_t width) { zreffects::setRowLaneWidth(width); }
  ~LaneWidth() { zreffects::setRowLaneWidth(8); }
};

// Asks for each width and keeps it only if it reads back unchanged, so a width that does not take
// effect is left out instead of testing another one under its name. The callers' loops evaluate
// this once, before they set a width of their own.
std::vector<int32_t> laneWidths() {
  std::vector<int32_t> all;
  for (int32_t width : {1, 4, 8}) {
    LaneWidth set(width);
    if (zreffects::rowLaneWidth() == width) all.push_back(width);
  }
  return all;
}

TEST(PixelTransferExactness, RowsConvertAlikeAtEveryVectorWidth) {
  constexpr size_t kGuard = 16;  // bytes beyond each row that must stay as they were
  uint32_t seed = 7;
  for (int32_t width : laneWidths()) {
    LaneWidth set(width);
    for (int32_t depth : {8, 16, 32}) {
      for (int32_t planes = 1; planes <= 4; ++planes) {
        // Counts up to 40 cover the empty row, rows shorter than a vector, and every remainder
        // after up to four whole vectors of eight.
        for (int64_t count = 0; count <= 40; ++count) {
          SCOPED_TRACE("width " + std::to_string(width) + ", " + std::to_string(depth) + " bits, " +
                       std::to_string(planes) + " planes, " + std::to_string(count) + " pixels");
          const size_t sampleBytes = size_t(depth / 8), rowBytes = size_t(count) * size_t(planes) * sampleBytes;
          std::vector<uint8_t> samples(rowBytes + kGuard);
          uint32_t state = ++seed;
          if (depth == 32) {
            const std::vector<float> values = testFloats(size_t(count) * size_t(planes), seed);
            // An empty row has no values (and memcpy takes no null source, even for 0 bytes).
            if (rowBytes > 0) std::memcpy(samples.data(), values.data(), rowBytes);
          } else {
            for (size_t i = 0; i < rowBytes; ++i) samples[i] = static_cast<uint8_t>(nextRandom(state));
          }
          // Both buffers end in eight guard floats that the reference leaves alone, so comparing
          // the full length below also catches writes past the row.
          std::vector<float> expected(size_t(count) * 4 + 8, kGuardFloat), got(expected.size(), kGuardFloat);
          if (depth == 8) reference::expandRow(samples.data(), planes, count, expected.data());
          if (depth == 16) reference::expandRow(reinterpret_cast<const uint16_t*>(samples.data()), planes, count, expected.data());
          if (depth == 32) reference::expandRow(reinterpret_cast<const float*>(samples.data()), planes, count, expected.data());
          zreffects::expandRowRGBA(samples.data(), depth, planes, count, got.data());
          for (size_t i = 0; i < got.size(); ++i) ASSERT_TRUE(sameBits(expected[i], got[i])) << "expanded sample " << i;

          const std::vector<float> floats = testFloats(size_t(count) * 4, ++seed);
          // Equal fill in both buffers lets the single vector comparison check the packed samples
          // and the guard bytes together.
          std::vector<uint8_t> packed(rowBytes + kGuard, 0xA5), want(rowBytes + kGuard, 0xA5);
          if (depth == 8) reference::packRow(floats.data(), planes, count, want.data());
          if (depth == 16) reference::packRow(floats.data(), planes, count, reinterpret_cast<uint16_t*>(want.data()));
          if (depth == 32) reference::packRow(floats.data(), planes, count, reinterpret_cast<float*>(want.data()));
          zreffects::packRowRGBA(floats.data(), depth, planes, count, packed.data());
          ASSERT_EQ(want, packed);
        }
      }
    }
  }
}

TEST(PixelTransferExactness, EverySixteenBitSampleConvertsAlikeAtEveryVectorWidth) {
  for (int32_t width : laneWidths()) {
    LaneWidth set(width);
    for (int32_t planes : {3, 4}) {
      SCOPED_TRACE("width " + std::to_string(width) + ", " + std::to_string(planes) + " planes");
      // The extra pixel makes up for the division's remainder: with three planes, 21845 pixels
      // would stop one sample short of 65535. The surplus samples wrap round to 0 and up in the
      // cast.
      const int64_t count = 65536 / planes + 1;
      std::vector<uint16_t> all(size_t(count) * size_t(planes));
      for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<uint16_t>(i);
      std::vector<float> expected(size_t(count) * 4), got(expected.size());
      reference::expandRow(all.data(), planes, count, expected.data());
      zreffects::expandRowRGBA(reinterpret_cast<const uint8_t*>(all.data()), 16, planes, count, got.data());
      ASSERT_EQ(0, std::memcmp(expected.data(), got.data(), expected.size() * sizeof(float)));

      std::vector<float> floats(size_t(count) * 4);
      for (size_t i = 0; i < floats.size(); ++i) {
        const float boundary = (float(i % 65536) + 0.5f) / 65535.0f;
        const float around[4] = {float(i % 65536) / 65535.0f, boundary, std::nextafter(boundary, -1.0f),
                                 std::nextafter(boundary, 2.0f)};
        // Dividing by 3 shifts the candidates against the four floats of a pixel. With i % 4 each
        // channel would only ever meet one kind of value; this way each meets three of the four.
        floats[i] = around[(i / 3) % 4];
      }
      std::vector<uint16_t> want(all.size()), packed(all.size());
      reference::packRow(floats.data(), planes, count, want.data());
      zreffects::packRowRGBA(floats.data(), 16, planes, count, reinterpret_cast<uint8_t*>(packed.data()));
      ASSERT_EQ(want, packed);
    }
  }
}

}  // namespace
