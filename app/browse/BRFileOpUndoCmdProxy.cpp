#include "BRFileOpUndoCmdProxy.h"

#include "KLFileOpService.h"

void BRFileOpUndoCmdProxy::undo() { KLFileOpService::sharedInstance()->undo(); }

void BRFileOpUndoCmdProxy::redo() {
  if (!mPushed) {
    mPushed = true;
    return;
  }
  KLFileOpService::sharedInstance()->redo();
}
