/*
 * Reads byte ranges from a borrowed stream, checking each against the length taken at
 * construction, and keeps the last failure's code.
 */
#include "StreamBytes.h"

#include <ZRCore/ZRErrors.h>

#include <new>

StreamBytes::StreamBytes(__ZRStream* stream) : mStream(stream) {
  int64_t length = 0;
  if (ZRStreamGetLength2(stream, length) == 0 && length > 0) mLength = static_cast<uint64_t>(length);
}

bool StreamBytes::Read(uint64_t offset, uint64_t length, std::vector<uint8_t>* bytes) {
  // Subtracting avoids the overflow that offset + length could suffer: with 100 bytes, a read of
  // 20 at 90 fails as 20 > 10.
  if (offset > mLength || length > mLength - offset) {
    mResult = kZRInvalidDataErr;
    return false;
  }
  try {
    bytes->resize(static_cast<size_t>(length));
  } catch (const std::bad_alloc&) {
    mResult = kZRNoMemoryErr;
    return false;
  }
  if (length == 0) return true;
  size_t read = 0;
  mResult = ZRStreamSetPos2(mStream, static_cast<int64_t>(offset));
  if (mResult == 0) mResult = ZRStreamRead(mStream, bytes->data(), bytes->size(), &read);
  if (mResult == 0 && read != bytes->size()) mResult = kZRInvalidDataErr;
  return mResult == 0;
}
