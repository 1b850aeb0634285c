#include <HBX/EEModel.h>

#include <HBX/EEEffectsLayer.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRMutex.h>

EEModel::EEModel(HBXEffectsEngine* engine) : mEngine(engine), mLayersMutex(ZRMutexCreate()) {}

EEModel::~EEModel() {
  removeAllLayers();
  if (mLayersMutex) ZRMutexRelease(mLayersMutex);
}

void EEModel::setModelStackPosition(int32_t position) { mStackPosition = position; }

int32_t EEModel::modelStackPosition() const { return mStackPosition; }

int32_t EEModel::insertAt(EEEffectsLayer* layer, int32_t position) {
  StMutexLocker lock(mLayersMutex);
  if (!layer || position < 0 || position > static_cast<int32_t>(mLayers.size())) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  layer->AddRef();
  mLayers.insert(mLayers.begin() + position, layer);
  return kZRNoErr;
}

void EEModel::initWithPresetData(CFMutableDictionaryRef data) {
  if (!data) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return;
  }
  ZRPreset::initWithPresetData(data);
}

void EEModel::deletePreset() { Release(); }

void EEModel::setDefaultPresetData(CFDictionaryRef) {}

int32_t EEModel::layerCount() const {
  StMutexLocker lock(mLayersMutex);
  return static_cast<int32_t>(mLayers.size());
}

EEEffectsLayer* EEModel::layerAtIndex(int32_t index) const {
  StMutexLocker lock(mLayersMutex);
  if (index < 0 || index >= static_cast<int32_t>(mLayers.size())) return nullptr;
  return mLayers[static_cast<size_t>(index)];
}

EEEffectsLayer* EEModel::layerWithID(int32_t layerID) const {
  if (layerID == EEEffectsLayer::kInvalidLayer) return nullptr;
  StMutexLocker lock(mLayersMutex);
  for (EEEffectsLayer* layer : mLayers) {
    if (layer->layerID() == layerID) return layer;
  }
  return nullptr;
}

int32_t EEModel::indexOfLayer(const EEEffectsLayer* layer) const {
  StMutexLocker lock(mLayersMutex);
  for (size_t i = 0; i < mLayers.size(); ++i) {
    if (mLayers[i] == layer) return static_cast<int32_t>(i);
  }
  return -1;
}

void EEModel::removeAllLayers() {
  std::vector<EEEffectsLayer*> removed;
  {
    StMutexLocker lock(mLayersMutex);
    removed.swap(mLayers);
  }
  // Released outside the lock: a layer's destructor may reach back into a model.
  for (EEEffectsLayer* layer : removed) layer->Release();
}
