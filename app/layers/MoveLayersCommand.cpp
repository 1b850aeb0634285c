/*
 * Reorders a document's layers by working out a complete new order and handing it to the document,
 * so undo only has to apply the order saved at redo.
 */
#include "MoveLayersCommand.h"

#include "KLDoc.h"
#include "KLLayer.h"

#include <QCoreApplication>

MoveLayersCommand::MoveLayersCommand(KLDoc* doc, const QList<int>& indexes, int destination)
    : HBXUndoCommand(QCoreApplication::translate("KLDoc", "Move Layers"), -1), mDoc(doc), mDestination(destination) {
  for (int index : indexes)
    if (KLLayer* layer = doc->GetLayerAtIndex(index)) {
      layer->AddRef();
      mMoved.append(layer);
    }
}

MoveLayersCommand::~MoveLayersCommand() {
  for (KLLayer* layer : mMoved) layer->Release();
  for (KLLayer* layer : mBefore) layer->Release();
}

void MoveLayersCommand::redoCommand() {
  for (KLLayer* layer : mBefore) layer->Release();
  mBefore = mDoc->layerArray();
  for (KLLayer* layer : mBefore) layer->AddRef();
  QList<KLLayer*> order = mBefore;
  for (KLLayer* layer : mMoved) order.removeOne(layer);
  // Clamped after the moved layers are taken out: with 5 layers, 2 of them moved and destination
  // 4, three remain, so `at` is 3 and they land at 3 and 4.
  const int at = std::max(0, std::min(mDestination, static_cast<int>(order.size())));
  for (int k = 0; k < mMoved.size(); ++k) order.insert(at + k, mMoved.at(k));
  mDoc->applyLayerOrder(order);
}

void MoveLayersCommand::undoCommand() { mDoc->applyLayerOrder(mBefore); }
