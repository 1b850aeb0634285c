// Property lists: the public functions, the value factory the readers share, validation
// and deep copies. The forms themselves are read and written in CFPropertyListXMLReader,
// CFPropertyListBinaryReader and CFPropertyListXMLWriter.
#include "CFInternal.h"
#include "CFPropertyListInternal.h"

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFDate.h>
#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFNumber.h>

#include <new>
#include <vector>

namespace zrcf_plist {

namespace {
// Only the two lowest bits of the option count. 0 gives immutable and 1 mutable containers; 2 and
// 3 both fall to the default, containers and leaves. An option of 4 masks to 0 and so means
// immutable.
CFOptionFlags normalisedMutability(CFOptionFlags option) {
  switch (option & 3) {
    case kCFPropertyListImmutable:
      return kCFPropertyListImmutable;
    case kCFPropertyListMutableContainers:
      return kCFPropertyListMutableContainers;
    default:
      return kCFPropertyListMutableContainersAndLeaves;
  }
}
}  // namespace

ValueFactory::ValueFactory(CFOptionFlags mutabilityOption) : mMutability(normalisedMutability(mutabilityOption)) {}

CFTypeRef ValueFactory::string(const QString& text) const {
  return mutableLeaves() ? static_cast<CFTypeRef>(zrcfCreateMutableString(text)) : zrcfCreateString(text);
}

// Gives a +1 object, or null when creation fails. The capacity of 0 in the mutable case means no
// size limit, and an empty input skips the append and comes back as an empty mutable data object.
CFTypeRef ValueFactory::data(const uint8_t* bytes, size_t length) const {
  if (!mutableLeaves()) return CFDataCreate(kCFAllocatorDefault, bytes, static_cast<CFIndex>(length));
  CFMutableDataRef data = CFDataCreateMutable(kCFAllocatorDefault, 0);
  if (data && length > 0) CFDataAppendBytes(data, bytes, static_cast<CFIndex>(length));
  return data;
}

CFTypeRef ValueFactory::integer(int64_t value) const { return CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt64Type, &value); }

// Needed for values from 2^63 up, which integer() would turn negative: 2^63 read as int64_t is
// -2^63. The binary reader calls this when the upper half of a 128-bit integer is zero and the top
// bit of the lower half is set.
CFTypeRef ValueFactory::unsignedInteger(uint64_t value) const {
  return CFNumberCreate(kCFAllocatorDefault, kCFNumberUInt64Type, &value);
}

CFTypeRef ValueFactory::real(double value) const { return CFNumberCreate(kCFAllocatorDefault, kCFNumberFloat64Type, &value); }

CFTypeRef ValueFactory::real32(float value) const { return CFNumberCreate(kCFAllocatorDefault, kCFNumberFloat32Type, &value); }

CFTypeRef ValueFactory::date(double absoluteTime) const { return CFDateCreate(kCFAllocatorDefault, absoluteTime); }

// The two constants are shared objects. The retain gives the caller a reference to release, as
// with the values created here.
CFTypeRef ValueFactory::boolean(bool value) const { return CFRetain(value ? kCFBooleanTrue : kCFBooleanFalse); }

// Containers start out mutable whatever the option says, so that a reader can fill them;
// finishArray() or finishDictionary() then settles the final kind. The callbacks retain what is
// added, so the caller still has to release its own reference to each element.
CFMutableArrayRef ValueFactory::newArray() const { return CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks); }

CFMutableDictionaryRef ValueFactory::newDictionary() const {
  return CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
}

// Takes over the caller's reference to a non-null array. The result is either that same object or
// an immutable copy, so the caller must have given up its ownership before the call and use only
// the result afterwards.
CFTypeRef ValueFactory::finishArray(CFMutableArrayRef array) const {
  if (mutableContainers()) return array;
  // The copy is shallow but retains the elements, so they outlive the release of the original. If
  // the copy fails, the original is still released and null is returned.
  CFArrayRef copy = CFArrayCreateCopy(kCFAllocatorDefault, array);
  CFRelease(array);
  return copy;
}

