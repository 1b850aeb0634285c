// Applies a kernel mask to one component of an input tile and writes the rounded,
// clamped result into the same component of an output tile of at least the same size:
// each output sample is the weighted sum over the mask window, divided by the mask's
// divisor, plus a zero bias; a negative result gives 0, anything else min(max, v) + 0.5
// truncated, max being the input store's largest value. Rows and columns beyond the tile
// are mirrored (index -i for i < 0, 2N - 1 - i for i >= N) and, on tiles too small for one
// mirroring (narrower than half the mask plus one), held at the nearest edge.
//
// The caller owns the mask and both views and keeps them alive while it convolves; a
// Convolution frees nothing. One thread.
#pragma once

#include "KernelMask.h"

#include <ResizeEngine/ImageView.h>

template <typename T>
class Convolution {
 public:
  Convolution() = default;

  // A new mask of that size with zeroed elements (the caller deletes it), or null.
  static KernelMask* newKernel(int size);

  void kernel(KernelMask* mask) { mKernel = mask; }          // borrowed
  KernelMask* kernel() const { return mKernel; }
  void setInputImageTile(ImageView* tile) { mInputTile = tile; }    // borrowed
  void setOutputImageTile(ImageView* tile) { mOutputTile = tile; }  // borrowed
  void setZeroBias(int bias) { mZeroBias = bias; }
  int getZeroBias() const { return mZeroBias; }

  // Convolves component c (below both views' component counts; both need a store and the
  // kernel its elements). 0, or ErrorAllocation (logged) when its index tables cannot be had.
  int convolve(int component);

 private:
  KernelMask* mKernel = nullptr;
  ImageView* mInputTile = nullptr;
  ImageView* mOutputTile = nullptr;
  int mZeroBias = 0;
};

extern template class Convolution<unsigned char>;
extern template class Convolution<unsigned short>;
extern template class Convolution<int>;
