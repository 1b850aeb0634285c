// The matte of a refine: each unknown pixel of the trimap takes the share of its colour
// between the mean colours of the known foreground and background around it. The means
// come from box sums over the tile grown by the search radius, made in two separable
// passes so a tile costs a fixed amount per pixel whatever the band's width.
#include <ZREffects/ZREffectsRetouch.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace zreffects;

namespace {

// Trimap levels: below this background, above 1 - this foreground.
constexpr float kKnownTolerance = 1.0f / 512.0f;
// Colour sums per pixel: count and red, green, blue of the foreground, then the same of
// the background.
constexpr int kSums = 8;

ZRRect grown(ZRRect r, int32_t by) {
  return ZRRect{r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by};
}

struct Plane {
  std::vector<float> memory;
  FloatView view;
  int32_t read(__ZRImage* image, ZRRect rect, int32_t planes) {
    view.rect = rect;
    view.planes = planes;
    view.stride = int64_t{rect.width} * planes;
    memory.assign(static_cast<size_t>(view.stride * rect.height), 0.0f);
    view.data = memory.data();
    return readPixels(image, view);
  }
};

// Window sums of radius r along rows, then along columns, of `in` (w x h pixels, kSums
// floats each); windows are cut off at the edges.
void boxSums(const std::vector<float>& in, int64_t w, int64_t h, int64_t r, std::vector<float>& out) {
  std::vector<float> rows(in.size(), 0.0f);
  for (int64_t y = 0; y < h; ++y) {
    const float* src = in.data() + y * w * kSums;
    float* dst = rows.data() + y * w * kSums;
    float sum[kSums] = {};
    for (int64_t x = 0; x < std::min(r, w); ++x)
      for (int k = 0; k < kSums; ++k) sum[k] += src[x * kSums + k];
    for (int64_t x = 0; x < w; ++x) {
      if (x + r < w)
        for (int k = 0; k < kSums; ++k) sum[k] += src[(x + r) * kSums + k];
      if (x - r - 1 >= 0)
        for (int k = 0; k < kSums; ++k) sum[k] -= src[(x - r - 1) * kSums + k];
      for (int k = 0; k < kSums; ++k) dst[x * kSums + k] = sum[k];
    }
  }
  out.assign(in.size(), 0.0f);
  std::vector<float> sum(static_cast<size_t>(w * kSums), 0.0f);
  for (int64_t y = 0; y < std::min(r, h); ++y)
    for (int64_t i = 0; i < w * kSums; ++i) sum[static_cast<size_t>(i)] += rows[static_cast<size_t>(y * w * kSums + i)];
  for (int64_t y = 0; y < h; ++y) {
    if (y + r < h)
      for (int64_t i = 0; i < w * kSums; ++i)
        sum[static_cast<size_t>(i)] += rows[static_cast<size_t>((y + r) * w * kSums + i)];
    if (y - r - 1 >= 0)
      for (int64_t i = 0; i < w * kSums; ++i)
        sum[static_cast<size_t>(i)] -= rows[static_cast<size_t>((y - r - 1) * w * kSums + i)];
    std::copy(sum.begin(), sum.end(), out.begin() + y * w * kSums);
  }
}

}  // namespace

