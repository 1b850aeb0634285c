// Masks of a document's layers: a pasted mask lands where it was on the canvas, bug masks
// flatten into the brush mask, a brush mask inverts, and masks are addressed by type
// through the document interface.
#include "DocTestSupport.h"
#include "AppServicesForTests.h"
#include "KLDocTab.h"
#include "KLMask.h"
#include "KLPreviewWidget.h"
#include "LayerUndoObject.h"
#include "KLLayerSmartItem.h"

#include <ZRImaging/ZRImagingBugModelSelector.h>
#include <ZRImaging/ZRPreviewBugModel.h>
#include <ZRImaging/ZRPreviewModel.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/CImageRec.h>
#include <ZRDocument/ZRLayer.h>

#include <QStringList>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

// Builds small documents of 40 by 20 pixels, puts masks on their layers, runs a document operation
// and checks the pixels, ids, return codes or undo steps that result. The fixture owns the
// documents and the preview model, while the tests release the images that the document hands
// them. Brush and bug masks come from two static helpers, and mask pixels are read back as floats
// where 0 hides and 1 shows. Probes are picked on either side of a known split or at a bug's
// centre, so that a shifted, inverted or ignored mask changes at least one expected value.
float maskAt(__ZRImage* image, int32_t x, int32_t y) {
  const std::vector<float> all = layertest::readAll(image);
  const ZRRect bounds = ZRImageGetBounds(image);
  // Coordinates are those of the image's bounds, not offsets from its corner, and the index
  // assumes one plane. With bounds at x 12, y 2 and width 32, the point (15, 3) reads element 1 *
  // 32 + 3 = 35. A point outside the bounds would index a wrong pixel or run past the vector.
  return all[static_cast<size_t>(y - bounds.y) * bounds.width + (x - bounds.x)];
}

// Documents made through makeDoc share one preview model. Whatever is put in mDocs is released in
// TearDown, also when a test returns early from a failed ASSERT.
class doc_masks : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    mModel = ZRPreviewModelCreate();
  }
  void TearDown() override {
    // The documents go first because they were bound to the model released after them.
    for (KLDoc* doc : mDocs) doc->Release();
    ZRPreviewModelRelease(mModel);
  }
  // Layer 0 is the first entry of the list. A layer given without a rectangle covers the whole
  // canvas, so its x runs from 0 to 39 and its y from 0 to 19.
  KLDoc* makeDoc(const std::vector<doctest::ColorLayer>& layers) {
    __ZRDoc* native = doctest::makeLayeredDoc(40, 20, 8, layers);
    auto* doc = new KLDoc(apptest::context());
    doc->bindPreviewModel(mModel);
    // EXPECT rather than ASSERT, since a fatal assertion can only be used in a function returning
    // void. A failed load is therefore reported, but the document is still returned.
    EXPECT_EQ(0, doc->loadNativeDoc(native, kKLDocLoadFile, -1, kHBXPreviewerOld, false));
    // Gives up the test's own reference to the native document once the load is done; from here on
    // it is reached through the KLDoc.
    ZRDocRelease(native);
    mDocs.push_back(doc);
    return doc;
  }
  // A normal-form brush mask: hidden left of `split` (layer pixels), shown from there on.
  static void brushMask(KLLayer* layer, int32_t split) {
    // The mask image takes the bounds of the layer's image, but the split counts columns from the
    // left edge of that image. With a width of 40 and a split of 15, columns 0 to 14 get 0 and
    // columns 15 to 39 get 1.
    const ZRRect bounds = layer->GetImageBounds();
    layertest::Image image = layertest::makeImage(bounds, 8, 1);
    std::vector<float> pixels(static_cast<size_t>(bounds.width) * bounds.height);
    for (int32_t y = 0; y < bounds.height; ++y)
      for (int32_t x = 0; x < bounds.width; ++x) pixels[static_cast<size_t>(y) * bounds.width + x] = x < split ? 0 : 1;
    layertest::writeAll(image.get(), pixels);
    KLMask* mask = nullptr;
    // A failed ASSERT here leaves the helper only, not the calling test, which goes on without the
    // mask.
    ASSERT_EQ(0, layer->CreateMaskWithType(kKLMaskTypeBrush, image.get(), mask, false));
  }
  // Gives the layer a bug mask holding a single round model, centred on the layer. On a full-size
  // layer the point (20, 10) is inside it and the corner (0, 0) outside, and the tests rely on
  // both.
  static void roundBug(KLLayer* layer) {
    KLMask* mask = nullptr;
    ASSERT_EQ(0, layer->CreateMaskWithType(kKLMaskTypeBug, nullptr, mask, false));
    __ZRImagingBugModelSelector* selector = ZRImagingBugModelSelectorCreate();
    __ZRPreviewBugModel* bug = ZRPreviewBugModelCreate();
    ASSERT_EQ(0, ZRPreviewBugModelSetBugShape(bug, kZRPreviewBugShapeRound));
    ASSERT_EQ(0, ZRPreviewBugModelSetHorzRadiusPercent(bug, 0.25f));
    ASSERT_EQ(0, ZRPreviewBugModelSetVertExtentPercent(bug, 0.4f));
    // The model is filled in before it is inserted, and the selector before it is given to the
    // mask. The local references are dropped only after each hand-over.
    ASSERT_EQ(0, ZRImagingBugModelSelectorInsertBugModel(selector, bug, 0));
    ZRPreviewBugModelRelease(bug);
    mask->setBugModelSelectorRef(selector);
    ZRImagingBugModelSelectorRelease(selector);
  }

  __ZRPreviewModel* mModel = nullptr;
  std::vector<KLDoc*> mDocs;
};

