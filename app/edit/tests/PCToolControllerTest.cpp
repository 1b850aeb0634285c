// The tool controller of the editing module's personalities: the tool table, the
// installation of the tools the core view has, the brush rows, one-shot sessions and the
// question about an unfinished crop.
#include "EditingModuleFixture.h"
#include "AppServicesForTests.h"

#include "DPToolController.h"
#include "KLCropToolCtrlr2.h"
#include "KLMaskBrushToolCtrlr2.h"
#include "KLMaskBugOptionsBar.h"
#include "KLMaskBugToolCtrlr2.h"
#include "KLPanZoomToolCtrlr.h"
#include "KLSettings.h"
#include "KLToolManager.h"
#include "PCController.h"
#include "PCEmitter.h"
#include "PCMagicDropperToolCtrlr.h"
#include "PCMaskBugUndoRedoCommand.h"
#include "PCMaskingBrushOptionsBar.h"
#include "PCModel.h"
#include "PCOptionsBarKestinEraser.h"
#include "PCOptionsBarRetouch.h"
#include "KLRetouchToolCtrlrBlemish2.h"
#include "KLRetouchToolCtrlrClone2.h"
#include "KLRetouchToolCtrlrErase2.h"
#include "KLRefineBrushToolCtrlr2.h"
#include "PCPanAndZoomOptionsBar.h"
#include "PCPersonality.h"
#include "PCRefineBrushOptionsBar.h"
#include "PCStackCtrlr.h"
#include "PCToolController.h"

#include <HBX/HBXSettings.h>
#include <ZRAppKit/ZRAlertAnswerer.h>
#include <ZRCore/CBaseProductConstants.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackGroup.h>
#include <ZRQtStack/ZRCoreStackMaskGroup.h>
#include <ZRQtView/ZRCoreView.h>
#include <ZRWidgets/MavrelBrushSizeHSliderEditWidgetBase.h>
#include <ZRWidgets/MavrelCropOptionsBar.h>
#include <ZRWidgets/MavrelToolButton.h>

#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QMessageBox>
#include <QMouseEvent>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace {

QString q(CFStringRef s) { return ZRQtStringUtils::createQStringFromCFStringRef(s); }
// These two are built during static initialisation, before main and before any fixture runs.
const QString kDevelop = q(kZRHBXPluginIDDevelop);
const QString kEffects = q(kZRHBXPluginIDKestinEffects);

// A crop tool whose change and answers the test sets.
class RecordingCrop : public KLCropToolCtrlr2 {
 public:
  RecordingCrop() : KLCropToolCtrlr2(KLToolServices(apptest::context())) {}
  bool modified = false;
  int applied = 0;
  int reset = 0;
  bool IsModified() override { return modified; }
  // Neither this nor ResetState calls the base, so the answers to the question are counted and no
  // crop is carried out.
  void ApplyCrop() override { ++applied; }
  void ResetState() override { ++reset; }
};

// Adds a real tool manager to the module fixture, standing in for the one the core view has. Tests
// call start to activate a personality, which then finds the manager through the host and installs
// its tools there.
class ToolsFixture : public edittest::EditingModuleFixture {
 protected:
  // No personality is activated here, so a test can still put a tool of its own into the manager
  // before it calls start.
  void SetUp() override {
    EditingModuleFixture::SetUp();
    mTools = new KLToolManager(kHBXPreviewerCoreView, KLToolServices(apptest::context()));
    ASSERT_EQ(0, mTools->Init(nullptr, &mHost, mDoc.get()));
    mHost.toolManagerObject = mTools;
  }
  // The base goes first, so the module can still reach the manager while it shuts down. The host's
  // pointer is cleared before the reference is given up.
  void TearDown() override {
    EditingModuleFixture::TearDown();
    mHost.toolManagerObject = nullptr;
    mTools->Release();
  }
  // Activates the personality with a settings store holding `stored`.
  PCToolController* start(const QString& personality, const QVariantMap& stored = {}) {
    HBXRunInfo& run = newRun();
    HBXSettings* settings = nullptr;
    EXPECT_EQ(0, HBXSettings::create(QStringLiteral("ToolControllerTest"), settings));
    // The values are written before the activation, because the tool controller reads its brush
    // rows while it installs the tools.
    for (auto it = stored.begin(); it != stored.end(); ++it) settings->setValue(it.key(), it.value());
    run.setSettings(settings);
    mRun = &run;
    // A function that returns a value cannot use the ASSERT macros, so a failure is noted here and
    // the caller stops when it checks the returned pointer.
    EXPECT_EQ(0, activate(run, personality));
    return mModule->currentPersonality() ? mModule->currentPersonality()->toolController() : nullptr;
  }
  // Reads the store given to the run, so it shows what the controller wrote back and not just what
  // it keeps in memory.
  QVariant stored(const char* key) const { return mRun->settings()->value(QString::fromLatin1(key)); }

  KLToolManager* mTools = nullptr;  // one reference
  HBXRunInfo* mRun = nullptr;
};

class pctools_Table : public ::testing::Test {};

TEST_F(pctools_Table, EveryToolValueSelectsItsToolID) {
  // The position in the list is the tool value. Several values share one id, for example 1 and 3
  // both give PTm2, so an id alone does not say which tool is current.
  const char* const ids[PCToolController::kToolCount] = {
      "PTun", "PTm2", "PTb2", "PTm2", "PTb2", "PTqb", "P2rf", "PTch", "PTbl", "PTpz", "P2uc", "P2ey", "KEmd",
      "P2ey", "PTpm", "P2bl", "P2pe", "PTre", "P2cr", "P2ey", "P2uc", "PTun", "PTun", "PTun", "PTun", "P2cs"};
  for (int tool = 0; tool < PCToolController::kToolCount; ++tool) {
    // The first character goes into the highest byte: "PTm2" becomes 0x50546D32. Each passes
    // through uint8_t so that a signed char cannot spread its sign bit over the other bytes.
    const uint32_t want = (uint32_t(uint8_t(ids[tool][0])) << 24) | (uint32_t(uint8_t(ids[tool][1])) << 16) |
                          (uint32_t(uint8_t(ids[tool][2])) << 8) | uint32_t(uint8_t(ids[tool][3]));
    EXPECT_EQ(want, PCToolController::toolIDForTool(tool)) << tool;
  }
  // The valid values are 0 to 25, so these two lie just outside either end and must not read past
  // the table.
  EXPECT_EQ(kHBXPreviewerToolUnknown, PCToolController::toolIDForTool(-1));
  EXPECT_EQ(kHBXPreviewerToolUnknown, PCToolController::toolIDForTool(26));
}

