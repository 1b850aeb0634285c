/*
 * Stores an image with a separate buffer for each component, either allocated here or supplied by
 * the caller. One flag, mOwnsBuffers, speaks for the whole set of planes, so they are allocated
 * and freed together. Setters that change the memory layout release owned planes, and Allocate has
 * to be called again before pixels are used.
 */
#include <ResizeEngine/PlanarImageStore.h>

#include <ResizeEngine/EngineAssert.h>
#include <ResizeEngine/EngineErrors.h>
#include <ResizeEngine/MavrelErrors.h>

#include <cstdint>
#include <new>

PlanarImageStore::PlanarImageStore(unsigned short components) : ImageStore(components) {}

PlanarImageStore::PlanarImageStore(unsigned short components, short componentSize)
    : ImageStore(components, componentSize) {}

PlanarImageStore::PlanarImageStore(unsigned short components, short componentSize, uint32_t elements)
    : ImageStore(components, componentSize) {
  for (unsigned short c = 0; c < components; ++c) {
    mBufferSizes[c] = elements;
  }
}

// The plane pointers are only recorded and mOwnsBuffers is not set, so the memory stays with the
// caller and must outlive its use here.
PlanarImageStore::PlanarImageStore(unsigned short components, short componentSize, uint32_t elements, void** planes)
    : PlanarImageStore(components, componentSize, elements) {
  for (unsigned short c = 0; c < components; ++c) {
    mBuffers[c] = static_cast<uint8_t*>(planes[c]);
  }
}

// Takes over the shape of the other store only; no pixels are copied and no memory is allocated.
PlanarImageStore::PlanarImageStore(const ImageStore& other)
    : ImageStore(other.NumComponents(), other.ComponentSize()) {
  for (unsigned short c = 0; c < mNumComponents; ++c) {
    mBufferSizes[c] = other.BufferSize(c);
  }
}

PlanarImageStore::~PlanarImageStore() { PlanarImageStore::Deallocate(); }

uint32_t PlanarImageStore::BufferSize(unsigned short component) const {
  return component < mNumComponents ? mBufferSizes[component] : 0;
}

void PlanarImageStore::SetNumComponents(unsigned short components) {
  ENGINE_ASSERT(components <= kMaxComponents);
  if (components != mNumComponents) {
    Deallocate();
    mNumComponents = components;
  }
}

// Owned planes survive a change that keeps the byte width, such as 10 to 12 bits, both stored in 2
// bytes.
void PlanarImageStore::SetComponentSize(short componentSize) {
  if (WidthInBytes(componentSize) != mComponentSizeInBytes) {
    Deallocate();
  }
  ApplyComponentSize(componentSize);
}

// A new size for one plane releases the owned memory of the others as well.
void PlanarImageStore::SetBufferSize(unsigned short component, uint32_t elements) {
  ENGINE_ASSERT(component < kMaxComponents);
  if (mBufferSizes[component] != elements) {
    Deallocate();
    mBufferSizes[component] = elements;
  }
}

void PlanarImageStore::SetAllBufferSizes(uint32_t elements) {
  for (unsigned short c = 0; c < mNumComponents; ++c) {
    SetBufferSize(c, elements);
  }
}

uint32_t PlanarImageStore::Allocate() {
  if (mBuffers[0] != nullptr) {
    Deallocate();
  }
  // Any other borrowed plane pointers are forgotten: the store now owns all its planes.
  for (unsigned short c = 0; c < kMaxComponents; ++c) {
    mBuffers[c] = nullptr;
  }
  // Ownership is set before the first allocation so that Deallocate, on a failure halfway, frees
  // the planes already obtained.
  mOwnsBuffers = true;
  for (unsigned short c = 0; c < mNumComponents; ++c) {
    const uint64_t bytes = static_cast<uint64_t>(mComponentSizeInBytes) * mBufferSizes[c];
    if (mComponentSizeInBytes != kUnsupportedWidth && bytes <= static_cast<uint64_t>(PTRDIFF_MAX)) {
      // An empty plane still gets 1 byte, which keeps a null pointer as the sign of failure.
      mBuffers[c] = new (std::nothrow) uint8_t[bytes > 0 ? bytes : 1];
    }
    if (mBuffers[c] == nullptr) {
      Deallocate();
      ENGINE_LOG_ERROR(ErrorAllocation);
      return ErrorAllocation;
    }
  }
  return ErrorNone;
}

// Deletes only planes allocated here; borrowed pointers are left as they are. A repeated call does
// nothing.
void PlanarImageStore::Deallocate() {
  if (mOwnsBuffers) {
    for (unsigned short c = 0; c < kMaxComponents; ++c) {
      delete[] mBuffers[c];
      mBuffers[c] = nullptr;
    }
  }
  mOwnsBuffers = false;
}

void* PlanarImageStore::GetComponentBuffer(unsigned short component) const {
  ENGINE_ASSERT(component < mNumComponents);
  return mBuffers[component];
}
