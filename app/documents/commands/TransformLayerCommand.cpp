#include "TransformLayerCommand.h"

#include "KLDoc.h"
#include "KLEmitter.h"
#include "KLLayer.h"

#include <ZRCore/ZRErrors.h>
#include <ZRDocument/ZRLayer.h>

#include <QCoreApplication>

TransformLayerCommand::TransformLayerCommand(KLDoc* doc, int index, const ZRAffineTransform& transform,
                                             int32_t* firstResult)
    : KLLayerCommand(doc, QCoreApplication::translate("KLDoc", "Transform Layer")),
      mIndex(index),
      mLayerID(idAt(index)),
      mTransform(transform),
      mFirstResult(firstResult) {
  setLayerID(mLayerID);
  if (mFirstResult != nullptr) *mFirstResult = 0;
  KLLayer* layer = doc != nullptr ? doc->GetLayer(index) : nullptr;
  if (layer == nullptr) {
    fail(kZRNotFoundErr, "TransformLayerCommand() no layer", true);
  } else if (const int32_t result = mBefore.take(layer); result != 0) {
    fail(result, "TransformLayerCommand() couldn't keep the layer", true);
  }
  // A command latched here never runs; its push still reports the failure.
  if (error() != 0) {
    if (mFirstResult != nullptr) *mFirstResult = error();
    setObsolete(true);
  }
}

TransformLayerCommand::~TransformLayerCommand() = default;

void TransformLayerCommand::redoLayers() {
  const bool first = mFirst;
  mFirst = false;
  int32_t result = 0;
  if (expect(mIndex, mLayerID, "TransformLayerCommand::redo()")) {
    KLLayer* layer = mDoc->GetLayer(mIndex);
    // Bugs cannot be resampled: they are burnt into the brush mask, which is.
    result = mDoc->flattenMasksForLayer(mLayerID);
    if (result == 0 && layer->GetMaskWithType(kKLMaskTypeBug) != nullptr) result = layer->RemoveMask(kKLMaskTypeBug);
    if (result == 0) result = mDoc->layerTransforms().DoTransformLayer(mIndex, mTransform);
    if (result != 0) {
      // The burnt masks go back with the rest of the layer.
      const int32_t restored = mBefore.restore(mDoc, layer);
      fail(result, "TransformLayerCommand::redo()", false);
      if (restored != 0) fail(restored, "TransformLayerCommand::redo() couldn't put the layer back", true);
      mDoc->refresh(4);
    } else {
      // The resampled layer is where the next transform starts from: the box and the
      // orientation that Escape and Cancel go back to follow it.
      mDoc->layerTransforms().SetTransformToolForLayer(layer);
      QList<int> rows{mIndex};
      mDoc->LayersChanged(rows);
      mDoc->services().emitter().emitLayerChanged(mLayerID);
    }
  } else {
    result = error();
  }
  if (first) {
    if (mFirstResult != nullptr) *mFirstResult = result;
    mFirstResult = nullptr;
    if (result != 0) setObsolete(true);
  }
}

void TransformLayerCommand::undoLayers() {
  if (!expect(mIndex, mLayerID, "TransformLayerCommand::undo()")) return;
  KLLayer* layer = mDoc->GetLayer(mIndex);
  const int32_t result = mBefore.restore(mDoc, layer);
  mDoc->canvas().reinitCropIfActive();
  if (result != 0) {
    fail(result, "TransformLayerCommand::undo()", true);
    return;
  }
  // The layer's pixels as they were, where their bounds place them: the orientation the
  // snapshot holds is the transform that was pending when the commit was made.
  layer->SetOrientation(KLLayer::PlacedOrientation(ZRLayerGetBounds(layer->GetLayerRef())));
  mDoc->SetDirty(1);
  mDoc->layerTransforms().SetTransformToolForLayer(layer);
  QList<int> rows{mIndex};
  mDoc->LayersChanged(rows);
  mDoc->services().emitter().emitTransformFinished(mIndex);
  mDoc->services().emitter().emitLayerChanged(mLayerID);
}
