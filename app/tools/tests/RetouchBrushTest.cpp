// The retouch brushes of the Layers preview: a blemish stroke heals a dark spot on flat
// grey as one undo step, undo gives the exact pixels back, the overlay layer is hidden
// again in every facet, a stroke off the layer records nothing, the steps follow their
// layer when it moves, and a clone press without an anchor only warns.
#include "ImageTileCommands.h"
#include "AppServicesForTests.h"
#include "KLBlemishBrushToolCtrlr.h"
#include "KLCloneBrushToolCtrlr.h"
#include "KLKestinEraserBrushCtrlr.h"
#include "KLRetouchBrushToolCtrlr.h"
#include "LayerGeometryTestSupport.h"

#include <ZRWidgets/MavrelPreviewWidget.h>

#include <ZRImaging/ZRMessageParams.h>
#include <ZRImaging/ZRPreviewView.h>

#include <ZRCore/ZRErrors.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The spot is painted at 0.1, so an untouched spot is off by 0.4 from this grey.
constexpr float kGrey = 0.5f;

// Here pointer messages go straight to the handler of the current brush; the view's own input path
// is used by the clone fixture further down. Each test calls start first, since SetUp makes
// neither document nor tool.
class retouch_layers : public ::testing::Test {
 protected:
  void SetUp() override { apptest::App(); }
  void TearDown() override {
    // The tool is null if a test ends before start has made one. It goes before the widget, whose
    // raw pointer it was given.
    if (mTool != nullptr) mTool->Release();
    mWidget.reset();
  }
  // A flat grey layer (of the bounds) on a 64 × 64 canvas with a 3 × 3 dark spot at
  // (30, 30), and the tool of the id working on it.
  void start(HBXPreviewerToolName id, ZRRect bounds = ZRRect{0, 0, 64, 64}) {
    mDoc = mDocs.make(64, 64, {{"Grey", {kGrey, kGrey, kGrey, 1}, 255, bounds}});
    mDoc->SetTargetLayer(0);
    KLLayer* layer = mDoc->GetLayerAtIndex(0);
    __ZRImage* image = ZRLayerGetImage(layer->GetLayerRef());
    std::vector<float> pixels = layertest::readAll(image);
    const ZRRect own = ZRImageGetBounds(image);
    for (int y = 30; y < 33; ++y)
      for (int x = 30; x < 33; ++x) {
        // The spot is given in canvas points and the image is indexed from the layer's corner. For
        // a layer of 20 × 20 at the origin, x = 30 gives lx = 30, past its width, so the spot is
        // left out and the layer stays flat.
        const int lx = x - bounds.x, ly = y - bounds.y;
        if (lx < 0 || ly < 0 || lx >= own.width || ly >= own.height) continue;
        for (int c = 0; c < 3; ++c) pixels[(static_cast<size_t>(ly) * own.width + lx) * 4 + c] = 0.1f;
      }
    layertest::writeAll(image, pixels);
    mWidget = std::make_unique<MavrelPreviewWidget>();
    mWidget->resize(200, 200);
    ZRPreviewViewSetCanvasSize(mWidget->imagingViewRef(), ZRSize{64, 64});
    ZRPreviewViewSetScreenMag(mWidget->imagingViewRef(), 1.0f);
    // The id decides which of the tool's brushes current() gives, and with it the handler that
    // send chooses.
    mTool = new KLRetouchBrushToolCtrlr(KLToolServices(apptest::context()), id);
    ASSERT_EQ(0, mTool->Init(mWidget.get(), nullptr, nullptr, mDoc));
  }
  // One pointer message at a canvas point.
  void send(uint32_t code, float x, float y) {
    ZRPointF local{0, 0};
    // The canvas is 64 wide in a widget of 200, so canvas and widget points need not agree. The
    // handlers are given widget points, rounded to whole pixels.
    ZRPreviewViewCanvasToLocalPoint(mWidget->imagingViewRef(), ZRPointF{x, y}, &local);
    ZRMessageParams params(code);
    auto* mouse = new ZRMouse(ZRPoint{static_cast<int32_t>(std::lround(local.x)), static_cast<int32_t>(std::lround(local.y))},
                              1.0f, false);
    params.AddParam(ZRVariant(static_cast<CBaseCore*>(mouse)));
    // Gives up this method's own reference once the parameters hold the message; mouse is not to
    // be used from here on.
    mouse->Release();
    // The eraser is cast to the base class so that both sides are the same pointer type. A current
    // brush that is neither clone nor eraser is handled as the blemish brush.
    if (mTool->current() == mTool->clone()) mTool->HandleCloneBrushEvent(&params);
    else if (mTool->current() == static_cast<HBXBrushToolCtrlrBase*>(mTool->eraser()))
      mTool->HandleKestinEraserBrushEvent(&params);
    else mTool->HandleBlemishBrushEvent(&params);
  }
  void stroke(float x0, float y0, float x1, float y1) {
    // A press, a drag to the halfway point, a drag to the end and a release at that same end. From
    // (30, 31) to (32, 31) the halfway point is (31, 31).
    send(kZRMessageMouseDown, x0, y0);
    send(kZRMessageMouseDrag, (x0 + x1) / 2, (y0 + y1) / 2);
    send(kZRMessageMouseDrag, x1, y1);
    send(kZRMessageMouseUp, x1, y1);
  }
  std::vector<float> pixels() const { return layertest::readAll(ZRLayerGetImage(mDoc->GetLayerAtIndex(0)->GetLayerRef())); }
  float worstSpotError() const {
    // Rows are taken as 64 pixels long and the layer as starting at the origin, so this is only
    // for a layer with the default bounds. The worst channel counts, so a single unhealed pixel
    // shows.
    const std::vector<float> p = pixels();
    float worst = 0;
    for (int y = 30; y < 33; ++y)
      for (int x = 30; x < 33; ++x)
        for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(p[(static_cast<size_t>(y) * 64 + x) * 4 + c] - kGrey));
    return worst;
  }

  geometrytest::Documents mDocs;
  KLDoc* mDoc = nullptr;
  std::unique_ptr<MavrelPreviewWidget> mWidget;
  KLRetouchBrushToolCtrlr* mTool = nullptr;
};

