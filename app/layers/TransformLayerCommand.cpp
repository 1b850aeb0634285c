/*
 * Transforms one layer through the document and undoes it by putting back retained images, so no
 * inverse transform or resampling is involved. Each redo first replaces the snapshot with the
 * layer's current image, bounds and masks. Undo relies on that snapshot and does nothing if the
 * last redo failed or found no image.
 */
#include "TransformLayerCommand.h"

#include "KLDoc.h"
#include "KLLayer.h"
#include "KLMask.h"

#include <ZRCore/ZRImage.h>
#include <ZRDocument/ZRLayer.h>

#include <QCoreApplication>

TransformLayerCommand::TransformLayerCommand(KLDoc* doc, int index, const ZRAffineTransform& transform)
    : HBXUndoCommand(QCoreApplication::translate("KLDoc", "Transform Layer"), -1),
      mDoc(doc),
      mIndex(index),
      mTransform(transform) {
  if (KLLayer* layer = doc->GetLayer(index)) setLayerID(layer->GetLayerID());
}

TransformLayerCommand::~TransformLayerCommand() { releaseSnapshot(); }

void TransformLayerCommand::releaseSnapshot() {
  if (mImage != nullptr) ZRImageRelease(mImage);
  mImage = nullptr;
  // Iterates by reference so that the array slots themselves become null and a second call
  // releases nothing twice.
  for (__ZRImage*& mask : mMasks) {
    if (mask != nullptr) ZRImageRelease(mask);
    mask = nullptr;
  }
}

void TransformLayerCommand::redoCommand() {
  releaseSnapshot();
  KLLayer* layer = mDoc->GetLayer(mIndex);
  if (layer == nullptr) {
    mResult = -1;
    return;
  }
  // The transform makes new images, so the old ones stay as they are and can come back.
  mImage = ZRLayerGetImage(layer->GetLayerRef());
  if (mImage != nullptr) ZRImageRetain(mImage);
  mBounds = ZRLayerGetBounds(layer->GetLayerRef());
  // The mask type is the index into mMasks, which has three slots, so kKLMaskTypeCount must not
  // exceed 3.
  for (KLMaskType type = 0; type < kKLMaskTypeCount; ++type) {
    KLMask* mask = layer->GetMaskWithType(type);
    mMasks[type] = mask != nullptr ? mask->getMaskImage() : nullptr;
    if (mMasks[type] != nullptr) ZRImageRetain(mMasks[type]);
  }
  mResult = mDoc->DoTransformLayer(mIndex, mTransform);
}

void TransformLayerCommand::undoCommand() {
  KLLayer* layer = mDoc->GetLayer(mIndex);
  if (layer == nullptr || mImage == nullptr || mResult != 0) return;
  layer->UpdateWithNewImage(mImage, mBounds);
  for (KLMaskType type = 0; type < kKLMaskTypeCount; ++type)
    if (mMasks[type] != nullptr) layer->UpdateMaskWithNewImage(type, mMasks[type]);
  // The images were put back on the layer directly, so the document is marked as changed here.
  mDoc->SetDirty(1);
}
