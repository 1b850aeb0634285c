#include "HBXSettingsFormat.h"

#include "HBXCFDictionaryEntries.h"
#include <CoreFoundation/ZRCFRef.h>
#include "HBXCFString.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFNumber.h>
#include <CoreFoundation/CFPropertyList.h>

#include <QDataStream>
#include <QDateTime>
#include <QFileDevice>
#include <QIODevice>
#include <QTimeZone>

#include <limits>

namespace {

const QDataStream::Version kStreamVersion = QDataStream::Qt_5_15;

CFDataRef CreateData(const QByteArray& bytes) {
  return CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(bytes.constData()), bytes.size());
}

QByteArray BytesOf(CFDataRef data) {
  return QByteArray(reinterpret_cast<const char*>(CFDataGetBytePtr(data)), static_cast<int>(CFDataGetLength(data)));
}

// The types kept in Qt's stream form. Reading them back allocates no more than the bytes
// hold: none of them carries a count that the stream would reserve room for, which a
// damaged file could make huge.
bool IsStreamedType(int type) {
  switch (type) {
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::QChar:
    case QMetaType::QColor:
    case QMetaType::QPoint:
    case QMetaType::QPointF:
    case QMetaType::QSize:
    case QMetaType::QSizeF:
    case QMetaType::QRect:
    case QMetaType::QRectF:
    case QMetaType::QLine:
    case QMetaType::QLineF:
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime:
    case QMetaType::QUrl:
    case QMetaType::QUuid:
      return true;
    default:
      return false;
  }
}

// Whether Qt can write the value's stream form: a date and time in a time zone that is not
// valid (which a damaged file can give) makes Qt's writer fail hard.
bool CanStream(const QVariant& value) {
  if (value.userType() != QMetaType::QDateTime) return true;
  const QDateTime dateTime = value.toDateTime();
  return dateTime.timeSpec() != Qt::TimeZone || dateTime.timeZone().isValid();
}

// A dictionary of one entry (+1).
CFDictionaryRef CreateWrapper(CFStringRef key, CFTypeRef value) {
  const void* keys[] = {key};
  const void* values[] = {value};
  return CFDictionaryCreate(nullptr, keys, values, 1, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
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
      ZRCFRef<CFMutableArrayRef> array(CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks));
      if (!array) return nullptr;
      for (const QString& text : value.toStringList()) {
        ZRCFRef<CFStringRef> string(HBXCreateCFString(text));
        if (!string) return nullptr;
        CFArrayAppendValue(array.get(), string.get());
      }
      return array.release();
    }
    case QMetaType::QVariantList: {
      ZRCFRef<CFMutableArrayRef> array(CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks));
      if (!array) return nullptr;
      for (const QVariant& element : value.toList()) {
        ZRCFRef<CFTypeRef> stored(CreateStored(element));
        if (!stored) return nullptr;
        CFArrayAppendValue(array.get(), stored.get());
      }
      return CreateWrapper(CFSTR("@list"), array.get());
    }
    case QMetaType::QVariantMap: {
      ZRCFRef<CFMutableDictionaryRef> dictionary(
          CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
      if (!dictionary) return nullptr;
      const QVariantMap map = value.toMap();
      for (auto entry = map.cbegin(); entry != map.cend(); ++entry) {
        ZRCFRef<CFStringRef> key(HBXCreateCFString(entry.key()));
        ZRCFRef<CFTypeRef> stored(CreateStored(entry.value()));
        if (!key || !stored) return nullptr;
        CFDictionarySetValue(dictionary.get(), key.get(), stored.get());
      }
      return CreateWrapper(CFSTR("@map"), dictionary.get());
    }
    default:
      break;
  }
  if (!IsStreamedType(value.userType()) || !CanStream(value)) return nullptr;
  QByteArray streamed;
  {
    QDataStream out(&streamed, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    out << value;
    if (out.status() != QDataStream::Ok) return nullptr;
  }
  ZRCFRef<CFDataRef> data(CreateData(streamed));
  return data ? CreateWrapper(CFSTR("@variant"), data.get()) : nullptr;
}

