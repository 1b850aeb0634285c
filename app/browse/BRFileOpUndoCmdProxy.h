// BRFileOpUndoCmdProxy: stands on the browse module's undo stack for the latest operation of
// the file-operation service, so that the browse module's Undo and Redo reach that
// service's own history. No text, no data. Main thread.
#pragma once

#include "KLAppContext.h"

#include <QUndoCommand>

class BRFileOpUndoCmdProxy : public QUndoCommand {
 public:
  explicit BRFileOpUndoCmdProxy(const KLAppContext& context) : mContext(context) {}
  void undo() override;
  // The push's first redo: the service's command has just run; nothing runs again.
  void redo() override;

 private:
  const KLAppContext mContext;
  bool mPushed = false;
};
