#include "CImageSelection.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <new>

int32_t CImageSelection::CreateCopy(CImageSelection*& out, bool shallow) {
  out = new (std::nothrow) CImageSelection();
  if (!out || !out->Constructed()) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  return Copy(out, shallow);
}