TEST_F(pctools_Table, RetouchBrushSlidersEndAtTheGraphicsLimitOnlyWhenItIsSmaller) {
  struct Case {
    bool intel;
    int limit;
    int largest;
  };
  // With the first argument true the answer is the smaller of the limit and 500: 300 gives 300 and
  // 800 gives 500. With it false the limit is ignored and 300 still gives 500.
  for (const Case& c : {Case{true, 300, 300}, Case{true, 800, 500}, Case{true, 500, 500}, Case{false, 300, 500}})
    EXPECT_EQ(c.largest, PCToolController::retouchBrushSizeMax(c.intel, c.limit)) << c.intel << " " << c.limit;
}

class pctools_Install : public ToolsFixture {};

TEST_F(pctools_Install, TheCoreViewsToolsComeWithButtonsShortcutsAndStoredBrushValues) {
  // No opacity is stored, so the rows are expected to show 100 for it further down.
  PCToolController* tools = start(kEffects, {{"MaskingBrushSize", 320}, {"MaskingBrushFeather", 70}});
  ASSERT_NE(nullptr, tools);
  KLMaskBrushToolCtrlr2* brush = tools->maskBrushTool();
  ASSERT_NE(nullptr, brush);
  // Comparing the pointers shows that the controller works with the very tool registered in the
  // manager and not with a second one.
  EXPECT_EQ(brush, mTools->GetTool(kHBXPreviewerToolMaskBrush2));
  EXPECT_NE(nullptr, tools->eyeDropperTool());
  EXPECT_NE(nullptr, tools->panZoomTool());
  EXPECT_NE(nullptr, tools->centeringTool());
  EXPECT_NE(nullptr, tools->cropTool());
  ASSERT_NE(nullptr, tools->magicDropperTool());
  EXPECT_EQ(tools->magicDropperTool(), mTools->GetTool(HBXFourCC("KEmd")));

  // One row for each button: the tool value, its shortcut and whether it is enabled before any
  // signal has come.
  struct Button {
    int tool;
    const char* keys;
    bool enabled;
  };
  // The masking brush waits for the emitter's enabling; crop is open while no module run
  // forbids it.
  for (const Button& b : {Button{PCToolController::kToolMaskingBrush, "B", false},
                          Button{PCToolController::kToolAdjustmentBrush, "K", true},
                          Button{PCToolController::kToolMaskingBug, "M", false},
                          Button{PCToolController::kToolAdjustableGradient, "Shift+K", true},
                          Button{PCToolController::kToolPanAndZoom, "Z", true},
                          Button{PCToolController::kToolKestinEraser, "Q", true},
                          Button{PCToolController::kToolRetouchBrush, "R", true},
                          Button{PCToolController::kToolRefineBrush, "N", false},
                          Button{PCToolController::kToolCrop, "C", true},
                          Button{PCToolController::kToolCloneStamp, "S", true}}) {
    MavrelToolButton* button = tools->toolButton(b.tool);
    ASSERT_NE(nullptr, button) << b.tool;
    // Compared as key sequences and not as text, so "Shift+K" is parsed in the same way on both
    // sides.
    EXPECT_EQ(QKeySequence(QString::fromLatin1(b.keys)), button->shortcut()) << b.tool;
    EXPECT_EQ(b.enabled, button->isEnabled()) << b.tool;
  }
  // Reserved values and the tools panes select get no button.
  for (int tool : {0, 5, 7, 8, 10, 11, 12, 13, 14, 17, 19, 20})
    EXPECT_EQ(nullptr, tools->toolButton(tool)) << tool;
  // The groups skip the missing tools instead of holding empty entries.
  ASSERT_EQ(2, tools->localAdjustmentTools()->size());
  // Each entry pairs a button, first, with the options bar shown for it, second. The size is
  // asserted beforehand because at() needs a valid index.
  EXPECT_EQ(tools->toolButton(PCToolController::kToolAdjustmentBrush), tools->localAdjustmentTools()->at(0).first);
  ASSERT_EQ(2, tools->maskTools()->size());
  // The mask bug and the gradient share the tool and its bar.
  EXPECT_EQ(static_cast<MavrelToolOptionsBar*>(tools->maskBugOptionsBar()), tools->maskTools()->at(1).second);
  // Both sides are brought to the common bar type, so the comparison is between pointers of one
  // type.
  EXPECT_EQ(static_cast<MavrelToolOptionsBar*>(tools->maskBugOptionsBar()),
            tools->localAdjustmentTools()->at(1).second);
  // Both rows of the masking-brush tool show its one bar.
  ASSERT_NE(nullptr, tools->maskingBrushOptionsBar());
  EXPECT_EQ(static_cast<MavrelToolOptionsBar*>(tools->maskingBrushOptionsBar()),
            tools->localAdjustmentTools()->at(0).second);
  EXPECT_EQ(static_cast<MavrelToolOptionsBar*>(tools->maskingBrushOptionsBar()), tools->maskTools()->at(0).second);
  EXPECT_EQ(static_cast<MavrelToolOptionsBar*>(tools->maskingBrushOptionsBar()), brush->optionBar());
  ASSERT_EQ(1, tools->refineMaskTools()->size());
  EXPECT_EQ(tools->toolButton(PCToolController::kToolRefineBrush), tools->refineMaskTools()->at(0).first);
  EXPECT_EQ(static_cast<MavrelToolOptionsBar*>(tools->refineBrushOptionsBar()),
            tools->refineMaskTools()->at(0).second);
  ASSERT_EQ(3, tools->fixTools()->size());
  EXPECT_EQ(static_cast<MavrelToolOptionsBar*>(tools->kestinEraserOptionsBar()), tools->fixTools()->at(0).second);
  EXPECT_EQ(static_cast<MavrelToolOptionsBar*>(tools->retouchOptionsBar()), tools->fixTools()->at(1).second);
  EXPECT_EQ(static_cast<MavrelToolOptionsBar*>(tools->cloneStampOptionsBar()), tools->fixTools()->at(2).second);
  ASSERT_EQ(1, tools->cropTools()->size());
  // The crop tool brings its own bar, while the other bars checked here are taken from the
  // controller.
  EXPECT_EQ(static_cast<MavrelToolOptionsBar*>(tools->cropTool()->ToolOptionBar()), tools->cropTools()->at(0).second);
  ASSERT_EQ(1, tools->viewTools()->size());
  EXPECT_EQ(tools->panAndZoomOptionsBar(), tools->viewTools()->at(0).second);

  // The stored values reach both rows of the shared brush and its tool; the adjustment
  // brush, installed second, leaves the tool painting in.
  for (int tool : {PCToolController::kToolAdjustmentBrush, PCToolController::kToolMaskingBrush}) {
    // Both rows read the same three values although each belongs to a different tool value. The
    // mode is the one brush setting they do not share.
    EXPECT_EQ(320, tools->toolBrushSize(tool));
    EXPECT_EQ(70, tools->toolBrushFeatherSize(tool));
    EXPECT_EQ(100, tools->toolBrushOpacity(tool));
  }
  EXPECT_EQ(320, brush->brushSize());
  EXPECT_EQ(70, brush->featherPercent());
  EXPECT_EQ(kZRBrushModePaintIn, brush->brushMode());
  // The row keeps painting out as its own mode, even though the tool was left painting in by the
  // row installed after it.
  EXPECT_EQ(kZRBrushModePaintOut, tools->brushMode(PCToolController::kToolMaskingBrush));

  // The masking brush's button follows the emitter, selects its tool and its mode.
  emit mModule->currentController()->emitter()->enableMaskBrushTool(true);
  MavrelToolButton* masking = tools->toolButton(PCToolController::kToolMaskingBrush);
  ASSERT_TRUE(masking->isEnabled());
  // Both buttons lead to the same tool id, so the current tool and the brush mode are what show
  // which row was chosen: this one paints out, the adjustment brush paints in.
  masking->click();
  EXPECT_EQ(PCToolController::kToolMaskingBrush, tools->currentTool());
  EXPECT_EQ(kHBXPreviewerToolMaskBrush2, mTools->CurrentToolName());
  EXPECT_EQ(kZRBrushModePaintOut, brush->brushMode());
  tools->toolButton(PCToolController::kToolAdjustmentBrush)->click();
  EXPECT_EQ(PCToolController::kToolAdjustmentBrush, tools->currentTool());
  EXPECT_EQ(kZRBrushModePaintIn, brush->brushMode());
  // Disabling the brush while it is current falls back to pan and zoom.
  masking->click();
  // A disabled brush must not stay current, so the controller moves on to pan and zoom by itself.
  emit mModule->currentController()->emitter()->enableMaskBrushTool(false);
  EXPECT_FALSE(masking->isEnabled());
  EXPECT_EQ(PCToolController::kToolPanAndZoom, tools->currentTool());

  // Leaving takes the module's tools out of the tool manager again.
  ASSERT_EQ(0, deactivate(*mRun, kHBXExitModeLeave));
  // The manager answers -1 for an id it does not hold, so these calls prove that leaving has
  // already removed the tools.
  EXPECT_EQ(-1, mTools->RemoveTool(HBXFourCC("KEmd")));
  EXPECT_EQ(-1, mTools->RemoveTool(kHBXPreviewerToolMaskBrush2));
  EXPECT_EQ(-1, mTools->RemoveTool(kHBXPreviewerToolRefineBrush2));
}

