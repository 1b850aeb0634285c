// The overlay tool bases: a brush-overlay stroke paints the tool's own stroke image and
// hands it to the tool once, leaving the document alone; the trim overlay draws, moves and
// resizes its rectangle and applies it only after a drag that changed it.
#include <HBX/HBXBrushOverlayToolCtrlr.h>
#include <HBX/HBXTrimOverlayToolCtrlr.h>
#include <HBX/HBXUndoStack.h>

#include <TestKit/FakeDoc.h>

#include <ZRImaging/ZRMessageParams.h>

#include <ZRCore/ZRImage.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Delivers one mouse message at the given point. A stroke or drag is a down, any drags and an up,
// sent in that order by separate calls.
void send(HBXToolCtrlrBase* tool, uint32_t code, int x, int y) {
  ZRMessageParams params(code);
  auto* mouse = new ZRMouse(ZRPoint{x, y}, 1.0f, false);
  params.AddParam(ZRVariant(static_cast<CBaseCore*>(mouse)));
  // Drops the reference from new once the message's variant has been made from the object.
  mouse->Release();
  tool->SendMessage(&params);
}

// Reads a rectangle of one pixel into a single byte, so it suits only images with one byte per
// pixel.
uint8_t at(__ZRImage* image, int x, int y) {
  uint8_t value = 0;
  ZRImageRead2(image, ZRRect{x, y, 1, 1}, 0, 0, &value, 1, 0);
  return value;
}

// Counts finished strokes and returns no undo command, which lets the test check that the base
// pushes none of its own.
class HintBrush : public HBXBrushOverlayToolCtrlr {
 public:
  HintBrush() : HBXBrushOverlayToolCtrlr(ZRFourCharCode("PTqm")) {}
  QUndoCommand* HandleUndoRedo() override {
    ++handled;
    // Copied while the stroke is being handled, since the test looks at it only after the stroke
    // is over.
    strokeRect = AccumulatedStrokeRect();
    return nullptr;
  }
  int handled = 0;
  ZRRect strokeRect{0, 0, 0, 0};
};

struct OverlayFixture {
  OverlayFixture() : doc(ZRRect{0, 0, 800, 600}, 8, 4) {
    QString name = QStringLiteral("layer");
    ZRRect bounds{0, 0, 800, 600};
    EXPECT_EQ(0, doc.makeNewLayer(name, -1, 0, nullptr, &bounds, layerID));
    EXPECT_EQ(0, doc.makeMask(layerID, kHBXMaskTypeBrush, nullptr, maskID, false));
    EXPECT_EQ(0, doc.maskPixels(layerID, maskID, 0, kHBXPixelOptionRead, mask));
    // Starts the mask at 0, so that paint reaching it would show up as another value.
    ZRImageFill(mask, 0);
  }
  FakeDoc doc;
  int32_t layerID = -1, maskID = -1;
  __ZRImage* mask = nullptr;
};

TEST(hbx_tools, BrushOverlayStrokesGoToTheToolsOwnImageOnce) {
  OverlayFixture f;
  auto* tool = new HintBrush();
  ASSERT_EQ(0, tool->Init(nullptr, nullptr, nullptr, &f.doc));
  tool->SetBrushSize(20);

  // Without a layer to paint for, nothing starts.
  f.doc.setTargetLayer(-1);
  send(tool, kZRMessageMouseDown, 100, 100);
  send(tool, kZRMessageMouseUp, 100, 100);
  EXPECT_EQ(0, tool->handled);
  EXPECT_EQ(nullptr, tool->StrokeImage());

  // The layer is set on the tool while the document's target is still -1, so the tool's own
  // setting is enough to start a stroke.
  tool->SetTargetImageLayerID(f.layerID);
  tool->SetBrushMode(kZRBrushModePaintOut);  // what the stroke means to the tool, not what it paints
  send(tool, kZRMessageMouseDown, 100, 100);
  send(tool, kZRMessageMouseDrag, 400, 100);
  send(tool, kZRMessageMouseUp, 400, 100);
  // Three messages, one call: the tool is handed the stroke as a whole and not at each move.
  ASSERT_EQ(1, tool->handled);
  __ZRImage* stroke = tool->StrokeImage();
  ASSERT_NE(nullptr, stroke);
  EXPECT_EQ(f.layerID, tool->StrokeLayerID());
  EXPECT_EQ(800, ZRImageGetBounds(stroke).width);
  // x 250 lies between the press at 100 and the drag at 400, where no message was sent, so the
  // stroke must be filled in between them. It is 255 although the mode is paint out.
  EXPECT_EQ(255, at(stroke, 250, 100));
  // 30 pixels below the line, out of reach of a brush of size 20.
  EXPECT_EQ(0, at(stroke, 250, 130));
  // From 100 to 400 is 300 pixels, which the brush's own width can only add to.
  EXPECT_GE(tool->strokeRect.width, 300);
  // The document is not touched and no undo step is left by the base.
  EXPECT_EQ(0, at(f.mask, 250, 100));
  EXPECT_EQ(0, f.doc.undoStack()->count());
  tool->Release();
}

