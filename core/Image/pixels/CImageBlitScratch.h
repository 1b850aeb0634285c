// A scratch buffer of the pixel operations: malloc'd memory that is freed with its
// owner, so that a failed allocation is a result code and never an exception crossing the
// library interface.
#pragma once

#include <cstdlib>
#include <cstring>
#include <stdint.h>

class CImageBlitScratch {
 public:
  CImageBlitScratch() = default;
  CImageBlitScratch(const CImageBlitScratch&) = delete;
  CImageBlitScratch& operator=(const CImageBlitScratch&) = delete;
  ~CImageBlitScratch() { std::free(mBytes); }

  // Makes the buffer at least `bytes` long (contents not kept); false when the memory
  // cannot be had or the size is negative.
  bool Reserve(int64_t bytes) {
    if (bytes < 0) return false;
    if (bytes <= mCapacity && mBytes) return true;
    std::free(mBytes);
    mBytes = static_cast<uint8_t*>(std::malloc(bytes > 0 ? static_cast<size_t>(bytes) : 1));
    mCapacity = mBytes ? bytes : 0;
    return mBytes != nullptr;
  }

  uint8_t* Bytes() const { return mBytes; }
  template <typename T>
  T* As() const {
    return reinterpret_cast<T*>(mBytes);
  }

 private:
  uint8_t* mBytes = nullptr;
  int64_t mCapacity = 0;
};
