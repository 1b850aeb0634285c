#include "BaseFileOperation.h"

#include "ZRErrors.h"
#include "ZRLog.h"

BaseFileOperation::BaseFileOperation()
    : mCommands(CFArrayCreateMutable(kCFAllocatorDefault, 0, &CBaseCore::sArrayCallbacks)) {}

BaseFileOperation::~BaseFileOperation() {
  if (mProgress) mProgress->Release();
  CFRelease(mCommands);
}

void BaseFileOperation::setProgress(__ZRProgress* progress) {
  if (progress) progress->AddRef();
  if (mProgress) mProgress->Release();
  mProgress = progress;
}

int32_t BaseFileOperation::copyItems(CFArrayRef items, CFURLRef destination) {
  return addCommand(kFileOperationCmdCopy, items, destination);
}

int32_t BaseFileOperation::moveItems(CFArrayRef items, CFURLRef destination) {
  return addCommand(kFileOperationCmdMove, items, destination);
}

int32_t BaseFileOperation::addCommand(FileOperationCmdKind kind, CFArrayRef items, CFURLRef destination) {
  if (!items || !destination) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  BaseFileOperationCmd* command = new BaseFileOperationCmd();
  command->setKind(kind);
  command->setItems(items);
  command->setDestination(destination);
  CFArrayAppendValue(mCommands, command);  // the array now holds its own reference
  command->Release();
  return 0;
}
