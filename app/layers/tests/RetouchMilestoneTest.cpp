// One run through the Layers module's geometry and retouching on one document, each step
// undone and done again before the next: crop to 3:2, a canvas 100 pixels wider, the
// layer transformed to 50 %, a dark spot healed with the blemish brush, an area cloned.
#include "KLCanvasSizeDialog.h"
#include "AppServicesForTests.h"
#include "KLCanvasSizeDialogUi.h"
#include "KLCloneBrushToolCtrlr.h"
#include "KLRetouchBrushToolCtrlr.h"
#include "AppTestSupport.h"
#include "LayerGeometryTestSupport.h"

#include <ZRWidgets/MavrelPreviewWidget.h>

#include <ZRImaging/ZRMessageParams.h>
#include <ZRImaging/ZRPreviewView.h>

#include <ZRDocument/ZRDoc.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using geometrytest::LayerState;
using geometrytest::stateOf;

constexpr float kGrey = 0.5f;

bool sameRect(ZRRect a, ZRRect b) { return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height; }

class retouch_milestone : public ::testing::Test {
 protected:
  void SetUp() override { apptest::App(); }
  void TearDown() override {
    if (mTool) mTool->Release();
    mWidget.reset();
  }
  KLLayer* layer() const { return mDoc->GetLayerAtIndex(0); }
  __ZRImage* image() const { return ZRLayerGetImage(layer()->GetLayerRef()); }
  ZRRect canvas() const { return ZRDocGetBounds(mDoc->nativeDoc()); }
  // The canvas point of the layer's pixel whose red is furthest from grey, the way `pick`
  // chooses (darkest or brightest).
  ZRPoint find(bool darkest) const {
    const std::vector<float> p = layertest::readAll(image());
    const ZRRect b = ZRLayerGetBounds(layer()->GetLayerRef());
    size_t best = 0;
    for (size_t i = 0; i < p.size() / 4; ++i)
      if (darkest ? p[i * 4] < p[best * 4] : p[i * 4] > p[best * 4]) best = i;
    return ZRPoint{b.x + int32_t(best % size_t(b.width)), b.y + int32_t(best / size_t(b.width))};
  }
  float redAt(ZRPoint canvasPoint) const {
    const ZRRect b = ZRLayerGetBounds(layer()->GetLayerRef());
    const std::vector<float> p = layertest::readAll(image());
    return p[(size_t(canvasPoint.y - b.y) * size_t(b.width) + size_t(canvasPoint.x - b.x)) * 4];
  }
  // The Layers preview over the canvas as it is now, with the retouch tool of the id.
  void useTool(HBXPreviewerToolName id) {
    if (mTool) mTool->Release();
    mWidget = std::make_unique<MavrelPreviewWidget>();
    mWidget->resize(400, 200);
    ZRPreviewViewSetCanvasSize(mWidget->imagingViewRef(), ZRSize{canvas().width, canvas().height});
    ZRPreviewViewSetScreenMag(mWidget->imagingViewRef(), 1.0f);
    mTool = new KLRetouchBrushToolCtrlr(KLToolServices(apptest::context()), id);
    ASSERT_EQ(0, mTool->Init(mWidget.get(), nullptr, nullptr, mDoc));
    mTool->SetEnabled(true);
    mTool->SetVisible(true);
  }
  void send(uint32_t code, ZRPoint at) {
    ZRPointF local{0, 0};
    ZRPreviewViewCanvasToLocalPoint(mWidget->imagingViewRef(), ZRPointF{float(at.x), float(at.y)}, &local);
    ZRMessageParams params(code);
    auto* mouse = new ZRMouse(ZRPoint{int32_t(std::lround(local.x)), int32_t(std::lround(local.y))}, 1.0f, false);
    params.AddParam(ZRVariant(static_cast<CBaseCore*>(mouse)));
    mouse->Release();
    // The clone stamp takes its input through the preview, which also carries the Alt key.
    if (mTool->current() == mTool->clone()) ZRPreviewViewSendInput(mWidget->imagingViewRef(), &params);
    else mTool->HandleBlemishBrushEvent(&params);
  }
  void key(uint32_t code, int qtKey) {
    ZRMessageParams params(code);
    auto* event = new ZRPreviewKeyEvent();
    event->key = qtKey;
    params.AddParam(ZRVariant(static_cast<CBaseCore*>(event)));
    event->Release();
    ZRPreviewViewSendInput(mWidget->imagingViewRef(), &params);
  }
  // Undo gives back exactly what was before the step, redo exactly what the step made.
  void expectUndoRedo(const char* step, const LayerState& before, ZRRect canvasBefore) {
    SCOPED_TRACE(step);
    const LayerState after = stateOf(layer());
    const ZRRect canvasAfter = canvas();
    mDoc->undoStack()->undo();
    EXPECT_TRUE(sameRect(canvasBefore, canvas()));
    EXPECT_TRUE(sameRect(before.bounds, stateOf(layer()).bounds));
    EXPECT_EQ(before.pixels, stateOf(layer()).pixels);
    mDoc->undoStack()->redo();
    EXPECT_TRUE(sameRect(canvasAfter, canvas()));
    EXPECT_TRUE(sameRect(after.bounds, stateOf(layer()).bounds));
    EXPECT_EQ(after.pixels, stateOf(layer()).pixels);
  }

  geometrytest::Documents mDocs;
  KLDoc* mDoc = nullptr;
  std::unique_ptr<MavrelPreviewWidget> mWidget;
  KLRetouchBrushToolCtrlr* mTool = nullptr;
};

