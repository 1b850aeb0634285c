// The masking brushes: the Layers module's brush on a layer's brush mask (pen pressure,
// the press that ends a stroke, the mask made for painting, the stroke's undo step) and
// the editing module's brush on a local adjustment's mask (one undo step per stroke,
// leaving mid-stroke, a failing end).
#include "EditCommandsTestSupport.h"
#include "AppServicesForTests.h"
#include "KLEmitter.h"
#include "KLMaskBrushToolCtrlr.h"
#include "KLMaskBrushToolCtrlr2.h"
#include "KLLayersController.h"
#include "KLMaskingBrushOptionsBar.h"
#include "KLSettings.h"
#include "MaskBugTestSupport.h"

#include <HBX/HBXUndoStack.h>
#include <TestKit/FakeHost.h>

#include <ZRImaging/ZRMessageParams.h>

#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackMaskGroup.h>

#include <QCheckBox>
#include <QMouseEvent>
#include <ZRWidgets/MavrelBrushSizeHSliderEditWidgetBase.h>
#include <QSignalSpy>

namespace {

class maskbrush_tools : public maskbugtest::Fixture {
 protected:
  // The cast gives null when the manager's tool is of another class, so a test should check the
  // result before the first use.
  KLMaskBrushToolCtrlr* brushOf(KLDoc* doc) {
    return dynamic_cast<KLMaskBrushToolCtrlr*>(doc->toolManager()->GetTool(kHBXPreviewerToolMaskBrush));
  }
  // The last argument marks the event as coming from a pen. The same constructor with false stands
  // for a mouse, whose pressure must be ignored.
  static ZRMouse pen(int x, int y, float pressure) { return ZRMouse(ZRPoint{x, y}, pressure, true); }
};

TEST_F(maskbrush_tools, PenPressureScalesFromOneUpToTheSizeSetBeforeTheStroke) {
  KLDoc* doc = makeDoc(200, 100);
  KLMaskBrushToolCtrlr* brush = brushOf(doc);
  ASSERT_NE(nullptr, brush);
  brush->SetBrushSize(40);
  brush->SetOpacity(80);
  brush->SetPressureControlsBrushSize(true);
  brush->SetPressureControlsBrushOpacity(true);

  // Pressure 0 would scale both values to 0; the lower bound keeps them at 1.
  ASSERT_EQ(0, brush->HandleMouseDown(pen(50, 50, 0.0f)));
  EXPECT_EQ(1, brush->BrushSize());
  EXPECT_EQ(1, brush->Opacity());
  struct Step {
    float pressure;
    int size;
    int opacity;
  };
  // Each step scales the values set before the stroke, not those left by the previous step: 0.5
  // gives 40 * 0.5 = 20 and 80 * 0.5 = 40, although both stood at 1 just before. At 0.01 the
  // products are 0.4 and 0.8, which are raised to 1. Pressure 3.0 counts as 1.0, so nothing
  // exceeds the set size and opacity.
  for (const Step& s : {Step{0.5f, 20, 40}, Step{0.01f, 1, 1}, Step{1.0f, 40, 80}, Step{3.0f, 40, 80}}) {
    SCOPED_TRACE(s.pressure);
    brush->HandleMouseDrag(pen(60, 50, s.pressure));
    EXPECT_EQ(s.size, brush->BrushSize());
    EXPECT_EQ(s.opacity, brush->Opacity());
  }
  // The release puts the set values back whatever its own pressure is; scaling by 0.2 would have
  // left 8 and 16.
  brush->HandleMouseUp(pen(70, 50, 0.2f));
  EXPECT_EQ(40, brush->BrushSize());
  EXPECT_EQ(80, brush->Opacity());

  // A mouse never touches them.
  const ZRMouse mouse(ZRPoint{50, 50}, 0.3f, false);
  // Both pressure switches are still on here, so only the event's kind makes the difference: a pen
  // at 0.3 would give 12 and 24.
  brush->HandleMouseDown(mouse);
  brush->HandleMouseDrag(ZRMouse(ZRPoint{60, 50}, 0.3f, false));
  EXPECT_EQ(40, brush->BrushSize());
  EXPECT_EQ(80, brush->Opacity());
  brush->HandleMouseUp(mouse);
}

TEST_F(maskbrush_tools, AStrokeMakesTheBrushMaskAndOneUndoStep) {
  KLDoc* doc = makeDoc(200, 100);
  KLLayer* layer = doc->GetLayerAtIndex(0);
  KLMaskBrushToolCtrlr* brush = brushOf(doc);
  brush->SetBrushSize(20);
  brush->SetMode(kZRBrushModePaintOut);
  // The layer must start without a brush mask, or finding one after the press would not show that
  // the press made it.
  ASSERT_EQ(nullptr, layer->GetMaskWithType(kKLMaskTypeBrush));
  const ZRMouse at(ZRPoint{50, 50}, 1.0f, false);
  ASSERT_EQ(0, brush->HandleMouseDown(at));
  ASSERT_NE(nullptr, layer->GetMaskWithType(kKLMaskTypeBrush));
  EXPECT_EQ(layer->GetMaskWithType(kKLMaskTypeBrush)->getID(), brush->TargetMaskID());

  // A second press during the stroke only ends it.
  EXPECT_TRUE(brush->IsInBrushStroke());
  brush->HandleMouseDown(at);
  EXPECT_FALSE(brush->IsInBrushStroke());
  EXPECT_EQ(1, doc->undoStack()->count()) << "the stroke's mask-edited step";
  // The stroke has already ended and pushed its step, so this release must not push a second one.
  brush->HandleMouseUp(at);
  EXPECT_EQ(1, doc->undoStack()->count());

  // Without a target layer a press warns and paints nothing.
  doc->ClearTargetLayer();
  QSignalSpy warnings(KLEmitter::getSharedInstance(), &KLEmitter::warnOfMultipleSelections);
  // The press still returns 0: a missing target layer is reported through the warning signal, not
  // as an error code.
  EXPECT_EQ(0, brush->HandleMouseDown(at));
  EXPECT_EQ(1, warnings.count());
  EXPECT_FALSE(brush->IsInBrushStroke());
}

// The editing module's brush on an adjustment bundle.
class maskbrush_tools2 : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    stack.reset(edittest::NewStack().take());
    bundle = edittest::AddBundle(stack.get(), PCModel::kGroupAdjustment, PCModel::kBundleAdjustment);
    ASSERT_NE(nullptr, bundle);
    stack->setTargetBundle(bundle);
    brush = new KLMaskBrushToolCtrlr2(apptest::services().emitter());
    brush->setStackCtrlr(stack.get());
    brush->SetUndoStack(&undo);
  }
  // Runs before the fixture's members are destroyed, so the brush is released while the stack and
  // undo stack it was given still exist.
  void TearDown() override { brush->Release(); }
  // Calls the brush's handlers directly, without the event loop, so their effects can be checked
  // on return. Any type other than press or move is handled as a release.
  void mouse(QEvent::Type type, QPointF at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QMouseEvent event(type, at, Qt::LeftButton, Qt::LeftButton, modifiers);
    if (type == QEvent::MouseButtonPress) brush->handleMouseDown(&event);
    else if (type == QEvent::MouseMove) brush->handleMouseMove(&event);
    else brush->handleMouseUp(&event);
  }

  edittest::Ref<PCStackCtrlr> stack;
  ZRCoreStackBundle* bundle = nullptr;
  KLMaskBrushToolCtrlr2* brush = nullptr;
  HBXUndoStack undo;
};

