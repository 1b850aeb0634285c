/*
 * Smooths panel borders one seam at a time. The factory picks the filter by sample width, and its
 * call operator reads four samples, works out their changes in 64 bits and writes them back
 * clamped to the range set beforehand. The explicit instances match the nonzero widths the factory
 * accepts.
 */
#include "EdgeFilter.h"

#include <ResizeEngine/EngineAssert.h>

#include <cstring>
#include <new>

template <typename T>
void EdgeFilterTemplate<T>::operator()(void* destination, int32_t step, int32_t stride, uint32_t count) {
  ENGINE_ASSERT(destination != nullptr);
  const auto clamp = [this](int64_t v) -> T {
    if (v <= mLow) return T(mLow);
    if (v >= mHigh) return T(mHigh);
    return T(v);
  };
  uint8_t* seam = static_cast<uint8_t*>(destination);
  for (uint32_t k = 0; k < count; ++k, seam += stride) {
    T p[4];
    // All four samples are read before one is written, since the new values depend on the old
    // ones. Copying bytes also lets a seam start at any alignment.
    for (int i = 0; i < 4; ++i) std::memcpy(&p[i], seam + i * step, sizeof(T));
    const int64_t delta = (2 * (int64_t(p[2]) - p[1])) / 5;  // truncated toward zero
    const int64_t e = (int64_t(p[3]) - p[0]) >> 3;             // floor
    const int64_t half = delta >> 1;                            // floor
    const T q[4] = {clamp(p[0] + half), clamp(p[1] + delta - e), clamp(p[2] - delta + e), clamp(p[3] - half)};
    for (int i = 0; i < 4; ++i) std::memcpy(seam + i * step, &q[i], sizeof(T));
  }
}

template class EdgeFilterTemplate<unsigned char>;
template class EdgeFilterTemplate<short>;
template class EdgeFilterTemplate<int>;

EdgeFilter* EdgeFilterFactory::Create(uint16_t elementBytes) {
  switch (elementBytes) {
    case 0: return new (std::nothrow) NullEdgeFilter();
    case 1: return new (std::nothrow) EdgeFilterTemplate<unsigned char>();
    case 2: return new (std::nothrow) EdgeFilterTemplate<short>();
    case 4: return new (std::nothrow) EdgeFilterTemplate<int>();
    default: return nullptr;
  }
}
