// ZRPresetConverterLayer: one layer of a legacy effects preset read into an engine model:
// the legacy filter name it was made for, the filter record of its type (made by the record
// factory; none for a type without a record), the unique layer id the preset gave it and
// its position in the model. Reference counted (count 1 when made).
#pragma once

#include "FilterTypeID.h"

#include <HBX/EEEffectsLayer.h>

#include <ZRCore/ZRString.h>

class KEFilterData;

class ZRPresetConverterLayer : public EEEffectsLayer {
 public:
  ZRPresetConverterLayer(const ZRString& name, FilterTypeID type);
  ~ZRPresetConverterLayer() override;
  ZRPresetConverterLayer(const ZRPresetConverterLayer&) = delete;
  ZRPresetConverterLayer& operator=(const ZRPresetConverterLayer&) = delete;

  const ZRString& name() const { return mName; }
  // The layer's record (lent), or null; every identifier names the one record.
  EEFilterData* filterDataFromID(const ZRString& identifier) override;
  KEFilterData* filterData() const { return mFilterData; }
  const ZRString& uniqueLayerID() const { return mUniqueLayerID; }
  void setUniqueLayerID(const ZRString& identifier) { mUniqueLayerID = identifier; }
  int32_t modelPosition() const { return mModelPosition; }
  void setModelPosition(int32_t position) { mModelPosition = position; }

 private:
  ZRString mName;
  KEFilterData* mFilterData;  // one reference, or null
  ZRString mUniqueLayerID;
  int32_t mModelPosition = 0;
};
