// Public pixel-format codes and public colour tables at the engine's function interfaces.
#include <ResizeEngine/APIConversions.h>
#include <ResizeEngine/APIErrors.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Checks that public pixel-format codes decode into component order, sample sizes and plane
// layout, and that public colour tables convert to the engine's table and back. The format cases
// all decode into one reused struct, compared by way of a vector copy of its component order. In
// the first table test one engine table passes through the three public kinds in turn, so each
// step starts from what the step before left. The last test feeds bad counts, kinds and pointers
// and expects a specific error code for each.
std::vector<uint16_t> Order(const STConvertedFormat& f, size_t n) {
  return std::vector<uint16_t>(f.mComponentOrder, f.mComponentOrder + n);
}

TEST(ConvertColorFormat, FormatsOrdersAndLayouts) {
  STConvertedFormat f;
  ASSERT_EQ(ConvertColorFormat(0x2104, f), 0);
  EXPECT_EQ(f.mFormat, ColorRGB_8);
  EXPECT_EQ(f.mColorComponents, 3);
  EXPECT_EQ(f.mSamplesPerPixel, 4);
  EXPECT_EQ(f.mColorPlanes, 3);
  EXPECT_EQ(f.mAlphaInColor, 0);
  EXPECT_EQ(f.mRowInversion, 0);

  // Only the 0x2000 bit differs from the code above, yet alpha now counts as part of the colour
  // and the colour planes drop from 3 to 1.
  ASSERT_EQ(ConvertColorFormat(0x0104, f), 0);
  EXPECT_EQ(f.mAlphaInColor, 1);
  EXPECT_EQ(f.mGenericPlanar, 1);
  EXPECT_EQ(f.mColorPlanar, 0);
  EXPECT_EQ(f.mColorPlanes, 1);
  EXPECT_EQ(Order(f, 5), (std::vector<uint16_t>{0, 1, 2, 3, 4}));

  const struct {
    uint32_t code;
    EImageColorFormat format;
    std::vector<uint16_t> order;
    int16_t colourBits, genericBits;
  } cases[] = {
      {0x101, ColorRGB_8, {2, 1, 0, 3}, 8, 8},     {0x102, ColorRGB_8, {0, 1, 2, 4, 5}, 8, 8},
      {0x107, ColorRGB_8, {3, 2, 1, 4}, 8, 8},     {0x108, ColorRGB_8, {1, 2, 3, 0, 4}, 8, 8},
      {0x109, ColorRGB_8, {3, 2, 1, 0, 4}, 8, 8},  {0x10F, ColorGray_12, {0, 1}, 12, 12},
      {0x110, ColorCMYK_8, {0, 1, 2, 3, 4}, 8, 8}, {0x113, ColorRGB_16, {0, 1, 2, 3}, 16, 8},
      {0x115, ColorGray_16, {0, 1}, 16, 16},       {0x116, ColorLab_16, {0, 1, 2}, 16, 8},
  };
  // f still holds the result of the case before, so a field the conversion failed to set would
  // show up as a stale value.
  for (const auto& c : cases) {
    ASSERT_EQ(ConvertColorFormat(c.code, f), 0) << c.code;
    EXPECT_EQ(f.mFormat, c.format) << c.code;
    EXPECT_EQ(Order(f, c.order.size()), c.order) << c.code;
    // The two sample sizes are set separately: 0x113 gives 16 and 8, while 0x115 gives 16 for
    // both.
    EXPECT_EQ(f.mColorSampleSize, c.colourBits);
    EXPECT_EQ(f.mGenericSampleSize, c.genericBits);
  }
  ASSERT_EQ(ConvertColorFormat(0x1211, f), 0);  // generic only, bottom row first, planar
  EXPECT_EQ(f.mFormat, ColorNone_8);
  EXPECT_EQ(f.mColorComponents, 0);
  EXPECT_EQ(f.mColorPlanes, 0);
  EXPECT_EQ(f.mRowInversion, 1);
  EXPECT_EQ(f.mColorPlanar, 1);

  // 0x0117 is one past 0x116, the highest code in the cases above.
  for (uint32_t bad : {0x0300u, 0x3100u, 0x0000u, 0x0117u}) {
    EXPECT_EQ(ConvertColorFormat(bad, f), kSTColorFormat) << bad;
  }
}

