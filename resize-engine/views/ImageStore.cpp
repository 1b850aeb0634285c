/*
 * Holds what the image stores share: component count, component size in bits, the byte width
 * derived from it, and Copy and Fill, which work through the virtual buffer access of the concrete
 * store. A negative component size marks signed values.
 */
#include <ResizeEngine/ImageStore.h>

#include <ResizeEngine/Copier.h>
#include <ResizeEngine/EngineAssert.h>

ImageStore::ImageStore() : ImageStore(1, 8) {}

ImageStore::ImageStore(unsigned short components) : ImageStore(components, 8) {}

ImageStore::ImageStore(unsigned short components, short componentSize) : mNumComponents(components) {
  ENGINE_ASSERT(components <= kMaxComponents);
  ApplyComponentSize(componentSize);
}

// Rounds the bit count up to 1, 2, 4 or 8 bytes, ignoring the sign: 12 and -16 both give 2. More
// than 64 bits gives kUnsupportedWidth.
unsigned short ImageStore::WidthInBytes(short componentSize) {
  const int bits = componentSize < 0 ? -componentSize : componentSize;
  if (bits <= 8) return 1;
  if (bits <= 16) return 2;
  if (bits <= 32) return 4;
  if (bits <= 64) return 8;
  return kUnsupportedWidth;
}

void ImageStore::ApplyComponentSize(short componentSize) {
  ENGINE_ASSERT((componentSize > 0) || (componentSize < -1));
  mComponentSize = componentSize;
  mComponentSizeInBytes = WidthInBytes(componentSize);
  mIncrement = mComponentSizeInBytes;
}

void ImageStore::SetNumComponents(unsigned short components) {
  ENGINE_ASSERT(components <= kMaxComponents);
  mNumComponents = components;
}

void ImageStore::SetComponentSize(short componentSize) { ApplyComponentSize(componentSize); }

// Both stores need the same component size, sign included. Per component the shorter buffer sets
// the count, and components that the source lacks keep their contents.
void ImageStore::Copy(const ImageStore& from) {
  ENGINE_ASSERT(mComponentSize == from.ComponentSize());
  if (GetComponentBuffer(0) == nullptr) {
    return;
  }
  const Copier& copier = *CopierFactory::Create(mComponentSizeInBytes);
  for (unsigned short c = 0; c < mNumComponents; ++c) {
    const uint32_t mine = BufferSize(c);
    const uint32_t theirs = from.BufferSize(c);
    const void* source = c < from.NumComponents() ? from.GetComponentBuffer(c) : nullptr;
    if (source != nullptr) {
      copier(source, from.Increment(), GetComponentBuffer(c), mIncrement, mine < theirs ? mine : theirs);
    }
  }
}

void ImageStore::Fill(unsigned int value) {
  if (GetComponentBuffer(0) == nullptr) {
    return;
  }
  const Filler& filler = *FillerFactory::Create(mComponentSizeInBytes);
  for (unsigned short c = 0; c < mNumComponents; ++c) {
    filler(value, GetComponentBuffer(c), mIncrement, BufferSize(c));
  }
}
