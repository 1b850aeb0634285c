#include "FilterScaleCopierTemplate.h"

#include "BicubicKernels.h"
#include "FloatPassesAvx2.h"
#include "ScaleBuffers.h"
#include "ScaleSamples.h"

#include <ResizeEngine/EngineAssert.h>
#include <ResizeEngine/EngineErrors.h>
#include <ResizeEngine/MavrelErrors.h>

#include <cmath>
#include <cstring>
#include <new>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

inline uint32_t RoundUp(uint32_t n, uint32_t lanes) { return (n + lanes - 1) / lanes * lanes; }

// Rounds half up, clamps to [minimum, maximum] (a value that is not a number becomes the
// minimum) and truncates: for the float instance floor(v + 0.5) is taken exactly (as in
// double); the double instances round in double.
template <typename T>
inline int64_t RoundAndClamp(T v, T minimum, T maximum);

template <>
inline int64_t RoundAndClamp<float>(float v, float minimum, float maximum) {
  // Clamping first gives the same result: the bounds are whole numbers. The clamped value
  // is small enough for an exact trunc and fraction in float.
  v = minimum < v ? (v < maximum ? v : maximum) : minimum;
  const int64_t whole = static_cast<int64_t>(v);
  const float fraction = v - static_cast<float>(whole);
  return whole + (fraction >= 0.5f ? 1 : 0) - (fraction < -0.5f ? 1 : 0);
}

template <>
inline int64_t RoundAndClamp<double>(double v, double minimum, double maximum) {
  v = minimum < v ? (v < maximum ? v : maximum) : minimum;
  return static_cast<int64_t>(std::floor(v + 0.5));
}

#if defined(__SSE2__)
// RoundAndClamp<float> on four lanes: low < x ? min(x, high) : low (a value that is not a
// number gives low), then floor(x + 0.5) taken exactly from the whole part and the
// fraction (the bounds are whole numbers, so clamping first gives the same result).
inline __m128i RoundAndClamp4(__m128 x, __m128 low, __m128 high) {
  const __m128 below = _mm_cmplt_ps(x, high);
  const __m128 capped = _mm_or_ps(_mm_and_ps(below, x), _mm_andnot_ps(below, high));
  const __m128 above = _mm_cmplt_ps(low, x);
  const __m128 clamped = _mm_or_ps(_mm_and_ps(above, capped), _mm_andnot_ps(above, low));
  __m128i whole = _mm_cvttps_epi32(clamped);
  const __m128 fraction = _mm_sub_ps(clamped, _mm_cvtepi32_ps(whole));
  whole = _mm_sub_epi32(whole, _mm_castps_si128(_mm_cmpge_ps(fraction, _mm_set1_ps(0.5f))));
  return _mm_add_epi32(whole, _mm_castps_si128(_mm_cmplt_ps(fraction, _mm_set1_ps(-0.5f))));
}
#endif

}  // namespace

template <typename P, typename T>
FilterScaleCopierTemplate<P, T>::~FilterScaleCopierTemplate() {
  FilterScaleCopierTemplate::Deallocate();
}

template <typename P, typename T>
T FilterScaleCopierTemplate<P, T>::FilterScale(T step) const {
  const T inverse = T(1) / step;
  return inverse < T(1) ? inverse : T(1);
}

template <typename P, typename T>
T FilterScaleCopierTemplate<P, T>::Bounds(T step) const {
  const T twice = T(2) * step;
  return twice > T(2) ? twice : T(2);
}

template <typename P, typename T>
void FilterScaleCopierTemplate<P, T>::ComputeCoefficients(short&, short&, T, T) {
  ENGINE_ASSERT(false && "FilterScaleCopierTemplate has no kernel of its own");
}

template <typename P, typename T>
uint32_t FilterScaleCopierTemplate<P, T>::AllocateStore(const GRectangle& rect) {
  // Rows of the intermediate are source rows (rect's width), columns destination columns
  // (rect's height), stored in blocks of kLanes columns.
  const uint64_t needed = static_cast<uint64_t>(RoundUp(rect.Height(), kLanes)) * rect.Width();
  return scale::GrowScratch(mTempStore, static_cast<short>(8 * sizeof(T)), needed, mTempCapacity);
}

