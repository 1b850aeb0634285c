// TransformLayerCommand: moves one layer's pixels and masks through an affine transform;
// undo puts back the image, bounds and masks the layer had before.
#pragma once

#include <HBX/HBXUndoCommand.h>

#include <ZRCore/ZRAffineTransform.h>
#include <ZRCore/ZRImageTypes.h>

class KLDoc;

class TransformLayerCommand : public HBXUndoCommand {
 public:
  TransformLayerCommand(KLDoc* doc, int index, const ZRAffineTransform& transform);
  ~TransformLayerCommand() override;
  const ZRAffineTransform& transform() const { return mTransform; }
  int32_t result() const { return mResult; }

 protected:
  void redoCommand() override;
  void undoCommand() override;

 private:
  void releaseSnapshot();

  KLDoc* mDoc;
  int mIndex;
  ZRAffineTransform mTransform;
  __ZRImage* mImage = nullptr;  // retained: the image before the transform
  ZRRect mBounds{0, 0, 0, 0};
  __ZRImage* mMasks[3] = {nullptr, nullptr, nullptr};  // retained, by mask type
  int32_t mResult = 0;
};
