/*
 * Takes over the record the factory makes for the layer's type and releases it with the layer; a
 * null record is allowed throughout.
 */
#include "ZRPresetConverterLayer.h"

#include "KEFilterDataPresetFactory.h"

ZRPresetConverterLayer::ZRPresetConverterLayer(const ZRString& name, FilterTypeID type)
    : mName(name), mFilterData(KEFilterDataPresetFactory::create(type)) {}

ZRPresetConverterLayer::~ZRPresetConverterLayer() {
  if (mFilterData) mFilterData->Release();
}

EEFilterData* ZRPresetConverterLayer::filterDataFromID(const ZRString&) { return mFilterData; }
