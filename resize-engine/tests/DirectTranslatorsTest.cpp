// Direct and deep colour translators and the translator factory.
#include <ResizeEngine/ColorTranslator.h>
#include <ResizeEngine/SimpleImageStore.h>

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// A view of the format's component size with the format's component count (1 for the
// formats whose count is the view's).
TestImage ImageFor(EImageColorFormat format, uint32_t width = 1, uint32_t height = 1, bool planar = false) {
  const unsigned short n = NumComponents(format) > 0 ? NumComponents(format) : 1;
  // The sign is passed on, so a signed format gets an image with signed samples, as ValidateFormat
  // demands for formats such as ColorYUVequal_9.
  short size = ComponentSize(format);
  return TestImage(width, height, n, size, planar);
}

std::vector<int64_t> Translate(EImageColorFormat from, EImageColorFormat to, std::initializer_list<int64_t> pixel) {
  TestImage source = ImageFor(from);
  TestImage destination = ImageFor(to);
  source.SetPixel(0, 0, pixel);
  ColorTranslator* translator = ColorTranslatorFactory::Create(from, to);
  EXPECT_EQ((*translator)(source.View(), destination.View()), 0u);
  // NonStatic tells who owns the translator: true means that the caller must delete it. A shared
  // one has to stay, since later requests get the same pointer.
  if (translator->NonStatic()) delete translator;
  return destination.Pixel(0, 0);
}

using Pixel = std::vector<int64_t>;

