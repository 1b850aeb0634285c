// One value of an action descriptor: its type and the data of that type. Objects and
// references are held as shared, never-changed copies, so copying a value is cheap and a
// caller's later changes to what it put never reach the stored value.
#pragma once

#include <PSHostAPI/PIActions.h>

#include <memory>
#include <string>
#include <vector>

class CPSDescriptor;
class CPSReference;

struct CPSValue {
  DescriptorTypeID type = 0;
  int64_t integer = 0;     // 'long', 'comp', 'bool' (0/1), 'enum' value
  double number = 0.0;     // 'doub', 'UntF'
  uint32_t code = 0;       // the unit ('UntF'), enumeration type ('enum') or class ('Objc', 'type')
  std::u16string text;     // 'TEXT'
  std::vector<uint8_t> bytes;  // 'tdta'; 'alis' as the item's UTF-8 path
  std::shared_ptr<const CPSDescriptor> object;     // 'Objc'
  std::shared_ptr<const CPSReference> reference;   // 'obj '

  static CPSValue Integer(int32_t value);
  static CPSValue Integer64(int64_t value);
  static CPSValue Float(double value);
  static CPSValue UnitFloat(uint32_t unit, double value);
  static CPSValue Boolean(bool value);
  static CPSValue Enumerated(uint32_t enumType, uint32_t value);
  static CPSValue Text(std::u16string value);
  static CPSValue Object(uint32_t classID, const CPSDescriptor& value);
  static CPSValue Class(uint32_t classID);
  static CPSValue Reference(const CPSReference& value);
  static CPSValue Alias(std::string path);
  static CPSValue Data(std::vector<uint8_t> value);

  bool operator==(const CPSValue& other) const;
};
