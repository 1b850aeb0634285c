#include "VTBuffer.h"

#include "VTCodes.h"

#include <PSHostAPI/SuiteHouse.h>

VTBuffer::~VTBuffer() { dealloc(); }

int32_t VTBuffer::alloc(int32_t size) {
  BufferProcs* procs = SuiteHouse::m_pBufProcsOrig;
  if (size < 1 || !procs) return kVTParamErr;
  BufferID id = nullptr;
  if (procs->allocateProc(size, &id) != 0 || !id) return kVTMemErr;
  Ptr data = procs->lockProc(id, true);
  if (!data) {
    procs->freeProc(id);
    return kVTMemErr;
  }
  mID = id;
  mData = reinterpret_cast<uint8_t*>(data);
  mSize = size;
  return 0;
}

void VTBuffer::dealloc() {
  BufferProcs* procs = SuiteHouse::m_pBufProcsOrig;
  if (!procs || !mID) return;
  procs->unlockProc(mID);
  procs->freeProc(mID);
  mID = nullptr;
  mData = nullptr;
  mSize = 0;
}