// Luma is (R + 2G + B + 3) >> 2 and the chroma values are G - R and G - B. For 10, 20, 30 that is
// 83 >> 2 = 20 with 10 and -10, stored in 8 bits as 133 and 123. On the way back 123 expands to
// -9, not -10, so blue returns as 29.
TEST(DirectTranslators, WorkedValues) {
  const struct {
    // The pair decides how values out of range end. ColorNone_17 to ColorNone_16 clamps 70000 to
    // 65535, but to ColorRGB_16 the low 16 bits are kept, 70000 - 65536 = 4464. In the same way
    // ColorYUVequal_9 to ColorGray_8 turns 256 into 0.
    EImageColorFormat from, to;
    // ColorRGB_5 is a single value with red at bit 10, green at bit 5 and blue at bit 0: 255, 128,
    // 0 becomes 31, 16, 0 and so 0x7C00 + 0x200 = 0x7E00.
    std::initializer_list<int64_t> in;
    // Widening repeats the top bits below the value so that full scale stays full scale: 0x800
    // becomes 0x8008 in 16 bits, and the five-bit 16 becomes 128 + 4 = 132. Narrowing drops the
    // low bits, 0xABC to 0xAB. The "double" formats hold twice the value, so 510 returns to 255
    // and a K of 40 is stored as 80.
    Pixel out;
  } cases[] = {
      {ColorNone_9, ColorNone_8, {-5}, {0}},
      {ColorNone_9, ColorNone_8, {300}, {255}},
      {ColorNone_9, ColorNone_8, {383}, {255}},
      {ColorNone_9, ColorNone_8, {384}, {0}},
      {ColorNone_9, ColorNone_8, {400}, {0}},
      {ColorNone_9, ColorNone_8, {-129}, {255}},
      {ColorNone_9, ColorNone_8, {-200}, {255}},
      {ColorNone_8bias128, ColorNone_9, {0}, {-255}},
      {ColorNone_8bias128, ColorNone_9, {127}, {-1}},
      {ColorNone_8bias128, ColorNone_9, {129}, {2}},
      {ColorNone_8bias128, ColorNone_9, {192}, {129}},
      {ColorNone_9, ColorNone_8bias128, {-255}, {0}},
      {ColorNone_9, ColorNone_8bias128, {129}, {192}},
      {ColorNone_9, ColorNone_8bias128, {-1}, {127}},
      {ColorNone_8, ColorNone_12, {255}, {4095}},
      {ColorNone_8, ColorNone_12, {1}, {16}},
      {ColorNone_8, ColorNone_16, {255}, {65535}},
      {ColorNone_9double, ColorNone_8, {510}, {255}},
      {ColorGray_12, ColorGray_16, {4095}, {65535}},
      {ColorGray_12, ColorGray_16, {0x800}, {0x8008}},
      {ColorGray_12, ColorGray_8, {0xABC}, {0xAB}},
      {ColorGray_16, ColorGray_12, {0xABCD}, {0xABC}},
      {ColorGray_12, ColorRGB_5, {4095}, {0x7FFF}},
      {ColorGray_16, ColorRGB_5, {0x8000}, {(16 << 10) | (16 << 5) | 16}},
      {ColorGray_8, ColorRGB_8, {77}, {77, 77, 77}},
      {ColorRGB_8, ColorYUVequal_9, {255, 0, 0}, {64, -255, 0}},
      {ColorRGB_8, ColorYUVequal_8, {10, 20, 30}, {20, 133, 123}},
      {ColorYUVequal_8, ColorRGB_8, {20, 133, 123}, {10, 20, 29}},
      {ColorRGB_8, ColorRGB_5, {255, 255, 255}, {0x7FFF}},
      {ColorRGB_8, ColorRGB_5, {255, 128, 0}, {0x7E00}},
      {ColorRGB_5, ColorRGB_8, {(31 << 10) | (16 << 5) | 1}, {255, 132, 8}},
      {ColorRGB_8, ColorGray_8, {10, 20, 31}, {21}},
      {ColorRGB_8, ColorGray_16, {255, 255, 255}, {65535}},
      {ColorYUVequal_9, ColorGray_8, {256, 0, 0}, {0}},
      {ColorYUVequal_9, ColorGray_12, {255, 3, 4}, {4095}},
      {ColorNone_9, ColorRGB_8, {-1}, {255, 255, 255}},
      {ColorNone_9, ColorRGB_5, {-1}, {0x7FFF}},
      {ColorYUVequal_8, ColorGray_16, {200, 1, 2}, {200 * 257}},
      {ColorRGB_5, ColorYUVequal_9, {0x7C00}, {64, -255, 0}},
      {ColorRGB_5, ColorYUVequal_8, {0x7C00}, {64, 0, 128}},
      {ColorYUVequal_9, ColorRGB_5, {64, -255, 0}, {0x7C00}},
      // Deep and CMYK.
      {ColorNone_17, ColorNone_16, {-5}, {0}},
      {ColorNone_17, ColorNone_16, {70000}, {65535}},
      {ColorNone_17, ColorRGB_16, {70000}, {4464, 4464, 4464}},
      {ColorNone_16bias32768, ColorNone_17, {0}, {-65535}},
      {ColorNone_17, ColorNone_16bias32768, {2}, {32769}},
      {ColorRGB_16, ColorYUVequal_17, {65535, 0, 0}, {16384, -65535, 0}},
      {ColorRGB_16, ColorYUVequal_16, {1000, 2000, 3000}, {2000, 33268, 32268}},
      {ColorYUVequal_16, ColorRGB_16, {2000, 33268, 32268}, {1000, 2000, 2999}},
      {ColorCMYK_8, ColorYUVKequal_9, {10, 20, 30, 40}, {20, 10, -10, 40}},
      {ColorYUVKequal_9, ColorCMYK_8, {20, 10, -10, 40}, {10, 20, 30, 40}},
      {ColorCMYK_16, ColorYUVKequal_17, {12345, 54321, 100, 999}, {-29273, 41976, 54221, 999}},
      {ColorYUVKequal_17, ColorCMYK_16, {-29273, 41976, 54221, 999}, {12345, 54321, 100, 999}},
      {ColorCMYK_8, ColorCMYK_9double, {10, 20, 30, 40}, {10, 20, 30, 80}},
      {ColorCMYK_9double, ColorCMYK_8, {10, 20, 30, 80}, {10, 20, 30, 40}},
      {ColorNone_16, ColorRGB_16, {1234}, {1234, 1234, 1234}},
      {ColorGray_16, ColorRGB_16, {4321}, {4321, 4321, 4321}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Translate(c.from, c.to, c.in), c.out) << c.from << " -> " << c.to;
  }
}