TEST_F(retouch_layers, ABlemishStrokeHealsTheSpotAsOneStepThatUndoesExactly) {
  start(kHBXPreviewerToolRetouchBrush);
  const std::vector<float> before = pixels();
  // Confirms that the spot is there, off by about 0.4, before the stroke. Otherwise the small
  // error expected afterwards would prove nothing.
  ASSERT_GT(worstSpotError(), 0.3f);
  mTool->SetBrushSize(12);
  stroke(30, 31, 32, 31);

  // Four messages went in and one step comes out: a single undo takes back the whole stroke.
  ASSERT_EQ(1, mDoc->undoStack()->count());
  EXPECT_EQ(QStringLiteral("Blemish Brush"), mDoc->undoStack()->text(0));
  EXPECT_LT(worstSpotError(), 0.02f);
  const std::vector<float> healed = pixels();
  mDoc->undoStack()->undo();
  EXPECT_EQ(before, pixels());
  mDoc->undoStack()->redo();
  // Redo must give the very same floats as the stroke did, so the comparison has no tolerance.
  EXPECT_EQ(healed, pixels());

  // The stroke's mask lived on the overlay layer, now hidden in every facet and cleared.
  KLLayer* overlay = mDoc->layerWithID(KLDoc::kOverlayLayerID);
  ASSERT_NE(nullptr, overlay);
  for (ZRPreviewDisplayModeFacet facet : {1, 8, 16}) EXPECT_FALSE(overlay->IsVisible(facet)) << facet;
  const std::vector<float> mask = layertest::readAll(overlay->GetMaskWithType(kKLMaskTypeBrush)->getMaskImage());
  EXPECT_EQ(0.0f, *std::max_element(mask.begin(), mask.end()));
  // A Shift-click goes on from where the stroke was released.
  EXPECT_EQ(32, mTool->lastPoint().x);
  EXPECT_EQ(31, mTool->lastPoint().y);
}