TEST_F(doc_masks, APastedMaskLandsWhereItWasOnTheCanvas) {
  // Source at canvas x 0..19 hiding x < 10; target at canvas x 5..24.
  KLDoc* doc = makeDoc({{"Source", {1, 0, 0, 1}, 255, ZRRect{0, 0, 20, 10}},
                        {"Target", {0, 0, 1, 1}, 255, ZRRect{5, 0, 20, 10}}});
  KLLayer* source = doc->GetLayerAtIndex(0);
  KLLayer* target = doc->GetLayerAtIndex(1);
  // Both layers have the same size but start 5 pixels apart, so a mask pasted by layer pixels
  // instead of canvas position would move its edge from canvas x 10 to x 15.
  brushMask(source, 10);
  LayerUndoObject* copy = doc->copyLayerMask(0);
  ASSERT_NE(nullptr, copy);
  ASSERT_EQ(0, doc->DoPasteLayerMask(copy, target));
  KLMask* pasted = target->GetMaskWithType(kKLMaskTypeBrush);
  ASSERT_NE(nullptr, pasted);
  __ZRImage* image = pasted->getMaskImage();
  // The pasted image may start at any origin, so the probes are counted from its bounds.
  const ZRRect bounds = ZRImageGetBounds(image);
  struct Probe {
    int32_t canvasX;
    float want;
  };
  // Hidden where the source hid it, shown where it showed, shown where it did not reach.
  for (const Probe& p : {Probe{6, 0}, Probe{9, 0}, Probe{11, 1}, Probe{19, 1}, Probe{22, 1}}) {
    SCOPED_TRACE(p.canvasX);
    // Subtracting 5, the target's left edge, turns a canvas x into a mask column. Canvas 9 becomes
    // column 4, still hidden, and canvas 11 becomes column 6, shown. Canvas 22 becomes column 17,
    // beyond the source's last canvas column of 19, where the mask has to be filled with 1.
    EXPECT_NEAR(p.want, maskAt(image, bounds.x + p.canvasX - 5, bounds.y + 3), 0.01f);
  }
  copy->Release();
}

TEST_F(doc_masks, BugMasksFlattenIntoTheBrushMaskAndBrushMasksInvert) {
  KLDoc* doc = makeDoc({{"Layer", {1, 0, 0, 1}}, {"Plain", {0, 1, 0, 1}}});
  KLLayer* layer = doc->GetLayerAtIndex(0);
  roundBug(layer);
  const int32_t id = layer->GetLayerID();
  EXPECT_TRUE(doc->hasBugMasks(layer));
  // An id that no layer has is an error, while a layer without masks is a success that leaves it
  // without masks.
  EXPECT_EQ(kZRBadArgumentErr, doc->flattenMasksForLayer(987654));
  const int32_t plain = doc->GetLayerAtIndex(1)->GetLayerID();
  EXPECT_EQ(0, doc->flattenMasksForLayer(plain));
  EXPECT_EQ(0, doc->GetLayerAtIndex(1)->MaskCount());

  // The layer has only a bug mask here, so flattening has to create the brush mask as well as
  // remove the bug mask.
  ASSERT_EQ(0, doc->flattenMasksForAllLayers());
  EXPECT_EQ(nullptr, layer->GetMaskWithType(kKLMaskTypeBug));
  EXPECT_FALSE(doc->hasBugMasks());
  KLMask* brush = layer->GetMaskWithType(kKLMaskTypeBrush);
  ASSERT_NE(nullptr, brush);
  EXPECT_TRUE(brush->isTrimask());
  EXPECT_EQ(brush->getID(), doc->findMask(id, kKLMaskTypeBrush));
  __ZRImage* flat = nullptr;
  // The caller owns the composite and releases it, which is why the same pointer can be filled
  // again after the inversion.
  ASSERT_EQ(0, doc->saver().createCompositeMaskImageForLayer(layer, &flat));
  ASSERT_NE(nullptr, flat);
  EXPECT_NEAR(1.0f, maskAt(flat, 20, 10), 0.02f);  // the bug's centre
  EXPECT_NEAR(0.0f, maskAt(flat, 0, 0), 0.02f);
  ZRImageRelease(flat);

  // The same two points are probed as before with their expected values swapped, so the inversion
  // is checked against the flattened result.
  ASSERT_EQ(0, doc->invertAllMasksForLayer(id, false));
  ASSERT_EQ(0, doc->saver().createCompositeMaskImageForLayer(layer, &flat));
  EXPECT_NEAR(0.0f, maskAt(flat, 20, 10), 0.02f);
  EXPECT_NEAR(1.0f, maskAt(flat, 0, 0), 0.02f);
  ZRImageRelease(flat);
}

