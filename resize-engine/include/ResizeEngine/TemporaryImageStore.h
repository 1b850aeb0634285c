// A scratch single-buffer store that lives across many passes: Allocate(rect) grows its
// buffer when a pass needs more and otherwise leaves it in place.
#pragma once

#include <ResizeEngine/GRectangle.h>
#include <ResizeEngine/SimpleImageStore.h>

class RESIZEENGINE_EXPORT TemporaryImageStore : public SimpleImageStore {
 public:
  TemporaryImageStore() = default;
  explicit TemporaryImageStore(short componentSize) : SimpleImageStore(componentSize) {}
  TemporaryImageStore(short componentSize, uint32_t elements) : SimpleImageStore(componentSize, elements) {}
  TemporaryImageStore(short componentSize, uint32_t elements, void* buffer);
  // Width x height elements; a rectangle whose area does not fit in 32 bits leaves the
  // store unable to allocate (Allocate reports ErrorAllocation).
  TemporaryImageStore(short componentSize, const GRectangle& rect);
  explicit TemporaryImageStore(const ImageStore& other) : SimpleImageStore(other) {}
  ~TemporaryImageStore() override;

  uint32_t Allocate() override;
  // Room for the rectangle's width x height elements: reuses the buffer when it is large
  // enough, else replaces it. 0 or ErrorAllocation.
  virtual uint32_t Allocate(const GRectangle& rect);
  void Deallocate() override;

  uint32_t AllocatedSize() const { return mAllocatedSize; }

 private:
  uint32_t mAllocatedSize = 0;  // elements the present buffer can hold
  bool mTooLarge = false;       // the constructor's rectangle did not fit
};
