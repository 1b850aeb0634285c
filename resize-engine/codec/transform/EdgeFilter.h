#pragma once
// Seam filters: smooth the border between two neighbouring panels decoded from a partial
// file. A seam is four samples p0..p3 across the border (the border between p1 and p2);
// the filter pulls p1 and p2 towards each other and spreads half of that onto p0 and p3,
// clamping to the value range it was given.
#include <cstdint>

class EdgeFilter {
 public:
  virtual ~EdgeFilter() = default;
  // Samples the filter touches on each side of a seam.
  virtual uint32_t FilterWidth() const = 0;
  virtual void SetRatio(float ratio) = 0;
  virtual void SetValueRange(int32_t low, int32_t high) = 0;
  // Filters count seams: seam k starts k x stride bytes after destination (borrowed, not
  // null) and its samples lie step bytes apart. step and stride may be negative.
  virtual void operator()(void* destination, int32_t step, int32_t stride, uint32_t count) = 0;
};

class NullEdgeFilter final : public EdgeFilter {
 public:
  uint32_t FilterWidth() const override { return 0; }
  void SetRatio(float) override {}
  void SetValueRange(int32_t, int32_t) override {}
  void operator()(void*, int32_t, int32_t, uint32_t) override {}
};

template <typename T>
class EdgeFilterTemplate final : public EdgeFilter {
 public:
  uint32_t FilterWidth() const override { return 2; }
  void SetRatio(float) override {}
  // Must be set before use: with the initial range 0 to 0 every sample becomes 0.
  void SetValueRange(int32_t low, int32_t high) override {
    mLow = low;
    mHigh = high;
  }
  void operator()(void* destination, int32_t step, int32_t stride, uint32_t count) override;

 private:
  int32_t mLow = 0;
  int32_t mHigh = 0;
};

class EdgeFilterFactory {
 public:
  // A new filter the caller owns for element widths 0 (the null filter), 1, 2 and 4;
  // null for any other width.
  static EdgeFilter* Create(uint16_t elementBytes);
};