TEST_F(doc_masks, ShownInThePreviewALayersMaskIsWhatThePreviewShows) {
  // The same masked layers, once shown in a tab's preview and once not shown anywhere.
  const std::vector<doctest::ColorLayer> layers{{"Red", {1, 0, 0, 1}}, {"Blue", {0, 0, 1, 1}}};
  KLDoc* hidden = makeDoc(layers);
  __ZRDoc* native = doctest::makeLayeredDoc(40, 20, 8, layers);
  auto* shown = new KLDoc(apptest::context());
  // The preview type is set before loading. This document is not made by makeDoc because it gets
  // no shared model, and it is added to mDocs by hand so that TearDown still releases it.
  shown->setPreviewType(kHBXPreviewerOld);
  ASSERT_EQ(0, shown->loadNativeDoc(native, kKLDocLoadFile, -1, kHBXPreviewerOld, false));
  ZRDocRelease(native);
  mDocs.push_back(shown);
  // The tab is built on the document and has to go before it. The reset at the end does this, and
  // on an early return the unique_ptr does the same before TearDown runs.
  auto tab = std::make_unique<KLDocTab>(shown);
  tab->resize(80, 40);
  for (KLDoc* doc : {hidden, shown}) brushMask(doc->GetLayerAtIndex(0), 15);

  std::vector<std::vector<float>> masks;
  for (KLDoc* doc : {hidden, shown}) {
    __ZRImage* mask = nullptr;
    ASSERT_EQ(0, doc->saver().createCompositeMaskImageForLayer(doc->GetLayerAtIndex(0), &mask));
    ASSERT_NE(nullptr, mask);
    masks.push_back(layertest::readAll(mask));
    ZRImageRelease(mask);
  }
  // The two results are compared exactly, value by value, since being shown must not change the
  // mask. Elements 14 and 15 are then the pixels of the top row on either side of the split.
  EXPECT_EQ(masks[0], masks[1]);
  EXPECT_NEAR(0.0f, masks[1][14], 1e-6);
  EXPECT_NEAR(1.0f, masks[1][15], 1e-6);

  // The preview widget renders it itself, for the layer its id names.
  KLLayer* layer = shown->GetLayerAtIndex(0);
  // Here the caller supplies the image to be filled, a one-plane grey image with the layer's
  // bounds, and passes the address of its pointer in the message.
  __ZRImage* direct = nullptr;
  ASSERT_EQ(0, ZRImageCreateWithParams2(layer->GetImageBounds(), 8, 1, kZRColorSpaceGray, 0, kZRImageDataSourceTiled,
                                        &direct));
  EXPECT_EQ(0, tab->previewWidget()->getCompositeMaskForLayer(layer->GetLayerID(), ZRQtImageRefMsg(&direct)));
  EXPECT_EQ(masks[1], layertest::readAll(direct));
  // An unknown layer id and a message without an image give different errors, so a caller can tell
  // them apart.
  EXPECT_EQ(kZRNotFoundErr, tab->previewWidget()->getCompositeMaskForLayer(987654, ZRQtImageRefMsg(&direct)));
  ZRImageRelease(direct);
  EXPECT_EQ(kZRBadArgumentErr, tab->previewWidget()->getCompositeMaskForLayer(layer->GetLayerID(), ZRQtImageRefMsg()));

  // Merged on the merge thread, the masked red shows only right of the split.
  QList<int> both{0, 1};
  ASSERT_EQ(0, shown->MergeLayers(both));
  // The merged layer takes index 0, and its image is only borrowed from the layer, so it is not
  // released.
  __ZRImage* merged = ZRLayerGetImage(shown->GetLayerAtIndex(0)->GetLayerRef());
  const std::vector<float> pixels = layertest::readAll(merged);
  const int32_t planes = ZRImageGetNumPlanes(merged);
  // Planes are interleaved, so plane p of pixel x in the top row is at x * planes + p. With four
  // planes the red of pixel 14 is element 56 and its blue element 58. Layer 0 lies above layer 1,
  // so blue shows just where the mask hides red.
  EXPECT_NEAR(0.0f, pixels[static_cast<size_t>(14 * planes)], 0.01f);      // blue at x 14
  EXPECT_NEAR(1.0f, pixels[static_cast<size_t>(14 * planes + 2)], 0.01f);
  EXPECT_NEAR(1.0f, pixels[static_cast<size_t>(15 * planes)], 0.01f);      // red at x 15
  tab.reset();
}

