// Every pixel code, buffer layout, extra-channel count and row order through a small
// enlargement and reduction: each component of every output pixel must carry its own
// value (flat pictures stay flat under the bicubic filter), in its own place, and no byte
// outside the samples may change.
#include "ScalerTestSupport.h"

#include <ResizeEngine/ColorTranslator.h>
#include <ResizeEngine/PlanarImageStore.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

class ScaleFormats : public ScalerTest {};

uint32_t ColourValue(uint32_t code, uint16_t c) {
  // The values differ between components, so swapped or repeated channels are noticed. The default
  // gives 40, 100, 160 and 220, still within a byte for a fourth component; the last group gives
  // 4000, 10000, 16000 and so on for 16-bit samples.
  switch (code) {
    case 10: return (10u << 10) | (20u << 5) | 14u;  // packed 5-bit RGB
    case 12: return 2;                               // a palette index
    case 15: return 1000;
    case 19: case 20: case 21: case 22: return 4000u + 6000u * c;
    default: return 40u + 60u * c;
  }
}

uint32_t ExtraValue(short bits, uint16_t e) {
  static const uint32_t k8[3] = {77, 200, 13};
  static const uint32_t k12[3] = {3000, 17, 4095};
  static const uint32_t k16[3] = {30000, 555, 65535};
  // The table follows the sample size: up to 8 bits, 9 to 12, and above. Entries such as 4095 and
  // 65535 sit at the top of their range, where an overflow in the filter would show. The index e
  // must stay below 3.
  return bits > 12 ? k16[e] : (bits > 8 ? k12[e] : k8[e]);
}

// The palette of the indexed code: four colours, as three component arrays.
struct Palette {
  uint8_t red[4] = {0, 200, 40, 255};
  uint8_t green[4] = {0, 10, 100, 255};
  uint8_t blue[4] = {0, 90, 160, 255};
  // These pointers lead into this very object. A copied Palette would still point at the arrays of
  // the one it came from, and a table from Table() is usable just as long as the palette lives.
  uint8_t* arrays[3] = {red, green, blue};
  STColorTable Table() {
    STColorTable table{};
    table.NumColors = 4;
    table.Kind = 2;
    table.pColorTable = arrays;
    table.IndexValue = 0xFFFF;
    return table;
  }
};

// What a flat colour becomes after the working format's round trip (the reversible YUV of
// the RGB family keeps only part of the chroma's low bits).
std::vector<uint32_t> RoundTrip(uint32_t format, const std::vector<uint32_t>& colour, Palette& palette) {
  STConvertedFormat f;
  ConvertColorFormat(format, f);
  const bool rgb = f.mFormat == ColorRGB_8 || f.mFormat == ColorRGB_16 || f.mFormat == ColorRGB_5 ||
                   f.mFormat == ColorRGB_Index;
  // Formats outside the RGB family come back with the values they went in with, so their expected
  // colour is the input colour.
  if (!rgb) return colour;
  const EImageColorFormat working = f.mFormat == ColorRGB_16 ? ColorYUVequal_16 : ColorYUVequal_8;
  const uint16_t n = f.mColorComponents;
  const short bits = f.mColorSampleSize;
  PlanarImageStore external(n, bits, 1), back(n, bits, 1), middle(3, working == ColorYUVequal_16 ? 16 : 8, 1);
  external.Allocate();
  back.Allocate();
  middle.Allocate();
  const GRectangle pixel(0, 0, 1, 1);
  ImageView in(pixel, &external), mid(pixel, &middle), out(pixel, &back);
  for (uint16_t c = 0; c < n; ++c) {
    // PixelAddress yields a byte pointer, so samples wider than 8 bits are moved as two bytes with
    // memcpy, here and when reading the result.
    if (bits > 8) {
      const uint16_t v = static_cast<uint16_t>(colour[c]);
      std::memcpy(in.PixelAddress(c, 0, 0), &v, 2);
    } else {
      *in.PixelAddress(c, 0, 0) = static_cast<uint8_t>(colour[c]);
    }
  }
  ImageColorTable table;
  ConvertToColorTable(palette.Table(), &table);
  std::unique_ptr<ColorTranslator> there(ColorTranslatorFactory::Create(f.mFormat, working));
  std::unique_ptr<ColorTranslator> home(ColorTranslatorFactory::Create(working, f.mFormat));
  // The palette goes with the indexed side of each translation: it is the source table on the way
  // to the working format and the target table on the way home.
  there->SetColorTables(&table, nullptr);
  home->SetColorTables(nullptr, &table);
  (*there)(in, mid);
  (*home)(mid, out);
  std::vector<uint32_t> result;
  for (uint16_t c = 0; c < n; ++c) {
    if (bits > 8) {
      uint16_t v;
      std::memcpy(&v, out.PixelAddress(c, 0, 0), 2);
      result.push_back(v);
    } else {
      result.push_back(*out.PixelAddress(c, 0, 0));
    }
  }
  // A translator whose NonStatic() is false is shared and must not be deleted, so the unique_ptr
  // gives it up before it goes out of scope.
  if (!there->NonStatic()) there.release();
  if (!home->NonStatic()) home.release();
  return result;
}

struct FormatCase {
  uint32_t code;
  uint32_t layout;
  uint16_t extras;
  uint32_t rowOrder;
};

