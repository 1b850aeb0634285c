// NewLayerFromCompositeCommand: "New Layer from Composite", a new layer holding what the
// listed layers show together, placed at the first index with the sources kept (one layer
// is simply copied); undo takes the new layer out and redo puts the same layer back.
#pragma once

#include "KLLayerCommand.h"

class NewLayerFromCompositeCommand : public KLLayerCommand {
 public:
  NewLayerFromCompositeCommand(KLDoc* doc, const QList<int>& indexes);
  ~NewLayerFromCompositeCommand() override;
  // The failure of the first redo; 0 when it made the layer.
  int32_t result() const { return error(); }
  // Where the redo put the new layer.
  int newIndex() const { return mNewIndex; }

 protected:
  void redoLayers() override;
  void undoLayers() override;

 private:
  QList<int> mIndexes;
  QList<int32_t> mIDs;
  KLLayer* mMade = nullptr;  // retained
  int32_t mMadeID = -1;
  int mNewIndex = 0;
};
