// Internal nodes of masks: the coverage of brush strokes, and the steps a bundle's mask
// group takes from an empty mask to its result (strokes painted in or out, inversion,
// colour range, luminosity, gradient bugs), and the mix of a bundle's result with what it
// started from through its mask.
//
// A mask image carries its value m (0 .. 1) in red, green and blue, alpha 1; outside its
// extent (transparent black) m is 0.
#pragma once

#include <ZRQtPixels/ZRCoreImage.h>
#include <ZRQtStack/ZRCoreStackStroke.h>

#include <ZRImaging/ZRImagingTypes.h>

#include <QVector>

#include "ZRCoreRender.h"

namespace zrrender {

// One stroke at the render's scale: positions and radii in render pixels.
struct ScaledStroke {
  ZRCorePaintMode mode = kZRCorePaintModeIn;
  float opacity = 1.0f;
  QVector<StrokeElement> elements;
  ZRRect extent = {0, 0, 0, 0};  // the whole pixels it may cover; empty when none
};

ScaledStroke scaleStroke(const ZRCoreStackStroke& stroke, double scale);
// The union of the strokes' extents.
ZRRect strokesExtent(const QVector<ScaledStroke>& strokes);
// The coverage of one stroke (0 .. 1, its opacity included) over `rect`, one value per
// pixel, row by row. Each point is a disc, 1 within its inner radius, 0 from its outer
// radius on and falling smoothly between; consecutive points join as a band whose radii
// and opacity run linearly from one to the other; where the stroke crosses itself the
// larger value holds.
void rasterizeStroke(const ScaledStroke& stroke, ZRRect rect, float* coverage);

// +1: the coverage of the strokes painted in and out over an empty mask, over their
// extent (may be empty: no pixel covered).
ZRCoreImage* createStrokeImage(const QVector<ScaledStroke>& strokes);

// +1 nodes of a mask group's steps over the mask so far (`mask`):
ZRCoreImage* createBrushMaskImage(ZRCoreImage* mask, const QVector<ScaledStroke>& strokes);
ZRCoreImage* createInvertMaskImage(ZRCoreImage* mask);
// The photo's pixels near `color` (distance in RGB up to `range` selected wholly, a
// feather of kColorMaskFeather beyond it) added to the mask.
constexpr float kColorMaskFeather = 0.05f;
ZRCoreImage* createColorMaskImage(ZRCoreImage* mask, ZRCoreImage* photo, ZRVec3F color, float range);
// The photo's luminosity between `low` and `high` (0 below, 1 above, linear between)
// added to the mask.
ZRCoreImage* createLuminosityMaskImage(ZRCoreImage* mask, ZRCoreImage* photo, float low, float high);
// The bug (retained) drawn over the mask by the imaging library, its geometry relative to
// `imageBounds` (the photo at the render's magnification).
ZRCoreImage* createBugMaskImage(ZRCoreImage* mask, __ZRPreviewBugModel* bug, ZRRect imageBounds);

// +1: `start` where the mask is 0, `result` where it is 1, mixed between (alpha too).
ZRCoreImage* createMaskedMixImage(ZRCoreImage* start, ZRCoreImage* result, ZRCoreImage* mask);

// The value of a mask tile (which may cover less than the rectangle asked) at (x, y).
inline float maskValueAt(const Tile& tile, int64_t x, int64_t y) {
  if (x < tile.rect.x || y < tile.rect.y || x >= int64_t{tile.rect.x} + tile.rect.width ||
      y >= int64_t{tile.rect.y} + tile.rect.height || !tile.data) {
    return 0.0f;
  }
  return tile.pixel(x, y)[0];
}

}  // namespace zrrender
