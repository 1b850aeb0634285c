// The Photo Filter pane: the control groups of each filter type, the two colours (swap,
// reset, hue drags of greys), and the position combo with its "Custom" entry, which
// showing the bundle never writes back.
#include "DevelopPaneTestSupport.h"

#include "ZRCoreStackBundlePhotoFilter.h"
#include "ZRCoreStackPanePhotoFilter.h"

#include <ZRWidgets/MavrelColorPickerButton.h>
#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/MavrelGradientHSliderEditWidget.h>
#include <ZRWidgets/MavrelHSliderEditWidget.h>
#include <ZRWidgets/MavrelLabel.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>

namespace {

using namespace developtest;

// A bundle and its pane, ready to use. Members are initialised in the order they are declared, and
// each one uses those above it: the bundle comes from the stack, the pane takes both, the item
// comes from the bundle. Reordering them would read members not yet built. They are destroyed in
// reverse, so the pane goes before its stack.
struct PhotoFilter {
  DevelopStack stack{"group_effects"};
  ZRCoreStackBundlePhotoFilter* bundle = stack.add<ZRCoreStackBundlePhotoFilter>("bundle_photo_filter");
  PaneOn<ZRCoreStackPanePhotoFilter> pane{stack, bundle};
  ZRCoreStackItem* item = bundle->photoStackItem();
  Ui_ZRCoreStackPanePhotoFilter* ui() const { return pane->ui(); }
  MavrelComboBox* positions() const { return ui()->positionCombo; }
  int indexOf(const char* text) const { return positions()->findText(QString::fromLatin1(text)); }
  // Writes the type past the pane, without an undo step, so reload() is needed to let the pane
  // follow.
  void setType(int type) {
    item->setParamInt(CFSTR(ZRPARAM_PhotoGradientType), type);
    pane->reload();
  }
};

TEST(effects_panes_2_photo_filter, EachFilterTypeShowsItsGroupsAndAHiddenPaneWaitsForItsShow) {
  const struct {
    int type;
    bool color2, swap, space, position, centre;
    const char* label;
  } cases[] = {
      {0, false, false, true, false, false, "Color:"},
      {1, false, false, true, true, false, "Color:"},
      {2, true, true, false, true, false, "Color 1:"},
      {4, false, false, true, false, true, "Color:"},
  };
  PhotoFilter p;
  ASSERT_EQ(0, p.pane.result);
  p.pane->show();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    p.setType(c.type);
    // isHidden() reads the widget's own flag, whatever its parents do, so the groups can also be
    // checked below while the pane itself is hidden.
    EXPECT_EQ(c.color2, !p.ui()->color2Widgets->isHidden());
    EXPECT_EQ(c.swap, !p.ui()->swapColorsButton->isHidden());
    EXPECT_EQ(c.space, !p.ui()->color1Space->isHidden());
    EXPECT_EQ(c.position, !p.ui()->positionWidget->isHidden());
    EXPECT_EQ(c.centre, !p.ui()->centerPosWidget->isHidden());
    EXPECT_EQ(QString::fromLatin1(c.label), p.ui()->color1Label->text());
  }
  // Hidden: the type changes, the groups stay as they were until the pane shows again.
  p.pane->hide();
  // The last case left type 4 showing, with the centre group visible and the second colour hidden.
  // Type 2 needs the opposite of both, so an update made too early would show in either check.
  p.setType(2);
  EXPECT_TRUE(p.ui()->color2Widgets->isHidden());
  EXPECT_FALSE(p.ui()->centerPosWidget->isHidden());
  p.pane->show();
  EXPECT_FALSE(p.ui()->color2Widgets->isHidden());
  EXPECT_TRUE(p.ui()->centerPosWidget->isHidden());
  EXPECT_EQ(0, p.stack.undo.count());
}

TEST(effects_panes_2_photo_filter, ASwapIsOneEntryAndKeepsBothHueAnglesExactlyGreysIncluded) {
  PhotoFilter p;
  const struct {
    ZRColor first, second;
    // The angles are mostly not the colours' own: 200, 40, 40 has hue 0 but its slider stands at
    // 17, and 40, 40, 200 has 240 against 233. A swap that worked the angles out from the colours
    // would give 240 and 0 instead of 233 and 17, and for a grey there is no hue to work out.
    int hue1, hue2;
  } cases[] = {
      {ZRColor(200, 40, 40, 255), ZRColor(40, 40, 200, 255), 17, 233},
      {ZRColor(128, 128, 128, 255), ZRColor(30, 200, 30, 255), 301, 120},  // a grey keeps its slider's angle
      {ZRColor(90, 90, 90, 255), ZRColor(90, 90, 90, 255), 45, 46},        // equal colours still one entry
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hue1);
    p.bundle->setColor1(c.first);
    p.bundle->setColor2(c.second);
    p.pane->reload();
    {
      // The blockers let the handles move without the sliders' signals, so the pane does not take
      // the moves for hue edits and the colours set above stay as they are.
      const QSignalBlocker one(p.ui()->hue1Slider);
      const QSignalBlocker two(p.ui()->hue2Slider);
      p.ui()->hue1Slider->setValue(c.hue1);
      p.ui()->hue2Slider->setValue(c.hue2);
    }
    const int entries = p.stack.undo.count();
    emit p.ui()->swapColorsButton->clicked();
    EXPECT_EQ(entries + 1, p.stack.undo.count());
    EXPECT_TRUE(p.bundle->color1() == c.second);
    EXPECT_TRUE(p.bundle->color2() == c.first);
    EXPECT_EQ(c.hue2, p.ui()->hue1Slider->value());
    EXPECT_EQ(c.hue1, p.ui()->hue2Slider->value());
    p.stack.undo.undo();
    EXPECT_TRUE(p.bundle->color1() == c.first);
    p.stack.undo.redo();
  }
}

