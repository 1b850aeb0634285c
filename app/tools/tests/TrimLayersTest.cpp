// Trimming layers to a box: the rounded rectangle, each chosen layer cut to it with its
// masks, undo back to each layer's own state, a trim that fails part way (nothing of it
// stays), and the trim tool's keys and reports.
#include "KLTrimToolCtrlr.h"
#include "LayerGeometryTestSupport.h"
#include "TrimLayersCommand.h"

#include <ZRWidgets/MavrelPreviewWidget.h>

#include <ZRImaging/ZRPreviewView.h>

#include <ZRCore/ZRErrors.h>

#include <gtest/gtest.h>

#include <memory>

using geometrytest::expectSame;
using geometrytest::LayerState;
using geometrytest::stateOf;

namespace {

bool sameRect(ZRRect a, ZRRect b) { return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height; }

ZRPreviewScene box(float x, float y, float w, float h) { return ZRPreviewScene{ZRRectF{x, y, w, h}, 1, 1}; }

class trim_layers : public ::testing::Test {
 protected:
  void SetUp() override { apptest::App(); }
  // Three layers of their own places and patterns; the top two masked with bugs.
  KLDoc* threeLayers() {
    KLDoc* doc = mDocs.make(200, 150, {{"Top", {1, 0, 0, 1}, 255, ZRRect{0, 0, 200, 150}},
                                       {"Middle", {0, 1, 0, 1}, 255, ZRRect{40, 30, 60, 40}},
                                       {"Bottom", {0, 0, 1, 1}, 255, ZRRect{0, 0, 200, 150}}});
    for (int i = 0; i < 3; ++i) layertest::fillPattern(ZRLayerGetImage(doc->GetLayerAtIndex(i)->GetLayerRef()), i + 1);
    geometrytest::addMasks(doc->GetLayerAtIndex(0), 0.25f);
    geometrytest::addMasks(doc->GetLayerAtIndex(1), 0.4f);
    return doc;
  }
  geometrytest::Documents mDocs;
};

TEST_F(trim_layers, TheBoxCutsEachChosenLayerToTheRoundedRectangleAndUndoGivesEachItsOwnStateBack) {
  EXPECT_TRUE(sameRect(ZRRect{10, 20, 100, 51}, TrimLayersCommand::TrimRect(box(10.7f, 20.2f, 100.4f, 50.6f))));

  KLDoc* doc = threeLayers();
  std::vector<LayerState> before;
  for (int i = 0; i < 3; ++i) before.push_back(stateOf(doc->GetLayerAtIndex(i)));

  ASSERT_EQ(0, doc->TrimLayers({0, 1}, box(10.7f, 20.2f, 100.4f, 50.6f)));
  ASSERT_EQ(1, doc->undoStack()->count());
  EXPECT_EQ(QStringLiteral("Trim Layer"), doc->undoStack()->text(0));
  const LayerState top = stateOf(doc->GetLayerAtIndex(0));
  const LayerState middle = stateOf(doc->GetLayerAtIndex(1));
  // Each layer keeps its part inside the rectangle, where it was on the canvas.
  EXPECT_TRUE(sameRect(ZRRect{10, 20, 100, 51}, top.bounds)) << geometrytest::text(top.bounds);
  EXPECT_TRUE(sameRect(ZRRect{40, 30, 60, 40}, middle.bounds)) << geometrytest::text(middle.bounds);
  // Its image does not start at (0, 0): the rectangle covers it whole, so its pixels stay.
  EXPECT_EQ(before[1].pixels, middle.pixels);
  // The bugs were burnt into the brush masks, which were cut with the pixels.
  EXPECT_FALSE(top.hasBug);
  EXPECT_EQ(size_t{100 * 51}, top.brush.size());
  // The layer not chosen is untouched.
  expectSame(before[2], stateOf(doc->GetLayerAtIndex(2)));

  doc->undoStack()->undo();
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    expectSame(before[static_cast<size_t>(i)], stateOf(doc->GetLayerAtIndex(i)));
  }
  doc->undoStack()->redo();
  expectSame(top, stateOf(doc->GetLayerAtIndex(0)));
  expectSame(middle, stateOf(doc->GetLayerAtIndex(1)));
}

