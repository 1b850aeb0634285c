// DeleteLayerCommand: "Delete Layer" takes one layer out of its document; undo puts the same
// layer back at its index with its id. When the masking brush is the current tool it is
// aimed at the document's target layer afterwards.
#pragma once

#include "KLLayerCommand.h"

class DeleteLayerCommand : public KLLayerCommand {
 public:
  DeleteLayerCommand(KLDoc* doc, int index, KLLayer* layer);
  ~DeleteLayerCommand() override;

 protected:
  void redoLayers() override;
  void undoLayers() override;

 private:
  void aimMaskingBrush();

  int mIndex;
  KLLayer* mLayer;  // retained
  int32_t mID;
};