// Same ownership rule as finishArray(): the dictionary passed in is consumed, even when the result
// is null.
CFTypeRef ValueFactory::finishDictionary(CFMutableDictionaryRef dictionary) const {
  if (mutableContainers()) return dictionary;
  CFDictionaryRef copy = CFDictionaryCreateCopy(kCFAllocatorDefault, dictionary);
  CFRelease(dictionary);
  return copy;
}

namespace {

// Walks the value recursively and stops at the first part the format cannot express. The public
// function starts it at depth 1, so the top object counts as a level.
bool isValidValue(CFTypeRef value, CFPropertyListFormat format, int depth) {
  // The depth limit also ends the walk through a container that holds itself, which therefore
  // counts as invalid.
  if (!value || depth > kMaxDepth) return false;
  const CFTypeID type = CFGetTypeID(value);
  if (type == CFStringGetTypeID())
    return format != kCFPropertyListXMLFormat_v1_0 || firstCharacterXMLCannotHold(zrcfQString(static_cast<CFStringRef>(value))) < 0;
  if (type == CFDataGetTypeID()) return true;
  if (type == CFNumberGetTypeID() || type == CFBooleanGetTypeID()) return format != kCFPropertyListOpenStepFormat;
  if (type == CFDateGetTypeID()) {
    if (format == kCFPropertyListOpenStepFormat) return false;
    // The XML form has no text for dates outside the years 1 to 9999.
    return format != kCFPropertyListXMLFormat_v1_0 || !formatDateText(CFDateGetAbsoluteTime(static_cast<CFDateRef>(value))).isEmpty();
  }
  if (type == CFArrayGetTypeID()) {
    const auto array = static_cast<CFArrayRef>(value);
    const CFIndex count = CFArrayGetCount(array);
    for (CFIndex i = 0; i < count; ++i)
      if (!isValidValue(CFArrayGetValueAtIndex(array, i), format, depth + 1)) return false;
    return true;
  }
  if (type == CFDictionaryGetTypeID()) {
    const auto dictionary = static_cast<CFDictionaryRef>(value);
    const CFIndex count = CFDictionaryGetCount(dictionary);
    // The pointers put in these arrays are borrowed from the dictionary, so nothing is released
    // here.
    std::vector<const void*> keys(static_cast<size_t>(count));
    std::vector<const void*> values(static_cast<size_t>(count));
    CFDictionaryGetKeysAndValues(dictionary, keys.data(), values.data());
    for (size_t i = 0; i < keys.size(); ++i) {
      // The string test has to come before the recursive call, which alone would accept a number
      // or an array as a key. The recursion then applies the format's rule for strings to the key
      // text.
      if (!keys[i] || CFGetTypeID(keys[i]) != CFStringGetTypeID() || !isValidValue(keys[i], format, depth + 1)) return false;
      if (!isValidValue(values[i], format, depth + 1)) return false;
    }
    return true;
  }
  return false;
}

// A copy (+1) with new containers and, for strings and data, new leaves; numbers,
// booleans and dates are immutable and shared. Null when anything is not a property list.
CFTypeRef deepCopy(CFTypeRef value, const ValueFactory& factory, int depth) {
  // A value nested too deeply, or a container that holds itself, gives null for the whole copy
  // rather than a shortened one.
  if (!value || depth > kMaxDepth) return nullptr;
  const CFTypeID type = CFGetTypeID(value);
  if (type == CFStringGetTypeID()) return factory.string(zrcfQString(static_cast<CFStringRef>(value)));
  if (type == CFDataGetTypeID()) {
    const auto data = static_cast<CFDataRef>(value);
    return factory.data(CFDataGetBytePtr(data), static_cast<size_t>(CFDataGetLength(data)));
  }
  // Retained so that the caller can release the result in the same way as a newly made leaf.
  if (type == CFNumberGetTypeID() || type == CFBooleanGetTypeID() || type == CFDateGetTypeID()) return CFRetain(value);
  if (type == CFArrayGetTypeID()) {
    const auto array = static_cast<CFArrayRef>(value);
    CFMutableArrayRef created = factory.newArray();
    if (!created) return nullptr;
    // Owns the unfinished array, so the early return in the loop frees it together with the
    // elements copied so far.
    ZRCFRef<> copy(created);
    const CFIndex count = CFArrayGetCount(array);
    for (CFIndex i = 0; i < count; ++i) {
      ZRCFRef<> element(deepCopy(CFArrayGetValueAtIndex(array, i), factory, depth + 1));
      if (!element) return nullptr;
      CFArrayAppendValue(created, element.get());
    }
    // Ownership must leave the guard before finishArray(), which may release the array itself;
    // otherwise it would be released twice.
    copy.release();
    return factory.finishArray(created);
  }
  if (type == CFDictionaryGetTypeID()) {
    const auto dictionary = static_cast<CFDictionaryRef>(value);
    const CFIndex count = CFDictionaryGetCount(dictionary);
    std::vector<const void*> keys(static_cast<size_t>(count));
    std::vector<const void*> values(static_cast<size_t>(count));
    CFDictionaryGetKeysAndValues(dictionary, keys.data(), values.data());
    CFMutableDictionaryRef created = factory.newDictionary();
    if (!created) return nullptr;
    ZRCFRef<> copy(created);
    for (size_t i = 0; i < keys.size(); ++i) {
      if (!keys[i] || CFGetTypeID(keys[i]) != CFStringGetTypeID()) return nullptr;
      // Made directly rather than through the factory, so keys stay immutable even when mutable
      // leaves are asked for. A key whose text changed inside the dictionary would no longer be
      // found under its hash.
      ZRCFRef<> key(zrcfCreateString(zrcfQString(static_cast<CFStringRef>(keys[i]))));
      ZRCFRef<> element(deepCopy(values[i], factory, depth + 1));
      if (!element) return nullptr;
      CFDictionarySetValue(created, key.get(), element.get());
    }
    copy.release();
    return factory.finishDictionary(created);
  }
  return nullptr;
}

// The caller of the public function owns the string handed out and must release it. A null
// errorString means that no text is wanted, and none is made.
void handOutError(CFStringRef* errorString, const QString& text) {
  if (errorString) *errorString = zrcfCreateString(text);
}

// Runs `body` so that memory running out gives `failure` rather than an exception leaving
// the C interface; the error text is handed out when there is memory left to make it.
template <typename Result, typename Body>
Result withoutExceptions(CFStringRef* errorString, Result failure, Body&& body) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    // Making the message allocates too and may fail again. That second failure is swallowed, and
    // the caller's error string stays at the null the public function stored at its start.
    try {
      handOutError(errorString, QStringLiteral("Out of memory"));
    } catch (const std::bad_alloc&) {
    }
    return failure;
  }
}

}  // namespace
}  // namespace zrcf_plist

