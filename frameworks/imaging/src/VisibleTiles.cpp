// The layer tiles a drawing pass of the viewport reads: the owner hands them to whoever
// loads or renders tiles ahead of the drawing (the application's deferred drawing).
#include "PreviewView.h"

#include "ZRImaging/ZRPreviewUtils.h"

#include <ZRCore/BaseTileColumnSet.h>
#include <ZRCore/ZRAffineTransform.h>

#include <algorithm>
#include <cmath>

namespace {

// One tile size serves both grids below: the cells of the level's canvas and the tiles of a
// layer's image at that level.
constexpr int32_t kTile = kZRPreviewTileSize;

// Turns a facet flag into its bit position, so 4 gives 2. Zero, a combination of flags or an
// unknown bit gives -1, which the caller must rule out before the result is used as an array
// index.
int32_t FacetIndex(ZRPreviewDisplayModeFacet facet) {
  for (int32_t i = 0; i < kZRPreviewFacetCount; ++i)
    if (facet == (1 << i)) return i;
  return -1;
}

// The tiles of one layer's image at the level under the canvas cells of `cells` (a tile
// range of the level's canvas).
void AddLayerTiles(const zrimaging::LayerSnapshot& layer, int32_t facetIndex, int32_t level, ZRRect cells,
                   BaseTileColumnSet& out) {
  const CPreviewLayer::State& state = layer.state;
  // This test comes before the group branch, so a group hidden in the facet hides its whole
  // subtree, whatever its children say.
  if (!state.facets[static_cast<size_t>(facetIndex)].visible) return;
  if (state.kind == CPreviewLayer::Kind::Group) {
    for (const auto& child : layer.children) AddLayerTiles(child, facetIndex, level, cells, out);
    return;
  }
  // Other kinds add no tiles, and neither does an image without area.
  if (state.kind != CPreviewLayer::Kind::Plain || state.size.width <= 0 || state.size.height <= 0) return;
  // The placement at the level: image pixels of the level to canvas pixels of the level.
  const float m = ZRPreviewLevelToMag(level);
  // Only the centre and the offset are lengths, so only they shrink with the level; the angle and
  // the scale factors hold at any size. With m = 0.5 an offset of 100 becomes 50.
  const ZROrientation& o = state.orientation;
  const ZRAffineTransform toCanvas =
      ZRAffineTransformMake(o.angle, o.scaleX, o.scaleY, o.centerX * m, o.centerY * m, o.offsetX * m, o.offsetY * m);
  const ZRAffineTransform toImage = ZRAffineTransformInvert(toCanvas);
  if (!std::isfinite(toImage.a) || !std::isfinite(toImage.b) || !std::isfinite(toImage.c) || !std::isfinite(toImage.d))
    return;  // a layer scaled to nothing shows nothing
  const float imageWidth = state.size.width * m, imageHeight = state.size.height * m;
  const float size = static_cast<float>(kTile);
  for (int32_t row = cells.y; row < cells.y + cells.height; ++row) {
    for (int32_t column = cells.x; column < cells.x + cells.width; ++column) {
      const float cx = static_cast<float>(column * kTile), cy = static_cast<float>(row * kTile);
      const ZRPointF cell[4] = {{cx, cy}, {cx + size, cy}, {cx + size, cy + size}, {cx, cy + size}};
      // Going back through the inverse gives the bounding box of the cell in image pixels, which
      // is then clipped to the image. It narrows the search; the outline test further down
      // decides.
      const ZRRectF inImage = ZRAffineTransformTransformRectF(ZRRectF{cx, cy, size, size}, toImage);
      const float x0 = std::max(0.0f, inImage.x), y0 = std::max(0.0f, inImage.y);
      const float x1 = std::min(imageWidth, inImage.x + inImage.width);
      const float y1 = std::min(imageHeight, inImage.y + inImage.height);
      if (x1 <= x0 || y1 <= y0) continue;
      const auto firstColumn = static_cast<int32_t>(std::floor(x0 / size));
      // The right and bottom edges are exclusive, hence ceil minus one: a box from 0.5 to 2.0 tile
      // widths covers columns 0 and 1, not 2.
      const auto lastColumn = static_cast<int32_t>(std::ceil(x1 / size)) - 1;
      const auto firstRow = static_cast<int32_t>(std::floor(y0 / size));
      const auto lastRow = static_cast<int32_t>(std::ceil(y1 / size)) - 1;
      for (int32_t tileRow = firstRow; tileRow <= lastRow; ++tileRow) {
        for (int32_t tileColumn = firstColumn; tileColumn <= lastColumn; ++tileColumn) {
          // A rotated layer's bounding box reaches further than its tiles: keep the tiles
          // whose outline on the canvas meets the cell.
          const float tx = static_cast<float>(tileColumn * kTile), ty = static_cast<float>(tileRow * kTile);
          const ZRPointF corners[4] = {{tx, ty}, {tx + size, ty}, {tx + size, ty + size}, {tx, ty + size}};
          ZRPointF quad[4];
          for (int i = 0; i < 4; ++i) quad[i] = ZRAffineTransformTransformPointF(corners[i], toCanvas);
          if (!ZRPreviewQuadsIntersect(quad, cell)) continue;
          // The entry pairs the canvas cell with the image tile it needs, so an image tile that
          // meets several cells is added once for each of them.
          out.addTile(row, column, state.id, -1, 1, tileRow, tileColumn);
        }
      }
    }
  }
}

}  // namespace