int32_t ZREffectsGenerateMatte(__ZRImage* source, __ZRImage* colour, __ZRImage* stroke, __ZRImage* trimap,
                               __ZRImage* matte, uint32_t flags, ZRRect tile, __ZRProgress*) {
  if (!source || !stroke || !trimap || !matte) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  const ZRRect inputs = intersectRects(ZRImageGetBounds(source), ZRImageGetBounds(trimap));
  const ZRRect work = intersectRects(intersectRects(tile, inputs), ZRImageGetBounds(matte));
  if (isEmptyRect(work)) return kZRNoErr;
  const ZRRect around = intersectRects(grown(work, kMatteRadius), inputs);
  const int32_t sourcePlanes = ZRImageGetNumPlanes(source);
  const int32_t colourPlanes = std::clamp(sourcePlanes, 1, 3);

  Plane photo, tri, old;
  int32_t result = photo.read(source, around, colourPlanes);
  if (result == kZRNoErr) result = tri.read(trimap, around, 1);
  if (result == kZRNoErr) result = old.read(matte, work, 1);
  if (result != kZRNoErr) return result;

  const int64_t w = around.width, h = around.height;
  auto rgbAt = [&](int64_t i, float rgb[3]) {
    const float* p = photo.view.data + i * colourPlanes;
    for (int c = 0; c < 3; ++c) rgb[c] = p[std::min(c, colourPlanes - 1)];
  };
  std::vector<float> known(static_cast<size_t>(w * h * kSums), 0.0f);
  for (int64_t i = 0; i < w * h; ++i) {
    const float t = tri.view.data[i];
    if (!std::isfinite(t)) continue;
    const int side = t >= 1.0f - kKnownTolerance ? 0 : (t <= kKnownTolerance ? 4 : -1);
    if (side < 0) continue;
    float rgb[3];
    rgbAt(i, rgb);
    float* s = known.data() + i * kSums + side;
    s[0] = 1.0f;
    for (int c = 0; c < 3; ++c) s[1 + c] = rgb[c];
  }
  std::vector<float> sums;
  boxSums(known, w, h, kMatteRadius, sums);

  const uint32_t mode = flags & 3u;
  const bool wantColour = colour != nullptr && (flags & 0x10u) != 0;
  Plane decontaminated;
  if (wantColour) {
    const int32_t planes = std::clamp(ZRImageGetNumPlanes(colour), 1, 3);
    const ZRRect colourWork = intersectRects(work, ZRImageGetBounds(colour));
    decontaminated.view.rect = colourWork;
    decontaminated.view.planes = planes;
    decontaminated.view.stride = int64_t{colourWork.width} * planes;
    decontaminated.memory.assign(static_cast<size_t>(decontaminated.view.stride * colourWork.height), 0.0f);
    decontaminated.view.data = decontaminated.memory.data();
  }
  for (int64_t y = work.y; y < int64_t{work.y} + work.height; ++y) {
    for (int64_t x = work.x; x < int64_t{work.x} + work.width; ++x) {
      const int64_t i = (y - around.y) * w + (x - around.x);
      const float t = tri.view.data[i];
      float* m = old.view.pixel(x, y);
      float rgb[3];
      rgbAt(i, rgb);
      float out[3] = {rgb[0], rgb[1], rgb[2]};
      const bool unknown = std::isfinite(t) && t > kKnownTolerance && t < 1.0f - kKnownTolerance;
      const float* s = sums.data() + i * kSums;
      if (unknown && s[0] > 0.0f && s[4] > 0.0f) {
        float fg[3], bg[3], d[3];
        float dd = 0.0f, proj = 0.0f;
        for (int c = 0; c < 3; ++c) {
          fg[c] = s[1 + c] / s[0];
          bg[c] = s[5 + c] / s[4];
          d[c] = fg[c] - bg[c];
          dd += d[c] * d[c];
          proj += (rgb[c] - bg[c]) * d[c];
        }
        // Sides of one colour say nothing about the pixel: it keeps its value.
        if (dd > 1e-6f) {
          const float alpha = std::clamp(proj / dd, 0.0f, 1.0f);
          const float before = std::isfinite(*m) ? *m : 0.0f;
          *m = mode == 1 ? std::max(before, alpha) : (mode == 2 ? std::min(before, alpha) : alpha);
          // The colour the pixel would have without the background showing through.
          for (int c = 0; c < 3; ++c)
            out[c] = alpha > 0.05f ? std::clamp((rgb[c] - (1.0f - alpha) * bg[c]) / alpha, 0.0f, 1.0f) : fg[c];
        }
      }
      if (wantColour && x >= decontaminated.view.rect.x && y >= decontaminated.view.rect.y &&
          x < int64_t{decontaminated.view.rect.x} + decontaminated.view.rect.width &&
          y < int64_t{decontaminated.view.rect.y} + decontaminated.view.rect.height) {
        float* c = decontaminated.view.pixel(x, y);
        for (int32_t p = 0; p < decontaminated.view.planes; ++p) c[p] = out[p];
      }
    }
  }
  result = writePixels(matte, old.view);
  if (result == kZRNoErr && wantColour && !isEmptyRect(decontaminated.view.rect))
    result = writePixels(colour, decontaminated.view);
  return result;
}
