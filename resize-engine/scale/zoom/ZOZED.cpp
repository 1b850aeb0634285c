/*
 * Doubles an image of one sample per pixel by turning each interior source pixel into a 2x2 block
 * shaped by the edges around it. Zoom2X sizes two byte maps, fills the borders bilinearly, has
 * Classify store a mode pair and a weight per interior pixel, and then has ZoomImage read them
 * back to mix a smooth block with an edge-preserving one. The maps are shared state laid out in
 * rows of w - 4, so Classify must run on the same source before ZoomImage. Sources whose shorter
 * side is 5 or less take a plain doubling instead.
 */
#include "ZOZED.h"

#include "ZoomBorders.h"

#include <ResizeEngine/EngineAssert.h>
#include <ResizeEngine/EngineErrors.h>
#include <ResizeEngine/MavrelErrors.h>

#include <algorithm>
#include <cstdlib>
#include <new>

namespace {

// Region type by the four-bit difference pattern (bit 3: a2 close to a1, bit 2: a1 close
// to the centre, bit 1: the centre close to b1, bit 0: b1 close to b2). The patterns in
// which the centre is close to neither neighbour go to the step test.
constexpr REGION_TYPE kModeFinder[16] = {kStepTest,  kStepTest,        kEdgeFirst, kEdgeFirst,
                                         kEdgeSecond, kEdgeSecond,     kFlat,      kFarEdgeFirst,
                                         kStepTest,  kStepTest,        kEdgeFirst, kCleanStepFirst,
                                         kEdgeSecond, kCleanStepSecond, kFarEdgeSecond, kFlat};

inline int32_t Avg(int32_t p, int32_t q) { return (p + q + 1) >> 1; }

using zoom::Row;

}  // namespace

// ZoomImage counts weights in eighths of the edge block, hence the cap of 8. With 0 every weight
// clamps to 0 and the interior is purely smooth.
template <typename T>
ZOZED<T>::ZOZED(unsigned char sharpness) : mSharpness(sharpness > 8 ? 8 : sharpness) {}

// The maps only grow, so a smaller image reuses them with its own row length. A failed allocation
// is returned as a code and leaves the capacity at 0, so the next call tries again.
template <typename T>
int32_t ZOZED<T>::Allocate(const GRectangle& source, const GRectangle&) {
  const uint32_t w = source.Width(), h = source.Height();
  // The test for sides under 5 keeps the unsigned w - 4 from wrapping. A 10 x 8 source needs 6 * 4
  // = 24 bytes per map.
  const size_t needed = w < 5 || h < 5 ? 0 : static_cast<size_t>(w - 4) * static_cast<size_t>(h - 4);
  if (needed <= mCapacity) {
    return ErrorNone;
  }
  Deallocate();
  mMode.reset(new (std::nothrow) unsigned char[needed]);
  mEdgeWeight.reset(new (std::nothrow) unsigned char[needed]);
  if (!mMode || !mEdgeWeight) {
    Deallocate();
    ENGINE_LOG_ERROR(ErrorAllocation);
    return ErrorAllocation;
  }
  mCapacity = needed;
  return ErrorNone;
}

template <typename T>
void ZOZED<T>::Deallocate() {
  mMode.reset();
  mEdgeWeight.reset();
  mCapacity = 0;
}

template <typename T>
int32_t ZOZED<T>::Zoom2X(const ImageView& source, const ImageView& destination) {
  const uint32_t w = source.Width(), h = source.Height();
  if (w == 0 || h == 0) {
    return ErrorNone;
  }
  ENGINE_ASSERT(destination.Width() == 2 * w && destination.Height() == 2 * h);
  // The classifier and block methods reach neighbours by pointer steps of T, which needs samples
  // packed without gaps.
  ENGINE_ASSERT(source.Increment() == sizeof(T) && destination.Increment() == sizeof(T));
  const uint32_t m = w < h ? w : h;
  if (m > 5) {
    const int32_t status = Allocate(source, destination);
    if (status != ErrorNone) {
      return status;
    }
    // Classification reads two samples in each direction, so ZoomImage leaves out two source
    // pixels, or four destination pixels, on every side.
    BilinearBorders2X(source, destination, 2);
    Classify(source);
    ZoomImage(source, destination);
  } else if (m == 1) {
    ReplicateStrip2X(source, destination);
  } else {
    BilinearScale2X(source, destination);
  }
  return ErrorNone;
}