template <typename P, typename T>
uint32_t FilterScaleCopierTemplate<P, T>::AllocateCoefficientStore() {
  const T xBounds = Bounds(mXStep), yBounds = Bounds(mYStep);
  return scale::GrowCoefficients(mCoefficientBuffer, mCoefficientCapacity, mCoefficients,
                                 static_cast<double>(xBounds > yBounds ? xBounds : yBounds));
}

template <typename P, typename T>
uint32_t FilterScaleCopierTemplate<P, T>::BuildTaps(TapTable& table, uint32_t destinationCount, uint32_t sourceCount,
                                                    T step, T scale, const ScaleAxisPlacement* placement) {
  const bool placed = placement != nullptr;
  if (table.valid && table.destinationCount == destinationCount && table.sourceCount == sourceCount &&
      table.step == step && table.scale == scale && table.placed == placed &&
      (!placed || (table.placement.destinationStart == placement->destinationStart &&
                   table.placement.sourceStart == placement->sourceStart && table.placement.step == placement->step))) {
    return ErrorNone;
  }
  table.valid = false;
  const T bounds = Bounds(step);
  const uint32_t stride = 2 * static_cast<uint32_t>(std::ceil(bounds)) + 1;
  try {
    table.first.resize(destinationCount);
    table.count.resize(destinationCount);
    table.normalize.resize(destinationCount);
    table.weights.resize(static_cast<size_t>(destinationCount) * stride);
  } catch (const std::bad_alloc&) {
    ENGINE_LOG_ERROR(ErrorAllocation);
    return ErrorAllocation;
  }
  table.stride = stride;
  T position = 0;
  for (uint32_t j = 0; j < destinationCount; ++j, position += step) {
    const bicubic::TapWindow<T> window =
        placed ? bicubic::PlacedWindow<T>(placement->destinationStart, j, placement->sourceStart, placement->step, bounds,
                                          sourceCount)
               : bicubic::Window(position, bounds, sourceCount);
    short lo = static_cast<short>(window.lo);
    short hi = static_cast<short>(window.hi);
    T* weights = &table.weights[static_cast<size_t>(j) * stride];
    if (hi < lo) {
      table.first[j] = 0;
      table.count[j] = 0;
      table.normalize[j] = 0;
      continue;
    }
    ComputeCoefficients(lo, hi, window.frac, scale);
    table.first[j] = window.f + lo;
    table.count[j] = static_cast<uint16_t>(hi - lo + 1);
    table.normalize[j] = mNormalize;
    for (int i = lo; i <= hi; ++i) {
      weights[i - lo] = mCoefficients[i];
    }
  }
  table.destinationCount = destinationCount;
  table.sourceCount = sourceCount;
  table.step = step;
  table.scale = scale;
  table.placed = placed;
  if (placed) table.placement = *placement;
  table.valid = true;
  return ErrorNone;
}

template <typename P, typename T>
uint32_t FilterScaleCopierTemplate<P, T>::Allocate(const GRectangle& in, const GRectangle& out) {
  return AllocateStore(GRectangle(0, 0, static_cast<int32_t>(out.Width()), static_cast<int32_t>(in.Height())));
}

template <typename P, typename T>
void FilterScaleCopierTemplate<P, T>::Deallocate() {
  mTempStore.reset();
  mTempCapacity = 0;
  mCoefficientBuffer.reset();
  mCoefficientCapacity = 0;
  mCoefficients = nullptr;
  mColumnTaps = TapTable();
  mRowTaps = TapTable();
  std::vector<T>().swap(mRowBlock);
}

