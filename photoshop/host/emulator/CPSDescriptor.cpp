#include "CPSDescriptor.h"

#include "CPSReference.h"

#include <cstring>

CPSValue CPSValue::Integer(int32_t value) {
  CPSValue v;
  v.type = typeInteger;
  v.integer = value;
  return v;
}
CPSValue CPSValue::Integer64(int64_t value) {
  CPSValue v;
  v.type = typeLargeInteger;
  v.integer = value;
  return v;
}
CPSValue CPSValue::Float(double value) {
  CPSValue v;
  v.type = typeFloat;
  v.number = value;
  return v;
}
CPSValue CPSValue::UnitFloat(uint32_t unit, double value) {
  CPSValue v;
  v.type = typeUnitFloat;
  v.code = unit;
  v.number = value;
  return v;
}
CPSValue CPSValue::Boolean(bool value) {
  CPSValue v;
  v.type = typeBoolean;
  v.integer = value ? 1 : 0;
  return v;
}
CPSValue CPSValue::Enumerated(uint32_t enumType, uint32_t value) {
  CPSValue v;
  v.type = typeEnumerated;
  v.code = enumType;
  v.integer = value;
  return v;
}
CPSValue CPSValue::Text(std::u16string value) {
  CPSValue v;
  v.type = typeChar;
  v.text = std::move(value);
  return v;
}
CPSValue CPSValue::Object(uint32_t classID, const CPSDescriptor& value) {
  CPSValue v;
  v.type = typeObject;
  v.code = classID;
  v.object = std::make_shared<const CPSDescriptor>(value);
  return v;
}
CPSValue CPSValue::Class(uint32_t classID) {
  CPSValue v;
  v.type = typeType;
  v.code = classID;
  return v;
}
CPSValue CPSValue::Reference(const CPSReference& value) {
  CPSValue v;
  v.type = typeObjectReference;
  v.reference = std::make_shared<const CPSReference>(value);
  return v;
}
CPSValue CPSValue::Alias(std::string path) {
  CPSValue v;
  v.type = typeAlias;
  v.bytes.assign(path.begin(), path.end());
  return v;
}
CPSValue CPSValue::Data(std::vector<uint8_t> value) {
  CPSValue v;
  v.type = typeRawData;
  v.bytes = std::move(value);
  return v;
}

bool CPSValue::operator==(const CPSValue& other) const {
  if (type != other.type || integer != other.integer || code != other.code || text != other.text ||
      bytes != other.bytes)
    return false;
  // Compared by value bits, so a stored NaN equals itself.
  if (std::memcmp(&number, &other.number, sizeof number) != 0) return false;
  if (static_cast<bool>(object) != static_cast<bool>(other.object)) return false;
  if (object && !(*object == *other.object)) return false;
  if (static_cast<bool>(reference) != static_cast<bool>(other.reference)) return false;
  return !reference || *reference == *other.reference;
}

void CPSDescriptor::Put(DescriptorKeyID key, CPSValue value) {
  mPutTrace.push_back(key);
  for (auto& entry : mEntries) {
    if (entry.first == key) {
      entry.second = std::move(value);
      return;
    }
  }
  mEntries.emplace_back(key, std::move(value));
}

const CPSValue* CPSDescriptor::Find(DescriptorKeyID key) const {
  for (const auto& entry : mEntries)
    if (entry.first == key) return &entry.second;
  return nullptr;
}

bool CPSDescriptor::Erase(DescriptorKeyID key) {
  for (auto it = mEntries.begin(); it != mEntries.end(); ++it) {
    if (it->first == key) {
      mEntries.erase(it);
      return true;
    }
  }
  return false;
}

void CPSDescriptor::Clear() {
  mEntries.clear();
  mPutTrace.clear();
}

CPSReference CPSReference::Container() const {
  CPSReference container;
  if (mForms.size() > 1) container.mForms.assign(mForms.begin() + 1, mForms.end());
  return container;
}
