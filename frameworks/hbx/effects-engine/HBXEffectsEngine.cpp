/*
 * Holds one counted reference to the current model and sets the dirty flag on the layers above a
 * given one.
 */
#include <HBX/HBXEffectsEngine.h>

#include <HBX/EEEffectsLayer.h>
#include <HBX/EEModel.h>

HBXEffectsEngine::HBXEffectsEngine()
    : mTargetLayerID(EEEffectsLayer::kInvalidLayer), mToolsLayerID(EEEffectsLayer::kInvalidLayer) {}

HBXEffectsEngine::~HBXEffectsEngine() { setModel(nullptr); }

void HBXEffectsEngine::setModel(EEModel* model) {
  // Adding the new reference before releasing the old keeps the model alive when it is set again.
  if (model) model->AddRef();
  if (mModel) mModel->Release();
  mModel = model;
}

void HBXEffectsEngine::dirtyAboveLayers(int32_t layerID, bool dirty) {
  if (!mModel) return;
  const int32_t index = mModel->indexOfLayer(mModel->layerWithID(layerID));
  if (index < 0) return;
  const int32_t count = mModel->layerCount();
  // The named layer itself is skipped: index 1 of 4 touches 2 and 3.
  for (int32_t i = index + 1; i < count; ++i) {
    if (EEEffectsLayer* layer = mModel->layerAtIndex(i)) layer->setDirty(dirty);
  }
}