// The value of a value's stream form; false unless it is whole and of a streamed type.
bool ReadStreamed(const QByteArray& streamed, QVariant& value) {
  // The stream form starts with the type id (32 bits, big-endian): checked before anything
  // of the value is read.
  if (streamed.size() < 4) return false;
  const auto bytes = reinterpret_cast<const unsigned char*>(streamed.constData());
  const int type = static_cast<int>((uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) |
                                    (uint32_t(bytes[2]) << 8) | uint32_t(bytes[3]));
  if (!IsStreamedType(type)) return false;
  QDataStream in(streamed);
  in.setVersion(kStreamVersion);
  QVariant read;
  in >> read;
  if (in.status() != QDataStream::Ok || !in.atEnd() || read.userType() != type || !CanStream(read)) return false;
  value = read;
  return true;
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
  if (type != CFDictionaryGetTypeID()) return false;
  // A wrapper: one entry that says what the value is.
  const auto dictionary = static_cast<CFDictionaryRef>(stored);
  if (CFDictionaryGetCount(dictionary) != 1) return false;
  if (const CFTypeRef data = CFDictionaryGetValue(dictionary, CFSTR("@variant")))
    return CFGetTypeID(data) == CFDataGetTypeID() && ReadStreamed(BytesOf(static_cast<CFDataRef>(data)), value);
  if (const CFTypeRef list = CFDictionaryGetValue(dictionary, CFSTR("@list"))) {
    if (CFGetTypeID(list) != CFArrayGetTypeID()) return false;
    const auto array = static_cast<CFArrayRef>(list);
    QVariantList elements;
    for (CFIndex i = 0, count = CFArrayGetCount(array); i < count; ++i) {
      QVariant element;
      if (!ReadStored(CFArrayGetValueAtIndex(array, i), element)) return false;
      elements.append(element);
    }
    value = elements;
    return true;
  }
  if (const CFTypeRef map = CFDictionaryGetValue(dictionary, CFSTR("@map"))) {
    if (CFGetTypeID(map) != CFDictionaryGetTypeID()) return false;
    QVariantMap read;
    for (const auto& [key, stored] : HBXDictionaryEntries(static_cast<CFDictionaryRef>(map))) {
      QVariant element;
      if (!key || CFGetTypeID(key) != CFStringGetTypeID() || !ReadStored(stored, element)) return false;
      read.insert(HBXQString(static_cast<CFStringRef>(key)), element);
    }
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
  if (device.write(bytes) != bytes.size()) return false;
  // The store's file is a new file that replaces the old one on commit; its bytes are
  // buffered, and a disk that fills refuses them only when they go out. The commit does
  // not see that refusal and would put a cut file in place of the user's settings: the
  // bytes go out here, and a refusal fails the write, so the old file stays.
  auto* file = qobject_cast<QFileDevice*>(&device);
  return !file || file->flush();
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
  ZRCFRef<CFDataRef> data(CreateData(bytes));
  if (!data) return false;
  ZRCFRef<CFPropertyListRef> list(
      CFPropertyListCreateWithData(nullptr, data.get(), kCFPropertyListImmutable, nullptr, nullptr));
  if (!list || CFGetTypeID(list.get()) != CFDictionaryGetTypeID()) {
    ZR_LOG_EVENT(kZRInvalidDataErr);
    return false;
  }
  for (const auto& [key, stored] : HBXDictionaryEntries(static_cast<CFDictionaryRef>(list.get()))) {
    if (!key || CFGetTypeID(key) != CFStringGetTypeID()) continue;
    QVariant value;
    if (ReadStored(stored, value)) map.insert(HBXQString(static_cast<CFStringRef>(key)), value);
  }
  return true;
}

bool HBXSettingsSerialize(const QSettings::SettingsMap& map, QByteArray& bytes) {
  ZRCFRef<CFMutableDictionaryRef> dictionary(
      CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
  if (!dictionary) return false;
  for (auto entry = map.cbegin(); entry != map.cend(); ++entry) {
    ZRCFRef<CFStringRef> key(HBXCreateCFString(entry.key()));
    ZRCFRef<CFTypeRef> stored(CreateStored(entry.value()));
    if (!key || !stored) {
      // A value Qt cannot stream (a type without stream operators) is not stored.
      ZRLogWithParams(1, CFSTR("HBXSettings"), kZRBadArgumentErr, CFSTR("The setting %@ cannot be stored."), key.get());
      continue;
    }
    CFDictionarySetValue(dictionary.get(), key.get(), stored.get());
  }
  ZRCFRef<CFDataRef> data(
      CFPropertyListCreateData(nullptr, dictionary.get(), kCFPropertyListXMLFormat_v1_0, 0, nullptr));
  if (!data) return false;
  bytes = BytesOf(data.get());
  return true;
}
