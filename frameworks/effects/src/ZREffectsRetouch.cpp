// The flat retouch functions: each reads the photo over the work area of its mask, runs
// the region kernel and writes the covered part of the result.
#include <ZREffects/ZREffectsRetouch.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRProgress.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace zreffects;

namespace {

int32_t bad() {
  ZR_LOG_EVENT(kZRBadArgumentErr);
  return kZRBadArgumentErr;
}

// Pixels of `rect` (inside the image's bounds), all planes.
struct Pixels {
  // Backs `view`, whose data pointer points into it. A plain copy of this struct would leave the
  // copy's view pointing at the original's memory.
  std::vector<float> memory;
  FloatView view;

  // Replaces whatever was held before, taking the plane count from the image.
  int32_t read(__ZRImage* image, ZRRect rect) {
    allocate(rect, ZRImageGetNumPlanes(image));
    return readPixels(image, view);
  }
  // Samples are packed row after row without padding, and start at zero.
  void allocate(ZRRect rect, int32_t planes) {
    view.rect = rect;
    view.planes = planes;
    view.stride = int64_t{rect.width} * planes;
    memory.assign(static_cast<size_t>(view.stride * rect.height), 0.0f);
    // Taken only after the assign, which may move the memory.
    view.data = memory.data();
  }
};

// The mask's coverage (plane 0) over `rect`, 0 outside its bounds.
int32_t readCoverage(__ZRImage* mask, ZRRect rect, std::vector<float>& coverage) {
  // Zeros first, so pixels the mask doesn't reach need no further step, and a mask wholly outside
  // `rect` is a success with no coverage.
  coverage.assign(static_cast<size_t>(pixelCount(rect)), 0.0f);
  const ZRRect inside = intersectRects(rect, ZRImageGetBounds(mask));
  if (isEmptyRect(inside)) return kZRNoErr;
  Pixels plane;
  plane.allocate(inside, 1);
  const int32_t result = readPixels(mask, plane.view);
  if (result != kZRNoErr) return result;
  for (int64_t y = 0; y < inside.height; ++y) {
    for (int64_t x = 0; x < inside.width; ++x) {
      const float v = plane.view.data[y * inside.width + x];
      // Moves from the overlap's coordinates to those of `rect`: if `rect` starts at x 10 and the
      // overlap at 15, its column 0 goes to column 5. Infinities and NaN count as uncovered, so
      // callers see only 0 to 1.
      coverage[static_cast<size_t>((y + inside.y - rect.y) * rect.width + (x + inside.x - rect.x))] =
          std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
    }
  }
  return kZRNoErr;
}

// Writes the part of `result` that lies in `region` into the image.
int32_t writeRegion(__ZRImage* image, const FloatView& result, ZRRect region) {
  const ZRRect rect = intersectRects(intersectRects(region, result.rect), ZRImageGetBounds(image));
  if (isEmptyRect(rect)) return kZRNoErr;
  // The part is a window on the same memory: it keeps the stride of the full result, and only the
  // rectangle and start pointer change.
  FloatView part = result;
  part.rect = rect;
  part.data = result.pixel(rect.x, rect.y);
  return writePixels(image, part);
}

int32_t colourPlanesOf(__ZRImage* image) {
  const int32_t planes = ZRImageGetNumPlanes(image);
  // A last plane counts as alpha only if the image reports transparency: then 4 planes give 3
  // colours and 2 give 1, while a 3-plane image keeps all 3.
  const bool alpha = ZRImageGetTransparency(image) > 0 && planes > 1 && planes != 3;
  return alpha ? planes - 1 : planes;
}

// Fits the progress object to the callback form of CancelCheck; the context must be a non-null
// progress.
bool progressCancelled(void* context) { return ZRProgressGetCancel(static_cast<__ZRProgress*>(context)); }

// Shared by both inpaint entry points. The hole is the mask's bounds within the photo; photo and
// coverage are read over the larger work area, so they share one pixel order, and only the hole is
// written to `after`. Errors and cancellation return before that write.
int32_t inpaint(__ZRImage* image, __ZRImage* mask, __ZRImage* after, const CancelCheck& cancel) {
  if (!image || !mask || !after) return bad();
  const int32_t planes = ZRImageGetNumPlanes(image);
  if (planes <= 0 || planes > 8 || planes != ZRImageGetNumPlanes(after)) return bad();
  const ZRRect bounds = ZRImageGetBounds(image);
  const ZRRect hole = intersectRects(ZRImageGetBounds(mask), bounds);
  const ZRRect area = inpaintWorkArea(hole, bounds);
  // A mask that misses the photo is reported as a bad argument, not as nothing to do.
  if (isEmptyRect(area)) return bad();
  Pixels pixels, out;
  std::vector<float> coverage;
  int32_t result = pixels.read(image, area);
  if (result == kZRNoErr) result = readCoverage(mask, area, coverage);
  if (result != kZRNoErr) return result;
  out.allocate(area, planes);
  result = inpaintRegion(pixels.view, coverage.data(), colourPlanesOf(image), cancel, out.view);
  if (result != kZRNoErr) return result;
  // Limiting the write to the hole keeps the surrounding work area, read only for context, out of
  // `after`.
  return writeRegion(after, out.view, hole);
}

}  // namespace

