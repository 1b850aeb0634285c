// The base of the zoom copiers: an exact 2^steps enlargement made of 2x steps of a kernel
// (Zoom2X), component by component. Steps alternate between the destination and a scratch
// store of half the destination's size so that each component's last step writes into the
// destination: with an odd number of steps the first step writes the destination, with an
// even number the scratch store.
#pragma once

#include "Scale2xImageCopier.h"

#include <ResizeEngine/TemporaryImageStore.h>

template <typename T>
class Zoom2XCopierTemplate : public Scale2xImageCopier {
 public:
  Zoom2XCopierTemplate() = default;
  ~Zoom2XCopierTemplate() override;

  // Sizes the scratch store for destination areas up to destination (none is needed for a
  // single 2x step). 0 or ErrorAllocation (logged).
  uint32_t Allocate(const GRectangle& source, const GRectangle& destination) override;
  void Deallocate() override;
  bool DoAllocate() const override { return true; }

  // Enlarges every component of source by 2^steps into destination. No step copies the
  // source, unless its rows or samples do not fall on whole samples (a caller's row bytes
  // need not be a multiple of the sample size), where the kernels' element pitches cannot
  // reach them: such a source is zoomed from an aligned copy and such a destination is
  // written through one. 0 or the first failure (logged); components already finished
  // keep their result.
  uint32_t Scale2xLoop(const ImageView& source, const ImageView& destination, short steps) override;

  // One 2x step of one component: destination is exactly twice the source.
  virtual uint32_t Zoom2X(const ImageView& source, const ImageView& destination) = 0;

 protected:
  static GRectangle Half(const GRectangle& destination);
  // Whether the kernels can address view as rows of adjacent samples of type T.
  static bool OnWholeSamples(const ImageView& view);

 private:
  // Points view at an aligned copy of its size in store when its samples are not on
  // whole samples; copyIn fills the copy from view.
  static uint32_t Aligned(ImageView& view, TemporaryImageStore& store, bool copyIn);

  TemporaryImageStore mScratch{static_cast<short>(8 * sizeof(T))};
  TemporaryImageStore mSourceCopy{static_cast<short>(8 * sizeof(T))};
  TemporaryImageStore mDestinationCopy{static_cast<short>(8 * sizeof(T))};
};

extern template class Zoom2XCopierTemplate<unsigned char>;
extern template class Zoom2XCopierTemplate<unsigned short>;
extern template class Zoom2XCopierTemplate<int>;
