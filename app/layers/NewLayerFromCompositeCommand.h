// NewLayerFromCompositeCommand: a new layer holding what the listed layers show together,
// placed at the first index with the sources kept (one layer is simply copied); undo takes
// the new layer out again.
#pragma once

#include <HBX/HBXUndoCommand.h>

#include <QList>

class KLDoc;
class KLLayer;

class NewLayerFromCompositeCommand : public HBXUndoCommand {
 public:
  NewLayerFromCompositeCommand(KLDoc* doc, const QList<int>& indexes);
  ~NewLayerFromCompositeCommand() override;
  // The result of the last redo.
  int32_t result() const { return mResult; }
  // Where the last redo put the new layer.
  int newIndex() const { return mNewIndex; }

 protected:
  void redoCommand() override;
  void undoCommand() override;

 private:
  KLDoc* mDoc;
  QList<int> mIndexes;
  KLLayer* mMade = nullptr;  // retained
  int mNewIndex = 0;
  int32_t mResult = 0;
};