TEST(effects_panes_2_photo_filter, AHueDragOfAGreyStaysGreyAndEachHueLabelResetsOnlyItsColour) {
  PhotoFilter p;
  p.bundle->setColor1(ZRColor(128, 128, 128, 255));
  p.bundle->setColor2(ZRColor(10, 200, 10, 255));
  p.pane->reload();
  const ZRColor first = p.bundle->color1();
  // The handle moves, then the slider tells.
  MavrelGradientHSliderEditWidget* hue1 = p.ui()->hue1Slider;
  // The signal is sent by hand after a silent move, so each call reports exactly one event:
  // changing while the drag goes on, changed at its end.
  auto drag = [hue1](int hue, bool last) {
    {
      const QSignalBlocker blocker(hue1);
      hue1->setValue(hue);
    }
    if (last)
      emit hue1->valueChanged(hue);
    else
      emit hue1->valueChanging(hue);
  };
  for (int hue : {10, 90, 200}) drag(hue, false);
  drag(210, true);
  ASSERT_EQ(1, p.stack.undo.count());
  // A grey has no saturation, so no hue can alter it; still the drag counts as one entry. The
  // slider must keep 210 by itself, since the colour cannot give that angle back.
  EXPECT_TRUE(p.bundle->color1() == first);
  EXPECT_EQ(210, p.ui()->hue1Slider->value());

  p.bundle->setColor1(ZRColor(200, 10, 10, 255));
  p.pane->reload();
  const ZRColor second = p.bundle->color2();
  emit p.ui()->hue1Label->doubleClicked();
  EXPECT_EQ(2, p.stack.undo.count());
  EXPECT_TRUE(p.bundle->color2() == second);
  EXPECT_FALSE(p.bundle->color1() == ZRColor(200, 10, 10, 255));
  // Set back to a known colour so that a reset of the second label that also touched the first
  // colour would show. This direct write adds no entry: the three counted below are the drag and
  // the two resets.
  p.bundle->setColor1(ZRColor(200, 10, 10, 255));
  emit p.ui()->hue2Label->doubleClicked();
  EXPECT_TRUE(p.bundle->color1() == ZRColor(200, 10, 10, 255));
  EXPECT_EQ(3, p.stack.undo.count());
}

TEST(effects_panes_2_photo_filter, AChooserCancelledAfterLiveColoursPutsTheColourBackWithoutAStep) {
  PhotoFilter p;
  const ZRColor before = p.bundle->color2();
  MavrelColorPickerButton* chooser = p.ui()->color2Button;
  for (const QColor& colour : {QColor(240, 20, 20), QColor(20, 20, 240)}) emit chooser->colorChanging(colour);
  EXPECT_TRUE(p.bundle->color2() == ZRColor(20, 20, 240, 255));
  emit chooser->colorPickerCanceled();
  EXPECT_TRUE(p.bundle->color2() == before);
  EXPECT_EQ(0, p.stack.undo.count());
  // The next choice is an entry of its own, from the colour before it.
  emit chooser->colorChanged(QColor(0, 128, 0));
  ASSERT_EQ(1, p.stack.undo.count());
  p.stack.undo.undo();
  EXPECT_TRUE(p.bundle->color2() == before);
  // A drag still open when the pane goes is never pushed.
  emit chooser->colorChanging(QColor(9, 9, 9));
  p.pane.pane.reset();
  // The count alone would not settle it: it includes the undone entry, and a push would replace
  // that entry and leave the count at 1 as well. Only canRedo() below tells the two cases apart.
  EXPECT_EQ(1, p.stack.undo.count());
  // The undone entry is still the one on the stack: nothing was pushed over it.
  EXPECT_TRUE(p.stack.undo.canRedo());
}