using namespace zrcf_plist;

namespace {

// Exactly one of the two outputs is written, where the caller asked for it: the format on success,
// the error text on failure.
CFPropertyListRef readPropertyList(CFDataRef data, CFOptionFlags options, CFPropertyListFormat* format, CFStringRef* errorString) {
  if (!data) {
    handOutError(errorString, QStringLiteral("No property-list data"));
    return nullptr;
  }
  const uint8_t* bytes = CFDataGetBytePtr(data);
  const auto length = static_cast<size_t>(CFDataGetLength(data));
  if (!bytes || length == 0) {
    handOutError(errorString, QStringLiteral("The property-list data is empty"));
    return nullptr;
  }
  const ValueFactory factory(options);
  QString error;
  // Tests only the six bytes "bplist". Data starting with "bplist15" thus goes to the binary
  // reader, which insists on "bplist00" and reports an error, instead of being parsed as XML.
  // Everything without that prefix is left to the XML reader.
  const bool binary = looksLikeBinaryPropertyList(bytes, length);
  CFPropertyListRef result = binary ? readBinaryPropertyList(bytes, length, factory, &error)
                                    : readXMLPropertyList(bytes, length, factory, &error);
  if (!result) {
    handOutError(errorString, error);
    return nullptr;
  }
  if (format) *format = binary ? kCFPropertyListBinaryFormat_v1_0 : kCFPropertyListXMLFormat_v1_0;
  return result;
}

}  // namespace

