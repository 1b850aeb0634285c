// The integer bicubic scale copiers: the work of the floating-point copiers
// (FilterScaleCopierTemplate.h: the same positions, tap windows, kernels and edge rule)
// in fixed point. Weights are integers in units of 1/4096 computed from float kernel
// values; the pass across rounds its sums to whole sample units (kept unclamped, overshoot
// included) into a transposed intermediate, the pass down rounds again and clamps. Each
// rounding is (sum + 2048) >> 12 with an arithmetic shift (halves round up).
//
// IN is the sample type and W the intermediate and weight type: (unsigned char, short)
// for 1-byte samples and (unsigned short, int) for 2-byte samples; there is no 4-byte
// member.
//
// Each pass has a scalar form, with a route of its own for exact 2x enlargement along its
// axis (even outputs copy the source, odd ones in the interior take the fixed weights
// (-1, 5, 5, -1) / 8), and a vector form (used when the settings allow vector
// instructions) that computes the common four-tap case several values at a time and has
// no 2x route. Both forms give the same values, except that the fast copier's 2x route
// uses the fixed bicubic weights instead of its own kernel in the interior. The form is
// chosen anew at every call.
//
// A copier keeps its intermediate and coefficients between calls until Deallocate or
// destruction, and serves one thread at a time.
#pragma once

#include "AnyScaleImageCopier.h"

#include <ResizeEngine/TemporaryImageStore.h>

#include <memory>
#include <vector>

template <typename IN, typename W>
class IntegerFilterScaleCopierTemplate : public AnyScaleImageCopier {
 public:
  static constexpr uint32_t kFractionBits = 12;
  static constexpr int32_t kOne = 1 << kFractionBits;

  IntegerFilterScaleCopierTemplate() = default;
  ~IntegerFilterScaleCopierTemplate() override;

  // 0; ErrorAllocation (logged) when the intermediate or the coefficients cannot be had,
  // nothing written then; ErrorBadArgument (logged) for a reduction so large that its tap
  // window does not fit the 16-bit offsets.
  uint32_t CopyLoop(const ImageView& source, const ImageView& destination) override;
  uint32_t Allocate(const GRectangle& in, const GRectangle& out) override;
  void Deallocate() override;
  bool NonStatic() const override { return true; }
  bool DoAllocate() const override { return true; }

  virtual float FilterScale(float step) const;
  virtual float Bounds(float step) const;
  // Integer weights of offsets lo..hi into mCoefficients, zero weights trimmed off both
  // ends (never offset 0). The base has no kernel: calling it is a programming error.
  virtual void ComputeCoefficients(short& lo, short& hi, float frac, float scale);

  // The weight of a tap after the last ComputeCoefficients (offset within its lo..hi).
  int32_t Coefficient(int offset) const { return mCoefficients[offset]; }

  // The forms of the two passes over one component; ProcessColumns and ProcessRows choose.
  void ProcessColumns(const ImageView& source);
  void ProcessColumnsScaler(const ImageView& source);
  void ProcessColumnsMMX(const ImageView& source) { ProcessColumnsScaler(source); }
  void ProcessColumnsSSE(const ImageView& source);
  void ProcessColumnsAltiVec(const ImageView& source) { ProcessColumnsScaler(source); }
  void ProcessColumnsScaler2x(const ImageView& source);
  void ProcessRows(const ImageView& destination);
  void ProcessRowsScaler(const ImageView& destination);
  void ProcessRowsMMX(const ImageView& destination) { ProcessRowsScaler(destination); }
  void ProcessRowsSSE(const ImageView& destination);
  void ProcessRowsAltiVec(const ImageView& destination) { ProcessRowsScaler(destination); }
  void ProcessRowsScaler2x(const ImageView& destination);

 protected:
  uint32_t AllocateStore(const GRectangle& rect);
  uint32_t AllocateCoefficientStore();
  // The taps of position p: first source sample and count, weights in mCoefficients from
  // offset lo.
  void Taps(float p, float bounds, uint32_t sourceCount, float scale, int32_t& first, short& lo, short& hi);
  // The general formulas (no 2x route), for the forms and their remainders.
  void ColumnsGeneral(const ImageView& source, bool pairs);
  void RowsGeneral(const ImageView& destination, bool quads);
  // The weights of the edge outputs of one line of the exact 2x route (n samples).
  template <typename Plan>
  void PlanLine2x(uint32_t n, float scale, Plan& head, std::vector<Plan>& tails);
  // Intermediate row j (destination column j), element r (source row r).
  W* TempRow(uint32_t j) const { return mTemp + static_cast<size_t>(j) * mTempPitch; }

  uint32_t mTempCapacity = 0;
  std::unique_ptr<TemporaryImageStore> mTempStore;
  W* mTemp = nullptr;
  uint32_t mTempPitch = 0;   // elements per intermediate row: the source height
  uint32_t mTempRows = 0;    // the destination width
  uint32_t mCoefficientCapacity = 0;
  std::unique_ptr<W[]> mCoefficientBuffer;
  W* mCoefficients = nullptr;  // centre of mCoefficientBuffer
  uint32_t mFractionBits = kFractionBits;
  float mXStep = 0, mYStep = 0;
  float mXFilterScale = 0, mYFilterScale = 0;
  int32_t mMaxValue = 0, mMinValue = 0;
  bool mVector = false;  // the vector forms are chosen for this call
};

template <typename IN, typename W>
class IntegerBicubicScaleCopierTemplate final : public IntegerFilterScaleCopierTemplate<IN, W> {
 public:
  // Weights floor(w / S x 4096) of the float kernel values w and their float sum S (all 0
  // when S is 0); their sum may fall short of 4096 by up to one unit per tap.
  void ComputeCoefficients(short& lo, short& hi, float frac, float scale) override;
};

template <typename IN, typename W>
class IntegerFastBicubicScaleCopierTemplate final : public IntegerFilterScaleCopierTemplate<IN, W> {
 public:
  float Bounds(float) const override { return 2.0f; }
  // Weights floor(w / S x 4096 + 0.5) of the fast kernel, the remainder to 4096 added to
  // the last tap, so they always sum to 4096.
  void ComputeCoefficients(short& lo, short& hi, float frac, float scale) override;
};

extern template class IntegerFilterScaleCopierTemplate<unsigned char, short>;
extern template class IntegerFilterScaleCopierTemplate<unsigned short, int>;
extern template class IntegerBicubicScaleCopierTemplate<unsigned char, short>;
extern template class IntegerBicubicScaleCopierTemplate<unsigned short, int>;
extern template class IntegerFastBicubicScaleCopierTemplate<unsigned char, short>;
extern template class IntegerFastBicubicScaleCopierTemplate<unsigned short, int>;
