// The reduction copier: an exact power-of-two enlargement reached in sub-steps. Each
// doubling is made of ReductionSubsteps (k, 1 to 4) stages of ratio 2^(1/k): the fractal
// zoom (FractalScaler) over-enlarges by 2 into a scratch store and the integer fast
// bicubic copier brings the result back down by 2^-(k-1)/k, the last stage resampling to
// exactly twice the step's starting size. The destination view doubles as the working
// image, growing from its top-left corner; each component runs through the steps on its
// own, so the scratch store holds one component. The inner copiers and the scratch store
// are kept between calls (the store only grows) until Deallocate.
//
// There is no 4-byte integer fast bicubic copier, so the int member cannot be equipped
// (ErrorAllocation).
#pragma once

#include "Scale2xImageCopier.h"

#include <ResizeEngine/TemporaryImageStore.h>

template <typename T>
class ReductionCopierTemplate final : public Scale2xImageCopier {
 public:
  ReductionCopierTemplate() = default;
  ~ReductionCopierTemplate() override;

  // Makes the inner copiers and sizes them and the scratch store for source and
  // destination areas up to in and out. 0 or the first failure (logged).
  uint32_t Allocate(const GRectangle& in, const GRectangle& out) override;
  void Deallocate() override;
  bool DoAllocate() const override { return true; }
  // The inner copiers read the same settings.
  void SetSettings(const KWAVControlCenter* settings) override;

  // d = 0 copies the source. 0 or the first failure (logged); ErrorBadArgument when
  // ReductionSubsteps is outside 1 to 4. The destination may hold a partial result after a
  // failure.
  uint32_t Scale2xLoop(const ImageView& source, const ImageView& destination, short doublings) override;

  // The reduction of one sub-step: 2^-(k-1)/k in single precision, 0 outside 1 to 4.
  static float Factor(uint32_t substeps);
  // A size or coordinate mapped by a factor: trunc(v f + 0.5) for f >= 1, else
  // trunc((v + 0.5) f), in double.
  static uint32_t Map(uint32_t value, float factor);

 private:
  ImageCopier* mZoomer = nullptr;   // owned when NonStatic()
  ImageCopier* mReducer = nullptr;  // owned when NonStatic()
  TemporaryImageStore mScratch{static_cast<short>(8 * sizeof(T))};
};

extern template class ReductionCopierTemplate<unsigned char>;
extern template class ReductionCopierTemplate<unsigned short>;
extern template class ReductionCopierTemplate<int>;