TEST_F(pctools_Install, TheMaskBugAndTheGradientShareOneWiredTool) {
  PCToolController* tools = start(kDevelop);
  ASSERT_NE(nullptr, tools);
  PCController* controller = mModule->currentController();
  KLMaskBugToolCtrlr2* bug = tools->maskBugTool();
  ASSERT_NE(nullptr, bug);
  EXPECT_EQ(bug, mTools->GetTool(kHBXPreviewerToolMaskBug2));
  // The tool works on the stack and the undo history of the current controller, so that its steps
  // join the module's other steps.
  EXPECT_EQ(controller->stackCtrlr(), bug->stackCtrlr());
  EXPECT_EQ(&controller->undoStack(), bug->UndoStack());
  // The type of factory matters: this is the one whose commands keep the layer's user-edited flag
  // in step with undo and redo.
  EXPECT_NE(nullptr, dynamic_cast<PCMaskBugCommandFactory*>(bug->UndoRedoCommandFactory()));
  ASSERT_NE(nullptr, tools->maskBugOptionsBar());
  EXPECT_EQ(static_cast<KLMaskBugBarTool*>(bug), tools->maskBugOptionsBar()->maskBugToolCtrlr());

  // The bug button follows the emitter; both buttons choose the bug tool.
  MavrelToolButton* masking = tools->toolButton(PCToolController::kToolMaskingBug);
  emit controller->emitter()->enableMaskBugTool(true);
  ASSERT_TRUE(masking->isEnabled());
  masking->click();
  EXPECT_EQ(PCToolController::kToolMaskingBug, tools->currentTool());
  EXPECT_EQ(kHBXPreviewerToolMaskBug2, mTools->CurrentToolName());
  // Chosen by signal this time. The manager's tool stays the same and only the controller's tool
  // value changes from bug to gradient.
  emit controller->emitter()->selectAdjustableGradientTool();
  EXPECT_EQ(PCToolController::kToolAdjustableGradient, tools->currentTool());
  EXPECT_EQ(kHBXPreviewerToolMaskBug2, mTools->CurrentToolName());

  // The bar's add button puts a bug on the photo's local adjustment: one step on the
  // module's undo stack.
  PCStackCtrlr* stack = controller->stackCtrlr();
  ZRCoreStackGroup* group = nullptr;
  ASSERT_EQ(0, stack->makeGroup(PCModel::kGroupAdjustment, group));
  ZRCoreStackBundle* adjustment = nullptr;
  ASSERT_EQ(0, ZRCoreStackCtrlr::createBundleInstance(
                   ZRCoreStackCtrlr::bundleInfoWithClassID(PCModel::kGroupAdjustment, PCModel::kBundleAdjustment),
                   adjustment));
  ASSERT_EQ(0, stack->insertBundleAtIndex(group, -1, adjustment));
  // The group holds the bundle after the insertion, so the creating reference is dropped and the
  // pointer is borrowed from the stack from here on.
  adjustment->Release();
  // The add button works on the target bundle, so the target has to be set before the click.
  stack->setTargetBundle(adjustment);
  // Taken after the group and the bundle are in place, so that only the step made by the click is
  // counted.
  const int steps = controller->undoStack().count();
  tools->maskBugOptionsBar()->addButton()->click();
  EXPECT_EQ(1, adjustment->bugCount());
  EXPECT_EQ(steps + 1, controller->undoStack().count());
  // Delete becomes available once a bug has been added for it to act on.
  EXPECT_TRUE(tools->maskBugOptionsBar()->deleteButton()->isEnabled());

  ASSERT_EQ(0, deactivate(*mRun, kHBXExitModeLeave));
  EXPECT_EQ(-1, mTools->RemoveTool(kHBXPreviewerToolMaskBug2));
}

