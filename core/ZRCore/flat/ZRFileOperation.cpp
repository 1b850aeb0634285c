#include "ZRFileOperation.h"

#include "BaseFileOperationMac.h"
#include "ZRErrors.h"
#include "ZRLog.h"

__ZRFileOperation* ZRFileOperationCreate() { return new BaseFileOperationMac(); }

int32_t ZRFileOperationRetain(__ZRFileOperation* operation) { return operation->AddRef(); }

int32_t ZRFileOperationRelease(__ZRFileOperation* operation) { return operation->Release(); }

int32_t ZRFileOperationCopyItems(__ZRFileOperation* operation, CFArrayRef items, CFURLRef destination) {
  if (!operation) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  return operation->copyItems(items, destination);
}

int32_t ZRFileOperationMoveItems(__ZRFileOperation* operation, CFArrayRef items, CFURLRef destination) {
  if (!operation) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  return operation->moveItems(items, destination);
}

int32_t ZRFileOperationPerformOperations(__ZRFileOperation* operation, __ZRProgress* progress) {
  if (!operation) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  return operation->performOperations(progress);
}
