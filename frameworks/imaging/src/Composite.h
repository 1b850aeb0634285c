// Compositing of a preview model on the processor: one rectangle of a mip level's canvas
// at a time, from a snapshot of the model.
#pragma once

#include "PreviewModel.h"

#include <cstdint>
#include <vector>

namespace zrimaging {

// How one facet is drawn.
struct CompositeSettings {
  int32_t level = 0;
  int32_t facetIndex = 0;  // 0 .. 4: facets 1, 2, 4, 8, 16
  ZRPreviewContentMode contentMode = kZRPreviewContentNormal;
  float overlayColor[3] = {1.0f, 0.0f, 0.0f};
  CoreRef<CPreviewLayer> selectedLayer;  // whose selected mask the content modes show
};

// Straight (not premultiplied) RGBA floats of `rect` (canvas pixels of the level), row by
// row. The model is read through the snapshot; layers that left `model` since are skipped.
// 0, or the image store's codes (a layer whose source fails is left out, not an error).
int32_t CompositeRect(CPreviewModel* model, const ModelSnapshot& snapshot, const CompositeSettings& settings,
                      ZRRect rect, std::vector<float>& rgba);

// The content mode of the selected layer's selected mask applied to composited pixels.
int32_t ApplyContentMode(const CompositeSettings& settings, ZRRect rect, std::vector<float>& rgba);

// The product of a layer's shown masks over `rect` of the layer's own pixels at level 0,
// one value per pixel row by row; `any` tells whether a mask shows (else `product` is not
// filled). 0, or a mask source's code.
int32_t LayerMaskProduct(const CPreviewLayer::State& state, ZRRect rect, std::vector<float>& product, bool& any);

// The union of the layers as placed at level 0 (a snapshot's top-level layers).
ZRRect LayersBounds(const ModelSnapshot& snapshot);

}  // namespace zrimaging
