// KEFilterDataPresetFactory: the one place that turns a layer's legacy filter type into a new
// record of the matching class, built with the filter-type key and holding its defaults,
// ready to be loaded from the layer's dictionary.
//
// A type that names no record class (0, 1, 25 to 999, above 1000, negative) gives null and
// makes nothing; the caller reports it.
#pragma once

#include "FilterTypeID.h"
#include "KEFilterData.h"

#include <ZRCore/ZRPreset.h>

class KEFilterDataPresetFactory : public ZRPresetFactory {
 public:
  explicit KEFilterDataPresetFactory(FilterTypeID type) : mType(type) {}
  ~KEFilterDataPresetFactory() override;

  // A new record of the stored type (reference count 1, owned by the caller), or null.
  KEFilterData* create() override;
  // A new record of `type` (reference count 1, owned by the caller), or null.
  static KEFilterData* create(FilterTypeID type);

  FilterTypeID type() const { return mType; }

 private:
  FilterTypeID mType;
};