TEST_F(pctools_Install, TheRetouchBrushesTakeTheirStoredRowsBarsAndTheStack) {
  // Each brush gets only some of its values from the store. The rest come from the defaults, which
  // the rows below show: the eraser has size 30 and feather 25, the clone stamp size 125 and
  // feather 25.
  PCToolController* tools = start(kDevelop, {{"RetouchToolSize", 90},
                                             {"RetouchToolFeather", 40},
                                             {"KestinEraserToolWacomSize", true},
                                             {"CloneStampToolOpacity", 60}});
  ASSERT_NE(nullptr, tools);
  PCController* controller = mModule->currentController();
  // Lists the expected values for one brush beside the tool object and the id under which the
  // manager knows it.
  struct Row {
    int tool;
    KLBrushToolCtrlr2* brush;
    HBXPreviewerToolName id;
    int size, feather, opacity;
    bool pressure;
    int largest;  // of the bar's size slider
  };
  const Row rows[] = {
      {PCToolController::kToolRetouchBrush, tools->blemishTool(), kHBXPreviewerToolBlemishBrush2, 90, 40, 100, false, 500},
      {PCToolController::kToolKestinEraser, tools->kestinEraserTool(), kHBXPreviewerToolKestinEraser2, 30, 25, 100, true,
       500},
      {PCToolController::kToolCloneStamp, tools->cloneStampTool(), kHBXPreviewerToolCloneStamp2, 125, 25, 60, false,
       1000},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.tool);
    ASSERT_NE(nullptr, r.brush);
    EXPECT_EQ(r.brush, mTools->GetTool(r.id));
    EXPECT_EQ(r.size, tools->toolBrushSize(r.tool));
    // The size is read from the row and from the tool, since the two are kept apart and have to
    // agree after the installation.
    EXPECT_EQ(r.size, r.brush->brushSize());
    EXPECT_EQ(r.feather, tools->toolBrushFeatherSize(r.tool));
    EXPECT_EQ(r.opacity, tools->toolBrushOpacity(r.tool));
    // Only the eraser's pressure flag is stored as true, so a flag read from another row's key
    // would show here.
    EXPECT_EQ(r.pressure, tools->toolWacomPressureBrushSize(r.tool));
    EXPECT_EQ(static_cast<ZRCoreStackCtrlr*>(controller->stackCtrlr()), r.brush->stackCtrlr());
    EXPECT_EQ(&controller->undoStack(), r.brush->UndoStack());
    EXPECT_EQ(tools->toolIDForTool(r.tool), r.id);
  }
  // The feather and opacity of the retouch brush and the clone stamp reach their tools;
  // the eraser's row keeps them for itself.
  EXPECT_EQ(40, tools->blemishTool()->featherPercent());
  // The tool keeps its opacity as a floating-point percentage, so a stored 60 arrives as 60.0.
  EXPECT_FLOAT_EQ(60.0f, tools->cloneStampTool()->opacity());
  // Sizes are the tool's: the row and the store take what the tool kept.
  tools->setToolBrushSize(PCToolController::kToolRetouchBrush, 9000);
  // The row does not keep the 9000 it was asked for. The tool limits it to 500, and that value
  // goes into both the row and the store.
  EXPECT_EQ(500, tools->toolBrushSize(PCToolController::kToolRetouchBrush));
  EXPECT_EQ(500, stored(PCToolController::kRetouchToolSize).toInt());
  tools->setToolBrushSize(PCToolController::kToolCloneStamp, 9000);
  // The clone stamp allows more than the other two, so the same 9000 ends at 1500 here.
  EXPECT_EQ(1500, tools->cloneStampTool()->brushSize());

  // The bars: each edits its own row, and the eraser's shows no feather or opacity.
  PCOptionsBarRetouch* clone = tools->cloneStampOptionsBar();
  ASSERT_NE(nullptr, clone);
  EXPECT_EQ(PCToolController::kToolCloneStamp, clone->tool());
  EXPECT_EQ(1500, clone->maximumBrushSize()) << "the clone stamp's own limit";
  EXPECT_EQ(500, tools->retouchOptionsBar()->maximumBrushSize());
  EXPECT_EQ(500, tools->kestinEraserOptionsBar()->maximumBrushSize());
  EXPECT_FALSE(tools->kestinEraserOptionsBar()->opacityAndFeatherVisible());
  // The bar's signal is sent directly, which tests the way from the bar to the row and the tool
  // without moving a slider. The retouch brush's 40 must not follow.
  emit clone->brushFeatherChanged(12);
  EXPECT_EQ(12, tools->toolBrushFeatherSize(PCToolController::kToolCloneStamp));
  EXPECT_EQ(12, tools->cloneStampTool()->featherPercent());
  EXPECT_EQ(40, tools->toolBrushFeatherSize(PCToolController::kToolRetouchBrush));
  // The eraser started with this flag stored as true, so the false read back from the store must
  // come from this signal.
  emit tools->kestinEraserOptionsBar()->brushSizeWacomStateChanged(Qt::Unchecked);
  EXPECT_FALSE(tools->toolWacomPressureBrushSize(PCToolController::kToolKestinEraser));
  EXPECT_FALSE(stored(PCToolController::kKestinEraserToolWacomSize).toBool());
  // A keyboard step on the current brush shows in its bar once it is ordered in.
  tools->toolButton(PCToolController::kToolRetouchBrush)->click();
  EXPECT_EQ(kHBXPreviewerToolBlemishBrush2, mTools->CurrentToolName());
  // A bar follows the keyboard steps from the moment it is ordered in, so this has to come before
  // the step.
  tools->retouchOptionsBar()->orderIn();
  // Gives the step a known start. The amount is not fixed by the test, which only asks that the
  // result lies above 100.
  tools->setToolBrushSize(PCToolController::kToolRetouchBrush, 100);
  emit controller->emitter()->brushSizeLarger();
  EXPECT_EQ(tools->toolBrushSize(PCToolController::kToolRetouchBrush), tools->retouchOptionsBar()->brushSize());
  EXPECT_GT(tools->retouchOptionsBar()->brushSize(), 100);
  // The eraser's slider follows announced sizes only while the eraser is current.
  emit controller->emitter()->brushSizeChanged(77);
  // The retouch brush is current at this point, so the announced 77 belongs to that tool and must
  // pass the eraser's slider by.
  EXPECT_NE(77, tools->kestinEraserOptionsBar()->brushSize());
  tools->setCurrentTool(PCToolController::kToolKestinEraser, true);
  emit controller->emitter()->brushSizeChanged(77);
  EXPECT_EQ(77, tools->kestinEraserOptionsBar()->brushSize());

  // A stroke holds the module's deferred refreshes back while it runs.
  emit tools->blemishTool()->beginRetouchTool();
  EXPECT_TRUE(mModule->busy());
  emit tools->blemishTool()->endRetouchTool();
  EXPECT_FALSE(mModule->busy());

  // Leaving takes the tools out of the tool manager and the clone stamp off the stack.
  ASSERT_EQ(0, deactivate(*mRun, kHBXExitModeLeave));
  for (const Row& r : rows) EXPECT_EQ(-1, mTools->RemoveTool(r.id)) << r.tool;
}

