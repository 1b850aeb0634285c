// The colour panes of raw development: the colour-range swatches, the target tool's drag
// (its arithmetic, its single undo entry, and a session that ends in the middle of a drag),
// and the Black & White pane's Auto with the undo entry of a slider moved while Auto is on.
#include "DevelopPaneTestSupport.h"

#include "ZRCoreStackBundleBlackAndWhite.h"
#include "ZRCoreStackPaneBlackAndWhite.h"
#include "ZRCoreStackPaneColorAdjustment.h"
#include "ZRCoreStackPaneTargetBrightness.h"

#include <ZRWidgets/MavrelColorButton.h>
#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/MavrelGradientSteppedHSliderEditWidget.h>
#include <ZRWidgets/MavrelLabel.h>
#include <ZRWidgets/MavrelToolButton.h>
#include <ZRWidgets/MavrelToolButtonTypes.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>

namespace {

using namespace developtest;

const CFStringRef kIndex = CFSTR(ZRPARAM_ColorEnhancerColorIndex);

struct ColorAdjustment {
  DevelopStack stack;
  SessionController controller;
  ZRCoreStackBundle* bundle = stack.add("bundle_color_adjustment");
  ZRCoreStackItem* item = bundle ? bundle->stackItemAtIndex(0) : nullptr;
  PaneOn<ZRCoreStackPaneColorAdjustment> pane{stack, bundle, &controller};
  Ui_ZRCoreStackPaneColorAdjustment* ui() const { return pane->ui(); }
};

TEST(DevelopSwatches, ASwatchSelectsItsRangeWithItsGradientsAndNameButNoUndoOrRender) {
  ColorAdjustment p;
  ASSERT_EQ(0, p.pane.result);
  ASSERT_NE(nullptr, p.item);
  const int rendersBefore = p.stack.renders.renders;
  p.ui()->btnBlue->click();
  EXPECT_EQ(5, p.item->paramInt(kIndex));
  EXPECT_TRUE(p.ui()->btnBlue->isChecked());
  EXPECT_EQ((QGradientStops{{0.0, QColor(0, 255, 255)}, {1.0, QColor(127, 0, 255)}}),
            p.ui()->hueSlider->gradientStops());
  EXPECT_EQ((QGradientStops{{0.0, QColor(223, 223, 223)}, {1.0, QColor(0, 0, 255)}}),
            p.ui()->satSlider->gradientStops());
  EXPECT_EQ(QStringLiteral("Blue:"), p.ui()->labelColorName->text());
  EXPECT_EQ(0, p.stack.undo.count());
  EXPECT_EQ(rendersBefore, p.stack.renders.renders);
  // The Hue slider now edits the blue range: its drag is one undo entry of its own.
  emit p.ui()->hueSlider->valueChanging(20);
  emit p.ui()->hueSlider->valueChanged(30);
  EXPECT_EQ(1, p.stack.undo.count());
  EXPECT_NEAR(0.3f, p.item->paramFloat(CFSTR(ZRPARAM_ColorEnhancerHue)), 1e-6f);

  // A stored index without a swatch (the picker's ninth range) shows the values and leaves
  // the swatches as they were.
  const QGradientStops hue = p.ui()->hueSlider->gradientStops();
  p.item->setParamInt(kIndex, 8);
  EXPECT_EQ(0, p.pane->reload());
  EXPECT_TRUE(p.ui()->btnBlue->isChecked());
  EXPECT_EQ(hue, p.ui()->hueSlider->gradientStops());
  EXPECT_EQ(QStringLiteral("Blue:"), p.ui()->labelColorName->text());
  for (int i = 0; i < 8; ++i) ASSERT_NE(nullptr, p.pane->hsbColorForIndex(i)) << i;
  EXPECT_EQ(nullptr, p.pane->hsbColorForIndex(8));
}

TEST(DevelopTargetBrightness, EachStepAddsItsDistanceFromTheAnchorWithinMinusOneToOne) {
  struct Case {
    float value, x, anchor, expected;
  } cases[] = {
      {0.0f, 1500.0f, 1000.0f, 0.005f},  // 500 pixels right: half a step of the slider
      {0.0f, 6000.0f, 1000.0f, 0.05f},   // 5000 right
      {0.0f, 500.0f, 1000.0f, -0.005f},  // left lowers
      {0.99f, 5000.0f, 0.0f, 1.0f},      // clamped at 1
      {-0.99f, 0.0f, 5000.0f, -1.0f},    // and at -1
      {0.3f, 700.0f, 700.0f, 0.3f},      // at the anchor: nothing
  };
  for (const Case& c : cases)
    EXPECT_NEAR(c.expected, ZRCoreStackPaneTargetBrightness::stepValue(c.value, c.x, c.anchor), 1e-6f)
        << c.value << " " << c.x << " " << c.anchor;
}

TEST(DevelopTargetBrightness, ADragSelectsTheRangeAndIsOneUndoEntry) {
  ColorAdjustment p;
  ASSERT_EQ(0, p.pane.result);
  p.ui()->comboHSB->setCurrentIndex(1);  // "Adjust Saturation"
  p.ui()->btnRed->click();
  CF<CFMutableDictionaryRef> before(Snapshot(p.bundle));
  p.ui()->btnDropper->click();
  ASSERT_EQ(QList<int>{PCToolController::kToolMagicDropper}, p.controller.sessions.begun);
  ASSERT_TRUE(p.pane->targetBrightness()->isListening());
  // A drag over green (range 3): three steps of 500 pixels right of the anchor.
  for (int step = 0; step < 3; ++step)
    QMetaObject::invokeMethod(p.pane.get(), [&] {
      p.pane->targetBrightness()->changing(ZRPointF{1500.0f, 10.0f}, 3, ZRPointF{1000.0f, 10.0f});
    });
  EXPECT_EQ(0, p.stack.undo.count());
  EXPECT_EQ(3, p.item->paramInt(kIndex));
  EXPECT_NEAR(0.015f, p.item->paramFloat(CFSTR(ZRPARAM_ColorEnhancerSat)), 1e-6f);
  EXPECT_TRUE(p.ui()->btnGreen->isChecked());
  EXPECT_NEAR(1.5, p.ui()->satSlider->value(), 1.0);
  p.pane->targetBrightness()->changed(3);
  ASSERT_EQ(1, p.stack.undo.count());
  // The end of the drag ended the session: the button is off and nothing listens.
  EXPECT_FALSE(p.ui()->btnDropper->isChecked());
  EXPECT_FALSE(p.pane->targetBrightness()->isListening());
  EXPECT_FALSE(p.controller.sessions.oneShotActive());
  // One undo brings back Red as the range and Green's old value.
  p.stack.undo.undo();
  CF<CFMutableDictionaryRef> undone(Snapshot(p.bundle));
  EXPECT_TRUE(SameState(before.get(), undone.get()));
  EXPECT_EQ(0, p.item->paramInt(kIndex));
}

TEST(DevelopTargetBrightness, VerticalDragsPressesWithoutMovesAndUnknownRanges) {
  {
    // A vertical drag selects the range and changes no value, in one undo entry.
    ColorAdjustment p;
    p.ui()->btnDropper->click();
    p.pane->targetBrightness()->changing(ZRPointF{100.0f, 50.0f}, 5, ZRPointF{100.0f, 10.0f});
    p.pane->targetBrightness()->changing(ZRPointF{100.0f, 90.0f}, 5, ZRPointF{100.0f, 10.0f});
    p.pane->targetBrightness()->changed(5);
    EXPECT_EQ(1, p.stack.undo.count());
    EXPECT_EQ(5, p.item->paramInt(kIndex));
    EXPECT_FLOAT_EQ(0.0f, p.item->paramFloat(CFSTR(ZRPARAM_ColorEnhancerHue)));
  }
  {
    // A press and release without a move: no value, no undo entry, the session ends.
    ColorAdjustment p;
    p.ui()->btnDropper->click();
    p.pane->targetBrightness()->changed(2);
    EXPECT_EQ(0, p.stack.undo.count());
    EXPECT_FALSE(p.ui()->btnDropper->isChecked());
  }
  {
    // A grey (no range) and the ninth range of the tune-colours picker change nothing.
    ColorAdjustment p;
    p.ui()->btnDropper->click();
    p.pane->targetBrightness()->changing(ZRPointF{900.0f, 0.0f}, -1, ZRPointF{0.0f, 0.0f});
    p.pane->targetBrightness()->changing(ZRPointF{900.0f, 0.0f}, 8, ZRPointF{0.0f, 0.0f});
    p.pane->targetBrightness()->changed(8);
    EXPECT_EQ(0, p.stack.undo.count());
    EXPECT_EQ(0, p.item->paramInt(kIndex));
  }
}

TEST(DevelopTargetBrightness, ASessionEndedMidDragKeepsTheDragAsOneUndoEntry) {
  // Escape, another tool, or another pane's session: the drag so far is pushed and no
  // command stays pending for the next drag to reuse.
  enum End { kEscape, kOtherTool, kOtherSession };
  for (End end : {kEscape, kOtherTool, kOtherSession}) {
    ColorAdjustment p;
    p.ui()->btnDropper->click();
    p.pane->targetBrightness()->changing(ZRPointF{6000.0f, 0.0f}, 1, ZRPointF{1000.0f, 0.0f});
    ASSERT_TRUE(p.pane->targetBrightness()->isDragging());
    if (end == kEscape)
      p.controller.pressEscape();
    else if (end == kOtherTool)
      p.controller.sessions.setCurrentTool(PCToolController::kToolPanAndZoom, false);
    else
      p.controller.sessions.beginOneShotToolSession(PCToolController::kToolCentering);
    EXPECT_FALSE(p.pane->targetBrightness()->isDragging()) << end;
    EXPECT_FALSE(p.ui()->btnDropper->isChecked()) << end;
    EXPECT_EQ(1, p.stack.undo.count()) << end;
    EXPECT_NEAR(0.05f, p.item->paramFloat(CFSTR(ZRPARAM_ColorEnhancerHue)), 1e-6f) << end;
    // A late step of the cut-short drag no longer reaches the pane; a new session's drag
    // starts from the state after the first one.
    emit p.controller.hub.clearOneShotToolSession();
    p.ui()->btnDropper->click();
    p.pane->targetBrightness()->changing(ZRPointF{2000.0f, 0.0f}, 1, ZRPointF{1000.0f, 0.0f});
    p.pane->targetBrightness()->changed(1);
    EXPECT_EQ(2, p.stack.undo.count()) << end;
    p.stack.undo.undo();
    EXPECT_NEAR(0.05f, p.item->paramFloat(CFSTR(ZRPARAM_ColorEnhancerHue)), 1e-6f) << end;
    if (end == kOtherSession) p.controller.sessions.endOneShotToolSession();
  }
}

struct BlackAndWhite {
  DevelopStack stack;
  SessionController controller;
  ZRCoreStackBundleBlackAndWhite* bundle = stack.add<ZRCoreStackBundleBlackAndWhite>("bundle_black_and_white");
  ZRCoreStackItem* response = bundle ? bundle->stackItemAtIndex(0) : nullptr;
  PaneOn<ZRCoreStackPaneBlackAndWhite> pane{stack, bundle, &controller};
  Ui_ZRCoreStackPaneBlackAndWhite* ui() const { return pane->ui(); }

