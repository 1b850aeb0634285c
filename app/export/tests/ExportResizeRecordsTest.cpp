// The resize preset record and the arithmetic the resize panes share: unit conversions,
// edge fits, preview proxy sizes and tile counts.
#include "KLExportResizeUnits.h"
#include "KLResizePreset.h"

#include <ZRCore/ZRDictionary.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <CoreFoundation/CoreFoundation.h>
#include <gtest/gtest.h>

#include <memory>

namespace {

namespace units = KLExportResizeUnits;

// The type callbacks make the dictionary retain its keys and values, so setInt can release both
// right after storing them. The caller owns the returned dictionary and releases it.
CFMutableDictionaryRef newDictionary() {
  return CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
}

void setInt(CFMutableDictionaryRef dict, const char* key, int value) {
  CFStringRef name = CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8);
  CFNumberRef number = CFNumberCreate(nullptr, kCFNumberIntType, &value);
  CFDictionarySetValue(dict, name, number);
  CFRelease(number);
  CFRelease(name);
}

}  // namespace

// The source dictionary holds a name and nothing else, so the getters below show what a missing
// key turns into: false, 0, 0.0 or an empty string.
TEST(export_resize_preset, CommonKeysOnlyLoadAsEverySettingAtItsDefault) {
  CFMutableDictionaryRef data = newDictionary();
  CFDictionarySetValue(data, CFSTR("presetName"), CFSTR("Big"));
  KLResizePreset preset;
  preset.initWithPresetData(data);
  // Released before the getters run: the preset has to hold whatever it still needs from the
  // dictionary on its own.
  CFRelease(data);

  EXPECT_EQ(QString("Big"), ZRQtStringUtils::createQStringFromCFStringRef(preset.name().toCFString()));
  EXPECT_FALSE(preset.getPhotoSizeEnabled());
  EXPECT_FALSE(preset.getSharpeningEnabled());
  EXPECT_FALSE(preset.getTilingEnabled());
  EXPECT_FALSE(preset.getGWEnable());
  EXPECT_EQ(0, preset.getResizeToFix());
  EXPECT_EQ(0.0, preset.getWidth());
  EXPECT_EQ(0.0, preset.getGWthickness());
  EXPECT_TRUE(preset.getTilingFileName().isEmpty());
  // Every setting key is present afterwards, with its kind.
  const ZRDictionary stored{static_cast<CFDictionaryRef>(preset.presetData())};
  // Keys are matched letter for letter, so these strings must equal the ones the record writes,
  // SharpeningPrefShadowThresholx included.
  for (const char* key : {"PhotoSizeEnabled", "WidthPref", "PhotoSizePresetName", "SharpeningPrefShadowThresholx",
                          "TilingFileName", "Dynamic", "GalleryWrapThickness", "GalleryWrapOverlayColorA"}) {
    CFStringRef name = CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8);
    EXPECT_TRUE(stored.containsKey(name)) << key;
    CFRelease(name);
  }
  // The bookmark is the exception to the filling-in of defaults: without one in the source, no
  // entry for it appears.
  EXPECT_FALSE(stored.containsKey(CFSTR("file_bookmark")));
}

// A stored number counts as true only above 0, so 2 turns tiling on while -1 leaves sharpening
// off. The second half sends a fraction, a string and a boolean through the XML form and back.
TEST(export_resize_preset, BooleansCountOnlyPositiveValuesAndSurviveTheDataForm) {
  CFMutableDictionaryRef data = newDictionary();
  setInt(data, "TilingEnabled", 2);
  setInt(data, "SharpeningEnabledPref", -1);
  KLResizePreset loaded;
  loaded.initWithPresetData(data);
  CFRelease(data);
  EXPECT_TRUE(loaded.getTilingEnabled());
  EXPECT_FALSE(loaded.getSharpeningEnabled());

  loaded.setGWOverlayColorG(0.5);
  loaded.setTilingFileName("tile");
  // 8.25 and 0.5 have exact binary forms, which is why the doubles can be compared with EXPECT_EQ
  // after the round trip.
  loaded.setTilingWidth(8.25);
  CFDataRef xml = loaded.createXMLData();
  std::unique_ptr<KLResizePreset> back(KLResizePreset::createFromXMLData(xml));
  CFRelease(xml);
  ASSERT_TRUE(back);
  EXPECT_EQ(0.5, back->getGWOverlayColorG());
  EXPECT_EQ("tile", back->getTilingFileName());
  EXPECT_EQ(8.25, back->getTilingWidth());
  EXPECT_TRUE(back->getTilingEnabled());

  // The length 10 covers the text without its terminating zero. Data that does not parse must give
  // a null pointer, not a preset full of defaults.
  CFDataRef junk = CFDataCreate(nullptr, reinterpret_cast<const UInt8*>("not a list"), 10);
  EXPECT_EQ(nullptr, KLResizePreset::createFromXMLData(junk));
  CFRelease(junk);
}