TEST_F(trim_layers, ATrimThatFailsOnALaterLayerLeavesEveryLayerAsItWasAndIsNotKept) {
  KLDoc* doc = threeLayers();
  std::vector<LayerState> before;
  for (int i = 0; i < 2; ++i) before.push_back(stateOf(doc->GetLayerAtIndex(i)));
  // The bottom layer has no pixels to cut: it fails after the two above were cut.
  ZRLayerSetImage(doc->GetLayerAtIndex(2)->GetLayerRef(), nullptr);
  EXPECT_NE(0, doc->TrimLayers({0, 1, 2}, box(10, 20, 100, 50)));
  EXPECT_EQ(0, doc->undoStack()->count());
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    expectSame(before[static_cast<size_t>(i)], stateOf(doc->GetLayerAtIndex(i)));
  }
}

TEST_F(trim_layers, BoxesWithoutAPixelAndMissingLayersAreRefusedBeforeAnyCut) {
  struct Case {
    const char* name;
    QList<int> indexes;
    ZRPreviewScene scene;
  };
  const Case cases[] = {
      {"no width", {0}, box(10, 10, 0.4f, 50)},
      {"no layers", {}, box(10, 10, 50, 50)},
      {"a layer that is not there", {0, 5}, box(10, 10, 50, 50)},
  };
  KLDoc* doc = threeLayers();
  const LayerState top = stateOf(doc->GetLayerAtIndex(0));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NE(0, doc->TrimLayers(c.indexes, c.scene));
    EXPECT_EQ(0, doc->undoStack()->count());
    expectSame(top, stateOf(doc->GetLayerAtIndex(0)));
  }
}

TEST_F(trim_layers, ATrimWhoseLayersMovedAwayWritesNothing) {
  KLDoc* doc = threeLayers();
  ASSERT_EQ(0, doc->TrimLayers({1}, box(50, 40, 20, 20)));
  ASSERT_EQ(0, doc->deleteLayer(doc->GetLayerAtIndex(1)->GetLayerID()));
  // The bottom layer is now at index 1.
  const LayerState bottom = stateOf(doc->GetLayerAtIndex(1));
  doc->undoStack()->undo();
  doc->undoStack()->redo();
  expectSame(bottom, stateOf(doc->GetLayerAtIndex(1)));
  EXPECT_EQ(kZRNotFoundErr, static_cast<const TrimLayersCommand*>(doc->undoStack()->command(0))->error());
}

TEST_F(trim_layers, TheToolReportsTheBoxCommitsOnReturnAndClearsOnEscape) {
  KLDoc* doc = threeLayers();
  MavrelPreviewWidget widget;
  widget.resize(400, 300);
  ZRPreviewViewSetCanvasSize(widget.imagingViewRef(), ZRSize{200, 150});
  auto* tool = new KLTrimToolCtrlr(true);
  ASSERT_EQ(0, tool->Init(&widget, nullptr, nullptr, doc));
  std::vector<ZRPreviewScene> changed, updated;
  QObject::connect(tool, &KLTrimToolCtrlr::trimSceneChangedSignal, tool,
                   [&](ZRPreviewScene scene) { changed.push_back(scene); });
  QObject::connect(tool, &KLTrimToolCtrlr::updateTrimSceneSignal, tool,
                   [&](ZRPreviewScene scene) { updated.push_back(scene); });

  tool->SetTrimScene(box(10, 20, 30, 40));
  tool->HandleTrimOverlayMessageKeyDown(Qt::Key_Right);
  tool->HandleTrimOverlayMessageKeyDown(Qt::Key_Up);
  EXPECT_FLOAT_EQ(11, tool->GetTrimScene().rect.x);
  EXPECT_FLOAT_EQ(19, tool->GetTrimScene().rect.y);
  EXPECT_TRUE(changed.empty());

  // Return hands the box over first, then clears it.
  tool->HandleTrimOverlayMessageKeyDown(Qt::Key_Return);
  ASSERT_EQ(size_t{1}, changed.size());
  const ZRPreviewScene committed = changed.at(0);
  EXPECT_FLOAT_EQ(11, committed.rect.x);
  EXPECT_FLOAT_EQ(30, committed.rect.width);
  EXPECT_FLOAT_EQ(0, tool->GetTrimScene().rect.width);
  ASSERT_EQ(size_t{1}, updated.size());

  tool->SetTrimScene(box(10, 20, 30, 40));
  tool->HandleTrimOverlayMessageKeyDown(Qt::Key_Escape);
  EXPECT_EQ(size_t{1}, changed.size());
  EXPECT_FLOAT_EQ(0, tool->GetTrimScene().rect.width);
  EXPECT_FLOAT_EQ(0, tool->GetTrimScene().rect.height);
  tool->Release();
}

}  // namespace
