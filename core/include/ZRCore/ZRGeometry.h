// Geometry values: the plain records in which positions, sizes and areas travel through the
// libraries, and the pure functions over them. Nothing here allocates, locks, logs or fails.
//
// Two edge conventions matter everywhere:
//  - ZRRect (integers) covers columns x .. x + width - 1 and rows y .. y + height - 1: its
//    right and bottom edges are the last pixel, inclusive. It is empty when width or height
//    is 0; negative sizes are carried unchanged and do not count as empty.
//  - ZRRectF (floats) covers x .. x + width and y .. y + height with exclusive far edges.
//    It is empty when width or height is at most 0.00001.
//
// Rounding rule "R" (used by the preview scenes, ZRRectGetCenter and
// ZRRectFToRoundedZRRect): the value is computed in single precision, widened to double,
// 0.5 is added and the sum truncated toward zero. Halves round up for non-negative values;
// negative values are not truly rounded (-0.7 gives 0, -2.7 gives -2). Callers rely on this.
//
// The records are copied by value and are also stored as raw bytes in dictionaries, so their
// layout (field order, no padding) is part of the interface: see the static_asserts.
#pragma once

#include "ZRCoreExport.h"

#include <stdint.h>

struct ZRPoint {
  int32_t x;
  int32_t y;
};

struct ZRPointF {
  float x;
  float y;
};

struct ZRSize {
  int32_t width;
  int32_t height;
};

struct ZRSizeF {
  float width;
  float height;
};

struct ZRRect {
  int32_t x;
  int32_t y;
  int32_t width;
  int32_t height;
};

struct ZRRectF {
  float x;
  float y;
  float width;
  float height;
};

struct ZRVec2 {
  int32_t x;
  int32_t y;
};

struct ZRVec3 {
  int32_t x;
  int32_t y;
  int32_t z;
};

struct ZRVec4 {
  int32_t x;
  int32_t y;
  int32_t z;
  int32_t w;
};

struct ZRVec2F {
  float x;
  float y;
};

// Also carries one colour as three float components (red, green, blue).
struct ZRVec3F {
  float x;
  float y;
  float z;
};

struct ZRVec4F {
  float x;
  float y;
  float z;
  float w;
};

// The placement of a layer or document: a rotation of `angle` degrees and a scale about the
// centre, then a shift by the offset. Its transform is ZRAffineTransformMake(angle, scaleX,
// scaleY, centerX, centerY, offsetX, offsetY). Not a numbered orientation code.
struct ZROrientation {
  float offsetX;
  float offsetY;
  float scaleX;
  float scaleY;
  float centerX;
  float centerY;
  float angle;
};

// The part of an image a view shows: `rect` in pixels of the image at magnification 1.0,
// shown at the horizontal and vertical magnifications (1.0 = 100 %). The shown pixel
// rectangle is `rect` times the magnifications with each edge rounded by rule R.
struct ZRPreviewScene {
  ZRRectF rect;
  float magX;
  float magY;
};

static_assert(sizeof(ZRPoint) == 8 && sizeof(ZRPointF) == 8, "geometry records are stored as raw bytes");
static_assert(sizeof(ZRSize) == 8 && sizeof(ZRSizeF) == 8, "geometry records are stored as raw bytes");
static_assert(sizeof(ZRRect) == 16 && sizeof(ZRRectF) == 16, "geometry records are stored as raw bytes");
static_assert(sizeof(ZRVec2) == 8 && sizeof(ZRVec3) == 12 && sizeof(ZRVec4) == 16,
              "geometry records are stored as raw bytes");
static_assert(sizeof(ZRVec2F) == 8 && sizeof(ZRVec3F) == 12 && sizeof(ZRVec4F) == 16,
              "geometry records are stored as raw bytes");
static_assert(sizeof(ZROrientation) == 28, "geometry records are stored as raw bytes");
static_assert(sizeof(ZRPreviewScene) == 24, "geometry records are stored as raw bytes");

// ---- Construction (fields in record order) ----
ZRCORE_EXPORT ZRPoint ZRPointMake(int32_t x, int32_t y);
ZRCORE_EXPORT ZRPointF ZRPointFMake(float x, float y);
ZRCORE_EXPORT ZRRect ZRRectMake(int32_t x, int32_t y, int32_t width, int32_t height);
ZRCORE_EXPORT ZRRectF ZRRectFMake(float x, float y, float width, float height);
ZRCORE_EXPORT ZRVec2 ZRVec2Make(int32_t x, int32_t y);
ZRCORE_EXPORT ZRVec2F ZRVec2FMake(float x, float y);
ZRCORE_EXPORT ZRVec3 ZRVec3Make(int32_t x, int32_t y, int32_t z);
ZRCORE_EXPORT ZRVec3F ZRVec3FMake(float x, float y, float z);
ZRCORE_EXPORT ZRVec4 ZRVec4Make(int32_t x, int32_t y, int32_t z, int32_t w);
ZRCORE_EXPORT ZRVec4F ZRVec4FMake(float x, float y, float z, float w);

