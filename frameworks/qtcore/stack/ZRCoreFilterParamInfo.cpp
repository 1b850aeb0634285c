#include <ZRQtStack/ZRCoreFilterParamInfo.h>

#include "ZRCoreStackCF.h"

#include <ZRCore/ZRErrors.h>

#include <algorithm>
#include <cmath>


bool ZRCoreFilterParamValue::operator==(const ZRCoreFilterParamValue& other) const {
  if (type != other.type) return false;
  switch (type) {
    case ZRCoreFilterParamType::kInt:
      return integer == other.integer;
    case ZRCoreFilterParamType::kBool:
      return boolean == other.boolean;
    case ZRCoreFilterParamType::kString:
      return string == other.string;
    case ZRCoreFilterParamType::kInvalid:
      return true;
    default:
      return floats == other.floats;
  }
}

CFTypeRef ZRCoreFilterParamValue::createPropertyList() const {
  switch (type) {
    case ZRCoreFilterParamType::kInvalid:
      return nullptr;
    case ZRCoreFilterParamType::kInt:
      return CFNumberCreate(nullptr, kCFNumberSInt32Type, &integer);
    case ZRCoreFilterParamType::kBool:
      return CFRetain(boolean ? kCFBooleanTrue : kCFBooleanFalse);
    case ZRCoreFilterParamType::kString:
      return zrstack::toCFString(string);
    case ZRCoreFilterParamType::kFloat:
      if (floats.size() == 1) return CFNumberCreate(nullptr, kCFNumberFloat32Type, &floats[0]);
      [[fallthrough]];
    default: {
      CFMutableArrayRef array = zrstack::createArray();
      for (float f : floats) {
        CFNumberRef number = CFNumberCreate(nullptr, kCFNumberFloat32Type, &f);
        CFArrayAppendValue(array, number);
        CFRelease(number);
      }
      return array;
    }
  }
}

int32_t ZRCoreFilterParamInfo::floatCount() const {
  switch (type) {
    case ZRCoreFilterParamType::kFloat:
      return count;
    case ZRCoreFilterParamType::kVec2:
      return 2;
    case ZRCoreFilterParamType::kVec3:
      return 3;
    case ZRCoreFilterParamType::kRect:
      return 4;
    case ZRCoreFilterParamType::kMatrix:
      return 16;
    default:
      return 0;
  }
}

const char* ZRCoreFilterParamInfo::typeName() const {
  switch (type) {
    case ZRCoreFilterParamType::kFloat:
      return "float";
    case ZRCoreFilterParamType::kInt:
      return "uint32_t";  // the name the filter tester builds integer sliders for
    case ZRCoreFilterParamType::kBool:
      return "bool";
    case ZRCoreFilterParamType::kString:
      return "CFString";
    case ZRCoreFilterParamType::kVec2:
      return "ZRVec2F";
    case ZRCoreFilterParamType::kVec3:
      return "ZRVec3F";
    case ZRCoreFilterParamType::kRect:
      return "ZRRectF";
    case ZRCoreFilterParamType::kMatrix:
      return "ZRMatrix4F";
    case ZRCoreFilterParamType::kInvalid:
      break;
  }
  return "";
}

bool ZRCoreFilterParamInfo::clamp(ZRCoreFilterParamValue& value) const {
  if (value.type != type) return false;
  switch (type) {
    case ZRCoreFilterParamType::kInvalid:
      return false;
    case ZRCoreFilterParamType::kBool:
      return true;
    case ZRCoreFilterParamType::kInt:
      if (!choices.isEmpty()) {
        if (!choices.contains(value.integer)) value.integer = defaultValue.integer;
      } else {
        value.integer = static_cast<int32_t>(std::min(std::max(static_cast<double>(value.integer), minimum), maximum));
      }
      return true;
    case ZRCoreFilterParamType::kString:
      // Archives are XML, and a NUL would end the text early wherever it becomes a C string
      // (file names): characters XML cannot carry are left out.
      value.string = zrstack::xmlText(value.string);
      if (value.string.size() > maxLength) {
        value.string.truncate(maxLength);
        if (!value.string.isEmpty() && value.string.at(value.string.size() - 1).isHighSurrogate()) value.string.chop(1);
      }
      return true;
    default:
      if (value.floats.size() != floatCount()) return false;
      for (int32_t i = 0; i < value.floats.size(); ++i) {
        // Infinities land on the range ends like any other far value.
        value.floats[i] = zrstack::clampFinite(value.floats[i], static_cast<float>(minimum), static_cast<float>(maximum),
                                               defaultValue.floats.value(i));
      }
      return true;
  }
}

int32_t ZRCoreFilterParamInfo::valueFromPropertyList(CFTypeRef plist, ZRCoreFilterParamValue& value) const {
  ZRCoreFilterParamValue read;
  read.type = type;
  double number = 0;
  switch (type) {
    case ZRCoreFilterParamType::kInvalid:
      return kZRMalformedData1Err;
    case ZRCoreFilterParamType::kBool:
      if (!zrstack::numberValue(plist, number) || std::isnan(number)) return kZRMalformedData1Err;
      read.boolean = number != 0;
      break;
    case ZRCoreFilterParamType::kInt:
      if (!zrstack::numberValue(plist, number) || std::isnan(number)) return kZRMalformedData1Err;
      // Far values land on the range ends like any other out-of-range value.
      read.integer = static_cast<int32_t>(std::lround(std::min(std::max(number, -2147483648.0), 2147483647.0)));
      break;
    case ZRCoreFilterParamType::kString:
      if (!zrstack::isString(plist)) return kZRMalformedData1Err;
      read.string = zrstack::toQString(static_cast<CFStringRef>(plist));
      break;
    default: {
      const int32_t n = floatCount();
      if (type == ZRCoreFilterParamType::kFloat && n == 1) {
        if (!zrstack::numberValue(plist, number) || std::isnan(number)) return kZRMalformedData1Err;
        read.floats = {zrstack::toFloat(number)};
        break;
      }
      if (!zrstack::isArray(plist) || CFArrayGetCount(static_cast<CFArrayRef>(plist)) != n) return kZRMalformedData1Err;
      read.floats.resize(n);
      for (int32_t i = 0; i < n; ++i) {
        if (!zrstack::numberValue(CFArrayGetValueAtIndex(static_cast<CFArrayRef>(plist), i), number) ||
            std::isnan(number)) {
          return kZRMalformedData1Err;
        }
        read.floats[i] = zrstack::toFloat(number);
      }
      break;
    }
  }
  if (!clamp(read)) return kZRMalformedData1Err;
  value = read;
  return kZRNoErr;
}
