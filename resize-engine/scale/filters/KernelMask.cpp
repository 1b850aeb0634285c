/*
 * Stores the weights of a square mask together with their divisor. The allocation takes its size
 * from mSize, so that must be set before alloc() is called directly.
 */
#include "KernelMask.h"

#include <cstdio>
#include <new>
#include <utility>

KernelMask::~KernelMask() {
  mSize = 0;
  mDivisor = 1.0;
  mInverseDivisor = 1.0;
}

int KernelMask::alloc() {
  mElements.reset();
  if (mSize < 0 || mSize > kMaxSize) {
    return 1;
  }
  const size_t count = static_cast<size_t>(mSize) * static_cast<size_t>(mSize);
  // The trailing parentheses zero the array. A mask of size 0 still gets one element, so
  // HasElements() is true for it.
  mElements.reset(new (std::nothrow) double[count > 0 ? count : 1]());
  return mElements ? 0 : 1;
}

int KernelMask::set(const double* values, int size, double divisor) {
  mSize = size;
  const int status = alloc();
  if (status != 0) {
    return status;
  }
  const size_t count = static_cast<size_t>(size) * static_cast<size_t>(size);
  for (size_t i = 0; i < count; ++i) {
    mElements[i] = values[i];
  }
  // Reached only after a successful allocation: on failure the old divisor stays, though mSize is
  // already the new one.
  mDivisor = divisor;
  mInverseDivisor = 1.0 / divisor;
  return 0;
}

void KernelMask::swap(int i, int j) { std::swap(mElements[i], mElements[j]); }

void KernelMask::dump() const {
  std::printf("Dumping median kernel mask of size %d\n", mSize);
  for (int y = 0; y < mSize; ++y) {
    for (int x = 0; x < mSize; ++x) {
      std::printf("%.3f ", element(x, y));
    }
    std::printf("\n");
  }
}
