// TransformLayerCommand: resamples one layer's pixels and masks through an affine transform
// ("Transform Layer"); undo puts back the image, bounds, brush and hidden masks and bug
// models the layer had when the command was made.
//
// Redo burns the layer's mask bugs into its brush mask (a resampled layer keeps no bugs)
// and resamples on the document's transform worker. A redo or undo that fails leaves the
// layer as it was and latches the command (error()); a first redo that fails makes the
// command obsolete, so the stack does not keep a step that did nothing. Bound to the
// document that made it and to the layer's id.
#pragma once

#include "KLLayerCommand.h"
#include "KLLayerSnapshot.h"

#include <ZRCore/ZRAffineTransform.h>

class TransformLayerCommand : public KLLayerCommand {
 public:
  // `firstResult` (lent, may be null) receives the result of the first redo, which the push
  // runs; the caller learns of a failure even though the stack then drops the command.
  TransformLayerCommand(KLDoc* doc, int index, const ZRAffineTransform& transform, int32_t* firstResult = nullptr);
  ~TransformLayerCommand() override;
  const ZRAffineTransform& transform() const { return mTransform; }
  int index() const { return mIndex; }

 protected:
  void redoLayers() override;
  void undoLayers() override;

 private:
  int mIndex;
  int32_t mLayerID;
  ZRAffineTransform mTransform;
  KLLayerSnapshot mBefore;
  int32_t* mFirstResult;  // lent until the first redo
  bool mFirst = true;
};