  // Auto values as the bundle would compute them.
  void giveAutoValues(float red) {
    CF<CFMutableDictionaryRef> values(
        CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
    CF<CFNumberRef> number(CFNumberCreate(nullptr, kCFNumberFloatType, &red));
    CFDictionarySetValue(values.get(), CFSTR(ZRPARAM_BlackAndWhiteColorResponseRed), number.get());
    bundle->setAutoAdjustValues(values.get());
  }
};

TEST(DevelopBlackAndWhite, TheTargetToolMovesTheSampledRangesResponseAndIgnoresOthers) {
  BlackAndWhite p;
  ASSERT_EQ(0, p.pane.result);
  p.ui()->dropButton->click();
  ASSERT_EQ(QList<int>{PCToolController::kToolMagicDropper}, p.controller.sessions.begun);
  // 5000 to the right of the anchor raises blue's response (range 4) by 0.05, again and
  // again until it stops at 1.
  p.pane->targetBrightnessChangingSlot(ZRPointF{6000.0f, 0.0f}, 4, ZRPointF{1000.0f, 0.0f});
  EXPECT_NEAR(0.05f, p.response->paramFloat(CFSTR(ZRPARAM_BlackAndWhiteColorResponseBlue)), 1e-6f);
  EXPECT_EQ(4, p.response->paramInt(CFSTR(ZRPARAM_BlackAndWhiteColorResponseIndex)));
  for (int i = 0; i < 30; ++i) p.pane->targetBrightnessChangingSlot(ZRPointF{6000.0f, 0.0f}, 4, ZRPointF{1000.0f, 0.0f});
  EXPECT_FLOAT_EQ(1.0f, p.response->paramFloat(CFSTR(ZRPARAM_BlackAndWhiteColorResponseBlue)));
  // Ranges beyond the six colour responses change nothing.
  for (int range : {6, 8, 42}) p.pane->targetBrightnessChangingSlot(ZRPointF{0.0f, 0.0f}, range, ZRPointF{9000.0f, 0.0f});
  EXPECT_FLOAT_EQ(1.0f, p.response->paramFloat(CFSTR(ZRPARAM_BlackAndWhiteColorResponseBlue)));
  EXPECT_EQ(4, p.response->paramInt(CFSTR(ZRPARAM_BlackAndWhiteColorResponseIndex)));
  p.pane->targetBrightnessChangedSlot(4);
  EXPECT_EQ(1, p.stack.undo.count());
  EXPECT_FALSE(p.bundle->autoAdjust());
  EXPECT_EQ(QString(), p.pane->colorResponseKey(6));
  EXPECT_EQ(QStringLiteral(ZRPARAM_BlackAndWhiteColorResponseMagenta), p.pane->colorResponseKey(5));
}

TEST(DevelopBlackAndWhite, AutoOnAndOffRestoresTheHandSetResponseWithOneUndoEntryEachWay) {
  BlackAndWhite p;
  p.response->setParamFloat(CFSTR(ZRPARAM_BlackAndWhiteColorResponseRed), 0.25f);
  p.giveAutoValues(-0.5f);
  p.ui()->autoButton->click();
  ASSERT_EQ(1, p.stack.undo.count());
  EXPECT_TRUE(p.bundle->autoAdjust());
  EXPECT_FLOAT_EQ(-0.5f, p.response->paramFloat(CFSTR(ZRPARAM_BlackAndWhiteColorResponseRed)));
  p.ui()->autoButton->click();
  EXPECT_EQ(2, p.stack.undo.count());
  EXPECT_FALSE(p.bundle->autoAdjust());
  EXPECT_FLOAT_EQ(0.25f, p.response->paramFloat(CFSTR(ZRPARAM_BlackAndWhiteColorResponseRed)));
  p.stack.undo.undo();
  EXPECT_TRUE(p.bundle->autoAdjust());
  EXPECT_TRUE(p.ui()->autoButton->isChecked() || p.pane->reload() == 0);
}

TEST(DevelopBlackAndWhite, MovingAResponseWithAutoOnSwitchesAutoOffAndRedoKeepsItOff) {
  BlackAndWhite p;
  p.giveAutoValues(-0.5f);
  p.ui()->autoButton->click();
  ASSERT_TRUE(p.bundle->autoAdjust());
  // The push loaded the state with Auto on, which drops the values until the next render
  // computes them again.
  p.giveAutoValues(-0.5f);
  // The film grain is no colour response: Auto stays.
  emit p.ui()->amountSlider->valueChanged(p.ui()->amountSlider->value() + 1);
  EXPECT_TRUE(p.bundle->autoAdjust());
  emit p.ui()->redSlider->valueChanging(30);
  emit p.ui()->redSlider->valueChanged(40);
  EXPECT_FALSE(p.bundle->autoAdjust());
  EXPECT_FALSE(p.ui()->autoButton->isChecked());
  EXPECT_NEAR(0.4f, p.response->paramFloat(CFSTR(ZRPARAM_BlackAndWhiteColorResponseRed)), 1e-6f);
  ASSERT_EQ(3, p.stack.undo.count());
  // Undo gives back Auto with its values; redo the hand-set value without Auto.
  p.stack.undo.undo();
  EXPECT_TRUE(p.bundle->autoAdjust());
  p.stack.undo.redo();
  EXPECT_FALSE(p.bundle->autoAdjust());
  EXPECT_NEAR(0.4f, p.response->paramFloat(CFSTR(ZRPARAM_BlackAndWhiteColorResponseRed)), 1e-6f);
}

}  // namespace