TEST_F(retouch_layers, AnEraserStrokeFillsTheSpotAsABlemishBrushStepThatUndoesExactly) {
  start(kHBXPreviewerToolKestinEraser);
  // Makes sure that the calls below reach the eraser and that send will use its handler.
  ASSERT_EQ(static_cast<HBXBrushToolCtrlrBase*>(mTool->eraser()), mTool->current());
  const std::vector<float> before = pixels();
  // The eraser has no feather, and its sizes stop at 500.
  mTool->SetFeather(40);
  // The value 40 is not kept: the feather still reads 0.
  EXPECT_EQ(0, mTool->Feather());
  mTool->SetBrushSize(900);
  EXPECT_EQ(500, mTool->BrushSize());
  mTool->SetBrushSize(10);
  stroke(30, 31, 32, 31);
  ASSERT_EQ(1, mDoc->undoStack()->count());
  EXPECT_EQ(QStringLiteral("Blemish Brush"), mDoc->undoStack()->text(0));
  EXPECT_LT(worstSpotError(), 0.02f);
  mDoc->undoStack()->undo();
  EXPECT_EQ(before, pixels());
}

TEST_F(retouch_layers, AStrokeOffTheLayerRecordsNothing) {
  // The layer ends at 20 and the stroke starts at 50 with a size of 8, so no part of the brush
  // reaches it, though the whole stroke is on the canvas.
  start(kHBXPreviewerToolRetouchBrush, ZRRect{0, 0, 20, 20});
  const std::vector<float> before = pixels();
  mTool->SetBrushSize(8);
  stroke(50, 50, 54, 50);
  EXPECT_EQ(0, mDoc->undoStack()->count());
  EXPECT_EQ(before, pixels());
}

TEST_F(retouch_layers, TileStepsFollowTheirLayerAndWriteNothingOnceItIsGone) {
  start(kHBXPreviewerToolRetouchBrush);
  // Held by pointer because its index changes from 0 to 1 below, where GetLayerAtIndex(0) gives
  // the new layer.
  KLLayer* grey = mDoc->GetLayerAtIndex(0);
  const std::vector<float> before = pixels();
  mTool->SetBrushSize(12);
  stroke(30, 31, 32, 31);
  ASSERT_EQ(1, mDoc->undoStack()->count());
  const std::vector<float> healed = pixels();

  // A new layer above moves the grey one to index 1: undo still acts on it.
  QString name = QStringLiteral("Above");
  int32_t made = -1;
  ASSERT_EQ(0, mDoc->makeNewLayer(name, 0, 0, nullptr, nullptr, made));
  ASSERT_EQ(grey, mDoc->GetLayerAtIndex(1));
  // Keeps the new layer's pixels. A step that went by the old index 0 would write into this layer,
  // and the comparison after undo would show it.
  const std::vector<float> top = layertest::readAll(ZRLayerGetImage(mDoc->GetLayerAtIndex(0)->GetLayerRef()));
  // Making the layer directly on the document has put no step on the stack, so this takes back the
  // stroke.
  mDoc->undoStack()->undo();
  EXPECT_EQ(before, layertest::readAll(ZRLayerGetImage(grey->GetLayerRef())));
  EXPECT_EQ(top, layertest::readAll(ZRLayerGetImage(mDoc->GetLayerAtIndex(0)->GetLayerRef())));
  // Besides checking redo, this leaves the stroke applied, so that there is a step to undo once
  // the layer is deleted.
  mDoc->undoStack()->redo();
  EXPECT_EQ(healed, layertest::readAll(ZRLayerGetImage(grey->GetLayerRef())));

  // Gone: nothing is written, the step says 1016.
  const int32_t id = grey->GetLayerID();
  ASSERT_EQ(0, mDoc->deleteLayer(id));
  const std::vector<float> remaining = layertest::readAll(ZRLayerGetImage(mDoc->GetLayerAtIndex(0)->GetLayerRef()));
  mDoc->undoStack()->undo();
  // An undone command stays on the stack, so it can still be asked for its result, which undo()
  // itself does not return.
  auto* command = dynamic_cast<const KLImageTileCommand*>(mDoc->undoStack()->command(0));
  ASSERT_NE(nullptr, command);
  EXPECT_EQ(kZRNotFoundErr, command->lastResult());
  EXPECT_EQ(remaining, layertest::readAll(ZRLayerGetImage(mDoc->GetLayerAtIndex(0)->GetLayerRef())));
}