TEST_F(maskbrush_tools2, EachStrokeIsOneUndoStepAndLeavesNoStrokeGroups) {
  mouse(QEvent::MouseMove, {10, 10});
  mouse(QEvent::MouseButtonRelease, {10, 10});
  EXPECT_EQ(0, undo.count()) << "a move or release without a press does nothing";

  mouse(QEvent::MouseButtonPress, {100, 100});
  EXPECT_TRUE(brush->strokeInProgress());
  mouse(QEvent::MouseMove, {120, 110});
  mouse(QEvent::MouseButtonRelease, {130, 110});
  EXPECT_FALSE(brush->strokeInProgress());
  EXPECT_EQ(1, undo.count());
  // The before and after groups exist for the stroke only. The bundle's own mask group, checked
  // below, is what stays.
  EXPECT_EQ(nullptr, bundle->strokeBefore());
  EXPECT_EQ(nullptr, bundle->strokeAfter());
  ASSERT_NE(nullptr, bundle->maskGroup());

  // Leaving the tool mid-stroke keeps the stroke, with its step.
  mouse(QEvent::MouseButtonPress, {50, 50});
  // No release follows, so leaving the tool has to end the stroke and push the second step itself.
  brush->OrderOut();
  EXPECT_FALSE(brush->strokeInProgress());
  EXPECT_EQ(2, undo.count());

  // Undo gives the mask of before the stroke back.
  undo.undo();
  // One undo for each of the two strokes brings the index from 2 to 0.
  undo.undo();
  EXPECT_EQ(0, undo.index());
}