int32_t ZRPreviewViewGetDrawLevel(__ZRPreviewView* view) try {
  ZR_IMAGING_REQUIRE(view, 0);
  const CPreviewView::State s = view->Get();
  // Must stay the same formula as in ZRPreviewViewCreateVisibleTiles, or the level reported here
  // would differ from the one its tiles are listed for.
  return std::min(ZRPreviewMagToLevel(s.mag * s.devicePixelRatio), 19);
}
ZR_IMAGING_CATCH_RETURN(0)

int32_t ZRPreviewViewCreateVisibleTiles(__ZRPreviewView* view, ZRPreviewDisplayModeFacet facet,
                                        BaseTileColumnSet** out) try {
  // `out` is checked first so that it can be cleared before anything else fails; a null view then
  // leaves the caller with a null result.
  ZR_IMAGING_REQUIRE(out, kZRBadArgumentErr);
  *out = nullptr;
  ZR_IMAGING_REQUIRE(view, kZRBadArgumentErr);
  const CPreviewView::State s = view->Get();
  // The reference is held here until the release at the end, so an exception on the way frees the
  // set.
  auto tiles = zrimaging::CoreRef<BaseTileColumnSet>::Adopt(new BaseTileColumnSet());
  const int32_t level = std::min(ZRPreviewMagToLevel(s.mag * s.devicePixelRatio), 19);
  tiles->level = level;
  const int32_t facetIndex = FacetIndex(facet);
  // Without a model, a known single facet or a viewport with area, the caller still gets a set,
  // empty but with its level, and a result of 0.
  if (s.model && facetIndex >= 0 && s.viewport.width > 0 && s.viewport.height > 0) {
    const float levelMag = ZRPreviewLevelToMag(level);
    const ZRSize canvasSize = CPreviewView::CanvasSize(s);
    // Rounded to the nearest pixel and held to at least 1, so a canvas 1 wide at a levelMag of
    // 0.25 still has one column to show.
    const ZRRect levelCanvas{0, 0, std::max(1, static_cast<int32_t>(canvasSize.width * levelMag + 0.5f)),
                             std::max(1, static_cast<int32_t>(canvasSize.height * levelMag + 0.5f))};
    // Taken once, so that all panes list tiles from the same layers even if the model changes
    // meanwhile.
    const zrimaging::ModelSnapshot snapshot = s.model->Snapshot();
    for (const CPreviewView::Pane& pane : CPreviewView::Panes(s)) {
      if (pane.facetIndex != facetIndex || pane.local.width <= 0 || pane.local.height <= 0) continue;
      // The part of the scene the pane shows, in the level's canvas pixels.
      const ZRPointF origin = CPreviewView::SceneOrigin(s, pane);
      // Dividing by the magnification turns local pixels into canvas pixels, and levelMag turns
      // those into level pixels. With origin 40, a pane 100 pixels into its scene, mag 0.5 and
      // levelMag 0.5: (40 + 200) * 0.5 = 120.
      const float x0 = (origin.x + (pane.local.x - pane.sceneLocal.x) / s.mag) * levelMag;
      const float y0 = (origin.y + (pane.local.y - pane.sceneLocal.y) / s.mag) * levelMag;
      const float x1 = x0 + pane.local.width / s.mag * levelMag, y1 = y0 + pane.local.height / s.mag * levelMag;
      const int32_t left = std::max(levelCanvas.x, static_cast<int32_t>(std::floor(x0)));
      const int32_t top = std::max(levelCanvas.y, static_cast<int32_t>(std::floor(y0)));
      const int32_t right = std::min(levelCanvas.width, static_cast<int32_t>(std::ceil(x1)));
      const int32_t bottom = std::min(levelCanvas.height, static_cast<int32_t>(std::ceil(y1)));
      if (right <= left || bottom <= top) continue;
      // `right` and `bottom` are exclusive, so the last cell is found from the pixel before them:
      // from 1.5 to 3 tile widths gives cells 1 and 2. The clamp to the canvas keeps `left` and
      // `top` from going negative, where integer division would round towards zero.
      const ZRRect cells{left / kTile, top / kTile, (right - 1) / kTile - left / kTile + 1,
                         (bottom - 1) / kTile - top / kTile + 1};
      for (const auto& layer : snapshot.layers) AddLayerTiles(layer, facetIndex, level, cells, *tiles.get());
    }
  }
  *out = tiles.release();
  return 0;
}
ZR_IMAGING_CATCH_RESULT
