/*
 * Splits a line into pair averages and corrected pair differences, and joins them again without
 * loss. The corrections are computed from the averages alone, which both directions see unchanged,
 * so Reverse can add back exactly what Forward subtracted. The strided entry points copy a line
 * into one buffer, filter it into the other and copy it back, so Allocate must come first.
 */
#include "WaveletFilter.h"

#include <ResizeEngine/EngineAssert.h>

#include <cstring>
#include <new>

namespace {

// Sums and differences are formed in 64 bits and cut to the sample type, so that the
// arithmetic is the sample width's wrap-around arithmetic without signed overflow.
template <typename T>
inline T Cut(int64_t v) {
  return static_cast<T>(v);
}

// The correction of interior difference i from the averages around it.
template <typename T>
inline int64_t Interior(T before, T at, T after) {
  return (int64_t(Cut<T>(int64_t(before) - at)) + int64_t(Cut<T>(int64_t(at) - after)) + 1) >> 2;
}

// The first and last differences have an average on one side only, so a single step between two
// averages stands in for the pair of steps.
template <typename T>
inline int64_t End(T a, T b) {
  return int64_t(Cut<T>(int64_t(a) - b)) >> 2;
}

}  // namespace

template <typename T>
uint32_t TwoSixFilter<T>::Allocate(uint32_t length) {
  Deallocate();
  // A length of 0 still gets one element. If either allocation fails, both buffers are released
  // and the length stays 0.
  mInBuffer.reset(new (std::nothrow) T[length ? length : 1]);
  mOutBuffer.reset(new (std::nothrow) T[length ? length : 1]);
  if (!mInBuffer || !mOutBuffer) {
    Deallocate();
    return 1;
  }
  mLength = length;
  return 0;
}

template <typename T>
void TwoSixFilter<T>::Deallocate() {
  mInBuffer.reset();
  mOutBuffer.reset();
  mLength = 0;
}

template <typename T>
void TwoSixFilter<T>::Forward(const T* x, T* out, uint32_t n) {
  const uint32_t m = n / 2;
  T* s = out;
  T* d = out + m;
  for (uint32_t i = 0; i < m; ++i) {
    // The line length must be even, as only whole pairs are handled. The round trip is exact while
    // the plain pair difference fits T; the corrected one may wrap, because Reverse wraps it back.
    s[i] = Cut<T>((int64_t(x[2 * i]) + x[2 * i + 1]) >> 1);
    d[i] = Cut<T>(int64_t(x[2 * i]) - x[2 * i + 1]);
  }
  if (m < 2) return;
  d[0] = Cut<T>(d[0] - End(s[0], s[1]));
  for (uint32_t i = 1; i + 1 < m; ++i) d[i] = Cut<T>(d[i] - Interior(s[i - 1], s[i], s[i + 1]));
  d[m - 1] = Cut<T>(d[m - 1] - End(s[m - 2], s[m - 1]));
}

template <typename T>
void TwoSixFilter<T>::Reverse(T* in, T* x, uint32_t n) {
  const uint32_t m = n / 2;
  const T* s = in;
  T* d = in + m;  // the differences are uncorrected in place
  // With fewer than two pairs there is no neighbouring average, and m - 2 would wrap around as an
  // unsigned number.
  if (m >= 2) {
    d[m - 1] = Cut<T>(d[m - 1] + End(s[m - 2], s[m - 1]));
    for (uint32_t i = m - 2; i >= 1; --i) d[i] = Cut<T>(d[i] + Interior(s[i - 1], s[i], s[i + 1]));
    d[0] = Cut<T>(d[0] + End(s[0], s[1]));
  }
  for (uint32_t i = 0; i < m; ++i) {
    // The average lost the low bit of the sum, but the difference has the same parity and restores
    // it: 5 and 2 give s = 3, d = 3, so even = 3 + 2 = 5 and odd = 5 - 3 = 2.
    const T even = Cut<T>(int64_t(s[i]) + ((int64_t(d[i]) + 1) >> 1));
    x[2 * i] = even;
    x[2 * i + 1] = Cut<T>(int64_t(even) - d[i]);
  }
}

template <typename T>
void TwoSixFilter<T>::FilterForward(uint32_t count, void* line, ptrdiff_t stride) {
  ENGINE_ASSERT(mInBuffer && count <= mLength);
  uint8_t* p = static_cast<uint8_t*>(line);
  T* in = mInBuffer.get();
  for (uint32_t i = 0; i < count; ++i) std::memcpy(&in[i], p + ptrdiff_t(i) * stride, sizeof(T));
  Forward(in, mOutBuffer.get(), count);
  const T* out = mOutBuffer.get();
  for (uint32_t i = 0; i < count; ++i) std::memcpy(p + ptrdiff_t(i) * stride, &out[i], sizeof(T));
}

template <typename T>
void TwoSixFilter<T>::FilterReverse(uint32_t count, void* line, ptrdiff_t stride) {
  ENGINE_ASSERT(mInBuffer && count <= mLength);
  uint8_t* p = static_cast<uint8_t*>(line);
  T* in = mInBuffer.get();
  for (uint32_t i = 0; i < count; ++i) std::memcpy(&in[i], p + ptrdiff_t(i) * stride, sizeof(T));
  // Reverse overwrites the difference half of its input, which here is the gathered copy and not
  // the caller's line.
  Reverse(in, mOutBuffer.get(), count);
  const T* out = mOutBuffer.get();
  for (uint32_t i = 0; i < count; ++i) std::memcpy(p + ptrdiff_t(i) * stride, &out[i], sizeof(T));
}

template class TwoSixFilter<short>;
template class TwoSixFilter<int>;