TEST_F(doc_masks, TheCompositeMaskInARectangleIsTheBrushMaskWithoutHiddenOnes) {
  KLDoc* doc = makeDoc({{"Layer", {1, 0, 0, 1}}, {"Plain", {0, 1, 0, 1}}});
  KLLayer* layer = doc->GetLayerAtIndex(0);
  const int32_t id = layer->GetLayerID();
  __ZRImage* mask = nullptr;
  // An unknown layer answers -1, but a layer without a mask answers 0 and leaves the image null.
  // Callers have to check both the result and the pointer.
  EXPECT_EQ(-1, doc->createCompositeMask(987654, 0, ZRRect{0, 0, 4, 4}, mask));
  EXPECT_EQ(0, doc->createCompositeMask(doc->GetLayerAtIndex(1)->GetLayerID(), 0, ZRRect{0, 0, 4, 4}, mask));
  EXPECT_EQ(nullptr, mask);  // no mask at all

  brushMask(layer, 15);
  // A hidden mask (all empty) is not part of what the layer shows.
  layertest::Image empty = layertest::makeImage(layer->GetImageBounds(), 8, 1);
  // The vector must have one value for each pixel of the full-size layer, 40 * 20 = 800. If this
  // mask were counted, the probes at x 15 and 39 would read 0 instead of 1.
  layertest::writeAll(empty.get(), std::vector<float>(static_cast<size_t>(40 * 20), 0.0f));
  KLMask* hidden = nullptr;
  ASSERT_EQ(0, layer->CreateMaskWithType(kKLMaskTypeHidden, empty.get(), hidden, false));

  // A rectangle across the split and past the layer's right edge, where the layer shows.
  const ZRRect rect{12, 2, 32, 3};
  ASSERT_EQ(0, doc->createCompositeMask(id, 0, rect, mask));
  ASSERT_NE(nullptr, mask);
  const ZRRect bounds = ZRImageGetBounds(mask);
  EXPECT_EQ(rect.x, bounds.x);
  EXPECT_EQ(rect.y, bounds.y);
  EXPECT_EQ(rect.width, bounds.width);
  EXPECT_EQ(rect.height, bounds.height);
  struct Probe {
    int32_t x;
    float want;
  };
  for (const Probe& p : {Probe{12, 0}, Probe{14, 0}, Probe{15, 1}, Probe{39, 1}, Probe{42, 1}}) {
    SCOPED_TRACE(p.x);
    // The image keeps the rectangle's position, so the probes use layer coordinates directly. Row
    // 3 is the middle one of rows 2 to 4.
    EXPECT_NEAR(p.want, maskAt(mask, p.x, 3), 0.01f);
  }
  ZRImageRelease(mask);
}

