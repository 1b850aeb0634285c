/*
 * Builds three images for cutting a subject out: one picture laid over another, a three-level mask
 * with an unknown band, and a mask whose unknown pixels are worked out again from nearby colours.
 * The createOutputImage methods compute no pixels; they check the inputs and return either a new
 * image object or an input with an extra reference. The pixel work is in renderTile, which reads
 * its input tiles in the order the constructor listed them. The trimap's in-between value is what
 * the refining step later looks for.
 */
#include <ZRQtStack/ZRCoreFilterMatte.h>

#include <ZRQtPixels/ZRCoreImage.h>

#include "../render/ZRCoreMaskImages.h"

#include <ZREffects/ZREffectsRetouch.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using zrrender::Tile;
using zreffects::intersectRects;
using zreffects::isEmptyRect;

// Guards pixel() where a tile may be empty or cover less than the output. The edges are added in
// 64 bits so that a rectangle near the int32 limit does not overflow.
bool inside(const Tile& tile, int64_t x, int64_t y) {
  return tile.data && x >= tile.rect.x && y >= tile.rect.y && x < int64_t{tile.rect.x} + tile.rect.width &&
         y < int64_t{tile.rect.y} + tile.rect.height;
}

// A mask is stored as opaque grey: the value is repeated in the three colour channels and alpha
// stays 1.
void writeMask(Tile& out, int64_t x, int64_t y, float m) {
  float* px = out.pixel(x, y);
  px[0] = px[1] = px[2] = m;
  px[3] = 1.0f;
}

int32_t noInput() {
  ZR_LOG_EVENT(kZRBadArgumentErr);
  return kZRBadArgumentErr;
}

class DecalImage : public ZRCoreImage {
 public:
  // The result has the lower image's extent, so whatever part of the upper one lies beyond it is
  // cut off.
  DecalImage(ZRCoreImage* below, ZRCoreImage* above) : ZRCoreImage(below->extent(), {below, above}) {}

 protected:
  const char* kind() const override { return "decal"; }
  int32_t renderTile(const std::vector<Tile>& inputs, Tile& out) const override {
    for (int64_t y = out.rect.y; y < int64_t{out.rect.y} + out.rect.height; ++y) {
      // A pixel is four floats, 16 bytes. The row is copied without an inside() test, so the lower
      // tile must cover the whole output rectangle.
      std::memcpy(out.pixel(out.rect.x, y), inputs[0].pixel(out.rect.x, y), static_cast<size_t>(out.rect.width) * 16);
      for (int64_t x = out.rect.x; x < int64_t{out.rect.x} + out.rect.width; ++x) {
        if (!inside(inputs[1], x, y)) continue;
        const float* a = inputs[1].pixel(x, y);
        float* o = out.pixel(x, y);
        const float alpha = std::clamp(a[3], 0.0f, 1.0f);
        // The upper colour is weighted by its own alpha here, so it must not arrive premultiplied.
        // With upper 0.8, alpha 0.25 and lower 0.4 the result is 0.2 + 0.3 = 0.5.
        for (int32_t p = 0; p < 3; ++p) o[p] = a[p] * alpha + o[p] * (1.0f - alpha);
        o[3] = alpha + o[3] * (1.0f - alpha);
      }
    }
    return kZRNoErr;
  }
};

class TrimapImage : public ZRCoreImage {
 public:
  // Without a stroke (`stroke` is then the mask itself, not read) nothing is unknown.
  TrimapImage(ZRCoreImage* mask, ZRCoreImage* stroke, bool hasStroke)
      : ZRCoreImage(mask->extent(), {mask, stroke}), mHasStroke(hasStroke) {}

