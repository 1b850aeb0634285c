// One buffer holding one component.
#pragma once

#include <ResizeEngine/ImageStore.h>

class RESIZEENGINE_EXPORT SimpleImageStore : public ImageStore {
 public:
  SimpleImageStore() = default;
  explicit SimpleImageStore(short componentSize);
  SimpleImageStore(short componentSize, uint32_t elements);
  // Over the caller's buffer (borrowed; it must hold elements elements and outlive the store).
  SimpleImageStore(short componentSize, uint32_t elements, void* buffer);
  // The other store's component size and buffer size of component 0, without a buffer.
  explicit SimpleImageStore(const ImageStore& other);
  SimpleImageStore(const SimpleImageStore& other) : SimpleImageStore(static_cast<const ImageStore&>(other)) {}
  ~SimpleImageStore() override;

  uint32_t BufferSize(unsigned short component) const override;
  void SetNumComponents(unsigned short components) override;
  void SetComponentSize(short componentSize) override;
  void SetBufferSize(unsigned short component, uint32_t elements) override;
  void SetAllBufferSizes(uint32_t elements) override;
  uint32_t Allocate() override;
  void Deallocate() override;
  void* GetComponentBuffer(unsigned short component) const override;

 protected:
  uint32_t mBufferSize = 0;  // elements
  uint8_t* mBuffer = nullptr;
  bool mOwnsBuffer = false;
};
