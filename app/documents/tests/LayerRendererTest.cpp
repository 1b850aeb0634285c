// The renderer: merges against pixels worked out by hand and against a plain compositing
// loop, layer order (the top layer comes first), masks that count and masks that do not;
// crop-back geometry and pixels, outside crops, rescales and snapshot restores.
#include "KLLayer.h"
#include "LayerTestSupport.h"
#include "LayerUndoObject.h"
#include "ZRRenderer.h"

#include <ZRDocument/ZRMask.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace layertest;

// What the document does to flatten: an accumulating layer that starts cleared, then every
// layer from the bottom (last) to the top (first) merged onto it.
Layer flatten(const std::vector<__ZRLayer*>& topFirst, ZRRect bounds) {
  // The same layer serves as lower input and as target, so every merge reads what the merge before
  // it left. For {top, bottom} the bottom goes onto the cleared layer first and the top onto that
  // result.
  __ZRLayer* result = makeLayer(bounds, {0, 0, 0, 0}, true, "merged");
  for (auto it = topFirst.rbegin(); it != topFirst.rend(); ++it)
    EXPECT_EQ(0, ZRRenderer::MergeLayers(*it, result, result, nullptr));
  return Layer(result);
}

// Coordinates count from the image's own top left corner, and samples are interleaved: in a 4-wide
// RGBA image, pixel (2, 2) starts at (2 * 4 + 2) * 4 = 40. The answer has one entry per plane, so
// an expected RGBA list matches only an image with four planes.
std::vector<int> pixel8(__ZRImage* image, int x, int y) {
  const std::vector<float> all = readAll(image);
  const int planes = ZRImageGetNumPlanes(image);
  std::vector<int> out;
  for (int p = 0; p < planes; ++p)
    out.push_back(static_cast<int>(std::lround(all[size_t((y * ZRImageGetWidth(image) + x) * planes + p)] * 255)));
  return out;
}

