// The fractal zoom copier (FractalScaler, and FractalScalerWithPenalty with the penalty
// on): each 2x step is the fractal kernel's local search, told the component in work
// (which picks the gradient shift of its low-detail blocks) and the scale's settings.
#pragma once

#include "ZOOM.h"
#include "Zoom2XCopierTemplate.h"

template <typename T>
class FractalZoomTemplate final : public Zoom2XCopierTemplate<T> {
 public:
  explicit FractalZoomTemplate(signed char usePenalty) : mZoom(OptimumLocalSearchMethod, usePenalty) {}
  ~FractalZoomTemplate() override;

  // Sizes the kernel's screens for the largest step's source (half the destination) and
  // the scratch store. 0 or the first failure (logged).
  uint32_t Allocate(const GRectangle& source, const GRectangle& destination) override;
  void Deallocate() override;
  uint32_t Zoom2X(const ImageView& source, const ImageView& destination) override;

 private:
  ZOOM<T> mZoom;
};

extern template class FractalZoomTemplate<unsigned char>;
extern template class FractalZoomTemplate<unsigned short>;
extern template class FractalZoomTemplate<int>;
