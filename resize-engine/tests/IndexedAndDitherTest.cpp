// Indexed-colour translators, the dither master and the dithering translators.
#include <ResizeEngine/ColorTranslator.h>
#include <ResizeEngine/ImageDitherMaster.h>

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace {

using Pixel = std::vector<int64_t>;

// The factory hands out shared translators as well as new ones. Only an object that reports
// NonStatic belongs to the caller, and deleting a shared one would break later users of the same
// pair.
struct TranslatorDeleter {
  void operator()(ColorTranslator* t) const {
    if (t != nullptr && t->NonStatic()) delete t;
  }
};
using TranslatorPtr = std::unique_ptr<ColorTranslator, TranslatorDeleter>;

TranslatorPtr Make(EImageColorFormat from, EImageColorFormat to) {
  return TranslatorPtr(ColorTranslatorFactory::Create(from, to));
}

// A palette whose entry i is gray level i.
void GrayRamp(ImageColorTable& table) {
  // The colour count has to be set before Allocate. The ASSERT below returns from this helper
  // only, which is why the helper returns void.
  table.mNumColors = 256;
  ASSERT_EQ(table.Allocate(), 0u);
  for (int i = 0; i < 256; ++i) {
    const uint8_t v = static_cast<uint8_t>(i);
    table.mTable[i] = {v, v, v, 0};
  }
}

TEST(IndexedTranslators, SetColorTablesBuildsTheInverseTheSourceNeeds) {
  ImageColorTable table;
  table.mNumColors = 2;
  ASSERT_EQ(table.Allocate(), 0u);
  table.mTable[1] = {255, 255, 255, 0};
  TranslatorPtr reader = Make(ColorRGB_Index, ColorRGB_8);
  EXPECT_EQ(reader->SetColorTables(&table, nullptr), 0u);
  // Reading indices needs only the palette itself, so no inverse table is built for a palette that
  // is just a source.
  EXPECT_FALSE(table.HasInverseTable());

  TranslatorPtr writer = Make(ColorRGB_8, ColorRGB_Index);
  EXPECT_EQ(writer->SetColorTables(nullptr, &table), 0u);
  ASSERT_TRUE(table.HasInverseTable());
  const uint8_t* built = table.mInverseTable;
  EXPECT_EQ(writer->SetColorTables(nullptr, &table), 0u);
  // The same pointer after a second call shows that an existing inverse table is reused, not
  // rebuilt.
  EXPECT_EQ(table.mInverseTable, built);

  // The temporary translator is gone after this statement, but the table it had built belongs to
  // the palette and stays. The source format picks the kind: YUV here, gray below.
  EXPECT_EQ(Make(ColorYUVequal_8, ColorRGB_Index)->SetColorTables(nullptr, &table), 0u);
  EXPECT_TRUE(table.HasYUVInverseTable());
  EXPECT_EQ(Make(ColorGray_16, ColorRGB_Index)->SetColorTables(nullptr, &table), 0u);
  EXPECT_TRUE(table.HasGrayInverseTable());

  // A palette without usable colours reports the build's error.
  ImageColorTable unused;
  unused.mNumColors = 1;
  ASSERT_EQ(unused.Allocate(), 0u);
  unused.mTable[0].mFlags = ImageColorTable::kUnusedColor;
  EXPECT_EQ(Make(ColorRGB_8, ColorRGB_Index)->SetColorTables(nullptr, &unused), 50u);
}

TEST(IndexedTranslators, GrayLookupsTakeTheDocumentedBits) {
  ImageColorTable ramp;
  GrayRamp(ramp);
  // With the ramp palette the index equals the gray level looked up, so it shows which bits were
  // used. The low byte of 300 (0x12C) is 0x2C = 44, and that of -5 is 0xFB = 251. Wider grays use
  // their top eight bits: 0x12FF >> 8 = 0x12 and 0xABC >> 4 = 0xAB.
  const struct {
    EImageColorFormat from;
    int64_t sample;
    int64_t index;
  } cases[] = {{ColorNone_9, 300, 44}, {ColorNone_9, -5, 251}, {ColorGray_16, 0x12FF, 0x12},
               {ColorGray_12, 0xABC, 0xAB}, {ColorNone_8, 77, 77}};
  for (const auto& c : cases) {
    TestImage source(1, 1, 1, ComponentSize(c.from));
    TestImage destination(1, 1, 1, 8);
    source.Set(0, 0, 0, c.sample);
    TranslatorPtr t = Make(c.from, ColorRGB_Index);
    ASSERT_EQ(t->SetColorTables(nullptr, &ramp), 0u);
    ASSERT_EQ((*t)(source.View(), destination.View()), 0u);
    EXPECT_EQ(destination.Get(0, 0), c.index) << c.from << " " << c.sample;
  }
}

TEST(IndexedTranslators, OutOfPaletteWorkedValues) {
  ImageColorTable table;
  table.mNumColors = 2;
  ASSERT_EQ(table.Allocate(), 0u);
  table.mTable[0] = {200, 100, 50, 0};
  table.mTable[1] = {255, 255, 255, 0};
  // Entry 0 is red 200, green 100, blue 50. Its luma is (200 + 2 * 100 + 50 + 2) >> 2 = 113, and
  // the differences are 100 - 200 = -100 and 100 - 50 = 50. The 8-bit form halves these and adds
  // 128, giving 78 and 153.
  const struct {
    EImageColorFormat to;
    int64_t index;
    Pixel out;
  } cases[] = {
      {ColorYUVequal_9, 0, {113, -100, 50}},
      {ColorYUVequal_8, 0, {113, 78, 153}},
      {ColorRGB_5, 1, {0x7FFF}},
      {ColorRGB_8, 0, {200, 100, 50}},
      {ColorGray_8, 0, {113}},
      {ColorGray_12, 1, {4095}},
      {ColorGray_16, 1, {65535}},
      // An index beyond the palette's colour count reads as black.
      {ColorRGB_8, 2, {0, 0, 0}},
      {ColorRGB_8, 200, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    TestImage source(1, 1, 1, 8);
    source.Set(0, 0, 0, c.index);
    const unsigned short n = NumComponents(c.to);
    TestImage destination(1, 1, n, ComponentSize(c.to));
    TranslatorPtr t = Make(ColorRGB_Index_Dither, c.to);
    // A dithered index source reads like a plain one, so the translator reports ColorRGB_Index.
    EXPECT_EQ(t->SourceFormat(), ColorRGB_Index);
    ASSERT_EQ(t->SetColorTables(&table, nullptr), 0u);
    ASSERT_EQ((*t)(source.View(), destination.View()), 0u);
    EXPECT_EQ(destination.Pixel(0, 0), c.out) << c.to << " index " << c.index;
  }
}

TEST(IndexedTranslators, PaletteColoursFindThemselves) {
  ImageColorTable palette;
  palette.mNumColors = 6;
  ASSERT_EQ(palette.Allocate(), 0u);
  // The colours lie far apart, so rounding on the way, such as the halved differences of
  // ColorYUVequal_8, cannot bring another entry nearer than the colour's own.
  const ImageColorEntry colours[] = {{255, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 255, 0},
                                     {255, 255, 0, 0}, {20, 20, 20, 0}, {240, 240, 240, 0}};
  for (int i = 0; i < 6; ++i) palette.mTable[i] = colours[i];
  // The differences run from -255 to 255, which is why the first YUV image has signed 9-bit
  // samples.
  TestImage rgb(6, 1, 3, 8), yuv(6, 1, 3, -9), yuv8(6, 1, 3, 8);
  for (uint32_t i = 0; i < 6; ++i) rgb.SetPixel(i, 0, {colours[i].mRed, colours[i].mGreen, colours[i].mBlue});
  ASSERT_EQ((*Make(ColorRGB_8, ColorYUVequal_9))(rgb.View(), yuv.View()), 0u);
  ASSERT_EQ((*Make(ColorRGB_8, ColorYUVequal_8))(rgb.View(), yuv8.View()), 0u);
  for (EImageColorFormat from : {ColorRGB_8, ColorYUVequal_9, ColorYUVequal_8}) {
    const TestImage& source = from == ColorRGB_8 ? rgb : from == ColorYUVequal_9 ? yuv : yuv8;
    TestImage indices(6, 1, 1, 8);
    TranslatorPtr t = Make(from, ColorRGB_Index);
    ASSERT_EQ(t->SetColorTables(nullptr, &palette), 0u);
    ASSERT_EQ((*t)(source.View(), indices.View()), 0u);
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(indices.Get(i, 0), i) << from;
    // Index to index through the same palette keeps every index.
    TestImage again(6, 1, 1, 8);
    TranslatorPtr same = Make(ColorRGB_Index, ColorRGB_Index);
    ASSERT_EQ(same->SetColorTables(&palette, &palette), 0u);
    ASSERT_EQ((*same)(indices.View(), again.View()), 0u);
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(again.Get(i, 0), i);
  }
}

TEST(IndexedTranslatorsDeathTest, MissingTablesStop) {
  TestImage source(1, 1, 3, 8), destination(1, 1, 1, 8);
  // SetColorTables was not called, so the translator has to stop on the missing table instead of
  // reading through a null pointer.
  EXPECT_DEATH((*Make(ColorRGB_8, ColorRGB_Index))(source.View(), destination.View()), "mDestinationTable");
  TestImage index(1, 1, 1, 8);
  EXPECT_DEATH((*Make(ColorRGB_Index, ColorRGB_8))(index.View(), source.View()), "mSourceTable");
}

// A dither set-up over an image of width x height with partitions of at most the given size.
struct Dithering {
  // Public so that tests can fill or inspect its bands between set-up and conversion.
  ImageDitherMaster master;
  Dithering(unsigned short components, short size, uint32_t width, uint32_t height, uint32_t maxWidth,
            uint32_t maxHeight) {
    master.mNumComponents = components;
    master.mTotalWidth = width;
    master.mTotalHeight = height;
    master.mMaxPartitionWidth = maxWidth;
    master.mMaxPartitionHeight = maxHeight;
    // The size has to be set before Allocate, since it decides how wide the band elements are. An
    // 8-bit component gets 13-bit error elements.
    master.SetComponentSize(size);
    EXPECT_EQ(master.Allocate(), 0u);
  }
  // The error the master carries down, one value per image column of the channel.
  std::vector<int64_t> TopEdge(unsigned short channel = 0) const {
    std::vector<int64_t> values;
    // Looks at the whole store, not at the current partition's part, so one call shows the error
    // for the full image width.
    const ImageView band(GRectangle(0, 0, 1, static_cast<int32_t>(master.mTotalWidth)), master.mHorizontalBandStore);
    for (uint32_t x = 0; x < master.mTotalWidth; ++x) {
      // Two bytes match the elements of an 8-bit set-up. Errors can be negative, hence the signed
      // type.
      int16_t v;
      std::memcpy(&v, band.PixelAddress(channel, static_cast<int32_t>(x), 0), sizeof v);
      values.push_back(v);
    }
    return values;
  }
  // The error that a partition row hands to the next partition on its right. The band has one
  // element per partition row, so row counts from the top of the partition, not of the image.
  int64_t LeftRight(uint32_t row, unsigned short channel = 0) const {
    const ImageView band(GRectangle(0, 0, static_cast<int32_t>(master.mMaxPartitionHeight), 1), master.mVerticalBandStore);
    int16_t v;
    std::memcpy(&v, band.PixelAddress(channel, 0, static_cast<int32_t>(row)), sizeof v);
    return v;
  }
  uint32_t Convert(ColorTranslator& t, const GRectangle& partition, const ImageView& source,
                   const ImageView& destination) {
    // The translator has to be known before the set-up, and the set-up has to precede the call,
    // because the call itself takes no error edges. Partitions must come left to right and top to
    // bottom for the errors to reach their neighbours.
    master.mColorTranslator = &t;
    master.SetupNextPartition(partition);
    return t(source.SubView(partition), destination.SubView(partition));
  }
};

std::vector<int64_t> FiveBitRed(const TestImage& rgb5, uint32_t width) {
  std::vector<int64_t> values;
  // Red is in bits 10 to 14 of the pixel; only row 0 is read.
  for (uint32_t x = 0; x < width; ++x) values.push_back((rgb5.Get(x, 0) >> 10) & 31);
  return values;
}

TEST(DitherTranslators, GrayRowsIntoRGB5) {
  // Errors are carried in 1/32 of a level: 12 parts go right, 9 down and 5 down-left. Five-bit 12
  // stands for 99 and 13 for 107. Level 100 leaves error 1 at each pixel, so a column collects 9 +
  // 5 = 14. The last column has no right neighbour and gets 9, and 12 goes on to the right.
  const struct {
    int64_t level;
    std::vector<int64_t> fiveBit;
    std::vector<int64_t> topEdge;
    int64_t leftRight;
  } cases[] = {
      {100, {12, 12, 12, 12, 12, 12, 12, 12}, {14, 14, 14, 14, 14, 14, 14, 9}, 12},
      {103, {12, 13, 12, 12, 13, 12, 12, 13}, {21, -17, 38, 21, -17, 38, 21, -27}, -36},
  };
  // Level 103 first gives 12 with error 4 and passes on 48, which is 48 >> 5 = 1 level. The next
  // pixel is 104, gives 13 and leaves 104 - 107 = -3, so column 0 collects 4 * 9 - 3 * 5 = 21.
  // Then -36 >> 5 = -2 makes 101, which gives 12 with error 2.
  for (const auto& c : cases) {
    Dithering dithering(1, 8, 8, 1, 8, 1);
    TestImage gray(8, 1, 1, 8), out(8, 1, 1, 16);
    for (uint32_t x = 0; x < 8; ++x) gray.Set(x, 0, 0, c.level);
    TranslatorPtr t = Make(ColorGray_8, ColorRGB_5_Dither);
    ASSERT_EQ(dithering.Convert(*t, GRectangle(0, 0, 1, 8), gray.View(), out.View()), 0u);
    EXPECT_EQ(FiveBitRed(out, 8), c.fiveBit) << c.level;
    for (uint32_t x = 0; x < 8; ++x) {
      const int64_t v = out.Get(x, 0);
      // 0x421 has the lowest bit of each field set, so multiplying copies one field into all
      // three: 12 * 0x421 = 0x318C.
      EXPECT_EQ(v, (((v >> 10) & 31) * 0x421)) << "gray output has equal fields";
    }
    EXPECT_EQ(dithering.TopEdge(), c.topEdge) << c.level;
    EXPECT_EQ(dithering.LeftRight(0), c.leftRight) << c.level;
  }
}

TEST(DitherTranslators, RGBErrorIsMeasuredFromTheSourceValue) {
  Dithering dithering(3, 8, 8, 1, 8, 1);
  TestImage rgb(8, 1, 3, 8), out(8, 1, 1, 16);
  for (uint32_t x = 0; x < 8; ++x) rgb.SetPixel(x, 0, {103, 103, 103});
  TranslatorPtr t = Make(ColorRGB_8, ColorRGB_5_Dither);
  ASSERT_EQ(dithering.Convert(*t, GRectangle(0, 0, 1, 8), rgb.View(), out.View()), 0u);
  // The pixel is still chosen from source plus carried error, but the new error leaves the carry
  // out. The second pixel is 103 + 1 = 104 and gives 13, yet its error is 103 - 107 = -4, where
  // the gray path has -3. That is why 12 and 13 alternate strictly here.
  EXPECT_EQ(FiveBitRed(out, 8), (std::vector<int64_t>{12, 13, 12, 13, 12, 13, 12, 13}));
  for (unsigned short k = 0; k < 3; ++k) {
    // Column 0 collects 4 * 9 - 4 * 5 = 16. The last pixel has error -4, so it sends -36 down and
    // -4 * 12 = -48 to the right.
    EXPECT_EQ(dithering.TopEdge(k), (std::vector<int64_t>{16, -16, 16, -16, 16, -16, 16, -36}));
    EXPECT_EQ(dithering.LeftRight(0, k), -48);
  }
}

TEST(DitherTranslators, ExtremesClampInsteadOfWrapping) {
  ImageColorTable ramp;
  GrayRamp(ramp);
  for (EImageColorFormat to : {ColorRGB_5_Dither, ColorRGB_Index_Dither}) {
    for (int64_t level : {0, 255}) {
      Dithering dithering(1, 8, 4, 2, 4, 2);
      TestImage gray(4, 2, 1, 8), out(4, 2, 1, to == ColorRGB_5_Dither ? 16 : 8);
      for (uint32_t y = 0; y < 2; ++y)
        for (uint32_t x = 0; x < 4; ++x) gray.Set(x, y, 0, level);
      TranslatorPtr t = Make(ColorGray_8, to);
      ASSERT_EQ(t->SetColorTables(nullptr, &ramp), 0u);
      // Push a large error of the same sign in through the edges.
      dithering.master.mColorTranslator = t.get();
      // The first set-up of an image clears both bands, so the errors have to be pushed in after
      // it.
      dithering.master.SetupNextPartition(GRectangle(0, 0, 2, 4));
      const int16_t push = static_cast<int16_t>(level == 0 ? -1000 : 1000);
      // Fill takes the bit pattern, so -1000 goes in as 0xFC18. A push of 1000 adds 1000 >> 5 = 31
      // levels, and 255 + 31 = 286 would wrap to 30 in a byte if it were not clamped.
      ImageView(GRectangle(0, 0, 1, 4), dithering.master.mHorizontalBandStore).Fill(static_cast<uint16_t>(push));
      ImageView(GRectangle(0, 0, 2, 1), dithering.master.mVerticalBandStore).Fill(static_cast<uint16_t>(push));
      ASSERT_EQ((*t)(gray.View(), out.View()), 0u);
      for (uint32_t y = 0; y < 2; ++y) {
        for (uint32_t x = 0; x < 4; ++x) {
          // With the ramp palette the expected index is the level itself; in five-bit form the
          // extremes are all field bits clear or all set.
          const int64_t expected = to == ColorRGB_5_Dither ? (level == 0 ? 0 : 0x7FFF) : level;
          EXPECT_EQ(out.Get(x, y), expected) << to << " level " << level;
        }
      }
    }
  }
}

TEST(DitherTranslators, EmptyPartitionsPassTheEdgesThrough) {
  Dithering dithering(1, 8, 4, 4, 4, 4);
  TestImage gray(4, 4, 1, 8), out(4, 4, 1, 16);
  TranslatorPtr t = Make(ColorGray_8, ColorRGB_5_Dither);
  dithering.master.mColorTranslator = t.get();
  // Width 0: every row passes its left-right element through unchanged.
  dithering.master.SetupNextPartition(GRectangle(0, 2, 3, 2));
  ImageView(GRectangle(0, 0, 4, 1), dithering.master.mVerticalBandStore).Fill(static_cast<uint16_t>(-70));
  ASSERT_EQ((*t)(gray.View().SubView(GRectangle(0, 2, 3, 2)), out.View().SubView(GRectangle(0, 2, 3, 2))), 0u);
  EXPECT_EQ(dithering.LeftRight(0), -70);
  EXPECT_EQ(dithering.LeftRight(2), -70);
  // Height 0: the top edge goes through the working row and back unchanged.
  dithering.master.ClearPartition();
  dithering.master.SetupNextPartition(GRectangle(1, 0, 1, 4));
  ImageView(GRectangle(0, 0, 1, 4), dithering.master.mHorizontalBandStore).Fill(33);
  ASSERT_EQ((*t)(gray.View().SubView(GRectangle(1, 0, 1, 4)), out.View().SubView(GRectangle(1, 0, 1, 4))), 0u);
  EXPECT_EQ(dithering.TopEdge(), (std::vector<int64_t>{33, 33, 33, 33}));
}

// Row-major partitions carry the error across their seams: one-row partitions side by
// side give exactly the pixels of one partition of their joint width.
TEST(DitherTranslators, PartitionsOfOneRowMatchTheWholeRow) {
  // A fixed seed makes each run use the same image, so a failure can be repeated.
  std::mt19937 random(9);
  TestImage gray(16, 1, 1, 8);
  for (uint32_t x = 0; x < 16; ++x) gray.Set(x, 0, 0, random() % 256);
  TestImage whole(16, 1, 1, 16), split(16, 1, 1, 16);
  {
    Dithering dithering(1, 8, 16, 1, 16, 1);
    TranslatorPtr t = Make(ColorGray_8, ColorRGB_5_Dither);
    ASSERT_EQ(dithering.Convert(*t, GRectangle(0, 0, 1, 16), gray.View(), whole.View()), 0u);
  }
  {
    // A second set-up starts from zero error, so nothing left over from the whole-row conversion
    // can influence the split one.
    Dithering dithering(1, 8, 16, 1, 5, 1);
    TranslatorPtr t = Make(ColorGray_8, ColorRGB_5_Dither);
    // The partitions start at 0, 5, 10 and 15, and the last is cut to a single column. They share
    // one top, so the vertical band is kept and carries the error over each seam.
    for (int32_t left = 0; left < 16; left += 5) {
      ASSERT_EQ(dithering.Convert(*t, GRectangle(0, left, 1, std::min(left + 5, 16)), gray.View(), split.View()), 0u);
    }
  }
  for (uint32_t x = 0; x < 16; ++x) EXPECT_EQ(split.Get(x, 0), whole.Get(x, 0)) << x;
}

// Rows of partitions: the horizontal band carries each bottom row's error down; a second
// image through the same master starts from zero again after ClearPartition.
TEST(DitherTranslators, RowsOfPartitionsAndARepeatedImage) {
  std::mt19937 random(5);
  TestImage rgb(12, 6, 3, 8);
  // The values in a braced list are evaluated left to right, so the random numbers reach the
  // channels in a fixed order.
  for (uint32_t y = 0; y < 6; ++y)
    for (uint32_t x = 0; x < 12; ++x) rgb.SetPixel(x, y, {int64_t(random() % 256), int64_t(random() % 256), int64_t(random() % 256)});
  ImageColorTable palette;
  palette.mNumColors = 16;
  ASSERT_EQ(palette.Allocate(), 0u);
  for (int i = 0; i < 16; ++i) palette.mTable[i] = {static_cast<uint8_t>(i * 17), static_cast<uint8_t>(255 - i * 17),
                                                     static_cast<uint8_t>((i * 53) % 256), 0};
  // Partitions of 6 by 3 divide the 12 by 6 image into two rows of two, so errors cross both a
  // vertical and a horizontal seam.
  Dithering dithering(3, 8, 12, 6, 6, 3);
  TranslatorPtr t = Make(ColorRGB_8, ColorRGB_Index_Dither);
  ASSERT_EQ(t->SetColorTables(nullptr, &palette), 0u);
  TestImage first(12, 6, 1, 8), second(12, 6, 1, 8);
  for (TestImage* out : {&first, &second}) {
    // Without this the second pass would begin with the errors left at the bottom of the first,
    // and the two outputs could differ.
    dithering.master.ClearPartition();
    for (int32_t top = 0; top < 6; top += 3)
      for (int32_t left = 0; left < 12; left += 6)
        ASSERT_EQ(dithering.Convert(*t, GRectangle(top, left, top + 3, left + 6), rgb.View(), out->View()), 0u);
  }
  for (uint32_t y = 0; y < 6; ++y)
    for (uint32_t x = 0; x < 12; ++x) {
      EXPECT_EQ(first.Get(x, y), second.Get(x, y));
      EXPECT_LT(first.Get(x, y), 16);
    }
}

TEST(ImageDitherMaster, SizesEdgesAndClearing) {
  ImageDitherMaster master;
  // The error elements are five bits wider than the component, which makes room for the 1/32
  // fractions; the sign that marks a signed size is kept, so -9 becomes -14.
  const struct {
    short in, out;
  } sizes[] = {{8, 13}, {-9, -14}, {12, 17}, {16, 21}};
  for (const auto& s : sizes) {
    master.SetComponentSize(s.in);
    EXPECT_EQ(master.mComponentSize, s.out);
  }
  Dithering dithering(1, 8, 10, 4, 5, 2);
  // The working row holds two elements more than the widest partition: 5 + 2 = 7.
  EXPECT_EQ(dithering.master.mErrorBandStore->BufferSize(0), 7u);
  EXPECT_EQ(dithering.master.mErrorBandStore->ComponentSizeInBytes(), 2);
  // Allocating again replaces the stores.
  ASSERT_EQ(dithering.master.Allocate(), 0u);
  TranslatorPtr t = Make(ColorGray_8, ColorRGB_5_Dither);
  dithering.master.mColorTranslator = t.get();
  dithering.master.SetupNextPartition(GRectangle(0, 0, 2, 5));
  ImageView(GRectangle(0, 0, 2, 1), dithering.master.mVerticalBandStore).Fill(7);
  ImageView(GRectangle(0, 0, 1, 10), dithering.master.mHorizontalBandStore).Fill(9);
  dithering.master.SetupNextPartition(GRectangle(0, 5, 2, 10));  // same top: both kept
  EXPECT_EQ(dithering.LeftRight(1), 7);
  // The top changes from 0 to 2. Errors going right end with the old row, while those going down
  // are what the new row needs, so the 9s stay.
  dithering.master.SetupNextPartition(GRectangle(2, 0, 4, 5));  // a new row: vertical cleared
  EXPECT_EQ(dithering.LeftRight(1), 0);
  EXPECT_EQ(dithering.TopEdge()[3], 9);
  // Going back to the top of the image is not enough to say that a new one begins; ClearPartition
  // is what makes the next set-up drop the horizontal band as well.
  dithering.master.ClearPartition();
  dithering.master.SetupNextPartition(GRectangle(0, 0, 2, 5));  // a fresh image: all cleared
  EXPECT_EQ(dithering.TopEdge()[3], 0);
}

TEST(ImageDitherMasterDeathTest, PartitionsBeyondTheLimitsStop) {
  Dithering dithering(1, 8, 10, 4, 5, 2);
  TranslatorPtr t = Make(ColorGray_8, ColorRGB_5_Dither);
  dithering.master.mColorTranslator = t.get();
  // Width 6 passes the partition limit of 5. The next partition has a permitted size of 5 by 2,
  // but its bottom edge 5 passes the image height of 4.
  EXPECT_DEATH(dithering.master.SetupNextPartition(GRectangle(0, 0, 2, 6)), "mMaxPartitionWidth");
  EXPECT_DEATH(dithering.master.SetupNextPartition(GRectangle(3, 0, 5, 5)), "mTotalHeight");
}

}  // namespace

namespace {

// Every pair the factory offers converts a random image, with palettes and a dither master
// where the pair needs them; indexed outputs stay inside the palette, and index inputs
// beyond the palette read nothing outside it.
TEST(TranslatorFactory, EveryOfferedPairConverts) {
  std::mt19937 random(3);
  ImageColorTable palette;
  palette.mNumColors = 20;
  ASSERT_EQ(palette.Allocate(), 0u);
  for (int i = 0; i < 20; ++i) {
    palette.mTable[i] = {static_cast<uint8_t>(random()), static_cast<uint8_t>(random()), static_cast<uint8_t>(random()), 0};
  }
  palette.mTable[3] = {90, 90, 90, 0};  // a gray entry for the gray inverse table
  for (int from = 0; from < kNumColorFormats; ++from) {
    for (int to = 0; to < kNumColorFormats; ++to) {
      const auto source = static_cast<EImageColorFormat>(from);
      const auto destination = static_cast<EImageColorFormat>(to);
      if (!ColorTranslatorFactory::Supports(source, destination)) continue;
      TranslatorPtr t = Make(source, destination);
      ASSERT_NE(t, nullptr);
      // Asks the translator and not the loop variable, because a dithered index source is reported
      // as ColorRGB_Index.
      const bool indexedIn = t->SourceFormat() == ColorRGB_Index;
      const bool indexedOut = destination == ColorRGB_Index || destination == ColorRGB_Index_Dither;
      const bool dithered = destination == ColorRGB_Index_Dither || destination == ColorRGB_5_Dither;
      // Translators that are given palettes or a dither master carry state of their own and must
      // be separate objects; the others can be shared. TranslatorDeleter relies on this answer.
      EXPECT_EQ(t->NonStatic(), indexedIn || indexedOut || dithered) << from << " -> " << to;
      ASSERT_EQ(t->SetColorTables(indexedIn ? &palette : nullptr, indexedOut ? &palette : nullptr), 0u);

      const uint32_t width = 9, height = 5;
      // A format with no component count of its own reports 0, and two components are used for it.
      const unsigned short inCount = NumComponents(t->SourceFormat()) ? NumComponents(t->SourceFormat()) : 2;
      const unsigned short outCount = NumComponents(t->DestinationFormat()) ? NumComponents(t->DestinationFormat()) : 2;
      // Pairs with an even sum read from a planar source and the others from an interleaved one,
      // so both layouts are covered without doubling the loop.
      TestImage in(width, height, inCount, ComponentSize(t->SourceFormat()), (from + to) % 2 == 0);
      TestImage out(width, height, outCount, ComponentSize(t->DestinationFormat()));
      // Samples cover the whole range of the source, both ends included. Indices run from 0 to 23
      // against a palette of 20, so some point past its end.
      const int64_t low = in.View().MinimumValue(), high = in.View().MaximumValue();
      for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
          for (unsigned short c = 0; c < inCount; ++c)
            in.Set(x, y, c, indexedIn ? static_cast<int64_t>(random() % 24) : low + static_cast<int64_t>(random() % (high - low + 1)));

      // Declared after t and therefore destroyed before it, so the master's pointer to the
      // translator does not outlive the translator.
      std::unique_ptr<Dithering> dithering;
      if (dithered) {
        // The error channels follow the source: one for gray, three for the rest, an index source
        // included. The size below follows the depth of the source in the same way.
        const unsigned short channels = (t->SourceFormat() == ColorGray_8 || t->SourceFormat() == ColorNone_9 ||
                                         t->SourceFormat() == ColorGray_12 || t->SourceFormat() == ColorGray_16)
                                            ? 1
                                            : 3;
        const short size = t->SourceFormat() == ColorGray_12 ? 12 : t->SourceFormat() == ColorGray_16 ? 16 : 8;
        dithering = std::make_unique<Dithering>(channels, size, width, height, width, height);
        dithering->master.mColorTranslator = t.get();
        // The whole image is one partition, so a single set-up comes before the conversion.
        dithering->master.SetupNextPartition(GRectangle(0, 0, static_cast<int32_t>(height), static_cast<int32_t>(width)));
      }
      ASSERT_EQ((*t)(in.View(), out.View()), 0u) << from << " -> " << to;
      if (indexedOut) {
        // The palette has 20 entries, so 19 is the highest index that may be written.
        for (uint32_t y = 0; y < height; ++y)
          for (uint32_t x = 0; x < width; ++x) ASSERT_LT(out.Get(x, y), 20) << from << " -> " << to;
      }
    }
  }
}

}  // namespace
