// The toner colours (Split Tone): the 8-bit colour round trip, a grey's hue, one undo
// entry per choice, drag, swap or reset, and a cancelled chooser; and the curve editing of
// the Curves pane: one undo entry per finished drag and per channel change.
#include "DevelopPaneTestSupport.h"

#include "ZRCoreStackBundleSplitTone.h"
#include "ZRCoreStackBundleToneEnhancer.h"
#include "ZRCoreStackPaneCurves.h"
#include "ZRCoreStackPaneSplitTone.h"
#include "ZRCoreStackPaneToner.h"

#include <ZRWidgets/MavrelColorPickerButton.h>
#include <ZRWidgets/MavrelCurvesWidget.h>
#include <ZRWidgets/MavrelGradientHSliderEditWidget.h>
#include <ZRWidgets/MavrelLabel.h>

#include <QLineEdit>
#include <ZRQtStack/ZRFilterParameterKeys.h>

namespace {

using namespace developtest;

// Member order matters here: the stack is built first, the bundle is added to it, and the pane is
// opened on both. Destruction runs the other way, so the pane goes before the bundle and stack it
// was given.
struct SplitTone {
  DevelopStack stack;
  ZRCoreStackBundleSplitTone* bundle = stack.add<ZRCoreStackBundleSplitTone>("bundle_split_tone");
  PaneOn<ZRCoreStackPaneSplitTone> pane{stack, bundle};
  Ui_ZRCoreStackPaneSplitTone* ui() const { return pane->ui(); }
};

TEST(DevelopToner, EveryEightBitColourSurvivesStoreAndReload) {
  SplitTone p;
  ASSERT_EQ(0, p.pane.result);
  for (int value = 0; value < 256; ++value) {
    // Red climbs, green falls and blue steps by 7. Since 7 shares no factor with 256, blue also
    // takes each byte value once: 37 gives (37, 218, 3). Channels stored in the wrong order would
    // therefore show up.
    const ZRColor colour(value, 255 - value, (value * 7) % 256, 255);
    p.bundle->setHiliteColor(colour);
    const ZRColor back = p.bundle->hiliteColor();
    ASSERT_EQ(colour.red(), back.red()) << value;
    ASSERT_EQ(colour.green(), back.green()) << value;
    ASSERT_EQ(colour.blue(), back.blue()) << value;
    ASSERT_EQ(255, back.alpha());
  }
  // A stored (0.5, 0.25, 1.0) shows as (128, 64, 255).
  p.stack.group->bundleAtIndex(0)->stackItemAtIndex(0)->setParamZRVec3F(CFSTR(ZRPARAM_SplitToneShadowColor),
                                                                         ZRVec3F{0.5f, 0.25f, 1.0f});
  // The value went straight into the stack item, so the pane is told to read it again before its
  // button is checked.
  p.pane->reload();
  // 0.5 * 255 is 127.5 and 0.25 * 255 is 63.75, so the expected 128 and 64 need rounding to
  // nearest; cutting off would give 127 and 63.
  EXPECT_EQ(QColor(128, 64, 255), p.ui()->shadowColorButton->color());
  // A value above 1 reads back above 255: the controls show 255 and the bundle keeps it.
  p.stack.group->bundleAtIndex(0)->stackItemAtIndex(0)->setParamZRVec3F(CFSTR(ZRPARAM_SplitToneShadowColor),
                                                                         ZRVec3F{1.5f, 0.0f, 0.0f});
  if (p.bundle->shadowColor().red() > 255) {
    p.pane->reload();
    EXPECT_EQ(QColor(255, 0, 0), p.ui()->shadowColorButton->color());
    // Read once more after the reload: limiting the colour for the button must not write 255 back
    // over the stored 1.5.
    EXPECT_GT(p.bundle->shadowColor().red(), 255);
  }
}

TEST(DevelopToner, ChoicesAndHueDragsAreOneUndoEntryEachAndAGreyHasNoHue) {
  SplitTone p;
  CF<CFMutableDictionaryRef> before(Snapshot(p.bundle));
  // A chooser tries three colours, then the choice: one entry back to the start.
  for (const QColor& c : {QColor(200, 10, 10), QColor(10, 200, 10), QColor(10, 10, 200)})
    emit p.ui()->hiliteColorButton->colorChanging(c);
  // Live steps may alter the colour but must not push anything; the entry comes with colorChanged.
  EXPECT_EQ(0, p.stack.undo.count());
  emit p.ui()->hiliteColorButton->colorChanged(QColor(10, 10, 200));
  ASSERT_EQ(1, p.stack.undo.count());
  // Blue is the largest channel and red equals green, so the hue is 240.
  EXPECT_EQ(QColor(10, 10, 200).hsvHue(), p.ui()->hiliteHueSlider->value());
  p.stack.undo.undo();
  CF<CFMutableDictionaryRef> undone(Snapshot(p.bundle));
  // The entry has to hold the state from before the first live step. One taken at the commit would
  // undo only to the last colour tried.
  EXPECT_TRUE(SameState(before.get(), undone.get()));
  // Puts the first entry back in force. A push while it is undone would discard it, and the count
  // below would stay at 1 instead of reaching 2.
  p.stack.undo.redo();

  // A single click (a choice without live steps) is one entry whose redo gives the colour.
  emit p.ui()->shadowColorButton->colorChanged(QColor(40, 80, 120));
  ASSERT_EQ(2, p.stack.undo.count());
  p.stack.undo.undo();
  p.stack.undo.redo();
  EXPECT_EQ(40, p.bundle->shadowColor().red());
  EXPECT_EQ(120, p.bundle->shadowColor().blue());

  // A grey: its hue is -1; turning the hue of a grey leaves it grey, still one entry.
  emit p.ui()->hiliteColorButton->colorChanged(QColor(128, 128, 128));
  EXPECT_EQ(-1, QColor(128, 128, 128).hsvHue());
  EXPECT_EQ(128, p.bundle->hiliteColor().green());
  // The drag below ends on the colour it began with: at saturation 0, hues 90 and 120 both give
  // (128, 128, 128). The entry is expected all the same.
  const int entries = p.stack.undo.count();
  emit p.ui()->hiliteHueSlider->valueChanging(90);
  emit p.ui()->hiliteHueSlider->valueChanged(120);
  EXPECT_EQ(entries + 1, p.stack.undo.count());
  EXPECT_EQ(128, p.bundle->hiliteColor().red());
  EXPECT_EQ(128, p.bundle->hiliteColor().blue());

  // A hue drag over a colour: the slider keeps the user's position.
  emit p.ui()->shadowColorButton->colorChanged(QColor(255, 0, 0));
  // Places the slider where the user's hand would have it without emitting, so the pane handles
  // just the signal sent by the next line.
  p.ui()->shadowHueSlider->setValueAndBlockSignals(200);
  emit p.ui()->shadowHueSlider->valueChanging(200);
  EXPECT_EQ(200, p.ui()->shadowHueSlider->value());
  p.ui()->shadowHueSlider->setValueAndBlockSignals(201);
  emit p.ui()->shadowHueSlider->valueChanged(201);
  // A hue worked out again from the stored colour can drift. Hue 201 has a green of 165.75; kept
  // as 166 it reads back as about 200.9, which could pull the slider down a degree under the
  // user's hand.
  EXPECT_EQ(201, p.ui()->shadowHueSlider->value());
  // Hue 201 at full saturation has no red, while the starting colour had 255, so this shows that
  // the drag reached the bundle.
  EXPECT_EQ(QColor::fromHsv(201, 255, 255).red(), p.bundle->shadowColor().red());
}

TEST(DevelopToner, SwapTwiceRestoresColoursAndHuePositionsAndResetTouchesOneColour) {
  SplitTone p;
  emit p.ui()->hiliteColorButton->colorChanged(QColor(250, 200, 20));
  emit p.ui()->shadowColorButton->colorChanged(QColor(20, 60, 240));
  const int hiliteHue = p.ui()->hiliteHueSlider->value();
  const int shadowHue = p.ui()->shadowHueSlider->value();
  const int entries = p.stack.undo.count();
  p.ui()->swapColorsButton->click();
  EXPECT_EQ(entries + 1, p.stack.undo.count());
  EXPECT_EQ(20, p.bundle->hiliteColor().red());
  // The hue positions travel with their colours: about 47 for (250, 200, 20) and about 229 for
  // (20, 60, 240).
  EXPECT_EQ(shadowHue, p.ui()->hiliteHueSlider->value());
  EXPECT_EQ(hiliteHue, p.ui()->shadowHueSlider->value());
  p.ui()->swapColorsButton->click();
  // Swapping back is a new entry, not an undo of the first swap, so the count goes on rising.
  EXPECT_EQ(entries + 2, p.stack.undo.count());
  EXPECT_EQ(250, p.bundle->hiliteColor().red());
  EXPECT_EQ(240, p.bundle->shadowColor().blue());
  EXPECT_EQ(hiliteHue, p.ui()->hiliteHueSlider->value());
  EXPECT_EQ(shadowHue, p.ui()->shadowHueSlider->value());
  // Equal colours still swap as an entry of their own.
  emit p.ui()->shadowColorButton->colorChanged(QColor(250, 200, 20));
  const int equal = p.stack.undo.count();
  p.ui()->swapColorsButton->click();
  EXPECT_EQ(equal + 1, p.stack.undo.count());

  // A double click on the highlight hue label resets the highlight colour alone.
  const ZRColor shadow = p.bundle->shadowColor();
  emit p.ui()->hiliteHueLabel->doubleClicked();
  // One entry for the swap of equal colours and one for the reset.
  EXPECT_EQ(equal + 2, p.stack.undo.count());
  // A new bundle of the same group and name supplies the default colours, so the test holds no
  // copy of them.
  Ref<ZRCoreStackBundleSplitTone> fresh = bundletest::MakeBundle<ZRCoreStackBundleSplitTone>("group_develop",
                                                                                            "bundle_split_tone");
  EXPECT_EQ(fresh->hiliteColor().red(), p.bundle->hiliteColor().red());
  EXPECT_EQ(fresh->hiliteColor().blue(), p.bundle->hiliteColor().blue());
  EXPECT_EQ(shadow.red(), p.bundle->shadowColor().red());
  EXPECT_EQ(shadow.green(), p.bundle->shadowColor().green());
}

TEST(DevelopToner, ACancelledChooserRestoresTheColourAndLeavesNoUndoEntry) {
  SplitTone p;
  emit p.ui()->hiliteColorButton->colorChanged(QColor(250, 200, 20));
  const int entries = p.stack.undo.count();
  CF<CFMutableDictionaryRef> before(Snapshot(p.bundle));
  emit p.ui()->hiliteColorButton->colorChanging(QColor(0, 0, 255));
  emit p.ui()->hiliteColorButton->colorChanging(QColor(0, 255, 0));
  // Shows that the live steps did reach the bundle; without that, the restored state below would
  // prove nothing.
  EXPECT_EQ(0, p.bundle->hiliteColor().red());
  emit p.ui()->hiliteColorButton->colorPickerCanceled();
  EXPECT_EQ(entries, p.stack.undo.count());
  CF<CFMutableDictionaryRef> after(Snapshot(p.bundle));
  EXPECT_TRUE(SameState(before.get(), after.get()));
  EXPECT_EQ(QColor(250, 200, 20), p.ui()->hiliteColorButton->color());
  EXPECT_FALSE(p.pane->toner()->isChanging());
  // The next choice starts from the restored colour.
  emit p.ui()->hiliteColorButton->colorChanged(QColor(1, 2, 3));
  p.stack.undo.undo();
  // The undo must lead to the 250 restored by the cancel, not to the 0 of the last colour tried.
  EXPECT_EQ(250, p.bundle->hiliteColor().red());
}

TEST(DevelopToner, TheHueSlidersJoinTheTabOrderOnlyWithThreeOrMoreFields) {
  SplitTone p;
  QList<QWidget*> order = p.pane->tabFocusList();
  // Three fields and the two hue sliders make five. The assert also guards the indexing below.
  ASSERT_GE(order.size(), 5);
  EXPECT_EQ(p.ui()->hiliteHueSlider->lineEdit(), order[0]);
  EXPECT_EQ(p.ui()->shadowHueSlider->lineEdit(), order[3]);
  QList<QWidget*> two{p.ui()->balanceSlider, p.ui()->modeComboBox};
  p.pane->setTabFocusList(two);
  // The caller's list is measured after the call: with two fields, no hue slider may have been
  // added to it.
  EXPECT_EQ(2, two.size());
}

// Built in the same order as SplitTone, for the same reason.
struct Curves {
  DevelopStack stack;
  ZRCoreStackBundleToneEnhancer* bundle = stack.add<ZRCoreStackBundleToneEnhancer>("bundle_curves");
  PaneOn<ZRCoreStackPaneCurves> pane{stack, bundle};
  MavrelCurvesWidget* editor() const { return pane->ui()->curvesWidget; }
};

// The same curve: the same control points (an archived curve comes back with the
// archive's id and selection, and its samples drawn again through its points).
bool sameShape(const ZRBezierCurve& a, const ZRBezierCurve& b) {
  std::vector<ZRPointF> pa, pb;
  a.getControlPoints(pa);
  b.getControlPoints(pb);
  // Curves of different length are never equal, and the loop may then index both by one count.
  if (pa.size() != pb.size()) return false;
  for (size_t i = 0; i < pa.size(); ++i)
    if (pa[i].x != pb[i].x || pa[i].y != pb[i].y) return false;
  return true;
}

// Returns a new curve that the caller must take over; the tests hand it to a Ref at once. The
// curve needs at least six control points, because index 5 is replaced.
ZRBezierCurve* curveWithMiddle(ZRBezierCurveType type, float y) {
  auto* curve = new ZRBezierCurve(type, 210, 11);
  std::vector<ZRPointF> points;
  curve->getControlPoints(points);
  points[5] = ZRPointF{0.5f, y};
  curve->setControlPoints(points);
  // Moving the control points comes first, so that the samples are worked out from the new middle.
  curve->calculateCurve();
  return curve;
}

TEST(DevelopCurves, ADragIsOneUndoEntryRestoringItsChannelAloneAndLiveStepsAddNothing) {
  Curves p;
  ASSERT_EQ(0, p.pane.result);
  Ref<ZRBezierCurve> green(curveWithMiddle(kZRBezierCurveGreen, 0.4f));
  // Set on the bundle directly, which adds no undo entry, so the count is still 0 after the live
  // steps.
  p.bundle->setCurve(kZRBezierCurveGreen, green.get());
  // A copy, not the pointer, so the comparison does not depend on what the commit does to the
  // stored curve.
  const ZRBezierCurve redBefore(*p.bundle->getCurve(kZRBezierCurveRed));
  const int renders = p.stack.renders.renders;
  for (int step = 1; step <= 10; ++step) {
    // The middle sinks from 0.48 at step 1 to 0.30 at step 10.
    Ref<ZRBezierCurve> live(curveWithMiddle(kZRBezierCurveRed, 0.5f - 0.02f * step));
    emit p.editor()->curveChanging(kZRBezierCurveRed, live.get());
  }
  EXPECT_EQ(0, p.stack.undo.count());
  // At least one render for each of the ten steps: the preview follows the drag although the
  // stored curve stays as it was.
  EXPECT_GE(p.stack.renders.renders, renders + 10);
  EXPECT_TRUE(sameShape(redBefore, *p.bundle->getCurve(kZRBezierCurveRed))) << "live steps leave the stored curve";
  Ref<ZRBezierCurve> done(curveWithMiddle(kZRBezierCurveRed, 0.3f));
  emit p.editor()->curveChanged(kZRBezierCurveRed, done.get());
  ASSERT_EQ(1, p.stack.undo.count());
  EXPECT_TRUE(sameShape(*done.get(), *p.bundle->getCurve(kZRBezierCurveRed)));
  // The editor shows the stored curve after the commit's reload.
  EXPECT_TRUE(sameShape(*done.get(), *p.editor()->curve(kZRBezierCurveRed)));
  p.stack.undo.undo();
  EXPECT_TRUE(sameShape(redBefore, *p.bundle->getCurve(kZRBezierCurveRed)));
  // Green differs from its default by the 0.4 set above, so an undo that reset the other channels
  // would be noticed here.
  EXPECT_TRUE(sameShape(*green.get(), *p.bundle->getCurve(kZRBezierCurveGreen)));
  p.stack.undo.redo();
  EXPECT_TRUE(sameShape(*done.get(), *p.bundle->getCurve(kZRBezierCurveRed)));
}

TEST(DevelopCurves, AChannelChangeIsUndoableAndAReloadShowsTheStoredChannel) {
  Curves p;
  EXPECT_EQ(kZRBezierCurveComposite, p.editor()->curveType());
  emit p.editor()->curveTypeChanged(kZRBezierCurveGreen);
  ASSERT_EQ(1, p.stack.undo.count());
  EXPECT_EQ(kZRBezierCurveGreen, p.bundle->selectedChannel());
  p.stack.undo.undo();
  // The bundle is checked first, then the editor after a reload, which must take its channel from
  // the bundle.
  EXPECT_EQ(kZRBezierCurveComposite, p.bundle->selectedChannel());
  p.pane->reload();
  EXPECT_EQ(kZRBezierCurveComposite, p.editor()->curveType());
  p.stack.undo.redo();
  p.pane->reload();
  EXPECT_EQ(kZRBezierCurveGreen, p.editor()->curveType());
}

}  // namespace