TEST_F(pctools_Install, TheRefineBrushTakesRowSixItsBarTheStackAndFollowsTheEmitter) {
  // The size lies above the brush's limit on purpose, so that the installation has to correct it.
  PCToolController* tools = start(kEffects, {{"RefineBrushSize", 900}, {"RefineBrushWacomSize", true}});
  ASSERT_NE(nullptr, tools);
  PCController* controller = mModule->currentController();
  KLRefineBrushToolCtrlr2* refine = tools->refineBrushTool();
  ASSERT_NE(nullptr, refine);
  EXPECT_EQ(refine, mTools->GetTool(kHBXPreviewerToolRefineBrush2));
  EXPECT_EQ(static_cast<ZRCoreStackCtrlr*>(controller->stackCtrlr()), refine->stackCtrlr());
  EXPECT_EQ(&controller->undoStack(), refine->UndoStack());
  // The stored size is the tool's to keep: 900 is more than the brush takes.
  EXPECT_EQ(500, refine->brushSize());
  EXPECT_EQ(500, tools->toolBrushSize(PCToolController::kToolRefineBrush));
  // The corrected size is also written back, so the store no longer holds the 900 it started with.
  EXPECT_EQ(500, stored(PCToolController::kRefineBrushSize).toInt());
  EXPECT_TRUE(tools->toolWacomPressureBrushSize(PCToolController::kToolRefineBrush));

  PCRefineBrushOptionsBar* bar = tools->refineBrushOptionsBar();
  ASSERT_NE(nullptr, bar);
  EXPECT_EQ(static_cast<MavrelToolOptionsBar*>(bar), refine->optionBar());
  // The bar has not been shown, so isVisible would be false for its children in any case. isHidden
  // tells whether this box was itself hidden.
  EXPECT_TRUE(bar->colorDecontaminationBox()->isHidden()) << "the module has no layer colours to clean";
  EXPECT_EQ(500, bar->maximumBrushSize());
  // The bar takes the row's values over when it is updated, so this call comes before its contents
  // are read.
  bar->updateControls();
  EXPECT_EQ(500, bar->brushSize());
  EXPECT_EQ(Qt::Checked, bar->sizePressureBox()->checkState());
  // The bar's size goes through row 6 to the tool and the store; its mode straight to
  // the tool, whose mode the bar shows.
  emit bar->brushSizeChanged(120);
  // The size from the bar passes through the controller's row, which is why it reaches the store
  // as well as the tool.
  EXPECT_EQ(120, refine->brushSize());
  EXPECT_EQ(120, stored(PCToolController::kRefineBrushSize).toInt());
  bar->addButton()->click();
  EXPECT_EQ(kZRBrushModePaintIn, refine->brushMode());
  // The flags go with the mode: 1 while painting in and 2 after the switch to painting out.
  EXPECT_EQ(1, refine->flags());
  refine->setBrushMode(kZRBrushModePaintOut);
  // The mode was changed on the tool and not through the bar, so the bar has to be updated before
  // its remove button shows it.
  bar->updateControls();
  EXPECT_TRUE(bar->removeButton()->isChecked());
  EXPECT_EQ(2, refine->flags());
  bar->sizePressureBox()->setCheckState(Qt::Unchecked);
  EXPECT_FALSE(stored(PCToolController::kRefineBrushWacomSize).toBool());
  bar->resize(700, 32);
  // The result of saving is not checked. The picture is there to be looked at and does not decide
  // whether the test passes.
  bar->grab().save(qEnvironmentVariable("ZR_TEST_OUTPUT") + QStringLiteral("/refine-brush-bar.png"));

  // The button waits for the emitter, selects the tool, and disabling the current brush
  // falls back to pan and zoom.
  MavrelToolButton* button = tools->toolButton(PCToolController::kToolRefineBrush);
  ASSERT_NE(nullptr, button);
  EXPECT_FALSE(button->isEnabled());
  // A click on a disabled button does nothing in Qt, so the tool has to be enabled before the
  // button can select it.
  emit controller->emitter()->enableRefineBrushTool(true);
  ASSERT_TRUE(button->isEnabled());
  button->click();
  EXPECT_EQ(PCToolController::kToolRefineBrush, tools->currentTool());
  EXPECT_EQ(kHBXPreviewerToolRefineBrush2, mTools->CurrentToolName());
  emit controller->emitter()->enableRefineBrushTool(false);
  EXPECT_EQ(PCToolController::kToolPanAndZoom, tools->currentTool());

  ASSERT_EQ(0, deactivate(*mRun, kHBXExitModeLeave));
  EXPECT_EQ(-1, mTools->RemoveTool(kHBXPreviewerToolRefineBrush2));
}

