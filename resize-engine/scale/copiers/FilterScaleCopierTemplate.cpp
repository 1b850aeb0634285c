#include "FilterScaleCopierTemplate.h"

#include "BicubicKernels.h"
#include "ScaleSamples.h"

#include <ResizeEngine/EngineAssert.h>
#include <ResizeEngine/EngineErrors.h>
#include <ResizeEngine/MavrelErrors.h>

#include <cmath>
#include <new>

namespace {

// The largest half-width of a tap window: offsets are 16-bit.
constexpr double kMaxBounds = 32767.0;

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
  if (!mTempStore) {
    mTempStore.reset(new (std::nothrow) TemporaryImageStore(static_cast<short>(8 * sizeof(T))));
    mTempCapacity = 0;
    if (!mTempStore) {
      ENGINE_LOG_ERROR(ErrorAllocation);
      return ErrorAllocation;
    }
  }
  // Rows of the intermediate are source rows (rect's width), columns destination columns
  // (rect's height), stored in blocks of kLanes columns.
  const uint64_t needed = static_cast<uint64_t>(RoundUp(rect.Height(), kLanes)) * rect.Width();
  if (needed <= mTempCapacity) {
    return ErrorNone;
  }
  if (needed > UINT32_MAX) {
    mTempCapacity = 0;
    ENGINE_LOG_ERROR(ErrorAllocation);
    return ErrorAllocation;
  }
  const uint32_t status = mTempStore->Allocate(GRectangle(0, 0, 1, static_cast<int32_t>(needed)));
  mTempCapacity = status == ErrorNone ? static_cast<uint32_t>(needed) : 0;
  return status;
}

template <typename P, typename T>
uint32_t FilterScaleCopierTemplate<P, T>::AllocateCoefficientStore() {
  const T xBounds = std::ceil(Bounds(mXStep));
  const T yBounds = std::ceil(Bounds(mYStep));
  const T larger = xBounds > yBounds ? xBounds : yBounds;
  if (!(static_cast<double>(larger) <= kMaxBounds)) {
    ENGINE_LOG_ERROR(ErrorBadArgument);
    return ErrorBadArgument;
  }
  const uint32_t m = static_cast<uint32_t>(larger);
  const uint32_t count = 2 * m + 1;
  if (count > mCoefficientCapacity) {
    mCoefficientBuffer.reset(new (std::nothrow) T[count]);
    mCoefficientCapacity = mCoefficientBuffer ? count : 0;
    if (!mCoefficientBuffer) {
      mCoefficients = nullptr;
      ENGINE_LOG_ERROR(ErrorAllocation);
      return ErrorAllocation;
    }
  }
  mCoefficients = mCoefficientBuffer.get() + m;
  return ErrorNone;
}

template <typename P, typename T>
uint32_t FilterScaleCopierTemplate<P, T>::BuildTaps(TapTable& table, uint32_t destinationCount, uint32_t sourceCount,
                                                    T step, T scale) {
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
    const bicubic::TapWindow<T> window = bicubic::Window(position, bounds, sourceCount);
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
  mXStep = static_cast<T>(sourceWidth) / static_cast<T>(destinationWidth);
  mYStep = static_cast<T>(sourceHeight) / static_cast<T>(destinationHeight);
  mXFilterScale = FilterScale(mXStep);
  mYFilterScale = FilterScale(mYStep);
  mMaxValue = static_cast<T>(source.MaximumValue());
  mMinValue = static_cast<T>(source.MinimumValue());

  uint32_t status = AllocateStore(
      GRectangle(0, 0, static_cast<int32_t>(destinationWidth), static_cast<int32_t>(sourceHeight)));
  if (status == ErrorNone) status = AllocateCoefficientStore();
  if (status == ErrorNone) status = BuildTaps(mColumnTaps, destinationWidth, sourceWidth, mXStep, mXFilterScale);
  if (status == ErrorNone) status = BuildTaps(mRowTaps, destinationHeight, sourceHeight, mYStep, mYFilterScale);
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
  for (unsigned short c = 0; c < source.SamplesPerPixel(); ++c) {
    ProcessColumns(ImageView(source, 1, &c), destinationWidth);
    ProcessRows(ImageView(destination, 1, &c), sourceHeight);
  }
  return ErrorNone;
}

