// Canvas geometry of a document: a moved layer lands on whole pixels, a layer the document
// library moved is compared with its new place, rotations compose
// within -180 .. 180, the rotated canvas and its offset, sizes refused before anything
// changes, what a transform leaves uncovered in an image and in a mask, and the tiles and
// bounds of layers at a mip level.
#include "DocTestSupport.h"
#include "AppServicesForTests.h"
#include "TransformLayerCommand.h"

#include <ZRImaging/ZRPreviewModel.h>

#include <ZRCore/ZRAffineTransform.h>
#include <ZRCore/CImageRec.h>
#include <ZRCore/ZRErrors.h>

#include <gtest/gtest.h>

#include <array>

namespace {

// Reads one pixel, one float for each plane. The coordinates are the image's own, so its origin is
// taken off first, and the point must lie inside the bounds because nothing checks it here.
std::vector<float> pixelAt(__ZRImage* image, int32_t x, int32_t y) {
  const std::vector<float> all = layertest::readAll(image);
  const ZRRect bounds = ZRImageGetBounds(image);
  const int32_t planes = ZRImageGetNumPlanes(image);
  // Rows follow each other with the planes of a pixel side by side. With bounds (-3, 5, 7, 9) and
  // four planes, pixel (0, 6) starts at (1 * 7 + 3) * 4 = 40.
  const size_t at = (static_cast<size_t>(y - bounds.y) * bounds.width + (x - bounds.x)) * planes;
  return std::vector<float>(all.begin() + static_cast<long>(at), all.begin() + static_cast<long>(at + planes));
}

bool sameRect(ZRRect a, ZRRect b) { return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height; }

std::string text(ZRRect r) {
  return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + ", " +
         std::to_string(r.height) + ")";
}

// Builds documents and holds one reference to each until TearDown. The preview model is shared by
// the previewed documents of a test and is released after them, since they are bound to it.
class doc_geometry : public ::testing::Test {
 protected:
  void SetUp() override { apptest::App(); }
  void TearDown() override {
    for (KLDoc* doc : mDocs) doc->Release();
    if (mModel != nullptr) ZRPreviewModelRelease(mModel);
  }
  // With previewed set, the document is bound to the model before it loads, and the tests here
  // then find its transforms on the undo stack. Without it a transform changes the pixels
  // directly.
  KLDoc* makeDoc(int32_t width, int32_t height, const std::vector<doctest::ColorLayer>& layers, bool previewed) {
    __ZRDoc* native = doctest::makeLayeredDoc(width, height, 8, layers);
    auto* doc = new KLDoc(apptest::context());
    if (previewed) {
      if (mModel == nullptr) mModel = ZRPreviewModelCreate();
      doc->bindPreviewModel(mModel);
    }
    EXPECT_EQ(0, doc->loadNativeDoc(native, kKLDocLoadFile, -1, previewed ? kHBXPreviewerOld : kHBXPreviewerNone, false));
    // The loaded document keeps the native one alive itself, so the creator's reference can go
    // here.
    ZRDocRelease(native);
    mDocs.push_back(doc);
    return doc;
  }