template <typename P, typename T>
uint32_t FilterScaleCopierTemplate<P, T>::CopyLoop(const ImageView& source, const ImageView& destination) {
  ENGINE_ASSERT(source.Storage() != nullptr && source.Storage()->ComponentSizeInBytes() == sizeof(P));
  ENGINE_ASSERT(source.MinimumValue() == destination.MinimumValue());
  ENGINE_ASSERT(source.MaximumValue() == destination.MaximumValue());
  const uint32_t sourceWidth = source.Width(), sourceHeight = source.Height();
  const uint32_t destinationWidth = destination.Width(), destinationHeight = destination.Height();
  if (destinationWidth == 0 || destinationHeight == 0) {
    return ErrorNone;
  }
  if (mPlaced) {
    mXStep = static_cast<T>(mAcross.step);
    mYStep = static_cast<T>(mDown.step);
  } else {
    mXStep = static_cast<T>(sourceWidth) / static_cast<T>(destinationWidth);
    mYStep = static_cast<T>(sourceHeight) / static_cast<T>(destinationHeight);
  }
  mXFilterScale = FilterScale(mXStep);
  mYFilterScale = FilterScale(mYStep);
  mMaxValue = static_cast<T>(source.MaximumValue());
  mMinValue = static_cast<T>(source.MinimumValue());

  uint32_t status = AllocateStore(
      GRectangle(0, 0, static_cast<int32_t>(destinationWidth), static_cast<int32_t>(sourceHeight)));
  if (status == ErrorNone) status = AllocateCoefficientStore();
  if (status == ErrorNone) status = BuildTaps(mColumnTaps, destinationWidth, sourceWidth, mXStep, mXFilterScale,
                                                   mPlaced ? &mAcross : nullptr);
  if (status == ErrorNone) status = BuildTaps(mRowTaps, destinationHeight, sourceHeight, mYStep, mYFilterScale,
                                                   mPlaced ? &mDown : nullptr);
  if (status == ErrorNone) {
    try {
      if (mRowBlock.size() < static_cast<size_t>(sourceWidth) * kLanes) {
        mRowBlock.resize(static_cast<size_t>(sourceWidth) * kLanes);
      }
    } catch (const std::bad_alloc&) {
      ENGINE_LOG_ERROR(ErrorAllocation);
      status = ErrorAllocation;
    }
  }
  if (status != ErrorNone) {
    return status;
  }
  // The pass down takes each destination row as soon as the pass across has made the
  // source rows it reads, from a window of source rows that moves down the source, so
  // that the intermediate is read back while it is still in the nearest caches and only
  // the window's rows are touched (a partition's whole intermediate is larger than a
  // processor's own cache). Every value is the same as with the whole intermediate.
  const uint32_t window = WindowRows(sourceHeight, destinationHeight);
  for (unsigned short c = 0; c < source.SamplesPerPixel(); ++c) {
    const ImageView sourceComponent(source, 1, &c);
    const ImageView destinationComponent(destination, 1, &c);
    uint32_t base = 0;  // the source row in the window's first row
    uint32_t next = 0;  // the next destination row
    for (uint32_t r0 = 0; r0 < sourceHeight; r0 += kLanes) {
      const uint32_t validRows = sourceHeight - r0 < kLanes ? sourceHeight - r0 : kLanes;
      if (r0 + validRows - base > window) {
        // Keep the rows the destination rows still to come read, at the window's top.
        const uint32_t first = next < destinationHeight ? static_cast<uint32_t>(mRowTaps.first[next]) : r0;
        const uint32_t keep = first < r0 ? first : r0;
        MoveWindow(destinationWidth, window, keep - base, r0 - keep);
        base = keep;
      }
      ProcessColumns(sourceComponent, destinationWidth, r0, validRows, r0 - base, window);
      const uint32_t made = r0 + validRows;
      uint32_t end = next;
      while (end < destinationHeight &&
             (mRowTaps.count[end] == 0 || mRowTaps.first[end] + static_cast<uint32_t>(mRowTaps.count[end]) <= made)) {
        ++end;
      }
      ProcessRows(destinationComponent, next, end, base, window);
      next = end;
    }
    ProcessRows(destinationComponent, next, destinationHeight, base, window);
  }
  return ErrorNone;
}

template <typename P, typename T>
uint32_t FilterScaleCopierTemplate<P, T>::WindowRows(uint32_t sourceHeight, uint32_t destinationHeight) const {
  const uint32_t whole = sourceHeight;
  // Rows a destination row reads must be at or after those of the rows before it, or
  // the window could not move on: then it holds the whole source.
  uint32_t widest = 0;
  int32_t last = 0;
  for (uint32_t i = 0; i < destinationHeight; ++i) {
    if (mRowTaps.count[i] == 0) continue;
    if (mRowTaps.first[i] < last) return whole;
    last = mRowTaps.first[i];
    widest = mRowTaps.count[i] > widest ? mRowTaps.count[i] : widest;
  }
  // Room for a destination row's taps, the next block of source rows, and a few blocks
  // more so that the window moves only every few blocks.
  const uint32_t rows = RoundUp(widest, kLanes) + kWindowBlocks * kLanes;
  return rows < whole ? rows : whole;
}