 protected:
  const char* kind() const override { return "trimap"; }
  int32_t renderTile(const std::vector<Tile>& inputs, Tile& out) const override {
    for (int64_t y = out.rect.y; y < int64_t{out.rect.y} + out.rect.height; ++y) {
      for (int64_t x = out.rect.x; x < int64_t{out.rect.x} + out.rect.width; ++x) {
        const float m = zrrender::maskValueAt(inputs[0], x, y);
        const float s = mHasStroke ? zrrender::maskValueAt(inputs[1], x, y) : 0.0f;
        // The stroke wins over the mask: any value above 0 marks the pixel unknown. Elsewhere the
        // mask is cut to 0 or 1, and a value exactly at kTrimapUnknown becomes 0.
        writeMask(out, x, y, s > 0.0f ? zreffects::kTrimapUnknown : (m > zreffects::kTrimapUnknown ? 1.0f : 0.0f));
      }
    }
    return kZRNoErr;
  }

 private:
  bool mHasStroke;
};

// Colour sums of the known foreground and background of a region, for the means near
// each pixel (summed-area tables, one per kind).
class RefineImage : public ZRCoreImage {
 public:
  RefineImage(ZRCoreImage* mask, ZRCoreImage* trimap, ZRCoreImage* photo, int32_t radius)
      : ZRCoreImage(mask->extent(), {mask, trimap, photo}), mRadius(radius) {}

  // The mask is read only at the output pixel itself, but the trimap and photo are averaged up to
  // mRadius pixels away on each side.
  ZRRect roiForRect(ZRRect rect, int32_t index) const override {
    if (index == 0) return rect;
    return zrrender::outsetRect(rect, mRadius);
  }

 protected:
  const char* kind() const override { return "refine_mask"; }
  int32_t renderTile(const std::vector<Tile>& inputs, Tile& out) const override {
    const Tile& trimap = inputs[1];
    const Tile& photo = inputs[2];
    const ZRRect area = intersectRects(trimap.rect, photo.rect);
    // Per kind (0 background, 1 foreground): count and RGB sums, summed over the area.
    const int64_t w = area.width, h = area.height;
    const bool any = !isEmptyRect(area);
    // The extra row and column stay zero, so sums that start at the area's edge need no special
    // case. Each entry holds eight doubles, four per kind.
    std::vector<double> table(any ? static_cast<size_t>((w + 1) * (h + 1) * 8) : 0, 0.0);
    auto at = [&](int64_t x, int64_t y, int32_t k) -> double& { return table[static_cast<size_t>(((y * (w + 1)) + x) * 8 + k)]; };
    for (int64_t y = 0; any && y < h; ++y) {
      for (int64_t x = 0; x < w; ++x) {
        double cell[8] = {0, 0, 0, 0, 0, 0, 0, 0};
        const float t = trimap.pixel(area.x + x, area.y + y)[0];
        const float* c = photo.pixel(area.x + x, area.y + y);
        // Unknown pixels get -1 and add nothing, yet their table entry must still be filled, since
        // later entries build on it.
        const int32_t kind = t >= 1.0f ? 1 : (t <= 0.0f ? 0 : -1);
        if (kind >= 0) {
          cell[kind * 4] = 1;
          for (int32_t p = 0; p < 3; ++p) cell[kind * 4 + 1 + p] = c[p];
        }
        // The sum to the left plus the sum above counts the diagonal part twice, so it is taken
        // off once. This relies on rows and columns being filled in rising order.
        for (int32_t k = 0; k < 8; ++k) at(x + 1, y + 1, k) = cell[k] + at(x, y + 1, k) + at(x + 1, y, k) - at(x, y, k);
      }
    }
    for (int64_t y = out.rect.y; y < int64_t{out.rect.y} + out.rect.height; ++y) {
      for (int64_t x = out.rect.x; x < int64_t{out.rect.x} + out.rect.width; ++x) {
        float m = zrrender::maskValueAt(inputs[0], x, y);
        const bool unknown = inside(trimap, x, y) && inside(photo, x, y) && trimap.pixel(x, y)[0] > 0.0f &&
                             trimap.pixel(x, y)[0] < 1.0f;
        if (unknown) {
          // The window is cut to the area, and its far edge is exclusive. With radius 2, column 1
          // and w 10, x0 is 0 and x1 is 4, which covers columns 0 to 3.
          const int64_t x0 = std::max<int64_t>(0, x - mRadius - area.x), y0 = std::max<int64_t>(0, y - mRadius - area.y);
          const int64_t x1 = std::min<int64_t>(w, x + mRadius + 1 - area.x), y1 = std::min<int64_t>(h, y + mRadius + 1 - area.y);
          double sums[8];
          for (int32_t k = 0; k < 8; ++k) sums[k] = at(x1, y1, k) - at(x0, y1, k) - at(x1, y0, k) + at(x0, y0, k);
          // Both kinds must occur in the window, otherwise a mean would divide by zero; the pixel
          // then keeps its mask value.
          if (sums[0] > 0 && sums[4] > 0) {
            const float* c = photo.pixel(x, y);
            double num = 0, den = 0;
            for (int32_t p = 0; p < 3; ++p) {
              // The new value is how far the pixel's colour lies along the line from the mean
              // background to the mean foreground. With b 0.2, f 0.8 and c 0.5 in each channel,
              // num is 0.54 and den 1.08, giving 0.5.
              const double b = sums[1 + p] / sums[0], f = sums[5 + p] / sums[4];
              num += (c[p] - b) * (f - b);
              den += (f - b) * (f - b);
            }
            // When the two means nearly coincide the line has no usable direction, so the mask
            // value stays.
            if (den > 1e-8) m = static_cast<float>(std::clamp(num / den, 0.0, 1.0));
          }
        }
        writeMask(out, x, y, std::isfinite(m) ? std::clamp(m, 0.0f, 1.0f) : 0.0f);
      }
    }
    return kZRNoErr;
  }

