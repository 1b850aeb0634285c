// Pixel memory of the engine. A store holds mNumComponents components of mComponentSize
// bits each (negative: signed samples of -mComponentSize bits; 0 and -1 are invalid),
// stored mComponentSizeInBytes wide (1, 2, 4 or 8 bytes; 65535 marks a wider, unsupported
// width). Buffer sizes are counted in elements (pixels of one component), never bytes.
// A store frees only the buffers it allocated; buffers lent to it stay the lender's.
// Every change of component count, width or buffer size releases owned memory first.
// Stores carry no lock: one thread at a time.
#pragma once

#include <ResizeEngine/ResizeEngineExport.h>

#include <stdint.h>

class RESIZEENGINE_EXPORT ImageStore {
 public:
  static constexpr unsigned short kMaxComponents = 24;
  static constexpr unsigned short kUnsupportedWidth = 65535;

  ImageStore();                                  // 1 component of 8 bits
  explicit ImageStore(unsigned short components);  // 8 bits each
  ImageStore(unsigned short components, short componentSize);
  virtual ~ImageStore() = default;

  ImageStore(const ImageStore&) = delete;
  ImageStore& operator=(const ImageStore&) = delete;

  virtual uint32_t BufferSize(unsigned short component) const = 0;
  virtual void SetNumComponents(unsigned short components);
  virtual void SetComponentSize(short componentSize);
  virtual void SetBufferSize(unsigned short component, uint32_t elements) = 0;
  virtual void SetAllBufferSizes(uint32_t elements) = 0;
  // 0 or ErrorAllocation (logged); the contents are undefined.
  virtual uint32_t Allocate() = 0;
  virtual void Deallocate() = 0;
  // The first element (pixel (0, 0)) of a component's buffer, or null when it has none.
  virtual void* GetComponentBuffer(unsigned short component) const = 0;
  // Copies min(both buffer sizes) elements of each component of this store from the other
  // (equal component sizes required); converts between interleaved and planar layouts.
  virtual void Copy(const ImageStore& from);
  // Sets every element of every component to value cut to the element width.
  virtual void Fill(unsigned int value);

  unsigned short NumComponents() const { return mNumComponents; }
  short ComponentSize() const { return mComponentSize; }
  unsigned short ComponentSizeInBytes() const { return mComponentSizeInBytes; }
  unsigned short Increment() const { return mIncrement; }

  // The storage width of a component of that many bits (sign ignored).
  static unsigned short WidthInBytes(short componentSize);

 protected:
  // Sets mComponentSize and the width by the rule; mIncrement follows the width.
  void ApplyComponentSize(short componentSize);

  unsigned short mNumComponents = 1;
  short mComponentSize = 8;
  unsigned short mComponentSizeInBytes = 1;
  unsigned short mIncrement = 1;  // bytes from one pixel to the next within a component's buffer
};
