// The working buffers of the bicubic copiers, which only grow and are reused from
// partition to partition, and the release of a copier made for one user.
#pragma once

#include <ResizeEngine/EngineErrors.h>
#include <ResizeEngine/ImageCopier.h>
#include <ResizeEngine/MavrelErrors.h>
#include <ResizeEngine/TemporaryImageStore.h>

#include <cmath>
#include <memory>
#include <new>

namespace scale {

// Makes (first time) and grows a one-component scratch store of `bits` to hold `needed`
// elements; capacity follows what it holds. 0 or ErrorAllocation (logged).
inline uint32_t GrowScratch(std::unique_ptr<TemporaryImageStore>& store, short bits, uint64_t needed,
                            uint32_t& capacity) {
  if (!store) {
    store.reset(new (std::nothrow) TemporaryImageStore(bits));
    capacity = 0;
    if (!store) {
      ENGINE_LOG_ERROR(ErrorAllocation);
      return ErrorAllocation;
    }
  }
  if (needed <= capacity) {
    return ErrorNone;
  }
  if (needed > UINT32_MAX) {
    capacity = 0;
    ENGINE_LOG_ERROR(ErrorAllocation);
    return ErrorAllocation;
  }
  const uint32_t status = store->Allocate(GRectangle(0, 0, 1, static_cast<int32_t>(needed)));
  capacity = status == ErrorNone ? static_cast<uint32_t>(needed) : 0;
  return status;
}

// Sizes the coefficient buffer for the taps -m..m of a window of half-width bounds (m its
// ceiling) and points centre at tap 0. 0; ErrorBadArgument (logged) beyond 16-bit
// offsets; ErrorAllocation (logged).
template <typename W>
uint32_t GrowCoefficients(std::unique_ptr<W[]>& buffer, uint32_t& capacity, W*& centre, double bounds) {
  const double m = std::ceil(bounds);
  if (!(m <= 32767.0)) {
    ENGINE_LOG_ERROR(ErrorBadArgument);
    return ErrorBadArgument;
  }
  const uint32_t half = static_cast<uint32_t>(m);
  const uint32_t count = 2 * half + 1;
  if (count > capacity) {
    buffer.reset(new (std::nothrow) W[count]);
    capacity = buffer ? count : 0;
    if (!buffer) {
      centre = nullptr;
      ENGINE_LOG_ERROR(ErrorAllocation);
      return ErrorAllocation;
    }
  }
  centre = buffer.get() + half;
  return ErrorNone;
}

// Deallocates a copier and deletes it when it was made for its user; nulls the pointer.
inline void ReleaseCopier(ImageCopier*& copier) {
  if (copier != nullptr) {
    copier->Deallocate();
    if (copier->NonStatic()) {
      delete copier;
    }
    copier = nullptr;
  }
}

}  // namespace scale