// ---- Edges and corners ----
ZRCORE_EXPORT int32_t ZRRectGetMinX(ZRRect rect);
ZRCORE_EXPORT int32_t ZRRectGetMinY(ZRRect rect);
// The last column / row (x + width - 1), in 32-bit wrap-around arithmetic.
ZRCORE_EXPORT int32_t ZRRectGetMaxX(ZRRect rect);
ZRCORE_EXPORT int32_t ZRRectGetMaxY(ZRRect rect);
// (x + R(width * 0.5), y + R(height * 0.5)).
ZRCORE_EXPORT ZRPoint ZRRectGetCenter(ZRRect rect);

ZRCORE_EXPORT float ZRRectFGetMinX(ZRRectF rect);
ZRCORE_EXPORT float ZRRectFGetMinY(ZRRectF rect);
ZRCORE_EXPORT float ZRRectFLeft(ZRRectF rect);
ZRCORE_EXPORT float ZRRectFTop(ZRRectF rect);
// The exclusive far edges x + width and y + height.
ZRCORE_EXPORT float ZRRectFGetMaxX(ZRRectF rect);
ZRCORE_EXPORT float ZRRectFGetMaxY(ZRRectF rect);
ZRCORE_EXPORT float ZRRectFRight(ZRRectF rect);
ZRCORE_EXPORT float ZRRectFBottom(ZRRectF rect);
ZRCORE_EXPORT ZRPointF ZRRectFTopLeft(ZRRectF rect);
ZRCORE_EXPORT ZRPointF ZRRectFTopRight(ZRRectF rect);
ZRCORE_EXPORT ZRPointF ZRRectFBottomRight(ZRRectF rect);
ZRCORE_EXPORT ZRPointF ZRRectFBottomLeft(ZRRectF rect);
ZRCORE_EXPORT ZRPointF ZRRectFCenter(ZRRectF rect);

// ---- Tests ----
ZRCORE_EXPORT bool ZRRectEmpty(ZRRect rect);
ZRCORE_EXPORT bool ZRRectFEmpty(ZRRectF rect);
ZRCORE_EXPORT bool ZRRectEqual(ZRRect a, ZRRect b);
ZRCORE_EXPORT bool ZRSizeEqual(ZRSize a, ZRSize b);
// Every field within 0.001 (inclusive).
ZRCORE_EXPORT bool ZRRectFEqual(ZRRectF a, ZRRectF b);
ZRCORE_EXPORT bool ZRRectFEqual2(ZRRectF a, ZRRectF b, float tolerance);
// Both fields differ by strictly less than 0.000001.
ZRCORE_EXPORT bool ZRPointFEqual(ZRPointF a, ZRPointF b);
ZRCORE_EXPORT bool ZRFloatsEqual(float a, float b, float tolerance);
// Exact comparison of all seven fields; a NaN field is never equal. Both pointers borrowed,
// non-null.
ZRCORE_EXPORT bool ZROrientationEqual(const ZROrientation* a, const ZROrientation* b);
// Inner lies wholly within outer, edges included (and inner's origin is not beyond outer's
// last column and row).
ZRCORE_EXPORT bool ZRRectInRect(ZRRect inner, ZRRect outer);
ZRCORE_EXPORT bool ZRRectFInRect(ZRRectF inner, ZRRectF outer);
ZRCORE_EXPORT bool ZRPointInRect(ZRPoint point, ZRRect rect);
// Half open: the far edges are outside.
ZRCORE_EXPORT bool ZRPointFInRectF(ZRPointF point, ZRRectF rect);
// Closed and grown by margin on every side.
ZRCORE_EXPORT bool ZRPointFInRectFArea(ZRPointF point, ZRRectF rect, float margin);
// Exactly the infinite rectangle (x = y = -FLT_MAX / 2, width = height = FLT_MAX).
ZRCORE_EXPORT bool ZRRectFIsInfinite(ZRRectF rect);
// Exactly the marker rectangle at infinity (x = y = -FLT_MAX, width = height = 1).
ZRCORE_EXPORT bool ZRRectFIsAtInfinity(ZRRectF rect);

