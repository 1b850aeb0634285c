// The cleanup brushes of the Layers module: their values through the settings and into the
// engines, the size limits, and brushing the whole mask in one dab.
#include "KLBlurBrush.h"
#include "KLBlurBrushToolCtrlr.h"
#include "KLChiselBrush.h"
#include "KLChiselBrushToolCtrlr.h"
#include "KLCleanupToolsOptionsBar.h"
#include "KLEmitter.h"
#include "KLSettings.h"
#include "MaskBugTestSupport.h"

#include <HBX/HBXUndoStack.h>

#include <ZREffects/ZREffectsKernels.h>
#include <ZRImaging/ZRPreviewMask.h>

#include <ZRCore/ZRImage.h>

#include <TestKit/FakeHost.h>

#include <QComboBox>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

namespace {

// Fetches the blur and chisel controllers from a document's tool manager, drives them directly or
// through their option bars, and checks what arrives in the controller, the shared settings, the
// brush engine, the mask pixels or the undo stack. The tests that touch pixels first create a
// brushing mask and then look up its id, which the pixel calls and the strokes need. A stroke runs
// start, render, end, and its undo step is looked for only after the end.
class cleanup_tools : public maskbugtest::Fixture {
 protected:
  // The cast gives null both for a missing tool and for one of another class, so the tests assert
  // the result before using it. The pointer is borrowed; no test releases it.
  template <class T>
  static T* toolOf(KLDoc* doc, HBXPreviewerToolName id) {
    return dynamic_cast<T*>(doc->toolManager()->GetTool(id));
  }
};

TEST_F(cleanup_tools, blurbrush_AmountsAreHeldToOneToHundredAndReachTheEngine) {
  KLDoc* doc = makeDoc(100, 80);
  auto* blur = toolOf<KLBlurBrushToolCtrlr>(doc, kHBXPreviewerToolBlurBrush);
  ASSERT_NE(nullptr, blur);
  struct Case {
    int32_t given, stored;
    float engine;
  };
  // 0 is raised to 1 and 250 cut to 100 before anything is stored. The engine then gets the stored
  // value over 100, so 30 becomes 0.3.
  for (const Case& c : {Case{0, 1, 0.01f}, Case{250, 100, 1.0f}, Case{30, 30, 0.3f}}) {
    SCOPED_TRACE(c.given);
    blur->SetBlurAmount(c.given);
    EXPECT_EQ(c.stored, blur->BlurAmount());
    EXPECT_EQ(c.stored, KLSettings::sharedInstance()->blurBrushAmount());
    EXPECT_FLOAT_EQ(c.engine, blur->Engine()->BlurAmount());
  }
  // The framework's opacity is the amount.
  blur->SetOpacity(55);
  EXPECT_EQ(55, blur->BlurAmount());
  EXPECT_EQ(55, blur->Opacity());
}

TEST_F(cleanup_tools, chisel_AmountsMapOntoTheEnginesTenthToOne) {
  KLDoc* doc = makeDoc(100, 80);
  auto* chisel = toolOf<KLChiselBrushToolCtrlr>(doc, kHBXPreviewerToolChiselBrush);
  ASSERT_NE(nullptr, chisel);
  struct Case {
    int32_t given, stored;
    float engine;
  };
  // Amounts 1 to 100 are spread evenly over 0.1 to 1.0: 50 gives 0.1 + 49 * 0.9 / 99 = 0.545454,
  // where a plain division by 100 would give 0.5. -4 is first raised to 1 and so lands on 0.1.
  for (const Case& c : {Case{1, 1, 0.1f}, Case{50, 50, 0.545454f}, Case{100, 100, 1.0f}, Case{-4, 1, 0.1f}}) {
    SCOPED_TRACE(c.given);
    chisel->SetChiselAmount(c.given);
    EXPECT_EQ(c.stored, chisel->ChiselAmount());
    EXPECT_NEAR(c.engine, chisel->Engine()->Amount(), 1e-5f);
  }
  chisel->SetChiselMode(kZRBrushModePaintIn);
  chisel->ToggleBrushMode();
  EXPECT_EQ(kZRBrushModePaintOut, chisel->ChiselMode());
  chisel->SetChiselMode(kZRBrushModeErase);
  chisel->ToggleBrushMode();
  EXPECT_EQ(kZRBrushModePaintOut, chisel->Mode());
  // Sizes are held to 1 .. 2500.
  for (int32_t size : {0, 3000, 64}) chisel->SetBrushSize(size);
  EXPECT_EQ(64, chisel->BrushSize());
  chisel->SetBrushSize(0);
  EXPECT_EQ(1, chisel->ChiselBrushSize());
  chisel->SetBrushSize(3000);
  EXPECT_EQ(2500, KLSettings::sharedInstance()->chiselBrushSize());
}

// One dab of the layer's half diagonal from its centre reaches every corner region: a
// shrink there widens a hole near the top-left corner of a 300 x 400 layer.
TEST_F(cleanup_tools, chisel_BrushingTheEntireMaskCoversTheLayerAndRestoresTheSize) {
  KLDoc* doc = makeDoc(300, 400);
  auto* chisel = toolOf<KLChiselBrushToolCtrlr>(doc, kHBXPreviewerToolChiselBrush);
  ASSERT_NE(nullptr, chisel);
  KLLayer* layer = doc->GetTargetLayer();
  ASSERT_NE(nullptr, layer);
  ASSERT_EQ(0, doc->createMaskForBrushing(layer));
  const int32_t id = doc->maskWithType(layer->GetLayerID(), 0);
  __ZRImage* mask = nullptr;
  ASSERT_EQ(0, doc->maskPixels(layer->GetLayerID(), id, 0, kHBXPixelOptionWrite, mask));
  const ZRRect bounds = ZRImageGetBounds(mask);
  std::vector<float> values(size_t(bounds.width) * bounds.height, 1.0f);
  // A single empty pixel at column 20, row 20 of a full mask, so a change after the dab has to
  // come from this hole.
  values[size_t(20) * bounds.width + 20] = 0.0f;
  // The view points into the vector instead of copying it, so the later readPixels overwrites the
  // same values; the vector must not be resized before then.
  zreffects::FloatView view{values.data(), bounds, 1, bounds.width};
  ASSERT_EQ(0, zreffects::writePixels(mask, view));
  ZRImageRelease(mask);

  chisel->SetChiselMode(kZRBrushModePaintOut);
  chisel->SetChiselAmount(100);
  // The half diagonal of 300 x 400 is 250, so the dab needs a brush of 500. Starting from 30 shows
  // that this size is only borrowed for the call.
  chisel->SetBrushSize(30);
  EXPECT_EQ(0, chisel->brushEntireMask());
  EXPECT_EQ(30, chisel->BrushSize());
  ASSERT_EQ(0, doc->maskPixels(layer->GetLayerID(), id, 0, kHBXPixelOptionRead, mask));
  ASSERT_EQ(0, zreffects::readPixels(mask, view));
  ZRImageRelease(mask);
  // Eroded by 8 pixels around the hole (the 500-pixel brush caps nothing).
  EXPECT_FLOAT_EQ(0.0f, values[size_t(20) * bounds.width + 28]);
  // Column 28 is 8 pixels from the hole and cleared, column 29 is 9 away and still full. The last
  // point, near the layer's centre, shows that the dab shrinks from edges and does not clear
  // everything it covers.
  EXPECT_FLOAT_EQ(1.0f, values[size_t(20) * bounds.width + 29]);
  EXPECT_FLOAT_EQ(1.0f, values[size_t(200) * bounds.width + 150]);
}

// A stroke of either cleanup brush is one undo step of the tiles it touched, which undo puts
// back exactly; a stroke that changes nothing (a blur over a flat mask) is none.
TEST_F(cleanup_tools, AStrokeIsOneUndoStepAndAStrokeThatChangesNothingIsNone) {
  KLDoc* doc = makeDoc(700, 300);
  const int32_t layer = doc->targetLayer();
  HBXUndoStack* stack = doc->undoStack();
  auto* blur = toolOf<KLBlurBrushToolCtrlr>(doc, kHBXPreviewerToolBlurBrush);
  auto* chisel = toolOf<KLChiselBrushToolCtrlr>(doc, kHBXPreviewerToolChiselBrush);
  ASSERT_NE(nullptr, blur);
  ASSERT_NE(nullptr, chisel);
  ASSERT_EQ(0, doc->createMaskForBrushing(doc->GetTargetLayer()));
  for (HBXBrushToolCtrlrBase* brush : {static_cast<HBXBrushToolCtrlrBase*>(blur), static_cast<HBXBrushToolCtrlrBase*>(chisel)})
    brush->SetTargetMaskID(layer, doc->maskWithType(layer, 0));
  // Read after the mask was made, so that a step recorded for its creation is not taken for the
  // stroke's.
  int steps = stack->index();
  blur->SetBrushSize(60);
  ASSERT_EQ(0, blur->StartBrushStroke({480, 150}));
  ASSERT_EQ(0, blur->RenderBrushStroke({560, 150}));
  ASSERT_EQ(0, blur->EndBrushStroke());
  EXPECT_EQ(steps, stack->index()) << "a flat mask stays as it was";

  // A blur needs differing neighbours to change anything, so the mask gets a pattern. The copy
  // kept here is the state each undo must bring back.
  const std::vector<float> pattern = maskbugtest::patternedBrushMask(doc, layer);
  chisel->SetChiselMode(kZRBrushModePaintOut);
  chisel->SetChiselAmount(100);
  for (HBXBrushToolCtrlrBase* brush : {static_cast<HBXBrushToolCtrlrBase*>(blur), static_cast<HBXBrushToolCtrlrBase*>(chisel)}) {
    SCOPED_TRACE(brush == blur ? "blur" : "chisel");
    brush->SetBrushSize(60);
    steps = stack->index();
    ASSERT_EQ(0, brush->StartBrushStroke({480, 150}));
    ASSERT_EQ(0, brush->RenderBrushStroke({560, 150}));
    ASSERT_EQ(0, brush->EndBrushStroke());
    ASSERT_EQ(steps + 1, stack->index());
    const std::vector<float> after = maskbugtest::brushMaskValues(doc, layer);
    EXPECT_NE(pattern, after);
    stack->undo();
    EXPECT_EQ(pattern, maskbugtest::brushMaskValues(doc, layer));
    stack->redo();
    EXPECT_EQ(after, maskbugtest::brushMaskValues(doc, layer));
    // Leaves the pattern in place for the next brush, whose result is compared with the same
    // values.
    stack->undo();
  }
}

// Both cleanup bars: each tool makes its own once, the bar shows the tool's values, and its
// controls reach the tool only while that tool is current; a bar of the other brush is
// refused.
TEST_F(cleanup_tools, bars_ShowAndSetTheirToolsValuesOnlyWhileItIsCurrent) {
  KLDoc* doc = makeDoc(100, 80);
  auto* blur = toolOf<KLBlurBrushToolCtrlr>(doc, kHBXPreviewerToolBlurBrush);
  auto* chisel = toolOf<KLChiselBrushToolCtrlr>(doc, kHBXPreviewerToolChiselBrush);
  ASSERT_NE(nullptr, blur);
  ASSERT_NE(nullptr, chisel);
  FakeHost host;
  // The host lives on this test's stack while the tools belong to the document, which is why each
  // round ends by giving its tool a null host.
  host.toolManagerObject = doc->toolManager();
  struct Case {
    KLCleanupBrushToolCtrlr* tool;
    HBXPreviewerToolName id;
    int entries;
    ZRBrushMode fallback;
  };
  for (const Case& c : {Case{blur, kHBXPreviewerToolBlurBrush, 3, kZRBrushModeErase},
                        Case{chisel, kHBXPreviewerToolChiselBrush, 2, kZRBrushModePaintOut}}) {
    SCOPED_TRACE(c.entries);
    c.tool->SetHost(&host);
    auto* bar = qobject_cast<KLCleanupToolsOptionsBar*>(c.tool->ToolOptionBar());
    ASSERT_NE(nullptr, bar);
    EXPECT_EQ(static_cast<MavrelToolOptionsBar*>(bar), c.tool->ToolOptionBar()) << "made once";
    EXPECT_EQ(c.tool, bar->tool());
    EXPECT_EQ(c.entries, bar->modePopup()->count());
    // isVisibleTo is asked because the bar itself is not shown here, and isVisible is false for a
    // child of a hidden parent.
    EXPECT_FALSE(bar->resetButton()->isVisibleTo(bar));
    // Index 7 lies past the end of either list and gives the fallback mode; in the other direction
    // an unknown mode gives the fallback's index.
    EXPECT_EQ(c.fallback, bar->modeForIndex(7));
    EXPECT_EQ(bar->indexForMode(c.fallback), bar->indexForMode(ZRFourCharCode("none")));

    doc->toolManager()->SetCurrentTool(kHBXPreviewerToolMaskBug, 0);
    // 40 and paint out differ from the 70 and paint in that the bar sends next, so a signal that
    // got through would show. The tool's own setters work whether or not it is current.
    c.tool->SetOpacity(40);
    c.tool->SetMode(kZRBrushModePaintOut);
    emit bar->amountChanged(70);
    emit bar->modeChanged(1);
    EXPECT_EQ(40, c.tool->Opacity()) << "not current: the bar changes nothing";
    EXPECT_EQ(kZRBrushModePaintOut, c.tool->Mode());

    doc->toolManager()->SetCurrentTool(c.id, 0);
    c.tool->RefreshTOB();
    EXPECT_EQ(40, bar->amountSlider()->value());
    EXPECT_EQ(bar->indexForMode(kZRBrushModePaintOut), bar->modePopup()->currentIndex());
    emit bar->amountChanged(70);
    emit bar->modeChanged(1);
    emit bar->brushSizeChanged(120);
    EXPECT_EQ(70, c.tool->Opacity());
    EXPECT_EQ(kZRBrushModePaintIn, c.tool->Mode());
    EXPECT_EQ(120, c.tool->BrushSize());
    emit KLEmitter::getSharedInstance()->brushSizeChanged(90);
    EXPECT_EQ(90, bar->sizeSlider()->value());
    c.tool->SetHost(nullptr);
  }
  // The blur brush's bar does not drive the chisel: the chisel keeps its own.
  MavrelToolOptionsBar* blurBar = blur->ToolOptionBar();
  chisel->SetTOB(blurBar);
  EXPECT_NE(blurBar, chisel->ToolOptionBar());
  EXPECT_EQ(blur, static_cast<KLCleanupToolsOptionsBar*>(blurBar)->tool());
}

}  // namespace
