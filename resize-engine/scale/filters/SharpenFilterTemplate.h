// The sharpen filter that runs after scaling: one view sharpened into a second view of
// the same size and separate memory. Its method and parameters are read from the engine
// settings at every run: 0 unsharp mask (a Gaussian blur of SharpenRadius, the difference
// to the source added back SharpenAmount times), 1 high pass (a 7 x 7 Laplacian layer
// overlaid on the source), 2 progressive (four unsharp masks of growing radius blended).
// Only component 0 is sharpened (Y, L or gray of the working format), or components 0 to
// 3 of a four-component view; other components, and samples outside the shadow and
// highlight thresholds, are copied unchanged. An unknown method copies the source.
//
// The filter keeps nothing between runs (masks and temporaries live for one call), so
// filters of different workers run at the same time.
#pragma once

#include "FilterCopier.h"
#include "KernelMask.h"

template <typename T>
class SharpenFilterTemplate final : public FilterCopier {
 public:
  SharpenFilterTemplate() = default;

  uint32_t Allocate(const GRectangle&, const GRectangle&) override { return 0; }
  void Deallocate() override {}
  bool DoAllocate() const override { return true; }

  // 0 or the first failure of the method, logged here: ErrorAllocation (reported as
  // -18004) when a kernel or temporary cannot be made, ErrorBadArgument for a radius that
  // is not above 0, store and convolution codes.
  uint32_t Filter(const ImageView& source, const ImageView& destination) override;

  // A new normalised Gaussian mask of size trunc(2 radius + 1) (the caller deletes it), or
  // null when it cannot be allocated or the radius is not above 0.
  static KernelMask* GenerateGaussianKernel(float radius);
  // The 7 x 7 Laplacian: -1 everywhere, 48 in the centre, divisor 48.
  static KernelMask* GenerateLaplacianKernel();
  // The shadow and highlight thresholds of the settings as samples of T.
  void GetPixelThresholds(T& low, T& high) const;

  uint32_t UnsharpMask(double radius, double amount, const ImageView& source, const ImageView& destination);
  uint32_t FilterUnsharpMask(const ImageView& source, const ImageView& destination);
  uint32_t FilterHighPass(const ImageView& source, const ImageView& destination);
  uint32_t FilterProgressive(const ImageView& source, const ImageView& destination);
};

extern template class SharpenFilterTemplate<unsigned char>;
extern template class SharpenFilterTemplate<unsigned short>;
extern template class SharpenFilterTemplate<int>;
