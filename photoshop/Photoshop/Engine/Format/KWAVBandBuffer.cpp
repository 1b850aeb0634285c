/*
 * Allocates once for the largest band; later bands reuse that memory and change only the row
 * pitch.
 */
#include "KWAVBandBuffer.h"

#include "VTCodes.h"

#include <ResizeEngine/MavrelErrors.h>

#include <climits>

int32_t KWAVBandBuffer::Allocate(int64_t bytes, int64_t rowBytes) {
  // Any earlier buffer goes first, so a failed call leaves a null pointer and a pitch of 0.
  Release();
  // The band sizes come from the codec; their product must fit a host buffer.
  if (bytes <= 0 || bytes > INT_MAX || rowBytes <= 0 || rowBytes > INT_MAX) {
    ENGINE_LOG_ERROR(kVTMemErr);
    return kVTMemErr;
  }
  const int32_t result = mBuffer.alloc(static_cast<int32_t>(bytes));
  if (result != 0) {
    ENGINE_LOG_ERROR(result);
    return result;
  }
  mPointer = mBuffer.bits();
  mRowBytes = static_cast<uint32_t>(rowBytes);
  return 0;
}

int32_t KWAVBandBuffer::NextBand(int64_t rowBytes, int64_t height) {
  if (rowBytes * height > mBuffer.size()) {
    ENGINE_LOG_ERROR(kVTMemErr);
    return kVTMemErr;
  }
  // The codec's record holds the address of mRowBytes, so the new pitch reaches it without the
  // record being filled again.
  mRowBytes = static_cast<uint32_t>(rowBytes);
  return 0;
}

void KWAVBandBuffer::Release() {
  mBuffer.dealloc();
  mPointer = nullptr;
  mRowBytes = 0;
}
