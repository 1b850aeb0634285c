#include "BRFileOpUndoCmdProxy.h"

#include "KLFileOpService.h"

void BRFileOpUndoCmdProxy::undo() { mContext.fileOps().undo(); }

void BRFileOpUndoCmdProxy::redo() {
  if (!mPushed) {
    mPushed = true;
    return;
  }
  mContext.fileOps().redo();
}
