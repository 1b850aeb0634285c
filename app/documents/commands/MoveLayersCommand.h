// MoveLayersCommand: "Layer Order" moves layers of its document to a destination gap d
// (0 is above the top layer, the layer count below the bottom one), keeping their order:
// the layers listed above the gap (indexes < d) end just above it, those at or below it
// (indexes >= d) just below it. Undo puts each layer back where it was.
//
// The index list is sorted and freed of repeats; d is held inside 0 .. layer count.
#pragma once

#include "KLLayerCommand.h"

class MoveLayersCommand : public KLLayerCommand {
 public:
  MoveLayersCommand(KLDoc* doc, const QList<int>& indexes, int destination);

  int destination() const { return mDestination; }
  const QList<int>& lowIndexes() const { return mLow; }
  const QList<int>& highIndexes() const { return mHigh; }

 protected:
  void redoLayers() override;
  void undoLayers() override;

 private:
  int mDestination;
  QList<int> mLow;  // indexes above the gap, ascending
  QList<int> mHigh;  // indexes at or below the gap, ascending
  QList<int32_t> mLowIDs;
  QList<int32_t> mHighIDs;
};
