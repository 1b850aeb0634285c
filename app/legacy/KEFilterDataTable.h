// KEFilterDataTable: the common form of the legacy records whose parameters are plain
// integers, reals and booleans: one parameter table (KEFilterParam) and a version key. The
// table drives the defaults, setValue, supportsControl (the table's control keys, then the
// engine base), loading (every key with its default) and comparison (the compared keys, then
// the blending options, and only with a record of the same class). presetData writes the
// version key with 8 before the engine's part.
//
// Records with more than plain parameters add their own steps around these.
#pragma once

#include "KEFilterData.h"

#include <initializer_list>

class KEFilterDataTable : public KEFilterData {
 public:
  static constexpr int32_t kVersion = 8;

  ~KEFilterDataTable() override;

  bool setValue(const ZRString& key, ZRVariant& value, bool flag) override;
  bool supportsControl(const ZRString& key) override;
  void initWithPresetData(CFMutableDictionaryRef data) override;
  CFMutableDictionaryRef presetData() override;
  bool isEqual(const KEFilterData& other) const override;

 protected:
  // `params` (a table that lives as long as the program) and `versionKey` are borrowed.
  // The defaults are stored here, in the table's order.
  KEFilterDataTable(CFStringRef key, const KEFilterParams& params, CFStringRef versionKey);

  const KEFilterParams& params() const { return mParams; }
  const KEFilterParam& param(size_t index) const { return mParams[index]; }
  // Whether `other` is a record of this record's own class.
  bool sameClass(const KEFilterData& other) const;
  // Whether the table's parameters at these indices are equal in both records (read with
  // their defaults): for records whose compared keys depend on a mode.
  bool paramsEqualAt(std::initializer_list<size_t> indices, const KEFilterData& other) const;

 private:
  const KEFilterParams& mParams;
  CFStringRef mVersionKey;
};