// Sets the clamping range for ZoomSmooth and ZoomEdge from the bit depth, so 12-bit data held in
// 16-bit samples stops at 4095. A negative size gives a symmetric range: -16 yields -32767 to
// 32767.
template <typename T>
void ZOZED<T>::SetBounds(const ImageView& source) {
  const int b = source.Storage() != nullptr ? source.Storage()->ComponentSize() : 8 * static_cast<int>(sizeof(T));
  if (b > 0) {
    mLow = 0;
    mHigh = static_cast<int32_t>((int64_t{1} << std::min(b, 31)) - 1);
  } else {
    const int64_t half = int64_t{1} << std::min(-b - 1, 31);
    mLow = static_cast<int32_t>(1 - half);
    mHigh = static_cast<int32_t>(half - 1);
  }
}

// --- Simple doublings ---------------------------------------------------------------

template <typename T>
void ZOZED<T>::ReplicateStrip2X(const ImageView& source, const ImageView& destination) {
  zoom::ReplicateStrip2X<T>(source, destination);
}

template <typename T>
void ZOZED<T>::BilinearScale2X(const ImageView& source, const ImageView& destination) {
  zoom::BilinearScale2X<T>(source, destination);
}

template <typename T>
void ZOZED<T>::BilinearBorders2X(const ImageView& source, const ImageView& destination, unsigned int border) {
  zoom::BilinearBorders2X<T>(source, destination, border);
}

// --- Classification -----------------------------------------------------------------

template <typename T>
int32_t ZOZED<T>::CalcThresh(int32_t first, int32_t centre, int32_t second, signed char& between) {
  // The threshold is a quarter of the local range but at least 10, so small differences do not
  // count as edges: 10, 12, 100 gives 90 >> 2 = 22.
  const int32_t lo = std::min({first, centre, second});
  const int32_t hi = std::max({first, centre, second});
  // Equal neighbours never enclose the centre, so GetMode reports a peak for them.
  between = first != second && centre >= std::min(first, second) && centre <= std::max(first, second) ? 1 : 0;
  return std::max((hi - lo) >> 2, 10);
}

// Runs only when the centre is at least 10 away from both neighbours. With a1 = 40 and b1 = 120, q
// is 20: a2 >= 20 and b2 <= 140 mean the change levels off outside, a short step; otherwise it
// goes on as a ramp.
template <typename T>
REGION_TYPE ZOZED<T>::GetMode(int32_t a2, int32_t a1, int32_t, int32_t b1, int32_t b2, signed char between) {
  if (!between) {
    return kPeak;
  }
  const int32_t q = (b1 - a1) >> 2;
  if (b1 - a1 >= 4) {
    return a2 >= a1 - q && b2 <= b1 + q ? kShortStep : kRamp;
  }
  return a2 <= a1 - q && b2 >= b1 + q ? kShortStep : kRamp;
}

// Folds the clean steps into the plain edge modes, the only edge modes the block methods test for,
// and keeps their distinction as a tripled weight.
template <typename T>
void ZOZED<T>::AdjustMode(REGION_TYPE& mode, int32_t& weight) {
  switch (mode) {
    case kRamp:
      weight = 0;
      break;
    case kShortStep:
      weight *= 2;
      break;
    case kCleanStepFirst:
      weight *= 3;
      mode = kEdgeFirst;
      break;
    case kCleanStepSecond:
      weight *= 3;
      mode = kEdgeSecond;
      break;
    default:
      break;
  }
}

// For 10, 10, 12, 100, 100 the threshold is 22 and the pattern 8 + 4 + 1 = 13, a clean step on the
// second side. It leaves as kEdgeSecond with weight 90 * 3 = 270.
template <typename T>
REGION_TYPE ZOZED<T>::ClassifyLine(int32_t a2, int32_t a1, int32_t centre, int32_t b1, int32_t b2, int32_t& weight) {
  signed char between = 0;
  const int32_t t = CalcThresh(a1, centre, b1, between);
  const unsigned pattern = (std::abs(a2 - a1) < t ? 8u : 0u) | (std::abs(a1 - centre) < t ? 4u : 0u) |
                           (std::abs(centre - b1) < t ? 2u : 0u) | (std::abs(b1 - b2) < t ? 1u : 0u);
  REGION_TYPE mode = kModeFinder[pattern];
  if (mode == kStepTest) {
    mode = GetMode(a2, a1, centre, b1, b2, between);
  }
  weight = std::abs(b1 - a1);
  AdjustMode(mode, weight);
  return mode;
}

