// One block with the components of each pixel interleaved. The block is an inner
// single-buffer store whose one component is a whole pixel; its element follows the width
// rule (a 3-byte pixel takes a 4-byte element of the allocation) while addressing steps by
// the exact pixel width. A pixel wider than 8 bytes is allocated at its exact width.
#pragma once

#include <ResizeEngine/SimpleImageStore.h>

class RESIZEENGINE_EXPORT ChunkyImageStore : public ImageStore {
 public:
  ChunkyImageStore();
  explicit ChunkyImageStore(unsigned short components);
  ChunkyImageStore(unsigned short components, short componentSize);
  ChunkyImageStore(unsigned short components, short componentSize, uint32_t pixels);
  // Over the caller's block (borrowed; pixels pixels of components x width bytes).
  ChunkyImageStore(unsigned short components, short componentSize, uint32_t pixels, void* block);
  // Count and size from the other store and its component 0's buffer size, without memory.
  explicit ChunkyImageStore(const ImageStore& other);
  ChunkyImageStore(const ChunkyImageStore& other) : ChunkyImageStore(static_cast<const ImageStore&>(other)) {}
  ~ChunkyImageStore() override;

  uint32_t BufferSize(unsigned short component) const override;
  void SetNumComponents(unsigned short components) override;
  void SetComponentSize(short componentSize) override;
  void SetBufferSize(unsigned short component, uint32_t pixels) override;
  void SetAllBufferSizes(uint32_t pixels) override;
  uint32_t Allocate() override;
  void Deallocate() override;
  void* GetComponentBuffer(unsigned short component) const override;

  SimpleImageStore& Storage() { return mPixelStore; }

 private:
  void UpdatePixelLayout();

  SimpleImageStore mPixelStore;
};
