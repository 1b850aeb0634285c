/*
 * Produces the mask pictures of the render graph and mixes two pictures through a mask. Recorded
 * strokes are first brought to the render scale by scaleStroke; the nodes then keep those scaled
 * copies, and paintStrokes turns them into coverage through rasterizeStroke when a tile is
 * rendered. Other nodes take a mask so far and invert it, add a selection from the photo's pixels,
 * or let the imaging library draw into it. Mask nodes write the value into red, green and blue
 * with alpha 1, and the next step reads it from there. Rendering changes no member of a node:
 * scratch buffers are local to the call.
 */
#include "ZRCoreMaskImages.h"

#include <ZREffects/ZREffectsKernels.h>

#include <ZRImaging/ZRPreviewBugModel.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRTile.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zrrender {

namespace {

// The coverage of a band between two points at distance d from it: 1 within the inner
// radius, 0 from the outer radius on, a smoothstep between (never rising with d).
inline float falloff(double d, double inner, double outer) {
  // Testing both ends first keeps the division below from seeing a zero width: with inner equal to
  // outer, one of the two returns is always taken. Example: inner 2, outer 6, d 5 gives u = 0.25
  // and a coverage of 0.15625.
  if (d <= inner) return 1.0f;
  if (d >= outer) return 0.0f;
  const double u = (outer - d) / (outer - inner);
  return static_cast<float>(u * u * (3.0 - 2.0 * u));
}

// Rounds outward, so a partly touched pixel is included: 1.2 to 3.5 becomes x 1, width 3. The
// limit keeps each edge, and a width of up to 2e9, within int32_t.
ZRRect wholePixels(double x0, double y0, double x1, double y1) {
  const double limit = 1e9;
  x0 = std::clamp(std::floor(x0), -limit, limit), y0 = std::clamp(std::floor(y0), -limit, limit);
  x1 = std::clamp(std::ceil(x1), -limit, limit), y1 = std::clamp(std::ceil(y1), -limit, limit);
  // Written as a negated test so that a NaN edge also ends as the empty rectangle instead of
  // reaching the integer casts.
  if (!(x1 > x0 && y1 > y0)) return ZRRect{0, 0, 0, 0};
  return ZRRect{static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(x1 - x0),
                static_cast<int32_t>(y1 - y0)};
}

// An empty rectangle is skipped along with its origin; otherwise a union begun from {0, 0, 0, 0}
// would be stretched to the point (0, 0). Right and bottom edges are added in 64 bits because x +
// width can exceed int32_t.
ZRRect unionRects(ZRRect a, ZRRect b) {
  if (zreffects::isEmptyRect(a)) return b;
  if (zreffects::isEmptyRect(b)) return a;
  const int64_t x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const int64_t x1 = std::max(int64_t{a.x} + a.width, int64_t{b.x} + b.width);
  const int64_t y1 = std::max(int64_t{a.y} + a.height, int64_t{b.y} + b.height);
  return ZRRect{static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(x1 - x0),
                static_cast<int32_t>(y1 - y0)};
}

void writeMask(Tile& out, int64_t x, int64_t y, float m) {
  float* px = out.pixel(x, y);
  px[0] = px[1] = px[2] = m;
  px[3] = 1.0f;
}

// Paints the strokes over the mask values of `out` (held in red), in order.
void paintStrokes(const QVector<ScaledStroke>& strokes, Tile& out) {
  std::vector<float> coverage;
  // Order matters, since each stroke works on the value the previous one left. From 0.5, with
  // coverage 0.5 each, painting in and then out gives 0.75 and then 0.375; out and then in gives
  // 0.25 and then 0.625.
  for (const ScaledStroke& stroke : strokes) {
    const ZRRect area = zreffects::intersectRects(stroke.extent, out.rect);
    if (zreffects::isEmptyRect(area)) continue;
    // The buffer is reused between strokes and has to be zeroed for each: rasterizeStroke only
    // raises values, so leftovers of the last stroke would show up in this one.
    coverage.assign(static_cast<size_t>(zreffects::pixelCount(area)), 0.0f);
    rasterizeStroke(stroke, area, coverage.data());
    for (int64_t y = 0; y < area.height; ++y) {
      for (int64_t x = 0; x < area.width; ++x) {
        const float c = coverage[static_cast<size_t>(y * area.width + x)];
        if (!(c > 0.0f)) continue;
        float* px = out.pixel(area.x + x, area.y + y);
        const float m = px[0];
        const float painted = stroke.mode == kZRCorePaintModeOut ? m * (1.0f - c) : m + (1.0f - m) * c;
        px[0] = px[1] = px[2] = painted;
      }
    }
  }
}

// A mask made of strokes alone, painted over zero. The extent counts just the strokes that do not
// paint out, but all strokes are kept, because one that paints out still lowers what earlier
// strokes added.
class StrokeImage : public ZRCoreImage {
 public:
  explicit StrokeImage(const QVector<ScaledStroke>& strokes) : ZRCoreImage(strokesExtent(strokes), {}), mStrokes(strokes) {}

