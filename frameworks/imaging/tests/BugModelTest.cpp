// Bug models: the dictionary form for each shape and what loading makes of damaged
// dictionaries, and the properties of a bug drawn into mask tiles and images.
#include "ImagingTestSupport.h"

#include <ZRCore/ZRTile.h>

#include <CoreFoundation/CoreFoundation.h>

#include <cmath>
#include <string>

using namespace imagingtest;

namespace {

using Tile = zrtest::Held<__ZRTile, [](__ZRTile* t) { ZRTileRelease(t); }>;

// A bug with a value other than the default in every stored field.
BugModel MakeBug(ZRPreviewBugShape shape) {
  BugModel bug(ZRPreviewBugModelCreate());
  EXPECT_EQ(ZRPreviewBugModelSetBugShape(bug.get(), shape), 0);
  EXPECT_EQ(ZRPreviewBugModelSetInverted(bug.get(), shape == kZRPreviewBugShapeRoundInverted), 0);
  EXPECT_EQ(ZRPreviewBugModelSetBugCenterRI(bug.get(), ZRPointF{0.3f, 0.7f}), 0);
  EXPECT_EQ(ZRPreviewBugModelSetHorzRadiusPercent(bug.get(), 0.2f), 0);
  EXPECT_EQ(ZRPreviewBugModelSetVertExtentPercent(bug.get(), 0.15f), 0);
  // Top and bottom extents differ, 0.05 against 0.3, so a mix-up of the two in storing or loading
  // would show.
  EXPECT_EQ(ZRPreviewBugModelSetVertTopExtentPercent(bug.get(), 0.05f), 0);
  EXPECT_EQ(ZRPreviewBugModelSetVertBotExtentPercent(bug.get(), 0.3f), 0);
  EXPECT_EQ(ZRPreviewBugModelSetRotationAngle(bug.get(), 1.25f), 0);
  EXPECT_EQ(ZRPreviewBugModelSetMaskOpacityPercent(bug.get(), 0.6f), 0);
  EXPECT_EQ(ZRPreviewBugModelSetFeatherAmountPercent(bug.get(), 0.35f), 0);
  return bug;
}

TEST(BugModels, KeepEveryStoredFieldThroughTheirDictionaryForEachShape) {
  for (ZRPreviewBugShape shape :
       {kZRPreviewBugShapeLinear, kZRPreviewBugShapeRound, kZRPreviewBugShapeRoundInverted}) {
    SCOPED_TRACE(shape);
    BugModel bug = MakeBug(shape);
    // The target is set on the source bug alone: Equal must hold without it, and a target that
    // leaked into the dictionary would fail the last check.
    ASSERT_EQ(ZRPreviewBugModelSetTargetSizeInPixels(bug.get(), ZRSize{640, 480}), 0);
    zrtest::Owned<CFDictionaryRef> dictionary(ZRPreviewBugModelCreateDictionaryFromModel(bug.get()));
    ASSERT_NE(dictionary.get(), nullptr);
    BugModel loaded(ZRPreviewBugModelCreate());
    ASSERT_EQ(ZRPreviewBugModelInitWithDictionary(loaded.get(), dictionary.get()), 0);
    EXPECT_TRUE(ZRPreviewBugModelEqual(bug.get(), loaded.get()));
    // Exactly, not only within the tolerance of Equal.
    EXPECT_EQ(ZRPreviewBugModelGetBugShape(loaded.get()), shape);
    EXPECT_EQ(ZRPreviewBugModelGetInverted(loaded.get()), shape == kZRPreviewBugShapeRoundInverted);
    // These come back bit for bit, as a float does when kept as a float or widened to a double; a
    // lossy stored form would fail.
    EXPECT_EQ(ZRPreviewBugModelGetBugCenterRI(loaded.get()).y, 0.7f);
    EXPECT_EQ(ZRPreviewBugModelGetHorzRadiusPercent(loaded.get()), 0.2f);
    EXPECT_EQ(ZRPreviewBugModelGetVertBotExtentPercent(loaded.get()), 0.3f);
    EXPECT_EQ(ZRPreviewBugModelGetRotationAngle(loaded.get()), 1.25f);
    EXPECT_EQ(ZRPreviewBugModelGetFeatherAmountPercent(loaded.get()), 0.35f);
    // The target belongs to the layer, not to the stored bug.
    EXPECT_EQ(ZRPreviewBugModelGetTargetSizeInPixels(loaded.get()).width, 0);
  }
}

// Sets one key of a dictionary made from a default bug.
CFMutableDictionaryRef DictionaryWith(CFStringRef key, CFTypeRef value) {
  BugModel bug(ZRPreviewBugModelCreate());
  zrtest::Owned<CFDictionaryRef> stored(ZRPreviewBugModelCreateDictionaryFromModel(bug.get()));
  // Capacity 0 puts no limit on the size of the copy. The copy holds its own references to the
  // values, so it outlives the stored dictionary released at return, and the caller owns it.
  CFMutableDictionaryRef dictionary = CFDictionaryCreateMutableCopy(nullptr, 0, stored.get());
  if (value) {
    CFDictionarySetValue(dictionary, key, value);
  } else {
    CFDictionaryRemoveValue(dictionary, key);
  }
  return dictionary;
}

TEST(BugModels, LoadDefaultsOrHeldValuesFromDamagedDictionaries) {
  const float nan = std::nanf("");
  const float seven = 7.0f;
  const float far = -100.0f;
  const int32_t one = 1;
  // CFNumberCreate reads through a pointer, hence the named variables. These holders own the
  // numbers for the whole test; the cases keep bare pointers.
  zrtest::Owned<CFNumberRef> nanNumber(CFNumberCreate(nullptr, kCFNumberFloat32Type, &nan));
  zrtest::Owned<CFNumberRef> sevenNumber(CFNumberCreate(nullptr, kCFNumberFloat32Type, &seven));
  zrtest::Owned<CFNumberRef> farNumber(CFNumberCreate(nullptr, kCFNumberFloat32Type, &far));
  zrtest::Owned<CFNumberRef> oneNumber(CFNumberCreate(nullptr, kCFNumberSInt32Type, &one));
  struct Case {
    const char* name;
    CFStringRef key;
    CFTypeRef value;  // null: the key is missing
    std::function<bool(__ZRPreviewBugModel*)> check;
  };
  // Loading treats damage in three ways. A missing key, an unusable type or a NaN gives the
  // default, such as 0.5 for the feather. A finite number outside the range moves to the nearest
  // bound: -100 becomes -4 for the centre and 0 for the radius. A rotation is wrapped instead. The
  // number 1 is accepted as true for Inverted, but not as a shape.
  const Case cases[] = {
      {"missing opacity", CFSTR("Opacity"), nullptr,
       [](__ZRPreviewBugModel* m) { return ZRPreviewBugModelGetMaskOpacityPercent(m) == 1.0f; }},
      {"opacity as text", CFSTR("Opacity"), CFSTR("half"),
       [](__ZRPreviewBugModel* m) { return ZRPreviewBugModelGetMaskOpacityPercent(m) == 1.0f; }},
      {"opacity above the range", CFSTR("Opacity"), sevenNumber.get(),
       [](__ZRPreviewBugModel* m) { return ZRPreviewBugModelGetMaskOpacityPercent(m) == 1.0f; }},
      {"feather not a number", CFSTR("Feather"), nanNumber.get(),
       [](__ZRPreviewBugModel* m) { return ZRPreviewBugModelGetFeatherAmountPercent(m) == 0.5f; }},
      {"centre far outside", CFSTR("CenterX"), farNumber.get(),
       [](__ZRPreviewBugModel* m) { return ZRPreviewBugModelGetBugCenterRI(m).x == -4.0f; }},
      {"radius below 0", CFSTR("HorizontalRadius"), farNumber.get(),
       [](__ZRPreviewBugModel* m) { return ZRPreviewBugModelGetHorzRadiusPercent(m) == 0.0f; }},
      {"rotation past a turn", CFSTR("Rotation"), sevenNumber.get(),
       [](__ZRPreviewBugModel* m) {
         // 7 radians is past a full turn of about 6.2832, so about 0.7168 remains. The margin of
         // 1e-6 leaves room for rounding in float.
         return std::fabs(ZRPreviewBugModelGetRotationAngle(m) - (7.0 - 2 * M_PI)) < 1e-6;
       }},
      {"unknown shape", CFSTR("Shape"), CFSTR("bsXX"),
       [](__ZRPreviewBugModel* m) { return ZRPreviewBugModelGetBugShape(m) == kZRPreviewBugShapeLinear; }},
      {"shape as a number", CFSTR("Shape"), oneNumber.get(),
       [](__ZRPreviewBugModel* m) { return ZRPreviewBugModelGetBugShape(m) == kZRPreviewBugShapeLinear; }},
      {"inversion as a number", CFSTR("Inverted"), oneNumber.get(),
       [](__ZRPreviewBugModel* m) { return ZRPreviewBugModelGetInverted(m); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zrtest::Owned<CFMutableDictionaryRef> dictionary(DictionaryWith(c.key, c.value));
    // A bug with other values first, so that a field left alone would show.
    BugModel bug = MakeBug(kZRPreviewBugShapeRound);
    // MakeBug leaves opacity 0.6 and feather 0.35, so the expected 1.0 and 0.5 cannot be
    // leftovers: loading has to write a field even when its key is absent.
    ASSERT_EQ(ZRPreviewBugModelInitWithDictionary(bug.get(), dictionary.get()), 0);
    EXPECT_TRUE(c.check(bug.get()));
  }
  // An empty dictionary loads the defaults whole.
  zrtest::Owned<CFDictionaryRef> empty(CFDictionaryCreate(nullptr, nullptr, nullptr, 0, nullptr, nullptr));
  BugModel bug = MakeBug(kZRPreviewBugShapeRound);
  BugModel fresh(ZRPreviewBugModelCreate());
  ASSERT_EQ(ZRPreviewBugModelInitWithDictionary(bug.get(), empty.get()), 0);
  EXPECT_TRUE(ZRPreviewBugModelEqual(bug.get(), fresh.get()));
  // Null is an error, unlike an empty dictionary, which is a valid bug made up of defaults.
  EXPECT_EQ(ZRPreviewBugModelInitWithDictionary(bug.get(), nullptr), kZRBadArgumentErr);
}

TEST(BugModels, HoldSetValuesInsideTheirRangesAndRefuseWhatIsNoNumber) {
  BugModel bug(ZRPreviewBugModelCreate());
  EXPECT_EQ(ZRPreviewBugModelSetMaskOpacityPercent(bug.get(), 1.5f), 0);
  // A finite value out of range is not an error: the setter reports success and stores the nearest
  // bound, here 1.0 for 1.5.
  EXPECT_EQ(ZRPreviewBugModelGetMaskOpacityPercent(bug.get()), 1.0f);
  EXPECT_EQ(ZRPreviewBugModelSetFeatherAmountPercent(bug.get(), std::nanf("")), kZRBadArgumentErr);
  EXPECT_EQ(ZRPreviewBugModelGetFeatherAmountPercent(bug.get()), 0.5f);
  // Infinity is refused like NaN, not moved to a bound, and one bad coordinate is enough although
  // y is valid.
  EXPECT_EQ(ZRPreviewBugModelSetBugCenterRI(bug.get(), ZRPointF{INFINITY, 0.5f}), kZRBadArgumentErr);
  EXPECT_EQ(ZRPreviewBugModelSetBugShape(bug.get(), ZRFourCharCode("bsZZ")), kZRBadArgumentErr);
  EXPECT_EQ(ZRPreviewBugModelSetTargetSizeInPixels(bug.get(), ZRSize{-1, 5}), kZRBadArgumentErr);
}

TEST(BugModels, CompareTheirShapesButNotTheirTargetOrEditingState) {
  BugModel a = MakeBug(kZRPreviewBugShapeRound);
  BugModel b(ZRPreviewBugModelCreateCopy(a.get()));
  ASSERT_EQ(ZRPreviewBugModelSetTargetSizeInPixels(b.get(), ZRSize{10, 10}), 0);
  ASSERT_EQ(ZRPreviewBugModelSetConstraintBitfield(b.get(), kZRPreviewBugConstraintShift), 0);
  EXPECT_TRUE(ZRPreviewBugModelEqual(a.get(), b.get()));
  ASSERT_EQ(ZRPreviewBugModelSetFeatherAmountPercent(b.get(), 0.35f + 1e-4f), 0);
  EXPECT_FALSE(ZRPreviewBugModelEqual(a.get(), b.get()));
  // Copying removes the feather difference, so the inequality after the next setter is down to the
  // inversion flag alone.
  ASSERT_EQ(ZRPreviewBugModelCopy(b.get(), a.get()), 0);
  EXPECT_TRUE(ZRPreviewBugModelEqual(a.get(), b.get()));
  ASSERT_EQ(ZRPreviewBugModelSetInverted(b.get(), true), 0);
  EXPECT_FALSE(ZRPreviewBugModelEqual(a.get(), b.get()));
  EXPECT_FALSE(ZRPreviewBugModelEqual(a.get(), nullptr));
}

// A bug drawn into an 8-bit tile covering the image (200 x 100) that starts at 1.0.
class BugTiles : public ::testing::Test {
 protected:
  static constexpr int32_t kWidth = 200;
  static constexpr int32_t kHeight = 100;

  // Round bug at the centre: half axes 50 and 40 pixels, feather 0.5, opacity 1.
  BugModel RoundBug() {
    BugModel bug(ZRPreviewBugModelCreate());
    EXPECT_EQ(ZRPreviewBugModelSetBugShape(bug.get(), kZRPreviewBugShapeRound), 0);
    // The horizontal radius is a share of the width, 0.25 * 200 = 50, and the vertical extent a
    // share of the height, 0.4 * 100 = 40.
    EXPECT_EQ(ZRPreviewBugModelSetHorzRadiusPercent(bug.get(), 0.25f), 0);
    EXPECT_EQ(ZRPreviewBugModelSetVertExtentPercent(bug.get(), 0.4f), 0);
    return bug;
  }

  // The tile may sit anywhere, but the image passed to the drawing call stays 200 x 100 at the
  // origin. The bug's percentages refer to that image, so a shifted tile shows another part of the
  // same bug.
  std::vector<uint8_t> Draw(__ZRPreviewBugModel* bug, ZRRect tileRect = ZRRect{0, 0, kWidth, kHeight}) {
    Tile tile(ZRTileCreateWithParams(tileRect.x, tileRect.y, tileRect.width, tileRect.height, 1, 8, true));
    auto* pixels = static_cast<uint8_t*>(ZRTileGetDataPtr(tile.get()));
    // A start of 255 stands for 1.0 and lets the result be read as the bug's own value. Filling
    // and copying take the rows as packed, one byte per pixel with no padding, so pixel (x, y)
    // lies at y * width + x.
    std::memset(pixels, 255, static_cast<size_t>(tileRect.width) * tileRect.height);
    EXPECT_EQ(ZRPreviewBugModelApplyToTile(bug, tile.get(), ZRRect{0, 0, kWidth, kHeight}), 0);
    return std::vector<uint8_t>(pixels, pixels + static_cast<size_t>(tileRect.width) * tileRect.height);
  }

  static uint8_t At(const std::vector<uint8_t>& pixels, int32_t x, int32_t y, int32_t width = kWidth) {
    return pixels[static_cast<size_t>(y * width + x)];
  }
};

TEST_F(BugTiles, RoundBugIsOneInsideFallsMonotonouslyAcrossTheFeatherAndIsZeroOutside) {
  BugModel bug = RoundBug();
  const std::vector<uint8_t> pixels = Draw(bug.get());
  EXPECT_EQ(At(pixels, 100, 50), 255);  // the centre
  // Relative to the half axes the point lies at sqrt((10/50)^2 + (5/40)^2), about 0.24, well
  // inside the 0.5 where the feather starts.
  EXPECT_EQ(At(pixels, 110, 55), 255);  // inside the shrunk ellipse
  EXPECT_EQ(At(pixels, 160, 50), 0);    // past the half axis of 50
  EXPECT_EQ(At(pixels, 0, 0), 0);
  EXPECT_EQ(At(pixels, 199, 99), 0);
  // Along the row through the centre the value never rises on the way out, and the band
  // between 25 and 50 pixels out holds values between.
  int between = 0;
  for (int32_t x = 100; x < kWidth - 1; ++x) {
    EXPECT_GE(At(pixels, x, 50), At(pixels, x + 1, 50)) << x;
    between += At(pixels, x, 50) > 0 && At(pixels, x, 50) < 255;
  }
  // The 25-pixel band could give about 25 intermediate values; asking for 20 allows for ends that
  // round to 255 or 0.
  EXPECT_GE(between, 20);
}

TEST_F(BugTiles, InversionGivesOneMinusTheValue) {
  BugModel bug = RoundBug();
  const std::vector<uint8_t> plain = Draw(bug.get());
  ASSERT_EQ(ZRPreviewBugModelSetInverted(bug.get(), true), 0);
  const std::vector<uint8_t> inverted = Draw(bug.get());
  // Each drawing rounds on its own, so a pair may miss 255 by one: 127.5 can become 128 in both.
  // ASSERT stops at the first bad pixel.
  for (size_t i = 0; i < plain.size(); ++i) ASSERT_NEAR(inverted[i], 255 - plain[i], 1) << i;
}

TEST_F(BugTiles, HalfATurnOfASymmetricBugChangesNothing) {
  BugModel bug = RoundBug();
  const std::vector<uint8_t> upright = Draw(bug.get());
  // The float nearest to pi is not pi itself, so turned coordinates are slightly off; the
  // tolerance of 1 absorbs that.
  ASSERT_EQ(ZRPreviewBugModelSetRotationAngle(bug.get(), static_cast<float>(M_PI)), 0);
  const std::vector<uint8_t> turned = Draw(bug.get());
  for (size_t i = 0; i < upright.size(); ++i) ASSERT_NEAR(turned[i], upright[i], 1) << i;
  // A quarter turn of this ellipse does change it: the test above is not vacuous.
  ASSERT_EQ(ZRPreviewBugModelSetRotationAngle(bug.get(), static_cast<float>(M_PI / 2)), 0);
  EXPECT_NE(Draw(bug.get()), upright);
}

TEST_F(BugTiles, LinearBugIsOneAboveItsBandAndZeroBelow) {
  BugModel bug(ZRPreviewBugModelCreate());
  // The centre stays at its default, the middle of the image at row 50; extents of 0.1 * 100 put
  // the band 10 rows to either side.
  ASSERT_EQ(ZRPreviewBugModelSetVertTopExtentPercent(bug.get(), 0.1f), 0);
  ASSERT_EQ(ZRPreviewBugModelSetVertBotExtentPercent(bug.get(), 0.1f), 0);
  const std::vector<uint8_t> pixels = Draw(bug.get());
  for (int32_t y = 0; y < kHeight - 1; ++y) EXPECT_GE(At(pixels, 30, y), At(pixels, 30, y + 1)) << y;
  EXPECT_EQ(At(pixels, 30, 39), 255);  // above the band from 40 to 60
  EXPECT_EQ(At(pixels, 30, 60), 0);
  EXPECT_GT(At(pixels, 30, 50), 0);
  EXPECT_LT(At(pixels, 30, 50), 255);
  EXPECT_EQ(At(pixels, 30, 50), At(pixels, 170, 50));  // unturned: the same across the image
}

TEST_F(BugTiles, OpacityScalesWhatTheBugTakesAway) {
  BugModel bug = RoundBug();
  ASSERT_EQ(ZRPreviewBugModelSetMaskOpacityPercent(bug.get(), 0.5f), 0);
  const std::vector<uint8_t> pixels = Draw(bug.get());
  // The result follows 1 - opacity * (1 - value). At the centre the value is 1 and nothing is
  // taken away; at the corner it is 0, giving 0.5, and 127.5 rounds to 128.
  EXPECT_EQ(At(pixels, 100, 50), 255);
  EXPECT_EQ(At(pixels, 0, 0), 128);
}

TEST_F(BugTiles, TouchOnlyThePartOfATileInsideTheImage) {
  BugModel bug = RoundBug();
  const std::vector<uint8_t> whole = Draw(bug.get());
  // A tile from x 150 to 249, half of it past the image's right edge.
  const std::vector<uint8_t> edge = Draw(bug.get(), ZRRect{150, 0, 100, kHeight});
  for (int32_t y = 0; y < kHeight; ++y) {
    for (int32_t x = 0; x < 100; ++x) {
      // Tile column x is image column 150 + x, so columns 0 to 49 must match the whole drawing and
      // 50 to 99 must keep the starting 255. Column 150 is at the ellipse's rim, so the inside
      // half is near 0 and drawing past the edge would stand out.
      const uint8_t expected = 150 + x < kWidth ? At(whole, 150 + x, y) : 255;
      ASSERT_EQ(At(edge, x, y, 100), expected) << x << ", " << y;
    }
  }
}

TEST(BugImages, DrawnWholeOrTileByTileGiveTheSameMask) {
  // The bug mask is drawn both ways: whole by the document, tile by tile by the bug tool.
  BugModel bug = MakeBug(kZRPreviewBugShapeRound);
  Image whole = MakeMask(700, 300, 16, {}, kZRImageDataSourceTiled);
  Image tiled = MakeMask(700, 300, 16, {}, kZRImageDataSourceTiled);
  for (__ZRImage* image : {whole.get(), tiled.get()}) ASSERT_EQ(ZRPreviewMaskFillMaskImage(image, false, 1.0f), 0);
  ASSERT_EQ(ZRPreviewBugModelApplyToImage(bug.get(), whole.get()), 0);
  for (int32_t row = 0; row < 1; ++row) {
    // 700 x 300 takes two tile columns and one row here, so the loops visit the whole grid and the
    // seam between the tiles is compared too.
    for (int32_t column = 0; column < 2; ++column) {
      __ZRTile* tile = nullptr;
      ASSERT_EQ(ZRImageGetNativeTile2(tiled.get(), row, column, 0, &tile), 0);
      // The bounds of the whole image go in, not those of the tile; otherwise the percentages
      // would apply to the tile and give a separate ellipse in either one.
      ASSERT_EQ(ZRPreviewBugModelApplyToTile(bug.get(), tile, ZRImageGetBounds(tiled.get())), 0);
      ZRTileSetDirty(tile, true);
      ZRTileReleaseUse(tile);
    }
  }
  EXPECT_EQ(Samples(whole.get()), Samples(tiled.get()));
  // Two untouched masks would be equal too, so this rules out drawing that did nothing: 65535 is
  // 1.0 in 16 bits.
  EXPECT_NE(Samples(whole.get()), std::vector<double>(700 * 300, 65535.0));
}

TEST(BugImages, RefuseTilesOfMoreThanOneSamplePerPixel) {
  BugModel bug(ZRPreviewBugModelCreate());
  Tile tile(ZRTileCreateWithParams(0, 0, 4, 4, 2, 8, true));
  EXPECT_EQ(ZRPreviewBugModelApplyToTile(bug.get(), tile.get(), ZRRect{0, 0, 4, 4}), kZRUnsupportedDepthErr);
}

TEST(BugImages, BoundTheEllipseInTheTargetsPixels) {
  BugModel bug(ZRPreviewBugModelCreate());
  EXPECT_TRUE(ZRRectEmpty(ZRPreviewBugModelGetBugBoundsInImageCoords(bug.get())));  // no target yet
  ASSERT_EQ(ZRPreviewBugModelSetTargetSizeInPixels(bug.get(), ZRSize{200, 100}), 0);
  EXPECT_TRUE(ZRRectEqual(ZRPreviewBugModelGetBugBoundsInImageCoords(bug.get()), ZRRect{0, 0, 200, 100}));
  ASSERT_EQ(ZRPreviewBugModelSetBugShape(bug.get(), kZRPreviewBugShapeRound), 0);
  ASSERT_EQ(ZRPreviewBugModelSetHorzRadiusPercent(bug.get(), 0.25f), 0);
  ASSERT_EQ(ZRPreviewBugModelSetVertExtentPercent(bug.get(), 0.4f), 0);
  // The centre (100, 50) with half axes 0.25 * 200 = 50 and 0.4 * 100 = 40 spans x 50 to 150 and y
  // 10 to 90.
  EXPECT_TRUE(ZRRectEqual(ZRPreviewBugModelGetBugBoundsInImageCoords(bug.get()), ZRRect{50, 10, 100, 80}));
  // A quarter turn swaps the extents; the taller one is clipped to the image.
  ASSERT_EQ(ZRPreviewBugModelSetRotationAngle(bug.get(), static_cast<float>(M_PI / 2)), 0);
  // Half the width is now 40, from x 60 to 140, and half the height 50, from y 0 to 100.
  EXPECT_TRUE(ZRRectEqual(ZRPreviewBugModelGetBugBoundsInImageCoords(bug.get()), ZRRect{60, 0, 80, 100}));
}

}  // namespace
