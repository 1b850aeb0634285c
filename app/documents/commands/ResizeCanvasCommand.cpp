/*
 * Resizes the canvas and takes the resize back, with one snapshot per layer made in the
 * constructor as the source for undo. Redo flattens the mask bugs, drops their masks and then
 * resizes; undo removes brush masks that came from the flattening, resizes back with the snapshots
 * and rebuilds the bug masks from their saved models. That order matters, since the rebuilt masks
 * belong on the old canvas.
 */
#include "ResizeCanvasCommand.h"

#include "KLDoc.h"
#include "KLLayer.h"
#include "KLMask.h"
#include "LayerUndoObject.h"

#include <ZRImaging/ZRImagingBugModelSelector.h>

#include <ZRDocument/ZRLayer.h>

#include <QCoreApplication>

ResizeCanvasCommand::ResizeCanvasCommand(KLDoc* doc, const ZRPreviewScene& newCanvas, const ZRPreviewScene& oldCanvas,
                                         const ZRPoint& anchor, double newDensity, double oldDensity)
    : KLLayerCommand(doc, QCoreApplication::translate("KLDoc", "Canvas Size")),
      mOldCanvas(oldCanvas),
      mNewCanvas(newCanvas),
      mAnchor(anchor),
      mOldDensity(oldDensity),
      mNewDensity(newDensity) {
  mSnapshots = CFArrayCreateMutable(nullptr, 0, &CBaseCore::sArrayCallbacks);
  if (doc == nullptr) return;
  doc->canvas().cancelCropIfActive();
  for (int32_t i = 0; i < doc->layerCount(); ++i) {
    KLLayer* layer = doc->GetLayerAtIndex(i);
    LayerUndoObject* snapshot = LayerUndoObjectUtils::CreateUndoObjectForLayer(i, doc);
    // A layer that yields no snapshot is left out, so array positions can differ from layer
    // indices: if layer 1 of layers 0 to 2 is skipped, position 1 stands for layer 2. Undo
    // therefore goes by snapshot->layerIndex.
    if (layer == nullptr || snapshot == nullptr) {
      if (snapshot != nullptr) snapshot->Release();
      continue;
    }
    snapshot->layerBounds = ZRLayerGetBounds(layer->GetLayerRef());
    snapshot->layerOrigin = ZRPoint{snapshot->layerBounds.x, snapshot->layerBounds.y};
    CFArrayAppendValue(mSnapshots, snapshot);
    // The array holds its own reference, so the one from creation is given up.
    snapshot->Release();
  }
}

ResizeCanvasCommand::~ResizeCanvasCommand() {
  if (mSnapshots != nullptr) CFRelease(mSnapshots);
}

void ResizeCanvasCommand::updateUI() {
  QList<int> all;
  for (int32_t i = 0; i < mDoc->layerCount(); ++i) {
    if (KLLayer* layer = mDoc->GetLayerAtIndex(i)) layer->ClearThumbnail();
    all.append(i);
  }
  mDoc->LayersChanged(all);
}

void ResizeCanvasCommand::redoLayers() {
  // Flattening comes before the resize, and a failure ends the redo here with the canvas size
  // untouched.
  int32_t result = mDoc->flattenMasksForAllLayers();
  if (result != 0) {
    fail(result, "ResizeCanvasCommand::redo() couldn't flatten the masks", true);
    return;
  }
  for (KLLayer* layer : mDoc->layerArray())
    if (layer->GetMaskWithType(kKLMaskTypeBug) != nullptr) mDoc->removeMask(layer->GetLayerID(), kKLMaskTypeBug);
  mDoc->setDrawingEnabled(false);
  // Drawing is off around the resize and comes back on even when it fails; the failure is reported
  // last, after the views are refreshed.
  result = mDoc->canvas().DoResizeCanvas(mNewCanvas, mNewDensity, mAnchor, nullptr);
  mDoc->canvas().reinitCropIfActive();
  mDoc->setDrawingEnabled(true);
  mDoc->refresh(4);
  updateUI();
  if (result != 0) fail(result, "ResizeCanvasCommand::redo()", false);
}

void ResizeCanvasCommand::undoLayers() {
  // All snapshots are checked against their layers before the first change, so a mismatch does not
  // leave the document half restored.
  for (CFIndex i = 0; i < CFArrayGetCount(mSnapshots); ++i) {
    auto* snapshot = static_cast<LayerUndoObject*>(const_cast<void*>(CFArrayGetValueAtIndex(mSnapshots, i)));
    if (!expect(snapshot->layerIndex, snapshot->layerID, "ResizeCanvasCommand::undo()")) return;
  }
  // A brush mask the layer did not have before (made by flattening its bugs) goes; the
  // others take their pixels back from the snapshots.
  for (CFIndex i = 0; i < CFArrayGetCount(mSnapshots); ++i) {
    auto* snapshot = static_cast<LayerUndoObject*>(const_cast<void*>(CFArrayGetValueAtIndex(mSnapshots, i)));
    KLLayer* layer = mDoc->GetLayerAtIndex(snapshot->layerIndex);
    // A layer that had only mask bugs got its brush mask from the redo and loses it here; a layer
    // that had both keeps the brush mask, and its pixels come from the snapshot.
    if (layer != nullptr && layer->GetMaskWithType(kKLMaskTypeBrush) != nullptr &&
        snapshot->GetMaskImageWithType(kKLMaskTypeBrush) == nullptr)
      mDoc->removeMask(layer->GetLayerID(), kKLMaskTypeBrush);
  }
  mDoc->setDrawingEnabled(false);
  const int32_t result = mDoc->canvas().DoResizeCanvas(mOldCanvas, mOldDensity, mAnchor, mSnapshots);
  if (result == 0) {
    // The mask bugs the resize flattened come back from their models.
    for (CFIndex i = 0; i < CFArrayGetCount(mSnapshots); ++i) {
      auto* snapshot = static_cast<LayerUndoObject*>(const_cast<void*>(CFArrayGetValueAtIndex(mSnapshots, i)));
      CFDictionaryRef models = snapshot->GetMaskBugModelsDict();
      KLLayer* layer = mDoc->GetLayerAtIndex(snapshot->layerIndex);
      if (models == nullptr || layer == nullptr) continue;
      KLMask* mask = nullptr;
      if (layer->CreateMaskWithType(kKLMaskTypeBug, nullptr, mask, false) != 0 || mask == nullptr) continue;
      if (__ZRImagingBugModelSelector* selector = ZRImagingBugModelSelectorCreate()) {
        if (ZRImagingBugModelSelectorInitWithDictionary(selector, models) == 0)
          mDoc->setMaskBugModelSelector(layer->GetLayerID(), mask->getID(), selector, 3);
        ZRImagingBugModelSelectorRelease(selector);
      }
    }
  }
  mDoc->canvas().reinitCropIfActive();
  mDoc->setDrawingEnabled(true);
  mDoc->refresh(4);
  updateUI();
  if (result != 0) fail(result, "ResizeCanvasCommand::undo()", false);
}