// ---- Combining and changing ----
// Touching rectangles give a width or height of 0 at the touching edge; rectangles further
// apart give (0, 0, 0, 0).
ZRCORE_EXPORT ZRRect ZRRectIntersect(ZRRect a, ZRRect b);
ZRCORE_EXPORT ZRRectF ZRRectFIntersect(ZRRectF a, ZRRectF b);
// An empty operand yields the other one unchanged (position included).
ZRCORE_EXPORT ZRRect ZRRectSupersect(ZRRect a, ZRRect b);
ZRCORE_EXPORT ZRRectF ZRRectFSupersect(ZRRectF a, ZRRectF b);
// An empty rectangle comes back unchanged: the point is not added.
ZRCORE_EXPORT ZRRectF ZRRectFSupersectWithPointF(ZRRectF rect, ZRPointF point);
ZRCORE_EXPORT ZRRect ZRRectInset(ZRRect rect, int32_t left, int32_t top, int32_t right, int32_t bottom);
ZRCORE_EXPORT ZRRectF ZRRectFInset(ZRRectF rect, float left, float top, float right, float bottom);
ZRCORE_EXPORT ZRRect ZRRectOutset(ZRRect rect, int32_t amount);
ZRCORE_EXPORT ZRRectF ZRRectFOutset(ZRRectF rect, float amount);
// Each field times factor in single precision, truncated toward zero independently.
ZRCORE_EXPORT ZRRect ZRRectScale(ZRRect rect, float factor);
ZRCORE_EXPORT ZRRectF ZRRectFScale(ZRRectF rect, float factor);
// Integer sums wrap around at 32 bits.
ZRCORE_EXPORT ZRPoint ZRPointAdd(ZRPoint a, ZRPoint b);
ZRCORE_EXPORT ZRPointF ZRPointFAdd(ZRPointF a, ZRPointF b);
// Each field * to / from, the product first, in single precision.
ZRCORE_EXPORT ZRPointF ZRPointFZoom(ZRPointF point, float from, float to);
ZRCORE_EXPORT ZRSizeF ZRSizeFZoom(ZRSizeF size, float from, float to);
ZRCORE_EXPORT ZRRectF ZRRectFZoom(ZRRectF rect, float from, float to);

// ---- Fitting ----
// The source's size fitted into the bounds' size keeping its aspect ratio, placed at (0, 0);
// integer arithmetic with quotients truncated toward zero. Positions are ignored. A source
// of zero width or height gives (0, 0, 0, 0).
ZRCORE_EXPORT ZRRect ZRRectFitInRectProportional(ZRRect source, ZRRect bounds);
// The same in floats (IEEE division, no special cases).
ZRCORE_EXPORT ZRRectF ZRRectFFitInRectProportional(ZRRectF source, ZRRectF bounds);
// min(target.width / source.width, target.height / source.height, 1.0).
ZRCORE_EXPORT float ZRRectFCalcScaleFactor(ZRRectF source, ZRRectF target);
ZRCORE_EXPORT float ZRRectCalcScaleFactor(ZRRect source, ZRRect target);

// ---- Conversions ----
ZRCORE_EXPORT ZRPointF ZRPointToZRPointF(ZRPoint point);
ZRCORE_EXPORT ZRRectF ZRRectToZRRectF(ZRRect rect);
// Each field truncated toward zero independently.
ZRCORE_EXPORT ZRPoint ZRPointFToZRPoint(ZRPointF point);
ZRCORE_EXPORT ZRRect ZRRectFToZRRect(ZRRectF rect);
// Each field rounded by rule R independently.
ZRCORE_EXPORT ZRRect ZRRectFToRoundedZRRect(ZRRectF rect);
// The smallest integer rectangle covering the float one.
ZRCORE_EXPORT ZRRect ZRRectFToRoundOutZRRect(ZRRectF rect);
ZRCORE_EXPORT ZRRectF ZRRectFToRoundOutZRRectF(ZRRectF rect);
// Each side rounded up.
ZRCORE_EXPORT ZRSize ZRSizeFToZRSize(ZRSizeF size);

// ---- Vectors ----
ZRCORE_EXPORT float ZRVec2FLength(ZRVec2F v);
// A vector of length at most 0.001 comes back unchanged.
ZRCORE_EXPORT ZRVec2F ZRVec2FNorm(ZRVec2F v);
ZRCORE_EXPORT float ZRVec2FDot(ZRVec2F a, ZRVec2F b);
ZRCORE_EXPORT float ZRVec2FDeterminant(ZRVec2F a, ZRVec2F b);

// ---- Preview scenes (scene: borrowed, non-null) ----
// Sets the zero rectangle at magnification 1.0 both ways; returns scene.
ZRCORE_EXPORT ZRPreviewScene* ZRPreviewSceneIdentity(ZRPreviewScene* scene);
// Sets both magnifications; the rectangle is untouched.
ZRCORE_EXPORT void ZRPreviewSceneSetMag(ZRPreviewScene* scene, float mag);
// Re-expresses the scene at new magnifications so the shown pixel rectangle stays put.
ZRCORE_EXPORT void ZRPreviewSceneNormalizeToMag(ZRPreviewScene* scene, float newMagX, float newMagY);
ZRCORE_EXPORT int32_t ZRPreviewSceneGetLeftCol(const ZRPreviewScene* scene);
// The column after the last one shown.
ZRCORE_EXPORT int32_t ZRPreviewSceneGetRightCol(const ZRPreviewScene* scene);
ZRCORE_EXPORT int32_t ZRPreviewSceneGetTopRow(const ZRPreviewScene* scene);
// The row after the last one shown.
ZRCORE_EXPORT int32_t ZRPreviewSceneGetBottomRow(const ZRPreviewScene* scene);
ZRCORE_EXPORT int32_t ZRPreviewSceneGetNumCols(const ZRPreviewScene* scene);
ZRCORE_EXPORT int32_t ZRPreviewSceneGetNumRows(const ZRPreviewScene* scene);
ZRCORE_EXPORT ZRRect ZRPreviewSceneGetZRRect(const ZRPreviewScene* scene);