// The layer's mask as an RGB picture (the mask's value in the three colours, opaque), for
// the modules that show a mask in colour; an unknown layer answers -1.
TEST_F(doc_masks, TheRgbLayerMaskIsTheMaskInGreyOnOpaquePixels) {
  KLDoc* doc = makeDoc({{"Layer", {1, 0, 0, 1}}});
  KLLayer* layer = doc->GetLayerAtIndex(0);
  brushMask(layer, 15);
  __ZRImage* rgb = nullptr;
  // The failed call must leave the pointer null, so there is nothing to release after it.
  EXPECT_EQ(-1, doc->createRGBLayerMask(987654, 0, rgb));
  EXPECT_EQ(nullptr, rgb);
  ASSERT_EQ(0, doc->createRGBLayerMask(layer->GetLayerID(), 0, rgb));
  ASSERT_NE(nullptr, rgb);
  EXPECT_EQ(4, ZRImageGetNumPlanes(rgb));
  const std::vector<float> pixels = layertest::readAll(rgb);
  const int32_t width = ZRImageGetBounds(rgb).width;
  for (int32_t x : {2, 30}) {
    SCOPED_TRACE(x);
    const float want = x < 15 ? 0.0f : 1.0f;
    // Row 5 is read with four interleaved planes. For x 2 the first plane is element (5 * 40 + 2)
    // * 4 = 808, and the opaque fourth plane is element 811.
    for (int p = 0; p < 3; ++p) EXPECT_NEAR(want, pixels[static_cast<size_t>((5 * width + x) * 4 + p)], 0.01f);
    EXPECT_NEAR(1.0f, pixels[static_cast<size_t>((5 * width + x) * 4 + 3)], 0.01f);
  }
  ZRImageRelease(rgb);
}

// After the canvas changed (a resize applied), the crop starts again from the whole canvas,
// unturned and centred on it.
TEST_F(doc_masks, ResettingTheCropDataTakesTheWholeCanvas) {
  KLDoc* doc = makeDoc({{"Layer", {1, 0, 0, 1}}});
  // The values set here differ from those expected after the reset, so a rectangle or
  // magnification left as it was would be noticed.
  doc->canvas().setCropScene(ZRPreviewScene{ZRRectF{3, 4, 5, 6}, 2.0f, 2.0f});
  doc->resetCropData();
  const ZRPreviewScene scene = doc->canvas().cropScene();
  EXPECT_FLOAT_EQ(0.0f, scene.rect.x);
  EXPECT_FLOAT_EQ(0.0f, scene.rect.y);
  EXPECT_FLOAT_EQ(40.0f, scene.rect.width);
  EXPECT_FLOAT_EQ(20.0f, scene.rect.height);
  EXPECT_FLOAT_EQ(1.0f, scene.magX);
  const ZROrientation orientation = doc->canvas().cropOrientation();
  // The centre is half the canvas size: 40 / 2 = 20 and 20 / 2 = 10.
  EXPECT_FLOAT_EQ(20.0f, orientation.centerX);
  EXPECT_FLOAT_EQ(10.0f, orientation.centerY);
  EXPECT_FLOAT_EQ(0.0f, orientation.angle);
  EXPECT_FLOAT_EQ(1.0f, orientation.scaleX);
}

TEST_F(doc_masks, MasksByTypeThroughTheDocumentInterface) {
  KLDoc* doc = makeDoc({{"Layer", {1, 0, 0, 1}}});
  const int32_t id = doc->layerIDAtIndex(0);
  int32_t maskID = 0;
  // The id starts at 0 and must come back as -1, so a failed call cannot leave a number that looks
  // like a mask's id.
  EXPECT_EQ(kZRNotFoundErr, doc->makeMask(987654, kKLMaskTypeBrush, nullptr, maskID, false));
  EXPECT_EQ(-1, maskID);
  ASSERT_EQ(0, doc->makeMask(id, kKLMaskTypeHidden, nullptr, maskID, false));
  EXPECT_EQ(maskID, doc->findMask(id, kKLMaskTypeHidden));
  EXPECT_EQ(-1, doc->findMask(id, kKLMaskTypeBug));
  __ZRImage* lent = nullptr;
  __ZRImage* copy = nullptr;
  ASSERT_EQ(0, doc->maskPixels(id, maskID, 0, 0, lent));
  // The two calls differ only in the fourth argument, 0 against 2, and must give different image
  // objects. The test releases both, the lent one too.
  ASSERT_EQ(0, doc->maskPixels(id, maskID, 0, 2, copy));
  EXPECT_NE(lent, copy);
  ZRImageRelease(lent);
  ZRImageRelease(copy);
  // The layer exists but the mask id does not, which is answered with -1 like a missing layer
  // elsewhere in this interface.
  EXPECT_EQ(-1, doc->maskPixels(id, maskID + 1000, 0, 0, lent));
  EXPECT_EQ(0, doc->removeMask(id, kKLMaskTypeHidden));
  EXPECT_EQ(-1, doc->findMask(id, kKLMaskTypeHidden));
  EXPECT_EQ(-1, doc->removeAllMasks(987654));
}