TEST_F(retouch_milestone, CropCanvasTransformBlemishAndCloneEachUndoAndRedo) {
  apptest::ScopedAnswerer answers({0});  // a warning would fail the run, not wait for a click
  // A grey photo of 120 × 80 with a bright square (the clone's source) and a dark spot.
  mDoc = mDocs.make(120, 80, {{"Photo", {kGrey, kGrey, kGrey, 1}, 255}});
  ZRDocSetDensityX(mDoc->nativeDoc(), 72);
  ZRDocSetDensityY(mDoc->nativeDoc(), 72);
  ZRDocSetDensityUnit(mDoc->nativeDoc(), 1);
  mDoc->canvas().setCropType(kHBXCropTypeDocument);  // the crop tool's document crop
  mDoc->SetTargetLayer(0);
  {
    std::vector<float> p = layertest::readAll(image());
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 120; ++x) {
        float v = kGrey;
        if (x >= 10 && x < 22 && y >= 10 && y < 22) v = 0.9f;
        if (x >= 60 && x < 64 && y >= 30 && y < 34) v = 0.1f;
        for (int c = 0; c < 3; ++c) p[(size_t(y) * 120 + x) * 4 + c] = v;
      }
    layertest::writeAll(image(), p);
  }

  // 1. Crop to 3:2 at the top left.
  LayerState before = stateOf(layer());
  ZRRect canvasBefore = canvas();
  {
    ZRPreviewScene from = mDoc->canvas().canvasScene();
    ZRPreviewScene to{ZRRectF{0, 0, 96, 64}, 1, 1};
    HBXResizeInfo was{false, 1, 1, 72, 72, 1};
    HBXResizeInfo info{};
    ZROrientation unmoved{0, 0, 1, 1, from.rect.width / 2, from.rect.height / 2, 0};
    ZROrientation moved{0, 0, 1, 1, 0, 0, 0};
    ASSERT_EQ(0, mDoc->cropDocument(mDoc->undoStack(), from, to, was, info, unmoved, moved));
  }
  ASSERT_EQ(1, mDoc->undoStack()->count());
  EXPECT_TRUE(sameRect(ZRRect{0, 0, 96, 64}, canvas()));
  expectUndoRedo("crop", before, canvasBefore);

  // 2. The canvas 100 pixels wider, the photo in its middle.
  before = stateOf(layer());
  canvasBefore = canvas();
  {
    KLCanvasSizeDialog dialog(nullptr, mDoc);
    ASSERT_EQ(0, dialog.initialize());
    dialog.form()->mLockProportionsCheckbox->setChecked(false);
    dialog.form()->mWidthEdit->setValue(canvas().width + 100);
    dialog.accept();
    ASSERT_EQ(0, dialog.resizeResult());
  }
  ASSERT_EQ(2, mDoc->undoStack()->count());
  EXPECT_TRUE(sameRect(ZRRect{0, 0, 196, 64}, canvas()));
  EXPECT_EQ(50, ZRLayerGetBounds(layer()->GetLayerRef()).x);
  expectUndoRedo("canvas size", before, canvasBefore);

  // 3. The layer at 50 %.
  before = stateOf(layer());
  canvasBefore = canvas();
  ASSERT_EQ(0, mDoc->TransformLayer(0, ZROrientation{0, 0, 0.5f, 0.5f, 0, 0, 0}, false));
  ASSERT_EQ(3, mDoc->undoStack()->count());
  const ZRRect half = ZRLayerGetBounds(layer()->GetLayerRef());
  EXPECT_EQ(48, half.width);
  EXPECT_EQ(32, half.height);
  expectUndoRedo("transform", before, canvasBefore);

  // 4. The spot, halved with the layer, healed by the blemish brush.
  const ZRPoint spot = find(true);
  ASSERT_LT(redAt(spot), 0.35f);
  before = stateOf(layer());
  useTool(kHBXPreviewerToolRetouchBrush);
  mTool->SetBrushSize(8);
  send(kZRMessageMouseDown, spot);
  send(kZRMessageMouseDrag, ZRPoint{spot.x + 1, spot.y});
  send(kZRMessageMouseUp, ZRPoint{spot.x + 1, spot.y});
  ASSERT_EQ(4, mDoc->undoStack()->count());
  EXPECT_EQ(QStringLiteral("Blemish Brush"), mDoc->undoStack()->text(3));
  EXPECT_NEAR(kGrey, redAt(spot), 0.03f);
  expectUndoRedo("blemish", before, canvas());

  // 5. The bright square's middle cloned onto grey.
  const ZRPoint source = find(false);
  const float bright = redAt(source);
  ASSERT_GT(bright, 0.8f);
  const ZRPoint target{source.x + 20, source.y + 10};
  ASSERT_NEAR(kGrey, redAt(target), 0.01f);
  before = stateOf(layer());
  useTool(kHBXPreviewerToolCloneStamp);
  mTool->SetBrushSize(3);
  mTool->SetFeather(0);
  mTool->SetOpacity(100);
  key(kZRMessageKeyDown, Qt::Key_Alt);
  send(kZRMessageMouseDown, source);
  send(kZRMessageMouseUp, source);
  key(kZRMessageKeyUp, Qt::Key_Alt);
  send(kZRMessageMouseDown, target);
  send(kZRMessageMouseUp, target);
  EXPECT_TRUE(answers.requests.empty()) << "no anchor warning";
  ASSERT_EQ(5, mDoc->undoStack()->count());
  EXPECT_EQ(QStringLiteral("Clone Brush"), mDoc->undoStack()->text(4));
  EXPECT_FLOAT_EQ(bright, redAt(target));
  expectUndoRedo("clone", before, canvas());
}

}  // namespace
