// EEModel: the layer list of an effects preset or of an image being given effects, made on
// an effects engine (null allowed: a model read from a file for conversion has none). The
// layers are kept in order, bottom first, each with one reference held by the model.
//
// Reference counted (count 1 when made) and a preset (ZRPreset) whose common data are the
// model's own stored keys: the common preset fields; the layers are stored by the models
// that derive from this one.
//
// Threads: the lock (mLayersMutex, recursive) guards the layer list; every change and every
// read of the list takes it. A layer handed out is lent while the model holds it.
#pragma once

#include <HBX/HBXExport.h>

#include <ZRCore/CBaseCore.h>
#include <ZRCore/CBaseMutex.h>
#include <ZRCore/ZRPreset.h>

#include <CoreFoundation/CFDictionary.h>

#include <stdint.h>

#include <vector>

class EEEffectsLayer;
class HBXEffectsEngine;

class HBX_EXPORT EEModel : public CBaseCore, public ZRPreset {
 public:
  // `engine` is borrowed and may be null.
  explicit EEModel(HBXEffectsEngine* engine);
  ~EEModel() override;

  HBXEffectsEngine* engine() const { return mEngine; }

  // Where the model's layers start in the document's layer stack.
  virtual void setModelStackPosition(int32_t position);
  virtual int32_t modelStackPosition() const;
  // Inserts the layer (retained) before the layer at `position` (the count appends). 0;
  // 1005 for a null layer or a position outside 0 .. count.
  virtual int32_t insertAt(EEEffectsLayer* layer, int32_t position);
  // Loads the model's own keys (the common preset fields) from the dictionary (borrowed).
  void initWithPresetData(CFMutableDictionaryRef data) override;
  // Drops the caller's reference.
  void deletePreset() override;
  // The model keeps no defaults of its own: nothing to do.
  virtual void setDefaultPresetData(CFDictionaryRef data);

  int32_t layerCount() const;
  // The layer at the index (lent), or null outside the list.
  EEEffectsLayer* layerAtIndex(int32_t index) const;
  // The first layer with that id (lent), or null; kInvalidLayer finds none.
  EEEffectsLayer* layerWithID(int32_t layerID) const;
  // The index of the layer in the list, or -1.
  int32_t indexOfLayer(const EEEffectsLayer* layer) const;
  // Releases every layer.
  void removeAllLayers();

 protected:
  __ZRMutex* layersMutex() const { return mLayersMutex; }
  // The list itself: only with the lock held.
  std::vector<EEEffectsLayer*>& layers() { return mLayers; }

 private:
  HBXEffectsEngine* mEngine;             // borrowed
  int32_t mStackPosition = 0;
  __ZRMutex* mLayersMutex;               // owned, recursive; guards mLayers
  std::vector<EEEffectsLayer*> mLayers;  // one reference each
};
