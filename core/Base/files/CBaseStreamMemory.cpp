#include "CBaseStreamMemory.h"

#include "ZRErrors.h"
#include "ZRLog.h"

#include <algorithm>
#include <cstring>

CBaseStreamMemory::~CBaseStreamMemory() {
  if (mData) CFRelease(mData);
}

void CBaseStreamMemory::SetData(CFDataRef data) {
  if (data) CFRetain(data);
  if (mData) CFRelease(mData);
  mData = data;
}

const UInt8* CBaseStreamMemory::GetBytePtr() const { return mData ? CFDataGetBytePtr(mData) : nullptr; }

int32_t CBaseStreamMemory::Open() {
  if (!mData) {
    mData = CFDataCreateMutable(kCFAllocatorDefault, 0);
    if (!mData) {
      ZR_LOG_EVENT(kZRAllocationErr);
      return kZRAllocationErr;
    }
  }
  mPosition = 0;
  return 0;
}

int32_t CBaseStreamMemory::Close() {
  SetData(nullptr);
  return 0;
}

int32_t CBaseStreamMemory::ReadChunk(void* buffer, bool, size_t& count) {
  const int64_t length = mData ? CFDataGetLength(mData) : 0;
  if (!mData || mPosition > length) {
    count = 0;
    return kZRStreamEndOfDataErr;
  }
  count = static_cast<size_t>(std::min<uint64_t>(count, static_cast<uint64_t>(length - mPosition)));
  if (count > 0) std::memcpy(buffer, CFDataGetBytePtr(mData) + mPosition, count);
  mPosition += static_cast<int64_t>(count);
  return 0;
}

int32_t CBaseStreamMemory::WriteChunk(const void* buffer, size_t& count) {
  if (!mData) {
    count = 0;
    return kZRStreamNotSupportedErr;
  }
  CFMutableDataRef data = const_cast<CFMutableDataRef>(mData);
  // Immutable data (a caller's read-only bytes) has no writeable bytes: it cannot be written.
  if (!CFDataGetMutableBytePtr(data)) {
    count = 0;
    return kZRStreamNotSupportedErr;
  }
  const int64_t length = CFDataGetLength(data);
  const int64_t end = mPosition + static_cast<int64_t>(count);
  if (end > length) CFDataSetLength(data, static_cast<CFIndex>(end));  // new bytes are zero
  if (CFDataGetLength(data) < end) {
    count = 0;
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  if (count > 0) std::memcpy(CFDataGetMutableBytePtr(data) + mPosition, buffer, count);
  mPosition = end;
  return 0;
}

int32_t CBaseStreamMemory::ReadChar(char& character) {
  size_t count = 1;
  const int32_t result = ReadChunk(&character, false, count);
  if (result != 0) return result;
  return count == 1 ? 0 : kZRStreamEndOfDataErr;
}

int32_t CBaseStreamMemory::GetPos(int64_t& position) {
  position = mPosition;
  return 0;
}

int32_t CBaseStreamMemory::SetPos(int64_t position) {
  // A negative position would make the next read or write reach before the data.
  if (position < 0) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  mPosition = position;
  return 0;
}

int32_t CBaseStreamMemory::GetLength(int64_t& length) {
  length = mData ? CFDataGetLength(mData) : 0;
  return 0;
}

int32_t CBaseStreamMemory::Skip(int64_t count) {
  if (count == 0) return 0;
  return SetPos(mPosition + count);
}

bool CBaseStreamMemory::IsEOF() { return !mData || mPosition >= CFDataGetLength(mData); }
