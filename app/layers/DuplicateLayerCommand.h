// DuplicateLayerCommand: copies layers of its document to a position (copies in the order
// of the sources); undo removes the copies again.
#pragma once

#include <HBX/HBXUndoCommand.h>

#include <CoreFoundation/CFArray.h>

#include <QList>

class KLDoc;
class KLLayer;

class DuplicateLayerCommand : public HBXUndoCommand {
 public:
  DuplicateLayerCommand(KLDoc* doc, const QList<int>& indexes, int position);
  ~DuplicateLayerCommand() override;
  // The result of the last redo.
  int32_t result() const { return mResult; }
  const QList<KLLayer*>& copies() const { return mCopies; }

 protected:
  void redoCommand() override;
  void undoCommand() override;

 private:
  void releaseCopies();

  KLDoc* mDoc;
  CFMutableArrayRef mSources = nullptr;  // undo objects, in list order
  int mPosition;
  QList<KLLayer*> mCopies;  // retained
  int32_t mResult = 0;
};