  std::vector<KLDoc*> mDocs;
  __ZRPreviewModel* mModel = nullptr;
};

TEST_F(doc_geometry, APureMoveLandsOnWholePixelsAwayFromZero) {
  struct Case {
    float x, y;
    int32_t wantX, wantY;
  };
  // Halves go away from zero on both sides. Rounding by floor(x + 0.5) would turn -3.5 into -3 and
  // -0.5 into 0; rounding halves to even would turn 10.5 into 10.
  const Case cases[] = {{10.5f, -3.5f, 11, -4}, {-0.5f, 0.5f, -1, 1}, {2.25f, -2.75f, 2, -3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
    // Without undo the pixels move at once; with undo the command carries the rounded move.
    KLDoc* doc = makeDoc(40, 30, {{"Patch", {1, 0, 0, 1}, 255, ZRRect{0, 0, 10, 8}}}, false);
    // A pure move: both scales are 1, the angle is 0, and (5, 4) is the middle of the 10 x 8
    // patch.
    const ZROrientation moved{c.x, c.y, 1, 1, 5, 4, 0};
    ASSERT_EQ(0, doc->TransformLayer(0, moved, false));
    EXPECT_TRUE(sameRect(ZRRect{c.wantX, c.wantY, 10, 8}, ZRLayerGetBounds(doc->GetLayerAtIndex(0)->GetLayerRef())))
        << text(ZRLayerGetBounds(doc->GetLayerAtIndex(0)->GetLayerRef()));
    // With false as the last argument the transform is final, so the layer must not be left in
    // transform mode.
    EXPECT_FALSE(doc->GetLayerAtIndex(0)->InTransformMode());

    KLDoc* undoable = makeDoc(40, 30, {{"Patch", {1, 0, 0, 1}, 255, ZRRect{0, 0, 10, 8}}}, true);
    ASSERT_EQ(0, undoable->TransformLayer(0, moved, false));
    ASSERT_EQ(1, undoable->undoStack()->count());
    // The cast is unchecked and relies on the move having pushed exactly one command, which the
    // count above confirms.
    const auto* command = static_cast<const TransformLayerCommand*>(undoable->undoStack()->command(0));
    EXPECT_EQ(static_cast<float>(c.wantX), command->transform().tx);
    EXPECT_EQ(static_cast<float>(c.wantY), command->transform().ty);
    undoable->undoStack()->undo();
    EXPECT_TRUE(sameRect(ZRRect{0, 0, 10, 8}, ZRLayerGetBounds(undoable->GetLayerAtIndex(0)->GetLayerRef())));
  }
  KLDoc* doc = makeDoc(40, 30, {{"Patch", {1, 0, 0, 1}}}, false);
  // The document has a single layer, so index 3 is out of range and is refused.
  EXPECT_EQ(kZRBadArgumentErr, doc->TransformLayer(3, ZROrientation{1, 1, 1, 1, 0, 0, 0}, false));
}

TEST_F(doc_geometry, ALayerTheDocumentLibraryMovedIsComparedWithItsNewPlace) {
  // The transform a layer last took stops counting once the document library crops the
  // document under it: the layer shown where it now lies is no pending change, and the
  // place of its last transform, now elsewhere, is one.
  KLDoc* doc = makeDoc(40, 30, {{"Patch", {1, 0, 0, 1}, 255, ZRRect{0, 0, 10, 8}}}, false);
  KLLayer* layer = doc->GetLayerAtIndex(0);
  const ZROrientation moved{6, 4, 1, 1, 5, 4, 0};
  ASSERT_EQ(0, doc->TransformLayer(0, moved, false));
  ASSERT_TRUE(sameRect(ZRRect{6, 4, 10, 8}, ZRLayerGetBounds(layer->GetLayerRef())));
  ASSERT_FALSE(layer->InTransformMode());

  ASSERT_EQ(0, doc->cropImage(ZRRect{2, 2, 30, 20}));
  const ZRRect now = ZRLayerGetBounds(layer->GetLayerRef());
  // If the crop left the layer where it was, both checks below would pass or fail for the wrong
  // reason. Only the difference matters here, not the exact new place.
  ASSERT_FALSE(sameRect(ZRRect{6, 4, 10, 8}, now)) << text(now);
  // PlacedOrientation describes a layer lying untouched at the given bounds. Passing true asks for
  // a pending transform, yet nothing differs from the present place, so no transform mode starts.
  ASSERT_EQ(0, doc->TransformLayer(0, KLLayer::PlacedOrientation(now), true));
  EXPECT_FALSE(layer->InTransformMode());
  ASSERT_EQ(0, doc->TransformLayer(0, moved, true));
  // The same orientation that was final before the crop now points somewhere else, so it counts as
  // a change. Comparing it with the last transform instead of the present bounds would miss that.
  EXPECT_TRUE(layer->InTransformMode());
}

TEST_F(doc_geometry, ATransformLeavesUncoveredImageClearAndUncoveredMaskShown) {
  KLDoc* doc = makeDoc(64, 64, {{"Square", {1, 0, 0, 1}, 255, ZRRect{0, 0, 32, 32}}}, false);
  KLLayer* layer = doc->GetLayerAtIndex(0);
  __ZRImage* mask = nullptr;
  ASSERT_EQ(0, ZRImageCreateWithParams2(ZRRect{0, 0, 32, 32}, 8, 1, kZRColorSpaceGray, 0, kZRImageDataSourceTiled, &mask));
  ASSERT_EQ(0, ZRImageFill(mask, 0));  // hides everything it covers
  // A turn of 45 degrees about (16, 16), the middle of the 32 x 32 square. The box grows to about
  // 32 * 1.414 = 45 pixels a side, with an empty triangle at each corner.
  const ZRAffineTransform turn = ZRAffineTransformMake(45, 1, 1, 16, 16, 0, 0);
  __ZRImage* image = doc->TransformOneImage(ZRLayerGetImage(layer->GetLayerRef()), turn, false);
  // The last argument tells a mask from an image and decides what fills the corners: 1 for a mask,
  // so it hides nothing there, and clear pixels for an image.
  __ZRImage* movedMask = doc->TransformOneImage(mask, turn, true);
  ASSERT_NE(nullptr, image);
  ASSERT_NE(nullptr, movedMask);
  const ZRRect bounds = ZRImageGetBounds(image);
  // Image and mask must keep the same box, or the mask would no longer line up with the pixels it
  // belongs to.
  EXPECT_TRUE(sameRect(bounds, ZRImageGetBounds(movedMask))) << text(bounds) << text(ZRImageGetBounds(movedMask));
  EXPECT_GT(bounds.width, 32);  // the turned square's box
  // A corner of the box lies outside the turned square; its centre inside.
  EXPECT_NEAR(0.0f, pixelAt(image, bounds.x + 1, bounds.y + 1)[3], 0.01f);
  EXPECT_NEAR(1.0f, pixelAt(movedMask, bounds.x + 1, bounds.y + 1)[0], 0.01f);
  // The pivot stays in place under the turn, so it still shows the original values: red 1 in the
  // image and 0 in the mask.
  EXPECT_NEAR(1.0f, pixelAt(image, 16, 16)[0], 0.01f);
  EXPECT_NEAR(0.0f, pixelAt(movedMask, 16, 16)[0], 0.01f);
  // TransformOneImage hands over new images, which the test has to release along with its own
  // mask.
  ZRImageRelease(image);
  ZRImageRelease(movedMask);
  ZRImageRelease(mask);
}

TEST_F(doc_geometry, RotationsComposeWithinAHalfTurnEachWay) {
  struct Case {
    float stored, delta, want;
  };
  // Sums outside the range wrap by a full turn: 120 + 100 = 220 becomes 220 - 360 = -140. Exactly
  // 180 stays 180 and does not turn into -180.
  const Case cases[] = {{120, 100, -140}, {-120, -100, 140}, {90, 90, 180}, {10, -30, -20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.stored) + " + " + std::to_string(c.delta));
    KLDoc* doc = makeDoc(40, 30, {{"Layer", {0, 1, 0, 1}}}, true);
    KLLayer* layer = doc->GetLayerAtIndex(0);
    ZROrientation start = layer->GetOrientation();
    start.angle = c.stored;
    layer->SetOrientation(start);
    // Records each layer's present orientation as the starting point. It has to come after
    // SetOrientation and before TransformDocument, because ClearLayerOrientations goes back to
    // what was recorded here.
    doc->InitializeLayerOrientations();
    // The offsets add to the stored ones, as the angle does; (20, 15) is the middle of the 40 x 30
    // canvas.
    doc->TransformDocument(ZROrientation{3, -2, 1, 1, 20, 15, c.delta});
    const ZROrientation now = layer->GetOrientation();
    EXPECT_FLOAT_EQ(c.want, now.angle);
    EXPECT_FLOAT_EQ(start.offsetX + 3, now.offsetX);
    EXPECT_FLOAT_EQ(start.offsetY - 2, now.offsetY);
    // A cancelled crop puts the stored orientation back.
    doc->ClearLayerOrientations();
    EXPECT_FLOAT_EQ(c.stored, layer->GetOrientation().angle);
  }
}

TEST_F(doc_geometry, TheRotatedCanvasSwapsItsSidesAndCentresTheDocument) {
  KLDoc* doc = makeDoc(3000, 2000, {{"Corner", {0, 0, 1, 1}, 255, ZRRect{0, 0, 8, 8}}}, false);
  ZRPreviewScene scene{};
  // The offset of 7 is there to be overwritten: the call sets the offset and does not add to it.
  ZROrientation orientation{7, 7, 1, 1, 0, 0, 0};
  ASSERT_EQ(0, doc->RotateCanvasAndDocument(scene, orientation));
  EXPECT_EQ(2000.0f, scene.rect.width);
  EXPECT_EQ(3000.0f, scene.rect.height);
  // Half the difference between new and old sides: (2000 - 3000) / 2 = -500 across and (3000 -
  // 2000) / 2 = 500 down, which keeps the document's middle on the canvas's middle.
  EXPECT_EQ(-500.0f, orientation.offsetX);
  EXPECT_EQ(500.0f, orientation.offsetY);
  // A crop already showing that scene needs no offset.
  doc->canvas().setCropScene(scene);
  ASSERT_EQ(0, doc->RotateCanvasAndDocument(scene, orientation));
  EXPECT_EQ(0.0f, orientation.offsetX);
  EXPECT_EQ(0.0f, orientation.offsetY);
}

TEST_F(doc_geometry, RefusedSizesChangeNothing) {
  KLDoc* doc = makeDoc(40, 30, {{"Layer", {0, 1, 0, 1}, 255, ZRRect{5, 5, 10, 10}}}, false);
  __ZRDoc* native = doc->nativeDoc();
  // A starting resolution different from the 300 asked for below, so that a resolution written
  // before the size was checked would show.
  ZRDocSetDensityX(native, 72);
  ZRDocSetDensityY(native, 72);
  struct Case {
    const char* name;
    ZRPreviewScene scene;
    double resolution;
  };
  // Each row has one bad value and is otherwise acceptable, so no row is refused for another row's
  // reason. The last has a good size and fails on its resolution alone.
  const Case cases[] = {
      {"width 0", ZRPreviewScene{ZRRectF{0, 0, 0, 30}, 1, 1}, 300},
      {"negative height", ZRPreviewScene{ZRRectF{0, 0, 40, -3}, 1, 1}, 300},
      {"past the largest canvas", ZRPreviewScene{ZRRectF{0, 0, 300001, 30}, 1, 1}, 300},
      {"no resolution", ZRPreviewScene{ZRRectF{0, 0, 50, 30}, 1, 1}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The move of (3, 3) would put the layer at (8, 8) if it were applied before the refusal. The
    // rows share one document, so damage from one would also show in the next.
    EXPECT_EQ(kZRBadArgumentErr, doc->DoResizeCanvas(c.scene, c.resolution, ZRPoint{3, 3}, nullptr));
    EXPECT_TRUE(sameRect(ZRRect{0, 0, 40, 30}, ZRDocGetBounds(native)));
    EXPECT_EQ(72.0, ZRDocGetDensityX(native));
    EXPECT_TRUE(sameRect(ZRRect{5, 5, 10, 10}, ZRLayerGetBounds(doc->GetLayerAtIndex(0)->GetLayerRef())));
  }
  ZRRect wide{0, 0, 400000, 10};
  // The other ways to change the size refuse as well: a side that is too long, a crop of zero
  // width and a negative width.
  EXPECT_EQ(kZRBadArgumentErr, doc->resizeCanvas(wide, 0, 0));
  EXPECT_EQ(kZRBadArgumentErr, doc->cropImage(ZRRect{0, 0, 0, 10}));
  EXPECT_EQ(kZRBadArgumentErr, doc->resizeImage(ZRSize{-5, 10}, 72));
  EXPECT_TRUE(sameRect(ZRRect{0, 0, 40, 30}, ZRDocGetBounds(native)));

  // A valid size goes through: the canvas, the resolution and the layer's move.
  ASSERT_EQ(0, doc->DoResizeCanvas(ZRPreviewScene{ZRRectF{0, 0, 60, 50}, 1, 1}, 300, ZRPoint{3, 4}, nullptr));
  EXPECT_TRUE(sameRect(ZRRect{0, 0, 60, 50}, ZRDocGetBounds(native)));
  EXPECT_EQ(300.0, ZRDocGetDensityX(native));
  // The layer moves from (5, 5) by (3, 4) to (8, 9) and keeps its size, since resizing the canvas
  // does not scale pixels.
  EXPECT_TRUE(sameRect(ZRRect{8, 9, 10, 10}, ZRLayerGetBounds(doc->GetLayerAtIndex(0)->GetLayerRef())));
}

TEST_F(doc_geometry, TilesAndBoundsOfLayersAtAMipLevel) {
  KLDoc* doc = makeDoc(1000, 600, {{"Wide", {0, 1, 0, 1}}, {"Odd", {1, 0, 0, 1}, 255, ZRRect{-3, 5, 7, 9}}}, false);
  const int32_t wide = doc->layerIDAtIndex(0), odd = doc->layerIDAtIndex(1);
  struct TileCase {
    ZRRect canvas;
    int32_t mip;
    std::vector<std::array<int32_t, 6>> tiles;
  };
  // Tiles are 512 a side and listed row by row. A canvas rect from x 600 falls in column 600 / 512
  // = 1, while one from 500 to 530 crosses 512 both ways and meets four. Tiles keep their full
  // size even where the layer ends, at 600 in the second row. A rect beside the layer gives an
  // empty list and no error. At level 1 the layer is 500 x 300 and fits one tile.
  const TileCase tileCases[] = {
      {ZRRect{600, 100, 100, 100}, 0, {{1, 0, 512, 0, 512, 512}}},
      {ZRRect{500, 500, 30, 30}, 0, {{0, 0, 0, 0, 512, 512}, {1, 0, 512, 0, 512, 512}, {0, 1, 0, 512, 512, 512},
                                     {1, 1, 512, 512, 512, 512}}},
      {ZRRect{2000, 0, 10, 10}, 0, {}},
      {ZRRect{0, 0, 1000, 600}, 1, {{0, 0, 0, 0, 512, 512}}},
  };
  for (const TileCase& c : tileCases) {
    SCOPED_TRACE(text(c.canvas) + " at " + std::to_string(c.mip));
    QList<HBXTileRect> tiles;
    ASSERT_EQ(0, doc->layerIntersectionWithCanvasRect(wide, c.canvas, c.mip, tiles));
    ASSERT_EQ(c.tiles.size(), static_cast<size_t>(tiles.size()));
    for (size_t i = 0; i < c.tiles.size(); ++i) {
      const HBXTileRect& t = tiles.at(static_cast<int>(i));
      EXPECT_EQ(c.tiles[i], (std::array<int32_t, 6>{t.column, t.row, t.x, t.y, t.width, t.height}));
    }
  }
  QList<HBXTileRect> none;
  // An id that belongs to no layer is an error, unlike a known layer that the rect misses.
  EXPECT_EQ(kZRNotFoundErr, doc->layerIntersectionWithCanvasRect(424242, ZRRect{0, 0, 10, 10}, 0, none));

  struct BoundsCase {
    int32_t mip;
    ZRRect want;
  };
  // Each number is divided by 2 per level and rounded by itself, halves away from zero. At level
  // 1, -3 gives -1.5 and so -2, 5 gives 3, 7 gives 4 and 9 gives 5. Taking the height from the
  // rounded edges would give 7 - 3 = 4 instead. Level 20 is out of range and answers the unscaled
  // bounds.
  const BoundsCase boundsCases[] = {{0, ZRRect{-3, 5, 7, 9}}, {1, ZRRect{-2, 3, 4, 5}}, {2, ZRRect{-1, 1, 2, 2}},
                                    {20, ZRRect{-3, 5, 7, 9}}};
  for (const BoundsCase& c : boundsCases) {
    SCOPED_TRACE(c.mip);
    EXPECT_TRUE(sameRect(c.want, doc->layerBoundsAtMip(odd, c.mip))) << text(doc->layerBoundsAtMip(odd, c.mip));
  }
  // This call has no error code, so an unknown id answers an empty rect.
  EXPECT_TRUE(sameRect(ZRRect{0, 0, 0, 0}, doc->layerBoundsAtMip(424242, 1)));
}

// A layer's pixels are lent: asking again and again takes no reference, for reading, for
// writing and at a mip level. A document cropped and sized as the resize module does it
// (crop, canvas to the bounds, the pixels written) lets go of every image it ever held.
TEST_F(doc_geometry, LayerPixelsAreLentAndACroppedDocumentLetsGoOfItsImages) {
  KLDoc* doc = makeDoc(40, 30, {{"Red", {1, 0, 0, 1}}}, false);
  const int32_t id = doc->layerIDAtIndex(0);
  struct Case {
    const char* name;
    int32_t mip;
    HBXPixelOption option;
  };
  const Case cases[] = {{"read", 0, 0}, {"write", 0, 1}, {"read a level", 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    __ZRImage* first = nullptr;
    ASSERT_EQ(0, doc->layerPixels(id, c.mip, c.option, first));
    ASSERT_NE(nullptr, first);
    // Counted after the first request, so any reference taken while the image was first set up is
    // not mistaken for one taken by lending.
    const int32_t held = first->GetRefCount();
    for (int i = 0; i < 3; ++i) {
      __ZRImage* again = nullptr;
      ASSERT_EQ(0, doc->layerPixels(id, c.mip, c.option, again));
      EXPECT_EQ(first, again);
    }
    EXPECT_EQ(held, first->GetRefCount());
  }

  __ZRImage* original = nullptr;
  ASSERT_EQ(0, doc->layerPixels(id, 0, 0, original));
  // A lent image belongs to the document. Without a reference of its own the test could not read
  // the count once the document has dropped the image.
  ZRImageRetain(original);
  ASSERT_EQ(0, doc->cropImage(ZRRect{5, 4, 20, 16}));
  ZRRect canvas{0, 0, 20, 16};
  ASSERT_EQ(0, doc->resizeCanvas(canvas, kZRResizeBoundsOnly, kHBXResizeSkipPreviewRefresh));
  __ZRImage* cropped = nullptr;
  ASSERT_EQ(0, doc->layerPixels(id, 0, 1, cropped));
  // The crop puts a new image in the layer and does not cut the old one in place, so there are two
  // images to account for.
  ASSERT_NE(original, cropped);
  EXPECT_TRUE(sameRect(ZRRect{0, 0, 20, 16}, ZRImageGetBounds(cropped)));
  ZRImageRetain(cropped);
  // The test releases the document itself to look at the counts afterwards. It has to leave the
  // list first, or TearDown would release it a second time.
  mDocs.clear();
  doc->Release();
  // A count of 1 is the test's own retain. Anything higher means the document, its crop or one of
  // the requests above kept a reference.
  EXPECT_EQ(1, original->GetRefCount()) << "only the test holds the image from before the crop";
  EXPECT_EQ(1, cropped->GetRefCount()) << "only the test holds the cropped image";
  ZRImageRelease(original);
  ZRImageRelease(cropped);
}

}  // namespace
