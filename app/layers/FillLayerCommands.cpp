/*
 * Each command retains what it needs to move between the two states: the layer itself for an added
 * fill, and for an edit the image, blend mode and opacity from both sides. Their redo methods test
 * mDone first, because the change is already in place on the first run.
 */
#include "FillLayerCommands.h"

#include "KLDoc.h"
#include "KLEmitter.h"
#include "KLLayer.h"

#include <ZRCore/ZRImage.h>

#include <QCoreApplication>

NewFillLayerCommand::NewFillLayerCommand(KLDoc* doc, int index, KLLayer* layer)
    : HBXUndoCommand(QCoreApplication::translate("KLDoc", "New Color Fill Layer"), -1),
      mDoc(doc),
      mIndex(index),
      mLayer(layer) {
  if (mLayer != nullptr) mLayer->AddRef();
}

NewFillLayerCommand::~NewFillLayerCommand() {
  if (mLayer != nullptr) mLayer->Release();
}

void NewFillLayerCommand::redoCommand() {
  if (!mDone) {
    mDone = true;
    return;
  }
  if (mLayer == nullptr) return;
  // Listeners hear of the added layer only when DoAddLayer returns 0.
  if (mDoc->DoAddLayer(mLayer, mIndex, false, 0) == 0)
    KLEmitter::getSharedInstance()->emitLayersAdded(mDoc->docID(), mIndex, 1, true);
}

void NewFillLayerCommand::undoCommand() {
  // The layer now at the index is the one to take out; it is kept for the next redo.
  KLLayer* layer = mDoc->GetLayer(mIndex);
  if (layer == nullptr) return;
  // Retained before the held layer is released, because the two can be the same object; this
  // reference also carries the layer past the delete below.
  layer->AddRef();
  if (mLayer != nullptr) mLayer->Release();
  mLayer = layer;
  mDoc->DoDeleteLayer(layer, mIndex, 1);
}

EditFillLayerCommand::EditFillLayerCommand(KLDoc* doc, int index, KLLayer* layer, __ZRImage* previous,
                                           ZRBlendMode previousMode, int previousOpacity)
    : HBXUndoCommand(QCoreApplication::translate("KLDoc", "Edit Color Fill Layer"), -1),
      mDoc(doc),
      mIndex(index),
      mLayer(layer),
      mPrevious(previous),
      mPreviousMode(previousMode),
      mPreviousOpacity(previousOpacity),
      mNextMode(layer != nullptr ? layer->GetBlendMode() : previousMode),
      mNextOpacity(layer != nullptr ? layer->GetOpacity(1) : previousOpacity) {
  if (mLayer != nullptr) {
    mLayer->AddRef();
    // The edited image is retained now so that a later redo can put it back after undo has
    // replaced it.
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
  if (mLayer == nullptr) return;
  // Without an image the layer keeps its present one, and only blend mode and opacity change.
  if (image != nullptr) mLayer->UpdateWithNewImage(image, ZRImageGetBounds(image));
  mLayer->SetBlendMode(mode, false);
  mLayer->SetOpacity(opacity, 1, false);
}

void EditFillLayerCommand::redoCommand() {
  // The first run skips the edit but still refreshes the preview and reports the layer as changed.
  if (mDone) apply(mNext, mNextMode, mNextOpacity);
  mDone = true;
  mDoc->flushPreviewVRAMCache();
  mDoc->refresh(4);
  mDoc->LayerChanged(mIndex);
}

void EditFillLayerCommand::undoCommand() {
  apply(mPrevious, mPreviousMode, mPreviousOpacity);
  mDoc->flushPreviewVRAMCache();
  mDoc->refresh(4);
  mDoc->LayerChanged(mIndex);
}