template <typename P, typename T>
void FilterScaleCopierTemplate<P, T>::MoveWindow(uint32_t destinationWidth, uint32_t window, uint32_t from,
                                                 uint32_t count) {
  T* const temp = static_cast<T*>(mTempStore->GetComponentBuffer(0));
  const size_t blockStride = static_cast<size_t>(window) * kLanes;
  if (from == 0 || count == 0) return;
  for (uint32_t b = 0; b < RoundUp(destinationWidth, kLanes) / kLanes; ++b) {
    T* block = temp + b * blockStride;
    std::memmove(block, block + static_cast<size_t>(from) * kLanes, static_cast<size_t>(count) * kLanes * sizeof(T));
  }
}

namespace {

// Converts the samples of kLanes full rows of 8-bit samples lying side by side into the
// row block (sample x of row k at x * kLanes + k), eight samples of each row at a time:
// the number of leading samples done (the caller does the rest sample by sample).
template <typename P, typename T>
inline uint32_t GatherRows(const uint8_t* const* rows, uint32_t validRows, unsigned pixelStep, uint32_t width,
                           T* block) {
#if defined(__SSE2__)
  if constexpr (std::is_same<P, unsigned char>::value && std::is_same<T, float>::value) {
    if (validRows != 8 || pixelStep != 1) {
      return 0;
    }
    if (avx2::Available()) {
      return avx2::GatherRows(rows, width, block);
    }
    const __m128i zero = _mm_setzero_si128();
    uint32_t x = 0;
    for (; x + 8 <= width; x += 8) {
      __m128i r[8];
      for (int k = 0; k < 8; ++k) r[k] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(rows[k] + x));
      // 8 x 8 bytes transposed: afterwards t[m] holds samples x + 2m and x + 2m + 1 of
      // rows 0 to 7.
      const __m128i a0 = _mm_unpacklo_epi8(r[0], r[1]), a1 = _mm_unpacklo_epi8(r[2], r[3]);
      const __m128i a2 = _mm_unpacklo_epi8(r[4], r[5]), a3 = _mm_unpacklo_epi8(r[6], r[7]);
      const __m128i b0 = _mm_unpacklo_epi16(a0, a1), b1 = _mm_unpackhi_epi16(a0, a1);
      const __m128i b2 = _mm_unpacklo_epi16(a2, a3), b3 = _mm_unpackhi_epi16(a2, a3);
      const __m128i t[4] = {_mm_unpacklo_epi32(b0, b2), _mm_unpackhi_epi32(b0, b2), _mm_unpacklo_epi32(b1, b3),
                            _mm_unpackhi_epi32(b1, b3)};
      float* out = block + static_cast<size_t>(x) * 8;
      for (int m = 0; m < 4; ++m) {
        const __m128i lo16 = _mm_unpacklo_epi8(t[m], zero), hi16 = _mm_unpackhi_epi8(t[m], zero);
        _mm_storeu_ps(out + 16 * m + 0, _mm_cvtepi32_ps(_mm_unpacklo_epi16(lo16, zero)));
        _mm_storeu_ps(out + 16 * m + 4, _mm_cvtepi32_ps(_mm_unpackhi_epi16(lo16, zero)));
        _mm_storeu_ps(out + 16 * m + 8, _mm_cvtepi32_ps(_mm_unpacklo_epi16(hi16, zero)));
        _mm_storeu_ps(out + 16 * m + 12, _mm_cvtepi32_ps(_mm_unpackhi_epi16(hi16, zero)));
      }
    }
    return x;
  }
#endif
  return 0;
}

