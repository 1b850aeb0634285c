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

// A block of lanes of T: 8 floats or 4 doubles, added and multiplied lane by lane (each
// lane an ordinary IEEE operation, so a block gives the same values as a scalar loop).
template <typename T>
struct Block;
template <>
struct Block<float> {
  typedef float Type __attribute__((vector_size(32)));
};
template <>
struct Block<double> {
  typedef double Type __attribute__((vector_size(32)));
};

// Blocks move through references only: passing a 32-byte vector by value would depend
// on whether the build enables AVX.
template <typename V, typename T>
inline void LoadBlock(V& v, const T* at) {
  std::memcpy(&v, at, sizeof v);
}

template <typename V, typename T>
inline void StoreBlock(T* at, const V& v) {
  std::memcpy(at, &v, sizeof v);
}

}  // namespace scale
