// One buffer (plane) per component, up to 24.
#pragma once

#include <ResizeEngine/ImageStore.h>

class RESIZEENGINE_EXPORT PlanarImageStore : public ImageStore {
 public:
  PlanarImageStore() = default;
  explicit PlanarImageStore(unsigned short components);
  PlanarImageStore(unsigned short components, short componentSize);
  PlanarImageStore(unsigned short components, short componentSize, uint32_t elements);
  // Over the caller's planes (borrowed; planes[i] for i below components).
  PlanarImageStore(unsigned short components, short componentSize, uint32_t elements, void** planes);
  // Count, component size and every plane's size from the other store, without planes.
  explicit PlanarImageStore(const ImageStore& other);
  PlanarImageStore(const PlanarImageStore& other) : PlanarImageStore(static_cast<const ImageStore&>(other)) {}
  ~PlanarImageStore() override;

  uint32_t BufferSize(unsigned short component) const override;
  void SetNumComponents(unsigned short components) override;
  void SetComponentSize(short componentSize) override;
  void SetBufferSize(unsigned short component, uint32_t elements) override;
  void SetAllBufferSizes(uint32_t elements) override;
  // Owned planes for every component; on failure the planes obtained so far are released.
  uint32_t Allocate() override;
  // Frees owned planes; borrowed plane pointers stay in place.
  void Deallocate() override;
  void* GetComponentBuffer(unsigned short component) const override;

 private:
  uint32_t mBufferSizes[kMaxComponents] = {};
  uint8_t* mBuffers[kMaxComponents] = {};
  bool mOwnsBuffers = false;
};