// Random pixels through a pair and back: exact for the reversible forms, within one step
// for the forms that drop the low chroma bit.
TEST(DirectTranslators, RoundTrips) {
  const struct {
    EImageColorFormat format, through;
    // Largest difference allowed per component. It is 1 where chroma is squeezed into the width of
    // the source samples, because halving loses its lowest bit.
    int64_t tolerance;
  } cases[] = {
      {ColorRGB_8, ColorYUVequal_9, 0},        {ColorRGB_8, ColorYUVequal_8, 1},
      {ColorRGB_16, ColorYUVequal_17, 0},      {ColorRGB_16, ColorYUVequal_16, 1},
      {ColorCMYK_8, ColorYUVKequal_9, 0},      {ColorCMYK_16, ColorYUVKequal_17, 0},
      {ColorCMYK_8, ColorCMYK_9double, 0},     {ColorNone_8bias128, ColorNone_9, 0},
      {ColorNone_16bias32768, ColorNone_17, 0}, {ColorNone_8, ColorNone_9, 0},
      {ColorNone_16, ColorNone_17, 0},          {ColorGray_8, ColorGray_12, 0},
  };
  std::mt19937 random(1);
  for (const auto& c : cases) {
    const uint32_t width = 37, height = 11;
    TestImage source = ImageFor(c.format, width, height);
    // The middle image is planar and the outer two are not, so each direction also has to cross
    // between the two layouts.
    TestImage middle = ImageFor(c.through, width, height, true);
    TestImage back = ImageFor(c.format, width, height);
    // Random values are taken modulo this maximum plus one, which lets them reach full scale
    // itself.
    const int64_t maximum = source.View().MaximumValue();
    for (uint32_t y = 0; y < height; ++y)
      for (uint32_t x = 0; x < width; ++x)
        for (unsigned short k = 0; k < source.View().SamplesPerPixel(); ++k)
          source.Set(x, y, k, static_cast<int64_t>(random() % (maximum + 1)));
    ColorTranslator* forward = ColorTranslatorFactory::Create(c.format, c.through);
    ColorTranslator* backward = ColorTranslatorFactory::Create(c.through, c.format);
    ASSERT_EQ((*forward)(source.View(), middle.View()), 0u);
    ASSERT_EQ((*backward)(middle.View(), back.View()), 0u);
    // Collecting the worst difference gives one message per pair instead of one for each pixel.
    int64_t worst = 0;
    for (uint32_t y = 0; y < height; ++y)
      for (uint32_t x = 0; x < width; ++x)
        for (unsigned short k = 0; k < source.View().SamplesPerPixel(); ++k)
          worst = std::max(worst, std::abs(source.Get(x, y, k) - back.Get(x, y, k)));
    EXPECT_LE(worst, c.tolerance) << c.format << " via " << c.through;
  }
  // Every byte through the 9-bit signed form and back.
  for (int v = 0; v < 256; ++v) {
    EXPECT_EQ(Translate(ColorNone_9, ColorNone_8bias128, {Translate(ColorNone_8bias128, ColorNone_9, {v})[0]})[0], v);
  }
}

TEST(DirectTranslators, HonourComponentOrderInversionAndCommonArea) {
  TestImage source = ImageFor(ColorRGB_8, 100, 50);
  source.SetPixel(0, 0, {1, 2, 3});
  // The last pixel of the common area: source 100 x 50 and destination 60 x 80 share 60 x 50.
  source.SetPixel(59, 49, {4, 5, 6});
  TestImage destination = ImageFor(ColorRGB_8, 60, 80);
  // The destination shows its store components in the order 2, 1, 0 and its rows bottom-up.
  const unsigned short reversed[] = {2, 1, 0};
  // The rectangle is 80 high and 60 wide, with 60 * 3 samples to a row; the last argument marks
  // the rows as bottom-up.
  const ImageView inverted(GRectangle(0, 0, 80, 60), destination.Store(), 60 * 3, 80, 1);
  const ImageView view(inverted, 3, reversed);
  ColorTranslator& copy = *ColorTranslatorFactory::Create(ColorRGB_8, ColorRGB_8);
  ASSERT_EQ(copy(source.View(), view), 0u);
  // Image row 0 is the last buffer row; store component 0 holds blue.
  EXPECT_EQ(destination.Pixel(0, 79), (Pixel{3, 2, 1}));
  // View row 49 is buffer row 79 - 49 = 30, and the components appear reversed.
  EXPECT_EQ(destination.Pixel(59, 30), (Pixel{6, 5, 4}));
  EXPECT_EQ(destination.Pixel(0, 29), (Pixel{0, 0, 0}));  // rows 50..79 of the view untouched
}

