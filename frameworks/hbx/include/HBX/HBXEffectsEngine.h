// HBXEffectsEngine: the effects engine of a module: the model it works on and the two
// layers it singles out (the target layer, where edits go, and the tools layer, where tool
// marks are drawn), both kInvalidLayer until set. Used on the main thread.
#pragma once

#include <HBX/HBXExport.h>

#include <stdint.h>

class EEModel;

class HBX_EXPORT HBXEffectsEngine {
 public:
  HBXEffectsEngine();
  virtual ~HBXEffectsEngine();
  HBXEffectsEngine(const HBXEffectsEngine&) = delete;
  HBXEffectsEngine& operator=(const HBXEffectsEngine&) = delete;

  // The model (lent), or null.
  EEModel* model() const { return mModel; }
  // Retains the new model (may be null) and releases the old one.
  void setModel(EEModel* model);

  int32_t targetLayerID() const { return mTargetLayerID; }
  void setTargetLayerID(int32_t layerID) { mTargetLayerID = layerID; }
  int32_t toolsLayerID() const { return mToolsLayerID; }
  void setToolsLayerID(int32_t layerID) { mToolsLayerID = layerID; }

  // Marks every layer above the layer with that id (dirty true) or clears the mark; a
  // layer the model does not hold marks nothing.
  void dirtyAboveLayers(int32_t layerID, bool dirty);

 private:
  EEModel* mModel = nullptr;  // one reference
  int32_t mTargetLayerID;
  int32_t mToolsLayerID;
};
