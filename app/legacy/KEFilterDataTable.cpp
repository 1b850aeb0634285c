#include "KEFilterDataTable.h"

#include <typeinfo>

KEFilterDataTable::KEFilterDataTable(CFStringRef key, const KEFilterParams& params, CFStringRef versionKey)
    : KEFilterData(key), mParams(params), mVersionKey(versionKey) {
  storeDefaults(mParams);
}

KEFilterDataTable::~KEFilterDataTable() = default;

bool KEFilterDataTable::setValue(const ZRString& key, ZRVariant& value, bool) { return setParams(mParams, key, value); }

bool KEFilterDataTable::supportsControl(const ZRString& key) {
  return supportsParam(mParams, key) || KEFilterData::supportsControl(key);
}

void KEFilterDataTable::initWithPresetData(CFMutableDictionaryRef data) {
  KEFilterData::initWithPresetData(data);
  if (data) loadParams(mParams, data);
}

CFMutableDictionaryRef KEFilterDataTable::presetData() {
  setIntValue(mVersionKey, kVersion);
  return KEFilterData::presetData();
}

bool KEFilterDataTable::sameClass(const KEFilterData& other) const { return typeid(*this) == typeid(other); }

bool KEFilterDataTable::paramsEqualAt(std::initializer_list<size_t> indices, const KEFilterData& other) const {
  for (size_t index : indices) {
    if (!paramEqual(mParams[index], other)) return false;
  }
  return true;
}

bool KEFilterDataTable::isEqual(const KEFilterData& other) const {
  return sameClass(other) && paramsEqual(mParams, other) && blendOptionsEqual(other);
}