TEST(hbx_tools, BrushOverlayModeAndColourAreAnnouncedAndHeld) {
  auto* tool = new HintBrush();
  // QSignalSpy keeps signal arguments as QVariants, so the type must be known to Qt's meta system
  // before value<ZRBrushMode>() can read them.
  qRegisterMetaType<ZRBrushMode>("ZRBrushMode");
  QSignalSpy modes(tool, &HBXBrushOverlayToolCtrlr::brushModeChangedSignal);
  tool->TOBBrushModeChanged(kZRBrushModePaintOut);
  tool->SetBrushMode(kZRBrushModePaintOut);  // unchanged: not announced again
  tool->SetBrushMode(kZRBrushModeErase);
  ASSERT_EQ(2, modes.count());
  EXPECT_EQ(kZRBrushModeErase, tool->BrushMode());
  EXPECT_EQ(kZRBrushModePaintOut, modes.at(0).at(0).value<ZRBrushMode>());
  // Each part is held to 0 to 255: 300 becomes 255, -5 becomes 0, while 20 and 200 stay.
  tool->SetOverlayBrushColor(300, 20, -5, 200);
  EXPECT_EQ(QColor(255, 20, 0, 200), tool->OverlayBrushColor());
  tool->SetOverlayDefaultBrushColor();
  EXPECT_EQ(HBXBrushOverlayToolCtrlr::DefaultOverlayBrushColor(), tool->OverlayBrushColor());
  tool->Release();
}

class BoxTool : public HBXTrimOverlayToolCtrlr {
 public:
  BoxTool() : HBXTrimOverlayToolCtrlr(ZRFourCharCode("PTqm")) {}
  void ApplyResult() override { applied.push_back(GetTrimOverlayScene().rect); }
  std::vector<ZRRectF> applied;
};

// Tells the tool what lies under the pointer, with the point first and the gripper, as an int,
// second. It goes before the mouse down, because it decides whether the drag draws, moves or
// resizes.
void reportHandle(HBXToolCtrlrBase* tool, ZRCropOverlayGripper gripper) {
  ZRMessageParams params(kZRMessageGripperChanged);
  params.AddParam(ZRVariant(ZRPoint{0, 0}));
  params.AddParam(ZRVariant(static_cast<int>(gripper)));
  tool->SendMessage(&params);
}

void expectRect(ZRRectF expected, ZRRectF actual) {
  EXPECT_FLOAT_EQ(expected.x, actual.x);
  EXPECT_FLOAT_EQ(expected.y, actual.y);
  EXPECT_FLOAT_EQ(expected.width, actual.width);
  EXPECT_FLOAT_EQ(expected.height, actual.height);
}

TEST(hbx_tools, TrimOverlayDrawsMovesAndResizesItsRectangleAndAppliesAfterAChange) {
  OverlayFixture f;
  auto* tool = new BoxTool();
  ASSERT_EQ(0, tool->Init(nullptr, nullptr, nullptr, &f.doc));
  ASSERT_NE(nullptr, tool->OverlayRef());
  const struct {
    const char* name;
    ZRCropOverlayGripper handle;  // what the overlay reports under the press
    // The drag point is also where the button is let go. The first step drags up and to the left,
    // from 300,250 to 100,100, and still expects a positive 200 by 150.
    ZRPoint press, drag;
    ZRRectF rect;
    size_t appliedCount;
  } steps[] = {
      {"a drag draws a rectangle", kZRGripperNone, {300, 250}, {100, 100}, {100, 100, 200, 150}, 1},
      {"a drag of the body moves it", kZRGripperDragBody, {150, 150}, {170, 160}, {120, 110, 200, 150}, 2},
      {"a corner moves, the opposite one stays", kZRGripperBottomRight, {320, 260}, {420, 300}, {120, 110, 300, 190}, 3},
      {"an edge moves alone", kZRGripperCenterLeft, {120, 200}, {20, 250}, {20, 110, 400, 190}, 4},
      {"a moved one stops at the canvas's edge", kZRGripperDragBody, {200, 200}, {-100, 200}, {0, 110, 400, 190}, 5},
      {"a drawn one is cut at it", kZRGripperNone, {700, 500}, {900, 700}, {700, 500, 100, 100}, 6},
  };
  // The steps share one tool, and those with a handle work on the rectangle the step before left,
  // so their order matters. The left edge goes from 120 to 20 and the width from 300 to 400, while
  // the pointer's 50 down is ignored. The next move of -300 would put x at -280; it stops at 0
  // with the size kept.
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    reportHandle(tool, step.handle);
    send(tool, kZRMessageMouseDown, step.press.x, step.press.y);
    send(tool, kZRMessageMouseDrag, step.drag.x, step.drag.y);
    send(tool, kZRMessageMouseUp, step.drag.x, step.drag.y);
    expectRect(step.rect, tool->GetTrimOverlayScene().rect);
    // Stops the test before back() is called on an empty list.
    ASSERT_EQ(step.appliedCount, tool->applied.size());
    expectRect(step.rect, tool->applied.back());
  }
  // A click changes nothing and applies nothing; a rectangle without extent is not applied.
  reportHandle(tool, kZRGripperDragBody);
  send(tool, kZRMessageMouseDown, 200, 200);
  send(tool, kZRMessageMouseUp, 200, 200);
  reportHandle(tool, kZRGripperNone);
  send(tool, kZRMessageMouseDown, 500, 500);
  // x stays at 500, so the rectangle is 60 high but has no width, and the count remains 6.
  send(tool, kZRMessageMouseDrag, 500, 560);
  send(tool, kZRMessageMouseUp, 500, 560);
  EXPECT_EQ(6u, tool->applied.size());
  tool->ResetOverlay();
  EXPECT_EQ(0.0f, tool->GetTrimOverlayScene().rect.width);
  tool->Release();
}

}  // namespace