TEST(DirectTranslators, PerComponentCopiesLeaveExtraDestinationComponents) {
  TestImage source(2, 2, 3, 8);
  TestImage destination(2, 2, 4, 16);
  // Preset so that a write to the fourth component would be noticed. The source has only three, so
  // the copy must stop after them.
  destination.SetPixel(1, 1, {0, 0, 0, 999});
  source.SetPixel(1, 1, {1, 2, 255});
  ColorTranslator& widen = *ColorTranslatorFactory::Create(ColorNone_8, ColorNone_16);
  ASSERT_EQ(widen(source.View(), destination.View()), 0u);
  // Eight bits widen to sixteen by a factor of 257: 1 gives 257, 2 gives 514 and 255 gives 65535.
  EXPECT_EQ(destination.Pixel(1, 1), (Pixel{257, 514, 65535, 999}));
}

TEST(TranslatorFactory, SharedAndPerRequestInstances) {
  ColorTranslator* a = ColorTranslatorFactory::Create(ColorGray_8, ColorNone_16);
  ColorTranslator* b = ColorTranslatorFactory::Create(ColorNone_8, ColorGray_16);
  // Both requests come down to the same sample conversion and get one shared object. It reports
  // ColorNone_8 and ColorNone_16, so SourceFormat need not be the format that was asked for.
  EXPECT_EQ(a, b);
  EXPECT_FALSE(a->NonStatic());
  EXPECT_EQ(a->SourceFormat(), ColorNone_8);
  EXPECT_EQ(a->DestinationFormat(), ColorNone_16);

  ColorTranslator* indexed = ColorTranslatorFactory::Create(ColorNone_8, ColorRGB_Index);
  EXPECT_TRUE(indexed->NonStatic());
  // For a palette destination the one-component source is taken as gray, which later rules out
  // views with more components.
  EXPECT_EQ(indexed->SourceFormat(), ColorGray_8);
  EXPECT_EQ(indexed->DestinationFormat(), ColorRGB_Index);
  delete indexed;

  ColorTranslator* first = ColorTranslatorFactory::Create(ColorRGB_8, ColorRGB_5_Dither);
  ColorTranslator* second = ColorTranslatorFactory::Create(ColorRGB_8, ColorRGB_5_Dither);
  // Each request for a dithering translator gets its own object, and both are deleted here by the
  // caller.
  EXPECT_NE(first, second);
  delete first;
  delete second;
  EXPECT_EQ(ColorTranslatorFactory::Create(ColorRGB_8, ColorRGB_5), ColorTranslatorFactory::Create(ColorRGB_8, ColorRGB_5));
  // The palette-dither formats as sources are read as their plain formats.
  EXPECT_EQ(ColorTranslatorFactory::Create(ColorRGB_5_Dither, ColorRGB_8), ColorTranslatorFactory::Create(ColorRGB_5, ColorRGB_8));
  // 8-bit and 16-bit identity copies share one instance each.
  EXPECT_EQ(ColorTranslatorFactory::Create(ColorYUVequal_8, ColorNone_9), ColorTranslatorFactory::Create(ColorNone_8, ColorNone_9));
  // A copy without change does not depend on bias or bit depth, so these two pairs can share an
  // object.
  EXPECT_EQ(ColorTranslatorFactory::Create(ColorNone_16bias32768, ColorNone_16bias32768),
            ColorTranslatorFactory::Create(ColorNone_12, ColorNone_12));
  // Supports answers for a pair without ending the process; Create stops on this same pair.
  EXPECT_FALSE(ColorTranslatorFactory::Supports(ColorLab_8, ColorRGB_8));
  EXPECT_TRUE(ColorTranslatorFactory::Supports(ColorGray_16, ColorRGB_16));
}

// Each statement runs in a child process that has to die, and the text is a regular expression
// matched against its error output.
TEST(TranslatorFactoryDeathTest, ContractViolationsStop) {
  EXPECT_DEATH(ColorTranslatorFactory::Create(ColorLab_8, ColorRGB_8), "does not convert");
  EXPECT_DEATH(ColorTranslatorFactory::Create(static_cast<EImageColorFormat>(28), ColorRGB_8), "source");
  // A translator validates views against its own pair.
  TestImage rgb(1, 1, 3, 8);
  // A valid palette destination, which leaves the three-component source as the only reason to
  // stop. ColorNone_8 alone would accept three components, but the translator checks against its
  // own source format, ColorGray_8.
  TestImage index(1, 1, 1, 8);
  EXPECT_DEATH(
      {
        ColorTranslator* t = ColorTranslatorFactory::Create(ColorNone_8, ColorRGB_Index);
        (*t)(rgb.View(), index.View());
      },
      "ValidateFormat\\( mSourceFormat, source \\)");
}

}  // namespace