TEST_F(pctools_Install, TheMaskingBrushBarEditsTheCurrentRowAndNeverShowsErasing) {
  PCToolController* tools = start(kEffects);
  ASSERT_NE(nullptr, tools);
  PCController* controller = mModule->currentController();
  PCMaskingBrushOptionsBar* bar = tools->maskingBrushOptionsBar();
  KLMaskBrushToolCtrlr2* brush = tools->maskBrushTool();
  ASSERT_NE(nullptr, bar);
  ASSERT_NE(nullptr, brush);
  EXPECT_EQ(QStringLiteral("Reset the mask"), bar->resetButton()->toolTip());
  EXPECT_EQ(QStringLiteral("Invert the mask"), bar->invertButton()->toolTip());
  // The masking button starts out disabled and its click would have no effect, so it is enabled
  // here for the steps further down.
  emit controller->emitter()->enableMaskBrushTool(true);

  // With the adjustment brush current the bar edits row 1, whose size and feather are
  // the masking brush's as well; its mode is its own.
  tools->toolButton(PCToolController::kToolAdjustmentBrush)->click();
  // The bar serves two rows, and this value tells which of them its changes go to.
  EXPECT_EQ(PCToolController::kToolAdjustmentBrush, bar->tool());
  bar->updateControls();  // as the tool well's showing of the bar does
  EXPECT_TRUE(bar->paintInButton()->isChecked());
  // Sent while the adjustment brush is current, yet both rows must end with 260 and with the
  // feather cut from 180 to 100.
  emit bar->brushSizeChanged(260);
  emit bar->brushFeatherChanged(180);
  for (int row : {PCToolController::kToolAdjustmentBrush, PCToolController::kToolMaskingBrush}) {
    EXPECT_EQ(260, tools->toolBrushSize(row)) << row;
    EXPECT_EQ(100, tools->toolBrushFeatherSize(row)) << row;
  }
  EXPECT_EQ(260, brush->brushSize());
  EXPECT_EQ(260, stored(PCToolController::kMaskingBrushSize).toInt());
  bar->paintOutButton()->click();
  EXPECT_EQ(kZRBrushModePaintOut, tools->brushMode(PCToolController::kToolAdjustmentBrush));
  // This row painted out from the start, so the check shows that it was left as it was. The change
  // itself is seen in the adjustment row.
  EXPECT_EQ(kZRBrushModePaintOut, tools->brushMode(PCToolController::kToolMaskingBrush));
  EXPECT_EQ(kZRBrushModePaintOut, brush->brushMode());
  bar->paintInButton()->click();
  EXPECT_EQ(kZRBrushModePaintIn, tools->brushMode(PCToolController::kToolAdjustmentBrush));

  // The masking brush's row: the edge-aware brush reaches the tool; erase mode lends
  // the tool its mode while the bar keeps showing the chosen one.
  tools->toolButton(PCToolController::kToolMaskingBrush)->click();
  EXPECT_EQ(PCToolController::kToolMaskingBrush, bar->tool());
  const QString help = QStringLiteral("showKestinBrushExampleDialogIfAllowed");
  bar->kestinBrushBox()->setCheckState(Qt::Checked);
  EXPECT_TRUE(brush->smartBrush);
  // The count follows the change from off to on: 1 after the first checking, still 1 after
  // unchecking, and 2 after the second checking.
  EXPECT_EQ(1, mHost.count(help)) << "turning the brush on asks the host for its help";
  bar->kestinBrushBox()->setCheckState(Qt::Unchecked);
  EXPECT_FALSE(brush->smartBrush);
  EXPECT_EQ(1, mHost.count(help)) << "turning it off asks nothing";
  bar->kestinBrushBox()->setCheckState(Qt::Checked);
  EXPECT_EQ(2, mHost.count(help)) << "each turning-on asks once";
  emit bar->kestinBrushThresholdChanged(33);
  EXPECT_EQ(33, brush->smartThreshold);
  // Erase mode changes what the tool does but not what the row holds, so the bar must still show
  // painting out after its update.
  tools->setEraseModeEnabled(true);
  bar->updateControls();
  EXPECT_TRUE(bar->paintOutButton()->isChecked());
  EXPECT_TRUE(bar->kestinBrushBox()->isChecked());
  EXPECT_EQ(33, bar->thresholdWidget()->value());
  EXPECT_FALSE(bar->eraseModeBox()->isEnabled());
  // Erase mode is ended before the remaining steps, which expect the ordinary mode.
  tools->setEraseModeEnabled(false);
  bar->resize(1500, 32);
  bar->grab().save(qEnvironmentVariable("ZR_TEST_OUTPUT") + QStringLiteral("/masking-brush-bar.png"));

  // A keyboard step shows once the bar is ordered in.
  bar->orderIn();
  // The feather stands at 100 from the clamped 180, and one step harder takes off 5, which gives
  // 95.
  emit controller->emitter()->brushFeatherHarder();
  EXPECT_EQ(95, bar->featherWidget()->value());
  bar->orderOut();
  // Only the bar's listening is tested here: the widget keeps its 95 while the command itself is
  // still sent.
  emit controller->emitter()->brushFeatherHarder();
  EXPECT_EQ(95, bar->featherWidget()->value()) << "ordered out, the bar no longer listens";

  // Invert and Reset act on the target adjustment's mask, each one step.
  PCStackCtrlr* stack = controller->stackCtrlr();
  ZRCoreStackGroup* group = nullptr;
  ASSERT_EQ(0, stack->makeGroup(PCModel::kGroupAdjustment, group));
  ZRCoreStackBundle* adjustment = nullptr;
  ASSERT_EQ(0, ZRCoreStackCtrlr::createBundleInstance(
                   ZRCoreStackCtrlr::bundleInfoWithClassID(PCModel::kGroupAdjustment, PCModel::kBundleAdjustment),
                   adjustment));
  ASSERT_EQ(0, stack->insertBundleAtIndex(group, -1, adjustment));
  adjustment->Release();
  // Invert and Reset need a target bundle, so it is set before either button is clicked.
  stack->setTargetBundle(adjustment);
  const int steps = controller->undoStack().count();
  bar->invertButton()->click();
  // The bundle's mask group is read right after this, so a missing one has to stop the test here.
  ASSERT_NE(nullptr, adjustment->maskGroup());
  // Kept as a measure for Reset, which has to leave fewer entries in the mask group than there
  // were after inverting.
  const int inverted = adjustment->maskGroup()->childCount();
  EXPECT_EQ(steps + 1, controller->undoStack().count());
  bar->resetButton()->click();
  EXPECT_EQ(steps + 2, controller->undoStack().count());
  // Reset may remove the mask group altogether. A null group then counts as holding nothing, which
  // is still fewer than before.
  EXPECT_LT(adjustment->maskGroup() ? adjustment->maskGroup()->childCount() : 0, inverted);
}

TEST_F(pctools_Install, SelectingTheAdjustmentToolKeepsTheGradientOnly) {
  PCToolController* tools = start(kDevelop);
  ASSERT_NE(nullptr, tools);
  PCEmitter* emitter = mModule->currentController()->emitter();
  // Starts from a tool that is not an adjustment tool, so the signal has to switch to the
  // adjustment brush. Starting from the gradient, the same signal must change nothing.
  tools->setCurrentTool(PCToolController::kToolPanAndZoom, true);
  emit emitter->selectAdjustmentTool();
  EXPECT_EQ(PCToolController::kToolAdjustmentBrush, tools->currentTool());
  tools->setCurrentTool(PCToolController::kToolAdjustableGradient, true);
  emit emitter->selectAdjustmentTool();
  EXPECT_EQ(PCToolController::kToolAdjustableGradient, tools->currentTool());
}

