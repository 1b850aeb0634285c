// The develop panes' one-shot tools and own sliders: the centring tool (Vignette), the
// colour dropper and chooser (Skin Retouching), the blend dropper and "Custom" (Noise
// Reduction), the type selector (Sharpening), the scale slider (Transform), and the local
// adjustment that gets its mask from its pane. A session ended in the middle of a gesture
// keeps the gesture as one undo entry; a pane that goes in the middle of one drops it.
#include "DevelopPaneTestSupport.h"

#include "ZRCoreStackBundleNoiseReduction.h"
#include "ZRCoreStackBundleSharpening.h"
#include "ZRCoreStackBundleTransform.h"
#include "ZRCoreStackPaneAdjustment.h"
#include "ZRCoreStackPaneCentering.h"
#include "ZRCoreStackPaneColorDropper.h"
#include "ZRCoreStackPaneNoiseReduction.h"
#include "ZRCoreStackPaneSharpening.h"
#include "ZRCoreStackPaneSkinRetouching.h"
#include "ZRCoreStackPaneTransform.h"
#include "ZRCoreStackPaneVignette.h"

#include <ZRWidgets/MavrelColorPickerButton.h>
#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/MavrelGradientSteppedHSliderDoubleEditWidget.h>
#include <ZRWidgets/MavrelGradientSteppedHSliderEditWidget.h>
#include <ZRWidgets/MavrelHSliderEditWidget.h>
#include <ZRWidgets/MavrelLabel.h>
#include <ZRWidgets/MavrelSteppedHSliderDoubleEditWidget.h>
#include <ZRWidgets/MavrelToolButtonTypes.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <ZRQtStack/ZRFilterParameterKeys.h>

