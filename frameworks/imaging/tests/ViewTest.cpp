// The preview view: its composite against the document merge, split display, the mask
// content modes, zoom arithmetic and a layer leaving the model while it is drawn.
#include "ViewTestSupport.h"

#include <ZREffects/ZREffects.h>

#include <ZRCore/BaseTileColumnSet.h>

#include <algorithm>
#include <string>

using namespace imagingtest;

namespace {

constexpr RGBA kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1};

// Two layers (upper over lower) of a w x h canvas in a model, shown by a view.
struct TwoLayers {
  TwoLayers(int32_t w, int32_t h, RGBA upperColor, RGBA lowerColor)
      : upperSource(w, h, Solid(w * h, upperColor)),
        lowerSource(w, h, Solid(w * h, lowerColor)),
        upper(MakeLayer(2, w, h, upperSource)),
        lower(MakeLayer(1, w, h, lowerSource)) {
    EXPECT_EQ(ZRPreviewModelInsertLayer(model.get(), lower.get(), kZRPreviewInsertTop, 0), 0);
    EXPECT_EQ(ZRPreviewModelInsertLayer(model.get(), upper.get(), kZRPreviewInsertTop, 0), 0);
    view.reset(ZRPreviewViewCreate(model.get()));
    EXPECT_EQ(ZRPreviewViewSetCanvasSize(view.get(), ZRSize{w, h}), 0);
  }
  PictureSource upperSource, lowerSource;
  Model model{ZRPreviewModelCreate()};
  Layer upper, lower;
  View view;
};

// What the document's merge makes of the same pictures: the upper one laid over the lower
// one by the effects engine.
std::vector<RGBA> Merged(int32_t w, int32_t h, RGBA upper, RGBA lower, ZRBlendMode mode, float opacity) {
  const ZRRect rect{0, 0, w, h};
  Image up, down, out;
  for (auto [image, color] : {std::pair<Image*, RGBA>{&up, upper}, {&down, lower}}) {
    EXPECT_EQ(ZRImageCreateWithParams2(rect, 32, 4, kZRColorSpaceRGB, 1, kZRImageDataSourceMemory, image->out()), 0);
    const float c[4] = {color.r, color.g, color.b, color.a};
    EXPECT_EQ(ZREffectsFillColor(image->get(), rect, c), 0);
  }
  EXPECT_EQ(ZRImageCreateWithParams2(rect, 32, 4, kZRColorSpaceRGB, 1, kZRImageDataSourceMemory, out.out()), 0);
  EXPECT_EQ(ZRImageFillTransparent(out.get()), 0);
  EXPECT_EQ(ZREffectsBlendImagesWithOpacitiesAndMasks(down.get(), nullptr, out.get(), nullptr, out.get(),
                                                      ZRFourCharCode("norm"), 1.0f, 1.0f, rect),
            0);
  EXPECT_EQ(ZREffectsBlendImagesWithOpacitiesAndMasks(up.get(), nullptr, out.get(), nullptr, out.get(), mode, opacity,
                                                      1.0f, rect),
            0);
  return Pixels(out.get());
}

}  // namespace

