// The refine brush of the Layers module: its start-up mode and mode cycle, the stroke's undo
// step, and a failed refinement that leaves the mask as it was and pushes nothing.
#include "KLEmitter.h"
#include "AppServicesForTests.h"
#include "KLRefineBrushOptionsBar.h"
#include "KLRefineBrushToolCtrlr.h"
#include "KLRefineMaskMgr.h"
#include "KLSettings.h"
#include "MaskBugTestSupport.h"
#include "RefineBrushCommand.h"

#include <HBX/HBXUndoStack.h>
#include <TestKit/FakeHost.h>

#include <ZREffects/ZREffectsKernels.h>
#include <ZRImaging/ZRPreviewMask.h>

#include <ZRCore/ZRImage.h>

#include <QCheckBox>
#include <QRadioButton>
#include <ZRWidgets/MavrelBrushSizeHSliderEditWidgetBase.h>

#include <gtest/gtest.h>

#include <atomic>

namespace {

// The matte functions are plain function pointers and cannot carry state, so what they saw is kept
// here. gFlags holds the flags of the last call only.
std::atomic<uint32_t> gFlags{0};
std::atomic<int> gCalls{0};

int32_t recordingMatte(__ZRImage*, __ZRImage*, __ZRImage*, __ZRImage*, __ZRImage* matte, uint32_t flags, ZRRect tile,
                       __ZRProgress*) {
  gFlags = flags;
  // Counts calls, not strokes. One stroke may be refined in several tiles, so the test asks only
  // for more than zero.
  ++gCalls;
  // A recognisable matte over the tile.
  const ZRRect part = zreffects::intersectRects(tile, ZRImageGetBounds(matte));
  // One channel, with rows as long as the clipped part. Without the clipping, a tile reaching over
  // the mask's edge would describe pixels the mask does not have.
  std::vector<float> quarter(size_t(part.width) * part.height, 0.25f);
  zreffects::FloatView view{quarter.data(), part, 1, part.width};
  return zreffects::writePixels(matte, view);
}

int32_t failingMatte(__ZRImage*, __ZRImage*, __ZRImage*, __ZRImage*, __ZRImage* matte, uint32_t, ZRRect tile,
                     __ZRProgress*) {
  // Writes part of its tile, then fails.
  const ZRRect part = zreffects::intersectRects(tile, ZRImageGetBounds(matte));
  // The zeros are written before the error is returned, so there is partial output that the caller
  // has to keep out of the mask.
  std::vector<float> zero(size_t(part.width) * part.height, 0.0f);
  zreffects::FloatView view{zero.data(), part, 1, part.width};
  zreffects::writePixels(matte, view);
  return 1020;
}

class refine_brush : public maskbugtest::Fixture {
 protected:
  void TearDown() override {
    // The matte function is set on a service shared by the whole process. Left in place, it would
    // also answer the strokes of later tests.
    apptest::services().refineMasks().setMatteFunction(nullptr);
    maskbugtest::Fixture::TearDown();
  }
  static KLRefineBrushToolCtrlr* toolOf(KLDoc* doc) {
    // The result is null both when the manager has no such tool and when the tool is of another
    // class.
    return dynamic_cast<KLRefineBrushToolCtrlr*>(doc->toolManager()->GetTool(kHBXPreviewerToolRefineBrush));
  }
  static std::vector<float> maskOf(KLDoc* doc, int32_t layer) {
    const int32_t id = doc->maskWithType(layer, 0);
    __ZRImage* mask = nullptr;
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and this method
    // has one to return.
    EXPECT_EQ(0, doc->maskPixels(layer, id, 0, kHBXPixelOptionRead, mask));
    const ZRRect b = ZRImageGetBounds(mask);
    std::vector<float> values(size_t(b.width) * b.height);
    zreffects::FloatView view{values.data(), b, 1, b.width};
    EXPECT_EQ(0, zreffects::readPixels(mask, view));
    // The image handed out by maskPixels is released here, after its values have been copied out.
    ZRImageRelease(mask);
    return values;
  }
  // A stroke across the middle of the layer; the tool's answer to its end.
  static QUndoCommand* stroke(KLRefineBrushToolCtrlr* tool) {
    // The stroke runs along y = 50 from x = 40 to 120, so its middle is (80, 50), the pixel looked
    // at after a refinement.
    EXPECT_EQ(0, tool->StartBrushOverlayStroke({40, 50}, 0));
    EXPECT_EQ(0, tool->RenderBrushOverlayStroke({120, 50}, false));
    tool->EndBrushOverlayStroke();
    // Asked only after the stroke has ended. A command that comes back is already on the
    // document's undo stack and must not be deleted by the caller; null means that nothing was
    // recorded.
    return tool->HandleUndoRedo();
  }
};

TEST_F(refine_brush, StartsRemovingAndCyclesThroughTheThreeModes) {
  // Stored before the document and its tools are made, to show that the start-up mode does not
  // come from this setting: the tool still begins with painting out.
  KLSettings::sharedInstance()->setRefineBrushMode(static_cast<uint32_t>(kZRBrushModePaintIn));
  KLDoc* doc = makeDoc(160, 100);
  KLRefineBrushToolCtrlr* tool = toolOf(doc);
  ASSERT_NE(nullptr, tool);
  EXPECT_EQ(kZRBrushModePaintOut, tool->BrushMode());
  // The cycle is entered from painting out, so the third step must come back to where it began.
  const ZRBrushMode cycle[] = {kZRBrushModePaintIn, kZRBrushModeErase, kZRBrushModePaintOut};
  for (ZRBrushMode expected : cycle) {
    tool->ToggleBrushMode();
    EXPECT_EQ(expected, tool->BrushMode());
  }
  EXPECT_EQ(1u, KLRefineBrushToolCtrlr::ModeFlag(kZRBrushModePaintIn));
  EXPECT_EQ(2u, KLRefineBrushToolCtrlr::ModeFlag(kZRBrushModePaintOut));
  EXPECT_EQ(0u, KLRefineBrushToolCtrlr::ModeFlag(kZRBrushModeErase));
}

TEST_F(refine_brush, AStrokeRefinesThroughTheDocumentAndUndoesToTheMaskBefore) {
  KLDoc* doc = makeDoc(160, 100);
  KLRefineBrushToolCtrlr* tool = toolOf(doc);
  const int32_t layer = doc->targetLayer();
  // Without a brush mask there is nothing to refine.
  EXPECT_EQ(nullptr, stroke(tool));
  ASSERT_EQ(0, doc->createMaskForBrushing(doc->GetTargetLayer()));
  const std::vector<float> before = maskOf(doc, layer);
  apptest::services().refineMasks().setMatteFunction(&recordingMatte);
  // The counter outlives a test, so it is set to zero before the stroke that is to be counted.
  gCalls = 0;
  // The flag of erasing is 0, so the flags that reach the matte function show the document's mark
  // with no mode bit beside it.
  tool->SetBrushMode(kZRBrushModeErase);
  HBXUndoStack* stack = doc->undoStack();
  // Taken after the mask is made, so that the comparison holds whether or not making the mask
  // recorded a step of its own.
  const int count = stack->count();
  QUndoCommand* pushed = stroke(tool);
  ASSERT_NE(nullptr, pushed);
  EXPECT_EQ(count + 1, stack->count());
  // Made by the tool's factory, with the mask's own step over the stroke's tiles.
  const auto* command = dynamic_cast<const RefineBrushCommand*>(pushed);
  ASSERT_NE(nullptr, command);
  EXPECT_NE(nullptr, command->maskEditedCommand());
  EXPECT_GT(gCalls.load(), 0);
  // Erase hands the engine mode 0, with the document's mark.
  EXPECT_EQ(0x100u, gFlags.load());
  const std::vector<float> after = maskOf(doc, layer);
  // Index 50 * 160 + 80 is the pixel (80, 50). In 8 bits 0.25 becomes 63.75, stored as 64, or
  // about 0.251; that is off by 0.001, within the half step of about 0.002.
  EXPECT_NEAR(0.25f, after[50 * 160 + 80], 0.5f / 255.0f);  // an 8-bit mask
  // The second round shows that redo leaves a state from which undo works again. undo and redo
  // return nothing, so each outcome is read from the command, which stays valid because nothing is
  // pushed meanwhile.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    stack->undo();
    EXPECT_EQ(before, maskOf(doc, layer));
    EXPECT_EQ(0, command->lastResult());
    stack->redo();
    EXPECT_EQ(after, maskOf(doc, layer));
    EXPECT_EQ(0, command->lastResult());
  }
}