class pctools_Rows : public ToolsFixture {};

TEST_F(pctools_Rows, TheSharedBrushRowsAreClampedStoredAndReadBackFromTheTool) {
  PCToolController* tools = start(kEffects);
  ASSERT_NE(nullptr, tools);
  KLMaskBrushToolCtrlr2* brush = tools->maskBrushTool();
  ASSERT_NE(nullptr, brush);
  const int adjust = PCToolController::kToolAdjustmentBrush;
  const int mask = PCToolController::kToolMaskingBrush;

  // Written through one row and read through the other, which shows that the size is shared.
  tools->setToolBrushSize(adjust, 120);
  EXPECT_EQ(120, tools->toolBrushSize(mask));
  EXPECT_EQ(120, stored(PCToolController::kMaskingBrushSize).toInt());
  EXPECT_EQ(kZRBrushModePaintIn, tools->brushMode(adjust));
  EXPECT_EQ(kZRBrushModePaintOut, tools->brushMode(mask));
  // The tool keeps its own limits; the rows take what it kept.
  tools->setToolBrushSize(mask, 99999);
  // The limit itself is not named. It is enough that the row, the tool and the store agree on one
  // value below the one asked for.
  EXPECT_EQ(brush->brushSize(), tools->toolBrushSize(adjust));
  EXPECT_LT(tools->toolBrushSize(adjust), 99999);
  EXPECT_EQ(brush->brushSize(), stored(PCToolController::kMaskingBrushSize).toInt());

  struct Clamp {
    int given;
    int kept;
  };
  // Values outside 0 to 100 are moved to the nearer end: -7 becomes 0 and 180 becomes 100. Feather
  // is set on the adjustment row and read on the masking row, and opacity the other way round, so
  // sharing is tested in both directions.
  for (const Clamp& c : {Clamp{-7, 0}, Clamp{0, 0}, Clamp{42, 42}, Clamp{180, 100}}) {
    tools->setToolBrushFeatherSize(adjust, c.given);
    EXPECT_EQ(c.kept, tools->toolBrushFeatherSize(mask)) << c.given;
    EXPECT_EQ(c.kept, brush->featherPercent()) << c.given;
    EXPECT_EQ(c.kept, stored(PCToolController::kMaskingBrushFeather).toInt()) << c.given;
    tools->setToolBrushOpacity(mask, c.given);
    EXPECT_EQ(c.kept, tools->toolBrushOpacity(adjust)) << c.given;
    EXPECT_FLOAT_EQ(float(c.kept), brush->opacity()) << c.given;
    EXPECT_EQ(c.kept, stored(PCToolController::kMaskingBrushOpacity).toInt()) << c.given;
  }

  // Keyboard commands act on the current tool's row.
  PCEmitter* emitter = mModule->currentController()->emitter();
  tools->setCurrentTool(mask, true);
  // One step harder takes off 5, and 3 - 5 would fall below zero, so the row stops at 0. One step
  // softer then gives 5 and not 3.
  tools->setToolBrushFeatherSize(mask, 3);
  emit emitter->brushFeatherHarder();
  EXPECT_EQ(0, tools->toolBrushFeatherSize(mask));
  emit emitter->brushFeatherSofter();
  EXPECT_EQ(5, tools->toolBrushFeatherSize(adjust));
  // A preset on a tool without a brush changes that row only.
  tools->setToolBrushOpacity(mask, 80);
  tools->setCurrentTool(PCToolController::kToolPanAndZoom, true);
  // Pan and zoom is current, so the 30 lands in its own row. The masking brush keeps its 80 in the
  // row and in the store.
  emit emitter->brushOpacity30();
  EXPECT_EQ(30, tools->toolBrushOpacity(PCToolController::kToolPanAndZoom));
  EXPECT_EQ(80, tools->toolBrushOpacity(mask));
  EXPECT_EQ(80, stored(PCToolController::kMaskingBrushOpacity).toInt());

  // Erase mode gives the tool back the mode it replaced; the row never shows erase. (The
  // core view's brush removes paint for erase: it has no erase mode of its own.)
  tools->setCurrentTool(mask, true);
  // Painting in is chosen first, because erase mode makes the tool paint out. Starting from
  // painting out, the change could not be seen.
  tools->setToolBrushMode(mask, kZRBrushModePaintIn);
  tools->setEraseModeEnabled(true);
  EXPECT_EQ(kZRBrushModePaintOut, brush->brushMode());
  EXPECT_EQ(kZRBrushModePaintIn, tools->brushMode(mask));
  // Leaving erase mode must bring back the mode the row still holds, which is painting in.
  tools->setEraseModeEnabled(false);
  EXPECT_EQ(kZRBrushModePaintIn, brush->brushMode());
  // Puts the masking row back to painting out, the state the toggle checks below start from.
  tools->setToolBrushMode(mask, kZRBrushModePaintOut);

  // The mode toggle acts on the shared brush only.
  tools->setCurrentTool(PCToolController::kToolRetouchBrush, true);
  // The retouch brush is current, so the toggle must leave both shared rows and the tool alone.
  // The same signal after the switch to the adjustment brush turns its row from painting in to
  // painting out.
  emit emitter->toggleBrushMode();
  EXPECT_EQ(kZRBrushModePaintIn, tools->brushMode(adjust));
  EXPECT_EQ(kZRBrushModePaintOut, tools->brushMode(mask));
  EXPECT_EQ(kZRBrushModePaintOut, brush->brushMode());
  tools->setCurrentTool(adjust, true);
  emit emitter->toggleBrushMode();
  EXPECT_EQ(kZRBrushModePaintOut, tools->brushMode(adjust));
  EXPECT_EQ(kZRBrushModePaintOut, brush->brushMode());

  // The pressure flags are apart per row and live in the application's settings.
  tools->setToolWacomPressureBrushSize(adjust, true);
  EXPECT_TRUE(tools->toolWacomPressureBrushSize(adjust));
  // Unlike size, feather and opacity, a flag set on one row of the shared brush must not appear on
  // the other.
  EXPECT_FALSE(tools->toolWacomPressureBrushSize(mask));
  EXPECT_TRUE(KLSettings::sharedInstance()->pressureControlsBrushSize());
  tools->setToolWacomPressureBrushOpacity(mask, true);
  EXPECT_TRUE(KLSettings::sharedInstance()->pressureControlsOpacity());
  EXPECT_FALSE(tools->toolWacomPressureBrushOpacity(adjust));
}