TEST_F(doc_masks, TheTargetsLayerGroupCarriesItsLookAndMasksAndGivesThemBack) {
  KLDoc* doc = makeDoc({{"Layer", {1, 0, 0, 1}}, {"Below", {0, 1, 0, 1}}});
  KLLayer* layer = doc->GetLayerAtIndex(0);
  brushMask(layer, 10);
  roundBug(layer);
  layer->SetOpacity(60, -1, false);
  layer->SetBlendMode(HBXFourCC("mul "), false);
  // The set-up takes no layer argument and works on the target, so the target has to be chosen
  // first.
  doc->setTargetLayer(layer->GetLayerID());

  ASSERT_EQ(0, doc->setupLayerGroupForTarget());
  EXPECT_TRUE(doc->layerGroupActive());
  // The masks, opacity and blend mode move to the group: the layer is left at 100 and normal,
  // while the group reports the 60 and the blend mode that the layer had.
  EXPECT_EQ(0, layer->MaskCount());
  EXPECT_EQ(100, layer->GetOpacity(1));
  EXPECT_EQ(HBXFourCC("norm"), layer->GetBlendMode());
  EXPECT_EQ(60, doc->layerGroupOpacity());
  EXPECT_EQ(HBXFourCC("mul "), doc->layerGroupBlendMode());
  // The composite joins both masks. At x 2 the brush mask hides, being left of its split at 10,
  // and at x 20 both masks show.
  __ZRImage* composite = doc->createLayerGroupCompositeMaskImage(0);
  ASSERT_NE(nullptr, composite);
  EXPECT_NEAR(0.0f, maskAt(composite, 2, 10), 0.02f);   // hidden by the brush mask
  EXPECT_NEAR(1.0f, maskAt(composite, 20, 10), 0.02f);  // inside the bug, shown by the brush
  ZRImageRelease(composite);
  EXPECT_EQ(0, doc->setupLayerGroupForTarget()) << "a second set-up changes nothing";

  // Giving back must restore the two masks as separate masks, with the bug mask still holding its
  // model, and not as one flattened image.
  ASSERT_EQ(0, doc->destroyLayerGroupForTarget());
  EXPECT_FALSE(doc->layerGroupActive());
  EXPECT_EQ(60, layer->GetOpacity(1));
  EXPECT_EQ(HBXFourCC("mul "), layer->GetBlendMode());
  ASSERT_NE(nullptr, layer->GetMaskWithType(kKLMaskTypeBrush));
  ASSERT_NE(nullptr, layer->GetMaskWithType(kKLMaskTypeBug));
  EXPECT_TRUE(doc->hasBugMasks(layer));
  __ZRImage* shown = nullptr;
  ASSERT_EQ(0, doc->saver().createCompositeMaskImageForLayer(layer, &shown));
  EXPECT_NEAR(0.0f, maskAt(shown, 2, 10), 0.02f);
  EXPECT_NEAR(1.0f, maskAt(shown, 20, 10), 0.02f);
  ZRImageRelease(shown);
}

TEST_F(doc_masks, ResettingMasksIsOneUndoStepThatBringsThemBack) {
  KLDoc* doc = makeDoc({{"Layer", {1, 0, 0, 1}}});
  KLLayer* layer = doc->GetLayerAtIndex(0);
  brushMask(layer, 10);
  roundBug(layer);
  doc->setTargetLayer(layer->GetLayerID());
  doc->ResetAllMasksForSelectedLayer();
  EXPECT_EQ(0, layer->MaskCount());
  // The native layer is checked as well as the KLLayer, because the two hold their masks
  // separately and must agree.
  EXPECT_EQ(nullptr, ZRLayerGetLayerMask(layer->GetLayerRef()));
  // One step stands for the removal of both masks. It also shows that the helpers, which pass
  // false as the last argument, put nothing on the undo stack.
  EXPECT_EQ(1, doc->undoStack()->count());
  doc->undoStack()->undo();
  ASSERT_NE(nullptr, layer->GetMaskWithType(kKLMaskTypeBrush));
  EXPECT_TRUE(doc->hasBugMasks(layer));
  __ZRImage* shown = nullptr;
  ASSERT_EQ(0, doc->saver().createCompositeMaskImageForLayer(layer, &shown));
  EXPECT_NEAR(0.0f, maskAt(shown, 2, 10), 0.02f);
  EXPECT_NEAR(1.0f, maskAt(shown, 20, 10), 0.02f);
  ZRImageRelease(shown);
}

