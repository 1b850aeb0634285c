// MergeLayersCommand: merges layers of its document into one layer at the first index;
// undo removes the merged layer and puts the sources back at their indexes.
#pragma once

#include <HBX/HBXUndoCommand.h>

#include <QList>

class KLDoc;
class KLLayer;

class MergeLayersCommand : public HBXUndoCommand {
 public:
  // `indexes` ascending, without repeats.
  MergeLayersCommand(KLDoc* doc, const QList<int>& indexes);
  ~MergeLayersCommand() override;
  int32_t result() const { return mResult; }

 protected:
  void redoCommand() override;
  void undoCommand() override;

 private:
  KLDoc* mDoc;
  QList<int> mIndexes;
  QList<KLLayer*> mSources;  // retained
  KLLayer* mMerged = nullptr;  // retained
  int32_t mResult = 0;
};