CFPropertyListRef CFPropertyListCreateWithData(CFAllocatorRef, CFDataRef data, CFOptionFlags options, CFPropertyListFormat* format,
                                               CFStringRef* errorString) try {
  const ZRLibraryCall call;
  // Cleared first, so that after a success the caller finds null and not a stale pointer it might
  // release.
  if (errorString) *errorString = nullptr;
  // The failure value is spelled with its type because the template deduces its result type from
  // it; a bare nullptr would give std::nullptr_t.
  return withoutExceptions(errorString, CFPropertyListRef(nullptr),
                           [&] { return readPropertyList(data, options, format, errorString); });
} CF_CATCH_RETURN(nullptr)

CFPropertyListRef CFPropertyListCreateFromXMLData(CFAllocatorRef allocator, CFDataRef xmlData, CFOptionFlags mutabilityOption,
                                                  CFStringRef* errorString) try {
  const ZRLibraryCall call;
  return CFPropertyListCreateWithData(allocator, xmlData, mutabilityOption, nullptr, errorString);
} CF_CATCH_RETURN(nullptr)

CFDataRef CFPropertyListCreateData(CFAllocatorRef, CFPropertyListRef propertyList, CFPropertyListFormat format, CFOptionFlags,
                                   CFStringRef* errorString) try {
  const ZRLibraryCall call;
  if (errorString) *errorString = nullptr;
  // Reading takes the binary form as well, but writing does not: a list read from binary data can
  // only be written back as XML.
  if (format != kCFPropertyListXMLFormat_v1_0) {
    handOutError(errorString, QStringLiteral("Only the XML property-list form can be written"));
    return nullptr;
  }
  // The return type is stated because the body returns both nullptr and a CFDataRef, from which no
  // single type could be deduced.
  return withoutExceptions(errorString, CFDataRef(nullptr), [&]() -> CFDataRef {
    QByteArray xml;
    QString error;
    if (!writeXMLPropertyList(propertyList, &xml, &error)) {
      handOutError(errorString, error);
      return nullptr;
    }
    // CFDataCreate copies the bytes, so the local buffer may go away on return.
    return CFDataCreate(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(xml.constData()), xml.size());
  });
} CF_CATCH_RETURN(nullptr)

CFDataRef CFPropertyListCreateXMLData(CFAllocatorRef allocator, CFPropertyListRef propertyList) try {
  const ZRLibraryCall call;
  // No error text is asked for, so a caller such as CFPreferencesSetAppValue learns of a failure
  // only from the null result.
  return CFPropertyListCreateData(allocator, propertyList, kCFPropertyListXMLFormat_v1_0, 0, nullptr);
} CF_CATCH_RETURN(nullptr)

Boolean CFPropertyListIsValid(CFPropertyListRef plist, CFPropertyListFormat format) try {
  const ZRLibraryCall call;
  // Unknown formats must be stopped here. isValidValue() only compares against the XML and
  // OpenStep forms, so another number would be judged by the same rules as the binary form.
  if (format != kCFPropertyListXMLFormat_v1_0 && format != kCFPropertyListBinaryFormat_v1_0 &&
      format != kCFPropertyListOpenStepFormat)
    return false;
  return withoutExceptions(nullptr, Boolean(false), [&] { return Boolean(isValidValue(plist, format, 1)); });
} CF_CATCH_RETURN(false)

CFPropertyListRef CFPropertyListCreateDeepCopy(CFAllocatorRef, CFPropertyListRef propertyList,
                                               CFOptionFlags mutabilityOption) try {
  const ZRLibraryCall call;
  const ValueFactory factory(mutabilityOption);
  // Even with the immutable option the containers, strings and data are created anew, so later
  // changes to a mutable source do not show in the copy.
  return withoutExceptions(nullptr, CFPropertyListRef(nullptr), [&] { return deepCopy(propertyList, factory, 1); });
} CF_CATCH_RETURN(nullptr)
