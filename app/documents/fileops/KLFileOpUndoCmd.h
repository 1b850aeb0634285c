// KLFileOpUndoCmd: a copy, move, move to the trash, new folder or rename as a command on the
// file-operation service's own undo stack. Pushing it runs the operation (redo); undoing
// runs the operation that turns back what the last run did, built from the groups that run
// processed (each item's destination: where it really ended up); redoing runs the
// operation again from the groups it was given.
//
// A run that did part of its work before it failed keeps its command (what it did can be
// undone); a run that did nothing, and any failed undo, drop the command from the stack
// (the stack deletes it once the run returns), so a half-undone operation is never redone.
//
// Main thread; the operations run their workers under the progress window.
#pragma once

#include "KLFileOpItemGroups.h"
#include "KLFileOpServices.h"
#include "KLFileOpTypes.h"

#include <ZRQtBase/ZRQtPath.h>

#include <QCoreApplication>
#include <QList>
#include <QUndoCommand>

class KLFileOp;

class KLFileOpUndoCmd : public QUndoCommand {
  Q_DECLARE_TR_FUNCTIONS(KLFileOpUndoCmd)

 public:
  ~KLFileOpUndoCmd() override;

  void undo() override;
  void redo() override;

  int32_t error() const { return mError; }
  KLFileOpCmd command() const { return mCommand; }
  void setContext(KLFileOpContext context) { mContext = context; }
  KLFileOpContext context() const { return mContext; }
  // Retain the new list before releasing the old one.
  void setItemGroups(KLFileOpItemGroups* groups);
  void setRedoResult(KLFileOpItemGroups* groups);
  KLFileOpItemGroups* itemGroups() const { return mItemGroups; }
  KLFileOpItemGroups* redoResult() const { return mRedoResult; }
  int32_t redoCount() const { return mRedoCount; }
  // Whether the last run left anything to undo.
  bool didAnything() const;

 protected:
  // The operations it makes are handed `services` (copied).
  KLFileOpUndoCmd(const KLFileOpServices& services, KLFileOpCmd command, KLFileOpItemGroups* groups);
  // Runs the reverse operation and returns its result.
  virtual int32_t _undo() = 0;
  // A new operation of the command's kind over the item groups (the caller owns it).
  virtual KLFileOp* createFileOpForRedo() = 0;

  const KLFileOpServices mServices;
  int32_t mError = 0;
  KLFileOpCmd mCommand;
  KLFileOpContext mContext = kFileOpContextBrowser;
  KLFileOpItemGroups* mItemGroups = nullptr;  // one reference
  ZRQtPath mPath;
  KLFileOpItemGroups* mRedoResult = nullptr;  // one reference
  int32_t mRedoCount = 0;
};

class KLFileOpUndoCmdCopy : public KLFileOpUndoCmd {
 public:
  KLFileOpUndoCmdCopy(const KLFileOpServices& services, KLFileOpItemGroups* groups)
      : KLFileOpUndoCmd(services, kFileOpCmdCopy, groups) {}

 protected:
  int32_t _undo() override;
  KLFileOp* createFileOpForRedo() override;
};

class KLFileOpUndoCmdMove : public KLFileOpUndoCmd {
 public:
  KLFileOpUndoCmdMove(const KLFileOpServices& services, KLFileOpItemGroups* groups)
      : KLFileOpUndoCmd(services, kFileOpCmdMove, groups) {}

 protected:
  int32_t _undo() override;
  KLFileOp* createFileOpForRedo() override;
};

class KLFileOpUndoRecycle : public KLFileOpUndoCmd {
 public:
  KLFileOpUndoRecycle(const KLFileOpServices& services, KLFileOpItemGroups* groups)
      : KLFileOpUndoCmd(services, kFileOpCmdRecycle, groups) {}

 protected:
  int32_t _undo() override;
  KLFileOp* createFileOpForRedo() override;
};

class KLFileOpUndoCmdCreateFolder : public KLFileOpUndoCmd {
 public:
  // The new folder's path inside its parent folder.
  KLFileOpUndoCmdCreateFolder(const KLFileOpServices& services, const ZRQtPath& parentFolder, const ZRQtPath& newFolder);

 protected:
  int32_t _undo() override;
  KLFileOp* createFileOpForRedo() override;
};

class KLFileOpUndoCmdRename : public KLFileOpUndoCmd {
 public:
  KLFileOpUndoCmdRename(const KLFileOpServices& services, KLFileOpItemGroups* groups, const QList<ZRQtPath>& newPaths)
      : KLFileOpUndoCmd(services, kFileOpCmdRename, groups), mNewPaths(newPaths) {}

 protected:
  int32_t _undo() override;
  KLFileOp* createFileOpForRedo() override;

 private:
  QList<ZRQtPath> mNewPaths;
};