 protected:
  const char* kind() const override { return "stroke"; }
  int32_t renderTile(const std::vector<Tile>&, Tile& out) const override {
    for (int64_t y = out.rect.y; y < int64_t{out.rect.y} + out.rect.height; ++y) {
      for (int64_t x = out.rect.x; x < int64_t{out.rect.x} + out.rect.width; ++x) writeMask(out, x, y, 0.0f);
    }
    paintStrokes(mStrokes, out);
    return kZRNoErr;
  }

 private:
  QVector<ScaledStroke> mStrokes;
};

// Strokes painted over an existing mask. The extent stays that of the input mask, so strokes
// reaching beyond it do not enlarge the picture.
class BrushMaskImage : public ZRCoreImage {
 public:
  BrushMaskImage(ZRCoreImage* mask, const QVector<ScaledStroke>& strokes)
      : ZRCoreImage(mask->extent(), {mask}), mStrokes(strokes) {}

 protected:
  const char* kind() const override { return "brush_mask"; }
  int32_t renderTile(const std::vector<Tile>& inputs, Tile& out) const override {
    for (int64_t y = out.rect.y; y < int64_t{out.rect.y} + out.rect.height; ++y) {
      for (int64_t x = out.rect.x; x < int64_t{out.rect.x} + out.rect.width; ++x) {
        writeMask(out, x, y, maskValueAt(inputs[0], x, y));
      }
    }
    paintStrokes(mStrokes, out);
    return kZRNoErr;
  }

 private:
  QVector<ScaledStroke> mStrokes;
};

// Works in place on rows, each pixel depending on itself alone, which is what isPointwise
// announces. The extent is the input mask's, so the inversion does not spread past it.
class InvertMaskImage : public ZRCoreImage {
 public:
  explicit InvertMaskImage(ZRCoreImage* mask) : ZRCoreImage(mask->extent(), {mask}) {}

 protected:
  const char* kind() const override { return "invert_mask"; }
  bool isPointwise() const override { return true; }
  void processRow(float* px, int64_t count, int64_t, int64_t) const override {
    for (int64_t i = 0; i < count; ++i, px += 4) {
      const float m = std::clamp(1.0f - px[0], 0.0f, 1.0f);
      px[0] = px[1] = px[2] = m;
      px[3] = 1.0f;
    }
  }
};

// A selection from the photo's pixel added to the mask.
class SelectionMaskImage : public ZRCoreImage {
 public:
  // The order of this list fixes the indices in renderTile: inputs[0] is the mask, inputs[1] the
  // photo.
  SelectionMaskImage(ZRCoreImage* mask, ZRCoreImage* photo) : ZRCoreImage(mask->extent(), {mask, photo}) {}

 protected:
  // May return values outside 0 to 1 or non-finite ones: renderTile brings the result into range,
  // and subclasses rely on that.
  virtual float select(const float* rgba) const = 0;
  int32_t renderTile(const std::vector<Tile>& inputs, Tile& out) const override {
    const Tile& photo = inputs[1];
    for (int64_t y = out.rect.y; y < int64_t{out.rect.y} + out.rect.height; ++y) {
      for (int64_t x = out.rect.x; x < int64_t{out.rect.x} + out.rect.width; ++x) {
        const float m = maskValueAt(inputs[0], x, y);
        float s = 0.0f;
        // The photo's tile can be absent or smaller than the output tile. Pixels it does not cover
        // select nothing, so the mask there keeps its value, clamped to 0 to 1.
        if (photo.data && x >= photo.rect.x && y >= photo.rect.y && x < int64_t{photo.rect.x} + photo.rect.width &&
            y < int64_t{photo.rect.y} + photo.rect.height) {
          s = select(photo.pixel(x, y));
        }
        // The finite test has to come before the clamp, because std::clamp hands a NaN through.
        s = std::isfinite(s) ? std::clamp(s, 0.0f, 1.0f) : 0.0f;
        // Adds towards 1 without passing it: a mask of 0.5 with a selection of 0.5 gives 0.75. A
        // mask value within range is never lowered.
        writeMask(out, x, y, std::clamp(m + (1.0f - m) * s, 0.0f, 1.0f));
      }
    }
    return kZRNoErr;
  }
};

class ColorMaskImage : public SelectionMaskImage {
 public:
  ColorMaskImage(ZRCoreImage* mask, ZRCoreImage* photo, ZRVec3F color, float range)
      : SelectionMaskImage(mask, photo), mColor(color), mRange(range) {}