TEST_F(retouch_layers, TheBlemishBrushHealsAtFullMaskWithTheOpacityAsStrengthAndATextureOfAtLeastTen) {
  start(kHBXPreviewerToolRetouchBrush);
  KLBlemishBrushToolCtrlr* blemish = mTool->blemish();
  mTool->SetOpacity(40);
  // The opacity of 40 becomes the strength of the healing, while the brush's own opacity, with
  // which the mask is painted, stays at 100.
  EXPECT_EQ(100, blemish->Opacity());
  EXPECT_EQ(40, blemish->strength());
  mTool->SetBrushSize(6);
  // The texture size is the larger of 10 and the brush size: a brush of 6 gives 10, one of 24
  // gives 24.
  EXPECT_EQ(10, blemish->GetTextureSize());
  mTool->SetBrushSize(24);
  EXPECT_EQ(24, blemish->GetTextureSize());
}

TEST_F(retouch_layers, AClonePressWithoutAnAnchorOnlyWarns) {
  // In place before the stroke, so that the warning is answered and recorded here. It holds one
  // answer, for the one request expected.
  apptest::ScopedAnswerer answers({0});
  start(kHBXPreviewerToolCloneStamp);
  ASSERT_EQ(mTool->clone(), mTool->current());
  const std::vector<float> before = pixels();
  stroke(30, 30, 40, 30);
  // The stroke sends a press, two drags and a release, yet just one request is made: the messages
  // after the refused press do not warn again. ASSERT, since the next line reads the first
  // request.
  ASSERT_EQ(size_t{1}, answers.requests.size());
  EXPECT_TRUE(answers.requests[0].text.contains(QStringLiteral("anchor point")));
  EXPECT_EQ(0, mDoc->undoStack()->count());
  EXPECT_EQ(before, pixels());
  // The refused press must not leave a stroke open that later drags would continue.
  EXPECT_FALSE(mTool->clone()->IsInBrushStroke());
}

}  // namespace

namespace {

// Sends pointer and key messages through the preview view, so the tool gets them by way of the
// view and not by a direct call to a handler. That lets the test hold Alt during a click.
class retouch_clone : public ::testing::Test {
 protected:
  void SetUp() override { apptest::App(); }
  void TearDown() override {
    if (mTool != nullptr) mTool->Release();
    mWidget.reset();
  }
  void input(uint32_t code, float x, float y) {
    ZRPointF local{0, 0};
    ZRPreviewViewCanvasToLocalPoint(mWidget->imagingViewRef(), ZRPointF{x, y}, &local);
    ZRMessageParams params(code);
    auto* mouse = new ZRMouse(ZRPoint{static_cast<int32_t>(std::lround(local.x)), static_cast<int32_t>(std::lround(local.y))},
                              1.0f, false);
    params.AddParam(ZRVariant(static_cast<CBaseCore*>(mouse)));
    mouse->Release();
    // Unlike send in the fixture above, this does not choose a brush; the message goes to the
    // view, which has to bring it to the tool.
    ZRPreviewViewSendInput(mWidget->imagingViewRef(), &params);
  }
  void key(uint32_t code, int qtKey) {
    ZRMessageParams params(code);
    auto* event = new ZRPreviewKeyEvent();
    event->key = qtKey;
    params.AddParam(ZRVariant(static_cast<CBaseCore*>(event)));
    event->Release();
    ZRPreviewViewSendInput(mWidget->imagingViewRef(), &params);
  }