TEST_F(doc_masks, SmartStateChangesOnlyWhenItDiffersAndIsUndone) {
  KLDoc* doc = makeDoc({{"Layer", {1, 0, 0, 1}}, {"Other", {0, 1, 0, 1}}});
  // Neither layer is smart yet, and still the call leaves one entry on the stack, so the counts
  // below start from 1.
  EXPECT_EQ(0, doc->SimplifyAllSmartLayers());
  EXPECT_EQ(1, doc->undoStack()->count()) << "an empty macro";
  ASSERT_EQ(0, doc->SetLayerSmart(0, 1));
  EXPECT_TRUE(doc->GetLayerAtIndex(0)->isSmart());
  EXPECT_EQ(2, doc->undoStack()->count());
  ASSERT_EQ(0, doc->SetLayerSmart(0, 1));
  EXPECT_EQ(2, doc->undoStack()->count()) << "already smart: nothing pushed";
  doc->undoStack()->undo();
  EXPECT_FALSE(doc->GetLayerAtIndex(0)->isSmart());
  // Redoing makes the layer smart again, which gives the next call something to simplify.
  doc->undoStack()->redo();
  ASSERT_EQ(0, doc->SimplifyAllSmartLayers());
  EXPECT_FALSE(doc->GetLayerAtIndex(0)->isSmart());
}