// Value and unit may be set in either order and must end in the same stored number, so the record
// has to apply the rule again when the unit changes after the value.
TEST(export_resize_preset, WrapThicknessKeepsTwoDecimalsInLengthsAndWholePixels) {
  struct Case {
    double value;
    int unit;
    bool unitFirst;
    double stored;
  };
  // Pixels lose their fraction toward zero: 12.9 becomes 12, and -3.5 becomes -3 where rounding
  // down would give -4. Lengths keep two decimals, so 1.234 becomes 1.23.
  const Case cases[] = {
      {2.7, TDU_INCHES, false, 2.7},  {2.7, TDU_INCHES, true, 2.7},   {1.234, TDU_CENTIMETERS, true, 1.23},
      {12.9, TDU_PIXELS, false, 12.0}, {12.9, TDU_PIXELS, true, 12.0}, {-3.5, TDU_PIXELS, true, -3.0},
  };
  for (const Case& c : cases) {
    KLResizePreset preset;
    if (c.unitFirst) preset.setGWThicknessUnit(c.unit);
    preset.setGWThickness(c.value);
    if (!c.unitFirst) preset.setGWThicknessUnit(c.unit);
    EXPECT_DOUBLE_EQ(c.stored, preset.getGWthickness()) << c.value << " unit " << c.unit;
    // And the same through the stored form.
    CFDataRef xml = preset.createXMLData();
    std::unique_ptr<KLResizePreset> back(KLResizePreset::createFromXMLData(xml));
    CFRelease(xml);
    EXPECT_DOUBLE_EQ(c.stored, back->getGWthickness());
  }
}

TEST(export_resize_units, LengthsAndResolutionsConvertWithTheSinglePrecisionFactors) {
  struct Case {
    int from;
    float value;
    int to;
    double resolution;
    float base;
    float expected;
    float tolerance;
  };
  // Lengths go through the resolution: 2400 pixels at 300 per inch are 8 inches, and 8 × 2.54 =
  // 20.32 cm. Percent goes through the base: 50 % of 3000 is 1500, and 750 of 3000 is 25 %.
  const Case cases[] = {
      {DU_INCHES, 8.0f, DU_PIXELS, 300.0, 1.0f, 2400.0f, 0.0f},
      {DU_PIXELS, 2400.0f, DU_CENTIMETERS, 300.0, 1.0f, 20.32f, 0.001f},
      {DU_MILLIMETERS, 25.4f, DU_INCHES, 300.0, 1.0f, 1.0f, 0.0001f},
      {DU_PIXELS, 2400.0f, DU_INCHES, 300.0, 1.0f, 8.0f, 0.0f},
      // Pixels to pixels is the value in single precision whatever the resolution.
      {DU_PIXELS, 1234.5678f, DU_PIXELS, 72.0, 0.0f, 1234.5678f, 0.0f},
      // Percent of the whole length; without a base it stays a number.
      {DU_PERCENT, 50.0f, DU_PIXELS, 300.0, 3000.0f, 1500.0f, 0.0f},
      {DU_PIXELS, 750.0f, DU_PERCENT, 300.0, 3000.0f, 25.0f, 0.0f},
      {DU_PERCENT, 50.0f, DU_PIXELS, 300.0, 0.0f, 50.0f, 0.0f},
      // A resolution of 0 leaves values unchanged.
      {DU_INCHES, 8.0f, DU_PIXELS, 0.0, 1.0f, 8.0f, 0.0f},
  };
  // A tolerance of 0 makes EXPECT_NEAR demand the exact single-precision result.
  for (const Case& c : cases)
    EXPECT_NEAR(c.expected, units::convertFromToDimensionUnit(c.from, c.value, c.to, c.resolution, c.base), c.tolerance)
        << c.from << " -> " << c.to << " " << c.value;

  // From unit 1 to unit 2 the number is divided by 2.54: 300 / 2.54 = 118.11. The way back gives
  // 118.11 × 2.54 = 299.9994, hence the tolerance; equal units must return the number untouched.
  EXPECT_NEAR(118.11f, units::convertFromToResolutionUnits(1, 300.0f, 2), 0.01f);
  EXPECT_NEAR(300.0f, units::convertFromToResolutionUnits(2, 118.11f, 1), 0.01f);
  EXPECT_EQ(300.0f, units::convertFromToResolutionUnits(1, 300.0f, 1));
}