TEST_F(refine_brush, AFailedRefinementLeavesTheMaskAndPushesNothing) {
  KLDoc* doc = makeDoc(160, 100);
  KLRefineBrushToolCtrlr* tool = toolOf(doc);
  const int32_t layer = doc->targetLayer();
  // With a mask in place, the null answer below comes from the failing matte function and not from
  // a missing mask.
  ASSERT_EQ(0, doc->createMaskForBrushing(doc->GetTargetLayer()));
  const std::vector<float> before = maskOf(doc, layer);
  apptest::services().refineMasks().setMatteFunction(&failingMatte);
  HBXUndoStack* stack = doc->undoStack();
  const int count = stack->count();
  EXPECT_EQ(nullptr, stroke(tool));
  EXPECT_EQ(count, stack->count());
  EXPECT_EQ(before, maskOf(doc, layer));
}

TEST_F(refine_brush, TheBarShowsAndSetsTheToolOnlyWhileItIsCurrent) {
  KLDoc* doc = makeDoc(160, 100);
  KLRefineBrushToolCtrlr* tool = toolOf(doc);
  ASSERT_NE(nullptr, tool);
  FakeHost host;
  host.toolManagerObject = doc->toolManager();
  tool->SetHost(&host);
  KLSettings* settings = KLSettings::sharedInstance();
  // click() toggles a box, so the clicks below turn these settings on only if both start out off.
  settings->setPressureControlsRefineBrushSize(false);
  settings->setRefineBrushUsesColorDecontamination(false);
  auto* bar = qobject_cast<KLRefineBrushOptionsBar*>(tool->ToolOptionBar());
  ASSERT_NE(nullptr, bar);
  EXPECT_EQ(static_cast<MavrelToolOptionsBar*>(bar), tool->ToolOptionBar()) << "made once";
  EXPECT_EQ(tool, bar->controller());

  doc->toolManager()->SetCurrentTool(kHBXPreviewerToolMaskBug, 0);
  const int32_t size = tool->BrushSize();
  // Seven more than the tool's size, so a change that got through could not go unnoticed.
  emit bar->brushSizeChanged(size + 7);
  bar->addButton()->click();
  EXPECT_EQ(size, tool->BrushSize()) << "not current: the bar changes nothing";
  EXPECT_EQ(kZRBrushModePaintOut, tool->BrushMode());

  doc->toolManager()->SetCurrentTool(kHBXPreviewerToolRefineBrush, 0);
  tool->RefreshTOB();
  EXPECT_EQ(size, bar->brushSizeWidget()->value());
  EXPECT_TRUE(bar->removeButton()->isChecked());
  emit bar->brushSizeChanged(321);
  EXPECT_EQ(321, tool->BrushSize());
  bar->addButton()->click();
  EXPECT_EQ(kZRBrushModePaintIn, tool->BrushMode());
  tool->ToggleBrushMode();  // to erasing, which has no button: the choice stays
  EXPECT_TRUE(bar->addButton()->isChecked());
  bar->sizePressureBox()->click();
  EXPECT_TRUE(settings->pressureControlsRefineBrushSize());
  bar->colorDecontaminationBox()->click();
  EXPECT_TRUE(tool->UseColorDecontaminationState());
  tool->SetUseColorDecontaminationState(false);
  EXPECT_FALSE(bar->colorDecontaminationBox()->isChecked()) << "the tool's change is shown";

  // On a smart layer the user is asked first; a refusal leaves cleaning off.
  ASSERT_EQ(0, doc->SetLayerSmart(doc->indexOfLayerWithID(doc->targetLayer()), 1));
  ASSERT_TRUE(doc->isLayerSmart(doc->targetLayer()));
  host.simplifyAnswer = false;
  bar->colorDecontaminationBox()->click();
  EXPECT_FALSE(tool->UseColorDecontaminationState());
  // Qt checks the box before the click is handled, so after a refusal the bar has to take the
  // check mark off again.
  EXPECT_FALSE(bar->colorDecontaminationBox()->isChecked());
  host.simplifyAnswer = true;
  bar->colorDecontaminationBox()->click();
  EXPECT_TRUE(tool->UseColorDecontaminationState());
  // The settings are shared by the process, so this one is switched off for later tests. The host
  // is a local object, so the tool must let go of it before the test returns.
  settings->setRefineBrushUsesColorDecontamination(false);
  tool->SetHost(nullptr);
}

}  // namespace
