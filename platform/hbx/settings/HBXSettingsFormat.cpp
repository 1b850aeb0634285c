#include "HBXSettingsFormat.h"

#include "HBXCFRef.h"
#include "HBXCFString.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFNumber.h>
#include <CoreFoundation/CFPropertyList.h>

#include <QDataStream>
#include <QIODevice>

#include <limits>
#include <vector>

namespace {

const QDataStream::Version kStreamVersion = QDataStream::Qt_5_15;

CFDataRef CreateData(const QByteArray& bytes) {
  return CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(bytes.constData()), bytes.size());
}

QByteArray BytesOf(CFDataRef data) {
  return QByteArray(reinterpret_cast<const char*>(CFDataGetBytePtr(data)), static_cast<int>(CFDataGetLength(data)));
}

// The stored form of a value (+1), or null when it has none.
CFTypeRef CreateStored(const QVariant& value) {
  switch (value.userType()) {
    case QMetaType::Bool:
      return CFRetain(value.toBool() ? kCFBooleanTrue : kCFBooleanFalse);
    case QMetaType::Int: {
      const int32_t number = value.toInt();
      return CFNumberCreate(nullptr, kCFNumberSInt32Type, &number);
    }
    case QMetaType::Double: {
      const double number = value.toDouble();
      return CFNumberCreate(nullptr, kCFNumberFloat64Type, &number);
    }
    case QMetaType::QString:
      return HBXCreateCFString(value.toString());
    case QMetaType::QByteArray:
      return CreateData(value.toByteArray());
    case QMetaType::QStringList: {
      HBXCFRef<CFMutableArrayRef> array(CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks));
      if (!array) return nullptr;
      for (const QString& text : value.toStringList()) {
        HBXCFRef<CFStringRef> string(HBXCreateCFString(text));
        if (!string) return nullptr;
        CFArrayAppendValue(array.get(), string.get());
      }
      return array.release();
    }
    default:
      break;
  }
  QByteArray streamed;
  {
    QDataStream out(&streamed, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    out << value;
    if (out.status() != QDataStream::Ok) return nullptr;
  }
  HBXCFRef<CFDataRef> data(CreateData(streamed));
  if (!data) return nullptr;
  const void* key = CFSTR("@variant");
  const void* stored = data.get();
  return CFDictionaryCreate(nullptr, &key, &stored, 1, &kCFTypeDictionaryKeyCallBacks,
                            &kCFTypeDictionaryValueCallBacks);
}

// The value of a stored form; false when it is not one the format writes.
bool ReadStored(CFTypeRef stored, QVariant& value) {
  const CFTypeID type = CFGetTypeID(stored);
  if (type == CFBooleanGetTypeID()) {
    value = bool(CFBooleanGetValue(static_cast<CFBooleanRef>(stored)));
    return true;
  }
  if (type == CFNumberGetTypeID()) {
    const auto number = static_cast<CFNumberRef>(stored);
    if (CFNumberIsFloatType(number)) {
      double real = 0;
      CFNumberGetValue(number, kCFNumberFloat64Type, &real);
      value = real;
      return true;
    }
    int64_t integer = 0;
    if (!CFNumberGetValue(number, kCFNumberSInt64Type, &integer)) return false;
    if (integer >= std::numeric_limits<int32_t>::min() && integer <= std::numeric_limits<int32_t>::max())
      value = static_cast<int>(integer);
    else
      value = static_cast<qlonglong>(integer);
    return true;
  }
  if (type == CFStringGetTypeID()) {
    value = HBXQString(static_cast<CFStringRef>(stored));
    return true;
  }
  if (type == CFDataGetTypeID()) {
    value = BytesOf(static_cast<CFDataRef>(stored));
    return true;
  }
  if (type == CFArrayGetTypeID()) {
    const auto array = static_cast<CFArrayRef>(stored);
    QStringList texts;
    for (CFIndex i = 0, count = CFArrayGetCount(array); i < count; ++i) {
      const CFTypeRef element = CFArrayGetValueAtIndex(array, i);
      if (!element || CFGetTypeID(element) != CFStringGetTypeID()) return false;
      texts.append(HBXQString(static_cast<CFStringRef>(element)));
    }
    value = texts;
    return true;
  }
  if (type == CFDictionaryGetTypeID()) {
    const auto dictionary = static_cast<CFDictionaryRef>(stored);
    const CFTypeRef data = CFDictionaryGetCount(dictionary) == 1 ? CFDictionaryGetValue(dictionary, CFSTR("@variant"))
                                                                  : nullptr;
    if (!data || CFGetTypeID(data) != CFDataGetTypeID()) return false;
    const QByteArray streamed = BytesOf(static_cast<CFDataRef>(data));
    QDataStream in(streamed);
    in.setVersion(kStreamVersion);
    QVariant read;
    in >> read;
    if (in.status() != QDataStream::Ok || !in.atEnd()) return false;
    value = read;
    return true;
  }
  return false;
}

