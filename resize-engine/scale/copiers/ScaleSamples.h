// Reading and writing one sample of the scale copiers at its storage width, and the
// 32-byte blocks of lanes the floating-point copiers compute with.
#pragma once

#include <cstring>
#include <stdint.h>

namespace scale {

template <typename T>
inline T Load(const uint8_t* at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

template <typename T>
inline void Store(uint8_t* at, T value) {
  std::memcpy(at, &value, sizeof value);
}

// A block of lanes of T, 32 bytes (8 floats or 4 doubles), kept as two 16-byte vectors so
// that every operation maps onto the baseline vector instructions. Each lane is an
// ordinary IEEE operation, so a block gives the same values as a scalar loop.
template <typename T>
struct Block {
  typedef T Half __attribute__((vector_size(16)));
  static constexpr unsigned kLanes = 32 / sizeof(T);
  Half lo, hi;

  static Block Zero() { return Block{Half{}, Half{}}; }
  static Block Load(const T* at) {
    Block b;
    std::memcpy(&b.lo, at, 16);
    std::memcpy(&b.hi, at + kLanes / 2, 16);
    return b;
  }
  void Store(T* at) const {
    std::memcpy(at, &lo, 16);
    std::memcpy(at + kLanes / 2, &hi, 16);
  }
  // this += weight x at[0 .. kLanes - 1]
  void AddScaled(const T* at, T weight) {
    Half a, b;
    std::memcpy(&a, at, 16);
    std::memcpy(&b, at + kLanes / 2, 16);
    lo += a * weight;
    hi += b * weight;
  }
  void Scale(T factor) {
    lo = lo * factor;
    hi = hi * factor;
  }
};

}  // namespace scale
