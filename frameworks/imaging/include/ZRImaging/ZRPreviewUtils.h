// Small helpers of the preview: mip levels and magnifications, orientations, quadrilateral
// overlap and the graphics limits. Pure functions: nothing here allocates, locks or logs.
//
// The scene helpers (ZRPreviewSceneIdentity, ZRPreviewSceneGetZRRect,
// ZRPreviewSceneNormalizeToMag and their kin) have one home, the core library; this header
// brings them in with ZRCore/ZRGeometry.h.
#pragma once

#include "ZRImagingTypes.h"

// The magnification of a mip level: 1 / 2^level (the core library's rule).
ZRIMAGING_EXPORT float ZRPreviewLevelToMag(int32_t level);
// The mip level that shows a magnification without enlarging: floor(-log2(magnification)),
// at least 0; magnifications of 0 or less, and NaN, give 0.
ZRIMAGING_EXPORT int32_t ZRPreviewMagToLevel(float magnification);

// Writes the orientation that changes nothing (no shift, scale 1, centre (0, 0), angle 0)
// and returns its argument (borrowed, non-null).
ZRIMAGING_EXPORT ZROrientation* ZRPreviewIdentityOrientation(ZROrientation* orientation);

// Mirrors what an orientation shows on the canvas about its pivot: horizontally (left and
// right change places) for kZRPreviewFlipHorizontal, vertically for kZRPreviewFlipVertical,
// both for both bits. The pivot stays where it lands, so a flipped layer keeps its place;
// a turned layer turns the other way. Flipping twice along one axis gives the orientation
// back. Other bits are ignored.
enum : int32_t {
  kZRPreviewFlipHorizontal = 1,
  kZRPreviewFlipVertical = 2,
};
ZRIMAGING_EXPORT ZROrientation ZRPreviewFlipOrientation(ZROrientation orientation, int32_t axes);

// Whether two convex quadrilaterals (four corners each, in order around the outline,
// borrowed, non-null) share at least one point; touching edges count.
ZRIMAGING_EXPORT bool ZRPreviewQuadsIntersect(const ZRPointF* a, const ZRPointF* b);

// Whether the graphics limits below apply. The preview composites on the processor, so no
// graphics chip limits it: always false.
ZRIMAGING_EXPORT bool ZRPreviewIsIntelVideo();
// The largest brush size and the largest magnification times 100 where those limits apply.
constexpr int32_t kZRPreviewIntelVideoBrushSizeMax = 250;
constexpr int32_t kZRPreviewIntelVideoZoomSizeMax = 200;

// Bytes per pixel of a pixel format; 0 for a code that names none.
ZRIMAGING_EXPORT int32_t ZRPreviewImageModeGetPixelBytes(ZRPreviewImageMode mode);