 protected:
  const char* kind() const override { return "color_mask"; }
  // Selects by straight-line distance in RGB, ignoring alpha: full selection up to mRange, then a
  // fade to 0 over kColorMaskFeather.
  float select(const float* px) const override {
    const double dr = px[0] - mColor.x, dg = px[1] - mColor.y, db = px[2] - mColor.z;
    return falloff(std::sqrt(dr * dr + dg * dg + db * db), mRange, mRange + kColorMaskFeather);
  }

 private:
  ZRVec3F mColor;
  float mRange;
};

class LuminosityMaskImage : public SelectionMaskImage {
 public:
  LuminosityMaskImage(ZRCoreImage* mask, ZRCoreImage* photo, float low, float high)
      : SelectionMaskImage(mask, photo), mLow(low), mHigh(high) {}

 protected:
  const char* kind() const override { return "luminosity_mask"; }
  float select(const float* px) const override {
    const float l = zreffects::luminosity(px[0], px[1], px[2]);
    // An empty or reversed range becomes a hard step at mLow, which also avoids dividing by zero
    // below. Otherwise the ramp is linear: low 0.2, high 0.6 and luminosity 0.3 give 0.25, and
    // values beyond the ends are left for renderTile to clamp.
    if (mHigh <= mLow) return l >= mLow ? 1.0f : 0.0f;
    return (l - mLow) / (mHigh - mLow);
  }

 private:
  float mLow, mHigh;
};

class BugMaskImage : public ZRCoreImage {
 public:
  BugMaskImage(ZRCoreImage* mask, __ZRPreviewBugModel* bug, ZRRect imageBounds)
      : ZRCoreImage(mask->extent(), {mask}), mBug(ZRPreviewBugModelRetain(bug)), mImageBounds(imageBounds) {}
  // Gives back the reference taken in the constructor, which keeps the model alive as long as the
  // node.
  ~BugMaskImage() override { ZRPreviewBugModelRelease(mBug); }

 protected:
  const char* kind() const override { return "bug_mask"; }
  int32_t renderTile(const std::vector<Tile>& inputs, Tile& out) const override {
    // The imaging library draws the bug into a one-plane float tile of the mask so far.
    __ZRTile* tile = ZRTileCreateWithParams(out.rect.x, out.rect.y, out.rect.width, out.rect.height, 1, 32, true);
    if (!tile) {
      ZR_LOG_EVENT(kZRNoMemoryErr);
      return kZRNoMemoryErr;
    }
    auto* samples = static_cast<float*>(ZRTileGetDataPtr(tile));
    // Rows of the tile may be longer than its width, so rows are stepped by this stride and not by
    // out.rect.width.
    const int64_t rowFloats = ZRTileGetRowBytes(tile) / static_cast<int64_t>(sizeof(float));
    for (int64_t y = 0; y < out.rect.height; ++y) {
      for (int64_t x = 0; x < out.rect.width; ++x) {
        samples[y * rowFloats + x] = maskValueAt(inputs[0], out.rect.x + x, out.rect.y + y);
      }
    }
    const int32_t result = ZRPreviewBugModelApplyToTile(mBug, tile, mImageBounds);
    // On failure the output is left unwritten, but the tile is still released below and the
    // library's code is returned.
    if (result == kZRNoErr) {
      for (int64_t y = 0; y < out.rect.height; ++y) {
        for (int64_t x = 0; x < out.rect.width; ++x) {
          const float m = samples[y * rowFloats + x];
          writeMask(out, out.rect.x + x, out.rect.y + y, std::isfinite(m) ? std::clamp(m, 0.0f, 1.0f) : 0.0f);
        }
      }
    }
    ZRTileRelease(tile);
    return result;
  }

