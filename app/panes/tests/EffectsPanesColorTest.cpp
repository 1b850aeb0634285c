// The colour and tone panes of the effects personality: Color Enhancer (white-balance
// presets, automatic colour and the preset it replaced, the gray dropper), Tone Enhancer's
// automatic tone against hand-set values, Bleach Bypass's tint chooser, Blur's type
// selector and centre pick, and Grunge's glow mode.
#include "DevelopPaneTestSupport.h"

#include "PCEmitter.h"
#include "ZRCoreStackBundleBlur.h"
#include "ZRCoreStackBundleColor.h"
#include "ZRCoreStackBundleToneEnhancer.h"
#include "ZRCoreStackPaneBleachBypass.h"
#include "ZRCoreStackPaneBlur.h"
#include "ZRCoreStackPaneCentering.h"
#include "ZRCoreStackPaneColorDropper.h"
#include "ZRCoreStackPaneColorEnhancer.h"
#include "ZRCoreStackPaneGrunge.h"
#include "ZRCoreStackPaneTargetBrightness.h"
#include "ZRCoreStackPaneToneEnhancer.h"

#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelToolButtonTypes.h>
#include <ZRWidgets/MavrelAdvancedWidget.h>
#include <ZRWidgets/MavrelColorPickerButton.h>
#include <ZRWidgets/MavrelCurvesWidget.h>
#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/MavrelGradientHSliderEditWidget.h>
#include <ZRWidgets/MavrelGradientSteppedHSliderEditWidget.h>
#include <ZRWidgets/MavrelHSliderEditWidget.h>
#include <ZRWidgets/MavrelLabel.h>
#include <ZRWidgets/MavrelSteppedHSliderEditWidget.h>
#include <ZRWidgets/MavrelToolButton.h>

#include <CoreFoundation/CFNumber.h>

#include <QSignalBlocker>

#include <algorithm>
#include <ZRQtStack/ZRFilterParameterKeys.h>

namespace {

using namespace developtest;

// The fixture writes the automatic values and reads the results through these same two keys, so a
// test can't inject one parameter and check another.
const CFStringRef kTemp = CFSTR(ZRPARAM_ColorEnhancerTemp);
const CFStringRef kTint = CFSTR(ZRPARAM_ColorEnhancerTint);

// The caller owns the returned dictionary and must release it, which is why each use wraps the
// result in CF<>. The type callbacks make the dictionary retain its keys and numbers, so the
// CFNumber made in each pass may drop its own reference when the pass ends. A key given twice
// keeps its last value.
CFMutableDictionaryRef Values(std::initializer_list<std::pair<CFStringRef, float>> entries) {
  CFMutableDictionaryRef values =
      CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  for (const auto& [key, value] : entries) {
    // CFNumberCreate reads raw memory through the pointer, so the local must be exactly the float
    // that kCFNumberFloatType announces.
    float number = value;
    CF<CFNumberRef> made(CFNumberCreate(nullptr, kCFNumberFloatType, &number));
    CFDictionarySetValue(values, key, made.get());
  }
  return values;
}

// Member order matters. The stack is built first because the bundle, the item and the pane are all
// initialised from it, and the pane takes the controller's address. Destruction runs backwards, so
// the pane goes before the controller and the stack it was given.
struct ColorEnhancer {
  DevelopStack stack{"group_effects"};
  SessionController controller;
  ZRCoreStackBundleColor* bundle = stack.add<ZRCoreStackBundleColor>("bundle_color_enhancer");
  // A bundle that could not be added leaves the item null, so a bad set-up gets as far as the test
  // body's checks instead of crashing in the initialiser.
  ZRCoreStackItem* item = bundle ? bundle->colorStackItem() : nullptr;
  PaneOn<ZRCoreStackPaneColorEnhancer> pane{stack, bundle, &controller};
  Ui_ZRCoreStackPaneColorEnhancer* ui() const { return pane->ui(); }
  MavrelComboBox* presets() const { return ui()->whiteBalanceComboBox; }