TEST_F(maskbrush_tools2, AFailingEndPushesNothingAndDropsTheStrokeGroups) {
  mouse(QEvent::MouseButtonPress, {100, 100});
  ASSERT_TRUE(brush->strokeInProgress());
  // Shows that the copy exists during the stroke, so the null found after the release comes from
  // the clean-up.
  ASSERT_NE(nullptr, bundle->strokeBefore());
  // The mask goes while the stroke runs: the end fails.
  ASSERT_EQ(0, stack->reloadBundleMask(bundle, nullptr));
  mouse(QEvent::MouseButtonRelease, {110, 100});
  EXPECT_FALSE(brush->strokeInProgress());
  EXPECT_EQ(0, undo.count());
  EXPECT_EQ(nullptr, bundle->strokeBefore()) << "no later step may take this stroke's copies";
  EXPECT_EQ(nullptr, bundle->strokeAfter());
}

}  // namespace

namespace {

// The Layers brush's options bar over a document's tool manager.
class maskbrush_bar : public maskbugtest::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    doc = makeDoc(100, 100);
    // The layers controller is a service shared between tests, so it is bound to this document's
    // tool manager here and unbound in TearDown. The bar is built on it afterwards.
    apptest::services().layersCtrlr().initialize(&host, doc->toolManager(), nullptr);
    brush = dynamic_cast<HBXBrushToolCtrlrBase*>(doc->toolManager()->GetTool(kHBXPreviewerToolMaskBrush));
    ASSERT_NE(nullptr, brush);
    bar = new KLMaskingBrushOptionsBar(KLToolServices(apptest::context()), &apptest::services().layersCtrlr());
  }
  // Undoes SetUp in reverse: the bar goes before the controller it uses, and the base fixture
  // last.
  void TearDown() override {
    bar->Release();
    apptest::services().layersCtrlr().uninitialize();
    Fixture::TearDown();
  }

  FakeHost host;
  KLDoc* doc = nullptr;
  HBXBrushToolCtrlrBase* brush = nullptr;
  KLMaskingBrushOptionsBar* bar = nullptr;
};

TEST_F(maskbrush_bar, PressureBoxesActOnlyWhileTheBrushIsCurrent) {
  KLSettings* settings = KLSettings::sharedInstance();
  settings->setPressureControlsBrushSize(false);
  brush->SetPressureControlsBrushSize(false);
  QSignalSpy refreshed(KLEmitter::getSharedInstance(), &KLEmitter::wacomSettingsChanged);

  // With another tool current, ticking the box must reach neither the brush, the stored setting
  // nor the signal.
  doc->toolManager()->SetCurrentTool(kHBXPreviewerToolPan, 0);
  bar->sizePressureBox()->setCheckState(Qt::Checked);
  EXPECT_FALSE(brush->PressureControlsBrushSize());
  EXPECT_FALSE(settings->pressureControlsBrushSize());
  EXPECT_EQ(0, refreshed.count());

  doc->toolManager()->SetCurrentTool(kHBXPreviewerToolMaskBrush, 0);
  // The box is still checked from the step above, and checking it again would signal no change.
  // Unchecking first gives two real changes, hence two refreshes.
  bar->sizePressureBox()->setCheckState(Qt::Unchecked);
  bar->sizePressureBox()->setCheckState(Qt::Checked);
  EXPECT_TRUE(brush->PressureControlsBrushSize());
  EXPECT_TRUE(settings->pressureControlsBrushSize());
  EXPECT_EQ(2, refreshed.count());
  // The settings object is shared, so the value is put back to false for the tests that follow.
  settings->setPressureControlsBrushSize(false);
}

TEST_F(maskbrush_bar, SmartBrushValuesAreStoredEvenWhileItIsOff) {
  KLSettings* settings = KLSettings::sharedInstance();
  doc->toolManager()->SetCurrentTool(kHBXPreviewerToolMaskBrush, 0);
  brush->SetSmartBrushEnabled(false);
  const int threshold = brush->GetSmartBrushThreshold();
  // Picks a value that differs from the brush's own, 13 if it holds 12 and 12 otherwise; with an
  // equal value the check that the brush kept its threshold would prove nothing.
  bar->thresholdWidget()->setValue(threshold == 12 ? 13 : 12);
  EXPECT_EQ(threshold == 12 ? 13 : 12, settings->smartBrushThreshold());
  EXPECT_EQ(threshold, brush->GetSmartBrushThreshold()) << "the controller leaves an unused smart brush alone";
  bar->transitionWidget()->setValue(33);
  EXPECT_EQ(33, settings->smartBrushTransition());

  // Showing a value never comes back as a change.
  QSignalSpy sizes(bar, &KLMaskingBrushOptionsBar::brushSizeChanged);
  // This is the display path: the slider takes 77, but brushSizeChanged stays silent, so showing a
  // size cannot loop back as a user's edit.
  bar->updateBrushSizeSlider(77);
  EXPECT_EQ(77, bar->brushSizeWidget()->value());
  EXPECT_EQ(0, sizes.count());
  // Overwrites the threshold and transition stored above, so they do not carry over into other
  // tests through the shared settings.
  settings->setSmartBrushThreshold(4);
  settings->setSmartBrushTransition(90);
}

}  // namespace