template <typename T>
void ZOZED<T>::Classify(const ImageView& source) {
  const uint32_t w = source.Width(), h = source.Height();
  if (h < 5 || w < 5) {
    return;
  }
  const ptrdiff_t stride = zoom::Pitch<T>(source);
  const size_t across = w - 4;
  for (uint32_t y = 2; y + 2 < h; ++y) {
    const size_t at = static_cast<size_t>(y - 2) * across;
    ClassifyRow(Row<T>(source, y) + 2, mMode.get() + at, mEdgeWeight.get() + at, stride, static_cast<int>(across));
  }
}

template <typename T>
void ZOZED<T>::ClassifyRow(const T* row, unsigned char* mode, unsigned char* weight, ptrdiff_t rowStride,
                           int count) {
  // The row's differences slide along with the pixel: the window holds the four samples
  // a2, a1, centre, b1 of the previous step, so each sample of the row is read once.
  int32_t a2 = row[-2], a1 = row[-1], centre = row[0], b1 = row[1];
  for (int i = 0; i < count; ++i) {
    const T* p = row + i;
    const int32_t b2 = p[2];
    int32_t rowWeight = 0, columnWeight = 0;
    const REGION_TYPE alongRow = ClassifyLine(a2, a1, centre, b1, b2, rowWeight);
    // The column is passed from bottom to top, so "first" means below here and left in the row
    // call.
    const REGION_TYPE alongColumn =
        ClassifyLine(p[2 * rowStride], p[rowStride], centre, p[-rowStride], p[-2 * rowStride], columnWeight);
    // A summed weight of 270 gives s = 4 and e = 6; sums under 64 give 0, and 384 or more reach
    // the full 8 if the sharpness allows it.
    const int32_t s = (rowWeight + columnWeight) >> 6;
    const int32_t e = std::clamp(s + (s >> 1), 0, static_cast<int32_t>(mSharpness));
    // Both modes must fit in four bits, as ZoomImage splits the byte again.
    mode[i] = static_cast<unsigned char>((alongRow << 4) | alongColumn);
    weight[i] = static_cast<unsigned char>(e);
    a2 = a1;
    a1 = centre;
    centre = b1;
    b1 = b2;
  }
}

// --- Blocks -------------------------------------------------------------------------

template <typename T>
void ZOZED<T>::ZoomSmooth(ptrdiff_t rowStride, int32_t* out, const T* centre, REGION_TYPE alongColumn,
                          REGION_TYPE alongRow) const {
  const int32_t m = centre[0];
  int32_t l = centre[-1], r = centre[1], u = centre[-rowStride], d = centre[rowStride];
  // A neighbour across an edge is replaced by the centre so that its level does not bleed into the
  // block.
  if (alongColumn == kEdgeSecond) u = m;
  if (alongColumn == kEdgeFirst) d = m;
  if (alongRow == kEdgeSecond) r = m;
  if (alongRow == kEdgeFirst) l = m;
  // Order is lower left, lower right, upper left, upper right. The factors sum to 16, so flat
  // areas stay unchanged; the negative ones can overshoot, hence the clamp.
  const int32_t values[4] = {(14 * m + 3 * (l + d) - 2 * (r + u) + 8) >> 4, (14 * m + 3 * (r + d) - 2 * (l + u) + 8) >> 4,
                             (14 * m + 3 * (l + u) - 2 * (r + d) + 8) >> 4, (14 * m + 3 * (r + u) - 2 * (l + d) + 8) >> 4};
  for (int k = 0; k < 4; ++k) out[k] = std::clamp(values[k], mLow, mHigh);
}

// Returns the signed part of delta that did not fit: 250 plus 10 with a high of 255 stores 255 and
// returns 5.
template <typename T>
int32_t ZOZED<T>::adjustFine(int32_t delta, int32_t& value, int32_t low, int32_t high) {
  const int32_t v = value + delta;
  if (v > high) {
    value = high;
    return v - high;
  }
  if (v < low) {
    value = low;
    return v - low;
  }
  value = v;
  return 0;
}