// The composite at mip 0 is the document merge, pixel for pixel, and the hand-computed
// colours of the three merges the layer renderer pins.
TEST(imaging_view, CompositeAtMip0IsTheMerge) {
  struct Case {
    const char* name;
    RGBA upper, lower;
    ZRBlendMode mode;
    float opacity;
    RGBA expected;
  };
  const Case cases[] = {
      {"opaque red over blue", kRed, kBlue, static_cast<ZRBlendMode>(ZRFourCharCode("norm")), 1.0f, kRed},
      {"red at 50 % over blue", kRed, kBlue, static_cast<ZRBlendMode>(ZRFourCharCode("norm")), 0.5f, {0.5f, 0.0f, 0.5f, 1.0f}},
      {"multiply", {0.5f, 0.5f, 0.5f, 1.0f}, {0.8f, 0.4f, 1.0f, 1.0f}, static_cast<ZRBlendMode>(ZRFourCharCode("mul ")), 1.0f, {0.4f, 0.2f, 0.5f, 1.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TwoLayers doc(3, 3, c.upper, c.lower);
    const ZRBlendMode mode = c.mode;
    ASSERT_EQ(ZRPreviewLayerSetBlendMode(doc.upper.get(), mode, kZRPreviewFacetAll), 0);
    ASSERT_EQ(ZRPreviewLayerSetOpacity(doc.upper.get(), c.opacity, kZRPreviewFacetAll), 0);
    Image composite;
    ASSERT_EQ(ZRPreviewViewCreateCompositeImage(doc.view.get(), 0, kZRPreviewFacetSingle, 0, composite.out()), 0);
    const std::vector<RGBA> shown = Pixels(composite.get());
    const std::vector<RGBA> merged = Merged(3, 3, c.upper, c.lower, mode, c.opacity);
    ASSERT_EQ(shown.size(), 9u);
    for (size_t i = 0; i < shown.size(); ++i) {
      EXPECT_EQ(shown[i].r, merged[i].r);
      EXPECT_EQ(shown[i].g, merged[i].g);
      EXPECT_EQ(shown[i].b, merged[i].b);
      EXPECT_EQ(shown[i].a, merged[i].a);
      EXPECT_NEAR(shown[i].r, c.expected.r, 1e-6);
      EXPECT_NEAR(shown[i].g, c.expected.g, 1e-6);
      EXPECT_NEAR(shown[i].b, c.expected.b, 1e-6);
      EXPECT_NEAR(shown[i].a, 1.0f, 1e-6);
    }
  }
}

// A layer hidden in the single view and visible in facet 8 shows only in the half that
// facet 8 draws, and not at all in the single view.
TEST(imaging_view, SplitShowsEachFacetInItsHalf) {
  TwoLayers doc(4, 2, kRed, kBlue);
  ASSERT_EQ(ZRPreviewLayerSetVisible(doc.upper.get(), false, kZRPreviewFacetAll), 0);
  ASSERT_EQ(ZRPreviewLayerSetVisible(doc.upper.get(), true, kZRPreviewFacetAfterLeftRight), 0);
  ASSERT_EQ(ZRPreviewViewSetViewportSize(doc.view.get(), ZRSize{4, 2}), 0);
  ASSERT_EQ(ZRPreviewViewSetZoomStop(doc.view.get(), kZRPreviewZoom100), 0);

  const auto redColumns = [&](ZRPreviewDisplayMode mode) {
    EXPECT_EQ(ZRPreviewViewSetDisplayMode(doc.view.get(), mode), 0);
    Image shown;
    EXPECT_EQ(ZRPreviewViewCreateViewportImage(doc.view.get(), shown.out()), 0);
    const std::vector<uint8_t> bytes = Bytes(shown.get());
    std::string columns;
    for (int x = 0; x < 4; ++x) {
      const bool red = bytes[x * 4] == 255 && bytes[x * 4 + 2] == 0;
      const bool blue = bytes[x * 4] == 0 && bytes[x * 4 + 2] == 255;
      columns += red ? 'R' : blue ? 'B' : '?';
      EXPECT_EQ(bytes[x * 4], bytes[(4 + x) * 4]) << "both rows alike";
    }
    return columns;
  };
  EXPECT_EQ(redColumns(kZRPreviewDisplaySingle), "BBBB");
  EXPECT_EQ(redColumns(kZRPreviewDisplaySplitH), "BBRR");
}

// Content modes on a two-pixel mask (0, 1) selected for display on a green layer: grey
// shows the mask, overlay tints only the empty pixel, normal shows the image.
TEST(imaging_view, ContentModesShowTheSelectedMask) {
  PictureSource pixels(2, 1, Solid(2, {0, 1, 0, 1}));
  PictureSource maskPixels(2, 1, std::vector<uint8_t>{0, 255});
  Model model(ZRPreviewModelCreate());
  Layer layer = MakeLayer(1, 2, 1, pixels);
  Mask mask(ZRPreviewMaskCreate());
  ASSERT_EQ(ZRPreviewMaskInitWithDataSource(mask.get(), kZRPreviewMaskKindHidden, 7, maskPixels.get()), 0);
  ASSERT_EQ(ZRPreviewLayerAppendMask(layer.get(), mask.get()), 0);
  ASSERT_EQ(ZRPreviewLayerSelectMask(layer.get(), mask.get()), 0);
  ASSERT_EQ(ZRPreviewModelInsertLayer(model.get(), layer.get(), kZRPreviewInsertTop, 0), 0);
  ASSERT_EQ(ZRPreviewModelSelectLayer(model.get(), layer.get()), 0);
  View view(ZRPreviewViewCreate(model.get()));
  ASSERT_EQ(ZRPreviewViewSetViewportSize(view.get(), ZRSize{2, 1}), 0);
  ASSERT_EQ(ZRPreviewViewSetZoomStop(view.get(), kZRPreviewZoom100), 0);
  ASSERT_EQ(ZRPreviewViewSetMaskOverlayColor(view.get(), 1, 0, 0), 0);

  struct Case {
    ZRPreviewContentMode mode;
    uint8_t first[3], second[3];
  };
  const Case cases[] = {
      {kZRPreviewContentGray, {0, 0, 0}, {255, 255, 255}},
      {kZRPreviewContentOverlay, {128, 128, 0}, {0, 255, 0}},
      {kZRPreviewContentNormal, {0, 255, 0}, {0, 255, 0}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(ZRPreviewViewSetContentMode(view.get(), c.mode, kZRPreviewFacetAll), 0);
    Image shown;
    ASSERT_EQ(ZRPreviewViewCreateViewportImage(view.get(), shown.out()), 0);
    const std::vector<uint8_t> bytes = Bytes(shown.get());
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(bytes[i], c.first[i]) << "pixel 0 plane " << i << " mode " << std::hex << c.mode;
      EXPECT_EQ(bytes[4 + i], c.second[i]) << "pixel 1 plane " << i << " mode " << std::hex << c.mode;
    }
  }
}

// Stops and magnifications, the clamp, and zooming to a rectangle partly off the canvas.
TEST(imaging_view, ZoomArithmetic) {
  struct Stop {
    ZRPreviewZoomStop stop;
    float mag;
  };
  Model model(ZRPreviewModelCreate());
  View view(ZRPreviewViewCreate(model.get()));
  ASSERT_EQ(ZRPreviewViewSetCanvasSize(view.get(), ZRSize{1000, 800}), 0);
  ASSERT_EQ(ZRPreviewViewSetViewportSize(view.get(), ZRSize{200, 100}), 0);
  for (const Stop& s : {Stop{kZRPreviewZoom100, 1.0f}, Stop{kZRPreviewZoom50, 0.5f}, Stop{kZRPreviewZoom25, 0.25f},
                        Stop{kZRPreviewZoomFit, 0.125f}, Stop{kZRPreviewZoomFill, 0.2f}}) {
    EXPECT_FLOAT_EQ(ZRPreviewViewGetMagFromZoomStop(view.get(), s.stop), s.mag);
    ASSERT_EQ(ZRPreviewViewSetZoomStop(view.get(), s.stop), 0);
    EXPECT_FLOAT_EQ(ZRPreviewViewGetScreenMag(view.get()), s.mag);
  }
  EXPECT_EQ(ZRPreviewViewGetZoomStopFromMag(1.0f), kZRPreviewZoom100);
  EXPECT_EQ(ZRPreviewViewGetZoomStopFromMag(0.5f), kZRPreviewZoom50);
  EXPECT_EQ(ZRPreviewViewGetZoomStopFromMag(0.25f), kZRPreviewZoom25);
  EXPECT_EQ(ZRPreviewViewGetZoomStopFromMag(0.33f), kZRPreviewZoomOther);

  // Held to the limits.
  ASSERT_EQ(ZRPreviewViewSetScreenMag(view.get(), 1000.0f), 0);
  EXPECT_FLOAT_EQ(ZRPreviewViewGetScreenMag(view.get()), ZRPreviewViewGetMaxMag(view.get()));
  ASSERT_EQ(ZRPreviewViewSetScreenMag(view.get(), 1e-6f), 0);
  EXPECT_FLOAT_EQ(ZRPreviewViewGetScreenMag(view.get()), ZRPreviewViewGetMinMag(view.get()));
  EXPECT_EQ(ZRPreviewViewSetScreenMag(view.get(), -1.0f), kZRBadArgumentErr);

  // Half of this rectangle lies off the canvas: the view zooms to the half inside (50 x 50
  // at the right edge fills the viewport's height at 2x; the scene stays on the canvas).
  ASSERT_EQ(ZRPreviewViewZoomToRect(view.get(), 950, 400, 100, 50, 1.0f), 0);
  EXPECT_FLOAT_EQ(ZRPreviewViewGetScreenMag(view.get()), 2.0f);
  ZRPreviewScene visible{};
  ASSERT_EQ(ZRPreviewViewGetVisibleScene(view.get(), &visible), 0);
  EXPECT_FLOAT_EQ(visible.rect.x, 900.0f);
  EXPECT_FLOAT_EQ(visible.rect.y, 400.0f);
  EXPECT_FLOAT_EQ(visible.rect.width, 100.0f);
  EXPECT_FLOAT_EQ(visible.rect.height, 50.0f);

  // An empty rectangle, or one wholly off the canvas, keeps the view.
  for (ZRRect r : {ZRRect{10, 10, 0, 40}, ZRRect{2000, 10, 50, 50}, ZRRect{-300, -300, 100, 100}}) {
    ASSERT_EQ(ZRPreviewViewZoomToRect(view.get(), r.x, r.y, r.width, r.height, 1.0f), 0);
    ZRPreviewScene after{};
    ASSERT_EQ(ZRPreviewViewGetVisibleScene(view.get(), &after), 0);
    EXPECT_EQ(std::memcmp(&after, &visible, sizeof after), 0);
  }

  // Zooming in at a point keeps the canvas point under it.
  ASSERT_EQ(ZRPreviewViewSetZoomStop(view.get(), kZRPreviewZoom100), 0);
  ASSERT_EQ(ZRPreviewViewSetCenter(view.get(), ZRPointF{500, 400}), 0);
  ZRPointF before{}, after{};
  ASSERT_EQ(ZRPreviewViewLocalToCanvasPoint(view.get(), ZRPointF{30, 20}, &before), 0);
  ASSERT_EQ(ZRPreviewViewZoomIn(view.get(), 30, 20), 0);
  EXPECT_FLOAT_EQ(ZRPreviewViewGetScreenMag(view.get()), 2.0f);
  ASSERT_EQ(ZRPreviewViewLocalToCanvasPoint(view.get(), ZRPointF{30, 20}, &after), 0);
  EXPECT_NEAR(after.x, before.x, 1e-3);
  EXPECT_NEAR(after.y, before.y, 1e-3);
}

// A layer taken out of the model while the composite runs (here by the data source of the
// layer below, as the main thread could do at any moment) is skipped, never read.
TEST(imaging_view, LayerRemovedDuringCompositeIsSkipped) {
  TwoLayers doc(3, 3, kRed, kBlue);
  bool removed = false;
  doc.lowerSource.onRead = [&] {
    if (removed) return;
    removed = true;
    EXPECT_EQ(ZRPreviewModelRemoveLayer(doc.model.get(), doc.upper.get()), 0);
    doc.upper.reset();  // the model's reference was the last one outside the draw
  };
  Image composite;
  ASSERT_EQ(ZRPreviewViewCreateCompositeImage(doc.view.get(), 0, kZRPreviewFacetSingle, 0, composite.out()), 0);
  ASSERT_TRUE(removed);
  for (const RGBA& p : Pixels(composite.get())) {
    EXPECT_EQ(p.r, 0.0f);
    EXPECT_EQ(p.b, 1.0f);
  }
}

// A layer whose source is rebound to an image of another size (the layer was scaled,
// cropped or trimmed) is drawn at the source's new size from then on, not stretched to the
// size it was made with.
TEST(imaging_view, ALayerTakesTheSizeOfItsReboundSource) {
  PictureSource blue(4, 2, Solid(8, kBlue)), red(2, 1, Solid(2, kRed));
  Model model(ZRPreviewModelCreate());
  // The upper layer was made 4 x 2; its source now holds a 2 x 1 picture.
  Layer lower = MakeLayer(1, 4, 2, blue), upper = MakeLayer(2, 4, 2, red);
  ASSERT_EQ(ZRPreviewModelInsertLayer(model.get(), lower.get(), kZRPreviewInsertTop, 0), 0);
  ASSERT_EQ(ZRPreviewModelInsertLayer(model.get(), upper.get(), kZRPreviewInsertTop, 0), 0);
  View view(ZRPreviewViewCreate(model.get()));
  ASSERT_EQ(ZRPreviewViewSetCanvasSize(view.get(), ZRSize{4, 2}), 0);
  const auto redPixels = [&] {
    Image composite;
    EXPECT_EQ(ZRPreviewViewCreateCompositeImage(view.get(), 0, kZRPreviewFacetSingle, 0, composite.out()), 0);
    int count = 0;
    if (composite.get())
      for (const RGBA& p : Pixels(composite.get())) count += p.r > 0.5f;
    return count;
  };
  // Until the source says otherwise the layer keeps the size it was made with.
  EXPECT_EQ(8, redPixels());
  const ZRPreviewScene rebound{ZRRectF{0, 0, 2, 1}, 1.0f, 1.0f};
  ASSERT_EQ(ZRPreviewDataSourceSetFullScene(red.get(), &rebound), 0);
  EXPECT_EQ(2, redPixels());
  EXPECT_EQ(2, ZRPreviewLayerGetSize(upper.get()).width);
  EXPECT_EQ(1, ZRPreviewLayerGetSize(upper.get()).height);
}

// Lower levels composite the same picture smaller.
TEST(imaging_view, CompositeAtALowerLevel) {
  TwoLayers doc(8, 4, kRed, kBlue);
  Image composite;
  ASSERT_EQ(ZRPreviewViewCreateCompositeImage(doc.view.get(), 1, kZRPreviewFacetSingle, 0, composite.out()), 0);
  const ZRRect bounds = ZRImageGetBounds(composite.get());
  EXPECT_EQ(bounds.width, 4);
  EXPECT_EQ(bounds.height, 2);
  for (const RGBA& p : Pixels(composite.get())) EXPECT_NEAR(p.r, 1.0f, 1e-6);
  EXPECT_EQ(ZRPreviewViewCreateCompositeImage(doc.view.get(), 20, kZRPreviewFacetSingle, 0, composite.out()),
            kZRBadArgumentErr);
}

// A layer's shown mask cuts it out where it is empty, and a group (the target layer's group
// id) lays its layers together before its own opacity applies.
TEST(imaging_view, MasksAndGroupsComposite) {
  PictureSource blue(2, 1, Solid(2, kBlue)), red(2, 1, Solid(2, kRed));
  PictureSource maskPixels(2, 1, std::vector<uint8_t>{0, 255});
  Model model(ZRPreviewModelCreate());
  Layer lower = MakeLayer(1, 2, 1, blue), upper = MakeLayer(2, 2, 1, red);
  Mask mask(ZRPreviewMaskCreate());
  ASSERT_EQ(ZRPreviewMaskInitWithDataSource(mask.get(), kZRPreviewMaskKindNormal, 3, maskPixels.get()), 0);
  ASSERT_EQ(ZRPreviewLayerAppendMask(upper.get(), mask.get()), 0);
  Layer group(ZRPreviewLayerCreate());
  ASSERT_EQ(ZRPreviewLayerInitAsGroup(group.get(), kZRPreviewLayerGroupID), 0);
  ASSERT_EQ(ZRPreviewModelInsertLayer(model.get(), lower.get(), kZRPreviewInsertTop, 0), 0);
  ASSERT_EQ(ZRPreviewModelInsertLayer(model.get(), group.get(), kZRPreviewInsertTop, 0), 0);
  ASSERT_EQ(ZRPreviewModelInsertLayerIntoGroup(model.get(), group.get(), upper.get(), kZRPreviewInsertTop, 0), 0);
  View view(ZRPreviewViewCreate(model.get()));
  ASSERT_EQ(ZRPreviewViewSetCanvasSize(view.get(), ZRSize{2, 1}), 0);

  const auto composite = [&] {
    Image image;
    EXPECT_EQ(ZRPreviewViewCreateCompositeImage(view.get(), 0, kZRPreviewFacetSingle, 0, image.out()), 0);
    return Pixels(image.get());
  };
  std::vector<RGBA> shown = composite();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].r, 0.0f) << "masked out: the blue below";
  EXPECT_EQ(shown[0].b, 1.0f);
  EXPECT_EQ(shown[1].r, 1.0f) << "inside the mask: the red";

  ASSERT_EQ(ZRPreviewLayerSetOpacity(group.get(), 0.5f, kZRPreviewFacetAll), 0);
  shown = composite();
  EXPECT_NEAR(shown[1].r, 0.5f, 1e-6);
  EXPECT_NEAR(shown[1].b, 0.5f, 1e-6);
  EXPECT_EQ(shown[0].b, 1.0f);
}

