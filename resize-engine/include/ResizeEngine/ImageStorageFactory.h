// Makes stores; every store returned is new, belongs to the caller (delete it through the
// virtual destructor) and is unallocated unless memory is given. Sizes are computed in 64
// bits: a width x height that does not fit in 32 bits yields null (logged).
#pragma once

#include <ResizeEngine/GRectangle.h>
#include <ResizeEngine/ImageStore.h>

class RESIZEENGINE_EXPORT ImageStorageFactory {
 public:
  static ImageStore* Create(short componentSize, uint32_t width, uint32_t height);
  static ImageStore* Create(short componentSize, const GRectangle& rect);
  // One component: a single-buffer store; else planar when planar is set, interleaved if not.
  static ImageStore* Create(unsigned short components, short componentSize, uint32_t width, uint32_t height,
                            signed char planar);
  static ImageStore* Create(unsigned short components, short componentSize, const GRectangle& rect,
                            signed char planar);
  // Over the caller's memory (borrowed).
  static ImageStore* Create(short componentSize, uint32_t elements, void* buffer);
  static ImageStore* Create(unsigned short components, short componentSize, uint32_t elements, void* buffer);
  static ImageStore* Create(unsigned short components, short componentSize, uint32_t elements, void** buffers);
};
