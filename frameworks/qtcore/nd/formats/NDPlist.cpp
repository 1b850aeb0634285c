/*
 * Converts between property-list bytes and QVariant trees, choosing between two ways. readPlist
 * and writePlist first try the plain XML code; when that gives no result, the same input goes
 * through Core Foundation, where toVariant and fromVariant copy the tree value by value. Both
 * converters recurse with a depth count, and one unsupported value anywhere makes the whole
 * conversion fail. Nothing is kept between calls.
 */
#include "NDPlist.h"

#include "NDPlistXml.h"

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFDate.h>
#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFNumber.h>
#include <CoreFoundation/CFPropertyList.h>
#include <CoreFoundation/CFString.h>
#include <CoreFoundation/ZRCFRef.h>

#include <QDateTime>

#include <cmath>
#include <vector>

namespace nd {

namespace {

// Seconds from 1970 to the reference date of property-list dates (2001-01-01 UTC).
constexpr double kReferenceDateOffset = 978307200.0;
// Dates beyond year 9999 have no text in the XML form; keep well inside.
constexpr double kLatestSeconds = 253402300799.0;

// Both string types hold UTF-16, so the units are copied as they stand, surrogate pairs included.
QString textOf(CFStringRef string) {
  const CFIndex length = CFStringGetLength(string);
  std::vector<UniChar> characters(static_cast<size_t>(length));
  if (length > 0) CFStringGetCharacters(string, CFRangeMake(0, length), characters.data());
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(characters.data()), static_cast<int>(length));
}

// Copies a borrowed Core Foundation value into Qt's own types, so the result does not depend on
// the source tree. depth is the number of containers around the value, 0 at the top. out is set
// only on success.
bool toVariant(CFTypeRef value, int depth, QVariant& out) {
  if (!value) return false;
  const CFTypeID type = CFGetTypeID(value);
  if (type == CFStringGetTypeID()) {
    out = textOf(static_cast<CFStringRef>(value));
    return true;
  }
  if (type == CFBooleanGetTypeID()) {
    out = static_cast<bool>(CFBooleanGetValue(static_cast<CFBooleanRef>(value)));
    return true;
  }
  if (type == CFNumberGetTypeID()) {
    auto number = static_cast<CFNumberRef>(value);
    // Integers and reals stay apart, so a number is written back as the kind it was read as: a
    // real 2.0 does not turn into an integer.
    if (CFNumberIsFloatType(number)) {
      double real = 0;
      CFNumberGetValue(number, kCFNumberDoubleType, &real);
      out = real;
    } else {
      int64_t integer = 0;
      CFNumberGetValue(number, kCFNumberSInt64Type, &integer);
      out = static_cast<qint64>(integer);
    }
    return true;
  }
  if (type == CFDateGetTypeID()) {
    const double seconds = CFDateGetAbsoluteTime(static_cast<CFDateRef>(value)) + kReferenceDateOffset;
    // NaN compares false with both bounds, so isfinite has to catch it before the cast to qint64
    // below.
    if (!std::isfinite(seconds) || seconds < 0 || seconds > kLatestSeconds) return false;
    // Fractions of a second are dropped: 10.9 becomes 10000 ms.
    out = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::floor(seconds)) * 1000, Qt::UTC);
    return true;
  }
  if (type == CFDataGetTypeID()) {
    auto data = static_cast<CFDataRef>(value);
    out = QByteArray(reinterpret_cast<const char*>(CFDataGetBytePtr(data)), static_cast<int>(CFDataGetLength(data)));
    return true;
  }
  // Simple values have returned by now, so the limit concerns containers alone: one at depth 15 is
  // still converted with simple values inside, one at depth 16 is refused.
  if (depth >= kMaxPlistDepth) return false;
  if (type == CFArrayGetTypeID()) {
    auto array = static_cast<CFArrayRef>(value);
    QVariantList list;
    const CFIndex count = CFArrayGetCount(array);
    list.reserve(static_cast<int>(count));
    for (CFIndex i = 0; i < count; ++i) {
      QVariant element;
      if (!toVariant(CFArrayGetValueAtIndex(array, i), depth + 1, element)) return false;
      list.append(element);
    }
    out = list;
    return true;
  }
  if (type == CFDictionaryGetTypeID()) {
    auto dictionary = static_cast<CFDictionaryRef>(value);
    const CFIndex count = CFDictionaryGetCount(dictionary);
    std::vector<const void*> keys(static_cast<size_t>(count));
    std::vector<const void*> values(static_cast<size_t>(count));
    // The two arrays are paired by index and hold borrowed pointers, valid while the dictionary
    // lives. Their order does not matter, as QVariantMap sorts by key.
    if (count > 0) CFDictionaryGetKeysAndValues(dictionary, keys.data(), values.data());
    QVariantMap map;
    for (CFIndex i = 0; i < count; ++i) {
      // QVariantMap has only string keys, so any other key refuses the whole tree.
      if (!keys[i] || CFGetTypeID(keys[i]) != CFStringGetTypeID()) return false;
      QVariant element;
      if (!toVariant(values[i], depth + 1, element)) return false;
      map.insert(textOf(static_cast<CFStringRef>(keys[i])), element);
    }
    out = map;
    return true;
  }
  return false;
}

