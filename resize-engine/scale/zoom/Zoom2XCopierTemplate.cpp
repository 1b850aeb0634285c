#include "Zoom2XCopierTemplate.h"

#include <ResizeEngine/EngineErrors.h>
#include <ResizeEngine/MavrelErrors.h>

template <typename T>
Zoom2XCopierTemplate<T>::~Zoom2XCopierTemplate() {
  mScratch.Deallocate();
}

template <typename T>
GRectangle Zoom2XCopierTemplate<T>::Half(const GRectangle& destination) {
  return GRectangle(0, 0, static_cast<int32_t>((destination.Height() + 1) >> 1),
                    static_cast<int32_t>((destination.Width() + 1) >> 1));
}

template <typename T>
uint32_t Zoom2XCopierTemplate<T>::Allocate(const GRectangle& source, const GRectangle& destination) {
  mScratch.SetComponentSize(static_cast<short>(8 * sizeof(T)));
  const GRectangle half = Half(destination);
  if (half.Width() <= source.Width() && half.Height() <= source.Height()) {
    return ErrorNone;  // one 2x step at most: no intermediate
  }
  const uint32_t status = mScratch.Allocate(half);
  if (status != ErrorNone) {
    ENGINE_LOG_ERROR(status);
  }
  return status;
}

template <typename T>
void Zoom2XCopierTemplate<T>::Deallocate() {
  mScratch.Deallocate();
}

template <typename T>
uint32_t Zoom2XCopierTemplate<T>::Scale2xLoop(const ImageView& source, const ImageView& destination, short steps) {
  if (steps <= 0) {
    // Equal sizes: the enlargement by 1 is the source itself.
    return destination.Copy(source);
  }
  const GRectangle half = Half(destination);
  if (steps >= 2) {
    mScratch.SetComponentSize(source.Storage()->ComponentSize());
    const uint32_t status = mScratch.Allocate(half);
    if (status != ErrorNone) {
      ENGINE_LOG_ERROR(status);
      return status;
    }
  }
  const uint32_t w0 = source.Width(), h0 = source.Height();
  for (unsigned short c = 0; c < source.SamplesPerPixel(); ++c) {
    const ImageView s(source, 1, &c);
    const ImageView d(destination, 1, &c);
    const ImageView m = steps >= 2 ? ImageView(half, &mScratch) : ImageView();
    mComponentIndex = c;
    for (short i = 0; i < steps; ++i) {
      const uint32_t wi = w0 << i, hi = h0 << i;
      ImageView in, out;
      if (i == 0) {
        in = s;
        out = ConstrainView(steps % 2 == 1 ? d : m, 2 * wi, 2 * hi, 1);
      } else if ((steps + i) % 2 == 1) {
        in = ConstrainView(m, wi, hi, 1);
        out = ConstrainView(d, 2 * wi, 2 * hi, 1);
      } else {
        in = ConstrainView(d, wi, hi, 1);
        out = ConstrainView(m, 2 * wi, 2 * hi, 1);
      }
      const uint32_t status = Zoom2X(in, out);
      if (status != ErrorNone) {
        ENGINE_LOG_ERROR(status);
        return status;
      }
    }
  }
  return ErrorNone;
}

template class Zoom2XCopierTemplate<unsigned char>;
template class Zoom2XCopierTemplate<unsigned short>;
template class Zoom2XCopierTemplate<int>;