TEST(LayerMerge, TwoLayersAgainstHandWorkedPixels) {
  struct Case {
    const char* name;
    std::vector<float> upper, lower;
    int opacity;
    ZRBlendMode mode;
    std::vector<int> expected;  // RGBA of the flattened pixel
  };
  // Half red: 128 / 255 is 0.502, so red gives 128 and blue keeps 255 * 0.498 = 127. Multiply
  // takes the product of each channel. Screen is 1 - (1 - a)(1 - b): 1 - 0.8 * 0.4 = 0.68 gives
  // 173, and 1 - 0.6 * 0.6 = 0.64 gives 163.
  const Case cases[] = {
      {"opaque red over blue", {1, 0, 0}, {0, 0, 1}, 255, key("norm"), {255, 0, 0, 255}},
      {"half red over blue", {1, 0, 0}, {0, 0, 1}, 128, key("norm"), {128, 0, 127, 255}},
      {"multiply", {128 / 255.0f, 1, 51 / 255.0f}, {1, 128 / 255.0f, 1}, 255, key("mul "), {128, 128, 51, 255}},
      {"screen", {0.2f, 0.4f, 0}, {0.6f, 0.4f, 1}, 255, key("scrn"), {173, 163, 255, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The inputs have three colour values but the expected pixel has four: the alpha comes from
    // the accumulating layer, which the opaque bottom layer brings to 255.
    Layer top(makeLayer({0, 0, 4, 3}, c.upper)), bottom(makeLayer({0, 0, 4, 3}, c.lower));
    ZRLayerSetOpacity(top.get(), c.opacity);
    ZRLayerSetBlend(top.get(), c.mode);
    Layer merged = flatten({top.get(), bottom.get()}, {0, 0, 4, 3});
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x) EXPECT_EQ(c.expected, pixel8(ZRLayerGetImage(merged.get()), x, y));
  }
}

// Straight-alpha "over" of the upper picture onto the lower, sample by sample.
std::vector<float> referenceOver(const std::vector<float>& upper, float upperOpacity, const std::vector<float>& lower) {
  // Both pictures must be interleaved RGBA of the same size, since one index walks through both.
  std::vector<float> out(lower.size());
  for (size_t i = 0; i < lower.size(); i += 4) {
    const float as = upper[i + 3] * upperOpacity, ab = lower[i + 3];
    // With both alphas at 0.5 this gives 0.5 + 0.5 * 0.5 = 0.75.
    const float a = as + ab * (1 - as);
    // Colours are weighted by coverage and divided by the new alpha to stay straight. For the 0.75
    // above, the upper counts 0.5 / 0.75 and the lower 0.25 / 0.75. Where nothing covers, the
    // guard avoids dividing by zero.
    for (int p = 0; p < 3; ++p) out[i + p] = a > 0 ? (as * upper[i + p] + ab * (1 - as) * lower[i + p]) / a : 0;
    out[i + 3] = a;
  }
  return out;
}

TEST(LayerMerge, PartlyTransparentLayersMatchPlainCompositing) {
  // Two 40 x 30 layers with changing alpha, the upper at 60 %, offset by (7, 5).
  Layer top(makeLayer({7, 5, 40, 30}, {0, 0, 0, 0}, true)), bottom(makeLayer({0, 0, 40, 30}, {0, 0, 0, 0}, true));
  fillPattern(ZRLayerGetImage(top.get()), 11);
  fillPattern(ZRLayerGetImage(bottom.get()), 12);
  ZRLayerSetOpacity(top.get(), 153);
  // The bounds just hold both layers: 7 + 40 = 47 across and 5 + 30 = 35 down.
  Layer merged = flatten({top.get(), bottom.get()}, {0, 0, 47, 35});
  const std::vector<float> got = readAll(ZRLayerGetImage(merged.get()));
  // The reference: both pictures placed on the 47 x 35 canvas, transparent where absent.
  auto place = [](__ZRLayer* layer) {
    std::vector<float> canvas(47 * 35 * 4, 0.0f);
    const ZRRect b = ZRLayerGetBounds(layer);
    const std::vector<float> own = readAll(ZRLayerGetImage(layer));
    // Layer pixels shift by the layer's origin: the top layer's first pixel lands at canvas (7,
    // 5), sample (5 * 47 + 7) * 4 = 968.
    for (int y = 0; y < b.height; ++y)
      for (int x = 0; x < b.width; ++x)
        for (int p = 0; p < 4; ++p) canvas[size_t(((b.y + y) * 47 + b.x + x) * 4 + p)] = own[size_t((y * b.width + x) * 4 + p)];
    return canvas;
  };
  // The inner call lays the bottom layer on an empty canvas and the outer one lays the top layer
  // on that, in the same order as the two merges of flatten.
  const std::vector<float> expected =
      referenceOver(place(top.get()), 153 / 255.0f, referenceOver(place(bottom.get()), 1.0f, std::vector<float>(47 * 35 * 4, 0.0f)));
  ASSERT_EQ(expected.size(), got.size());
  // For sample i, i - i % 4 + 3 is the alpha of its pixel: 6 leads to 7. Alpha itself is compared
  // everywhere, also where it is 0.
  for (size_t i = 0; i < got.size(); ++i) {
    // Colour under no coverage is not defined; 8-bit storage rounds once per merge.
    if (i % 4 != 3 && expected[i - i % 4 + 3] == 0) continue;
    ASSERT_NEAR(expected[i], got[i], 1.6 / 255) << "sample " << i;
  }
  // The pictures are back at their own origins.
  EXPECT_EQ(0, ZRImageGetBounds(ZRLayerGetImage(top.get())).x);
}

TEST(LayerMerge, DisabledMasksDoNotCountAndAnExplicitMaskWins) {
  struct Case {
    const char* name;
    bool maskEnabled, explicitMask;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {"an enabled mask of 0 hides the upper layer", true, false, {0, 0, 255, 255}},
      {"a disabled one is ignored", false, false, {255, 0, 0, 255}},
      {"an explicit mask of 1 overrides the layer's own", true, true, {255, 0, 0, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Layer top(makeLayer({0, 0, 4, 4}, {1, 0, 0})), bottom(makeLayer({0, 0, 4, 4}, {0, 0, 1}));
    ASSERT_EQ(0, ZRLayerCreateLayerMask(top.get()));
    __ZRMask* mask = ZRLayerGetLayerMask(top.get());
    // A mask of 0 would hide the red layer completely, so the result shows plainly whether the
    // mask counted: blue if it did, red if not.
    ZRImageFill(ZRMaskGetImage(mask), 0);
    ZRMaskSetEnabled(mask, c.maskEnabled);
    Image shown = makeImage({0, 0, 4, 4}, 8, 1);
    ZRImageFill(shown.get(), 255);
    Layer target(makeLayer({0, 0, 4, 4}, {0, 0, 0, 0}, true));
    // Unlike in flatten, the lower layer and the target differ here, so a single call has to bring
    // both the blue and the red into the cleared target.
    ASSERT_EQ(0, ZRRenderer::MergeLayers(top.get(), bottom.get(), target.get(), c.explicitMask ? shown.get() : nullptr));
    EXPECT_EQ(c.expected, pixel8(ZRLayerGetImage(target.get()), 2, 2));
  }
  // Null layers are answered with an error code.
  EXPECT_EQ(1005, ZRRenderer::MergeLayers(nullptr, nullptr, nullptr, nullptr));
}

// ---- Crop back -------------------------------------------------------------------------------

KLLayer* newLayer(__ZRLayer* native) {
  // The caller owns the returned layer and ends it with Release. A failed Initialize is reported
  // as a test failure, but the layer is still handed back.
  auto* layer = new KLLayer();
  EXPECT_EQ(0, layer->Initialize(native, false, true));
  return layer;
}

TEST(LayerCrop, GeometryAndPixelsOfCrops) {
  struct Case {
    const char* name;
    ZRRect layer, crop;
    bool documentCrop;
    ZRRect expectedBounds;
  };
  // In the first case the layer spans 10 to 110 both ways and the crop starts at (50, 20), so 60 x
  // 90 remains. A document crop then subtracts the crop's origin: (50, 20) becomes (0, 0), and the
  // third layer's (60, 30) becomes (10, 10).
  const Case cases[] = {
      {"trim keeps the absolute origin", {10, 10, 100, 100}, {50, 20, 100, 100}, false, {50, 20, 60, 90}},
      {"a document crop moves a layer left of it to 0", {10, 10, 100, 100}, {50, 20, 100, 100}, true, {0, 0, 60, 90}},
      {"a document crop keeps a layer's offset inside it", {60, 30, 20, 20}, {50, 20, 100, 100}, true, {10, 10, 20, 20}},
      {"a crop equal to the layer keeps it", {0, 0, 64, 48}, {0, 0, 64, 48}, false, {0, 0, 64, 48}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Layer native(makeLayer(c.layer, {0, 0, 0}));
    fillPattern(ZRLayerGetImage(native.get()), 21);
    // The copies of picture and mask must be taken before the crop, because the expected pixels
    // are cut from them afterwards.
    Image original;
    ASSERT_EQ(0, ZRImageCreateCopy(ZRLayerGetImage(native.get()), original.out()));
    KLLayer* layer = newLayer(native.get());
    KLMask* brush = nullptr;
    ASSERT_EQ(0, layer->CreateMaskWithType(kKLMaskTypeBrush, nullptr, brush, false));
    fillPattern(brush->getMaskImage(), 22);
    Image originalMask;
    ASSERT_EQ(0, ZRImageCreateCopy(brush->getMaskImage(), originalMask.out()));
    auto* undo = new LayerUndoObject();
    undo->cropRect = c.crop;
    ASSERT_EQ(0, ZRRenderer::CropLayer(layer, undo, c.documentCrop));
    const ZRRect bounds = ZRLayerGetBounds(layer->GetLayerRef());
    EXPECT_EQ(c.expectedBounds.x, bounds.x);
    EXPECT_EQ(c.expectedBounds.y, bounds.y);
    EXPECT_EQ(c.expectedBounds.width, bounds.width);
    EXPECT_EQ(c.expectedBounds.height, bounds.height);
    // The pixels are the part of the old image inside the crop, the mask's alike.
    const ZRRect part{std::max(c.layer.x, c.crop.x) - c.layer.x, std::max(c.layer.y, c.crop.y) - c.layer.y,
                      bounds.width, bounds.height};
    Image expected, expectedMask;
    // The part is relative to the layer, not to the document: for the first case it is {40, 10,
    // 60, 90}, from 50 - 10 and 20 - 10.
    ASSERT_EQ(0, ZRImageCreateCrop(original.get(), part, expected.out()));
    ASSERT_EQ(0, ZRImageCreateCrop(originalMask.get(), part, expectedMask.out()));
    // Picture and mask are asked of the layer again, so the check holds whether the crop changed
    // them in place or replaced them.
    EXPECT_EQ(readAll(expected.get()), readAll(ZRLayerGetImage(layer->GetLayerRef())));
    EXPECT_EQ(readAll(expectedMask.get()), readAll(layer->GetMaskWithType(kKLMaskTypeBrush)->getMaskImage()));
    undo->Release();
    layer->Release();
  }
}

TEST(LayerCrop, OutsideCropsEmptyTheLayerAndRescalesResize) {
  {
    Layer native(makeLayer({0, 0, 40, 40}, {1, 1, 1}));
    KLLayer* layer = newLayer(native.get());
    KLMask* hidden = nullptr;
    ASSERT_EQ(0, layer->CreateMaskWithType(kKLMaskTypeHidden, nullptr, hidden, false));
    auto* undo = new LayerUndoObject();
    // The layer ends at 40 and the crop begins at 100, so they share no pixel. That is not an
    // error: the call still answers 0 and leaves an empty layer.
    undo->cropRect = {100, 100, 10, 10};
    ASSERT_EQ(0, ZRRenderer::CropLayer(layer, undo, true));
    const ZRRect bounds = ZRLayerGetBounds(layer->GetLayerRef());
    EXPECT_EQ(0, bounds.width);
    EXPECT_EQ(0, bounds.height);
    for (float v : readAll(hidden->getMaskImage())) EXPECT_FLOAT_EQ(0.0f, v);
    undo->Release();
    layer->Release();
  }
  Layer native(makeLayer({0, 0, 1000, 800}, {0.5f, 0.25f, 1}));
  KLLayer* layer = newLayer(native.get());
  auto* undo = new LayerUndoObject();
  // The crop covers the whole layer, so only the scale can change its size: 1000 x 800 at 0.5 is
  // 500 x 400.
  undo->cropRect = {0, 0, 1000, 800};
  undo->resizeInfo.resize = true;
  undo->resizeInfo.scaleX = undo->resizeInfo.scaleY = 0.5f;
  ASSERT_EQ(0, ZRRenderer::CropLayer(layer, undo, true));
  __ZRImage* image = ZRLayerGetImage(layer->GetLayerRef());
  EXPECT_EQ(500, ZRImageGetWidth(image));
  EXPECT_EQ(400, ZRImageGetHeight(image));
  // A flat colour must survive resampling: 0.5 * 255 = 127.5 rounds to 128 and 0.25 * 255 = 63.75
  // to 64. Three entries, as the layer has no alpha plane.
  EXPECT_EQ((std::vector<int>{128, 64, 255}), pixel8(image, 250, 200));
  undo->Release();
  layer->Release();
}

TEST(LayerCrop, ASnapshotRestoresImageBoundsAndBrushMask) {
  Layer native(makeLayer({0, 0, 20, 10}, {1, 0, 0}));
  KLLayer* layer = newLayer(native.get());
  KLMask* brush = nullptr;
  ASSERT_EQ(0, layer->CreateMaskWithType(kKLMaskTypeBrush, nullptr, brush, false));
  // Size and colour differ from the layer's 20 x 10 red, so a restore cannot be mistaken for the
  // old state.
  Image saved = makeImage({0, 0, 8, 6}, 8, 3);
  fillPixel(saved.get(), {0, 1, 0});
  Image savedMask = makeImage({0, 0, 8, 6}, 8, 1);
  fillPixel(savedMask.get(), {0.5f});
  auto* undo = new LayerUndoObject();
  // With an image in the undo object, CropLayer puts that image and layerBounds back; no cropRect
  // is set here.
  undo->SetImage(saved.get());
  undo->layerBounds = {3, 4, 8, 6};
  ASSERT_EQ(0, ZRRenderer::CropLayer(layer, undo, false));
  // The pointers are compared, not the pixels: the layer takes the saved image itself and not a
  // copy.
  EXPECT_EQ(saved.get(), ZRLayerGetImage(layer->GetLayerRef()));
  EXPECT_EQ(3, ZRLayerGetBounds(layer->GetLayerRef()).x);
  EXPECT_EQ(20, ZRImageGetWidth(brush->getMaskImage()));  // no mask in the snapshot: untouched
  // The same undo object is used again, now with a mask as well, so the second call restores both.
  undo->SetMaskImageWithType(savedMask.get(), kKLMaskTypeBrush);
  ASSERT_EQ(0, ZRRenderer::CropLayer(layer, undo, false));
  EXPECT_EQ(savedMask.get(), layer->GetMaskWithType(kKLMaskTypeBrush)->getMaskImage());
  undo->Release();
  layer->Release();
}

}  // namespace
