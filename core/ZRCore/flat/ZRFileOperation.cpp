#include "ZRFileOperation.h"

#include "BaseFileOperationMac.h"
#include "ZRErrors.h"
#include "ZRInterfaceExceptions.h"
#include "ZRLog.h"

__ZRFileOperation* ZRFileOperationCreate() try {
  const ZRLibraryCall call;
  return new BaseFileOperationMac();
} ZR_CATCH_RETURN(nullptr)

int32_t ZRFileOperationRetain(__ZRFileOperation* operation) { return operation->AddRef(); }

int32_t ZRFileOperationRelease(__ZRFileOperation* operation) { return operation->Release(); }

int32_t ZRFileOperationCopyItems(__ZRFileOperation* operation, CFArrayRef items, CFURLRef destination) try {
  const ZRLibraryCall call;
  if (!operation) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  return operation->copyItems(items, destination);
} ZR_CATCH_RESULT

int32_t ZRFileOperationMoveItems(__ZRFileOperation* operation, CFArrayRef items, CFURLRef destination) try {
  const ZRLibraryCall call;
  if (!operation) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  return operation->moveItems(items, destination);
} ZR_CATCH_RESULT

int32_t ZRFileOperationPerformOperations(__ZRFileOperation* operation, __ZRProgress* progress) try {
  const ZRLibraryCall call;
  if (!operation) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  return operation->performOperations(progress);
} ZR_CATCH_RESULT
