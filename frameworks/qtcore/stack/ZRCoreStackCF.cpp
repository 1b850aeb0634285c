/*
 * Reads and writes typed values in Core Foundation dictionaries and checks text for XML. The
 * readers share one pattern: look up the key, tell an absent value from one of the wrong kind, and
 * write the output only on success, so a caller's preset default survives a failure. The setters
 * that create a value pass it through setOwned(), which settles its reference count.
 */
#include "ZRCoreStackCF.h"

#include <ZRQtBase/ZRQtStringUtils.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zrstack {

namespace {

// Sets the width to 2 for a whole surrogate pair and to 1 otherwise, even when refusing. xmlText()
// therefore skips just the bad unit: a lone high surrogate followed by 'A' loses the surrogate and
// keeps the 'A'.
bool isXmlChar(const QString& text, int i, int* width) {
  const ushort c = text.at(i).unicode();
  *width = 1;
  if (QChar::isHighSurrogate(c)) {
    if (i + 1 >= text.size() || !QChar::isLowSurrogate(text.at(i + 1).unicode())) return false;
    *width = 2;
    return true;
  }
  // Valid pairs have returned above, so a low surrogate met here has no high one before it.
  if (QChar::isLowSurrogate(c) || c == 0xFFFE || c == 0xFFFF) return false;
  return c >= 0x20 || c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

bool isXmlText(const QString& text) {
  int width = 1;
  for (int i = 0; i < text.size(); i += width) {
    if (!isXmlChar(text, i, &width)) return false;
  }
  return true;
}

QString xmlText(const QString& text) {
  if (isXmlText(text)) return text;
  QString kept;
  int width = 1;
  for (int i = 0; i < text.size(); i += width) {
    if (isXmlChar(text, i, &width)) kept += text.mid(i, width);
  }
  return kept;
}

int32_t readString(CFDictionaryRef dictionary, CFStringRef key, int32_t maxLength, QString& out) {
  CFTypeRef value = valueOf(dictionary, key);
  if (!value) return kZRNotFoundErr;
  // The length counts UTF-16 units and is tested before conversion, so overlong text is refused
  // without being copied.
  if (!isString(value) || CFStringGetLength(static_cast<CFStringRef>(value)) > maxLength) return kZRMalformedData1Err;
  QString text = toQString(static_cast<CFStringRef>(value));
  if (!isXmlText(text)) return kZRMalformedData1Err;
  out = text;
  return kZRNoErr;
}

int32_t readBool(CFDictionaryRef dictionary, CFStringRef key, bool& out) {
  CFTypeRef value = valueOf(dictionary, key);
  if (!value) return kZRNotFoundErr;
  if (!isBoolean(value)) return kZRMalformedData1Err;
  out = CFBooleanGetValue(static_cast<CFBooleanRef>(value));
  return kZRNoErr;
}

int32_t readInt(CFDictionaryRef dictionary, CFStringRef key, int32_t& out) {
  CFTypeRef value = valueOf(dictionary, key);
  if (!value) return kZRNotFoundErr;
  double number = 0;
  // isNumber() comes first because numberValue() would accept a boolean as 0 or 1. The range is
  // tested before the cast, which is undefined for a double outside int32_t. So 3.0 reads as 3,
  // while 3.5 and 2147483648 are refused.
  if (!isNumber(value) || !numberValue(value, number) || !std::isfinite(number) ||
      number != std::trunc(number) || number < std::numeric_limits<int32_t>::min() ||
      number > std::numeric_limits<int32_t>::max()) {
    return kZRMalformedData1Err;
  }
  out = static_cast<int32_t>(number);
  return kZRNoErr;
}

int32_t readFloat(CFDictionaryRef dictionary, CFStringRef key, float& out) {
  CFTypeRef value = valueOf(dictionary, key);
  if (!value) return kZRNotFoundErr;
  double number = 0;
  // Only NaN is refused; an infinity passes through toFloat() unchanged.
  if (!isNumber(value) || !numberValue(value, number) || std::isnan(number)) return kZRMalformedData1Err;
  out = toFloat(number);
  return kZRNoErr;
}

int32_t readDictionary(CFDictionaryRef dictionary, CFStringRef key, CFDictionaryRef& out) {
  CFTypeRef value = valueOf(dictionary, key);
  if (!value) return kZRNotFoundErr;
  if (!isDictionary(value)) return kZRMalformedData1Err;
  // The result is borrowed: no reference is added, so it is valid only while something else, such
  // as the dictionary, holds it. readArray() works the same way.
  out = static_cast<CFDictionaryRef>(value);
  return kZRNoErr;
}

int32_t readArray(CFDictionaryRef dictionary, CFStringRef key, CFArrayRef& out) {
  CFTypeRef value = valueOf(dictionary, key);
  if (!value) return kZRNotFoundErr;
  if (!isArray(value)) return kZRMalformedData1Err;
  out = static_cast<CFArrayRef>(value);
  return kZRNoErr;
}

bool numberValue(CFTypeRef value, double& out) {
  if (isBoolean(value)) {
    out = CFBooleanGetValue(static_cast<CFBooleanRef>(value)) ? 1.0 : 0.0;
    return true;
  }
  if (!isNumber(value)) return false;
  return CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberFloat64Type, &out);
}

float clampFinite(float value, float low, float high, float fallback) {
  // NaN needs its own test: its comparisons are all false, so max and min would pass it through.
  // Infinities land on low or high.
  if (std::isnan(value)) return fallback;
  return std::min(std::max(value, low), high);
}

float toFloat(double value) {
  constexpr double kMax = std::numeric_limits<float>::max();
  if (std::isfinite(value) && std::fabs(value) > kMax) value = std::copysign(kMax, value);
  return static_cast<float>(value);
}

void setString(CFMutableDictionaryRef dictionary, CFStringRef key, const QString& value) {
  setOwned(dictionary, key, toCFString(value));
}

void setBool(CFMutableDictionaryRef dictionary, CFStringRef key, bool value) {
  CFDictionarySetValue(dictionary, key, value ? kCFBooleanTrue : kCFBooleanFalse);
}

void setInt(CFMutableDictionaryRef dictionary, CFStringRef key, int32_t value) {
  setOwned(dictionary, key, CFNumberCreate(nullptr, kCFNumberSInt32Type, &value));
}

void setFloat(CFMutableDictionaryRef dictionary, CFStringRef key, float value) {
  setOwned(dictionary, key, CFNumberCreate(nullptr, kCFNumberFloat32Type, &value));
}

void setOwned(CFMutableDictionaryRef dictionary, CFStringRef key, CFTypeRef value) {
  // A null value, as from a failed create call, leaves the key as it was.
  if (!value) return;
  CFDictionarySetValue(dictionary, key, value);
  // A dictionary from createDictionary() retains what it stores, so this release leaves it holding
  // the value.
  CFRelease(value);
}

CFMutableDictionaryRef createDictionary() {
  return CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
}

CFMutableArrayRef createArray() { return CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks); }

void logUnknownClass(const QString& className) {
  // Escaping turns a line feed into %0A, so a name from an archive cannot break the log line. The
  // cut comes first, so the escaped name can exceed 64 characters.
  const QByteArray name = className.left(64).toUtf8().toPercentEncoding(" _-.");
  ZRLogUTF8("Stack: unknown class '%s'\n", name.constData());
}

QString toQString(CFStringRef string) { return ZRQtStringUtils::createQStringFromCFStringRef(string); }

CFStringRef toCFString(const QString& string) { return ZRQtStringUtils::createCFStringRefFromQString(string); }

}  // namespace zrstack
