/*
 * Forwards undo and redo to the file-operation service, minus the first redo.
 */
#include "BRFileOpUndoCmdProxy.h"

#include "KLFileOpService.h"

void BRFileOpUndoCmdProxy::undo() { mFileOps.undo(); }

void BRFileOpUndoCmdProxy::redo() {
  if (!mPushed) {
    mPushed = true;
    return;
  }
  mFileOps.redo();
}
