/*
 * Runs each 2x step of a zoom through a fractal kernel held as a member, on top of a base copier
 * with its own allocation. Allocate prepares the kernel first and stops there if that fails.
 * Deallocate releases both.
 */
#include "FractalZoomTemplate.h"

#include <ResizeEngine/EngineErrors.h>
#include <ResizeEngine/MavrelErrors.h>

template <typename T>
FractalZoomTemplate<T>::~FractalZoomTemplate() {
  mZoom.Deallocate();
}

template <typename T>
uint32_t FractalZoomTemplate<T>::Allocate(const GRectangle& source, const GRectangle& destination) {
  const int32_t status = mZoom.Allocate(Zoom2XCopierTemplate<T>::Half(destination));
  if (status != ErrorNone) {
    ENGINE_LOG_ERROR(status);
    return static_cast<uint32_t>(status);
  }
  return Zoom2XCopierTemplate<T>::Allocate(source, destination);
}

template <typename T>
void FractalZoomTemplate<T>::Deallocate() {
  mZoom.Deallocate();
  Zoom2XCopierTemplate<T>::Deallocate();
}

template <typename T>
uint32_t FractalZoomTemplate<T>::Zoom2X(const ImageView& source, const ImageView& destination) {
  // Handed over before each step, since the component in work changes between steps while the
  // kernel object stays the same.
  mZoom.SetSettings(this->CurrentSettings());
  mZoom.CurChannel(this->mComponentIndex);
  return static_cast<uint32_t>(mZoom.Zoom2X(source, destination));
}

template class FractalZoomTemplate<unsigned char>;
template class FractalZoomTemplate<unsigned short>;
template class FractalZoomTemplate<int>;