template <typename P, typename T>
void FilterScaleCopierTemplate<P, T>::ProcessColumns(const ImageView& source, uint32_t destinationWidth) {
  typedef typename scale::Block<T>::Type V;
  const uint32_t sourceWidth = source.Width(), sourceHeight = source.Height();
  T* const temp = static_cast<T*>(mTempStore->GetComponentBuffer(0));
  T* const rows = mRowBlock.data();
  const size_t blockStride = static_cast<size_t>(sourceHeight) * kLanes;  // elements per column block
  const unsigned pixelStep = source.Increment();
  const TapTable& taps = mColumnTaps;

  for (uint32_t r0 = 0; r0 < sourceHeight; r0 += kLanes) {
    const uint32_t validRows = sourceHeight - r0 < kLanes ? sourceHeight - r0 : kLanes;
    // kLanes source rows, sample x of row k at rows[x * kLanes + k] (absent rows are 0).
    for (uint32_t k = 0; k < kLanes; ++k) {
      if (k < validRows) {
        const uint8_t* at = source.PixelAddress(0, source.Left(), static_cast<int32_t>(source.Top() + r0 + k));
        for (uint32_t x = 0; x < sourceWidth; ++x, at += pixelStep) {
          rows[static_cast<size_t>(x) * kLanes + k] = static_cast<T>(scale::Load<P>(at));
        }
      } else {
        for (uint32_t x = 0; x < sourceWidth; ++x) rows[static_cast<size_t>(x) * kLanes + k] = 0;
      }
    }
    for (uint32_t j0 = 0; j0 < destinationWidth; j0 += kLanes) {
      const uint32_t validColumns = destinationWidth - j0 < kLanes ? destinationWidth - j0 : kLanes;
      T sums[kLanes][kLanes];  // [column][row]
      for (uint32_t jj = 0; jj < kLanes; ++jj) {
        V v = {};
        if (jj < validColumns) {
          const uint32_t j = j0 + jj;
          const T* weights = &taps.weights[static_cast<size_t>(j) * taps.stride];
          const T* at = rows + static_cast<size_t>(taps.first[j]) * kLanes;
          for (uint32_t t = 0; t < taps.count[j]; ++t) {
            V samples;
            scale::LoadBlock(samples, at + static_cast<size_t>(t) * kLanes);
            v += samples * weights[t];
          }
          v = v * taps.normalize[j];
        }
        scale::StoreBlock(sums[jj], v);
      }
      T* tile = temp + static_cast<size_t>(j0 / kLanes) * blockStride + static_cast<size_t>(r0) * kLanes;
      for (uint32_t k = 0; k < validRows; ++k) {
        for (uint32_t jj = 0; jj < kLanes; ++jj) {
          tile[static_cast<size_t>(k) * kLanes + jj] = sums[jj][k];
        }
      }
    }
  }
}

template <typename P, typename T>
void FilterScaleCopierTemplate<P, T>::ProcessRows(const ImageView& destination, uint32_t sourceHeight) {
  typedef typename scale::Block<T>::Type V;
  const uint32_t destinationWidth = destination.Width(), destinationHeight = destination.Height();
  const T* const temp = static_cast<const T*>(mTempStore->GetComponentBuffer(0));
  const size_t blockStride = static_cast<size_t>(sourceHeight) * kLanes;
  const unsigned pixelStep = destination.Increment();
  const TapTable& taps = mRowTaps;

  for (uint32_t j0 = 0; j0 < destinationWidth; j0 += kLanes) {
    const uint32_t validColumns = destinationWidth - j0 < kLanes ? destinationWidth - j0 : kLanes;
    const T* tile = temp + static_cast<size_t>(j0 / kLanes) * blockStride;
    for (uint32_t i = 0; i < destinationHeight; ++i) {
      const T* weights = &taps.weights[static_cast<size_t>(i) * taps.stride];
      const T* at = tile + static_cast<size_t>(taps.first[i]) * kLanes;
      V v = {};
      for (uint32_t t = 0; t < taps.count[i]; ++t) {
        V elements;
        scale::LoadBlock(elements, at + static_cast<size_t>(t) * kLanes);
        v += weights[t] * elements;
      }
      v = v * taps.normalize[i];
      T values[kLanes];
      scale::StoreBlock(values, v);
      uint8_t* out = destination.PixelAddress(0, static_cast<int32_t>(destination.Left() + j0),
                                              static_cast<int32_t>(destination.Top() + i));
      for (uint32_t k = 0; k < validColumns; ++k, out += pixelStep) {
        scale::Store<P>(out, static_cast<P>(RoundAndClamp<T>(values[k], mMinValue, mMaxValue)));
      }
    }
  }
}

template <typename P, typename T>
void BicubicScaleCopierTemplate<P, T>::ComputeCoefficients(short& lo, short& hi, T frac, T scale) {
  T* const c = this->mCoefficients;
  T sum = 0;
  for (int i = lo; i <= hi; ++i) {
    const T w = bicubic::Kernel<T>(bicubic::Argument<T>(i, frac, scale));
    c[i] = w;
    sum += w;
  }
  this->mNormalize = sum != T(0) ? T(1) / sum : T(0);
  while (lo < 0 && c[lo] == T(0)) ++lo;
  while (hi > 0 && c[hi] == T(0)) --hi;
}

template <typename P, typename T>
void FastBicubicScaleCopierTemplate<P, T>::ComputeCoefficients(short& lo, short& hi, T frac, T scale) {
  T* const c = this->mCoefficients;
  T sum = 0;
  for (int i = lo; i <= hi; ++i) {
    const T w = bicubic::FastKernel<T>(bicubic::Argument<T>(i, frac, scale));
    c[i] = w;
    sum += w;
  }
  this->mNormalize = sum != T(0) ? T(1) / sum : T(0);
  while (lo < 0 && c[lo] == T(0)) ++lo;
  while (hi > 0 && c[hi] == T(0)) --hi;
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
