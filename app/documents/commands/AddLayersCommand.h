// AddLayersCommand: "Add Layer" (or "Add Layers") for layers that a load has already put
// into the document (a photo or a copied layer added as layers). The push's redo only notes
// which layers they are; undo takes them out and a later redo puts the same layers back.
#pragma once

#include "KLLayerCommand.h"

class AddLayersCommand : public KLLayerCommand {
 public:
  AddLayersCommand(KLDoc* doc, int first, int count);
  ~AddLayersCommand() override;

 protected:
  void redoLayers() override;
  void undoLayers() override;

 private:
  int mFirst;
  int mCount;
  QList<KLLayer*> mLayers;  // retained from the first redo, top first
  bool mRecorded = false;
};
