/*
 * Records a fill layer that was added or edited before the push, so the first redo changes neither
 * the list nor the look and just sets mDone. The add command then moves one retained layer in and
 * out of the list, while the edit command keeps two sets of image, blend mode and opacity and
 * applies one or the other. Both check the layer by index and id before undoing.
 */
#include "FillLayerCommands.h"

#include "KLDoc.h"
#include "KLEmitter.h"
#include "KLLayer.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>

#include <QCoreApplication>

NewFillLayerCommand::NewFillLayerCommand(KLDoc* doc, int index, KLLayer* layer)
    : KLLayerCommand(doc, QCoreApplication::translate("KLDoc", "New Color Fill Layer"),
                     layer != nullptr ? layer->GetLayerID() : -1),
      mIndex(index),
      mLayer(layer),
      mID(layer != nullptr ? layer->GetLayerID() : -1) {
  if (mLayer != nullptr) mLayer->AddRef();
}

NewFillLayerCommand::~NewFillLayerCommand() {
  if (mLayer != nullptr) mLayer->Release();
}

void NewFillLayerCommand::redoLayers() {
  if (!mDone) {
    mDone = true;
    return;
  }
  // Without the last test a layer still in the document would be inserted a second time. An index
  // equal to the count is accepted and appends.
  if (mLayer == nullptr || mIndex < 0 || mIndex > mDoc->layerCount() || mDoc->indexOfLayer(mLayer) >= 0) {
    fail(kZRNotFoundErr, "NewFillLayerCommand::redo()", true);
    return;
  }
  // Back with its id, so the commands after this one still find it.
  if (mDoc->DoAddLayer(mLayer, mIndex, false, 1) == 0 && mDoc->hasPreview())
    mDoc->services().emitter().emitLayersAdded(mDoc->docID(), mIndex, 1, true);
}

void NewFillLayerCommand::undoLayers() {
  if (!expect(mIndex, mID, "NewFillLayerCommand::undo()")) return;
  mDoc->DoDeleteLayer(mLayer, mIndex, 1);
}

EditFillLayerCommand::EditFillLayerCommand(KLDoc* doc, int index, KLLayer* layer, __ZRImage* previous,
                                           ZRBlendMode previousMode, int previousOpacity)
    : KLLayerCommand(doc, QCoreApplication::translate("KLDoc", "Edit Color Fill Layer"),
                     layer != nullptr ? layer->GetLayerID() : -1),
      mIndex(index),
      mLayer(layer),
      mID(layer != nullptr ? layer->GetLayerID() : -1),
      mPrevious(previous),
      mPreviousMode(previousMode),
      mPreviousOpacity(previousOpacity),
      mNextMode(layer != nullptr ? layer->GetBlendMode() : previousMode),
      mNextOpacity(layer != nullptr ? layer->GetOpacity(1) : previousOpacity) {
  if (mLayer != nullptr) {
    mLayer->AddRef();
    // The edit is already in the layer, so the image read here is the after side. A layer without
    // one leaves mNext null, and redo then sets only mode and opacity.
    mNext = mLayer->GetLayerRef() != nullptr ? ZRLayerGetImage(mLayer->GetLayerRef()) : nullptr;
    if (mNext != nullptr) ZRImageRetain(mNext);
  }
  if (mPrevious != nullptr) ZRImageRetain(mPrevious);
}

EditFillLayerCommand::~EditFillLayerCommand() {
  if (mNext != nullptr) ZRImageRelease(mNext);
  if (mPrevious != nullptr) ZRImageRelease(mPrevious);
  if (mLayer != nullptr) mLayer->Release();
}

void EditFillLayerCommand::apply(__ZRImage* image, ZRBlendMode mode, int opacity) {
  if (image != nullptr) mLayer->UpdateImageInPlace(image);
  mLayer->SetBlendMode(mode, false);
  mLayer->SetOpacity(opacity, 1, false);
}

void EditFillLayerCommand::redoLayers() {
  if (!expect(mIndex, mID, "EditFillLayerCommand::redo()")) return;
  // Only the apply is skipped the first time; the cache flush, refresh and change notice still
  // run, so the edit made before the push gets shown.
  if (mDone) apply(mNext, mNextMode, mNextOpacity);
  mDone = true;
  mDoc->flushPreviewVRAMCache();
  mDoc->refresh(4);
  mDoc->LayerChanged(mIndex);
}

void EditFillLayerCommand::undoLayers() {
  if (!expect(mIndex, mID, "EditFillLayerCommand::undo()")) return;
  apply(mPrevious, mPreviousMode, mPreviousOpacity);
  mDoc->flushPreviewVRAMCache();
  mDoc->refresh(4);
  mDoc->LayerChanged(mIndex);
}