// Follows the same steps as inpaint, but the work area also depends on the texture size and there
// is no cancellation. The opacity is only checked to be finite here, then handed to the kernel.
int32_t ZREffectsBlemishBrush(__ZRImage* image, __ZRImage* after, __ZRImage* mask, int32_t textureSize,
                              float opacity) {
  if (!image || !after || !mask || textureSize < 1 || !std::isfinite(opacity)) return bad();
  const int32_t planes = ZRImageGetNumPlanes(image);
  if (planes <= 0 || planes > 8 || planes != ZRImageGetNumPlanes(after)) return bad();
  const ZRRect bounds = ZRImageGetBounds(image);
  const ZRRect hole = intersectRects(ZRImageGetBounds(mask), bounds);
  const ZRRect area = blemishWorkArea(hole, bounds, textureSize);
  if (isEmptyRect(area)) return bad();
  Pixels pixels, out;
  std::vector<float> coverage;
  int32_t result = pixels.read(image, area);
  if (result == kZRNoErr) result = readCoverage(mask, area, coverage);
  if (result != kZRNoErr) return result;
  out.allocate(area, planes);
  result = blemishRegion(pixels.view, coverage.data(), colourPlanesOf(image), textureSize, opacity, out.view);
  if (result != kZRNoErr) return result;
  return writeRegion(after, out.view, hole);
}

// Finds a source position for each pixel of the region, reads just the part of the photo those
// positions need, and lets the kernel blend it over a copy of the photo. A position goes through
// the forward map, the offset, then the backward map, so the offset applies in the mapped space.
// Without maps, pixel (10, 20) and offset (5, 0) give (15.5, 20.5).
int32_t ZREffectsCloneBrushChromaWithMapping(__ZRImage* image, __ZRImage* after, __ZRImage* mask,
                                             ZREffectsMapPointsProc mapForward, ZREffectsMapPointsProc mapBackward,
                                             void* context, ZRPointF offset, float opacity) {
  if (!image || !after || !mask || !std::isfinite(offset.x) || !std::isfinite(offset.y) || !std::isfinite(opacity)) {
    return bad();
  }
  const int32_t planes = ZRImageGetNumPlanes(image);
  if (planes <= 0 || planes != ZRImageGetNumPlanes(after)) return bad();
  const ZRRect bounds = ZRImageGetBounds(image);
  const ZRRect region = intersectRects(intersectRects(ZRImageGetBounds(mask), ZRImageGetBounds(after)), bounds);
  if (isEmptyRect(region)) return bad();
  std::vector<float> coverage;
  int32_t result = readCoverage(mask, region, coverage);
  if (result != kZRNoErr) return result;
  // Source positions of every pixel centre, mapped a row at a time.
  std::vector<ZRPointF> sources(static_cast<size_t>(pixelCount(region)));
  // An inverted box: if no covered pixel has a finite source, the minimum stays above the maximum
  // and nothing is read below.
  double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
  for (int64_t y = 0; y < region.height; ++y) {
    ZRPointF* row = sources.data() + y * region.width;
    for (int64_t x = 0; x < region.width; ++x) {
      row[x] = ZRPointF{static_cast<float>(region.x + x + 0.5), static_cast<float>(region.y + y + 0.5)};
    }
    // Maps change the row in place, so the offset and the backward map work on their results. A
    // failure returns before `after` is touched.
    if (mapForward && (result = mapForward(region.width, row, context)) != kZRNoErr) return result;
    for (int64_t x = 0; x < region.width; ++x) row[x].x += offset.x, row[x].y += offset.y;
    if (mapBackward && (result = mapBackward(region.width, row, context)) != kZRNoErr) return result;
    for (int64_t x = 0; x < region.width; ++x) {
      // Uncovered pixels are left out of the box, so their sources don't enlarge what is read.
      if (!(coverage[static_cast<size_t>(y * region.width + x)] > 0.0f)) continue;
      if (!std::isfinite(row[x].x) || !std::isfinite(row[x].y)) continue;
      minX = std::min<double>(minX, row[x].x), maxX = std::max<double>(maxX, row[x].x);
      minY = std::min<double>(minY, row[x].y), maxY = std::max<double>(maxY, row[x].y);
    }
  }
  Pixels out;
  // The output starts as the photo, not zeros: if no source can be reached, the region is written
  // as the photo's own pixels.
  result = out.read(image, region);
  if (result != kZRNoErr) return result;
  // Only the part of the photo the sources reach is read, never beyond its bounds.
  ZRRect reach{0, 0, 0, 0};
  if (minX <= maxX) {
    // One pixel of margin on each side: sources from 15.5 to 20.5 give 14 to 22. Clipping happens
    // in doubles, before the casts, so a far-off position can't overflow an integer.
    const double x0 = std::max<double>(std::floor(minX) - 1, bounds.x), y0 = std::max<double>(std::floor(minY) - 1, bounds.y);
    const double x1 = std::min<double>(std::ceil(maxX) + 1, double(bounds.x) + bounds.width);
    const double y1 = std::min<double>(std::ceil(maxY) + 1, double(bounds.y) + bounds.height);
    if (x1 > x0 && y1 > y0) {
      reach = ZRRect{static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(x1 - x0),
                     static_cast<int32_t>(y1 - y0)};
    }
  }
  if (!isEmptyRect(reach)) {
    Pixels source;
    result = source.read(image, reach);
    if (result != kZRNoErr) return result;
    // Coverage and sources both run row by row over the region of `out`, while the source
    // positions stay in image coordinates, which is why the view's own rectangle matters.
    result = cloneRegion(source.view, reach, coverage.data(), sources.data(), opacity, out.view);
    if (result != kZRNoErr) return result;
  }
  return writeRegion(after, out.view, region);
}