bool ReadDevice(QIODevice& device, QSettings::SettingsMap& map) {
  const QByteArray bytes = device.read(kHBXSettingsMaxFileBytes + 1);
  if (bytes.size() > kHBXSettingsMaxFileBytes) {
    ZR_LOG_EVENT(kZRInvalidDataErr);
    return false;
  }
  return HBXSettingsParse(bytes, map);
}

bool WriteDevice(QIODevice& device, const QSettings::SettingsMap& map) {
  QByteArray bytes;
  if (!HBXSettingsSerialize(map, bytes)) return false;
  return device.write(bytes) == bytes.size();
}

}  // namespace

QSettings::Format HBXSettingsFormat() {
  static const QSettings::Format format = QSettings::registerFormat(QStringLiteral("plist"), ReadDevice, WriteDevice);
  return format;
}

bool HBXSettingsParse(const QByteArray& bytes, QSettings::SettingsMap& map) {
  map.clear();
  // A new store's file is empty.
  if (bytes.isEmpty()) return true;
  HBXCFRef<CFDataRef> data(CreateData(bytes));
  if (!data) return false;
  HBXCFRef<CFPropertyListRef> list(
      CFPropertyListCreateWithData(nullptr, data.get(), kCFPropertyListImmutable, nullptr, nullptr));
  if (!list || CFGetTypeID(list.get()) != CFDictionaryGetTypeID()) {
    ZR_LOG_EVENT(kZRInvalidDataErr);
    return false;
  }
  const auto dictionary = static_cast<CFDictionaryRef>(list.get());
  const CFIndex count = CFDictionaryGetCount(dictionary);
  std::vector<const void*> keys(static_cast<size_t>(count));
  std::vector<const void*> values(static_cast<size_t>(count));
  CFDictionaryGetKeysAndValues(dictionary, keys.data(), values.data());
  for (CFIndex i = 0; i < count; ++i) {
    const auto key = static_cast<CFTypeRef>(keys[static_cast<size_t>(i)]);
    if (!key || CFGetTypeID(key) != CFStringGetTypeID()) continue;
    QVariant value;
    if (ReadStored(static_cast<CFTypeRef>(values[static_cast<size_t>(i)]), value))
      map.insert(HBXQString(static_cast<CFStringRef>(key)), value);
  }
  return true;
}

bool HBXSettingsSerialize(const QSettings::SettingsMap& map, QByteArray& bytes) {
  HBXCFRef<CFMutableDictionaryRef> dictionary(
      CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
  if (!dictionary) return false;
  for (auto entry = map.cbegin(); entry != map.cend(); ++entry) {
    HBXCFRef<CFStringRef> key(HBXCreateCFString(entry.key()));
    HBXCFRef<CFTypeRef> stored(CreateStored(entry.value()));
    if (!key || !stored) {
      // A value Qt cannot stream (a type without stream operators) is not stored.
      ZRLogWithParams(1, CFSTR("HBXSettings"), kZRBadArgumentErr, CFSTR("The setting %@ cannot be stored."), key.get());
      continue;
    }
    CFDictionarySetValue(dictionary.get(), key.get(), stored.get());
  }
  HBXCFRef<CFDataRef> data(
      CFPropertyListCreateData(nullptr, dictionary.get(), kCFPropertyListXMLFormat_v1_0, 0, nullptr));
  if (!data) return false;
  bytes = BytesOf(data.get());
  return true;
}