 private:
  __ZRPreviewBugModel* mBug;
  ZRRect mImageBounds;
};

// Blends from start to result by the mask. The extent is the union of both pictures; the mask's
// own extent does not limit it.
class MaskedMixImage : public ZRCoreImage {
 public:
  MaskedMixImage(ZRCoreImage* start, ZRCoreImage* result, ZRCoreImage* mask)
      : ZRCoreImage(unionRects(start->extent(), result->extent()), {start, result, mask}) {}

 protected:
  const char* kind() const override { return "masked_mix"; }
  int32_t renderTile(const std::vector<Tile>& inputs, Tile& out) const override {
    static const float kNone[4] = {0, 0, 0, 0};
    auto at = [](const Tile& tile, int64_t x, int64_t y) -> const float* {
      if (!tile.data || x < tile.rect.x || y < tile.rect.y || x >= int64_t{tile.rect.x} + tile.rect.width ||
          y >= int64_t{tile.rect.y} + tile.rect.height) {
        // A picture counts as transparent black outside its tile, so where just one of the two
        // exists the mix fades to or from nothing.
        return kNone;
      }
      return tile.pixel(x, y);
    };
    for (int64_t y = out.rect.y; y < int64_t{out.rect.y} + out.rect.height; ++y) {
      for (int64_t x = out.rect.x; x < int64_t{out.rect.x} + out.rect.width; ++x) {
        const float m = std::clamp(maskValueAt(inputs[2], x, y), 0.0f, 1.0f);
        const float* a = at(inputs[0], x, y);
        const float* b = at(inputs[1], x, y);
        float* o = out.pixel(x, y);
        // Exact at the ends: where the mask is 0 the start passes unchanged.
        if (m <= 0.0f) {
          std::memcpy(o, a, 4 * sizeof(float));
        } else if (m >= 1.0f) {
          // Copying gives the result bit for bit, which a + (b - a) can miss through rounding.
          std::memcpy(o, b, 4 * sizeof(float));
        } else {
          for (int32_t p = 0; p < 4; ++p) o[p] = a[p] + m * (b[p] - a[p]);
        }
      }
    }
    return kZRNoErr;
  }
};

}  // namespace

ScaledStroke scaleStroke(const ZRCoreStackStroke& stroke, double scale) {
  ScaledStroke scaled;
  scaled.mode = stroke.params().paintMode;
  scaled.opacity = std::clamp(stroke.params().opacity, 0.0f, 1.0f);
  scaled.elements.reserve(stroke.elements().size());
  // Starting from infinities, the first point with a radius sets all four bounds. If there is
  // none, x0 stays above x1 and the extent keeps its initial value, as it does for an opacity of
  // 0. Example: one point at (100, 50) with outer radius 8 at scale 0.5 gives the extent 46, 21, 8
  // x 8.
  double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (StrokeElement e : stroke.elements()) {
    e.position.x = static_cast<float>(e.position.x * scale);
    e.position.y = static_cast<float>(e.position.y * scale);
    e.innerRadius = static_cast<float>(e.innerRadius * scale);
    e.outerRadius = static_cast<float>(std::max(e.outerRadius, e.innerRadius) * scale);
    scaled.elements.append(e);
    if (e.outerRadius <= 0.0f) continue;
    x0 = std::min<double>(x0, e.position.x - e.outerRadius), x1 = std::max<double>(x1, e.position.x + e.outerRadius);
    y0 = std::min<double>(y0, e.position.y - e.outerRadius), y1 = std::max<double>(y1, e.position.y + e.outerRadius);
  }
  if (scaled.opacity > 0.0f && x0 < x1) scaled.extent = wholePixels(x0, y0, x1, y1);
  return scaled;
}

ZRRect strokesExtent(const QVector<ScaledStroke>& strokes) {
  // Strokes that paint out only take away from an empty mask: they cover nothing of it.
  ZRRect extent{0, 0, 0, 0};
  for (const ScaledStroke& stroke : strokes) {
    if (stroke.mode != kZRCorePaintModeOut) extent = unionRects(extent, stroke.extent);
  }
  return extent;
}