int32_t ZREffectsInpaint(__ZRImage* image, __ZRImage* mask, __ZRImage* after) {
  return inpaint(image, mask, after, CancelCheck{});
}

int32_t ZREffectsInpaintChroma(__ZRImage* image, __ZRImage* mask, __ZRImage* after, __ZRProgress* progress) {
  CancelCheck cancel;
  // Without a progress object the check stays empty, as in the plain variant.
  if (progress) cancel = CancelCheck{progressCancelled, progress};
  return inpaint(image, mask, after, cancel);
}

// Rebuilds the whole trimap from the mask and the stroke; its earlier content is not read. Each
// pixel becomes 1, 0 or the unknown level, the same in every plane.
int32_t ZREffectsSetTrimap(__ZRImage* mask, __ZRImage* trimap, __ZRImage* stroke, ZRRect strokeRect, int32_t flags) {
  if (!mask || !trimap || !stroke) return bad();
  // 256 says the mask is a trimask; either way a pixel is set only above the unknown level.
  if (flags != 0 && flags != 256) {
    ZR_LOG_EVENT(kZRNotSupportedErr);
    return kZRNotSupportedErr;
  }
  const float setAbove = kTrimapUnknown;
  const ZRRect rect = ZRImageGetBounds(trimap);
  const int32_t planes = ZRImageGetNumPlanes(trimap);
  if (isEmptyRect(rect) || planes <= 0) return bad();
  std::vector<float> masked, covered;
  // Both are read over the trimap's rectangle, so one index serves both, and pixels outside either
  // image count as 0.
  int32_t result = readCoverage(mask, rect, masked);
  if (result == kZRNoErr) result = readCoverage(stroke, rect, covered);
  if (result != kZRNoErr) return result;
  const ZRRect strokeArea = intersectRects(strokeRect, ZRImageGetBounds(stroke));
  Pixels out;
  out.allocate(rect, planes);
  for (int64_t y = 0; y < rect.height; ++y) {
    for (int64_t x = 0; x < rect.width; ++x) {
      const size_t i = static_cast<size_t>(y * rect.width + x);
      const int64_t px = rect.x + x, py = rect.y + y;
      // A stroke pixel must lie in the given rectangle and also have coverage. The ends are summed
      // in 64 bits so that a rectangle near the integer limit doesn't wrap.
      const bool inStroke = px >= strokeArea.x && py >= strokeArea.y && px < int64_t{strokeArea.x} + strokeArea.width &&
                            py < int64_t{strokeArea.y} + strokeArea.height && covered[i] > 0.0f;
      // The stroke wins over the mask: a pixel under it turns unknown even where the mask is 1.
      // Elsewhere a mask value exactly at the unknown level gives 0, as the comparison is strict.
      const float value = inStroke ? kTrimapUnknown : (masked[i] > setAbove ? 1.0f : 0.0f);
      float* d = out.view.data + i * planes;
      for (int32_t p = 0; p < planes; ++p) d[p] = value;
    }
  }
  return writePixels(trimap, out.view);
}