TEST_F(doc_masks, SmartItemsAreShownInsertedAndRemovedAsUndoSteps) {
  KLDoc* doc = makeDoc({{"Layer", {1, 0, 0, 1}}});
  KLLayer* layer = doc->GetLayerAtIndex(0);
  ASSERT_EQ(0, layer->makeSmart());
  auto makeItem = [](const char* id) {
    __ZRLayerSmartItem* native = ZRLayerSmartItemCreate();
    CFStringRef text = CFStringCreateWithCString(nullptr, id, kCFStringEncodingUTF8);
    ZRLayerSmartItemSetPluginID(native, text);
    CFRelease(text);
    auto* item = new KLLayerSmartItem();
    // The wrapper is set up from the native item before the local reference to that item is
    // released. The caller gets the wrapper with a reference of its own to release.
    item->initialize(native);
    ZRLayerSmartItemRelease(native);
    return item;
  };
  // The layer list and the native layer's items, in order.
  auto items = [&]() {
    QStringList out;
    for (int i = 0; i < layer->GetSmartItemCount(); ++i) out << layer->GetSmartItemAtIndex(i)->pluginID();
    out << QString::number(CFArrayGetCount(ZRLayerGetSmartItems(layer->GetLayerRef())));
    return out;
  };
  for (const char* id : {"com.first", "com.second"}) {
    KLLayerSmartItem* item = makeItem(id);
    // Both items go in at index 0, so the later one ends up in front.
    doc->InsertSmartItem(0, 0, item, false);
    item->Release();
  }
  // The extra parentheses keep the macro from splitting the braced list at its commas.
  EXPECT_EQ((QStringList{"com.second", "com.first", "2"}), items());
  HBXUndoStack* stack = doc->undoStack();
  // Undoing the second insert takes the newest item out again; redoing puts it back.
  stack->undo();
  EXPECT_EQ((QStringList{"com.first", "1"}), items());
  stack->redo();
  EXPECT_EQ((QStringList{"com.second", "com.first", "2"}), items());

  struct Step {
    const char* name;
    std::function<void()> act;
    QString text;
    QStringList after;
    bool firstVisible;
  };
  // Hiding keeps both items and changes only the first one's visibility. Removing index 1 takes
  // out com.first, leaves one native item and has an empty undo text.
  const Step steps[] = {
      {"hide", [&] { doc->ShowSmartItem(0, 0, false); }, "Hide Smart Item", {"com.second", "com.first", "2"}, false},
      {"remove", [&] { doc->RemoveSmartItem(0, 1); }, "", {"com.second", "1"}, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    const QStringList before = items();
    step.act();
    EXPECT_EQ(step.text, stack->undoText());
    EXPECT_EQ(step.after, items());
    EXPECT_EQ(step.firstVisible, doc->IsSmartItemVisible(0, 0));
    stack->undo();
    EXPECT_EQ(before, items());
    EXPECT_TRUE(doc->IsSmartItemVisible(0, 0));
    stack->redo();
    EXPECT_EQ(step.after, items());
    // The final undo brings both items back and makes the first visible, so the next step starts
    // from the same state.
    stack->undo();
  }
}

TEST_F(doc_masks, ABugMaskWithoutModelsShowsWhatTheOtherMaskShows) {
  KLDoc* doc = makeDoc({{"Bare", {1, 0, 0, 1}}, {"Brushed", {0, 1, 0, 1}}});
  for (int i = 0; i < 2; ++i) {
    KLMask* bug = nullptr;
    ASSERT_EQ(0, doc->GetLayerAtIndex(i)->CreateMaskWithType(kKLMaskTypeBug, nullptr, bug, false));
    // Without a selector the bug mask exists but holds no shape, so it must neither hide the layer
    // nor override a brush mask beside it.
    bug->setBugModelSelectorRef(nullptr);
  }
  brushMask(doc->GetLayerAtIndex(1), 10);
  // The pointer starts as a non-null marker that is never read, so finding null afterwards proves
  // that the call wrote it.
  __ZRImage* mask = reinterpret_cast<__ZRImage*>(1);
  ASSERT_EQ(0, doc->saver().createCompositeMaskImageForLayer(doc->GetLayerAtIndex(0), &mask));
  EXPECT_EQ(nullptr, mask) << "no mask: the layer shows whole";
  ASSERT_EQ(0, doc->saver().createCompositeMaskImageForLayer(doc->GetLayerAtIndex(1), &mask));
  ASSERT_NE(nullptr, mask);
  EXPECT_NEAR(0.0f, maskAt(mask, 2, 5), 0.01f);
  EXPECT_NEAR(1.0f, maskAt(mask, 30, 5), 0.01f);
  ZRImageRelease(mask);
}

// The masking brush's target: a layer without a brush mask has a spare one of its own
// size waiting, which its first stroke takes; the target's mask stays in memory while it
// is the target, and only then.
TEST_F(doc_masks, ATargetWithoutABrushMaskHasASpareOfItsSizeThatItsFirstStrokeTakes) {
  KLDoc* doc = makeDoc({{"Small", {1, 0, 0, 1}, 255, {0, 0, 10, 8}}, {"Whole", {0, 0, 1, 1}}});
  KLLayer* small = nullptr;
  KLLayer* whole = nullptr;
  for (int32_t i = 0; i < doc->layerCount(); ++i) {
    // The layers are told apart by width, 10 against 40, so the test does not depend on their
    // order.
    KLLayer* layer = doc->GetLayerAtIndex(i);
    (layer->GetImageBounds().width == 10 ? small : whole) = layer;
  }
  ASSERT_NE(nullptr, small);
  ASSERT_NE(nullptr, whole);
  const auto bounds = [](KLMask* mask) { return ZRImageGetBounds(mask->getMaskImage()); };
  // Reads the flag that keeps a mask's image in memory.
  const auto resident = [](KLMask* mask) { return mask->getMaskImage()->GetKeepResident(); };

  doc->setTargetLayer(whole->GetLayerID());
  KLMask* spare = doc->spareBrushMask();
  ASSERT_NE(nullptr, spare);
  EXPECT_EQ(40, bounds(spare).width);
  EXPECT_TRUE(resident(spare));
  EXPECT_EQ(nullptr, whole->GetMaskWithType(kKLMaskTypeBrush)) << "the layer itself is left as it is";

  // A layer of another size gets a spare of its own.
  doc->setTargetLayer(small->GetLayerID());
  spare = doc->spareBrushMask();
  ASSERT_NE(nullptr, spare);
  EXPECT_EQ(10, bounds(spare).width);
  EXPECT_EQ(8, bounds(spare).height);
  // The first stroke takes it; a layer it does not fit gets a new mask instead.
  EXPECT_EQ(0, doc->createMaskForBrushing(small));
  // The pointers are compared, since the layer must receive the waiting mask itself and not a
  // copy. Afterwards no spare is left until another target needs one.
  EXPECT_EQ(spare, small->GetMaskWithType(kKLMaskTypeBrush));
  EXPECT_EQ(nullptr, doc->spareBrushMask());
  EXPECT_NE(nullptr, ZRLayerGetLayerMask(small->GetLayerRef())) << "the saved document has the mask";
  EXPECT_EQ(kZRNoErr, doc->createMaskForBrushing(small)) << "a second stroke finds the mask";
  EXPECT_EQ(spare, small->GetMaskWithType(kKLMaskTypeBrush));

  // Leaving the layer lets its mask go from memory; the new target's spare is made.
  doc->setTargetLayer(whole->GetLayerID());
  EXPECT_FALSE(resident(small->GetMaskWithType(kKLMaskTypeBrush)));
  ASSERT_NE(nullptr, doc->spareBrushMask());
  EXPECT_EQ(40, bounds(doc->spareBrushMask()).width);
  // Back on the layer with a mask: that mask is kept, and no spare is needed for it.
  KLMask* waiting = doc->spareBrushMask();
  doc->setTargetLayer(small->GetLayerID());
  EXPECT_TRUE(resident(small->GetMaskWithType(kKLMaskTypeBrush)));
  EXPECT_EQ(waiting, doc->spareBrushMask());
}

}  // namespace
