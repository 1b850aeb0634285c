// ZRPresetConverterModel: a legacy effects preset read into an engine model (made without
// an effects engine): its master opacity layer at position 0 and, above it in file order,
// one ZRPresetConverterLayer per legacy layer whose filter the model reads (Bleach Bypass,
// Antique, Black & White, Dynamic Contrast, Photo Filter, Vintage). The first layer of
// another kind ends the reading; the layers before it stay.
//
// Preset file form: a top-level dictionary with "layerList", an array of layer
// dictionaries each naming its filter under "filterType", and optionally
// "EEModelUniqueLayerIDs", the unique id of each added layer in order. At most
// ZRPresetConverter::kMaxLayers layers are read, as the converter reads them.
//
// ZRPresetConverterFactory makes such models for a preset manager.
//
// Threads: the engine model's lock guards the layer list (append and insertAt take it);
// the rest runs on the caller's thread.
#pragma once

#include "FilterTypeID.h"

#include <HBX/EEModel.h>

#include <ZRCore/ZRPreset.h>
#include <ZRCore/ZRString.h>

class ZRPresetConverterLayer;

class ZRPresetConverterModel : public EEModel {
 public:
  explicit ZRPresetConverterModel(HBXEffectsEngine* engine);
  ~ZRPresetConverterModel() override;

  // The model keeps no stack position, no defaults and is not deleted through its preset
  // base: the last reference goes with Release.
  void setModelStackPosition(int32_t position) override;
  int32_t modelStackPosition() const override;
  void deletePreset() override;
  void setDefaultPresetData(CFDictionaryRef data) override;

  // The legacy layers of the dictionary (borrowed) above the master opacity layer.
  void initWithPresetData(CFMutableDictionaryRef data) override;

  // +1: a new layer for the legacy filter name, or null for a name the model does not read.
  static ZRPresetConverterLayer* createFromPresetData(const ZRString& name);
  // Whether the name is one of the earlier product's filter names (case-sensitive).
  static bool validFilter(const ZRString& name);

  // Puts the layer (retained) at the top of the list.
  void append(ZRPresetConverterLayer* layer);
  // Inserts the layer (retained) at `position` above the master opacity layer; a position
  // of 0 or below is refused (logged).
  void addEffect(ZRPresetConverterLayer* layer, int32_t position);
};

class ZRPresetConverterFactory : public ZRPresetFactory {
 public:
  ~ZRPresetConverterFactory() override;
  // A new model without an engine, seen through its preset base; the caller owns it.
  ZRPreset* create() override;
};
