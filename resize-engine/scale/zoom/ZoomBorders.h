// The simple 2x doublings both zoom kernels share, on single-component views with samples
// next to each other along a row and rows in image order; the destination is exactly twice
// the source. Replication turns every sample into a 2 x 2 block. The bilinear rule gives
// the block of sample P with right neighbour Rt, lower Dn and diagonal Dg
//   P, (P + Rt + 1) >> 1  /  (P + Dn + 1) >> 1, (P + Rt + Dn + Dg + 2) >> 2,
// a neighbour beyond the last column or row being the nearest sample inside; on a frame it
// is applied only to the samples within `border` of an edge.
#pragma once

#include <ResizeEngine/ImageView.h>

#include <stdint.h>

namespace zoom {

template <typename T>
inline T* Row(const ImageView& view, uint32_t y) {
  return reinterpret_cast<T*>(view.PixelAddress(0, view.Left(), static_cast<int32_t>(view.Top() + y)));
}

// Samples from one image row to the next (negative for rows stored bottom-up).
template <typename T>
inline ptrdiff_t Pitch(const ImageView& view) {
  return view.RowStep() / static_cast<ptrdiff_t>(sizeof(T));
}

template <typename T>
void ReplicateStrip2X(const ImageView& source, const ImageView& destination) {
  for (uint32_t y = 0; y < source.Height(); ++y) {
    for (uint32_t x = 0; x < source.Width(); ++x) {
      const T p = *reinterpret_cast<const T*>(
          source.PixelAddress(0, static_cast<int32_t>(source.Left() + x), static_cast<int32_t>(source.Top() + y)));
      for (uint32_t k = 0; k < 4; ++k) {
        const uint32_t dx = 2 * x + (k & 1), dy = 2 * y + (k >> 1);
        *reinterpret_cast<T*>(destination.PixelAddress(0, static_cast<int32_t>(destination.Left() + dx),
                                                       static_cast<int32_t>(destination.Top() + dy))) = p;
      }
    }
  }
}

template <typename T>
inline void BilinearBlock(const ImageView& source, const ImageView& destination, uint32_t x, uint32_t y) {
  const uint32_t w = source.Width(), h = source.Height();
  const T* row = Row<T>(source, y);
  const T* next = y + 1 < h ? Row<T>(source, y + 1) : row;
  const int64_t p = row[x];
  const int64_t rt = x + 1 < w ? row[x + 1] : p;
  const int64_t dn = next[x];
  const int64_t dg = x + 1 < w ? next[x + 1] : dn;
  T* top = Row<T>(destination, 2 * y);
  T* bottom = Row<T>(destination, 2 * y + 1);
  top[2 * x] = static_cast<T>(p);
  top[2 * x + 1] = static_cast<T>((p + rt + 1) >> 1);
  bottom[2 * x] = static_cast<T>((p + dn + 1) >> 1);
  bottom[2 * x + 1] = static_cast<T>((p + rt + dn + dg + 2) >> 2);
}

template <typename T>
void BilinearScale2X(const ImageView& source, const ImageView& destination) {
  for (uint32_t y = 0; y < source.Height(); ++y)
    for (uint32_t x = 0; x < source.Width(); ++x) BilinearBlock<T>(source, destination, x, y);
}

template <typename T>
void BilinearBorders2X(const ImageView& source, const ImageView& destination, unsigned int border) {
  const uint32_t w = source.Width(), h = source.Height();
  for (uint32_t y = 0; y < h; ++y) {
    const bool wholeRow = y < border || y + border >= h;
    for (uint32_t x = 0; x < w; ++x) {
      if (wholeRow || x < border || x + border >= w) {
        BilinearBlock<T>(source, destination, x, y);
      } else {
        x = w - border - 1;  // on to the right-hand frame
      }
    }
  }
}

}  // namespace zoom
