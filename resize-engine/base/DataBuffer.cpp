#include <ResizeEngine/DataBuffer.h>

#include <ResizeEngine/EngineErrors.h>

uint32_t DataBuffer::Read(void* destination, uint32_t& count) {
  // A wrapped buffer may claim more valid bytes than it has memory; never read past it.
  const uint32_t stored = StoredBytes();
  const uint32_t end = mLength < stored ? mLength : stored;
  const uint32_t available = end > mPosition ? end - mPosition : 0;
  const uint32_t moved = count < available ? count : available;
  if (moved > 0) {
    ReadBytes(mPosition, destination, moved);
    mPosition += moved;
  }
  if (moved < count) {
    count = moved;
    mStatus = ErrorBufferShort;
    return ErrorBufferShort;
  }
  return ErrorNone;
}

uint32_t DataBuffer::Duplicate(DataBuffer& source, uint32_t& count) {
  Empty();
  source.Rewind();
  return Copy(source, count);
}
