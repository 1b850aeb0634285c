// ResizeCanvasCommand: the undo record of a canvas resize. Redo gives the document the new
// canvas and density and moves every layer by the anchor (mask bugs are flattened into the
// brush masks first: they do not follow a move of the canvas); undo puts the old canvas
// and density back and every layer's origin and masks from the snapshots taken when the
// command was made. Bound to the document that made it; a failure latches it (error()).
#pragma once

#include "KLLayerCommand.h"

#include <ZRCore/ZRGeometry.h>

#include <CoreFoundation/CFArray.h>

class ResizeCanvasCommand : public KLLayerCommand {
 public:
  ResizeCanvasCommand(KLDoc* doc, const ZRPreviewScene& newCanvas, const ZRPreviewScene& oldCanvas,
                      const ZRPoint& anchor, double newDensity, double oldDensity);
  ~ResizeCanvasCommand() override;

  // Every layer drops its thumbnail and the layers are reported changed.
  void updateUI();

 protected:
  void redoLayers() override;
  void undoLayers() override;

 private:
  ZRPreviewScene mOldCanvas;
  ZRPreviewScene mNewCanvas;
  ZRPoint mAnchor;
  double mOldDensity;
  double mNewDensity;
  CFMutableArrayRef mSnapshots = nullptr;  // LayerUndoObject, retained by the array
};
