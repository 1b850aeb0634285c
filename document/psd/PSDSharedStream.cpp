#include "PSDSharedStream.h"

#include <ZRCore/ZRStream.h>

int32_t PSDSharedStream::ReadAt(int64_t position, void* buffer, size_t count) const {
  std::unique_lock<std::mutex> guard;
  if (mLock) guard = std::unique_lock<std::mutex>(*mLock);
  int32_t result = ZRStreamSetPos2(mStream, position);
  size_t got = 0;
  if (result == 0 && count > 0) result = ZRStreamRead(mStream, buffer, count, &got);
  if (result == 0 && got != count) result = kZRStreamEndOfDataErr;
  return result;
}