TEST(effects_panes_2_photo_filter, CustomStandsForAPositionOfNoPresetOrSetByHandAndShowingWritesNothing) {
  PhotoFilter p;
  MavrelComboBox* combo = p.positions();
  // Left Third Slow with a rotation of 180.6: shown as the preset, the fraction kept.
  p.item->setParamFloat(CFSTR(ZRPARAM_PhotoRotationAngle), 180.6f);
  p.item->setParamFloat(CFSTR(ZRPARAM_PhotoDistance), 0.35f);
  p.item->setParamFloat(CFSTR(ZRPARAM_PhotoTransitionAmount), 0.15f);
  p.pane->reload();
  EXPECT_EQ(QStringLiteral("Left Third Slow"), combo->currentText());
  // Matching a preset tolerates the fraction, but showing it must not write the preset's rounded
  // angle over the stored 180.6.
  EXPECT_FLOAT_EQ(180.6f, p.item->paramFloat(CFSTR(ZRPARAM_PhotoRotationAngle)));
  EXPECT_EQ(-1, combo->findText(ZRCoreStackPanePhotoFilter::kCustom));

  // No preset fades at 0.1.
  p.item->setParamFloat(CFSTR(ZRPARAM_PhotoTransitionAmount), 0.1f);
  p.pane->reload();
  EXPECT_EQ(ZRCoreStackPanePhotoFilter::kCustom, combo->currentText());
  // The 24 fixed rows plus "Custom", which is in the list only while it is needed.
  EXPECT_EQ(25, combo->count());

  // A commit of a preset removes it; a slider moved by hand brings it back even on a
  // preset's values.
  combo->setCurrentIndex(p.indexOf("Top Half Fast"));
  EXPECT_EQ(1, p.stack.undo.count());
  EXPECT_EQ(24, combo->count());
  EXPECT_EQ(QStringLiteral("Top Half Fast"), combo->currentText());
  EXPECT_EQ(-90, p.bundle->rotationPosition());
  const int rotation = p.ui()->rotationSlider->value();
  // One step away and back again: the values equal the preset's once more, yet the combo stays on
  // "Custom" because the slider was moved by hand. The reload() below forgets that and judges by
  // the values alone.
  emit p.ui()->rotationSlider->valueChanged(rotation + 1);
  emit p.ui()->rotationSlider->valueChanged(rotation);
  EXPECT_EQ(ZRCoreStackPanePhotoFilter::kCustom, combo->currentText());
  p.pane->reload();
  EXPECT_EQ(QStringLiteral("Top Half Fast"), combo->currentText());
  EXPECT_EQ(24, combo->count());
}

TEST(effects_panes_2_photo_filter, HighlightsPreviewWithoutAStepAndAListClosedWithoutAChoicePutsThePositionBack) {
  PhotoFilter p;
  MavrelComboBox* combo = p.positions();
  CF<CFMutableDictionaryRef> before(Snapshot(p.bundle));
  const int renders = p.stack.renders.renders;
  emit combo->highlighted(p.indexOf("Left Half Fast"));
  EXPECT_EQ(180, p.bundle->rotationPosition());
  emit combo->highlighted(p.indexOf("Bottom Third Slow"));
  EXPECT_EQ(90, p.bundle->rotationPosition());
  EXPECT_GT(p.stack.renders.renders, renders);
  EXPECT_EQ(0, p.stack.undo.count());
  // The list closes with no choice made, so the position from before the first highlight must
  // return, not the one of the highlight before the last.
  emit combo->hidingPopup();
  CF<CFMutableDictionaryRef> afterEscape(Snapshot(p.bundle));
  EXPECT_TRUE(SameState(before.get(), afterEscape.get()));
  EXPECT_FALSE(p.pane->isPreviewingPosition());

  const int choice = p.indexOf("Right Two Thirds Slow");
  emit combo->highlighted(p.indexOf("Left Half Fast"));
  emit combo->highlighted(choice);
  // The popup reports its closing before the index changes, so at this moment a choice looks the
  // same as an escape. The commit that follows must still make a single step whose undo leads to
  // the state before the browsing.
  emit combo->hidingPopup();
  combo->setCurrentIndex(choice);
  ASSERT_EQ(1, p.stack.undo.count());
  EXPECT_EQ(0, p.bundle->rotationPosition());
  EXPECT_FLOAT_EQ(-0.35f, p.bundle->distancePosition());
  p.stack.undo.undo();
  CF<CFMutableDictionaryRef> undone(Snapshot(p.bundle));
  EXPECT_TRUE(SameState(before.get(), undone.get()));
}

TEST(effects_panes_2_photo_filter, ABundleOfAnotherClassFailsTheSetUpAndTheHandlersDoNothing) {
  DevelopStack stack{"group_effects"};
  ZRCoreStackBundle* glow = stack.add("bundle_glow");
  PaneOn<ZRCoreStackPanePhotoFilter> pane{stack, glow};
  // The set-up reports its failure through the result, but the widgets exist all the same, so
  // their signals can still be sent. Each handler used below has to cope with having no photo
  // filter bundle and leave the glow bundle as it was.
  EXPECT_EQ(1005, pane.result);
  CF<CFMutableDictionaryRef> before(Snapshot(glow));
  emit pane->ui()->swapColorsButton->clicked();
  emit pane->ui()->hue1Label->doubleClicked();
  emit pane->ui()->hue2Slider->valueChanged(40);
  emit pane->ui()->positionCombo->highlighted(3);
  pane->ui()->positionCombo->setCurrentIndex(5);
  EXPECT_EQ(0, stack.undo.count());
  CF<CFMutableDictionaryRef> after(Snapshot(glow));
  EXPECT_TRUE(SameState(before.get(), after.get()));
}

}  // namespace
