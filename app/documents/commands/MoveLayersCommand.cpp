#include "MoveLayersCommand.h"

#include "KLDoc.h"

#include <QCoreApplication>

#include <algorithm>

MoveLayersCommand::MoveLayersCommand(KLDoc* doc, const QList<int>& indexes, int destination)
    : KLLayerCommand(doc, QCoreApplication::translate("KLDoc", "Layer Order")),
      mDestination(std::clamp(destination, 0, doc->layerCount())) {
  QList<int> sorted = indexes;
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  for (int index : sorted) (index < mDestination ? mLow : mHigh).append(index);
  mLowIDs = idsAt(mLow);
  mHighIDs = idsAt(mHigh);
}

// The places the layers have after the move: the low layers right above the gap, the high
// layers right below it, each group in its order.
void MoveLayersCommand::redoLayers() {
  if (!expect(mLow, mLowIDs, "MoveLayersCommand::redo()") || !expect(mHigh, mHighIDs, "MoveLayersCommand::redo()"))
    return;
  const int n = static_cast<int>(mLow.size());
  // Largest first: moving a low layer down leaves the smaller ones where they are.
  for (int i = n - 1; i >= 0; --i) mDoc->DoMoveLayer(mLow.at(i), mDestination - n + i, true);
  // Smallest first: moving a high layer up leaves the larger ones where they are.
  for (int j = 0; j < mHigh.size(); ++j) mDoc->DoMoveLayer(mHigh.at(j), mDestination + j, true);
}

void MoveLayersCommand::undoLayers() {
  const int n = static_cast<int>(mLow.size());
  QList<int> lowNow, highNow;
  for (int i = 0; i < n; ++i) lowNow.append(mDestination - n + i);
  for (int j = 0; j < mHigh.size(); ++j) highNow.append(mDestination + j);
  if (!expect(lowNow, mLowIDs, "MoveLayersCommand::undo()") || !expect(highNow, mHighIDs, "MoveLayersCommand::undo()"))
    return;
  for (int i = 0; i < n; ++i) mDoc->DoMoveLayer(mDestination - n + i, mLow.at(i), true);
  for (int j = static_cast<int>(mHigh.size()) - 1; j >= 0; --j) mDoc->DoMoveLayer(mDestination + j, mHigh.at(j), true);
}
