// Pixel-buffer helpers of ZRUtils: alpha added and removed, channel scales and patterns.
#include "ZRTestSupport.h"
#include "ZRUtils.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using Bytes = std::vector<uint8_t>;

TEST(UtilsPixels, AddTransparencyWidensInPlace) {
  Bytes eight = {10, 20, 30, 40, 50, 60, 0xEE, 0xEE};
  EXPECT_EQ(ZRUtilsAddTransparency(eight.data(), 2, 3, 1), 0);
  EXPECT_EQ(eight, (Bytes{10, 20, 30, 0xFF, 40, 50, 60, 0xFF}));

  std::vector<uint16_t> sixteen = {1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 0, 0, 0};
  EXPECT_EQ(ZRUtilsAddTransparency(sixteen.data(), 3, 3, 2), 0);
  EXPECT_EQ(sixteen, (std::vector<uint16_t>{1000, 2000, 3000, 65535, 4000, 5000, 6000, 65535, 7000, 8000, 9000,
                                            65535}));
}

TEST(UtilsPixels, AddTransparencyRefusals) {
  zrtest::LogCapture events;
  Bytes pixels = {1, 2, 3, 4, 5, 6, 7, 8};
  const Bytes before = pixels;
  EXPECT_EQ(ZRUtilsAddTransparency(pixels.data(), 2, 4, 1), 1025);
  EXPECT_EQ(ZRUtilsAddTransparency(pixels.data(), 2, 3, 4), 1025);
  EXPECT_EQ(pixels, before);
  EXPECT_EQ(ZRUtilsAddTransparency(nullptr, 2, 3, 1), 1005);
  EXPECT_EQ(events.events(1005), 1);
}

TEST(UtilsPixels, RemoveTransparencyComposesOverWhite) {
  struct Case {
    Bytes source;
    Bytes expected;
  };
  const Case cases[] = {
      {{0x00, 0x00, 0x00, 0x00}, {0xFF, 0xFF, 0xFF}},  // transparent: white
      {{0x10, 0x20, 0x30, 0xFF}, {0x10, 0x20, 0x30}},  // opaque: copied
      // alpha 128: a = 0.50196081; c * a + (1 - a) * 255 + 0.5, truncated.
      {{0, 100, 255, 128}, {127, 177, 255}},
      {{200, 10, 0, 1}, {255, 254, 254}},
  };
  for (const Case& c : cases) {
    Bytes out(3, 0xEE);
    EXPECT_EQ(ZRUtilsRemoveTransparency(c.source.data(), out.data(), 1, 4, 3), 0);
    EXPECT_EQ(out, c.expected);
  }

  // A stride beyond four bytes skips the extra bytes of each source pixel.
  const Bytes strided = {1, 2, 3, 255, 99, 4, 5, 6, 255, 99};
  Bytes out(6, 0);
  EXPECT_EQ(ZRUtilsRemoveTransparency(strided.data(), out.data(), 2, 5, 3), 0);
  EXPECT_EQ(out, (Bytes{1, 2, 3, 4, 5, 6}));
}

TEST(UtilsPixels, RemoveTransparencyRefusals) {
  zrtest::LogCapture events;
  const Bytes source = {1, 2, 3, 4};
  Bytes out(4, 0);
  EXPECT_EQ(ZRUtilsRemoveTransparency(source.data(), out.data(), 1, 4, 4), 1005);
  EXPECT_EQ(ZRUtilsRemoveTransparency(nullptr, out.data(), 1, 4, 3), 1005);
  EXPECT_EQ(ZRUtilsRemoveTransparency(source.data(), nullptr, 1, 4, 3), 1005);
  EXPECT_EQ(ZRUtilsRemoveTransparency(source.data(), out.data(), 1, 3, 3), 1005);  // no alpha byte
  EXPECT_EQ(events.events(1005), 4);
}

TEST(UtilsPixels, ChannelScales) {
  struct Case {
    uint32_t in;
    uint32_t to8, to16From8, ffffTo8000, x8000ToFFFF;
  };
  // Columns: ConvertChannel16To8(in), ConvertChannel8To16(in & 0xFF),
  // ConvertChannelFFFFto8000(in), ConvertChannel8000toFFFF(in).
  const Case cases[] = {
      {0, 0, 0, 0, 0},
      {1, 0, 129, 1, 1},        // 8 to 16: (32896 + 128) >> 8 = 129; FFFF to 8000: rounds 0.5 up
      {128, 0, 16448, 64, 255},
      {255, 1, 32768, 128, 509},
      {32768, 255, 0, 16384, 65535},
      {65535, 255, 32768, 32768, 65535},  // 16 to 8 and 8000 to FFFF saturate
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(ZRUtilsConvertChannel16To8(static_cast<uint16_t>(c.in)), c.to8);
    EXPECT_EQ(ZRUtilsConvertChannel8To16(static_cast<uint8_t>(c.in & 0xFF)), c.to16From8);
    EXPECT_EQ(ZRUtilsConvertChannelFFFFto8000(static_cast<uint16_t>(c.in)), c.ffffTo8000);
    EXPECT_EQ(ZRUtilsConvertChannel8000toFFFF(static_cast<uint16_t>(c.in)), c.x8000ToFFFF);
  }
  // Every 8-bit value survives 8 -> 15-bit -> 8.
  for (uint32_t v = 0; v < 256; ++v) {
    EXPECT_EQ(ZRUtilsConvertChannel16To8(ZRUtilsConvertChannel8To16(static_cast<uint8_t>(v))), v);
  }
}

TEST(UtilsPixels, PatternsCompareAndFill) {
  const uint8_t pattern[] = {0xAB, 0xCD};
  const Bytes repeated = {0xAB, 0xCD, 0xAB, 0xCD, 0xAB, 0xCD};
  Bytes broken = repeated;
  broken[5] = 0x00;
  EXPECT_TRUE(ZRUtilsMemComparePattern(pattern, 2, repeated.data(), repeated.size()));
  EXPECT_FALSE(ZRUtilsMemComparePattern(pattern, 2, broken.data(), broken.size()));
  EXPECT_FALSE(ZRUtilsMemComparePattern(pattern, 2, repeated.data(), 5));  // not a multiple
  EXPECT_TRUE(ZRUtilsMemComparePattern(pattern, 2, repeated.data(), 0));

  Bytes block(6, 0);
  EXPECT_EQ(ZRUtilsMemFillPattern(pattern, 2, block.data(), block.size()), 0);
  EXPECT_EQ(block, repeated);

  zrtest::LogCapture events;
  Bytes odd(5, 0);
  EXPECT_EQ(ZRUtilsMemFillPattern(pattern, 2, odd.data(), odd.size()), 1005);
  EXPECT_EQ(odd, Bytes(5, 0));
  EXPECT_EQ(events.total(), 0);  // the fill's refusal is not logged
}
