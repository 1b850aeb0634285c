#include "CImageDocRawData.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <cstring>
#include <mutex>
#include <new>

namespace {

// The installed engine operations. The lock guards `procs`; SetEngine takes it, and so do
// the destructor and the copy, briefly, to copy the procedures out.
struct EngineSlot {
  std::mutex lock;
  CImageDocRawData::EngineProcs procs{nullptr, nullptr};
};

EngineSlot& Slot() {
  static EngineSlot slot;
  return slot;
}

CImageDocRawData::EngineProcs CurrentEngine() {
  EngineSlot& slot = Slot();
  std::lock_guard<std::mutex> guard(slot.lock);
  return slot.procs;
}

template <typename T>
T ReadField(const ZRLumexData* data, size_t offset) {
  T value{};
  if (data) std::memcpy(&value, reinterpret_cast<const unsigned char*>(data) + offset, sizeof(T));
  return value;
}

}  // namespace

void CImageDocRawData::SetEngine(const EngineProcs* procs) {
  EngineSlot& slot = Slot();
  std::lock_guard<std::mutex> guard(slot.lock);
  slot.procs = procs ? *procs : EngineProcs{nullptr, nullptr};
}

CImageDocRawData::~CImageDocRawData() {
  if (!mData) return;
  const EngineProcs engine = CurrentEngine();
  if (engine.release) engine.release(mData);
  mData = nullptr;
}

void* CImageDocRawData::proxy() const { return ReadField<void*>(mData, kProxyOffset); }

void* CImageDocRawData::source() const { return ReadField<void*>(mData, kSourceOffset); }

ZRSize CImageDocRawData::fullFrameSize() const { return ReadField<ZRSize>(mData, kFullFrameSizeOffset); }

int32_t CImageDocRawData::orientation() const { return ReadField<int32_t>(mData, kOrientationOffset); }

bool CImageDocRawData::isRawProxy() const { return ReadField<uint64_t>(mData, kRawProxyOffset) != 0; }

int32_t CImageDocRawData::createCopy(CImageDocRawData*& out) const {
  out = new (std::nothrow) CImageDocRawData(nullptr);
  if (!out) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  const EngineProcs engine = CurrentEngine();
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
