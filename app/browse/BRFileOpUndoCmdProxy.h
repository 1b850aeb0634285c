// BRFileOpUndoCmdProxy: stands on the browse module's undo stack for the latest operation of
// the file-operation service, so that the browse module's Undo and Redo reach that
// service's own history. No text, no data. Main thread.
#pragma once

#include <QUndoCommand>

class KLFileOpService;

class BRFileOpUndoCmdProxy : public QUndoCommand {
 public:
  // `fileOps` outlives the undo stack the proxy stands on.
  explicit BRFileOpUndoCmdProxy(KLFileOpService& fileOps) : mFileOps(fileOps) {}
  void undo() override;
  // The push's first redo: the service's command has just run; nothing runs again.
  void redo() override;

 private:
  KLFileOpService& mFileOps;
  bool mPushed = false;
};
