// A square matrix of double weights with a divisor: the mask of a convolution. The
// element at column x, row y is number y * size + x. Plain value holder, one thread.
#pragma once

#include <memory>

class KernelMask {
 public:
  // The largest side a mask may have: far beyond any blur the sharpen filter makes, small
  // enough that size x size never overflows.
  static constexpr int kMaxSize = 4096;

  KernelMask() = default;
  ~KernelMask();
  KernelMask(const KernelMask&) = delete;
  KernelMask& operator=(const KernelMask&) = delete;

  // Replaces the elements by size x size zeros for the current mSize. 0, or 1 (no
  // elements left) when they cannot be had or mSize is negative or above kMaxSize.
  int alloc();
  void element(int x, int y, double value) { mElements[y * mSize + x] = value; }
  double element(int x, int y) const { return mElements[y * mSize + x]; }
  double elementNorm(int x, int y) const { return element(x, y) * mInverseDivisor; }
  // mSize = size, alloc() (its failure returned at once), then size x size values in row
  // order and the divisor; 0.
  int set(const double* values, int size, double divisor);
  // Exchanges the elements numbered i and j in row order.
  void swap(int i, int j);
  // Writes the mask to standard output: a heading line, then each row as "%.3f " values.
  void dump() const;

  bool HasElements() const { return mElements != nullptr; }

  int mSize = 0;
  std::unique_ptr<double[]> mElements;
  double mDivisor = 1.0;
  double mInverseDivisor = 1.0;
};