  // Automatic colour values as a render computes them (loading a state drops them).
  void giveAutoValues(float temperature = 0.3f, float tint = -0.2f) {
    CF<CFMutableDictionaryRef> values(Values({{kTemp, temperature}, {kTint, tint}}));
    bundle->setAutoAdjustValues(values.get());
  }
  // The list opened, the pointer over the preset, the list closed on it.
  void choose(int mode) {
    // The order copies what a mouse choice sends: highlight, popup closing, then the new index. A
    // combo box reports an index change only when the index differs, so choosing the preset
    // already shown would send just the first two.
    emit presets()->highlighted(mode);
    emit presets()->hidingPopup();
    presets()->setCurrentIndex(mode);
  }
  float temperature() const { return item->paramFloat(kTemp); }
  float tint() const { return item->paramFloat(kTint); }
};

// The entry has to carry the automatic flag, the preset mode and both values together. Redo is
// checked for all four, because an entry that stored only temperature and tint would leave
// automatic colour on over the preset.
TEST(effects_panes_color_enhancer, APresetChosenWithAutoOnIsOneEntryThatSwitchesAutoOffAlsoOnRedo) {
  ColorEnhancer p;
  ASSERT_EQ(0, p.pane.result);
  // The values must be there before the click, since switching automatic colour on takes its
  // temperature and tint from them: 0.3 is read back below.
  p.giveAutoValues();
  p.ui()->btnAutoColor->click();
  ASSERT_EQ(1, p.stack.undo.count());
  ASSERT_TRUE(p.bundle->autoAdjust());
  // The module reloads the pane when the pushed entry applies its state.
  p.pane->reload();
  EXPECT_EQ(ZRCoreStackPaneColorEnhancer::kWhiteBalanceAuto, p.presets()->currentIndex());
  EXPECT_FLOAT_EQ(0.3f, p.temperature());
  // The pushed entry has loaded a state, which drops the automatic values, so they are given
  // again. The preset must then win although automatic values are at hand.
  p.giveAutoValues();

  p.choose(ZRCoreStackPaneColorEnhancer::kWhiteBalanceDaylight);
  ASSERT_EQ(2, p.stack.undo.count());
  EXPECT_FALSE(p.bundle->autoAdjust());
  EXPECT_FALSE(p.ui()->btnAutoColor->isChecked());
  EXPECT_EQ(ZRCoreStackPaneColorEnhancer::kWhiteBalanceDaylight, p.bundle->whiteBalance());
  EXPECT_EQ(ZRCoreStackPaneColorEnhancer::kWhiteBalanceDaylight, p.presets()->currentIndex());
  // The preset's numbers are read back rather than written into the test, so the redo check holds
  // whatever values Daylight has.
  const float daylightTemperature = p.temperature();
  const float daylightTint = p.tint();

  p.stack.undo.undo();
  // One undo must bring back both the flag and the 0.3. If the choice had taken two entries, a
  // single step would restore only part of it.
  EXPECT_TRUE(p.bundle->autoAdjust());
  EXPECT_FLOAT_EQ(0.3f, p.temperature());
  p.stack.undo.redo();
  EXPECT_FALSE(p.bundle->autoAdjust());
  EXPECT_EQ(ZRCoreStackPaneColorEnhancer::kWhiteBalanceDaylight, p.bundle->whiteBalance());
  EXPECT_FLOAT_EQ(daylightTemperature, p.temperature());
  EXPECT_FLOAT_EQ(daylightTint, p.tint());
}

// The entries count up as 1 for Shade, 2 for automatic on, 3 for automatic off and 4 for Auto from
// the list; the second pane's click makes 5. Each count also shows that no step pushed an extra
// entry.
TEST(effects_panes_color_enhancer, AutoOnThenOffBringsBackThePresetWithItsTemperatureAndTint) {
  ColorEnhancer p;
  // A preset chosen by the keyboard (no highlight) sets its mode and values too.
  p.presets()->setCurrentIndex(ZRCoreStackPaneColorEnhancer::kWhiteBalanceShade);
  ASSERT_EQ(1, p.stack.undo.count());
  EXPECT_EQ(ZRCoreStackPaneColorEnhancer::kWhiteBalanceShade, p.bundle->whiteBalance());
  const float shadeTemperature = p.temperature();
  const float shadeTint = p.tint();
  // A zero here would make the later check weak, since a pane that merely cleared the temperature
  // would then pass as having restored Shade.
  EXPECT_NE(0.0f, shadeTemperature);

  p.giveAutoValues();
  p.ui()->btnAutoColor->click();
  EXPECT_EQ(2, p.stack.undo.count());
  EXPECT_TRUE(p.bundle->autoAdjust());
  EXPECT_FLOAT_EQ(0.3f, p.temperature());
  p.ui()->btnAutoColor->click();
  EXPECT_EQ(3, p.stack.undo.count());
  EXPECT_FALSE(p.bundle->autoAdjust());
  // The mode is checked as well as the numbers: the same temperature and tint under Custom would
  // not be the preset brought back.
  EXPECT_EQ(ZRCoreStackPaneColorEnhancer::kWhiteBalanceShade, p.bundle->whiteBalance());
  EXPECT_FLOAT_EQ(shadeTemperature, p.temperature());
  EXPECT_FLOAT_EQ(shadeTint, p.tint());
  EXPECT_EQ(ZRCoreStackPaneColorEnhancer::kWhiteBalanceShade, p.presets()->currentIndex());

  // Auto chosen in the list switches automatic colour on inside the choice's entry.
  p.giveAutoValues(0.1f, 0.05f);
  p.choose(ZRCoreStackPaneColorEnhancer::kWhiteBalanceAuto);
  EXPECT_EQ(4, p.stack.undo.count());
  EXPECT_TRUE(p.bundle->autoAdjust());
  EXPECT_TRUE(p.ui()->btnAutoColor->isChecked());
  // 0.1 differs from the earlier 0.3, so values left over from the first time automatic colour was
  // on can't satisfy this check.
  EXPECT_FLOAT_EQ(0.1f, p.temperature());

  // A pane that did not switch automatic colour on (the setting came stored) has nothing
  // to bring back: unchecking only switches it off.
  PaneOn<ZRCoreStackPaneColorEnhancer> other{p.stack, p.bundle, &p.controller};
  // The button is already checked with no click on this pane, so its state came from the bundle at
  // set-up. That makes it the case of a pane that never saw a preset being replaced.
  ASSERT_TRUE(other->ui()->btnAutoColor->isChecked());
  other->ui()->btnAutoColor->click();
  EXPECT_EQ(5, p.stack.undo.count());
  EXPECT_FALSE(p.bundle->autoAdjust());
  // The temperature stays at 0.1 and does not return to Shade, although the first pane on this
  // same bundle once restored it. What was replaced is remembered by the pane, not by the bundle.
  EXPECT_FLOAT_EQ(0.1f, p.temperature());
}

TEST(effects_panes_color_enhancer, AHandSetTemperatureShowsCustomAndRedoKeepsAutoOff) {
  ColorEnhancer p;
  p.giveAutoValues();
  p.ui()->btnAutoColor->click();
  p.giveAutoValues();
  // A drag is a live step at 10 and a release at 12. With the automatic click before it the stack
  // holds 2 entries, so the live step adds none of its own.
  emit p.ui()->temperatureSlider->valueChanging(10);
  emit p.ui()->temperatureSlider->valueChanged(12);
  ASSERT_EQ(2, p.stack.undo.count());
  EXPECT_FALSE(p.bundle->autoAdjust());
  EXPECT_FALSE(p.ui()->btnAutoColor->isChecked());
  EXPECT_EQ(ZRCoreStackPaneColorEnhancer::kWhiteBalanceCustom, p.presets()->currentIndex());
  const float handSet = p.temperature();
  // This proves the slider really moved the value away from the automatic 0.3; otherwise the redo
  // comparison below could pass with nothing changed.
  EXPECT_NE(0.3f, handSet);

  p.stack.undo.undo();
  EXPECT_TRUE(p.bundle->autoAdjust());
  p.stack.undo.redo();
  EXPECT_FALSE(p.bundle->autoAdjust());
  EXPECT_EQ(ZRCoreStackPaneColorEnhancer::kWhiteBalanceCustom, p.bundle->whiteBalance());
  EXPECT_FLOAT_EQ(handSet, p.temperature());
  // The reload reads the widgets back from the bundle, so the unchecked button reflects the redone
  // state and not what the drag left on screen.
  p.pane->reload();
  EXPECT_FALSE(p.ui()->btnAutoColor->isChecked());

  // Saturation is no part of the white balance: the preset stays.
  p.choose(ZRCoreStackPaneColorEnhancer::kWhiteBalanceCloudy);
  // The check after this needs a named preset first: with Custom still showing, a saturation
  // change that wrongly reset the preset to Custom would go unnoticed.
  emit p.ui()->saturationSlider->valueChanged(30);
  EXPECT_EQ(ZRCoreStackPaneColorEnhancer::kWhiteBalanceCloudy, p.presets()->currentIndex());
}

TEST(effects_panes_color_enhancer, AGrayDropperDragIsLiveAndOneEntryAndColoursWithoutAnswerChangeNothing) {
  ColorEnhancer p;
  p.choose(ZRCoreStackPaneColorEnhancer::kWhiteBalanceDaylight);
  // The Daylight choice has already pushed an entry, so later counts are taken relative to this
  // number.
  const int entries = p.stack.undo.count();
  // Taken before the first live colour, because live steps write into the bundle. Undo must return
  // to this state and not to the last previewed colour.
  CF<CFMutableDictionaryRef> before(Snapshot(p.bundle));
  PCEmitter& hub = p.controller.hub;

  p.ui()->grayDropperButton->click();
  ASSERT_EQ(QList<int>{PCToolController::kToolGrayDropper}, p.controller.sessions.begun);
  // The two colours mirror each other, with red and blue swapped around the same green. A live
  // step that is ignored would leave the temperature unchanged between them.
  emit hub.dropperColorChanging(ZRColor(200, 170, 140, 255));
  const float warmPick = p.temperature();
  EXPECT_NE(0.0f, warmPick);
  emit hub.dropperColorChanging(ZRColor(140, 170, 200, 255));
  EXPECT_NE(warmPick, p.temperature());
  // Both live steps have changed the bundle by now, yet the stack has not grown; only the release
  // below may push.
  EXPECT_EQ(entries, p.stack.undo.count());
  emit hub.dropperColorChanged(ZRColor(140, 170, 200, 255));
  ASSERT_EQ(entries + 1, p.stack.undo.count());
  EXPECT_FALSE(p.ui()->grayDropperButton->isChecked());
  EXPECT_EQ(ZRCoreStackPaneColorEnhancer::kWhiteBalanceCustom, p.presets()->currentIndex());
  CF<CFMutableDictionaryRef> picked(Snapshot(p.bundle));
  p.stack.undo.undo();
  CF<CFMutableDictionaryRef> undone(Snapshot(p.bundle));
  EXPECT_TRUE(SameState(before.get(), undone.get()));
  p.stack.undo.redo();
  CF<CFMutableDictionaryRef> redone(Snapshot(p.bundle));
  EXPECT_TRUE(SameState(picked.get(), redone.get()));
  EXPECT_EQ(ZRCoreStackPaneColorEnhancer::kWhiteBalanceCustom, p.bundle->whiteBalance());

  // Black and a clipped colour have no neutral point: nothing is written, no entry.
  const float kept = p.temperature();
  p.ui()->grayDropperButton->click();
  // The cases are every channel at 0, every channel at 255, and red alone at 0. The last shows
  // that one channel at the end of its range is enough for the pick to be refused.
  for (const ZRColor& colour : {ZRColor(0, 0, 0, 255), ZRColor(255, 255, 255, 255), ZRColor(0, 120, 200, 255)})
    emit hub.dropperColorChanging(colour);
  // The release also carries a colour without an answer. The drag has then written nothing from
  // start to end, and its closing must not push an empty entry.
  emit hub.dropperColorChanged(ZRColor(0, 0, 0, 255));
  EXPECT_FLOAT_EQ(kept, p.temperature());
  EXPECT_EQ(entries + 1, p.stack.undo.count());

  // The target tool ends the gray dropper's session and unchecks its button.
  p.ui()->grayDropperButton->click();
  // The button must be checked at this point, or the unchecking tested next would pass without the
  // target tool doing anything.
  ASSERT_TRUE(p.ui()->grayDropperButton->isChecked());
  p.ui()->btnDropper->click();
  EXPECT_FALSE(p.ui()->grayDropperButton->isChecked());
  EXPECT_FALSE(p.pane->grayDropper()->isListening());
  EXPECT_TRUE(p.pane->targetBrightness()->isListening());
}

TEST(effects_panes_color_enhancer, SkinProtectionFollowsUndoAndRedo) {
  ColorEnhancer p;
  p.ui()->cbReduceVibranceOnSkin->click();
  // The setting is read after the click instead of assuming its default, so the test holds
  // whichever way the option starts. Undo must show the opposite and redo the same again.
  const bool on = p.item->paramBool(CFSTR(ZRPARAM_ColorEnhancerProtectSkin));
  EXPECT_EQ(on, p.ui()->cbReduceVibranceOnSkin->isChecked());
  p.stack.undo.undo();
  // Undo changes the bundle, and the check box follows only when the pane is reloaded. Nothing in
  // this fixture does that by itself, so the test reloads after each step.
  p.pane->reload();
  EXPECT_EQ(!on, p.ui()->cbReduceVibranceOnSkin->isChecked());
  p.stack.undo.redo();
  p.pane->reload();
  EXPECT_EQ(on, p.ui()->cbReduceVibranceOnSkin->isChecked());
}

// As in the colour fixture, the stack must be declared before the members built from it. No
// controller is passed here, since these tests start no tool session.
struct ToneEnhancer {
  DevelopStack stack{"group_effects"};
  ZRCoreStackBundleToneEnhancer* bundle = stack.add<ZRCoreStackBundleToneEnhancer>("bundle_tone_enhancer");
  ZRCoreStackItem* item = bundle ? bundle->stackItemAtIndex(0) : nullptr;
  PaneOn<ZRCoreStackPaneToneEnhancer> pane{stack, bundle};
  Ui_ZRCoreStackPaneToneEnhancer* ui() const { return pane->ui(); }
  void giveAutoValues() {
    CF<CFMutableDictionaryRef> values(
        Values({{CFSTR(ZRPARAM_ToneEnhancerShadows), 0.4f}, {CFSTR(ZRPARAM_ToneEnhancerContrast), 0.2f}}));
    bundle->setAutoAdjustValues(values.get());
  }
};

TEST(effects_panes_tone_enhancer, AutoRestoresTheHandSetToneAndAHandSetToneValueEndsAutoAlsoOnRedo) {
  ToneEnhancer p;
  ASSERT_EQ(0, p.pane.result);
  // Written straight to the item, so it makes no entry: the count is 1 after the automatic click.
  // The unusual -0.1 lets the restored value be told apart from both a default and the automatic
  // 0.4.
  p.item->setParamFloat(CFSTR(ZRPARAM_ToneEnhancerShadows), -0.1f);
  p.giveAutoValues();
  p.ui()->autoButton->click();
  ASSERT_EQ(1, p.stack.undo.count());
  EXPECT_TRUE(p.bundle->autoAdjust());
  EXPECT_FLOAT_EQ(0.4f, p.item->paramFloat(CFSTR(ZRPARAM_ToneEnhancerShadows)));
  p.ui()->autoButton->click();
  EXPECT_EQ(2, p.stack.undo.count());
  EXPECT_FALSE(p.bundle->autoAdjust());
  EXPECT_FLOAT_EQ(-0.1f, p.item->paramFloat(CFSTR(ZRPARAM_ToneEnhancerShadows)));

  // Given again before automatic tone is switched on a second time, because the entries pushed
  // since then have loaded states that drop the values.
  p.giveAutoValues();
  p.ui()->autoButton->click();
  // Clarity, detail and compression are no part of the automatic tone.
  emit p.ui()->claritySlider->valueChanged(p.ui()->claritySlider->value() + 5);
  // Each of the three sliders is moved 5 from where it stands, so the change is real whatever its
  // default. The flag is checked after every one, so a failure names the slider at fault.
  EXPECT_TRUE(p.bundle->autoAdjust());
  emit p.ui()->detailSlider->valueChanged(p.ui()->detailSlider->value() + 5);
  EXPECT_TRUE(p.bundle->autoAdjust());
  emit p.ui()->compressionSlider->valueChanged(p.ui()->compressionSlider->value() + 5);
  EXPECT_TRUE(p.bundle->autoAdjust());
  // Counted after the three other sliders have had their say, so the step to the next count
  // belongs to the shadows slider alone.
  const int entries = p.stack.undo.count();
  emit p.ui()->shadowsSlider->valueChanged(55);
  EXPECT_EQ(entries + 1, p.stack.undo.count());
  EXPECT_FALSE(p.bundle->autoAdjust());
  EXPECT_FALSE(p.ui()->autoButton->isChecked());
  // The slider works in hundredths of the parameter, so 55 is stored as 0.55. The tolerance allows
  // for float rounding in that conversion.
  EXPECT_NEAR(0.55f, p.item->paramFloat(CFSTR(ZRPARAM_ToneEnhancerShadows)), 1e-6f);
  p.stack.undo.undo();
  EXPECT_TRUE(p.bundle->autoAdjust());
  p.stack.undo.redo();
  EXPECT_FALSE(p.bundle->autoAdjust());
  EXPECT_NEAR(0.55f, p.item->paramFloat(CFSTR(ZRPARAM_ToneEnhancerShadows)), 1e-6f);
}

TEST(effects_panes_tone_enhancer, ACurveDragIsOneEntryThatLeavesAutoAloneAndTheSectionStartsCollapsed) {
  ToneEnhancer p;
  p.giveAutoValues();
  p.ui()->autoButton->click();
  ASSERT_TRUE(p.bundle->autoAdjust());
  // A copy by value. The bundle's own curve changes during the drag, so a kept pointer would
  // compare the new curve with itself after undo.
  const ZRBezierCurve before(*p.bundle->getCurve(kZRBezierCurveBlue));
  Ref<ZRBezierCurve> bent(new ZRBezierCurve(kZRBezierCurveBlue, 210, 11));
  std::vector<ZRPointF> points;
  bent->getControlPoints(points);
  // On the straight line the middle point lies at 0.5, 0.5, so moving it to 0.35 gives a shape
  // that can be told from the starting one. Index 5 is the middle of the 11 points the curve is
  // made with.
  points[5] = ZRPointF{0.5f, 0.35f};
  bent->setControlPoints(points);
  // The points must be set before the curve is calculated, since the calculation works from them.
  bent->calculateCurve();
  const int entries = p.stack.undo.count();
  emit p.ui()->curvesWidget->curveChanging(kZRBezierCurveBlue, bent.get());
  emit p.ui()->curvesWidget->curveChanged(kZRBezierCurveBlue, bent.get());
  ASSERT_EQ(entries + 1, p.stack.undo.count());
  EXPECT_TRUE(p.bundle->autoAdjust());
  // Curves are compared by their control points only, as plain pairs that already have an equality
  // test and print readably when a check fails.
  auto shape = [](const ZRBezierCurve& curve) {
    std::vector<ZRPointF> read;
    curve.getControlPoints(read);
    std::vector<std::pair<float, float>> pairs;
    for (const ZRPointF& point : read) pairs.emplace_back(point.x, point.y);
    return pairs;
  };
  EXPECT_EQ(shape(*bent.get()), shape(*p.bundle->getCurve(kZRBezierCurveBlue)));
  p.stack.undo.undo();
  EXPECT_EQ(shape(before), shape(*p.bundle->getCurve(kZRBezierCurveBlue)));
  EXPECT_TRUE(p.bundle->autoAdjust());

  // The first show collapses the curves; expanding shows the editor.
  p.ui()->curvesAdvancedWidget->setExpanded(true);
  p.pane->show();
  // The section was expanded just before the pane was shown, so finding it collapsed proves the
  // show did it and not the form's initial state.
  EXPECT_FALSE(p.ui()->curvesAdvancedWidget->isExpanded());
  EXPECT_TRUE(p.ui()->curvesWidget->isHidden());
  p.ui()->curvesAdvancedWidget->setExpanded(true);
  EXPECT_FALSE(p.ui()->curvesWidget->isHidden());
  p.pane->hide();
  p.pane->show();
  // Only the first show collapses the section. After hiding and showing again, the user's
  // expansion has to survive.
  EXPECT_TRUE(p.ui()->curvesAdvancedWidget->isExpanded());
  p.pane->hide();
}

TEST(effects_panes_bleach_bypass, ACancelledChooserPutsTheTintBackWithoutAnEntryAndAClickIsOneEntry) {
  DevelopStack stack{"group_effects"};
  ZRCoreStackBundle* bundle = stack.add("bundle_bleach_bypass");
  ASSERT_NE(nullptr, bundle);
  PaneOn<ZRCoreStackPaneBleachBypass> pane{stack, bundle};
  ASSERT_EQ(0, pane.result);
  MavrelColorPickerButton* chooser = pane->ui()->colorButton;
  const ZRColor start = pane->bleachBypassTintColor(bundle);
  CF<CFMutableDictionaryRef> before(Snapshot(bundle));
  for (const QColor& colour : {QColor(250, 10, 10), QColor(10, 250, 10)}) emit chooser->colorChanging(colour);
  // Red 10 comes from the second colour, as the first had 250. The live steps therefore reach the
  // bundle, and the cancel has something to take back.
  EXPECT_EQ(10, pane->bleachBypassTintColor(bundle).red());
  emit chooser->colorPickerCanceled();
  EXPECT_EQ(0, stack.undo.count());
  EXPECT_TRUE(pane->bleachBypassTintColor(bundle) == start);
  CF<CFMutableDictionaryRef> after(Snapshot(bundle));
  // The whole bundle is compared, not just the tint, so a cancel that left some other parameter
  // changed would fail here.
  EXPECT_TRUE(SameState(before.get(), after.get()));
  EXPECT_EQ(QColor(start.red(), start.green(), start.blue()), chooser->color());

  // A choice with no live step before it opens its own entry.
  emit chooser->colorChanged(QColor(30, 60, 90));
  ASSERT_EQ(1, stack.undo.count());
  // Three different channels, 30, 60 and 90, keep a mix-up of channels from passing: blue is
  // checked here and green after redo.
  EXPECT_EQ(90, pane->bleachBypassTintColor(bundle).blue());
  stack.undo.undo();
  EXPECT_TRUE(pane->bleachBypassTintColor(bundle) == start);
  stack.undo.redo();
  EXPECT_EQ(60, pane->bleachBypassTintColor(bundle).green());
}

struct Blur {
  DevelopStack stack{"group_effects"};
  SessionController controller;
  ZRCoreStackBundleBlur* bundle = stack.add<ZRCoreStackBundleBlur>("bundle_blur");
  PaneOn<ZRCoreStackPaneBlur> pane{stack, bundle, &controller};
  Ui_ZRCoreStackPaneBlur* ui() const { return pane->ui(); }
  // All five filters are set on every call, so a type left out of the list is switched off and
  // nothing carries over from the previous case. The setters push no entry.
  void enable(std::initializer_list<int> types) {
    auto on = [&](int type) { return std::find(types.begin(), types.end(), type) != types.end(); };
    bundle->setGaussianBlurFilterEnabled(on(0));
    bundle->setMotionBlurFilterEnabled(on(1));
    bundle->setRadialBlurFilterEnabled(on(2));
    bundle->setSurfaceBlurFilterEnabled(on(3));
    bundle->setBoxBlurFilterEnabled(on(4));
  }
};

TEST(effects_panes_blur, TheFirstEnabledBlurIsTheTypeShownWithItsRowsAndOnlyRadialHasTheCentringButton) {
  // The lowest enabled type wins: with 2 and 4 on, 2 is shown. With nothing enabled the pane falls
  // back to type 0.
  const struct {
    std::initializer_list<int> enabled;
    int shown;
  } cases[] = {
      {{}, 0}, {{0}, 0}, {{1}, 1}, {{2, 4}, 2}, {{3}, 3}, {{4}, 4}, {{1, 3}, 1}, {{0, 2}, 0},
  };
  Blur p;
  ASSERT_EQ(0, p.pane.result);
  // The order follows the type numbers, as the loop below uses the type as the index into this
  // array.
  QWidget* const rows[] = {p.ui()->gbWidget, p.ui()->mbWidget, p.ui()->rbWidget, p.ui()->sbWidget, p.ui()->bbWidget};
  for (const auto& c : cases) {
    p.enable(c.enabled);
    p.pane->updatePane();
    EXPECT_EQ(c.shown, p.ui()->typeComboBox->currentIndex()) << c.shown;
    // isHidden asks about the widget's own flag. The pane is never shown here, so isVisible would
    // be false for every row and tell nothing.
    for (int type = 0; type < 5; ++type) EXPECT_EQ(type != c.shown, rows[type]->isHidden()) << c.shown << type;
    EXPECT_EQ(c.shown != 2, p.ui()->rbCenterButton->isHidden()) << c.shown;
  }
  EXPECT_EQ(0, p.stack.undo.count());
}

TEST(effects_panes_blur, ATypeChoiceIsOneEntryAndAPickCutShortIsPushedAtTheEndOfItsSession) {
  Blur p;
  p.ui()->typeComboBox->setCurrentIndex(ZRCoreStackPaneBlur::kBlurTypeRadial);
  ASSERT_EQ(1, p.stack.undo.count());
  EXPECT_TRUE(p.bundle->isRadialBlurFilterEnabled());
  // Choosing a type also switches the former one off, and the same entry must undo both halves.
  EXPECT_FALSE(p.bundle->isGaussianBlurFilterEnabled());
  p.stack.undo.undo();
  EXPECT_TRUE(p.bundle->isGaussianBlurFilterEnabled());
  EXPECT_FALSE(p.bundle->isRadialBlurFilterEnabled());
  p.stack.undo.redo();
  p.pane->reload();
  p.pane->updatePane();

  ZRCoreStackItem* radial = p.bundle->stackItemWithClassID(QStringLiteral("ZRCoreFilterRadialBlur"));
  ASSERT_NE(nullptr, radial);
  // Read before any pick, so that undoing both picks can be checked against the true starting
  // centre.
  const ZRVec2F centre = {radial->paramFloat(CFSTR(ZRPARAM_RadialBlurCenterX)), radial->paramFloat(CFSTR(ZRPARAM_RadialBlurCenterY))};
  PCEmitter& hub = p.controller.hub;
  // A pick broken off by Escape: its edit is pushed when the session clears, alone.
  p.ui()->rbCenterButton->click();
  emit hub.centerPointChanging(0.2f, 0.3f);
  emit hub.centerPointChanging(0.25f, 0.35f);
  p.controller.pressEscape();
  EXPECT_FALSE(p.ui()->rbCenterButton->isChecked());
  EXPECT_FALSE(p.pane->centering()->isPlacing());
  // One entry for the type choice and one for the broken-off pick, whose two live steps count as a
  // single edit.
  ASSERT_EQ(2, p.stack.undo.count());
  // The next pick is an entry of its own.
  p.ui()->rbCenterButton->click();
  emit hub.centerPointChanging(0.7f, 0.6f);
  emit hub.centerPointChanged(0.7f, 0.6f);
  ASSERT_EQ(3, p.stack.undo.count());
  EXPECT_FLOAT_EQ(0.7f, radial->paramFloat(CFSTR(ZRPARAM_RadialBlurCenterX)));
  p.stack.undo.undo();
  // Undoing the second pick lands on 0.25, the last live step before Escape, not on the 0.2 that
  // came first and not on the starting centre.
  EXPECT_FLOAT_EQ(0.25f, radial->paramFloat(CFSTR(ZRPARAM_RadialBlurCenterX)));
  p.stack.undo.undo();
  EXPECT_FLOAT_EQ(centre.x, radial->paramFloat(CFSTR(ZRPARAM_RadialBlurCenterX)));
  EXPECT_FLOAT_EQ(centre.y, radial->paramFloat(CFSTR(ZRPARAM_RadialBlurCenterY)));

  // A pick open when the pane goes is never pushed.
  p.stack.undo.redo();
  // With both picks redone the stack stands at its top again, so a stray push below would raise
  // the count to 4 instead of replacing undone entries.
  p.stack.undo.redo();
  p.ui()->rbCenterButton->click();
  emit hub.centerPointChanging(0.1f, 0.1f);
  p.pane.pane.reset();
  // The controller outlives the pane, so this signal still goes out. It would normally close the
  // session and push the edit; with the pane gone, nothing may answer it.
  emit hub.clearOneShotToolSession();
  EXPECT_EQ(3, p.stack.undo.count());
}

TEST(effects_panes_grunge, TheGlowModeIsEnabledOnlyWhileTheGlowAmountIsAboveNone) {
  DevelopStack stack{"group_effects"};
  ZRCoreStackBundle* bundle = stack.add("bundle_grunge");
  ASSERT_NE(nullptr, bundle);
  PaneOn<ZRCoreStackPaneGrunge> pane{stack, bundle};
  ASSERT_EQ(0, pane.result);
  Ui_ZRCoreStackPaneGrunge* ui = pane->ui();
  const int mode = ui->glowModeComboBox->currentIndex();
  // The steps mix drags and releases, move both up from none and back down to it, and end on 1,
  // the smallest amount that must enable the mode.
  const struct {
    bool drag;
    int value;
  } steps[] = {{true, 0}, {true, 20}, {false, 0}, {false, 35}, {true, 0}, {false, 1}};
  for (const auto& step : steps) {
    // The handle moves, then the slider tells.
    {
      // The blocker keeps setValue from sending signals of its own, so only the explicit signal
      // below drives the rule. The inner scope must end before that signal, or it would be blocked
      // too.
      const QSignalBlocker blocker(ui->glowAmountSlider);
      ui->glowAmountSlider->setValue(step.value);
    }
    if (step.drag)
      emit ui->glowAmountSlider->valueChanging(step.value);
    else
      emit ui->glowAmountSlider->valueChanged(step.value);
    EXPECT_EQ(step.value > 0, ui->glowModeComboBox->isEnabled()) << step.drag << step.value;
    EXPECT_EQ(step.value > 0, ui->glowModeLabel->isEnabled()) << step.drag << step.value;
  }
  // Undo back to no glow: the reload disables it again; the rule never changed the mode.
  while (stack.undo.canUndo()) stack.undo.undo();
  pane->reload();
  // The expected state is worked out from the slider as reloaded, so the test does not depend on
  // the default glow amount.
  EXPECT_EQ(ui->glowAmountSlider->value() > 0, ui->glowModeComboBox->isEnabled());
  EXPECT_EQ(mode, ui->glowModeComboBox->currentIndex());
}

}  // namespace