// The layer tiles a drawing pass reads: per canvas cell of the draw level, the tiles of each
// visible layer's image (at that level) that reach into it; groups list their layers; a
// facet the display mode does not show lists nothing.
TEST(imaging_view, VisibleTilesNameTheLayerTilesUnderEachCell) {
  PictureSource pixel(1, 1, Solid(1, kRed));
  Model model(ZRPreviewModelCreate());
  Layer whole(ZRPreviewLayerCreate()), small(ZRPreviewLayerCreate());
  ASSERT_EQ(ZRPreviewLayerInit(whole.get(), 1, 1200, 700, kZRPreviewImageModeRGBA16, pixel.get()), 0);
  ASSERT_EQ(ZRPreviewLayerInit(small.get(), 2, 300, 300, kZRPreviewImageModeRGBA16, pixel.get()), 0);
  const ZROrientation placed{600.0f, 400.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f};
  ASSERT_EQ(ZRPreviewLayerSetOrientation(small.get(), &placed), 0);
  Layer group(ZRPreviewLayerCreate());
  ASSERT_EQ(ZRPreviewLayerInitAsGroup(group.get(), kZRPreviewLayerGroupID), 0);
  ASSERT_EQ(ZRPreviewModelInsertLayer(model.get(), whole.get(), kZRPreviewInsertTop, 0), 0);
  ASSERT_EQ(ZRPreviewModelInsertLayer(model.get(), group.get(), kZRPreviewInsertTop, 0), 0);
  ASSERT_EQ(ZRPreviewModelInsertLayerIntoGroup(model.get(), group.get(), small.get(), kZRPreviewInsertTop, 0), 0);
  View view(ZRPreviewViewCreate(model.get()));
  ASSERT_EQ(ZRPreviewViewSetCanvasSize(view.get(), ZRSize{1200, 700}), 0);
  ASSERT_EQ(ZRPreviewViewSetViewportSize(view.get(), ZRSize{1200, 700}), 0);
  ASSERT_EQ(ZRPreviewViewSetZoomStop(view.get(), kZRPreviewZoom100), 0);
  ASSERT_EQ(ZRPreviewViewSetCenter(view.get(), ZRPointF{600, 350}), 0);

  // "cell row, cell column: id tile row tile column" of every item.
  const auto listed = [&](ZRPreviewDisplayModeFacet facet, int32_t& level) {
    BaseTileColumnSet* tiles = nullptr;
    EXPECT_EQ(ZRPreviewViewCreateVisibleTiles(view.get(), facet, &tiles), 0);
    std::vector<std::string> out;
    if (!tiles) return out;
    level = tiles->level;
    for (int32_t s = 0; s < tiles->count(); ++s) {
      const BaseTileSet* set = tiles->setAt(s);
      for (int32_t i = 0; i < set->count(); ++i) {
        const BaseTileItem* item = set->itemAt(i);
        out.push_back(std::to_string(set->row) + "," + std::to_string(set->col) + ": " + std::to_string(item->itemID) +
                      " " + std::to_string(item->row) + " " + std::to_string(item->col));
        EXPECT_EQ(item->subID, -1);
        EXPECT_EQ(item->type, 1);
      }
    }
    tiles->Release();
    std::sort(out.begin(), out.end());
    return out;
  };
  int32_t level = -1;
  EXPECT_EQ(listed(kZRPreviewFacetSingle, level),
            (std::vector<std::string>{"0,0: 1 0 0", "0,1: 1 0 1", "0,1: 2 0 0", "0,2: 1 0 2", "1,0: 1 1 0",
                                      "1,1: 1 1 1", "1,1: 2 0 0", "1,2: 1 1 2"}));
  EXPECT_EQ(level, 0);
  EXPECT_EQ(ZRPreviewViewGetDrawLevel(view.get()), 0);

  // At 50 % the canvas is 600 x 350 pixels of level 1: two cells, the large image two tiles.
  ASSERT_EQ(ZRPreviewViewSetZoomStop(view.get(), kZRPreviewZoom50), 0);
  EXPECT_EQ(listed(kZRPreviewFacetSingle, level),
            (std::vector<std::string>{"0,0: 1 0 0", "0,0: 2 0 0", "0,1: 1 0 1"}));
  EXPECT_EQ(level, 1);

  // Only what the viewport shows: its top-left quarter at 100 %.
  ASSERT_EQ(ZRPreviewViewSetZoomStop(view.get(), kZRPreviewZoom100), 0);
  ASSERT_EQ(ZRPreviewViewSetViewportSize(view.get(), ZRSize{400, 300}), 0);
  ASSERT_EQ(ZRPreviewViewSetCenter(view.get(), ZRPointF{200, 150}), 0);
  EXPECT_EQ(listed(kZRPreviewFacetSingle, level), (std::vector<std::string>{"0,0: 1 0 0"}));

  // A hidden layer, or a facet that is not shown, lists nothing.
  ASSERT_EQ(ZRPreviewLayerSetVisible(whole.get(), false, kZRPreviewFacetAll), 0);
  EXPECT_TRUE(listed(kZRPreviewFacetSingle, level).empty());
  ASSERT_EQ(ZRPreviewLayerSetVisible(whole.get(), true, kZRPreviewFacetAll), 0);
  EXPECT_TRUE(listed(kZRPreviewFacetBeforeLeftRight, level).empty());
  EXPECT_EQ(ZRPreviewViewCreateVisibleTiles(nullptr, kZRPreviewFacetSingle, nullptr), kZRBadArgumentErr);

  // A layer whose image took another size lists the tiles of that size: grown from one tile
  // to six, and back. A group has no size, and a size of nothing is refused.
  ASSERT_EQ(ZRPreviewViewSetViewportSize(view.get(), ZRSize{1200, 700}), 0);
  ASSERT_EQ(ZRPreviewViewSetCenter(view.get(), ZRPointF{600, 350}), 0);
  ASSERT_EQ(ZRPreviewLayerSetVisible(small.get(), false, kZRPreviewFacetAll), 0);
  ASSERT_EQ(ZRPreviewLayerSetSize(whole.get(), 300, 200), 0);
  EXPECT_EQ(ZRPreviewLayerGetSize(whole.get()).width, 300);
  EXPECT_EQ(listed(kZRPreviewFacetSingle, level), (std::vector<std::string>{"0,0: 1 0 0"}));
  ASSERT_EQ(ZRPreviewLayerSetSize(whole.get(), 1200, 700), 0);
  EXPECT_EQ(listed(kZRPreviewFacetSingle, level),
            (std::vector<std::string>{"0,0: 1 0 0", "0,1: 1 0 1", "0,2: 1 0 2", "1,0: 1 1 0", "1,1: 1 1 1", "1,2: 1 1 2"}));
  EXPECT_EQ(ZRPreviewLayerSetSize(group.get(), 10, 10), kZRNotSupportedErr);
  EXPECT_EQ(ZRPreviewLayerSetSize(whole.get(), 0, 10), kZRBadArgumentErr);
  EXPECT_EQ(ZRPreviewLayerGetSize(whole.get()).height, 700);
}

