// An action reference: a chain of forms. The first form names the item asked for; each
// further form names the container of the one before it.
#pragma once

#include <PSHostAPI/PIActions.h>

#include <string>
#include <vector>

struct CPSReferenceForm {
  DescriptorFormID form = 0;
  DescriptorClassID classID = 0;
  uint32_t key = 0;        // formProperty: the property; formEnumerated: the enumeration type
  uint32_t enumValue = 0;  // formEnumerated
  int64_t number = 0;      // formIndex, formIdentifier (unsigned 32-bit), formOffset (signed)
  std::string name;        // formName, UTF-8

  bool operator==(const CPSReferenceForm& other) const = default;
};

class CPSReference {
 public:
  void Add(CPSReferenceForm form) { mForms.push_back(std::move(form)); }
  const std::vector<CPSReferenceForm>& Forms() const { return mForms; }
  bool Empty() const { return mForms.empty(); }
  // The forms after the first.
  CPSReference Container() const;

  bool operator==(const CPSReference& other) const { return mForms == other.mForms; }

 private:
  std::vector<CPSReferenceForm> mForms;
};