  geometrytest::Documents mDocs;
  KLDoc* mDoc = nullptr;
  std::unique_ptr<MavrelPreviewWidget> mWidget;
  KLRetouchBrushToolCtrlr* mTool = nullptr;
};

TEST_F(retouch_clone, TheFirstStrokeFixesTheOffsetAndCopiesTheSourceAsOneStepThatUndoesExactly) {
  mDoc = mDocs.make(64, 64, {{"Pattern", {0, 0, 0, 1}}});
  mDoc->SetTargetLayer(0);
  __ZRImage* image = ZRLayerGetImage(mDoc->GetLayerAtIndex(0)->GetLayerRef());
  // A pattern and not a flat colour, so that pixels copied from the wrong place can be told from
  // the right ones.
  layertest::fillPattern(image, 5);
  const std::vector<float> before = layertest::readAll(image);
  mWidget = std::make_unique<MavrelPreviewWidget>();
  mWidget->resize(200, 200);
  ZRPreviewViewSetCanvasSize(mWidget->imagingViewRef(), ZRSize{64, 64});
  ZRPreviewViewSetScreenMag(mWidget->imagingViewRef(), 1.0f);
  mTool = new KLRetouchBrushToolCtrlr(KLToolServices(apptest::context()), kHBXPreviewerToolCloneStamp);
  ASSERT_EQ(0, mTool->Init(mWidget.get(), nullptr, nullptr, mDoc));
  // The tool is switched on and shown before input is sent through the view.
  mTool->SetEnabled(true);
  mTool->SetVisible(true);
  mTool->SetBrushSize(9);
  // With no feather and full opacity the pixels along the stroke are replaced outright and can be
  // compared with their source; a softer brush would mix source and target.
  mTool->SetFeather(0);
  mTool->SetOpacity(100);

  // Option-click picks the source; the first stroke's press fixes the offset (−30, 0).
  key(kZRMessageKeyDown, Qt::Key_Alt);
  input(kZRMessageMouseDown, 10, 32);
  input(kZRMessageMouseUp, 10, 32);
  key(kZRMessageKeyUp, Qt::Key_Alt);
  // Picking the source is not an edit and leaves no undo step.
  EXPECT_EQ(0, mDoc->undoStack()->count());
  // The offset is source minus press, 10 − 40 = −30 across and 32 − 32 = 0 down. It stays fixed
  // during the drag, so the pixel at x = 42 is taken from x = 12.
  input(kZRMessageMouseDown, 40, 32);
  EXPECT_EQ(KLCloneBrushToolCtrlr::kAnchorReady, mTool->clone()->AnchorState());
  input(kZRMessageMouseDrag, 42, 32);
  input(kZRMessageMouseUp, 42, 32);

  ASSERT_EQ(1, mDoc->undoStack()->count());
  EXPECT_EQ(QStringLiteral("Clone Brush"), mDoc->undoStack()->text(0));
  const std::vector<float> cloned = layertest::readAll(image);
  auto at = [](const std::vector<float>& p, int x, int y, int c) { return p[(static_cast<size_t>(y) * 64 + x) * 4 + c]; };
  // The source is read from the pixels saved before the stroke: x = 40 to 42 must equal the old x
  // = 10 to 12 on row 32, in colour only.
  for (int x = 40; x <= 42; ++x)
    for (int c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(at(before, x - 30, 32, c), at(cloned, x, 32, c)) << x;
  // Far from the stroke nothing changed.
  EXPECT_FLOAT_EQ(at(before, 5, 5, 0), at(cloned, 5, 5, 0));

  // The working surface made for the stroke is gone with it.
  EXPECT_EQ(nullptr, mDoc->GetLayerAtIndex(0)->GetMaskWithType(kKLMaskTypeHidden));

  mDoc->undoStack()->undo();
  // The image pointer was taken before the stroke, so reading through it also shows that the
  // stroke, undo and redo all write into the layer's same image.
  EXPECT_EQ(before, layertest::readAll(image));
  mDoc->undoStack()->redo();
  EXPECT_EQ(cloned, layertest::readAll(image));
}

}  // namespace