// Writes the pass across's results for kLanes columns (a block per column, a lane per
// source row) into the intermediate, whose rows hold kLanes columns side by side.
template <typename T>
inline void WriteTransposed(const scale::Block<T>* sums, T* tile, uint32_t validRows) {
  constexpr uint32_t kLanes = scale::Block<T>::kLanes;
#if defined(__SSE2__)
  if constexpr (std::is_same<T, float>::value) {
    if (validRows == kLanes) {
      for (int rows = 0; rows < 2; ++rows) {
        for (int columns = 0; columns < 2; ++columns) {
          __m128 r[4];
          for (int m = 0; m < 4; ++m) {
            const scale::Block<T>& b = sums[4 * columns + m];
            r[m] = _mm_loadu_ps(reinterpret_cast<const float*>(rows == 0 ? &b.lo : &b.hi));
          }
          _MM_TRANSPOSE4_PS(r[0], r[1], r[2], r[3]);
          for (int m = 0; m < 4; ++m) _mm_storeu_ps(tile + (4 * rows + m) * kLanes + 4 * columns, r[m]);
        }
      }
      return;
    }
  }
#endif
  T values[kLanes][kLanes];
  for (uint32_t jj = 0; jj < kLanes; ++jj) sums[jj].Store(values[jj]);
  for (uint32_t k = 0; k < validRows; ++k)
    for (uint32_t jj = 0; jj < kLanes; ++jj) tile[static_cast<size_t>(k) * kLanes + jj] = values[jj][k];
}

}  // namespace

template <typename P, typename T>
void FilterScaleCopierTemplate<P, T>::ProcessColumns(const ImageView& source, uint32_t destinationWidth, uint32_t r0,
                                                     uint32_t validRows, uint32_t windowRow, uint32_t window) {
  typedef scale::Block<T> V;
  const uint32_t sourceWidth = source.Width();
  T* const temp = static_cast<T*>(mTempStore->GetComponentBuffer(0));
  T* const rows = mRowBlock.data();
  const size_t blockStride = static_cast<size_t>(window) * kLanes;  // elements per column block
  const unsigned pixelStep = source.Increment();
  const TapTable& taps = mColumnTaps;
  {
    // kLanes source rows, sample x of row k at rows[x * kLanes + k] (absent rows are 0).
    const uint8_t* rowStart[kLanes];
    for (uint32_t k = 0; k < validRows; ++k) {
      rowStart[k] = source.PixelAddress(0, source.Left(), static_cast<int32_t>(source.Top() + r0 + k));
    }
    const uint32_t done = GatherRows<P, T>(rowStart, validRows, pixelStep, sourceWidth, rows);
    for (uint32_t k = 0; k < kLanes; ++k) {
      if (k < validRows) {
        const uint8_t* at = rowStart[k] + static_cast<size_t>(done) * pixelStep;
        for (uint32_t x = done; x < sourceWidth; ++x, at += pixelStep) {
          rows[static_cast<size_t>(x) * kLanes + k] = static_cast<T>(scale::Load<P>(at));
        }
      } else {
        for (uint32_t x = done; x < sourceWidth; ++x) rows[static_cast<size_t>(x) * kLanes + k] = 0;
      }
    }
    if constexpr (std::is_same<T, float>::value) {
      if (avx2::Available()) {
        avx2::ColumnsBlock(rows, taps.first.data(), taps.count.data(), taps.normalize.data(), taps.weights.data(),
                           taps.stride, destinationWidth, temp, blockStride, windowRow, validRows);
        return;
      }
    }
    for (uint32_t j0 = 0; j0 < destinationWidth; j0 += kLanes) {
      const uint32_t validColumns = destinationWidth - j0 < kLanes ? destinationWidth - j0 : kLanes;
      V sums[kLanes];  // one per column, a lane per row
      for (uint32_t jj = 0; jj < kLanes; ++jj) {
        V v = V::Zero();
        if (jj < validColumns) {
          const uint32_t j = j0 + jj;
          const T* weights = &taps.weights[static_cast<size_t>(j) * taps.stride];
          const T* at = rows + static_cast<size_t>(taps.first[j]) * kLanes;
          for (uint32_t t = 0; t < taps.count[j]; ++t) {
            v.AddScaled(at + static_cast<size_t>(t) * kLanes, weights[t]);
          }
          v.Scale(taps.normalize[j]);
        }
        sums[jj] = v;
      }
      WriteTransposed(sums,
                      temp + static_cast<size_t>(j0 / kLanes) * blockStride + static_cast<size_t>(windowRow) * kLanes,
                      validRows);
    }
  }
}

