// One parameter of a filter class as the filter parameter table describes it
// (stack/FilterParameterTable.json), and one value of such a parameter.
//
// Types: float (optionally an array of `count` floats of which the integer parameter
// `indexKey` selects the one the key reads and writes), 32-bit integer (a range, or a list
// of allowed values), bool, string (at most `maxLength` characters), and the float vectors
// vec2 (a point), vec3 (a colour, red, green, blue), rect (x, y, width, height) and matrix
// (4 x 4, row by row). Every float component and every integer lies within
// [minimum, maximum]. A transient parameter (a preview-only switch) stays out of
// archives, undo snapshots, styles and comparisons.
//
// Values are plain data; they may be copied between threads.
#pragma once

#include <ZRQtStack/ZRQtStackExport.h>

#include <CoreFoundation/CFBase.h>
#include <CoreFoundation/CFString.h>

#include <QString>
#include <QVector>

#include <stdint.h>

enum class ZRCoreFilterParamType : int32_t {
  kInvalid = 0,
  kFloat = 1,
  kInt = 2,
  kBool = 3,
  kString = 4,
  kVec2 = 5,
  kVec3 = 6,
  kRect = 7,
  kMatrix = 8,
};

struct ZRQTSTACK_EXPORT ZRCoreFilterParamValue {
  ZRCoreFilterParamType type = ZRCoreFilterParamType::kInvalid;
  QVector<float> floats;  // float (one, or `count`), vec2, vec3, rect, matrix
  int32_t integer = 0;    // int
  bool boolean = false;   // bool
  QString string;         // string

  bool isValid() const { return type != ZRCoreFilterParamType::kInvalid; }
  bool operator==(const ZRCoreFilterParamValue& other) const;
  bool operator!=(const ZRCoreFilterParamValue& other) const { return !(*this == other); }

  // +1: the archive form: a real, an integer, a boolean, a string, or an array of reals
  // for the vectors and float arrays. Null for an invalid value.
  CFTypeRef createPropertyList() const;
};

struct ZRQTSTACK_EXPORT ZRCoreFilterParamInfo {
  QString key;
  CFStringRef keyRef = nullptr;  // the key as a string that lives as long as the table
  QString displayName;
  ZRCoreFilterParamType type = ZRCoreFilterParamType::kInvalid;
  double minimum = 0;
  double maximum = 0;
  QVector<int32_t> choices;  // int: the allowed values; empty when the range applies
  int32_t count = 1;         // float: entries of the array
  QString indexKey;          // float with count > 1: the int parameter that selects one
  int32_t maxLength = 0;     // string
  bool transient = false;
  ZRCoreFilterParamValue defaultValue;

  // The number of floats a value of this parameter holds (0 for int, bool and string).
  int32_t floatCount() const;
  // The name of the type in filter information dictionaries ("float", "uint32_t", "bool",
  // "CFString", "ZRVec2F", "ZRVec3F", "ZRRectF", "ZRMatrix4F").
  const char* typeName() const;
  // Brings a value of this parameter's type into range: floats to [minimum, maximum] (a
  // value that is not a number becomes the default), integers into the range or, with
  // choices, to the default when not among them, strings cut to maxLength. False when
  // the value is of another type or shape (nothing is changed then).
  bool clamp(ZRCoreFilterParamValue& value) const;
  // Reads the archive form (see createPropertyList) as this parameter's value, clamped:
  // 0; 1027 for a value of the wrong kind or shape, or a float that is not a number.
  int32_t valueFromPropertyList(CFTypeRef plist, ZRCoreFilterParamValue& value) const;
};
