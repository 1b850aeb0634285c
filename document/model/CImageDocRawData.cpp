/*
 * Reads single fields from the raw engine's record by byte offset, and leaves copying and freeing
 * to function pointers kept in one slot for the whole process. The destructor and createCopy each
 * fetch that set once and then test the pointer they need.
 */
#include "CImageDocRawData.h"

#include "InstalledProcs.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <cstring>
#include <new>

namespace {

// The raw engine's record operations, installed by the raw-engine adapter.
InstalledProcs<CImageDocRawData::EngineProcs>& Engine() {
  // Built on first use, so an adapter can install its procs at any point of start-up.
  static InstalledProcs<CImageDocRawData::EngineProcs> engine;
  return engine;
}

template <typename T>
T ReadField(const ZRLumexData* data, size_t offset) {
  T value{};
  // Copying the bytes avoids reading the record through a pointer of the wrong type or alignment.
  if (data) std::memcpy(&value, reinterpret_cast<const unsigned char*>(data) + offset, sizeof(T));
  return value;
}

}  // namespace

void CImageDocRawData::SetEngine(const EngineProcs* procs) { Engine().Set(procs); }

CImageDocRawData::~CImageDocRawData() {
  if (!mData) return;
  const EngineProcs engine = Engine().Get();
  if (engine.release) engine.release(mData);
  mData = nullptr;
}

void* CImageDocRawData::proxy() const { return ReadField<void*>(mData, kProxyOffset); }

void* CImageDocRawData::source() const { return ReadField<void*>(mData, kSourceOffset); }

ZRSize CImageDocRawData::fullFrameSize() const { return ReadField<ZRSize>(mData, kFullFrameSizeOffset); }

int32_t CImageDocRawData::orientation() const { return ReadField<int32_t>(mData, kOrientationOffset); }

float CImageDocRawData::scale35mm() const { return ReadField<float>(mData, kScale35mmOffset); }

bool CImageDocRawData::isRawProxy() const { return ReadField<uint64_t>(mData, kRawProxyOffset) != 0; }

int32_t CImageDocRawData::createCopy(CImageDocRawData*& out) const {
  out = new (std::nothrow) CImageDocRawData(nullptr);
  if (!out) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  const EngineProcs engine = Engine().Get();
  // This answer stands when a record exists but no copy operation does; a wrapper without record
  // gets the bad-argument code instead.
  int32_t result = kZRRawEntryPointErr;
  if (!mData) {
    result = kZRBadArgumentErr;
  } else if (engine.copy) {
    ZRLumexData* copy = nullptr;
    result = engine.copy(mData, &copy);
    if (result == 0) out->mData = copy;
  }
  if (result != 0 && result != kUserCancelledErr) ZR_LOG_EVENT(result);
  return result;
}
