// Film grain: each sample is blended toward a freshly drawn mask of Gaussian noise,
// destination = trunc(m g + s (1 - g) + 0.5) in single precision, clamped to the store's
// range, with g = GrainAmount x 0.25 / 100 from the engine settings (40 moves a sample 10%
// of the way to its mask value). Grain reaches component 0 only, or components 0 to 3 of
// a four-component source; other components are copied. Each call draws its own mask
// from its own generator, so calls on different workers need no lock and grain differs
// between runs and partitions.
#pragma once

#include "FilterCopier.h"

#include <memory>

class TemporaryImageStore;

template <typename T>
class NoiseFilterTemplate final : public FilterCopier {
 public:
  NoiseFilterTemplate() = default;

  uint32_t Allocate(const GRectangle&, const GRectangle&) override { return 0; }
  void Deallocate() override {}
  bool DoAllocate() const override { return true; }

  // 0, or ErrorAllocation (logged; reported as -18004) when the mask cannot be had; the
  // destination is then left as it was.
  uint32_t Filter(const ImageView& source, const ImageView& destination) override;

  // A mask of the destination's size in a new store (returned through store; the caller
  // owns both), or an empty view and no store when it cannot be allocated. Mask samples
  // are trunc(v x high + 0.5) of v = generateNorm(), clamped to the destination store's
  // range, one draw per sample, row by row.
  static ImageView CreateNoiseMask(const ImageView& destination, std::unique_ptr<TemporaryImageStore>& store);
};

extern template class NoiseFilterTemplate<unsigned char>;
extern template class NoiseFilterTemplate<unsigned short>;
extern template class NoiseFilterTemplate<int>;