namespace {

using namespace developtest;

// CFSTR yields a constant string that needs no release, so a pointer at namespace scope can be
// shared by the tests below.
const CFStringRef kCenter = CFSTR(ZRPARAM_VignetteCenter);

// Members are built in the order written: the pane takes the stack, the bundle and the controller,
// so it stands last and is destroyed first, while all three still exist. The test on bundle keeps
// a failed add() from being dereferenced here; pane.result is what the tests assert on.
struct Vignette {
  DevelopStack stack;
  SessionController controller;
  ZRCoreStackBundle* bundle = stack.add("bundle_vignette");
  ZRCoreStackItem* item = bundle ? bundle->stackItemAtIndex(0) : nullptr;
  PaneOn<ZRCoreStackPaneVignette> pane{stack, bundle, &controller};
  QAbstractButton* button() const { return pane->ui()->centerButton; }
};

// Follows a placement through the hub's signals: the click opens the session, live points write to
// the item under a command still held open, and the release closes that command as an entry and
// hands the tool back.
TEST(DevelopCentering, APlacementIsOneUndoEntryAndEndsTheSessionWithThePreviousToolBack) {
  Vignette p;
  ASSERT_EQ(0, p.pane.result);
  // A known tool is set before the click, so the check after the release can tell a real return
  // from a tool that merely stayed at centring.
  p.controller.sessions.setCurrentTool(PCToolController::kToolPanAndZoom, false);
  CF<CFMutableDictionaryRef> before(Snapshot(p.bundle));
  p.button()->click();
  EXPECT_EQ(PCToolController::kToolCentering, p.controller.sessions.currentTool());
  // A press at the middle, a drag, the release.
  p.controller.hub.emitCenterPointChangingSignal(0.5f, 0.5f);
  // The live point is in the item at once, although no undo entry exists yet.
  EXPECT_FLOAT_EQ(0.5f, p.item->paramZRPointF(kCenter).x);
  p.controller.hub.emitCenterPointChangingSignal(0.25f, 0.75f);
  p.controller.hub.emitCenterPointChangingSignal(0.125f, 0.875f);
  // Three live points and still no entry: they all belong to the one open command.
  EXPECT_EQ(0, p.stack.undo.count());
  // The release carries (0.9, 0.9), far from the last live point (0.125, 0.875), so the checks
  // below can tell which of the two is kept.
  p.controller.hub.emitCenterPointChangedSignal(0.9f, 0.9f);
  ASSERT_EQ(1, p.stack.undo.count());
  // The release adds nothing: the last live point is the one kept.
  EXPECT_FLOAT_EQ(0.125f, p.item->paramZRPointF(kCenter).x);
  EXPECT_FLOAT_EQ(0.875f, p.item->paramZRPointF(kCenter).y);
  EXPECT_FALSE(p.button()->isChecked());
  EXPECT_FALSE(p.pane->centering()->isListening());
  EXPECT_EQ(PCToolController::kToolPanAndZoom, p.controller.sessions.currentTool());
  p.stack.undo.undo();
  CF<CFMutableDictionaryRef> undone(Snapshot(p.bundle));
  // The comparison covers the state of the whole bundle, so an undo that put back the centre but
  // left some other value changed would fail too.
  EXPECT_TRUE(SameState(before.get(), undone.get()));
  // The session is over: later points go nowhere.
  p.controller.hub.emitCenterPointChangingSignal(0.1f, 0.1f);
  // index() and not count(): an undone entry stays on the stack for redo, so count() would still
  // be 1 here, while a newly pushed command would raise the index from 0 to 1.
  EXPECT_EQ(0, p.stack.undo.index());
  EXPECT_FLOAT_EQ(0.5f, p.item->paramZRPointF(kCenter).x);
}

// Three ways for a session to end without a release. Each block builds its own fixture, so no
// entry or tool carries over from one to the next.
TEST(DevelopCentering, UncheckingEscapeAndAnotherPanesSessionEndIt) {
  {
    // Unchecked before any click: nothing changes, the previous tool is back.
    Vignette p;
    // Crop here, pan and zoom in the test before: the tool that comes back is whichever was
    // current at the click, not a fixed default.
    p.controller.sessions.setCurrentTool(PCToolController::kToolCrop, false);
    p.button()->click();
    // The second click unchecks the button, which ends the session; with no point received there
    // is no command to push.
    p.button()->click();
    EXPECT_EQ(PCToolController::kToolCrop, p.controller.sessions.currentTool());
    EXPECT_EQ(0, p.stack.undo.count());
    EXPECT_FALSE(p.pane->centering()->isListening());
  }
  {
    // Escape in the middle of a placement keeps it as one undo entry; nothing stays open.
    Vignette p;
    p.button()->click();
    p.controller.hub.emitCenterPointChangingSignal(0.3f, 0.3f);
    p.controller.pressEscape();
    EXPECT_EQ(1, p.stack.undo.count());
    EXPECT_FALSE(p.pane->centering()->isPlacing());
    EXPECT_FALSE(p.button()->isChecked());
    // A release that arrives after Escape finds no open placement, so the count stays at 1 and the
    // entry is not pushed twice.
    p.controller.hub.emitCenterPointChangedSignal(0.3f, 0.3f);
    EXPECT_EQ(1, p.stack.undo.count());
  }
  {
    // Another pane's centring session ends this one: its button goes off alone.
    Vignette p;
    ZRCoreStackBundle* other = p.stack.add("bundle_vignette");
    // Both panes hang on the same controller and so on the same hub. A point sent there must reach
    // the pane whose session is open and leave the other pane's item alone.
    PaneOn<ZRCoreStackPaneVignette> second{p.stack, other, &p.controller};
    p.button()->click();
    second->ui()->centerButton->click();
    EXPECT_FALSE(p.button()->isChecked());
    EXPECT_TRUE(second->ui()->centerButton->isChecked());
    p.controller.hub.emitCenterPointChangingSignal(0.2f, 0.8f);
    p.controller.hub.emitCenterPointChangedSignal(0.2f, 0.8f);
    // The second bundle takes 0.2, while the first keeps the 0.5 it started with.
    EXPECT_FLOAT_EQ(0.2f, other->stackItemAtIndex(0)->paramZRPointF(kCenter).x);
    EXPECT_FLOAT_EQ(0.5f, p.item->paramZRPointF(kCenter).x);
  }
}

// The stack, the controller and the bundle outlive the inner scope; the pane alone is destroyed,
// with a live point already written and its command still open.
TEST(DevelopCentering, APaneGoneMidPlacementDropsItsCommand) {
  DevelopStack stack;
  SessionController controller;
  ZRCoreStackBundle* bundle = stack.add("bundle_vignette");
  {
    PaneOn<ZRCoreStackPaneVignette> pane{stack, bundle, &controller};
    pane->ui()->centerButton->click();
    controller.hub.emitCenterPointChangingSignal(0.1f, 0.2f);
  }
  // The session's end after the pane went reaches nothing and pushes nothing.
  controller.sessions.endOneShotToolSession();
  // This signal goes out when the pane no longer exists, so it must not call into the destroyed
  // object as well as add no entry.
  controller.hub.emitCenterPointChangedSignal(0.1f, 0.2f);
  EXPECT_EQ(0, stack.undo.count());
}

TEST(DevelopCentering, TheTypeComboStoresItsBlendTypes) {
  Vignette p;
  MavrelComboBox* type = p.pane->ui()->typeComboBox;
  ASSERT_EQ(3, type->count());
  // The combo's order is not the stored order: index 0 stores 1, index 1 stores 3 and index 2
  // stores 2. Code that stored index + 1 would pass for the first entry and fail for the other
  // two.
  const int stored[] = {1, 3, 2};
  for (int i = 0; i < 3; ++i) {
    type->setCurrentIndex(i);
    EXPECT_EQ(stored[i], p.item->paramInt(CFSTR(ZRPARAM_VignetteBlendMode))) << i;
  }
}

// Same construction order as in Vignette: the pane comes last because it uses the stack, the
// bundle and the controller, and so it is also the first to go.
struct Skin {
  DevelopStack stack;
  SessionController controller;
  ZRCoreStackBundle* bundle = stack.add("bundle_skin_retouching");
  ZRCoreStackItem* item = bundle ? bundle->stackItemAtIndex(0) : nullptr;
  PaneOn<ZRCoreStackPaneSkinRetouching> pane{stack, bundle, &controller};
  Ui_ZRCoreStackPaneSkinRetouching* ui() const { return pane->ui(); }
};

// The dropper reports colours as 0 to 255 channels, while the item keeps fractions of 1. The test
// goes through both directions, the pick on the way in and reload() on the way out.
TEST(DevelopDropper, APickIsOneUndoEntryStoringTheColourAsFractions) {
  Skin p;
  ASSERT_EQ(0, p.pane.result);
  CF<CFMutableDictionaryRef> before(Snapshot(p.bundle));
  p.ui()->skinColorDropperButton->click();
  // begun lists the tools whose sessions were started, so this checks both the tool and that one
  // click started one session.
  ASSERT_EQ(QList<int>{PCToolController::kToolColorDropper}, p.controller.sessions.begun);
  p.controller.hub.emitDropperColorChanging(ZRColor(10, 20, 30, 255));
  p.controller.hub.emitDropperColorChanging(ZRColor(100, 50, 25, 255));
  // The button shows the latest live colour while the pick is still open and the undo stack still
  // empty.
  EXPECT_EQ(QColor(100, 50, 25), p.ui()->skinColorButton->color());
  EXPECT_EQ(0, p.stack.undo.count());
  p.controller.hub.emitDropperColorChanged(ZRColor(200, 150, 120, 255));
  ASSERT_EQ(1, p.stack.undo.count());
  // Channels are divided by 255: 200 gives 0.784, 150 gives 0.588 and 120 gives 0.471. Unlike the
  // centring tool, the dropper keeps the colour of the release and not the last live one.
  const ZRVec3F stored = p.item->paramZRVec3F(CFSTR(ZRPARAM_PortraitEnhancerSkinColor));
  EXPECT_NEAR(0.784f, stored.x, 0.001f);
  EXPECT_NEAR(0.588f, stored.y, 0.001f);
  EXPECT_NEAR(0.471f, stored.z, 0.001f);
  EXPECT_EQ(QColor(200, 150, 120), p.ui()->skinColorButton->color());
  EXPECT_FALSE(p.ui()->skinColorDropperButton->isChecked());
  p.stack.undo.undo();
  CF<CFMutableDictionaryRef> undone(Snapshot(p.bundle));
  EXPECT_TRUE(SameState(before.get(), undone.get()));
  // A stored (0.5, 0.25, 1.0) shows as (128, 64, 255).
  p.item->setParamZRVec3F(CFSTR(ZRPARAM_PortraitEnhancerSkinColor), ZRVec3F{0.5f, 0.25f, 1.0f});
  // The value was written straight to the item, so the pane has to reload to show it. 0.5 * 255 is
  // 127.5 and 0.25 * 255 is 63.75; they must be rounded to 128 and 64, as cutting off the fraction
  // would give 127 and 63.
  p.pane->reload();
  EXPECT_EQ(QColor(128, 64, 255), p.ui()->skinColorButton->color());
}

TEST(DevelopDropper, ASessionClearedMidPickKeepsThePickAsOneUndoEntry) {
  Skin p;
  p.ui()->skinColorDropperButton->click();
  p.controller.hub.emitDropperColorChanging(ZRColor(90, 60, 30, 255));
  // Choosing another tool ends the one-shot session while the pick is still open, with no release
  // from the dropper.
  p.controller.sessions.setCurrentTool(PCToolController::kToolPanAndZoom, false);
  EXPECT_EQ(1, p.stack.undo.count());
  EXPECT_FALSE(p.pane->dropper()->isPicking());
  EXPECT_FALSE(p.ui()->skinColorDropperButton->isChecked());
  // The next pick is an entry of its own, starting from the cut-short pick.
  p.ui()->skinColorDropperButton->click();
  p.controller.hub.emitDropperColorChanging(ZRColor(1, 2, 3, 255));
  p.controller.hub.emitDropperColorChanged(ZRColor(1, 2, 3, 255));
  EXPECT_EQ(2, p.stack.undo.count());
  p.stack.undo.undo();
  // Undoing the second pick lands on the colour of the first, which shows that the two were not
  // merged and that the second recorded its starting colour after the first had ended.
  EXPECT_EQ(ZRColor(90, 60, 30, 255), ZRCoreStackPaneSkinRetouching::portraitEnhancerSkinColor(p.bundle));
}

// The chooser and the dropper treat a final signal without live steps in opposite ways: from the
// chooser it is a full choice and makes an entry, from the dropper it means that nothing was
// picked and makes none.
TEST(DevelopDropper, TheChooserMakesOneEntryPerChoiceEvenWithoutStepsAndACancelNone) {
  Skin p;
  // One click on a colour: no live step before the choice.
  emit p.ui()->skinColorButton->colorChanged(QColor(12, 34, 56));
  ASSERT_EQ(1, p.stack.undo.count());
  EXPECT_EQ(ZRColor(12, 34, 56, 255), ZRCoreStackPaneSkinRetouching::portraitEnhancerSkinColor(p.bundle));
  // Tried colours, then a cancel: the colour before the chooser, no entry.
  emit p.ui()->skinColorButton->colorChanging(QColor(200, 0, 0));
  // The live red has already reached the bundle, so the cancel has to write the earlier colour
  // back as well as drop the open command.
  emit p.ui()->skinColorButton->colorPickerCanceled();
  EXPECT_EQ(1, p.stack.undo.count());
  EXPECT_EQ(ZRColor(12, 34, 56, 255), ZRCoreStackPaneSkinRetouching::portraitEnhancerSkinColor(p.bundle));
  // A dropper release beside the photo (no colour read while the button was down)
  // writes nothing.
  p.ui()->skinColorDropperButton->click();
  p.controller.hub.emitDropperColorChanged(ZRColor(0, 0, 0, 255));
  EXPECT_EQ(1, p.stack.undo.count());
  EXPECT_FALSE(p.ui()->skinColorDropperButton->isChecked());
}

// The flag that shows the selection is an item parameter like the recorded ones, so it must be
// kept out of the undo states on purpose. It is raised by a press or by focus and lowered by the
// release or the loss of focus.
TEST(DevelopDropper, TheSkinSelectionShowsWhileTheRangeIsHeldOrFocusedAndIsNeverRecorded) {
  Skin p;
  const CFStringRef show = CFSTR(ZRPARAM_PortraitEnhancerShowSkin);
  emit p.ui()->skinColorRangeSlider->sliderPressed();
  EXPECT_TRUE(p.item->paramBool(show));
  // The slider's command starts and ends while the flag is on. A plain copy of the item at either
  // end would contain it, and undo or redo would then switch the view on again.
  emit p.ui()->skinColorRangeSlider->valueChanging(50);
  emit p.ui()->skinColorRangeSlider->valueChanged(60);
  emit p.ui()->skinColorRangeSlider->sliderReleased();
  EXPECT_FALSE(p.item->paramBool(show));
  ASSERT_EQ(1, p.stack.undo.count());
  // Neither end of the slider's entry brings the view back.
  p.stack.undo.undo();
  EXPECT_FALSE(p.item->paramBool(show));
  p.stack.undo.redo();
  EXPECT_FALSE(p.item->paramBool(show));
  QFocusEvent in(QEvent::FocusIn);
  // sendEvent() delivers the event directly and returns once it is handled, so the check can
  // follow at once and the test does not depend on which window has the focus.
  QCoreApplication::sendEvent(p.ui()->skinColorRangeSlider->lineEdit(), &in);
  EXPECT_TRUE(p.item->paramBool(show));
  QFocusEvent out(QEvent::FocusOut);
  QCoreApplication::sendEvent(p.ui()->skinColorRangeSlider->lineEdit(), &out);
  EXPECT_FALSE(p.item->paramBool(show));
  // Gaining and losing focus changed the flag twice without adding to the slider's single entry.
  EXPECT_EQ(1, p.stack.undo.count());
}

// The apply type, range and colour belong to the bundle's blending options item, so the tests read
// that item and not the one at index 0.
struct NoiseReduction {
  DevelopStack stack;
  SessionController controller;
  ZRCoreStackBundleNoiseReduction* bundle = stack.add<ZRCoreStackBundleNoiseReduction>("bundle_noise_reduction");
  ZRCoreStackItem* blending = bundle ? bundle->blendingOptionsStackItem() : nullptr;
  PaneOn<ZRCoreStackPaneNoiseReduction> pane{stack, bundle, &controller};
  Ui_ZRCoreStackPaneNoiseReduction* ui() const { return pane->ui(); }
  // findText() returns -1 when the list has no such entry, so this tells both whether "Custom" is
  // offered and where it stands.
  int customIndex() const { return ui()->applyToComboBox->findText(QStringLiteral("Custom")); }
};

TEST(DevelopNoiseReduction, AllDisablesTheRangeAndAFixedChoiceDropsCustom) {
  NoiseReduction p;
  ASSERT_EQ(0, p.pane.result);
  // Thirteen fixed choices take the indexes 0 to 12, so an appended "Custom" gets index 13, the
  // same number that is stored as its type.
  EXPECT_EQ(13, p.ui()->applyToComboBox->count());
  EXPECT_FALSE(p.ui()->rangeSlider->isEnabled());  // "All" is stored
  p.ui()->applyToComboBox->setCurrentIndex(1);
  EXPECT_TRUE(p.ui()->rangeSlider->isEnabled());
  EXPECT_EQ(1, p.blending->paramInt(CFSTR(ZRPARAM_BlendingOptionsApplyType)));
  // The dropper offers "Custom" at once; unchecked without a pick, it stays offered.
  p.ui()->dropButton->click();
  EXPECT_EQ(13, p.customIndex());
  // Unchecking ends the session without a colour. The list still offers "Custom", but the stored
  // type must stay at the fixed choice 1.
  p.ui()->dropButton->click();
  EXPECT_EQ(13, p.customIndex());
  EXPECT_EQ(1, p.blending->paramInt(CFSTR(ZRPARAM_BlendingOptionsApplyType)));
  // A fixed choice removes the extra entry again: the index becomes -1 and the count drops from 14
  // to 13.
  p.ui()->applyToComboBox->setCurrentIndex(2);
  EXPECT_EQ(-1, p.customIndex());
  EXPECT_EQ(13, p.ui()->applyToComboBox->count());
  p.ui()->applyToComboBox->setCurrentIndex(0);
  EXPECT_FALSE(p.ui()->rangeSlider->isEnabled());
}

TEST(DevelopNoiseReduction, ABlendPickIsOneEntryAndAStoredCustomTypeShowsWithoutACommand) {
  NoiseReduction p;
  // The check below compares against this count, so it measures what the pick adds and does not
  // rely on an empty stack.
  const int entries = p.stack.undo.count();
  p.ui()->dropButton->click();
  ASSERT_EQ(QList<int>{PCToolController::kToolBlendDropper}, p.controller.sessions.begun);
  p.controller.hub.emitDropperColorChanging(ZRColor(51, 102, 153, 255));
  p.controller.hub.emitDropperColorChanged(ZRColor(51, 102, 153, 255));
  ASSERT_EQ(entries + 1, p.stack.undo.count());
  EXPECT_EQ(13, p.blending->paramInt(CFSTR(ZRPARAM_BlendingOptionsApplyType)));
  // 51, 102 and 153 are whole fifths of 255, so the stored fractions come out as 0.2, 0.4 and 0.6.
  const ZRVec3F colour = p.blending->paramZRVec3F(CFSTR(ZRPARAM_BlendingOptionsApplyColor));
  EXPECT_FLOAT_EQ(0.2f, colour.x);
  EXPECT_FLOAT_EQ(0.4f, colour.y);
  EXPECT_FLOAT_EQ(0.6f, colour.z);
  EXPECT_EQ(p.customIndex(), p.ui()->applyToComboBox->currentIndex());
  EXPECT_TRUE(p.ui()->rangeSlider->isEnabled());
  EXPECT_FALSE(p.ui()->dropButton->isChecked());

  // A pane opened on a bundle stored with type 13: "Custom" shown, no command.
  NoiseReduction q;
  // Written straight to the item, past the pane, so the combo learns of it only through reload().
  // The second fixture has its own undo stack, where an entry made by adding or selecting "Custom"
  // would show as a count above 0.
  q.blending->setParamInt(CFSTR(ZRPARAM_BlendingOptionsApplyType), 13);
  q.pane->reload();
  EXPECT_EQ(13, q.customIndex());
  EXPECT_EQ(13, q.ui()->applyToComboBox->currentIndex());
  EXPECT_EQ(0, q.stack.undo.count());
  EXPECT_EQ(13, q.blending->paramInt(CFSTR(ZRPARAM_BlendingOptionsApplyType)));
}

// This pane is opened without a controller, since none of the checks on it involve a tool session.
struct Sharpening {
  DevelopStack stack;
  ZRCoreStackBundleSharpening* bundle = stack.add<ZRCoreStackBundleSharpening>("bundle_sharpening");
  PaneOn<ZRCoreStackPaneSharpening> pane{stack, bundle};
  Ui_ZRCoreStackPaneSharpening* ui() const { return pane->ui(); }
};

TEST(DevelopTypeSelector, TheFirstEnabledFilterGivesTheTypeAndAChoiceEnablesExactlyOne) {
  Sharpening p;
  ASSERT_EQ(0, p.pane.result);
  // The filters are looked at in the order high pass, progressive, unsharp mask, and the first one
  // on gives the type: progressive and unsharp together give 1. With none on the type falls back
  // to 0, the same as for high pass.
  struct Case {
    bool highPass, progressive, unsharp;
    int type;
  } cases[] = {{false, false, false, 0}, {true, false, false, 0}, {false, true, false, 1}, {false, false, true, 2},
               {true, false, true, 0},   {false, true, true, 1},  {true, true, true, 0}};
  for (const Case& c : cases) {
    p.bundle->setHighPassFilterEnabled(c.highPass);
    p.bundle->setProgressiveFilterEnabled(c.progressive);
    p.bundle->setUnsharpMaskFilterEnabled(c.unsharp);
    EXPECT_EQ(c.type, p.pane->getSharpeningTypeIndex(p.bundle)) << c.highPass << c.progressive << c.unsharp;
    p.pane->updatePane();
    EXPECT_EQ(c.type, p.ui()->typeComboBox->currentIndex());
    // isHidden() reads the widget's own hidden state and does not depend on the pane being on
    // screen, as isVisible() would. One of the three groups is left showing in each case.
    EXPECT_EQ(c.type != 0, p.ui()->hpWidget->isHidden());
    EXPECT_EQ(c.type != 1, p.ui()->pgWidget->isHidden());
    EXPECT_EQ(c.type != 2, p.ui()->umWidget->isHidden());
  }
  EXPECT_EQ(0, p.stack.undo.count()) << "showing the type makes no command";

  p.bundle->setHighPassFilterEnabled(true);
  p.bundle->setUnsharpMaskFilterEnabled(true);
  // The loop ended with all three filters on and the combo at 0, so index 2 is a real change and
  // sends its signal. The choice has to switch off two filters and keep the third, all within one
  // entry.
  p.ui()->typeComboBox->setCurrentIndex(2);
  ASSERT_EQ(1, p.stack.undo.count());
  EXPECT_FALSE(p.bundle->isHighPassFilterEnabled());
  EXPECT_FALSE(p.bundle->isProgressiveFilterEnabled());
  EXPECT_TRUE(p.bundle->isUnsharpMaskFilterEnabled());
  p.stack.undo.undo();
  EXPECT_TRUE(p.bundle->isHighPassFilterEnabled());
  EXPECT_TRUE(p.bundle->isUnsharpMaskFilterEnabled());
  EXPECT_EQ(64, p.ui()->pgThresholdSlider->maximum());
  EXPECT_EQ(0, p.ui()->pgThresholdSlider->minimum());
}

// Members follow the same order as in the other fixtures, with the pane last because it is built
// on the stack and the bundle.
struct Transform {
  DevelopStack stack;
  ZRCoreStackBundleTransform* bundle = stack.add<ZRCoreStackBundleTransform>("bundle_transform");
  PaneOn<ZRCoreStackPaneTransform> pane{stack, bundle};
  Ui_ZRCoreStackPaneTransform* ui() const { return pane->ui(); }
};

TEST(DevelopTransform, AScaleDragIsOneEntryAndTheSliderIsLeftAloneWhileDragging) {
  Transform p;
  ASSERT_EQ(0, p.pane.result);
  EXPECT_EQ(0, p.bundle->getScale());
  for (int step : {10, 20, 30}) {
    // The handle is moved silently first and the live signal is sent by hand, as two separate
    // steps. If the pane wrote its own value back during the drag, the slider would no longer
    // stand at the step checked below.
    p.ui()->scaleSlider->setValueAndBlockSignals(step);
    emit p.ui()->scaleSlider->valueChanging(step);
    EXPECT_EQ(step, p.ui()->scaleSlider->value());
  }
  // The drag ends on 40, a value not among the live steps. Its entry runs from 0 to 40, so undo
  // skips 10, 20 and 30.
  emit p.ui()->scaleSlider->valueChanged(40);
  ASSERT_EQ(1, p.stack.undo.count());
  EXPECT_EQ(40, p.bundle->getScale());
  p.stack.undo.undo();
  EXPECT_EQ(0, p.bundle->getScale());
  // The bundle is back at 0 after the undo; reload() then has to bring the slider to the same
  // value, now that no drag is open.
  p.pane->reload();
  EXPECT_EQ(0, p.ui()->scaleSlider->value());
  p.stack.undo.redo();
  EXPECT_EQ(40, p.bundle->getScale());
  // A typed value (no drag) and a double click on the label: one entry each.
  emit p.ui()->scaleSlider->valueChanged(15);
  EXPECT_EQ(2, p.stack.undo.count());
  // The scale goes from 40 to 15 by typing and from 15 to 0 by this reset, which must also move
  // the slider itself.
  emit p.ui()->scaleLabel->doubleClicked();
  EXPECT_EQ(3, p.stack.undo.count());
  EXPECT_EQ(0, p.bundle->getScale());
  EXPECT_EQ(0, p.ui()->scaleSlider->value());
  // The rotation runs from -45 to 45 in tenths; the scale field follows the rotation's.
  EXPECT_DOUBLE_EQ(-45.0, p.ui()->rotationSlider->minimum());
  EXPECT_DOUBLE_EQ(45.0, p.ui()->rotationSlider->maximum());
  // From -45 to 45 there are 900 steps of a tenth, and counting both ends gives 901 values.
  EXPECT_EQ(901u, p.ui()->rotationSlider->steppedValues().size());
  const QList<QWidget*> order = p.pane->tabFocusList();
  const int rotation = order.indexOf(p.ui()->rotationSlider->lineEdit());
  // indexOf() gives -1 for a missing field, and rotation + 1 would then point at the first entry
  // of the list.
  ASSERT_GE(rotation, 0);
  EXPECT_EQ(p.ui()->scaleSlider->lineEdit(), order.value(rotation + 1));
}

TEST(DevelopTransform, APaneGoneMidDragDropsItsScaleCommand) {
  DevelopStack stack;
  ZRCoreStackBundleTransform* bundle = stack.add<ZRCoreStackBundleTransform>("bundle_transform");
  {
    PaneOn<ZRCoreStackPaneTransform> pane{stack, bundle};
    emit pane->ui()->scaleSlider->valueChanging(25);
    EXPECT_TRUE(pane->isScaling());
  }
  EXPECT_EQ(0, stack.undo.count());
  // Dropping the command does not take the live value back: the bundle keeps 25 although nothing
  // on the undo stack leads to it.
  EXPECT_EQ(25, bundle->getScale());
}

TEST(DevelopAdjustment, ANewLocalAdjustmentGetsItsMaskAndItsColourSlidersTheColourEnhancer) {
  DevelopStack stack("group_adjustment");
  ZRCoreStackBundle* bundle = stack.add("bundle_adjustment");
  ASSERT_NE(nullptr, bundle);
  // There is no mask before the pane is built, so the one found afterwards comes from opening the
  // pane.
  ASSERT_EQ(nullptr, bundle->maskGroup());
  PaneOn<ZRCoreStackPaneAdjustment> pane{stack, bundle};
  ASSERT_EQ(0, pane.result);
  EXPECT_NE(nullptr, bundle->maskGroup());
  ZRCoreStackMaskGroup* mask = bundle->maskGroup();
  // A second pane on it keeps the mask it has.
  PaneOn<ZRCoreStackPaneAdjustment> again{stack, bundle};
  // The same pointer is expected, not just some mask: a replaced mask group would lose whatever
  // had been drawn in the first.
  EXPECT_EQ(mask, bundle->maskGroup());
  emit pane->ui()->tintSlider->valueChanging(120);
  emit pane->ui()->tintSlider->valueChanged(150);
  // Slider units are hundredths of the parameter: 150 is stored as 1.5, and -30 on the shadows
  // slider as -0.3. The two sliders write to different filters of the same bundle, so each is
  // looked up by its class.
  EXPECT_NEAR(1.5f, bundle->stackItemWithClassID(QStringLiteral("ZRCoreFilterColorEnhancer"))->paramFloat(CFSTR(ZRPARAM_ColorEnhancerTint)),
              1e-6f);
  emit pane->ui()->shadowsSlider->valueChanged(-30);
  EXPECT_NEAR(-0.3f, bundle->stackItemWithClassID(QStringLiteral("ZRCoreFilterToneEnhancer"))->paramFloat(CFSTR(ZRPARAM_ToneEnhancerShadows)),
              1e-6f);
  // One entry for tint, with a live step before it, and one for shadows without any. The second
  // pane open on the same bundle adds none of its own.
  EXPECT_EQ(2, stack.undo.count());
  // The exposure slider covers the parameter's range in steps of 0.05.
  const std::vector<double> steps = pane->ui()->exposureSlider->steppedValues();
  // Both indexes read on the next line need at least two steps, hence an assertion that stops the
  // test here.
  ASSERT_GE(steps.size(), 2u);
  EXPECT_NEAR(0.05, steps[1] - steps[0], 1e-6);
}

}  // namespace
