#include <ResizeEngine/ChunkyImageStore.h>

#include <ResizeEngine/EngineAssert.h>

#include <cstddef>

ChunkyImageStore::ChunkyImageStore() : ImageStore(1, 8) { UpdatePixelLayout(); }

ChunkyImageStore::ChunkyImageStore(unsigned short components) : ImageStore(components, 8) { UpdatePixelLayout(); }

ChunkyImageStore::ChunkyImageStore(unsigned short components, short componentSize)
    : ImageStore(components, componentSize) {
  UpdatePixelLayout();
}

ChunkyImageStore::ChunkyImageStore(unsigned short components, short componentSize, uint32_t pixels)
    : ImageStore(components, componentSize) {
  UpdatePixelLayout();
  mPixelStore.SetAllBufferSizes(pixels);
}

ChunkyImageStore::ChunkyImageStore(unsigned short components, short componentSize, uint32_t pixels, void* block)
    : ImageStore(components, componentSize),
      mPixelStore(static_cast<short>(components * WidthInBytes(componentSize) * 8), pixels, block) {
  UpdatePixelLayout();
}

ChunkyImageStore::ChunkyImageStore(const ImageStore& other) : ImageStore(other.NumComponents(), other.ComponentSize()) {
  UpdatePixelLayout();
  mPixelStore.SetAllBufferSizes(other.BufferSize(0));
}

ChunkyImageStore::~ChunkyImageStore() { ChunkyImageStore::Deallocate(); }

void ChunkyImageStore::UpdatePixelLayout() {
  const unsigned pixelBytes = static_cast<unsigned>(mNumComponents) * mComponentSizeInBytes;
  ENGINE_ASSERT(pixelBytes * 8 <= 0x7FFF);
  mPixelStore.SetComponentSize(static_cast<short>(pixelBytes > 0 ? pixelBytes * 8 : 8));
  mIncrement = static_cast<unsigned short>(pixelBytes);
}

uint32_t ChunkyImageStore::BufferSize(unsigned short component) const {
  return component < mNumComponents ? mPixelStore.BufferSize(0) : 0;
}

void ChunkyImageStore::SetNumComponents(unsigned short components) {
  ENGINE_ASSERT(components <= kMaxComponents);
  if (components != mNumComponents) {
    Deallocate();
    mNumComponents = components;
    UpdatePixelLayout();
  }
}

void ChunkyImageStore::SetComponentSize(short componentSize) {
  if (WidthInBytes(componentSize) != mComponentSizeInBytes) {
    Deallocate();
  }
  ApplyComponentSize(componentSize);
  UpdatePixelLayout();
}

void ChunkyImageStore::SetBufferSize(unsigned short /*component*/, uint32_t pixels) {
  if (pixels != mPixelStore.BufferSize(0)) {
    Deallocate();
    mPixelStore.SetAllBufferSizes(pixels);
  }
}

void ChunkyImageStore::SetAllBufferSizes(uint32_t pixels) { SetBufferSize(0, pixels); }

uint32_t ChunkyImageStore::Allocate() { return mPixelStore.Allocate(); }

void ChunkyImageStore::Deallocate() { mPixelStore.Deallocate(); }

void* ChunkyImageStore::GetComponentBuffer(unsigned short component) const {
  ENGINE_ASSERT(component < mNumComponents);
  uint8_t* block = static_cast<uint8_t*>(mPixelStore.GetComponentBuffer(0));
  return block != nullptr ? block + static_cast<size_t>(component) * mComponentSizeInBytes : nullptr;
}