namespace {

// The last step of the pass down for one block of lanes: round, clamp, truncate and store
// the samples of the columns that exist. The 8-bit member does it in vector form, lane by
// lane the same operations as RoundAndClamp<float>.
template <typename P, typename T>
inline void StoreRounded(const scale::Block<T>& v, T minimum, T maximum, uint32_t count, uint8_t* out,
                         ptrdiff_t step) {
  constexpr uint32_t kLanes = scale::Block<T>::kLanes;
#if defined(__SSE2__)
  if constexpr (std::is_same<P, unsigned char>::value && std::is_same<T, float>::value) {
    if (minimum >= 0.0f) {
      const __m128 low = _mm_set1_ps(minimum), high = _mm_set1_ps(maximum);
      __m128i whole[2];
      for (int h = 0; h < 2; ++h) {
        whole[h] = RoundAndClamp4(_mm_loadu_ps(reinterpret_cast<const float*>(h == 0 ? &v.lo : &v.hi)), low, high);
      }
      const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(whole[0], whole[1]), _mm_setzero_si128());
      uint8_t values[16];
      _mm_storeu_si128(reinterpret_cast<__m128i*>(values), bytes);
      if (step == 1 && count == kLanes) {
        std::memcpy(out, values, kLanes);
      } else {
        for (uint32_t k = 0; k < count; ++k) out[static_cast<ptrdiff_t>(k) * step] = values[k];
      }
      return;
    }
  }
#endif
  {
    T values[kLanes];
    v.Store(values);
    for (uint32_t k = 0; k < count; ++k, out += step) {
      scale::Store<P>(out, static_cast<P>(RoundAndClamp<T>(values[k], minimum, maximum)));
    }
  }
}

}  // namespace

#if defined(__SSE2__)
// The pass down of the 8-bit member with the weights of a row held in registers: the same
// sums, tap by tap in order, as the general form.
template <typename Taps>
void RowsOfBytes(const float* temp, size_t blockStride, const Taps& taps, const ImageView& destination,
                 float minimum, float maximum, uint32_t begin, uint32_t end, uint32_t base) {
  constexpr uint32_t kLanes = 8;
  constexpr uint32_t kHeld = 16;
  const uint32_t width = destination.Width();
  const __m128 low = _mm_set1_ps(minimum), high = _mm_set1_ps(maximum);
  auto finish = [&](__m128 x) { return RoundAndClamp4(x, low, high); };
  __m128 held[kHeld];
  const bool wide = avx2::Available();
  for (uint32_t i = begin; i < end; ++i) {
    const float* weights = &taps.weights[static_cast<size_t>(i) * taps.stride];
    const uint32_t count = taps.count[i];
    // A row without taps reads nothing: its window offset is never used.
    const float* tile = count > 0 ? temp + static_cast<size_t>(taps.first[i] - base) * kLanes : temp;
    if (wide) {
      uint8_t* row = destination.PixelAddress(0, destination.Left(), static_cast<int32_t>(destination.Top() + i));
      avx2::RowOfBytes(tile, blockStride, weights, count, taps.normalize[i], row, width, minimum, maximum);
      continue;
    }
    const __m128 normalize = _mm_set1_ps(taps.normalize[i]);
    const uint32_t inRegisters = count < kHeld ? count : kHeld;
    for (uint32_t t = 0; t < inRegisters; ++t) held[t] = _mm_set1_ps(weights[t]);
    uint8_t* out = destination.PixelAddress(0, destination.Left(), static_cast<int32_t>(destination.Top() + i));
    for (uint32_t j0 = 0; j0 < width; j0 += kLanes, tile += blockStride) {
      __m128 lo = _mm_setzero_ps(), hi = _mm_setzero_ps();
      for (uint32_t t = 0; t < count; ++t) {
        const __m128 w = t < kHeld ? held[t] : _mm_set1_ps(weights[t]);
        lo = _mm_add_ps(lo, _mm_mul_ps(w, _mm_loadu_ps(tile + t * kLanes)));
        hi = _mm_add_ps(hi, _mm_mul_ps(w, _mm_loadu_ps(tile + t * kLanes + 4)));
      }
      const __m128i bytes = _mm_packus_epi16(
          _mm_packs_epi32(finish(_mm_mul_ps(lo, normalize)), finish(_mm_mul_ps(hi, normalize))), _mm_setzero_si128());
      if (width - j0 >= kLanes) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + j0), bytes);
      } else {
        uint8_t values[16];
        _mm_storeu_si128(reinterpret_cast<__m128i*>(values), bytes);
        for (uint32_t k = 0; k < width - j0; ++k) out[j0 + k] = values[k];
      }
    }
  }
}
#endif