// Adds a real core view of 200 by 100 as the document's preview, so that one-shot sessions can be
// given mouse and key events.
class pctools_OneShot : public ToolsFixture {
 protected:
  void SetUp() override {
    ToolsFixture::SetUp();
    mPreview = std::make_unique<ZRCoreView>();
    // The size decides which test points count as inside: (10, 10) does, while (250, 10) lies
    // beyond the right edge.
    mPreview->resize(200, 100);
    mDoc->previewWidget2Object = mPreview.get();
  }
  // The module is taken down while the view still exists. The document's pointer is then cleared
  // before the view is destroyed.
  void TearDown() override {
    ToolsFixture::TearDown();
    mDoc->previewWidget2Object = nullptr;
    mPreview.reset();
  }
  void pressAt(QPoint local) {
    // The event carries the local and the matching global position, so a receiver that reads
    // either one sees the same point.
    const QPoint global = mPreview->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(local), QPointF(global), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // The event goes straight to the view and is handled before the call returns. It arrives there
    // even when the point lies outside the view's area.
    QApplication::sendEvent(mPreview.get(), &press);
  }
  void escape() {
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(mPreview.get(), &key);
  }

  std::unique_ptr<ZRCoreView> mPreview;
};

TEST_F(pctools_OneShot, EscapeAndOutsideClicksEndASessionAndNestedOnesReturnToTheFirstTool) {
  PCToolController* tools = start(kDevelop);
  ASSERT_NE(nullptr, tools);
  const int zoom = PCToolController::kToolPanAndZoom;
  const int dropper = PCToolController::kToolColorDropper;
  // This is the tool each session is expected to return to.
  tools->setCurrentTool(zoom, true);

  tools->beginOneShotToolSession(dropper);
  EXPECT_EQ(dropper, tools->currentTool());
  pressAt(QPoint(10, 10));
  // A press inside the view is part of using the tool, so it leaves the session running.
  EXPECT_TRUE(tools->oneShotActive());
  EXPECT_EQ(dropper, tools->currentTool());
  escape();
  EXPECT_FALSE(tools->oneShotActive());
  // The filter has to go with the session, or later events in the view would still be watched.
  EXPECT_FALSE(tools->oneShotFilterInstalled());
  EXPECT_EQ(zoom, tools->currentTool());

  tools->beginOneShotToolSession(dropper);
  pressAt(QPoint(250, 10));
  EXPECT_FALSE(tools->oneShotActive());
  EXPECT_EQ(zoom, tools->currentTool());

  // Created after the first two sessions, so it counts only the two that begin below.
  QSignalSpy cleared(mModule->currentController()->emitter(), &PCEmitter::clearOneShotToolSession);
  tools->beginOneShotToolSession(dropper);
  // The second session starts while the first is still running. It must keep pan and zoom as the
  // tool to return to and not take over the dropper.
  tools->beginOneShotToolSession(PCToolController::kToolCentering);
  EXPECT_EQ(2, cleared.count());
  EXPECT_EQ(PCToolController::kToolCentering, tools->currentTool());
  tools->endOneShotToolSession();
  EXPECT_EQ(zoom, tools->currentTool());

  // A tool change of its own ends the session and its filter at once.
  tools->beginOneShotToolSession(dropper);
  ASSERT_TRUE(tools->oneShotFilterInstalled());
  tools->setCurrentTool(PCToolController::kToolAdjustmentBrush, true);
  EXPECT_FALSE(tools->oneShotActive());
  EXPECT_FALSE(tools->oneShotFilterInstalled());
  // With the filter gone this key reaches no session. If one were still waiting, the tool would
  // jump back to pan and zoom.
  escape();
  EXPECT_EQ(PCToolController::kToolAdjustmentBrush, tools->currentTool());
}

class pctools_CropPrompt : public ToolsFixture {};

TEST_F(pctools_CropPrompt, OnlyAChangedCropIsAskedAboutAndTheAnswerDecidesWhatHappens) {
  // The tool is added before the personality starts, so the controller takes this one from the
  // manager as its crop tool. The manager holds it after the insertion, which is why the test can
  // release its own reference and keep using the pointer.
  auto* crop = new RecordingCrop();
  ASSERT_EQ(0, mTools->AddTool(crop, kHBXPreviewerToolCrop2));
  crop->Release();
  PCToolController* tools = start(kDevelop);
  ASSERT_NE(nullptr, tools);
  ASSERT_EQ(crop, tools->cropTool());

  // One situation each: the current tool, whether the crop was changed, the button to press, and
  // the expected result and counts.
  struct Case {
    int tool;
    bool modified;
    const char* press;  // the button pressed, null to close the box
    int result;
    int applied;
    int reset;
    int asked;
  };
  const Case cases[] = {
      {PCToolController::kToolCrop, true, "Save", QMessageBox::Save, 1, 0, 1},
      {PCToolController::kToolCrop, true, "Discard", QMessageBox::Save, 0, 1, 1},
      {PCToolController::kToolCrop, true, nullptr, QMessageBox::Cancel, 0, 0, 1},
      {PCToolController::kToolCrop, false, "Save", QMessageBox::Save, 0, 0, 0},
      {PCToolController::kToolPanAndZoom, true, "Save", QMessageBox::Save, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tool << " " << c.modified << " " << (c.press ? c.press : "close"));
    tools->setCurrentTool(c.tool, true);
    crop->modified = c.modified;
    crop->applied = crop->reset = 0;
    int asked = 0;
    QString text;
    // Takes the place of the user: it returns the position of the wanted button in the request, or
    // -1 as if the box had been closed.
    ZRAlertAnswerer::setAnswerer([&](const ZRAlertRequest& request) {
      ++asked;
      text = request.text;
      return c.press ? int(request.buttons.indexOf(QString::fromLatin1(c.press))) : -1;
    });
    // Save applies the crop once. Discard resets it instead and yet gives the same result, so only
    // the two counters tell them apart. Closing the box gives Cancel and does neither. With an
    // unchanged crop or another tool current, the result is Save without a question.
    EXPECT_EQ(c.result, tools->askToSaveToolChanges());
    // The answerer refers to variables of this loop pass, so it is taken out before they go.
    ZRAlertAnswerer::setAnswerer({});
    EXPECT_EQ(c.asked, asked);
    // The text is filled in only when the question was put, so it is compared only then.
    if (asked) {
      EXPECT_EQ(QStringLiteral("Do you want to apply the Crop Tool changes to this Photo?"), text);
    }
    EXPECT_EQ(c.applied, crop->applied);
    EXPECT_EQ(c.reset, crop->reset);
  }
}

}  // namespace