std::vector<FormatCase> AllCases() {
  std::vector<FormatCase> cases;
  for (uint32_t code = 0; code <= 22; ++code) {
    if (code == 11 || code == 13) continue;  // dithered write-back is refused
    for (uint32_t layout = 0; layout <= 2; ++layout) {
      for (uint16_t extras = 0; extras <= 2; ++extras) {
        if (code == 17 && extras == 0) continue;  // nothing to scale
        STConvertedFormat f;
        ConvertColorFormat(code | 0x100 | (layout << 12), f);
        if (layout != 0 && extras > 0 && f.mColorSampleSize != f.mGenericSampleSize) continue;  // refused
        cases.push_back({code, layout, extras, 1});
      }
    }
  }
  // The full grid above uses row order 1. Order 2 is tried on four codes, with the extra channels
  // both apart from and together with layout 2, except that code 19 goes without extras there.
  for (uint32_t code : {0u, 4u, 14u, 19u}) {
    cases.push_back({code, 0, 2, 2});
    cases.push_back({code, 2, code == 19 ? uint16_t{0} : uint16_t{1}, 2});
  }
  return cases;
}

TEST_F(ScaleFormats, EveryFormatThroughASmallScale) {
  Palette palette;
  for (const FormatCase& c : AllCases()) {
    // The format word holds the code in the low byte, the row order from bit 8 and the layout from
    // bit 12: code 4, order 2 and layout 2 make 0x2204.
    const uint32_t format = c.code | (c.rowOrder << 8) | (c.layout << 12);
    STConvertedFormat f;
    ConvertColorFormat(format, f);
    std::vector<uint32_t> colour;
    // A code without colour planes leaves this list empty, and the picture then consists of extra
    // channels alone.
    for (uint16_t i = 0; i < (f.mColorPlanes > 0 ? f.mColorComponents : 0); ++i) colour.push_back(ColourValue(c.code, i));
    const std::vector<uint32_t> expectedColour = RoundTrip(format, colour, palette);
    // From 37x23 the first size enlarges both axes by a little under 2, the second reduces both to
    // about 0.4, and neither is a whole ratio.
    for (auto size : {std::make_pair(70u, 41u), std::make_pair(15u, 9u)}) {
      CallerImage input(format, c.extras, 37, 23), output(format, c.extras, size.first, size.second);
      const uint16_t colours = input.ColourComponents();
      // Components are numbered with the colours first and the extra channels after them, so k -
      // colours is the index of an extra channel.
      input.Fill([&](uint32_t, uint32_t, uint16_t k) {
        return k < colours ? colour[k] : ExtraValue(f.mGenericSampleSize, static_cast<uint16_t>(k - colours));
      });
      STStartScaleStruct start = StartRecord(37, 23, size.first, size.second, format, c.extras);
      start.ColorTable = palette.Table();
      ASSERT_EQ(ScaleOnce(input, output, start), 0)
          << "code " << c.code << " layout " << c.layout << " extras " << c.extras << " order " << c.rowOrder;
      // Stops at the first wrong pixel of a picture, so a broken format gives one message instead
      // of thousands.
      bool good = true;
      for (uint16_t k = 0; k < output.Components() && good; ++k) {
        const uint32_t expected =
            k < colours ? expectedColour[k] : ExtraValue(f.mGenericSampleSize, static_cast<uint16_t>(k - colours));
        for (uint32_t y = 0; y < size.second && good; ++y)
          for (uint32_t x = 0; x < size.first && good; ++x) {
            if (output.Get(x, y, k) != expected) {
              ADD_FAILURE() << "code " << c.code << " layout " << c.layout << " extras " << c.extras << " order "
                            << c.rowOrder << " -> " << size.first << "x" << size.second << ": component " << k
                            << " at " << x << "," << y << " is " << output.Get(x, y, k) << ", not " << expected;
              good = false;
            }
          }
      }
      EXPECT_TRUE(output.UntouchedOutsideSamples())
          << "code " << c.code << " layout " << c.layout << " extras " << c.extras << " order " << c.rowOrder;
    }
  }
}

TEST_F(ScaleFormats, AlphaInThePixelIsWrittenBackWithFurtherExtraChannels) {
  // RGBA with two extra channels: the pixel's alpha byte is the first, a plane the second.
  // The alpha must reach the output pixels, scaled: a left-to-right ramp stays a ramp.
  CallerImage input(0x0104, 2, 40, 10), output(0x0104, 2, 80, 20);
  // The ramp ends at 39 * 6 = 234 and does not wrap in a byte, which is why the last output column
  // can be asked to exceed 220. Component 4 stays flat at 50 to show that it is not mixed with the
  // alpha.
  input.Fill([](uint32_t x, uint32_t, uint16_t k) { return k == 3 ? x * 6 : (k == 4 ? 50u : 100u); });
  ASSERT_EQ(ScaleOnce(input, output, StartRecord(40, 10, 80, 20, 0x0104, 2)), 0);
  for (uint32_t y = 0; y < 20; ++y) {
    // Neighbours may be equal, since 80 columns are made from 40 source values, but the ramp must
    // never step back.
    for (uint32_t x = 1; x < 80; ++x) ASSERT_GE(output.Get(x, y, 3), output.Get(x - 1, y, 3)) << x;
    EXPECT_EQ(output.Get(0, y, 3), 0u);
    EXPECT_GT(output.Get(79, y, 3), 220u);
    EXPECT_EQ(output.Get(40, y, 4), 50u);
  }
}

}  // namespace