template <typename P, typename T>
void FilterScaleCopierTemplate<P, T>::ProcessRows(const ImageView& destination, uint32_t begin, uint32_t end,
                                                  uint32_t base, uint32_t window) {
  typedef scale::Block<T> V;
  const uint32_t destinationWidth = destination.Width();
  const T* const temp = static_cast<const T*>(mTempStore->GetComponentBuffer(0));
  const size_t blockStride = static_cast<size_t>(window) * kLanes;
  const ptrdiff_t pixelStep = destination.Increment();
  const TapTable& taps = mRowTaps;
  if (begin >= end) return;

#if defined(__SSE2__)
  if constexpr (std::is_same<P, unsigned char>::value && std::is_same<T, float>::value) {
    if (mMinValue >= 0.0f && pixelStep == 1) {
      RowsOfBytes(temp, blockStride, taps, destination, mMinValue, mMaxValue, begin, end, base);
      return;
    }
  }
#endif
  // Row by row, so that the destination is written in order.
  for (uint32_t i = begin; i < end; ++i) {
    const T* weights = &taps.weights[static_cast<size_t>(i) * taps.stride];
    const uint32_t count = taps.count[i];
    const T normalize = taps.normalize[i];
    const T* tile = count > 0 ? temp + static_cast<size_t>(taps.first[i] - base) * kLanes : temp;
    uint8_t* out = destination.PixelAddress(0, destination.Left(), static_cast<int32_t>(destination.Top() + i));
    for (uint32_t j0 = 0; j0 < destinationWidth; j0 += kLanes, tile += blockStride) {
      const uint32_t validColumns = destinationWidth - j0 < kLanes ? destinationWidth - j0 : kLanes;
      V v = V::Zero();
      for (uint32_t t = 0; t < count; ++t) {
        v.AddScaled(tile + static_cast<size_t>(t) * kLanes, weights[t]);
      }
      v.Scale(normalize);
      StoreRounded<P, T>(v, mMinValue, mMaxValue, validColumns, out + static_cast<ptrdiff_t>(j0) * pixelStep,
                         pixelStep);
    }
  }
}

namespace {

// Weights of offsets lo..hi by the kernel into c (indexed by offset), their sum's inverse
// into normalize (0 for a sum of 0), then zero weights trimmed off both ends (never
// offset 0).
template <typename T, T (*Kernel)(T)>
void Weigh(T* c, short& lo, short& hi, T frac, T scale, T& normalize) {
  T sum = 0;
  for (int i = lo; i <= hi; ++i) {
    const T w = Kernel(bicubic::Argument<T>(i, frac, scale));
    c[i] = w;
    sum += w;
  }
  normalize = sum != T(0) ? T(1) / sum : T(0);
  while (lo < 0 && c[lo] == T(0)) ++lo;
  while (hi > 0 && c[hi] == T(0)) --hi;
}

}  // namespace

template <typename P, typename T>
void BicubicScaleCopierTemplate<P, T>::ComputeCoefficients(short& lo, short& hi, T frac, T scale) {
  Weigh<T, &bicubic::Kernel<T>>(this->mCoefficients, lo, hi, frac, scale, this->mNormalize);
}

template <typename P, typename T>
void FastBicubicScaleCopierTemplate<P, T>::ComputeCoefficients(short& lo, short& hi, T frac, T scale) {
  Weigh<T, &bicubic::FastKernel<T>>(this->mCoefficients, lo, hi, frac, scale, this->mNormalize);
}

template class FilterScaleCopierTemplate<unsigned char, float>;
template class FilterScaleCopierTemplate<unsigned short, double>;
template class FilterScaleCopierTemplate<int, double>;
template class BicubicScaleCopierTemplate<unsigned char, float>;
template class BicubicScaleCopierTemplate<unsigned short, double>;
template class BicubicScaleCopierTemplate<int, double>;
template class FastBicubicScaleCopierTemplate<unsigned char, float>;
template class FastBicubicScaleCopierTemplate<unsigned short, double>;
template class FastBicubicScaleCopierTemplate<int, double>;
