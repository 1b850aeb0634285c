#include "BaseFileOperationCmd.h"

BaseFileOperationCmd::~BaseFileOperationCmd() {
  if (mItems) CFRelease(mItems);
  if (mDestination) CFRelease(mDestination);
}

void BaseFileOperationCmd::setItems(CFArrayRef items) {
  if (items) CFRetain(items);
  if (mItems) CFRelease(mItems);
  mItems = items;
}

void BaseFileOperationCmd::setDestination(CFURLRef destination) {
  if (destination) CFRetain(destination);
  if (mDestination) CFRelease(mDestination);
  mDestination = destination;
}
