// Committing a layer transform: the resampled layer, undo back to the exact pixels, brush
// mask and bug models, a transform the worker cannot make (nothing changes, nothing is
// pushed), transforms refused before any work, and a layer that moved away under the
// command.
#include "LayerGeometryTestSupport.h"
#include "TransformLayerCommand.h"

#include <ZRCore/ZRErrors.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using geometrytest::expectSame;
using geometrytest::LayerState;
using geometrytest::stateOf;

namespace {

class transform_layer : public ::testing::Test {
 protected:
  void SetUp() override { apptest::App(); }

  // A 4 × 4 checker of red and blue at the canvas origin, masked, over a background.
  KLDoc* checkerDoc() {
    KLDoc* doc = mDocs.make(16, 16, {{"Checker", {1, 0, 0, 1}, 255, ZRRect{0, 0, 4, 4}}, {"Back", {1, 1, 1, 1}}});
    KLLayer* layer = doc->GetLayerAtIndex(0);
    __ZRImage* image = ZRLayerGetImage(layer->GetLayerRef());
    std::vector<float> pixels;
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) {
        const bool red = (x + y) % 2 == 0;
        pixels.insert(pixels.end(), {red ? 1.0f : 0.0f, 0.0f, red ? 0.0f : 1.0f, 1.0f});
      }
    layertest::writeAll(image, pixels);
    geometrytest::addMasks(layer);
    return doc;
  }

  geometrytest::Documents mDocs;
};

TEST_F(transform_layer, ATwiceScaleResamplesAndUndoRestoresPixelsBrushMaskAndBugsExactly) {
  KLDoc* doc = checkerDoc();
  KLLayer* layer = doc->GetLayerAtIndex(0);
  const LayerState before = stateOf(layer);
  ASSERT_TRUE(before.hasBug);
  ASSERT_FALSE(before.bugModels.empty());

  ASSERT_EQ(0, doc->TransformLayer(0, ZROrientation{0, 0, 2, 2, 0, 0, 0}, false));
  ASSERT_EQ(1, doc->undoStack()->count());
  EXPECT_EQ(QStringLiteral("Transform Layer"), doc->undoStack()->text(0));
  const LayerState scaled = stateOf(layer);
  EXPECT_EQ(8, scaled.bounds.width);
  EXPECT_EQ(8, scaled.bounds.height);
  // The bugs were burnt into the brush mask, which was resampled with the image.
  EXPECT_FALSE(scaled.hasBug);
  EXPECT_TRUE(scaled.hasBrush);
  EXPECT_EQ(size_t{64}, scaled.brush.size());
  EXPECT_NE(before.pixels, scaled.pixels);

  doc->undoStack()->undo();
  expectSame(before, stateOf(layer));
  doc->undoStack()->redo();
  expectSame(scaled, stateOf(layer));
  doc->undoStack()->undo();
  expectSame(before, stateOf(layer));
}

TEST_F(transform_layer, AResultTheWorkerCannotMakeLeavesTheLayerAndTheStackUnchanged) {
  KLDoc* doc = checkerDoc();
  KLLayer* layer = doc->GetLayerAtIndex(0);
  const LayerState before = stateOf(layer);
  // 4 px × 100000 is past the largest side a layer may have: the worker refuses it after
  // the bugs were burnt, which must come back too.
  EXPECT_NE(0, doc->TransformLayer(0, ZROrientation{0, 0, 100000, 1, 0, 0, 0}, false));
  EXPECT_EQ(0, doc->undoStack()->count());
  expectSame(before, stateOf(layer));
}

TEST_F(transform_layer, TransformsThatFlattenOrAreNotFiniteAreRefusedBeforeAnyWork) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const ZROrientation cases[] = {
      {0, 0, 0, 1, 0, 0, 0}, {0, 0, 1, 0, 0, 0, 0}, {0, 0, 1e-8f, 1e-8f, 0, 0, 0},
      {nan, 0, 1, 1, 0, 0, 0}, {0, 0, inf, 1, 0, 0, 0}, {0, 0, 1, 1, 0, 0, nan},
  };
  KLDoc* doc = checkerDoc();
  KLLayer* layer = doc->GetLayerAtIndex(0);
  const LayerState before = stateOf(layer);
  for (const ZROrientation& o : cases) {
    SCOPED_TRACE(std::to_string(o.offsetX) + " " + std::to_string(o.scaleX) + " " + std::to_string(o.scaleY) + " " +
                 std::to_string(o.angle));
    EXPECT_EQ(kZRBadArgumentErr, doc->TransformLayer(0, o, false));
    EXPECT_EQ(kZRBadArgumentErr, doc->DoTransformLayer(0, KLDoc::OrientationToTransform(o)));
    EXPECT_EQ(0, doc->undoStack()->count());
    expectSame(before, stateOf(layer));
  }
}

TEST_F(transform_layer, ACommandWhoseLayerWentAwayWritesNothingAndStaysLatched) {
  KLDoc* doc = checkerDoc();
  const int32_t checkerID = doc->GetLayerAtIndex(0)->GetLayerID();
  ASSERT_EQ(0, doc->TransformLayer(0, ZROrientation{0, 0, 2, 2, 0, 0, 0}, false));
  ASSERT_EQ(1, doc->undoStack()->count());
  // Removed outside the history: the layer now at index 0 is the background.
  ASSERT_EQ(0, doc->deleteLayer(checkerID));
  KLLayer* back = doc->GetLayerAtIndex(0);
  const LayerState backBefore = stateOf(back);
  doc->undoStack()->undo();
  const auto* command = static_cast<const TransformLayerCommand*>(doc->undoStack()->command(0));
  EXPECT_EQ(kZRNotFoundErr, command->error());
  expectSame(backBefore, stateOf(back));
  doc->undoStack()->redo();
  expectSame(backBefore, stateOf(back));
}

}  // namespace