template <typename T>
void ZOZED<T>::ZoomEdge(ptrdiff_t rowStride, int32_t* out, const T* centre, REGION_TYPE alongColumn,
                        REGION_TYPE alongRow) const {
  const T* up = centre - rowStride;
  const T* down = centre + rowStride;
  const int32_t m = centre[0], l = centre[-1], r = centre[1], u = up[0], d = down[0];
  int32_t ul = up[-1], ur = up[1], dl = down[-1], dr = down[1];
  out[0] = Avg(dl, Avg(l, d));
  out[1] = Avg(dr, Avg(r, d));
  out[2] = Avg(ul, Avg(l, u));
  out[3] = Avg(ur, Avg(r, u));
  // Shifting the outputs by delta pulls the block's mean back to the source pixel.
  int32_t delta = m - ((out[0] + out[1] + out[2] + out[3] + 2) >> 2);
  if (delta == 0) {
    return;
  }
  // The corner across both edges does not bound its output.
  if ((alongColumn == kEdgeSecond || alongColumn == kEdgeFirst) && (alongRow == kEdgeSecond || alongRow == kEdgeFirst)) {
    if (alongColumn == kEdgeFirst) {
      (alongRow == kEdgeSecond ? dr : dl) = m;
    } else {
      (alongRow == kEdgeSecond ? ur : ul) = m;
    }
  }
  int32_t low[4], high[4];
  // A peak lies outside its neighbours or between equal ones, so their range could keep the block
  // from reaching its level.
  if (alongColumn == kPeak || alongRow == kPeak) {
    std::fill(low, low + 4, mLow);
    std::fill(high, high + 4, mHigh);
  } else {
    const int32_t corners[4][3] = {{l, d, dl}, {r, d, dr}, {l, u, ul}, {r, u, ur}};
    for (int k = 0; k < 4; ++k) {
      low[k] = std::min({corners[k][0], corners[k][1], corners[k][2]});
      high[k] = std::max({corners[k][0], corners[k][1], corners[k][2]});
    }
  }
  // What one output cannot take is handed on to the others. From the second pass on every
  // value lies in its range, so |delta| shrinks with every pass and the loop ends.
  for (;;) {
    int32_t rest = 0;
    for (int k = 0; k < 4; ++k) rest += adjustFine(delta, out[k], low[k], high[k]);
    // Stops when the outputs took up nothing in total, or when the rest is too small to split in
    // four. Four outputs of 100 with centre 110 and one high of 104 leave 6, then pass on 1 each,
    // ending at 104, 111, 111, 111.
    if (rest == 4 * delta || (rest >= -3 && rest <= 3)) {
      break;
    }
    delta = rest / 4;
  }
}

template <typename T>
void ZOZED<T>::ZoomImage(const ImageView& source, const ImageView& destination) {
  SetBounds(source);
  const uint32_t w = source.Width(), h = source.Height();
  if (h < 5 || w < 5) {
    return;
  }
  const ptrdiff_t stride = zoom::Pitch<T>(source);
  const size_t across = w - 4;
  for (uint32_t y = 2; y + 2 < h; ++y) {
    const T* row = Row<T>(source, y);
    T* top = Row<T>(destination, 2 * y);
    T* bottom = Row<T>(destination, 2 * y + 1);
    const unsigned char* modes = mMode.get() + static_cast<size_t>(y - 2) * across;
    const unsigned char* weights = mEdgeWeight.get() + static_cast<size_t>(y - 2) * across;
    for (uint32_t x = 2; x + 2 < w; ++x) {
      const int32_t weight = weights[x - 2];
      const REGION_TYPE alongColumn = static_cast<REGION_TYPE>(modes[x - 2] & 0x0F);
      const REGION_TYPE alongRow = static_cast<REGION_TYPE>(modes[x - 2] >> 4);
      int32_t block[4];
      if (weight == 0) {
        ZoomSmooth(stride, block, row + x, alongColumn, alongRow);
      } else if (weight >= 8) {
        ZoomEdge(stride, block, row + x, alongColumn, alongRow);
      } else {
        int32_t edge[4];
        ZoomSmooth(stride, block, row + x, alongColumn, alongRow);
        ZoomEdge(stride, edge, row + x, alongColumn, alongRow);
        // Smooth 100, edge 140 and weight 6 give 100 + (244 >> 3) = 130. Weights 0 and 8 would
        // give the same results here as their branches above, which just skip the unused block.
        for (int k = 0; k < 4; ++k) block[k] += ((edge[k] - block[k]) * weight + 4) >> 3;
      }
      bottom[2 * x] = static_cast<T>(block[0]);
      bottom[2 * x + 1] = static_cast<T>(block[1]);
      top[2 * x] = static_cast<T>(block[2]);
      top[2 * x + 1] = static_cast<T>(block[3]);
    }
  }
}

// The member templates are defined in this source file, so a further sample type needs its own
// instantiation here to link.
template class ZOZED<unsigned char>;
template class ZOZED<unsigned short>;
