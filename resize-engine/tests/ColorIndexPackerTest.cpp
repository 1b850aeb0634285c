// The colour-index packer: interlaced zlib streams per component and the filling of
// streams cut short.
#include <ResizeEngine/DynamicDataBuffer.h>
#include <ResizeEngine/ImagePacker.h>

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <random>
#include <vector>

namespace {

// Checks that the colour-index packer writes each component as one zlib stream of pixels in seven
// interlaced passes, and that unpacking restores them or fills in what a short stream lacks.
// Packed output is inflated here and compared with known positions, while hand-made streams are
// built by cutting the pass order at a chosen length and deflating it. Every stream is passed
// through an array with one buffer per component. The remaining tests cover empty, overlong and
// damaged streams and a width the packer does not take.
std::vector<uint8_t> Inflate(DataBuffer& packed, size_t expected) {
  std::vector<uint8_t> bytes(packed.mLength);
  packed.Rewind();
  uint32_t count = packed.mLength;
  packed.Read(bytes.data(), count);
  std::vector<uint8_t> out(expected);
  // On entry this is the room in the output, on return the bytes produced. The resize below lets a
  // short stream show in the size the caller checks.
  uLongf size = expected;
  // EXPECT is used because a googletest ASSERT cannot return from a function that has a result.
  EXPECT_EQ(uncompress(out.data(), &size, bytes.data(), bytes.size()), Z_OK);
  out.resize(size);
  return out;
}

// A zlib stream holding exactly these bytes.
void Deflated(DynamicDataBuffer& buffer, const std::vector<uint8_t>& bytes) {
  // compressBound gives the worst-case size, so compress cannot run out of room even on data that
  // does not shrink.
  std::vector<uint8_t> packed(compressBound(bytes.size()));
  uLongf size = packed.size();
  // A failure here leaves only this helper; the calling test carries on.
  ASSERT_EQ(compress(packed.data(), &size, bytes.data(), bytes.size()), Z_OK);
  uint32_t count = static_cast<uint32_t>(size);
  // The tests refill the same buffer, so the earlier stream has to go before the new one is
  // written.
  buffer.Deallocate();
  ASSERT_EQ(buffer.Write(packed.data(), count), 0u);
}

TEST(ColorIndexPacker, PacksPixelsInInterlacedPassOrder) {
  TestImage image(8, 8, 1, 8);
  for (uint32_t y = 0; y < 8; ++y)
    for (uint32_t x = 0; x < 8; ++x) image.Set(x, y, 0, y * 8 + x);
  DynamicDataBuffer packed;
  DataBuffer* buffers[] = {&packed};
  ColorIndexPacker packer;
  ASSERT_EQ(packer.Pack(image.View(), buffers), 0u);
  const auto order = Inflate(packed, 64);
  // Stops the test before the fixed offsets below could read past a short result.
  ASSERT_EQ(order.size(), 64u);
  // Each value is its pixel's row-major index. Passes 1 and 2 give 0 and 4, pass 3 gives 32 and
  // 36, pass 4 the next four and pass 5 the last eight.
  const std::vector<uint8_t> start = {0, 4, 32, 36, 2, 6, 34, 38, 16, 18, 20, 22, 48, 50, 52, 54};
  EXPECT_EQ(std::vector<uint8_t>(order.begin(), order.begin() + 16), start);
  // Pass 7 holds rows 1, 3, 5 and 7.
  for (int i = 0; i < 32; ++i) EXPECT_EQ(order[32 + i], ((i / 8) * 2 + 1) * 8 + i % 8) << i;
  unsigned short counts[1] = {};
  uint32_t sizes0[32] = {};
  unsigned int* sizes[] = {sizes0};
  EXPECT_EQ(packer.GetNumSegments(counts), 0u);
  EXPECT_EQ(packer.GetSegmentSizes(sizes), 0u);
  EXPECT_EQ(counts[0], 1);
  // With a single segment, its size must be the whole stream.
  EXPECT_EQ(sizes0[0], packed.mLength);
}

TEST(ColorIndexPacker, CompleteStreamsReproduceEveryComponent) {
  // The fixed seed gives the same pixels on every run.
  std::mt19937 random(8);
  TestImage image(16, 24, 3, 8, true);
  for (uint32_t y = 0; y < 24; ++y)
    for (uint32_t x = 0; x < 16; ++x)
      for (unsigned short c = 0; c < 3; ++c) image.Set(x, y, c, random() % 256);
  DynamicDataBuffer a, b, c;
  DataBuffer* buffers[] = {&a, &b, &c};
  ColorIndexPacker packer;
  ASSERT_EQ(packer.Pack(image.View(), buffers), 0u);
  TestImage back(16, 24, 3, 8);
  // A known fill makes pixels that Unpack fails to write stand out.
  back.Store()->Fill(99);
  ASSERT_EQ(packer.Unpack(buffers, back.View()), 0u);
  for (uint32_t y = 0; y < 24; ++y)
    for (uint32_t x = 0; x < 16; ++x) ASSERT_EQ(back.Pixel(x, y), image.Pixel(x, y));
}

std::vector<uint8_t> PassOrder(const TestImage& image, size_t keep) {
  std::vector<uint8_t> bytes;
  // First column and row of each pass, with the steps below. A 16 x 16 image gives 4, 4, 8, 16,
  // 32, 64 and 128 pixels, 256 in all, each visited once.
  const uint32_t sx[7] = {0, 4, 0, 2, 0, 1, 0}, sy[7] = {0, 0, 4, 0, 2, 0, 1};
  const uint32_t dx[7] = {8, 8, 4, 4, 2, 2, 1}, dy[7] = {8, 8, 8, 4, 4, 2, 2};
  for (int p = 0; p < 7; ++p)
    for (uint32_t y = sy[p]; y < image.View().Height(); y += dy[p])
      for (uint32_t x = sx[p]; x < image.View().Width(); x += dx[p]) bytes.push_back(static_cast<uint8_t>(image.Get(x, y)));
  bytes.resize(keep);
  return bytes;
}

TEST(ColorIndexPacker, ShortStreamsAreFilledByReplication) {
  TestImage image(16, 16, 1, 8);
  // Counting from 1 keeps the first pixel from being mistaken for zeroed output.
  for (uint32_t y = 0; y < 16; ++y)
    for (uint32_t x = 0; x < 16; ++x) image.Set(x, y, 0, 1 + y * 16 + x);
  ColorIndexPacker packer;
  DynamicDataBuffer stream;
  DataBuffer* buffers[] = {&stream};

  // After pass 1: four 8x8 blocks, each the colour of its top-left pixel.
  Deflated(stream, PassOrder(image, 4));
  TestImage out(16, 16, 1, 8);
  ASSERT_EQ(packer.Unpack(buffers, out.View()), 0u);
  for (uint32_t y = 0; y < 16; ++y)
    for (uint32_t x = 0; x < 16; ++x) ASSERT_EQ(out.Get(x, y), image.Get(x / 8 * 8, y / 8 * 8)) << x << "," << y;

  // Inside pass 3, after its second pixel (4, 4): 4x4 blocks up to that pixel's block, 4x8
  // blocks after it.
  Deflated(stream, PassOrder(image, 4 + 4 + 2));
  ASSERT_EQ(packer.Unpack(buffers, out.View()), 0u);
  for (uint32_t y = 0; y < 16; ++y) {
    for (uint32_t x = 0; x < 16; ++x) {
      const uint32_t bx = x / 4 * 4;
      // Row of the pixel whose colour is expected. At (5, 6) it is 4, since (4, 4) arrived; at
      // (10, 5) it is 0, since (8, 4) did not and (8, 0) from pass 1 spreads down. Rows from 8 on
      // use row 8, as pass 3 never got to row 12.
      uint32_t by;
      if (y < 4) by = 0;
      else if (y < 8) by = x < 8 ? 4 : 0;
      else by = 8;
      ASSERT_EQ(out.Get(x, y), image.Get(bx, by)) << x << "," << y;
    }
  }
  // Every cut point keeps the pixels received.
  for (size_t keep = 1; keep < 256; keep += 17) {
    Deflated(stream, PassOrder(image, keep));
    ASSERT_EQ(packer.Unpack(buffers, out.View()), 0u);
    EXPECT_EQ(PassOrder(out, keep), PassOrder(image, keep)) << keep;
  }
}

TEST(ColorIndexPacker, EmptyAndBadStreams) {
  ColorIndexPacker packer;
  DynamicDataBuffer first, second;
  DataBuffer* buffers[] = {&first, &second};
  TestImage out(8, 8, 2, 8);
  // A nonzero fill shows that the zeros checked below are written by Unpack. The second component
  // stays 0 although its own stream is complete, and the call still reports success.
  out.Store()->Fill(5);
  // An empty stream leaves this and later components at 0.
  Deflated(second, std::vector<uint8_t>(64, 9));
  ASSERT_EQ(packer.Unpack(buffers, out.View()), 0u);
  EXPECT_EQ(out.Get(3, 3, 0), 0);
  EXPECT_EQ(out.Get(3, 3, 1), 0);
  // More bytes than pixels.
  Deflated(first, std::vector<uint8_t>(65, 1));
  // An 8 x 8 component takes 64 bytes, so the 65th makes the call return 2; damaged data below
  // gives 4 instead.
  EXPECT_EQ(packer.Unpack(buffers, out.View()), 2u);
  // Damaged data.
  const uint8_t junk[] = {0x78, 0x9C, 0xFF, 0xFF, 0xFF, 0x00};
  first.Deallocate();
  uint32_t count = sizeof junk;
  first.Write(junk, count);
  EXPECT_EQ(packer.Unpack(buffers, out.View()), 4u);
}

TEST(ColorIndexPackerDeathTest, SizesMustBeMultiplesOfEight) {
  TestImage image(12, 8, 1, 8);
  DynamicDataBuffer packed;
  DataBuffer* buffers[] = {&packed};
  ColorIndexPacker packer;
  // Only the width is at fault, as 12 % 8 is 4 and the height is 8. The pattern is a regular
  // expression, hence the escaped parentheses.
  EXPECT_DEATH(packer.Pack(image.View(), buffers), "Width\\(\\) % 8");
}

}  // namespace
