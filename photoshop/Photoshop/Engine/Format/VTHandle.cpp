#include "VTHandle.h"

#include "VTCodes.h"

#include <PSHostAPI/SuiteHouse.h>

VTHandle::~VTHandle() { dealloc(); }

int32_t VTHandle::alloc(int32_t size) {
  HandleProcs* procs = SuiteHouse::m_pHandleProcs;
  if (size < 0 || !procs) return kVTParamErr;
  Handle handle = procs->newProc(size);
  if (!handle) return kVTMemErr;
  mHandle = handle;
  return 0;
}

int32_t VTHandle::dealloc() {
  HandleProcs* procs = SuiteHouse::m_pHandleProcs;
  if (!mHandle || !procs) return 0;
  procs->unlockProc(mHandle);
  procs->disposeProc(mHandle);
  mHandle = nullptr;
  return 0;
}

int32_t VTHandle::lock(char** handle, bool moveHigh) {
  HandleProcs* procs = SuiteHouse::m_pHandleProcs;
  if (!handle || !procs) return kVTParamErr;
  procs->lockProc(handle, moveHigh);
  return 0;
}

int32_t VTHandle::unlock(char** handle) {
  HandleProcs* procs = SuiteHouse::m_pHandleProcs;
  if (!handle || !procs) return kVTParamErr;
  procs->unlockProc(handle);
  return 0;
}

int32_t VTHandle::size() const {
  HandleProcs* procs = SuiteHouse::m_pHandleProcs;
  if (!mHandle || !procs) return -1;
  return procs->getSizeProc(mHandle);
}

int32_t VTHandle::resize(int32_t size) {
  HandleProcs* procs = SuiteHouse::m_pHandleProcs;
  if (!mHandle || !procs) return kVTParamErr;
  return procs->setSizeProc(mHandle, size);
}
