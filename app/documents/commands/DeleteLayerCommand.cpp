/*
 * Takes a layer out of the document and puts it back, moving the same object rather than a copy.
 * The command's own reference keeps the layer alive while it is out of the list, and each
 * direction checks the list before changing it, failing with kZRNotFoundErr when it does not fit.
 */
#include "DeleteLayerCommand.h"

#include "KLDoc.h"
#include "KLLayer.h"
#include "KLMask.h"

#include <HBX/HBXBrushToolCtrlrBase.h>
#include <HBX/HBXToolManager.h>
#include <ZRCore/ZRErrors.h>

#include <QCoreApplication>

DeleteLayerCommand::DeleteLayerCommand(KLDoc* doc, int index, KLLayer* layer)
    : KLLayerCommand(doc, QCoreApplication::translate("KLDoc", "Delete Layer"),
                     layer != nullptr ? layer->GetLayerID() : -1),
      mIndex(index),
      mLayer(layer),
      mID(layer != nullptr ? layer->GetLayerID() : -1) {
  if (mLayer != nullptr) mLayer->AddRef();
}

DeleteLayerCommand::~DeleteLayerCommand() {
  if (mLayer != nullptr) mLayer->Release();
}

void DeleteLayerCommand::redoLayers() {
  if (mLayer == nullptr || mDoc->GetLayerAtIndex(mIndex) != mLayer) {
    fail(kZRNotFoundErr, "DeleteLayerCommand::redo()", true);
    return;
  }
  mDoc->DoDeleteLayer(mLayer, mIndex, true);
  // Runs after the deletion because it reads the document's target layer, which the deletion may
  // change.
  aimMaskingBrush();
}

void DeleteLayerCommand::undoLayers() {
  // The layer comes back with the id it had, so later commands that name it still find it.
  if (mDoc->indexOfLayer(mLayer) >= 0 || mIndex < 0 || mIndex > mDoc->layerCount()) {
    fail(kZRNotFoundErr, "DeleteLayerCommand::undo()", true);
    return;
  }
  mDoc->DoAddLayer(mLayer, mIndex, true, 1);
}

// A brush left painting into a deleted layer's mask would paint nowhere.
void DeleteLayerCommand::aimMaskingBrush() {
  HBXToolManager* tools = mDoc->toolManager();
  if (tools == nullptr || tools->CurrentToolName() != kHBXPreviewerToolMaskBrush) return;
  auto* brush = dynamic_cast<HBXBrushToolCtrlrBase*>(tools->CurrentTool());
  KLLayer* target = mDoc->GetTargetLayer();
  if (brush == nullptr || !brush->IsBrushTool() || target == nullptr) return;
  brush->SetSrcImageLayerID(target->GetLayerID());
  if (KLMask* mask = target->GetMaskWithType(kKLMaskTypeBrush)) brush->SetTargetMaskID(target->GetLayerID(), mask->getID());
}
