/*
 * Provides arithmetic, tests and conversions on points, sizes, rectangles, vectors and preview
 * scenes. Integer rectangles end on their last covered column and row (x + width - 1), while float
 * rectangles end at x + width, so the two families differ at the edges. Integer sums go through
 * the wrapping helpers; conversions from float either truncate, round with RoundR or go outward
 * with floor and ceil. Shapes are passed and returned by value, and only the scene functions
 * taking a non-const pointer change the caller's object.
 */
#include "ZRGeometry.h"

#include <bit>
#include <cmath>

namespace {

// Integer geometry wraps around at 32 bits (callers see the two's-complement result), so the
// sums and differences go through unsigned arithmetic instead of overflowing a signed int.
int32_t WrapAdd(int32_t a, int32_t b) {
  // Unsigned addition is defined modulo 2^32, so 2147483647 + 1 gives -2147483648 here, where the
  // signed sum would be undefined.
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

int32_t WrapSub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// Rule R: the single-precision value is widened before 0.5 is added, so 0.49999997f gives 0
// (adding in float would round the sum up to 1), and negatives truncate toward zero.
int32_t RoundR(float value) { return static_cast<int32_t>(static_cast<double>(value) + 0.5); }

int32_t Max(int32_t a, int32_t b) { return a > b ? a : b; }
int32_t Min(int32_t a, int32_t b) { return a < b ? a : b; }
// A comparison with NaN is false, so MaxF and MinF both return b when either argument is NaN; the
// order of the arguments matters then.
float MaxF(float a, float b) { return a > b ? a : b; }
float MinF(float a, float b) { return a < b ? a : b; }

// Emptiness of float rectangles allows for accumulated rounding in their sizes.
constexpr float kRectFEmptySize = 0.00001f;
// An absolute tolerance: from 16384 upward neighbouring floats lie more than 0.001 apart, so there
// only identical values compare equal.
constexpr float kRectFEqualTolerance = 0.001f;
// A float constant: as a double, 0.000001 would let a difference of 0.000001f pass.
constexpr float kPointFEqualTolerance = 0.000001f;

// Markers that callers store in float rectangles; compared exactly.
const float kInfiniteOrigin = std::bit_cast<float>(0xFEFFFFFFu);    // -FLT_MAX / 2
const float kLargestFloat = std::bit_cast<float>(0x7F7FFFFFu);      // FLT_MAX
const float kAtInfinityOrigin = std::bit_cast<float>(0xFF7FFFFFu);  // -FLT_MAX

}  // namespace

// ---- Construction ----

ZRPoint ZRPointMake(int32_t x, int32_t y) { return {x, y}; }
ZRPointF ZRPointFMake(float x, float y) { return {x, y}; }
ZRRect ZRRectMake(int32_t x, int32_t y, int32_t width, int32_t height) {
  return {x, y, width, height};
}
ZRRectF ZRRectFMake(float x, float y, float width, float height) { return {x, y, width, height}; }
ZRVec2 ZRVec2Make(int32_t x, int32_t y) { return {x, y}; }
ZRVec2F ZRVec2FMake(float x, float y) { return {x, y}; }
ZRVec3 ZRVec3Make(int32_t x, int32_t y, int32_t z) { return {x, y, z}; }
ZRVec3F ZRVec3FMake(float x, float y, float z) { return {x, y, z}; }
ZRVec4 ZRVec4Make(int32_t x, int32_t y, int32_t z, int32_t w) { return {x, y, z, w}; }
ZRVec4F ZRVec4FMake(float x, float y, float z, float w) { return {x, y, z, w}; }

// ---- Edges and corners ----

int32_t ZRRectGetMinX(ZRRect rect) { return rect.x; }
int32_t ZRRectGetMinY(ZRRect rect) { return rect.y; }
// The last column inside the rectangle: x 10 with width 5 gives 14. A width of 0 gives x - 1,
// which the intersection and containment tests rely on.
int32_t ZRRectGetMaxX(ZRRect rect) { return WrapSub(WrapAdd(rect.x, rect.width), 1); }
int32_t ZRRectGetMaxY(ZRRect rect) { return WrapSub(WrapAdd(rect.y, rect.height), 1); }

// The half size is rounded before the origin is added, so the offset does not depend on the
// position: width 5 gives 2.5, rounded to 3, and x 10 becomes 13.
ZRPoint ZRRectGetCenter(ZRRect rect) {
  return {WrapAdd(rect.x, RoundR(static_cast<float>(rect.width) * 0.5f)),
          WrapAdd(rect.y, RoundR(static_cast<float>(rect.height) * 0.5f))};
}

float ZRRectFGetMinX(ZRRectF rect) { return rect.x; }
float ZRRectFGetMinY(ZRRectF rect) { return rect.y; }
float ZRRectFLeft(ZRRectF rect) { return rect.x; }
float ZRRectFTop(ZRRectF rect) { return rect.y; }
// The float edge is one past the content, without the -1 of ZRRectGetMaxX.
float ZRRectFGetMaxX(ZRRectF rect) { return rect.x + rect.width; }
float ZRRectFGetMaxY(ZRRectF rect) { return rect.y + rect.height; }
float ZRRectFRight(ZRRectF rect) { return rect.x + rect.width; }
float ZRRectFBottom(ZRRectF rect) { return rect.y + rect.height; }

ZRPointF ZRRectFTopLeft(ZRRectF rect) { return {rect.x, rect.y}; }
ZRPointF ZRRectFTopRight(ZRRectF rect) { return {rect.x + rect.width, rect.y}; }
ZRPointF ZRRectFBottomRight(ZRRectF rect) { return {rect.x + rect.width, rect.y + rect.height}; }
ZRPointF ZRRectFBottomLeft(ZRRectF rect) { return {rect.x, rect.y + rect.height}; }

ZRPointF ZRRectFCenter(ZRRectF rect) {
  return {rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f};
}

// ---- Tests ----

bool ZRRectEmpty(ZRRect rect) { return rect.width == 0 || rect.height == 0; }

// Negative sizes count as empty here, whereas ZRRectEmpty looks only for a size of exactly 0.
bool ZRRectFEmpty(ZRRectF rect) {
  return rect.width <= kRectFEmptySize || rect.height <= kRectFEmptySize;
}

bool ZRRectEqual(ZRRect a, ZRRect b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

bool ZRSizeEqual(ZRSize a, ZRSize b) { return a.width == b.width && a.height == b.height; }

bool ZRRectFEqual(ZRRectF a, ZRRectF b) { return ZRRectFEqual2(a, b, kRectFEqualTolerance); }

// Position and size are compared separately, so the right edges of two equal rectangles may differ
// by up to twice the tolerance.
bool ZRRectFEqual2(ZRRectF a, ZRRectF b, float tolerance) {
  return ZRFloatsEqual(a.x, b.x, tolerance) && ZRFloatsEqual(a.y, b.y, tolerance) &&
         ZRFloatsEqual(a.width, b.width, tolerance) && ZRFloatsEqual(a.height, b.height, tolerance);
}

// The bound itself is excluded, unlike in ZRFloatsEqual. Above 16 the spacing of floats exceeds
// this tolerance, so only identical coordinates match there.
bool ZRPointFEqual(ZRPointF a, ZRPointF b) {
  return std::fabs(a.x - b.x) < kPointFEqualTolerance &&
         std::fabs(a.y - b.y) < kPointFEqualTolerance;
}

// NaN never matches, and neither do two equal infinities, because their difference is NaN. A
// tolerance of 0 still accepts equal finite values.
bool ZRFloatsEqual(float a, float b, float tolerance) { return std::fabs(a - b) <= tolerance; }

// Compares the fields exactly, with no tolerance. Both pointers are dereferenced at once and must
// not be null.
bool ZROrientationEqual(const ZROrientation* a, const ZROrientation* b) {
  return a->offsetX == b->offsetX && a->offsetY == b->offsetY && a->scaleX == b->scaleX &&
         a->scaleY == b->scaleY && a->centerX == b->centerX && a->centerY == b->centerY &&
         a->angle == b->angle;
}

bool ZRRectInRect(ZRRect inner, ZRRect outer) {
  const int32_t innerMaxX = ZRRectGetMaxX(inner);
  const int32_t innerMaxY = ZRRectGetMaxY(inner);
  const int32_t outerMaxX = ZRRectGetMaxX(outer);
  const int32_t outerMaxY = ZRRectGetMaxY(outer);
  // The last two tests matter for an empty inner rectangle. With outer x 0 and width 10 (last
  // column 9), an inner x of 10 and width 0 also has last column 9 and passes the edge tests; only
  // 10 <= 9 rejects it.
  return inner.x >= outer.x && inner.y >= outer.y && innerMaxX <= outerMaxX &&
         innerMaxY <= outerMaxY && inner.x <= outerMaxX && inner.y <= outerMaxY;
}

bool ZRRectFInRect(ZRRectF inner, ZRRectF outer) {
  const float outerRight = outer.x + outer.width;
  const float outerBottom = outer.y + outer.height;
  // Shared edges count as inside. The start is tested against the far edges too, because a
  // negative size puts the end before the start: x 12 with width -3 ends at 9, inside 0 to 10, but
  // starts outside.
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outerRight &&
         inner.y + inner.height <= outerBottom && inner.x <= outerRight && inner.y <= outerBottom;
}

// Both ends are inclusive because the maximum is the last column: x 0 with width 10 holds 0 to 9,
// and a width of 0 holds no point.
bool ZRPointInRect(ZRPoint point, ZRRect rect) {
  return rect.x <= point.x && point.x <= ZRRectGetMaxX(rect) && rect.y <= point.y &&
         point.y <= ZRRectGetMaxY(rect);
}

// The right and bottom edges are excluded, so a point on the border between two adjoining
// rectangles belongs to just one of them.
bool ZRPointFInRectF(ZRPointF point, ZRRectF rect) {
  return rect.x <= point.x && point.x < rect.x + rect.width && rect.y <= point.y &&
         point.y < rect.y + rect.height;
}

// All edges are included here, so a margin of 0 still accepts a point on the right edge that
// ZRPointFInRectF refuses. A negative margin shrinks the area.
bool ZRPointFInRectFArea(ZRPointF point, ZRRectF rect, float margin) {
  return rect.x - margin <= point.x && point.x <= rect.x + rect.width + margin &&
         rect.y - margin <= point.y && point.y <= rect.y + rect.height + margin;
}

// The marker runs from -FLT_MAX / 2 to FLT_MAX / 2 on both axes. Scaling or moving such a
// rectangle can change its bits, after which it is no longer recognised.
bool ZRRectFIsInfinite(ZRRectF rect) {
  return rect.x == kInfiniteOrigin && rect.y == kInfiniteOrigin && rect.width == kLargestFloat &&
         rect.height == kLargestFloat;
}

bool ZRRectFIsAtInfinity(ZRRectF rect) {
  return rect.x == kAtInfinityOrigin && rect.y == kAtInfinityOrigin && rect.width == 1.0f &&
         rect.height == 1.0f;
}

// ---- Combining and changing ----

ZRRect ZRRectIntersect(ZRRect a, ZRRect b) {
  const int32_t left = Max(a.x, b.x);
  const int32_t top = Max(a.y, b.y);
  const int32_t right = Min(ZRRectGetMaxX(a), ZRRectGetMaxX(b));
  const int32_t bottom = Min(ZRRectGetMaxY(a), ZRRectGetMaxY(b));
  // With a at x 0, width 10 and b at x 10, left is 10 and right is 9, so the span is -1 and the
  // result keeps x 10 with width 0. With b at x 11 the span is -2 and the result is all zeros.
  const int32_t spanX = WrapSub(right, left);
  const int32_t spanY = WrapSub(bottom, top);
  // A span of -1 means the rectangles touch: keep the position with a size of 0.
  if (spanX < -1 || spanY < -1) return {0, 0, 0, 0};
  // Both edges are inclusive, so the size is the span plus one.
  return {left, top, WrapAdd(spanX, 1), WrapAdd(spanY, 1)};
}

ZRRectF ZRRectFIntersect(ZRRectF a, ZRRectF b) {
  const float left = MaxF(a.x, b.x);
  const float top = MaxF(a.y, b.y);
  const float right = MinF(a.x + a.width, b.x + b.width);
  const float bottom = MinF(a.y + a.height, b.y + b.height);
  const float width = right - left;
  const float height = bottom - top;
  // Touching rectangles give a size of exactly 0 and keep their position; only a real gap gives
  // the all-zero rectangle.
  if (width < 0.0f || height < 0.0f) return {0.0f, 0.0f, 0.0f, 0.0f};
  return {left, top, width, height};
}

ZRRect ZRRectSupersect(ZRRect a, ZRRect b) {
  // An empty rectangle is left out so that its position cannot stretch the result. When both are
  // empty, b is returned with its own position.
  if (ZRRectEmpty(a)) return b;
  if (ZRRectEmpty(b)) return a;
  const int32_t left = Min(a.x, b.x);
  const int32_t top = Min(a.y, b.y);
  const int32_t lastColumn = Max(ZRRectGetMaxX(a), ZRRectGetMaxX(b));
  const int32_t lastRow = Max(ZRRectGetMaxY(a), ZRRectGetMaxY(b));
  // Adding 1 turns the inclusive last column into a width: x 0, width 10 joined with x 20, width 5
  // has last column 24 and width 25.
  return {left, top, WrapSub(WrapAdd(1, lastColumn), left), WrapSub(WrapAdd(1, lastRow), top)};
}

ZRRectF ZRRectFSupersect(ZRRectF a, ZRRectF b) {
  if (ZRRectFEmpty(a)) return b;
  if (ZRRectFEmpty(b)) return a;
  const float left = MinF(a.x, b.x);
  const float top = MinF(a.y, b.y);
  const float right = MaxF(a.x + a.width, b.x + b.width);
  const float bottom = MaxF(a.y + a.height, b.y + b.height);
  return {left, top, right - left, bottom - top};
}

// An empty rectangle comes back unchanged, so a bounding box cannot be grown from points starting
// with an empty one. A point beyond the right side lands exactly on the new edge, which
// ZRPointFInRectF does not count as inside.
ZRRectF ZRRectFSupersectWithPointF(ZRRectF rect, ZRPointF point) {
  if (ZRRectFEmpty(rect)) return rect;
  const float left = MinF(point.x, rect.x);
  const float top = MinF(point.y, rect.y);
  const float right = MaxF(point.x, rect.x + rect.width);
  const float bottom = MaxF(point.y, rect.y + rect.height);
  return {left, top, right - left, bottom - top};
}

// Sizes are not clamped: width 10 with 6 taken from each side gives -2. Negative amounts grow the
// rectangle.
ZRRect ZRRectInset(ZRRect rect, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return {WrapAdd(rect.x, left), WrapAdd(rect.y, top), WrapSub(WrapSub(rect.width, left), right),
          WrapSub(WrapSub(rect.height, top), bottom)};
}

ZRRectF ZRRectFInset(ZRRectF rect, float left, float top, float right, float bottom) {
  return {rect.x + left, rect.y + top, rect.width - left - right, rect.height - top - bottom};
}

ZRRect ZRRectOutset(ZRRect rect, int32_t amount) {
  // The size grows on both sides: amount 3 moves x by -3 and turns width 10 into 16.
  const int32_t twice = WrapAdd(amount, amount);
  return {WrapSub(rect.x, amount), WrapSub(rect.y, amount), WrapAdd(rect.width, twice),
          WrapAdd(rect.height, twice)};
}

ZRRectF ZRRectFOutset(ZRRectF rect, float amount) {
  return {rect.x - amount, rect.y - amount, rect.width + 2.0f * amount,
          rect.height + 2.0f * amount};
}

// Position and size are truncated toward zero separately, so the far edge is not the scaled far
// edge: x 3, width 3 at factor 0.5 gives x 1, width 1. Products must fit in 32 bits, since
// converting a larger float is undefined.
ZRRect ZRRectScale(ZRRect rect, float factor) {
  return {static_cast<int32_t>(static_cast<float>(rect.x) * factor),
          static_cast<int32_t>(static_cast<float>(rect.y) * factor),
          static_cast<int32_t>(static_cast<float>(rect.width) * factor),
          static_cast<int32_t>(static_cast<float>(rect.height) * factor)};
}

ZRRectF ZRRectFScale(ZRRectF rect, float factor) {
  return {rect.x * factor, rect.y * factor, rect.width * factor, rect.height * factor};
}

ZRPoint ZRPointAdd(ZRPoint a, ZRPoint b) { return {WrapAdd(a.x, b.x), WrapAdd(a.y, b.y)}; }

ZRPointF ZRPointFAdd(ZRPointF a, ZRPointF b) { return {a.x + b.x, a.y + b.y}; }

// Converts a coordinate measured at zoom from into one at zoom to: 30 at zoom 2 becomes 45 at zoom
// 3. The value from is a divisor and must not be 0.
ZRPointF ZRPointFZoom(ZRPointF point, float from, float to) {
  return {point.x * to / from, point.y * to / from};
}

ZRSizeF ZRSizeFZoom(ZRSizeF size, float from, float to) {
  return {size.width * to / from, size.height * to / from};
}

// The position is scaled along with the size, so the rectangle moves relative to the origin as it
// grows.
ZRRectF ZRRectFZoom(ZRRectF rect, float from, float to) {
  return {rect.x * to / from, rect.y * to / from, rect.width * to / from,
          rect.height * to / from};
}

// ---- Fitting ----

ZRRect ZRRectFitInRectProportional(ZRRect source, ZRRect bounds) {
  // Nothing of a zero-sized source can be fitted, and it would divide by zero below.
  if (source.width == 0 || source.height == 0) return {0, 0, 0, 0};
  // Products of two 32-bit sizes need 64 bits (a 300,000-pixel side squared is 9e10);
  // where the 32-bit product does not overflow, the quotient is the same.
  const int64_t width = static_cast<int64_t>(bounds.height) * source.width / source.height;
  // Full height is tried first: a 200 x 400 source in 100 x 100 gets width 50 and fits. The origin
  // is always 0, so placing the result within bounds is up to the caller.
  if (width <= bounds.width) return {0, 0, static_cast<int32_t>(width), bounds.height};
  // Too wide at full height, so the width sets the scale: 400 x 200 in 100 x 100 gives 100 x 50.
  // Division truncates, so a very flat source such as 1000 x 1 ends with height 0.
  const int64_t height = static_cast<int64_t>(source.height) * bounds.width / source.width;
  return {0, 0, bounds.width, static_cast<int32_t>(height)};
}

// Works like the integer version but has no test for empty sources. With positive width and
// bounds, a source height of 0 gives an infinite trial width, which takes the second return and
// yields height 0.
ZRRectF ZRRectFFitInRectProportional(ZRRectF source, ZRRectF bounds) {
  const float width = source.width * bounds.height / source.height;
  if (width <= bounds.width) return {0.0f, 0.0f, width, bounds.height};
  return {0.0f, 0.0f, bounds.width, source.height * bounds.width / source.width};
}

float ZRRectFCalcScaleFactor(ZRRectF source, ZRRectF target) {
  // The smaller ratio makes both sides fit: 400 x 200 into 100 x 100 gives 0.25, not 0.5.
  const float factor = MinF(target.width / source.width, target.height / source.height);
  // Capped at 1, so a small source is never enlarged. A NaN factor also becomes 1, because MinF
  // then returns its second argument.
  return MinF(factor, 1.0f);
}

float ZRRectCalcScaleFactor(ZRRect source, ZRRect target) {
  return ZRRectFCalcScaleFactor(ZRRectToZRRectF(source), ZRRectToZRRectF(target));
}

// ---- Conversions ----

ZRPointF ZRPointToZRPointF(ZRPoint point) {
  return {static_cast<float>(point.x), static_cast<float>(point.y)};
}

// Floats hold integers exactly only up to 16777216 in magnitude; larger coordinates may be
// rounded.
ZRRectF ZRRectToZRRectF(ZRRect rect) {
  return {static_cast<float>(rect.x), static_cast<float>(rect.y), static_cast<float>(rect.width),
          static_cast<float>(rect.height)};
}

// Truncates toward zero, so 2.9 gives 2 and -2.9 gives -2.
ZRPoint ZRPointFToZRPoint(ZRPointF point) {
  return {static_cast<int32_t>(point.x), static_cast<int32_t>(point.y)};
}

ZRRect ZRRectFToZRRect(ZRRectF rect) {
  return {static_cast<int32_t>(rect.x), static_cast<int32_t>(rect.y),
          static_cast<int32_t>(rect.width), static_cast<int32_t>(rect.height)};
}

// Each field is rounded by itself, so the far edge can shift: x 0.4 with width 1.2 gives 0 and 1,
// although the edge at 1.6 would round to 2.
ZRRect ZRRectFToRoundedZRRect(ZRRectF rect) {
  return {RoundR(rect.x), RoundR(rect.y), RoundR(rect.width), RoundR(rect.height)};
}

// Rounds the edges, not the size, so the result covers the whole input: x 1.5 with width 2 runs
// from 1 to 4, giving width 3. Rounding the width alone would give 2 and miss the last column.
ZRRect ZRRectFToRoundOutZRRect(ZRRectF rect) {
  const int32_t left = static_cast<int32_t>(std::floor(rect.x));
  const int32_t top = static_cast<int32_t>(std::floor(rect.y));
  const int32_t right = static_cast<int32_t>(std::ceil(rect.x + rect.width));
  const int32_t bottom = static_cast<int32_t>(std::ceil(rect.y + rect.height));
  return {left, top, WrapSub(right, left), WrapSub(bottom, top)};
}

ZRRectF ZRRectFToRoundOutZRRectF(ZRRectF rect) {
  return ZRRectToZRRectF(ZRRectFToRoundOutZRRect(rect));
}

// Rounds up so that a fractional size still fits: 10.1 becomes 11.
ZRSize ZRSizeFToZRSize(ZRSizeF size) {
  return {static_cast<int32_t>(std::ceil(size.width)),
          static_cast<int32_t>(std::ceil(size.height))};
}

// ---- Vectors ----

float ZRVec2FLength(ZRVec2F v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// The result has length 1 only for inputs longer than 0.001: (3, 4) gives (0.6, 0.8). Dividing by
// 1 otherwise keeps a zero vector at zero instead of NaN.
ZRVec2F ZRVec2FNorm(ZRVec2F v) {
  const float length = ZRVec2FLength(v);
  // Too short to have a trustworthy direction: leave it as it is.
  const float divisor = length <= 0.001f ? 1.0f : length;
  return {v.x / divisor, v.y / divisor};
}

float ZRVec2FDot(ZRVec2F a, ZRVec2F b) { return a.x * b.x + a.y * b.y; }

// The sign gives the turning direction from a to b: (1, 0) and (0, 1) give 1, swapped they give
// -1, and parallel vectors give 0.
float ZRVec2FDeterminant(ZRVec2F a, ZRVec2F b) { return a.x * b.y - a.y * b.x; }

// ---- Preview scenes ----

ZRPreviewScene* ZRPreviewSceneIdentity(ZRPreviewScene* scene) {
  scene->rect = {0.0f, 0.0f, 0.0f, 0.0f};
  // The neutral magnification is 1, not 0: ZRPreviewSceneNormalizeToMag multiplies by the old
  // value, and 0 would collapse the rectangle.
  scene->magX = 1.0f;
  scene->magY = 1.0f;
  return scene;
}

// Leaves the rectangle alone, so the columns and rows it covers change with the magnification.
// ZRPreviewSceneNormalizeToMag keeps them instead.
void ZRPreviewSceneSetMag(ZRPreviewScene* scene, float mag) {
  scene->magX = mag;
  scene->magY = mag;
}

// Keeps rect times magnification constant: x 10 at 2 becomes x 5 at 4, both column 20. The new
// magnifications are divisors and must not be 0.
void ZRPreviewSceneNormalizeToMag(ZRPreviewScene* scene, float newMagX, float newMagY) {
  // Both factors need the old magnifications, so they are taken before the fields are overwritten.
  const float factorX = scene->magX / newMagX;
  const float factorY = scene->magY / newMagY;
  scene->rect.x *= factorX;
  scene->rect.width *= factorX;
  scene->rect.y *= factorY;
  scene->rect.height *= factorY;
  scene->magX = newMagX;
  scene->magY = newMagY;
}

int32_t ZRPreviewSceneGetLeftCol(const ZRPreviewScene* scene) {
  return RoundR(scene->rect.x * scene->magX);
}

// Rounds the edge itself, which is one past the last column, instead of adding a rounded width to
// the left column.
int32_t ZRPreviewSceneGetRightCol(const ZRPreviewScene* scene) {
  const float right = scene->rect.x + scene->rect.width;
  return RoundR(right * scene->magX);
}

int32_t ZRPreviewSceneGetTopRow(const ZRPreviewScene* scene) {
  return RoundR(scene->rect.y * scene->magY);
}

int32_t ZRPreviewSceneGetBottomRow(const ZRPreviewScene* scene) {
  const float bottom = scene->rect.y + scene->rect.height;
  return RoundR(bottom * scene->magY);
}

// The difference of the rounded edges, not the rounded width: x 0.4, width 1.2 at magnification 1
// has edges 0 and 2, so 2 columns, though 1.2 alone rounds to 1.
int32_t ZRPreviewSceneGetNumCols(const ZRPreviewScene* scene) {
  return WrapSub(ZRPreviewSceneGetRightCol(scene), ZRPreviewSceneGetLeftCol(scene));
}

int32_t ZRPreviewSceneGetNumRows(const ZRPreviewScene* scene) {
  return WrapSub(ZRPreviewSceneGetBottomRow(scene), ZRPreviewSceneGetTopRow(scene));
}

ZRRect ZRPreviewSceneGetZRRect(const ZRPreviewScene* scene) {
  return {ZRPreviewSceneGetLeftCol(scene), ZRPreviewSceneGetTopRow(scene),
          ZRPreviewSceneGetNumCols(scene), ZRPreviewSceneGetNumRows(scene)};
}
