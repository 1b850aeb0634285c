// Trimming layers to a box: the undoable trim and the cut it runs.
#include "KLDoc.h"

#include "KLEmitter.h"
#include "KLLayer.h"
#include "KLLayerSnapshot.h"
#include "LayerUndoObject.h"
#include "TrimLayersCommand.h"
#include "ZRRenderer.h"

#include <HBX/HBXToolCtrlrBase.h>
#include <HBX/HBXToolManager.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <vector>

int32_t KLDoc::TrimLayers(const QList<int>& indexes, ZRPreviewScene scene) {
  HBXUndoStack* stack = undoStack();
  if (stack == nullptr) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  int32_t result = 0;
  // The push runs the command at once, and it reports through &result. That is a local variable,
  // so the pointer is valid only until this method returns.
  stack->push(new TrimLayersCommand(this, indexes, scene, &result));
  return result;
}

int32_t KLDoc::DoTrimLayers(const QList<int>& indexes, ZRRect rect) {
  // All layers are recorded before any is cut, so a missing layer or a failed snapshot ends the
  // call with nothing changed.
  std::vector<KLLayerSnapshot> before(static_cast<size_t>(indexes.size()));
  for (int i = 0; i < indexes.size(); ++i) {
    KLLayer* layer = GetLayer(indexes.at(i));
    const int32_t result = layer != nullptr ? before[static_cast<size_t>(i)].take(layer) : kZRNotFoundErr;
    if (result != 0) {
      ZRLogUTF8("KLDoc::DoTrimLayers() layer %d: %d\n", indexes.at(i), result);
      return result;
    }
  }
  int32_t result = 0;
  int cut = 0;
  // cut also counts the layer that failed. With indexes 4, 2, 7 and a failure at layer 2, the loop
  // ends with cut at 2: positions 0 and 1 are restored, and cut - 1 names layer 2 in the log.
  for (; cut < indexes.size() && result == 0; ++cut) {
    auto* record = new LayerUndoObject();
    record->document = this;
    record->layerIndex = indexes.at(cut);
    record->cropRect = rect;
    result = ZRRenderer::CropLayer(GetLayer(indexes.at(cut)), record, false);
    record->Release();
  }
  if (result != 0) {
    // Nothing of a failed trim stays: the layers cut before the one that failed go back.
    for (int i = 0; i < cut; ++i) before[static_cast<size_t>(i)].restore(this, GetLayer(indexes.at(i)));
    ZRLogUTF8("KLDoc::DoTrimLayers() layer %d: %d\n", indexes.at(cut - 1), result);
    return result;
  }
  trimLayersDone(indexes);
  return 0;
}

void KLDoc::trimLayersDone(const QList<int>& indexes) {
  // LayersChanged is handed a copy, as the caller's list is const.
  QList<int> changed = indexes;
  mDirty = 1;
  LayersChanged(changed);
  refresh(4);
  if (HBXToolManager* tools = toolManager())
    if (HBXToolCtrlrBase* trim = tools->GetTool(kHBXPreviewerToolTrim)) trim->ResetState();
  KLEmitter::getSharedInstance()->emitHideToolbarCommitWidget();
  reinitCropIfActive();
}
