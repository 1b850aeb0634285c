// The layer transform tool: one drag step of each kind of handle (plain, proportional,
// about the centre, on a turned layer, turning), the steps it refuses, the keys and the
// commit of the orientation as one undoable resampling.
#include "AppServicesForTests.h"
#include "LayerGeometryTestSupport.h"
#include "KLEmitter.h"
#include "KLTransformToolCtrlr.h"

#include <ZRWidgets/MavrelPreviewWidget.h>

#include <ZRImaging/ZRPreviewView.h>

#include <ZRCore/ZRAffineTransform.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

namespace {

// The array of five takes exactly four characters and the terminating zero; a name of another
// length does not compile.
constexpr ZRCropOverlayGripper grip(const char (&text)[5]) { return ZRFourCharCode(text); }

// The box of a layer of the size under the orientation: width, height and the corner the
// layer's (0, 0) lands on.
struct Box {
  // left and top are where the layer's own corner lands, which on a turned layer need not be the
  // top left one on the canvas.
  float width, height, left, top;
};

// Width and height are measured along the layer's own axes, so the angle does not enter: a 200 x
// 100 layer scaled by 1.05 both ways is 210 x 105 however it is turned.
Box boxOf(const ZROrientation& o, ZRSizeF size) {
  const ZRAffineTransform t = KLDoc::OrientationToTransform(o);
  const ZRPointF corner = ZRAffineTransformTransformPointF(ZRPointF{0, 0}, t);
  return Box{size.width * o.scaleX, size.height * o.scaleY, corner.x, corner.y};
}

// Takes a point in layer coordinates to the canvas, with scale, angle and offset applied.
ZRPointF mapped(const ZROrientation& o, ZRPointF p) {
  return ZRAffineTransformTransformPointF(p, KLDoc::OrientationToTransform(o));
}

constexpr ZRSizeF kSize{200, 100};
// An unturned 200 × 100 layer placed at (50, 40), turning about its centre.
constexpr ZROrientation kPlaced{50, 40, 1, 1, 100, 50, 0};

// Every case checks two things: the new size, and that the point opposite the handle, or the
// centre with Option, has not moved.
TEST(transform_tool, DragStepsOfTheBoxHandles) {
  struct Case {
    const char* name;
    ZROrientation start;
    ZRCropOverlayGripper gripper;
    ZRPointF by;
    bool shift, option;
    float width, height;
    ZRPointF fixed;  // a layer point that must stay where it was on the canvas
  };
  ZROrientation turned = kPlaced;
  turned.angle = 90;
  // For the corner, (10, 4) makes 210 x 104. Shift keeps the proportions: 210 / 200 = 1.05, so the
  // height becomes 105. Option lets both sides grow, 200 + 2 x 10 = 220 and 100 + 2 x 4 = 108. An
  // edge ignores movement along itself, but with Shift its scale applies to the other side too:
  // 220 / 200 = 1.1 gives a height of 110.
  const Case cases[] = {
      {"corner", kPlaced, grip("grBR"), {10, 4}, false, false, 210, 104, {0, 0}},
      {"corner with Shift", kPlaced, grip("grBR"), {10, 4}, true, false, 210, 105, {0, 0}},
      {"corner with Option", kPlaced, grip("grBR"), {10, 4}, false, true, 220, 108, {100, 50}},
      {"top-left corner", kPlaced, grip("grTL"), {-6, -2}, false, false, 206, 102, {200, 100}},
      {"bottom edge", kPlaced, grip("grBC"), {7, 5}, false, false, 200, 105, {0, 0}},
      {"left edge with Shift", kPlaced, grip("grCL"), {-20, 3}, true, false, 220, 110, {200, 50}},
      // Turned by 90°: straight down on screen runs along the layer's own x axis.
      {"turned, right edge down", turned, grip("grCR"), {0, 12}, false, false, 212, 100, {0, 50}},
      {"turned, right edge down with Shift", turned, grip("grCR"), {0, 12}, true, false, 212, 106, {0, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZROrientation o = c.start;
    // Has to be computed before the step, which writes the new orientation into o.
    const ZRPointF fixedBefore = mapped(o, c.fixed);
    // The drag starts at (300, 200), which is not on the handle: for the box handles the way
    // travelled counts, not where it began.
    const auto step = KLTransformToolCtrlr::DragStep(o, kSize, c.gripper, ZRPointF{300, 200},
                                                     ZRPointF{300 + c.by.x, 200 + c.by.y}, 1, c.shift, c.option);
    EXPECT_FALSE(step.refused);
    EXPECT_TRUE(step.sizeChanged);
    const Box box = boxOf(o, kSize);
    EXPECT_NEAR(c.width, box.width, 1e-3);
    EXPECT_NEAR(c.height, box.height, 1e-3);
    const ZRPointF fixedAfter = mapped(o, c.fixed);
    // Resizing alone is not enough; the step must also place the layer so that this point stays
    // put.
    EXPECT_NEAR(fixedBefore.x, fixedAfter.x, 1e-3);
    EXPECT_NEAR(fixedBefore.y, fixedAfter.y, 1e-3);
  }
}

TEST(transform_tool, TheMagnificationScalesTheStepAndTheBodyMovesWithoutResizing) {
  ZROrientation o = kPlaced;
  // At 50 % a 10-pixel drag on screen is 20 canvas pixels.
  KLTransformToolCtrlr::DragStep(o, kSize, grip("grCR"), ZRPointF{0, 0}, ZRPointF{10, 0}, 0.5f, false, false);
  // The way on screen is divided by the magnification: 10 / 0.5 = 20, so 200 becomes 220.
  EXPECT_NEAR(220, boxOf(o, kSize).width, 1e-3);

  o = kPlaced;
  const auto step =
      KLTransformToolCtrlr::DragStep(o, kSize, grip("grBO"), ZRPointF{0, 0}, ZRPointF{8, -3}, 1, false, false);
  // A move of the body is not refused, but it reports no new size; the way goes into the offset,
  // 50 + 8 and 40 - 3.
  EXPECT_FALSE(step.sizeChanged);
  EXPECT_FLOAT_EQ(58, o.offsetX);
  EXPECT_FLOAT_EQ(37, o.offsetY);
  EXPECT_FLOAT_EQ(1, o.scaleX);
  // Option keeps the body where it is.
  o = kPlaced;
  // The same drag as before, so x would be 58 without Option.
  KLTransformToolCtrlr::DragStep(o, kSize, grip("grBO"), ZRPointF{0, 0}, ZRPointF{8, -3}, 1, false, true);
  EXPECT_FLOAT_EQ(50, o.offsetX);
}

TEST(transform_tool, OnlyTheAreaOutsideTheBoxTurnsTheLayerAndTheAngleStaysWithinAWholeTurn) {
  ZROrientation o = kPlaced;
  auto step = KLTransformToolCtrlr::DragStep(o, kSize, grip("grRO"), ZRPointF{0, 0}, ZRPointF{40, 40}, 1, false, false);
  // This handle leaves the layer alone without counting as a refusal; the refused flag can't be
  // used to tell whether anything changed.
  EXPECT_FALSE(step.refused);
  // Comparing the bytes demands that every field is exactly as it was, with no rounding allowed.
  EXPECT_EQ(0, std::memcmp(&o, &kPlaced, sizeof o));

  // The centre is at (150, 90); a pointer moving from right of it to below it turns a
  // quarter clockwise on screen.
  o = kPlaced;
  o.angle = 350;
  // The gripper 0 stands for the area outside the box. Here the angle comes from the pointer's
  // direction as seen from the centre, so start and end points matter themselves, not just their
  // difference. Canvas y grows downwards, which makes this turn +90.
  KLTransformToolCtrlr::DragStep(o, kSize, 0, ZRPointF{250, 90}, ZRPointF{150, 190}, 1, false, false);
  EXPECT_NEAR(80, o.angle, 1e-3);  // 350 + 90 wraps
  o = kPlaced;
  o.angle = 350;
  // 20 degrees in radians; the divisor is the number of degrees in one radian.
  const float t = 20.0f / 57.2957763f;
  KLTransformToolCtrlr::DragStep(o, kSize, 0, ZRPointF{250, 90}, ZRPointF{150 + 100 * std::cos(t), 90 + 100 * std::sin(t)},
                                 1, false, false);
  // 350 + 20 = 370 goes past a whole turn and comes back as 10.
  EXPECT_NEAR(10, o.angle, 1e-2);
  o = kPlaced;
  o.angle = -350;
  // From right of the centre to above it is -90, and -350 - 90 = -440 wraps to -80. The sign is
  // kept: a negative angle is not turned into one between 0 and 360.
  KLTransformToolCtrlr::DragStep(o, kSize, 0, ZRPointF{250, 90}, ZRPointF{150, -10}, 1, false, false);
  EXPECT_NEAR(-80, o.angle, 1e-3);
}

TEST(transform_tool, StepsThatWouldLeaveASideBelowAPixelOrFlipTheBoxAreRefused) {
  struct Case {
    const char* name;
    ZRSizeF size;
    ZRCropOverlayGripper gripper;
    ZRPointF by;
    bool shift;
  };
  // The sides would come to 200 - 250 = -50, 200 - 200 = 0, 100 - 99.5 = 0.5 and, with Shift, 200
  // - 300 = -100. The last layer has no width from which a scale could be worked out.
  const Case cases[] = {
      {"through zero width", kSize, grip("grCR"), {-250, 0}, false},
      {"to zero width", kSize, grip("grCR"), {-200, 0}, false},
      {"below a pixel high", kSize, grip("grTC"), {0, 99.5f}, false},
      {"proportional through zero", kSize, grip("grBR"), {-300, -1}, true},
      {"a layer without width", ZRSizeF{0, 100}, grip("grBR"), {10, 4}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZROrientation o = kPlaced;
    const auto step =
        KLTransformToolCtrlr::DragStep(o, c.size, c.gripper, ZRPointF{0, 0}, ZRPointF{c.by.x, c.by.y}, 1, c.shift, false);
    EXPECT_TRUE(step.refused);
    // A refused step must leave the orientation exactly as it was, so that the drag can go on from
    // the last good one.
    EXPECT_EQ(0, std::memcmp(&o, &kPlaced, sizeof o));
  }
  // A layer without size still moves.
  ZROrientation o = kPlaced;
  // Moving needs no division by the size, so a size of zero is no reason to refuse; the scale must
  // not become infinite or NaN on the way.
  EXPECT_FALSE(
      KLTransformToolCtrlr::DragStep(o, ZRSizeF{0, 0}, grip("grBO"), ZRPointF{0, 0}, ZRPointF{1, 1}, 1, false, false).refused);
  EXPECT_TRUE(std::isfinite(o.scaleX));
}

class transform_tool_doc : public ::testing::Test {
 protected:
  // The canvas has the document's size and the magnification is 1, so pointer distances equal
  // canvas distances. The tool is made before the first assertion: TearDown also runs after a
  // failed SetUp and releases it.
  void SetUp() override {
    apptest::App();
    // The first layer has the size and place of the plain cases above, 200 x 100 at (50, 40).
    mDoc = mDocs.make(400, 300, {{"Patch", {1, 0, 0, 1}, 255, ZRRect{50, 40, 200, 100}}, {"Back", {1, 1, 1, 1}}});
    mWidget = std::make_unique<MavrelPreviewWidget>();
    mWidget->resize(800, 600);
    ZRPreviewViewSetCanvasSize(mWidget->imagingViewRef(), ZRSize{400, 300});
    ZRPreviewViewSetScreenMag(mWidget->imagingViewRef(), 1.0f);
    mTool = new KLTransformToolCtrlr(apptest::services().emitter());
    ASSERT_EQ(0, mTool->Init(mWidget.get(), nullptr, nullptr, mDoc));
    mDoc->SetTargetLayer(0);
    mLayer = mDoc->GetTargetLayer();
    ASSERT_NE(nullptr, mLayer);
    mAnchor = mLayer->GetOrientation();
    // Escape goes back to this orientation, so it is set before a test changes anything.
    mDoc->layerTransforms().SetAnchorOri(mAnchor);
    mTool->SetTransformOrientation(mAnchor);
  }
  // The tool was given a raw pointer to the widget, so it is released first.
  void TearDown() override {
    mTool->Release();
    mWidget.reset();
  }
  // The test gives up its own reference to the mouse object before the message is delivered; from
  // there on the variant in the parameters keeps it alive.
  void send(uint32_t code, int x, int y) {
    ZRMessageParams params(code);
    auto* mouse = new ZRMouse(ZRPoint{x, y}, 1.0f, false);
    params.AddParam(ZRVariant(static_cast<CBaseCore*>(mouse)));
    mouse->Release();
    mTool->OverlayMessage(&params);
  }
  // Hands the tool the layer's present orientation before each key, so that successive keys add
  // up.
  void key(int k, uint32_t modifiers = 0) {
    mTool->SetTransformOrientation(mLayer->GetOrientation());
    mTool->HandleTransformKeyDown(k, modifiers);
  }

  geometrytest::Documents mDocs;
  // The document comes from mDocs and the layer from the document; the fixture releases neither.
  KLDoc* mDoc = nullptr;
  KLLayer* mLayer = nullptr;
  std::unique_ptr<MavrelPreviewWidget> mWidget;
  KLTransformToolCtrlr* mTool = nullptr;
  ZROrientation mAnchor{};
};

TEST_F(transform_tool_doc, KeysMoveAndTurnThePreviewEscapeGoesBackToTheAnchorAndReturnCommits) {
  // Each arrow moves by one pixel. With Alt the right arrow turns by one degree instead, so x
  // grows by 1 and not by 2.
  key(Qt::Key_Right);
  key(Qt::Key_Down);
  key(Qt::Key_Right, Qt::AltModifier);
  ZROrientation o = mLayer->GetOrientation();
  EXPECT_FLOAT_EQ(mAnchor.offsetX + 1, o.offsetX);
  EXPECT_FLOAT_EQ(mAnchor.offsetY + 1, o.offsetY);
  EXPECT_FLOAT_EQ(mAnchor.angle + 1, o.angle);
  EXPECT_TRUE(mLayer->InTransformMode());
  // The pixels are not touched before the commit.
  EXPECT_EQ(0, mDoc->undoStack()->count());
  EXPECT_EQ(200, ZRLayerGetBounds(mLayer->GetLayerRef()).width);

  // The helper first sets the moved and turned orientation on the tool, so the way back can't come
  // from the value set last; it has to be the anchor.
  key(Qt::Key_Escape);
  o = mLayer->GetOrientation();
  EXPECT_EQ(0, std::memcmp(&o, &mAnchor, sizeof o));

  // A 2× scale, committed: one undoable resampling.
  ZROrientation scaled = mAnchor;
  scaled.scaleX = scaled.scaleY = 2;
  mTool->SetTransformOrientation(scaled);
  // Called directly, because the key helper would first overwrite the scaled orientation with the
  // layer's own.
  mTool->HandleTransformKeyDown(Qt::Key_Return, 0);
  ASSERT_EQ(1, mDoc->undoStack()->count());
  // Now the pixels themselves are resampled, 200 x 2 = 400 wide and 100 x 2 = 200 high, where the
  // keys above had left the bounds at 200.
  EXPECT_EQ(400, ZRLayerGetBounds(mLayer->GetLayerRef()).width);
  EXPECT_EQ(200, ZRLayerGetBounds(mLayer->GetLayerRef()).height);
  mDoc->undoStack()->undo();
  EXPECT_EQ(200, ZRLayerGetBounds(mLayer->GetLayerRef()).width);
}

TEST_F(transform_tool_doc, ADragThroughTheOverlayResizesThePreviewAndWithoutATargetOnlyWarns) {
  // The mouse messages carry just a position, so the handle has to be chosen before the press. The
  // bottom right one lies at (50 + 200, 40 + 100) = (250, 140), where the press goes.
  mTool->SetGripperCursor(grip("grBR"));
  send(kZRMessageMouseDown, 250, 140);
  send(kZRMessageMouseDrag, 260, 144);
  const Box box = boxOf(mLayer->GetOrientation(), ZRSizeF{200, 100});
  // The same step as the plain corner case, (10, 4), this time through the overlay's messages and
  // applied to the layer.
  EXPECT_NEAR(210, box.width, 1e-3);
  EXPECT_NEAR(104, box.height, 1e-3);
  EXPECT_NEAR(50, box.left, 1e-3);
  EXPECT_NEAR(40, box.top, 1e-3);

  // The drag is still under way when its target disappears; the next drag message must cope with
  // that.
  mDoc->ClearTargetLayer();
  int warnings = 0;
  QObject::connect(KLEmitter::getSharedInstance(), &KLEmitter::warnOfMultipleSelections, mTool, [&] { ++warnings; });
  const ZROrientation before = mLayer->GetOrientation();
  send(kZRMessageMouseDrag, 270, 150);
  EXPECT_EQ(1, warnings);
  const ZROrientation after = mLayer->GetOrientation();
  // The warning takes the place of the step: the layer that was the target keeps its last preview.
  EXPECT_EQ(0, std::memcmp(&before, &after, sizeof before));
}

}  // namespace