TEST(ConvertToColorTable, AllThreeKindsAndTheirFlags) {
  // Kind 0: a logical palette.
  uint8_t palette[4 + 3 * 4] = {0, 0, 3, 0, 10, 20, 30, 0, 40, 50, 60, 0, 70, 80, 90, 0};
  // The public flags map as 2 to dynamic, 0 to unused and 1 to fixed.
  const uint8_t flags[3] = {2, 0, 1};
  STColorTable logical{3, 0, palette, 7, {}, flags};
  ImageColorTable table;
  // The table goes in without a call to Allocate, so the conversion itself has to make room for
  // the entries.
  ASSERT_EQ(ConvertToColorTable(logical, &table), 0);
  EXPECT_EQ(table.mNumColors, 3);
  EXPECT_EQ(table.mIndexValue, 7);
  EXPECT_EQ(table.mTable[1].mGreen, 50);
  EXPECT_EQ(table.mTable[0].mFlags, ImageColorTable::kDynamicColor);
  EXPECT_EQ(table.mTable[1].mFlags, ImageColorTable::kUnusedColor);
  EXPECT_EQ(table.mTable[2].mFlags, ImageColorTable::kFixedColor);

  // Kind 1: a colour-table handle; high bytes of 16-bit colours, written back as v x 257.
  std::vector<uint8_t> handleTable(8 + 8 * 2, 0);
  // The handle's table stores the last index, not the count, so 1 stands for two colours. Entries
  // of 8 bytes follow an 8-byte header: entry 1 starts at byte 16, with its red at 18, green at 20
  // and blue at 22.
  const uint16_t size = 1;
  std::memcpy(handleTable.data() + 6, &size, 2);
  const uint16_t red = 0x12AB, green = 0x3400, blue = 0xFF01;
  std::memcpy(handleTable.data() + 8 + 8 + 2, &red, 2);
  std::memcpy(handleTable.data() + 8 + 8 + 4, &green, 2);
  std::memcpy(handleTable.data() + 8 + 8 + 6, &blue, 2);
  // Kind 1 takes the address of this pointer. It points into the vector, which must not be resized
  // while the handle is in use.
  uint8_t* handle = handleTable.data();
  STColorTable fromHandle{2, 1, &handle, 0xFFFF, {}, nullptr};
  ASSERT_EQ(ConvertToColorTable(fromHandle, &table), 0);
  EXPECT_EQ(table.mNumColors, 2);
  EXPECT_EQ(table.mTable[1].mRed, 0x12);
  EXPECT_EQ(table.mTable[1].mGreen, 0x34);
  EXPECT_EQ(table.mTable[1].mBlue, 0xFF);
  // Without a flags array the entries come out as fixed.
  EXPECT_EQ(table.mTable[1].mFlags, ImageColorTable::kFixedColor);
  ASSERT_EQ(ConvertFromColorTable(table, &handle, 1), 0);
  uint16_t back;
  std::memcpy(&back, handleTable.data() + 8 + 8 + 2, 2);
  // Red 0x12AB was cut to 0x12 on the way in, and 0x12 x 257 is 0x1212, so the low byte is not
  // restored.
  EXPECT_EQ(back, 0x1212);

  // Kind 2: three planes.
  uint8_t r[2] = {1, 2}, g[2] = {3, 4}, b[2] = {5, 6};
  uint8_t* planes[3] = {r, g, b};
  STColorTable fromPlanes{2, 2, planes, 0xFFFF, {}, nullptr};
  ASSERT_EQ(ConvertToColorTable(fromPlanes, &table), 0);
  EXPECT_EQ(table.mTable[1].mBlue, 6);
  // Changing the engine's copy first proves that the write reaches the caller's plane, which held
  // 1.
  table.mTable[0].mRed = 99;
  ASSERT_EQ(ConvertFromColorTable(table, planes, 2), 0);
  EXPECT_EQ(r[0], 99);
  // The palette's header still says 3 colours while the table now has 2; a smaller table is
  // accepted. Entry 0 starts after the 4-byte header, so its red is byte 4.
  ASSERT_EQ(ConvertFromColorTable(table, palette, 0), 0);
  EXPECT_EQ(palette[4], 99);
}

TEST(ConvertToColorTable, RefusalsLeaveTheEngineTableAlone) {
  uint8_t palette[4 + 2 * 4] = {0, 0, 2, 0, 1, 2, 3, 0, 4, 5, 6, 0};
  ImageColorTable table;
  // One colour is the mark that shows a refused conversion left the count alone. It is set before
  // Allocate, which takes no size of its own.
  table.mNumColors = 1;
  ASSERT_EQ(table.Allocate(), 0u);
  // More colours than the public palette holds: nothing is read past it.
  STColorTable tooMany{3, 0, palette, 0, {}, nullptr};
  EXPECT_EQ(ConvertToColorTable(tooMany, &table), kSTColorTable);
  EXPECT_EQ(table.mNumColors, 1);
  STColorTable unknownKind{2, 3, palette, 0, {}, nullptr};
  EXPECT_EQ(ConvertToColorTable(unknownKind, &table), kSTColorTable);
  EXPECT_EQ(ConvertFromColorTable(table, palette, 3), kSTColorTable);
  STColorTable noMemory{2, 0, nullptr, 0, {}, nullptr};
  EXPECT_EQ(ConvertToColorTable(noMemory, &table), kSTNullArgument);
  // The array of planes is itself valid here; the null is the middle plane, so each pointer has to
  // be checked and not just the outer one.
  uint8_t* nullPlanes[3] = {palette, nullptr, palette};
  STColorTable missingPlane{2, 2, nullPlanes, 0, {}, nullptr};
  EXPECT_EQ(ConvertToColorTable(missingPlane, &table), kSTNullArgument);
  // An engine table with more colours than the public one holds is not written.
  ImageColorTable large;
  large.mNumColors = 3;
  ASSERT_EQ(large.Allocate(), 0u);
  EXPECT_EQ(ConvertFromColorTable(large, palette, 0), kSTColorTable);
  // A table that was never given any colours is refused as a bad table, not as a null argument.
  ImageColorTable empty;
  EXPECT_EQ(ConvertFromColorTable(empty, palette, 0), kSTColorTable);
}

}  // namespace
