/*
 * Plugs the mZoom enlarger into the 2X copier base: Allocate prepares mZoom before the base,
 * Zoom2X then hands it the images, and Deallocate releases both.
 */
#include "ZozedTemplate.h"

#include <ResizeEngine/EngineErrors.h>
#include <ResizeEngine/MavrelErrors.h>

template <typename T>
ZozedTemplate<T>::~ZozedTemplate() {
  mZoom.Deallocate();
}

template <typename T>
uint32_t ZozedTemplate<T>::Allocate(const GRectangle& source, const GRectangle& destination) {
  // The zoom is sized from half the destination, not from source; if it fails, the base is never
  // allocated.
  const int32_t status = mZoom.Allocate(Zoom2XCopierTemplate<T>::Half(destination), destination);
  if (status != ErrorNone) {
    ENGINE_LOG_ERROR(status);
    return static_cast<uint32_t>(status);
  }
  return Zoom2XCopierTemplate<T>::Allocate(source, destination);
}

template <typename T>
void ZozedTemplate<T>::Deallocate() {
  mZoom.Deallocate();
  Zoom2XCopierTemplate<T>::Deallocate();
}

template <typename T>
uint32_t ZozedTemplate<T>::Zoom2X(const ImageView& source, const ImageView& destination) {
  return static_cast<uint32_t>(mZoom.Zoom2X(source, destination));
}

// The member definitions sit in this source file, so another sample type needs its own
// instantiation here.
template class ZozedTemplate<unsigned char>;
template class ZozedTemplate<unsigned short>;
