/*
 * Pixel and geometry helpers for extending a picture past its edges and for working on it in
 * tiles. WingStrip and WingLayout give the strip width and the places of eight border pieces;
 * BoxBlur and OverlayColor change interleaved pixels in place. OverlapRects and PaddedScene relate
 * tiles in scene coordinates. The functions share no state, so they depend on their arguments
 * alone.
 */
#include <ResizeEngine/VTGalleryWrapPixels.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace VTGalleryWrapPixels {

namespace {

// Box blur of one line by a running sum, so the cost per sample does not grow with the radius.
// Samples 10, 20, 30 at radius 1 have the sums 40, 60, 80 and become 13, 20, 27. The count must be
// positive, and the destination, which is packed without stride, must not be the source, since
// samples already passed are read again to leave the sum.
template <class T, class S>
void BlurLine(int32_t radius, int64_t count, int64_t stride, const T* source, T* destination) {
  const int64_t window = 2 * static_cast<int64_t>(radius) + 1;
  auto at = [&](int64_t i) { return static_cast<S>(source[std::clamp<int64_t>(i, 0, count - 1) * stride]); };
  S sum = 0;
  for (int64_t k = -radius; k <= radius; ++k) sum += at(k);
  for (int64_t i = 0; i < count; ++i) {
    // Adding 0.5 before the cast rounds to the nearest value.
    destination[i] = static_cast<T>(static_cast<double>(sum) * (1.0 / static_cast<double>(window)) + 0.5);
    sum += at(i + 1 + radius);
    sum -= at(i - radius);
  }
}

// Blurs the first components samples of each pixel and steps planes samples to the next pixel, so
// further planes stay unchanged. An empty area counts as success.
template <class T>
int32_t BlurPlanes(void* bits, int64_t w, int64_t h, int64_t rowBytes, int32_t planes, int32_t components,
                   int32_t radius) {
  if (w <= 0 || h <= 0 || components <= 0) return 0;
  const int64_t pixelStride = planes;
  const int64_t rowStride = rowBytes / static_cast<int64_t>(sizeof(T));
  auto* base = static_cast<T*>(bits);
  std::vector<T> line;
  try {
    // One scratch line fits both rows and columns, and it is obtained before a pixel changes, so
    // kNoMemory leaves the picture as it was.
    line.resize(static_cast<size_t>(std::max(w, h)));
  } catch (const std::bad_alloc&) {
    return kNoMemory;
  }
  // Rows, then columns, each a running sum whose window is clamped at the edges.
  for (int32_t c = 0; c < components; ++c) {
    for (int64_t y = 0; y < h; ++y) {
      T* row = base + y * rowStride + c;
      BlurLine<T, uint64_t>(radius, w, pixelStride, row, line.data());
      for (int64_t x = 0; x < w; ++x) row[x * pixelStride] = line[static_cast<size_t>(x)];
    }
    // The columns read the rows already blurred, which together averages a square of 2 * radius +
    // 1 samples a side.
    for (int64_t x = 0; x < w; ++x) {
      T* column = base + x * pixelStride + c;
      BlurLine<T, uint64_t>(radius, h, rowStride, column, line.data());
      for (int64_t y = 0; y < h; ++y) column[y * rowStride] = line[static_cast<size_t>(y)];
    }
  }
  return 0;
}

}  // namespace

// Methods 0 and 1 use the full border, 2 and 3 a rounded quarter of it: a border of 10 gives 3,
// one of 9 gives 2. The odd methods are soft; an unknown method gives an empty hard strip.
void WingStrip(int32_t method, int32_t border, int32_t* strip, bool* soft) {
  const int32_t s = static_cast<int32_t>(static_cast<float>(border));
  const int32_t quarter = static_cast<int32_t>(static_cast<float>(s) * 0.25f + 0.5f);
  switch (method) {
    case 0: *strip = s; *soft = false; break;
    case 1: *strip = s; *soft = true; break;
    case 2: *strip = quarter; *soft = false; break;
    case 3: *strip = quarter; *soft = true; break;
    default: *strip = 0; *soft = false; break;
  }
}

// Pairs two rectangles for each wing: a strip of depth d inside the picture's edge, shifted by o,
// and one of thickness s in the border around it. With cx and cy 0, s and o 10, d 4, R and W 100,
// H 50, the right wing pairs x 106 to 110 with x 110 to 120, both from y 10 with height 50. The
// last value is 1 for left and right, 2 for top and bottom, and 3 for corners.
void WingLayout(float cx, float cy, float s, float d, float W, float H, float R, float B, float o,
                Wing wings[kWingCount]) {
  wings[kTopLeft] = Wing{o + cx, o + cy, d, d, cx, cy, s, s, 3};
  wings[kTop] = Wing{o + cx, o + cy, W, d, cx + s, cy, W, s, 2};
  wings[kTopRight] = Wing{R + o - d, o + cy, d, d, R + s, cy, s, s, 3};
  wings[kRight] = Wing{R + o - d, o + cy, d, H, R + s, cy + s, s, H, 1};
  wings[kBottomRight] = Wing{R + o - d, B + o - d, d, d, R + s, B + s, s, s, 3};
  wings[kBottom] = Wing{o + cx, B + o - d, W, d, cx + s, B + s, W, s, 2};
  wings[kBottomLeft] = Wing{o + cx, B + o - d, d, d, cx, B + s, s, s, 3};
  wings[kLeft] = Wing{o + cx, o + cy, d, H, cx, cy + s, s, H, 1};
}

