/*
 * Guards the undo and redo of the document's layer commands and latches their failures. The
 * stack's calls arrive in redoCommand and undoCommand, which pass them to the subclass only while
 * no error is stored. Subclasses record ids when they are made and compare them through expect
 * before touching a layer; a mismatch ends in fail, which closes that gate for good.
 */
#include "KLLayerCommand.h"

#include "KLDoc.h"
#include "KLLayer.h"
#include "KLLayersLog.h"

#include <ZRCore/ZRErrors.h>

#include <string>

KLLayerCommand::KLLayerCommand(KLDoc* doc, const QString& text, int32_t layerID)
    : HBXUndoCommand(text, layerID), mDoc(doc) {}

void KLLayerCommand::redoCommand() {
  if (mError == 0 && mDoc != nullptr) redoLayers();
}

void KLLayerCommand::undoCommand() {
  if (mError == 0 && mDoc != nullptr) undoLayers();
}

int32_t KLLayerCommand::idAt(int index) const {
  KLLayer* layer = mDoc != nullptr ? mDoc->GetLayer(index) : nullptr;
  return layer != nullptr ? layer->GetLayerID() : -1;
}

QList<int32_t> KLLayerCommand::idsAt(const QList<int>& indexes) const {
  QList<int32_t> ids;
  for (int index : indexes) ids.append(idAt(index));
  return ids;
}

bool KLLayerCommand::expect(int index, int32_t layerID, const char* where) {
  // idAt answers -1 for an absent layer, so without the sign test a recorded -1 would match an
  // empty place.
  if (layerID >= 0 && idAt(index) == layerID) return true;
  fail(kZRNotFoundErr, where, true);
  return false;
}

bool KLLayerCommand::expect(const QList<int>& indexes, const QList<int32_t>& ids, const char* where) {
  if (indexes.size() != ids.size()) {
    fail(kZRNotFoundErr, where, true);
    return false;
  }
  for (int i = 0; i < indexes.size(); ++i)
    if (!expect(indexes.at(i), ids.at(i), where)) return false;
  return true;
}

void KLLayerCommand::showMasksChanged(const QList<int>& indexes) {
  for (int index : indexes)
    if (KLLayer* layer = mDoc->GetLayer(index)) layer->ClearThumbnail();
  mDoc->flushPreviewVRAMCache();
  mDoc->refresh(4);
  // LayersChanged gets a list of its own, as `indexes` is const.
  QList<int> changed = indexes;
  mDoc->LayersChanged(changed);
}

void KLLayerCommand::fail(int32_t code, const char* where, bool log) {
  // The first failure stays; later ones neither replace its code nor log again.
  if (mError != 0 || code == 0) return;
  mError = code;
  if (log && code != kUserCancelledErr) KLLayersLogFailure((std::string(where) + " ").c_str(), code);
}
