// Values of the simple bundles: 8-bit colours through the float parameters, the Photo
// Filter's angle through turns of the photo, comparisons across classes, and one class
// under several ids.
#include "BundleTestSupport.h"

#include "ZRCoreStackBundleEffectsBlackAndWhite.h"
#include "ZRCoreStackBundlePhotoFilter.h"
#include "ZRCoreStackBundleSplitTone.h"
#include "ZRCoreStackBundleToneEnhancer.h"
#include "ZRCoreStackBundleVignette.h"

#include <ZRCore/ZRColor.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>

namespace {

using bundletest::MakeBundle;

// One colour goes through four setters on three bundle classes and must come back unchanged from
// each getter, then the resets must discard it.
TEST(BundleValues, ColoursReadBackAsTheyWereSet) {
  auto split = MakeBundle<ZRCoreStackBundleSplitTone>("group_effects", "bundle_split_tone");
  auto photo = MakeBundle<ZRCoreStackBundlePhotoFilter>("group_effects", "bundle_photo_filter");
  auto toner = MakeBundle<ZRCoreStackBundleEffectsBlackAndWhite>("group_effects", "bundle_effects_black_and_white");
  ASSERT_TRUE(split.get() && photo.get() && toner.get());
  // Every 8-bit value survives the float parameter: value × 255 + 0.5, truncated.
  const int components[][3] = {{255, 128, 0}, {0, 0, 0}, {1, 254, 127}, {200, 17, 99}};
  // For example, 128 is stored as 128 / 255, about 0.50196, and reads back as 128.5 truncated to
  // 128. Without the added half, a quotient rounded slightly down would come back one too low.
  for (const auto& c : components) {
    const ZRColor color(c[0], c[1], c[2], 255);
    split->setHiliteColor(color);
    split->setShadowColor(color);
    photo->setColor1(color);
    toner->setTonerHiliteColor(color);
    for (const ZRColor& read : {split->hiliteColor(), split->shadowColor(), photo->color1(), toner->tonerHiliteColor()}) {
      EXPECT_EQ(c[0], read.red());
      EXPECT_EQ(c[1], read.green());
      EXPECT_EQ(c[2], read.blue());
      EXPECT_EQ(255, read.alpha());
    }
  }
  // Resetting a colour gives the item's default back.
  split->resetHiliteColor();
  // The last colour set was (200, 17, 99), so white here can only come from the reset.
  EXPECT_EQ(ZRColor(255, 255, 255, 255), split->hiliteColor());
  photo->resetColor1();
  EXPECT_EQ(ZRColor(255, 128, 0, 255), photo->color1());
}

// The sum of start and turn wraps into 0 up to but not including 360: 0 - 90 gives 270, 350 + 20
// gives 10, and 45 + 315 lands on 360 and reads as 0.
TEST(BundleValues, PhotoFilterAngleTurnsWithThePhotoAndStaysBelow360) {
  auto photo = MakeBundle<ZRCoreStackBundlePhotoFilter>("group_effects", "bundle_photo_filter");
  ASSERT_TRUE(photo.get());
  const struct {
    float start, turn, expected;
  } cases[] = {
      {0, -90, 270}, {0, 0, 0}, {350, 20, 10}, {0, 720, 0}, {300, 90, 30}, {90, -450, 0}, {45, 315, 0},
  };
  // One bundle serves all cases, so each must write its start angle first or it would carry on
  // from the previous result.
  for (const auto& c : cases) {
    photo->updatePosition(static_cast<int32_t>(c.start), 0.5f, 0.5f);
    ZRCoreRotateParams turn;
    // The kind follows the sign of the angle; a turn of 0 counts as counter-clockwise and must
    // still leave the angle alone.
    turn.kind = c.turn > 0 ? kZRCoreRotateKindClockwise : kZRCoreRotateKindCounterClockwise;
    turn.angle = c.turn;
    ASSERT_EQ(0, photo->rotate(turn));
    EXPECT_FLOAT_EQ(c.expected, photo->photoStackItem()->paramFloat(CFSTR(ZRPARAM_PhotoRotationAngle)))
        << c.start << " + " << c.turn;
    // The integer getter must agree with the float parameter; the expected angles are whole, so
    // the cast loses nothing.
    EXPECT_EQ(static_cast<int32_t>(c.expected), photo->rotationPosition());
  }
}

TEST(BundleValues, ABundleOfAnotherClassIsNeverEqual) {
  // Split Tone and Vignette both have one default item: equal parameters in that sense.
  auto split = MakeBundle<ZRCoreStackBundleSplitTone>("group_effects", "bundle_split_tone");
  auto vignette = MakeBundle<ZRCoreStackBundleVignette>("group_effects", "bundle_vignette");
  auto otherSplit = MakeBundle<ZRCoreStackBundleSplitTone>("group_effects", "bundle_split_tone");
  ASSERT_TRUE(split.get() && vignette.get() && otherSplit.get());
  EXPECT_FALSE(*split.get() == *vignette.get());
  // Both orders are checked, since a comparison chosen by its left operand could be right one way
  // and wrong the other.
  EXPECT_FALSE(*vignette.get() == *split.get());
  // These are two separate objects, so equality rests on class and values, not identity; one
  // changed colour is enough to end it.
  EXPECT_TRUE(*split.get() == *otherSplit.get());
  otherSplit->setShadowColor(ZRColor(10, 20, 30, 255));
  EXPECT_FALSE(*split.get() == *otherSplit.get());
}

TEST(BundleValues, ToneClassBehavesTheSameUnderEachId) {
  auto curves = MakeBundle<ZRCoreStackBundleToneEnhancer>("group_develop", "bundle_curves");
  auto tone = MakeBundle<ZRCoreStackBundleToneEnhancer>("group_effects", "bundle_tone_enhancer");
  ASSERT_TRUE(curves.get() && tone.get());
  for (ZRCoreStackBundleToneEnhancer* bundle : {curves.get(), tone.get()}) {
    ASSERT_NE(nullptr, bundle->filter());
    CFMutableDictionaryRef values =
        CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    float exposure = 0.75f;
    CFNumberRef number = CFNumberCreate(nullptr, kCFNumberFloatType, &exposure);
    CFDictionarySetValue(values, CFSTR(ZRPARAM_ToneEnhancerExposure), number);
    // The dictionary's value callbacks retain the number, so this reference can go at once.
    CFRelease(number);
    // The values must be in place before Auto is switched on, because that call writes them into
    // the filter.
    bundle->setAutoAdjustValues(values);
    CFRelease(values);
    EXPECT_EQ(0, bundle->setAutoAdjust(true, true));
    EXPECT_FLOAT_EQ(0.75f, bundle->filter()->paramFloat(CFSTR(ZRPARAM_ToneEnhancerExposure)));
    EXPECT_EQ(0, bundle->setAutoAdjust(false, true));
    // Exposure was never set by hand, so switching Auto off returns it to 0.
    EXPECT_FLOAT_EQ(0.0f, bundle->filter()->paramFloat(CFSTR(ZRPARAM_ToneEnhancerExposure)));
  }
}

}  // namespace
