// CropDocumentCommand: the undo record of a destructive crop of a whole document. It keeps
// one snapshot per layer as it was before the crop (its image, bounds, orientation, brush
// mask image and mask-bug models; the images are held, never written) and one crop record
// per layer (the crop rectangle and the resize), with the scene, resize and orientation of
// both sides.
//
// The base command only prepares the masks: redo flattens every layer's mask bugs into its
// brush mask and drops the bug masks (a crop cuts pixels, which bugs do not have); undo
// drops the brush masks, which the snapshots bring back. CropDocumentCommandHard then
// crops every layer (redo) or puts every layer back from its snapshot (undo) through the
// document's crop thread.
//
// A crop that fails on any layer leaves every layer, the canvas, the bounds and the
// densities as they were, and latches the command (its error() is the code; later undos
// and redos do nothing). Bound to the document that made it.
#pragma once

#include "KLLayerCommand.h"

#include <HBX/HBXTypes.h>

#include <ZRCore/ZRGeometry.h>

#include <CoreFoundation/CFArray.h>

class CropDocumentCommand : public KLLayerCommand {
 public:
  CropDocumentCommand(KLDoc* doc, const ZRPreviewScene& oldScene, const ZRPreviewScene& newScene,
                      const HBXResizeInfo& oldInfo, const HBXResizeInfo& newInfo, const ZROrientation& oldOrientation,
                      const ZROrientation& newOrientation);
  ~CropDocumentCommand() override;

  CFArrayRef beforeList() const { return mBefore; }
  CFArrayRef afterList() const { return mAfter; }

 protected:
  void redoLayers() override;
  void undoLayers() override;

  CFMutableArrayRef mBefore = nullptr;  // LayerUndoObject, retained by the array
  CFMutableArrayRef mAfter = nullptr;   // LayerUndoObject, retained by the array
  ZRPreviewScene mOldScene;
  ZRPreviewScene mNewScene;
  HBXResizeInfo mOldInfo;
  HBXResizeInfo mNewInfo;
  ZROrientation mOldOrientation;
  ZROrientation mNewOrientation;
};

class CropDocumentCommandHard : public CropDocumentCommand {
 public:
  using CropDocumentCommand::CropDocumentCommand;
  ~CropDocumentCommandHard() override;

  // One crop of the bound document through the records: drawing off, the layers' crop-time
  // orientations cleared, the crop, the crop tool started again on the result, drawing on.
  int32_t CropDocument(CFArrayRef layers, const ZRPreviewScene& scene, const HBXResizeInfo& info,
                       const ZROrientation& orientation);

 protected:
  void redoLayers() override;
  void undoLayers() override;
};
