// Helpers shared by the scaler's tests: planes of samples with a view onto them, filled from
// a fixed seed and read back by value.
#pragma once

#include "EngineTestSupport.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

// One or more components of one component size in a planar store, read and written by
// value (sign-extended for signed sizes).
class Planes : public TestImage {
 public:
  Planes(uint32_t width, uint32_t height, unsigned short components = 1, short componentSize = 8)
      : TestImage(width, height, components, componentSize, true), mWidth(width), mHeight(height) {}
  uint32_t Width() const { return mWidth; }
  uint32_t Height() const { return mHeight; }

  // Fills every component with values from lo to hi drawn from a fixed seed.
  void Randomise(uint32_t seed, int64_t lo, int64_t hi) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int64_t> pick(lo, hi);
    for (unsigned short c = 0; c < View().SamplesPerPixel(); ++c)
      for (uint32_t y = 0; y < mHeight; ++y)
        for (uint32_t x = 0; x < mWidth; ++x) Set(x, y, c, pick(random));
  }
  std::vector<int64_t> Samples(unsigned short c = 0) const {
    std::vector<int64_t> values;
    values.reserve(static_cast<size_t>(mWidth) * mHeight);
    for (uint32_t y = 0; y < mHeight; ++y)
      for (uint32_t x = 0; x < mWidth; ++x) values.push_back(Get(x, y, c));
    return values;
  }

 private:
  uint32_t mWidth, mHeight;
};
