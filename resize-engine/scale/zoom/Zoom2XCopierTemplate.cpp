/*
 * Enlarges an image by a power of two through repeated calls of the derived class's Zoom2X, one
 * component at a time. Scale2xLoop narrows source and destination to a single component, swaps
 * either view for a member store when the kernel could not address it, and then runs the steps.
 * The three stores are members reused by every component, so one instance cannot run two scales at
 * once.
 */
#include "Zoom2XCopierTemplate.h"

#include <ResizeEngine/EngineErrors.h>
#include <ResizeEngine/MavrelErrors.h>

#include <cstdint>

template <typename T>
Zoom2XCopierTemplate<T>::~Zoom2XCopierTemplate() {
  // Inside a destructor this virtual call reaches this class's Deallocate, not an override in a
  // derived class.
  Deallocate();
}

// Odd sides round up, so 401 x 300 gives 201 x 150; the rectangle takes the height before the
// width.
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
  mSourceCopy.Deallocate();
  mDestinationCopy.Deallocate();
}

// Interleaved components fail the increment test, so they go through a copy as well.
template <typename T>
bool Zoom2XCopierTemplate<T>::OnWholeSamples(const ImageView& view) {
  const auto first = reinterpret_cast<uintptr_t>(view.PixelAddress(0, view.Left(), view.Top()));
  return view.Increment() == sizeof(T) && view.RowStep() % static_cast<ptrdiff_t>(sizeof(T)) == 0 &&
         first % alignof(T) == 0;
}

// On success view may refer to store, so it is valid only until store is allocated again for the
// next component. Without copyIn the samples are undefined until a step writes them.
template <typename T>
uint32_t Zoom2XCopierTemplate<T>::Aligned(ImageView& view, TemporaryImageStore& store, bool copyIn) {
  if (OnWholeSamples(view)) {
    return ErrorNone;
  }
  const GRectangle area(0, 0, static_cast<int32_t>(view.Height()), static_cast<int32_t>(view.Width()));
  store.SetComponentSize(view.Storage()->ComponentSize());
  uint32_t status = store.Allocate(area);
  if (status != ErrorNone) {
    ENGINE_LOG_ERROR(status);
    return status;
  }
  const ImageView copy(area, &store);
  if (copyIn) {
    status = copy.Copy(view);
    if (status != ErrorNone) {
      ENGINE_LOG_ERROR(status);
      return status;
    }
  }
  view = copy;
  return ErrorNone;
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
    ImageView s(source, 1, &c);
    const ImageView callerDestination(destination, 1, &c);
    ImageView d = callerDestination;
    uint32_t status = Aligned(s, mSourceCopy, true);
    if (status == ErrorNone) status = Aligned(d, mDestinationCopy, false);
    if (status != ErrorNone) {
      return status;
    }
    // Stays empty for a single step, which reads s and writes d.
    const ImageView m = steps >= 2 ? ImageView(half, &mScratch) : ImageView();
    mComponentIndex = c;
    // The parity of steps + i picks the target so that the last step lands in d. Three steps from
    // 10 x 10 write 20 x 20 into a corner of d, 40 x 40 into m, which fills it, and 80 x 80 into
    // d.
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
      status = Zoom2X(in, out);
      if (status != ErrorNone) {
        ENGINE_LOG_ERROR(status);
        return status;
      }
    }
    // The storage address tells whether Aligned replaced d; only then must the finished component
    // be copied out.
    if (d.Storage() == &mDestinationCopy) {
      status = callerDestination.Copy(d);
      if (status != ErrorNone) {
        ENGINE_LOG_ERROR(status);
        return status;
      }
    }
  }
  return ErrorNone;
}

// The member bodies are defined here, so a sample type without such a line would not link.
template class Zoom2XCopierTemplate<unsigned char>;
template class Zoom2XCopierTemplate<unsigned short>;
template class Zoom2XCopierTemplate<int>;