int32_t BoxBlur(void* bits, int64_t width, int64_t height, int64_t rowBytes, int32_t planes, int32_t components,
                int32_t bytesPerSample, int32_t radius) {
  if (bits == nullptr || radius < 0) return kRefused;
  switch (bytesPerSample) {
    case 1: return BlurPlanes<uint8_t>(bits, width, height, rowBytes, planes, components, radius);
    case 2: return BlurPlanes<uint16_t>(bits, width, height, rowBytes, planes, components, radius);
    // Four-byte samples are averaged as unsigned integers, not as floats.
    case 4: return BlurPlanes<uint32_t>(bits, width, height, rowBytes, planes, components, radius);
    default: return kRefused;
  }
}

// Mixes colour * a with sample * (1 - a). The colour is not rescaled, so it must be in the range
// of the samples: 200 at a 0.25 over 100 gives 125.
int32_t OverlayColor(void* bits, int64_t width, int64_t height, int64_t rowBytes, int32_t planes, int32_t components,
                     int32_t bytesPerSample, const double colour[4], int32_t first, float a) {
  if (bits == nullptr || (bytesPerSample != 1 && bytesPerSample != 2)) return kRefused;
  const int64_t pixelBytes = static_cast<int64_t>(planes) * bytesPerSample;
  for (int64_t y = 0; y < height; ++y) {
    for (int64_t x = 0; x < width; ++x) {
      // Stops at the fourth colour entry, so a later first tints fewer components.
      for (int32_t k = 0; k < components && first + k < 4; ++k) {
        uint8_t* at = static_cast<uint8_t*>(bits) + y * rowBytes + x * pixelBytes + static_cast<int64_t>(k) * bytesPerSample;
        if (bytesPerSample == 1) {
          const float p = static_cast<float>(static_cast<float>(colour[first + k]) * a + *at * (1.0f - a));
          *at = static_cast<uint8_t>(std::min(255.0, static_cast<double>(p) + 0.5));
        } else {
          uint16_t v;
          // Copying the bytes avoids a 16-bit access at an address that may be unaligned.
          std::memcpy(&v, at, 2);
          const float p = static_cast<float>(static_cast<float>(colour[first + k]) * a + v * (1.0f - a));
          v = static_cast<uint16_t>(std::min(65535.0, static_cast<double>(p) + 0.5));
          std::memcpy(at, &v, 2);
        }
      }
    }
  }
  return 0;
}

// Finds the part two tiles share and gives it as two pixel rectangles of equal size, from in the
// piece and to in the block. When it returns false, neither output has been written.
bool OverlapRects(const VTScene& block, const VTScene& p, int64_t blockWidth, int64_t blockHeight, int64_t pieceWidth,
                  int64_t pieceHeight, VTRect* from, VTRect* to) {
  const float left = std::max(p.left, block.left), top = std::max(p.top, block.top);
  const float right = std::min(p.left + p.width, block.left + block.width);
  const float bottom = std::min(p.top + p.height, block.top + block.height);
  // Written as negations so that NaN is turned away along with tiles that merely touch.
  if (!(right > left) || !(bottom > top)) return false;
  // Both positions at the block's magnification; the copy stays inside both tiles.
  const VTScene overlap{block.hmag, block.vmag, left, top, right - left, bottom - top};
  const VTRect o = overlap.getVRect();
  const VTScene pieceAt{block.hmag, block.vmag, p.left, p.top, p.width, p.height};
  const VTRect pr = pieceAt.getVRect(), br = block.getVRect();
  const int64_t fromLeft = o.left - pr.left, fromTop = o.top - pr.top;
  const int64_t toLeft = o.left - br.left, toTop = o.top - br.top;
  if (fromLeft < 0 || fromTop < 0 || toLeft < 0 || toTop < 0) return false;
  // The size is cut to what either tile still has: an overlap 12 wide starting at column 90 of a
  // piece 100 wide becomes 10.
  const int64_t w = std::min({o.right - o.left, pieceWidth - fromLeft, blockWidth - toLeft});
  const int64_t h = std::min({o.bottom - o.top, pieceHeight - fromTop, blockHeight - toTop});
  if (w <= 0 || h <= 0) return false;
  *from = VTRect{fromTop, fromLeft, fromTop + h, fromLeft + w};
  *to = VTRect{toTop, toLeft, toTop + h, toLeft + w};
  return true;
}

// Widens a tile by margin, in scene units, on each side and clips it to full. In a full width of 0
// to 100, a tile from 90 to 100 with margin 5 becomes 85 to 100. A tile outside full gets size 0,
// never a negative one.
VTScene PaddedScene(const VTScene& t, const VTScene& full, float margin) {
  const float left = std::max(full.left, t.left - margin), top = std::max(full.top, t.top - margin);
  const float right = std::min(full.left + full.width, t.left + t.width + margin);
  const float bottom = std::min(full.top + full.height, t.top + t.height + margin);
  return VTScene{t.hmag, t.vmag, left, top, std::max(0.0f, right - left), std::max(0.0f, bottom - top)};
}

}  // namespace VTGalleryWrapPixels