void rasterizeStroke(const ScaledStroke& stroke, ZRRect rect, float* coverage) {
  const int32_t count = stroke.elements.size();
  if (count == 0 || zreffects::isEmptyRect(rect)) return;
  const StrokeElement* e = stroke.elements.constData();
  // A stroke of one point is one disc; otherwise each pair of consecutive points is a band.
  const int32_t segments = count == 1 ? 1 : count - 1;
  for (int32_t s = 0; s < segments; ++s) {
    const StrokeElement& a = e[s];
    const StrokeElement& b = e[count == 1 ? s : s + 1];
    // The larger end radius bounds every interpolated radius between the points, so the box below
    // holds the whole band.
    const double outer = std::max(a.outerRadius, b.outerRadius);
    if (!(outer > 0.0)) continue;
    const ZRRect box = zreffects::intersectRects(
        wholePixels(std::min(a.position.x, b.position.x) - outer, std::min(a.position.y, b.position.y) - outer,
                    std::max(a.position.x, b.position.x) + outer, std::max(a.position.y, b.position.y) + outer),
        rect);
    if (zreffects::isEmptyRect(box)) continue;
    const double ax = a.position.x, ay = a.position.y;
    const double dx = double(b.position.x) - ax, dy = double(b.position.y) - ay;
    const double length2 = dx * dx + dy * dy;
    for (int64_t y = box.y; y < int64_t{box.y} + box.height; ++y) {
      float* row = coverage + (y - rect.y) * rect.width;
      // Distances are measured from pixel centres, hence the half.
      const double cy = y + 0.5;
      for (int64_t x = box.x; x < int64_t{box.x} + box.width; ++x) {
        const double cx = x + 0.5;
        // t is the place along the segment nearest to the pixel centre, clamped to its ends, which
        // rounds them off. Equal points, including the single-point stroke, have length 0 and use
        // t = 0. Example: from (0, 0) to (10, 0), the centre (2.5, 3) would give t = 0.25 and d =
        // 3; with inner radius 1 at both ends and outer radii 4 and 8, outerHere is 5 and the
        // falloff 0.5.
        double t = length2 > 0 ? ((cx - ax) * dx + (cy - ay) * dy) / length2 : 0.0;
        t = std::clamp(t, 0.0, 1.0);
        const double px = ax + t * dx - cx, py = ay + t * dy - cy;
        const double d = std::sqrt(px * px + py * py);
        const double inner = a.innerRadius + t * (double(b.innerRadius) - a.innerRadius);
        const double outerHere = a.outerRadius + t * (double(b.outerRadius) - a.outerRadius);
        const double opacity = a.opacity + t * (double(b.opacity) - a.opacity);
        // The point's opacity and the stroke's multiply: 0.5 and 0.8 cap the coverage at 0.4.
        const float c = static_cast<float>(opacity * stroke.opacity) * falloff(d, inner, outerHere);
        float& value = row[x - rect.x];
        value = std::max(value, c);
      }
    }
  }
}

// The node classes sit in an unnamed namespace, so other sources can make them only through these
// functions.
ZRCoreImage* createStrokeImage(const QVector<ScaledStroke>& strokes) { return new StrokeImage(strokes); }
ZRCoreImage* createBrushMaskImage(ZRCoreImage* mask, const QVector<ScaledStroke>& strokes) {
  return new BrushMaskImage(mask, strokes);
}
ZRCoreImage* createInvertMaskImage(ZRCoreImage* mask) { return new InvertMaskImage(mask); }
ZRCoreImage* createColorMaskImage(ZRCoreImage* mask, ZRCoreImage* photo, ZRVec3F color, float range) {
  return new ColorMaskImage(mask, photo, color, range);
}
ZRCoreImage* createLuminosityMaskImage(ZRCoreImage* mask, ZRCoreImage* photo, float low, float high) {
  return new LuminosityMaskImage(mask, photo, low, high);
}
ZRCoreImage* createBugMaskImage(ZRCoreImage* mask, __ZRPreviewBugModel* bug, ZRRect imageBounds) {
  return new BugMaskImage(mask, bug, imageBounds);
}
ZRCoreImage* createMaskedMixImage(ZRCoreImage* start, ZRCoreImage* result, ZRCoreImage* mask) {
  return new MaskedMixImage(start, result, mask);
}

}  // namespace zrrender