TEST(export_resize_units, EdgeFitsFollowThePhotosAspect) {
  struct Case {
    int method;
    int edge;
    double aspect;
    int width, height;
  };
  // The aspect is width over height. At 1.5 a short edge of 1500 is the height, and the width
  // becomes 1500 × 1.5 = 2250; at 2/3 a long edge of 3000 is the height, and the width becomes
  // 2000.
  const Case cases[] = {
      {1, 1500, 6000.0 / 4000.0, 1500, 1000},  // long edge, landscape
      {2, 1500, 6000.0 / 4000.0, 2250, 1500},  // short edge, landscape
      {1, 3000, 4000.0 / 6000.0, 2000, 3000},  // long edge, portrait
      {2, 1000, 4000.0 / 6000.0, 1000, 1500},  // short edge, portrait
  };
  for (const Case& c : cases) {
    // The starting size matches none of the expected results, so a call that changed nothing would
    // fail here.
    int width = 800, height = 1200;
    units::fitEdge(c.method, c.edge, c.aspect, width, height);
    EXPECT_EQ(c.width, width) << c.method << " " << c.edge;
    EXPECT_EQ(c.height, height) << c.method << " " << c.edge;
  }
  // A photo without a height gives no aspect: the sizes stay.
  int width = 800, height = 1200;
  units::fitEdge(1, 3000, 0.0, width, height);
  EXPECT_EQ(800, width);
  EXPECT_EQ(1200, height);
}

TEST(export_resize_units, PreviewProxiesStayBetweenFourAnd1024Pixels) {
  // A width of 2 is doubled to reach 4, which takes the height from 600 to 1200; the 1024 limit
  // does not shrink it again.
  EXPECT_EQ(QSize(4, 1200), units::previewProxySize(2, 600, QSize()));
  // The long side sets the scale and the other side is truncated: 2000 × 1024 / 3000 = 682.67
  // gives 682. A valid third argument replaces the 1024 limit, as the next line shows.
  EXPECT_EQ(QSize(1024, 682), units::previewProxySize(3000, 2000, QSize()));
  EXPECT_EQ(QSize(300, 200), units::previewProxySize(3000, 2000, QSize(300, 300)));
  EXPECT_EQ(QSize(), units::previewProxySize(0, 2000, QSize()));
}

TEST(export_resize_units, TileCountsCountEveryStripOfAtLeastOnePixel) {
  struct Case {
    double total, tile, overlap;
    int count;
  };
  // Tiles advance by tile minus overlap: with 1000 and 100 they start at 0, 900, 1800 and 2700, so
  // 3000 needs 4. A remainder of 2 adds a tile, one of 0.5 does not. An overlap as large as the
  // tile leaves no advance, and the count is 1.
  const Case cases[] = {
      {3000, 1000, 0, 3}, {3000, 1000, 100, 4}, {3002, 1000, 0, 4}, {3000.5, 1000, 0, 3},
      {3000, 3500, 0, 1}, {3000, 1000, 1000, 1}, {3000, 1000, 1200, 1}, {6000, 2400, 0, 3}, {4500, 3000, 0, 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.count, units::tileCount(c.total, c.tile, c.overlap)) << c.total << " " << c.tile << " " << c.overlap;
}