 private:
  int32_t mRadius;
};

}  // namespace

int32_t ZRCoreFilterDecal::createOutputImage(ZRCoreImage*& out) const {
  out = nullptr;
  ZRCoreImage* below = inputImage(0);
  if (!below) return noInput();
  ZRCoreImage* above = inputImage(1);
  if (!above) {
    // The extra reference lets the caller release the result the same way whether it is a new
    // image or the input itself.
    below->AddRef();
    out = below;
    return kZRNoErr;
  }
  out = new DecalImage(below, above);
  return kZRNoErr;
}

int32_t ZRCoreFilterTrimap::createOutputImage(ZRCoreImage*& out) const {
  out = nullptr;
  ZRCoreImage* mask = inputImage(0);
  if (!mask) return noInput();
  ZRCoreImage* stroke = inputImage(1);
  // The mask stands in for a missing stroke so that the input list holds no null; the flag keeps
  // renderTile from reading it as a stroke.
  out = new TrimapImage(mask, stroke ? stroke : mask, stroke != nullptr);
  return kZRNoErr;
}

int32_t ZRCoreFilterRefineMask::createOutputImage(ZRCoreImage*& out) const {
  out = nullptr;
  ZRCoreImage* mask = inputImage(0);
  if (!mask) return noInput();
  ZRCoreImage* trimap = inputImage(1);
  ZRCoreImage* photo = inputImage(2);
  if (!trimap || !photo) {
    mask->AddRef();
    out = mask;
    return kZRNoErr;
  }
  // The radius follows the render scale, so the window spans about the same part of the photo at
  // each size. At radius 0 the window would hold only the unknown pixel itself and nothing could
  // be refined, hence the minimum of 1.
  const int32_t radius = std::max(1, static_cast<int32_t>(std::lround(kRadius * scale())));
  out = new RefineImage(mask, trimap, photo, radius);
  return kZRNoErr;
}

void ZRCoreFilterRefineMask::copyStateInto(ZRCoreFilter& copy) const {
  // The cast is unchecked: copy must already be a ZRCoreFilterRefineMask.
  static_cast<ZRCoreFilterRefineMask&>(copy).mFlags = mFlags;
}
