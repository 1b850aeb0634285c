// The floating-point bicubic scale copiers: a separable cubic convolution that resamples
// the whole source view onto the whole destination view, enlarging or reducing, in two
// passes: across (source rows into an intermediate of destination width) and then down
// (intermediate into the destination). P is the sample type, T the arithmetic type of
// positions, weights and the intermediate (float for 8-bit samples, double for 16- and
// 32-bit ones).
//
// Sample positions: destination column j sits on source position x_j, x_0 = 0 and
// x_(j+1) = x_j + step by repeated addition in T (no half-pixel offset); rows alike. The
// taps of a position are the offsets -B..B around its integer part (B = Bounds(step)) cut
// to the samples that exist, weighted by the kernel and renormalised, so edges are handled
// by truncating the kernel. A placed copier (AnyScaleImageCopier::Place) takes the step
// and the positions of the whole image instead, x_j = (start + j) * step less the source
// view's start, so that the partitions of one scale agree with each other. The pass across keeps fractions and overshoot; the pass down
// rounds half up once, clamps to the source view's range and truncates.
//
// The weights of every position are computed once per call into tables (they depend only
// on the position), and both passes work on blocks of rows or columns at once; every sum
// is still taken tap by tap in the order above, so the results do not depend on the
// blocking. Views may have any pixel step (interleaved caller data included).
//
// A copier keeps its intermediate, tables and row buffer between calls (they only grow)
// until Deallocate or destruction, and serves one thread at a time.
#pragma once

#include "AnyScaleImageCopier.h"

#include <ResizeEngine/TemporaryImageStore.h>

#include <memory>
#include <vector>

template <typename P, typename T>
class FilterScaleCopierTemplate : public AnyScaleImageCopier {
 public:
  // Lanes of one block: rows of the pass across and columns of the pass down.
  static constexpr uint32_t kLanes = sizeof(T) == 4 ? 8 : 4;

  FilterScaleCopierTemplate() = default;
  ~FilterScaleCopierTemplate() override;

  // 0; ErrorAllocation (logged) when a buffer cannot be had, nothing written then;
  // ErrorBadArgument (logged) for a reduction so large that its tap window does not fit
  // the 16-bit offsets.
  uint32_t CopyLoop(const ImageView& source, const ImageView& destination) override;
  // Sizes the intermediate for partitions of up to in (source) and out (destination).
  uint32_t Allocate(const GRectangle& in, const GRectangle& out) override;
  void Deallocate() override;
  bool NonStatic() const override { return true; }
  bool DoAllocate() const override { return true; }

  // Kernel argument scale of a step: min(1 / step, 1).
  virtual T FilterScale(T step) const;
  // Half-width of the tap window of a step: max(2 step, 2).
  virtual T Bounds(T step) const;
  // Fills the weights of offsets lo..hi into mCoefficients, sets mNormalize (1 / their
  // sum, 0 for a sum of 0) and trims zero weights off both ends (never offset 0). The
  // base has no kernel: calling it is a programming error.
  virtual void ComputeCoefficients(short& lo, short& hi, T frac, T scale);

 protected:
  // The taps of every destination position on one axis.
  struct TapTable {
    std::vector<int32_t> first;  // first source sample
    std::vector<uint16_t> count; // taps (0 when none)
    std::vector<T> normalize;
    std::vector<T> weights;      // stride taps per position
    uint32_t stride = 0;
    // What the table was built for: partitions of the same sizes reuse it.
    uint32_t destinationCount = 0, sourceCount = 0;
    T step = 0, scale = 0;
    bool placed = false;
    ScaleAxisPlacement placement;
    bool valid = false;
  };

  // Grows the intermediate to hold rect (bottom = destination width, right = source
  // height) in blocks of kLanes columns. 0 or ErrorAllocation.
  uint32_t AllocateStore(const GRectangle& rect);
  // Sizes mCoefficientBuffer for the larger window of the two steps.
  uint32_t AllocateCoefficientStore();
  // placement: null for the view's own positions (x_j by repeated addition from 0), else
  // the whole-image positions of a placed view.
  uint32_t BuildTaps(TapTable& table, uint32_t destinationCount, uint32_t sourceCount, T step, T scale,
                     const ScaleAxisPlacement* placement);
  // Blocks of kLanes source rows kept in the window beyond the widest row's taps.
  static constexpr uint32_t kWindowBlocks = 4;
  // The source rows the intermediate holds at once (a multiple of kLanes below the
  // source's height, or the whole source): the column blocks are that many rows long.
  uint32_t WindowRows(uint32_t sourceHeight, uint32_t destinationHeight) const;
  // Moves count rows of every column block from window row `from` to its top.
  void MoveWindow(uint32_t destinationWidth, uint32_t window, uint32_t from, uint32_t count);
  // The two passes of one component: the pass across for source rows r0 to r0 +
  // validRows, into the window from windowRow on; the pass down for destination rows
  // [begin, end) from the window whose first row is source row base.
  void ProcessColumns(const ImageView& source, uint32_t destinationWidth, uint32_t r0, uint32_t validRows,
                      uint32_t windowRow, uint32_t window);
  void ProcessRows(const ImageView& destination, uint32_t begin, uint32_t end, uint32_t base, uint32_t window);

  uint32_t mTempCapacity = 0;                       // elements mTempStore holds
  std::unique_ptr<TemporaryImageStore> mTempStore;  // the intermediate, kLanes columns per block
  uint32_t mCoefficientCapacity = 0;
  std::unique_ptr<T[]> mCoefficientBuffer;
  T* mCoefficients = nullptr;  // centre of mCoefficientBuffer: taps by signed offset
  T mNormalize = 0;
  T mXStep = 0, mYStep = 0;
  T mXFilterScale = 0, mYFilterScale = 0;
  T mMaxValue = 0, mMinValue = 0;

  TapTable mColumnTaps;         // destination columns
  TapTable mRowTaps;            // destination rows
  std::vector<T> mRowBlock;     // kLanes source rows, sample by sample (x * kLanes + lane)
};

// Cubic convolution (a = -1) with support 2.
template <typename P, typename T>
class BicubicScaleCopierTemplate final : public FilterScaleCopierTemplate<P, T> {
 public:
  void ComputeCoefficients(short& lo, short& hi, T frac, T scale) override;
};

// The fast kernel with support 1.5 and a window of 2 for every step.
template <typename P, typename T>
class FastBicubicScaleCopierTemplate final : public FilterScaleCopierTemplate<P, T> {
 public:
  T Bounds(T) const override { return T(2); }
  void ComputeCoefficients(short& lo, short& hi, T frac, T scale) override;
};

extern template class FilterScaleCopierTemplate<unsigned char, float>;
extern template class FilterScaleCopierTemplate<unsigned short, double>;
extern template class FilterScaleCopierTemplate<int, double>;
extern template class BicubicScaleCopierTemplate<unsigned char, float>;
extern template class BicubicScaleCopierTemplate<unsigned short, double>;
extern template class BicubicScaleCopierTemplate<int, double>;
extern template class FastBicubicScaleCopierTemplate<unsigned char, float>;
extern template class FastBicubicScaleCopierTemplate<unsigned short, double>;
extern template class FastBicubicScaleCopierTemplate<int, double>;