CFStringRef createString(const QString& text) {
  return CFStringCreateWithCharacters(nullptr, reinterpret_cast<const UniChar*>(text.utf16()), text.size());
}

// +1, or null for a value a property list cannot carry.
CFTypeRef fromVariant(const QVariant& value, int depth) {
  switch (value.userType()) {
    case QMetaType::QString:
      return createString(value.toString());
    case QMetaType::Bool:
      // The two boolean constants are shared objects; the retain gives the caller a reference to
      // release, as it has for the created values.
      return CFRetain(value.toBool() ? kCFBooleanTrue : kCFBooleanFalse);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong: {
      // The three types all fit 64 signed bits. A quint64 is not among them and ends as null.
      const int64_t integer = value.toLongLong();
      return CFNumberCreate(nullptr, kCFNumberSInt64Type, &integer);
    }
    case QMetaType::Double: {
      const double real = value.toDouble();
      return CFNumberCreate(nullptr, kCFNumberDoubleType, &real);
    }
    case QMetaType::QDateTime: {
      const QDateTime when = value.toDateTime();
      if (!when.isValid()) return nullptr;
      // Whole seconds are kept; 1970-01-01 UTC becomes -978307200, counted from 2001.
      return CFDateCreate(nullptr, static_cast<double>(when.toSecsSinceEpoch()) - kReferenceDateOffset);
    }
    case QMetaType::QByteArray: {
      const QByteArray bytes = value.toByteArray();
      return CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(bytes.constData()), bytes.size());
    }
    default:
      break;
  }
  if (depth >= kMaxPlistDepth) return nullptr;
  // A QStringList becomes an array of strings, which toVariant gives back as a QVariantList.
  if (value.userType() == QMetaType::QVariantList || value.userType() == QMetaType::QStringList) {
    const QVariantList list = value.toList();
    CFMutableArrayRef array = CFArrayCreateMutable(nullptr, list.size(), &kCFTypeArrayCallBacks);
    for (const QVariant& element : list) {
      ZRCFRef<> item(fromVariant(element, depth + 1));
      if (!item.get()) {
        // Releasing the array also gives up its references to the elements appended so far.
        CFRelease(array);
        return nullptr;
      }
      CFArrayAppendValue(array, item.get());
    }
    return array;
  }
  if (value.userType() == QMetaType::QVariantMap) {
    const QVariantMap map = value.toMap();
    CFMutableDictionaryRef dictionary =
        CFDictionaryCreateMutable(nullptr, map.size(), &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
      ZRCFRef<> key(createString(it.key()));
      ZRCFRef<> item(fromVariant(it.value(), depth + 1));
      if (!key.get() || !item.get()) {
        CFRelease(dictionary);
        return nullptr;
      }
      CFDictionarySetValue(dictionary, key.get(), item.get());
    }
    return dictionary;
  }
  return nullptr;
}

}  // namespace

bool readPlist(const QByteArray& bytes, QVariant& tree) {
  tree = QVariant();
  if (bytes.isEmpty()) return false;
  // What the service wrote itself is read straight into Qt values.
  if (std::optional<QVariant> plain = readPlainPlist(bytes)) {
    tree = std::move(*plain);
    return true;
  }
  return readPlistThroughCore(bytes, tree);
}

QByteArray writePlist(const QVariant& tree) {
  if (std::optional<QByteArray> plain = writePlainPlist(tree)) return std::move(*plain);
  return writePlistThroughCore(tree);
}

bool readPlistThroughCore(const QByteArray& bytes, QVariant& tree) {
  tree = QVariant();
  if (bytes.isEmpty()) return false;
  // The data object borrows the buffer: kCFAllocatorNull as its deallocator keeps Core Foundation
  // from freeing memory that belongs to the QByteArray.
  ZRCFRef<> data(CFDataCreateWithBytesNoCopy(nullptr, reinterpret_cast<const UInt8*>(bytes.constData()), bytes.size(),
                                          kCFAllocatorNull));
  if (!data.get()) return false;
  CFStringRef error = nullptr;
  ZRCFRef<> list(CFPropertyListCreateWithData(nullptr, static_cast<CFDataRef>(data.get()), kCFPropertyListImmutable,
                                           nullptr, &error));
  // A failed parse hands over an error object that the caller owns, so it is released although its
  // content is not used.
  if (error) CFRelease(error);
  if (!list.get()) return false;
  return toVariant(list.get(), 0, tree);
}

QByteArray writePlistThroughCore(const QVariant& tree) {
  ZRCFRef<> list(fromVariant(tree, 0));
  if (!list.get()) return QByteArray();
  ZRCFRef<> data(CFPropertyListCreateXMLData(nullptr, list.get()));
  if (!data.get()) return QByteArray();
  auto bytes = static_cast<CFDataRef>(data.get());
  // The bytes belong to the data object, so the result is a copy of them.
  return QByteArray(reinterpret_cast<const char*>(CFDataGetBytePtr(bytes)), static_cast<int>(CFDataGetLength(bytes)));
}

}  // namespace nd
