/*
 * Builds the image store that suits a component count and layout: a single component gets a
 * SimpleImageStore, several get a planar or a chunky one. A width and height are first turned into
 * an element count, and a count beyond 32 bits is refused. Null therefore means either an
 * oversized area or no memory for the store object, and callers have to test for it. The caller
 * owns the returned store.
 */
#include <ResizeEngine/ImageStorageFactory.h>

#include <ResizeEngine/ChunkyImageStore.h>
#include <ResizeEngine/EngineErrors.h>
#include <ResizeEngine/MavrelErrors.h>
#include <ResizeEngine/PlanarImageStore.h>
#include <ResizeEngine/SimpleImageStore.h>

#include <new>

namespace {

// Multiplies in 64 bits so that the overflow can be seen: 65536 x 65536 is 4294967296, one more
// than fits, whereas a 32-bit product would wrap to 0. On failure area is left unchanged.
bool Area(uint32_t width, uint32_t height, uint32_t& area) {
  const uint64_t product = static_cast<uint64_t>(width) * height;
  if (product > UINT32_MAX) {
    ENGINE_LOG_ERROR(ErrorAllocation);
    return false;
  }
  area = static_cast<uint32_t>(product);
  return true;
}

}  // namespace

ImageStore* ImageStorageFactory::Create(short componentSize, uint32_t width, uint32_t height) {
  uint32_t area = 0;
  if (!Area(width, height, area)) {
    return nullptr;
  }
  return new (std::nothrow) SimpleImageStore(componentSize, area);
}

ImageStore* ImageStorageFactory::Create(short componentSize, const GRectangle& rect) {
  return Create(componentSize, rect.Width(), rect.Height());
}

ImageStore* ImageStorageFactory::Create(unsigned short components, short componentSize, uint32_t width,
                                        uint32_t height, signed char planar) {
  uint32_t area = 0;
  if (!Area(width, height, area)) {
    return nullptr;
  }
  // With one component the planar and interleaved layouts are the same, so the planar flag is not
  // consulted.
  if (components == 1) {
    return new (std::nothrow) SimpleImageStore(componentSize, area);
  }
  if (planar != 0) {
    return new (std::nothrow) PlanarImageStore(components, componentSize, area);
  }
  return new (std::nothrow) ChunkyImageStore(components, componentSize, area);
}

ImageStore* ImageStorageFactory::Create(unsigned short components, short componentSize, const GRectangle& rect,
                                        signed char planar) {
  return Create(components, componentSize, rect.Width(), rect.Height(), planar);
}

ImageStore* ImageStorageFactory::Create(short componentSize, uint32_t elements, void* buffer) {
  return new (std::nothrow) SimpleImageStore(componentSize, elements, buffer);
}

ImageStore* ImageStorageFactory::Create(unsigned short components, short componentSize, uint32_t elements,
                                        void* buffer) {
  if (components == 1) {
    return new (std::nothrow) SimpleImageStore(componentSize, elements, buffer);
  }
  return new (std::nothrow) ChunkyImageStore(components, componentSize, elements, buffer);
}

// The buffers array holds one pointer per component; with a single component only its first entry
// is read.
ImageStore* ImageStorageFactory::Create(unsigned short components, short componentSize, uint32_t elements,
                                        void** buffers) {
  if (components == 1) {
    return new (std::nothrow) SimpleImageStore(componentSize, elements, buffers[0]);
  }
  return new (std::nothrow) PlanarImageStore(components, componentSize, elements, buffers);
}