// What a layer's masks show together, rendered into a mask image of the layer's own
// pixels: the product of the shown masks (hidden ones left out), full where none shows.
TEST(imaging_view, ALayersCompositeMaskIsTheProductOfItsShownMasks) {
  PictureSource pixels(3, 1, Solid(3, kRed));
  PictureSource first(3, 1, std::vector<uint8_t>{0, 255, 255}), second(3, 1, std::vector<uint8_t>{255, 255, 51});
  PictureSource hiddenPixels(3, 1, std::vector<uint8_t>{0, 0, 0});
  Layer layer = MakeLayer(1, 3, 1, pixels);
  const auto render = [&](int32_t depth) {
    Image out;
    EXPECT_EQ(ZRImageCreateWithParams2(ZRRect{40, 7, 3, 1}, depth, 1, kZRColorSpaceGray, 0, kZRImageDataSourceMemory,
                                       out.out()),
              0);
    EXPECT_EQ(ZRPreviewLayerRenderCompositeMask(layer.get(), out.get()), 0);
    std::vector<float> values(3);
    EXPECT_EQ(ZRImageRead2(out.get(), ZRRect{40, 7, 3, 1}, 0, -1, values.data(), 0, 0), 0);
    return values;
  };
  // No mask: everything shows (floats are read as they are stored).
  EXPECT_EQ(render(32), (std::vector<float>{1.0f, 1.0f, 1.0f}));

  Mask a(ZRPreviewMaskCreate()), b(ZRPreviewMaskCreate()), hidden(ZRPreviewMaskCreate());
  ASSERT_EQ(ZRPreviewMaskInitWithDataSource(a.get(), kZRPreviewMaskKindNormal, 2, first.get()), 0);
  ASSERT_EQ(ZRPreviewMaskInitWithDataSource(b.get(), kZRPreviewMaskKindNormal, 3, second.get()), 0);
  ASSERT_EQ(ZRPreviewMaskInitWithDataSource(hidden.get(), kZRPreviewMaskKindHidden, 4, hiddenPixels.get()), 0);
  for (__ZRPreviewMask* mask : {a.get(), b.get(), hidden.get()}) ASSERT_EQ(ZRPreviewLayerAppendMask(layer.get(), mask), 0);
  const std::vector<float> shown = render(32);
  EXPECT_FLOAT_EQ(shown[0], 0.0f);
  EXPECT_FLOAT_EQ(shown[1], 1.0f);
  EXPECT_NEAR(shown[2], 0.2f, 1e-6);

  Image wide;
  ASSERT_EQ(ZRImageCreateWithParams2(ZRRect{0, 0, 3, 1}, 8, 3, kZRColorSpaceRGB, 0, kZRImageDataSourceMemory,
                                     wide.out()),
            0);
  EXPECT_EQ(ZRPreviewLayerRenderCompositeMask(layer.get(), wide.get()), kZRUnsupportedDepthErr);
  Layer group(ZRPreviewLayerCreate());
  ASSERT_EQ(ZRPreviewLayerInitAsGroup(group.get(), 9), 0);
  Image single;
  ASSERT_EQ(ZRImageCreateWithParams2(ZRRect{0, 0, 3, 1}, 8, 1, kZRColorSpaceGray, 0, kZRImageDataSourceMemory,
                                     single.out()),
            0);
  EXPECT_EQ(ZRPreviewLayerRenderCompositeMask(group.get(), single.get()), kZRNotSupportedErr);
  EXPECT_EQ(ZRPreviewLayerRenderCompositeMask(nullptr, single.get()), kZRBadArgumentErr);
}
