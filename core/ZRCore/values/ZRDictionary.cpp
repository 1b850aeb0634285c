/*
 * Wraps a Core Foundation dictionary with typed getters and setters. Reads go through mReadable
 * and writes through mWritable; in a writable wrapper both name the same dictionary, and a wrapper
 * over a read-only one has no mWritable to store into. Numeric getters pass through scalarFor()
 * and readScalar(), which turn a missing or wrongly typed entry into the caller's default. Setters
 * all end in store(), which logs and drops a write it cannot make. The key and value lists are
 * snapshots owned by the wrapper.
 */
#include "ZRDictionary.h"

#include "ZRErrors.h"
#include "ZRLog.h"

#include <vector>

namespace {

bool IsKind(CFTypeRef value, CFTypeID kind) { return value && CFGetTypeID(value) == kind; }

}  // namespace

// Members are initialised in declaration order, so mWritable has to be declared before mReadable
// for the second initialiser to see the new dictionary.
ZRDictionary::ZRDictionary()
    : mWritable(CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks,
                                          &kCFTypeDictionaryValueCallBacks)),
      mReadable(mWritable),
      mOwner(true) {}

ZRDictionary::ZRDictionary(CFDictionaryRef dictionary) : mReadable(dictionary) {
  if (mReadable) CFRetain(mReadable);
}

// Both members name one dictionary but only one reference is taken, which the destructor matches
// with a single release.
ZRDictionary::ZRDictionary(CFMutableDictionaryRef dictionary) : mWritable(dictionary), mReadable(dictionary) {
  if (mWritable) CFRetain(mWritable);
}

ZRDictionary::~ZRDictionary() {
  discardList(&mKeys);
  discardList(&mValues);
  if (mWritable) {
    // A dictionary the wrapper made is emptied first: code that kept it through
    // mutableDictionary() has always seen it empty after the wrapper's end.
    if (mOwner) CFDictionaryRemoveAllValues(mWritable);
    // mReadable is the same object here, so releasing it as well would drop a reference the
    // wrapper does not hold.
    CFRelease(mWritable);
  } else if (mReadable) {
    CFRelease(mReadable);
  }
}

CFMutableDictionaryRef ZRDictionary::copyDictionary() const { return copyDictionary(mReadable); }

// The caller owns the result and must release it. A null source gives a new empty dictionary. The
// copy is shallow: the entries are new, but the values are the same objects as in the source.
CFMutableDictionaryRef ZRDictionary::copyDictionary(CFDictionaryRef dictionary) {
  if (!dictionary) {
    return CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks,
                                     &kCFTypeDictionaryValueCallBacks);
  }
  return CFDictionaryCreateMutableCopy(kCFAllocatorDefault, 0, dictionary);
}

// ---- key and value lists

void ZRDictionary::discardList(CFMutableArrayRef* list) {
  if (!*list) return;
  CFArrayRemoveAllValues(*list);
  CFRelease(*list);
  *list = nullptr;
}

// Replaces the previous list of the same kind, so a result from getKeys() or getValues() lasts
// only until the next call of that method or the end of the wrapper. An empty dictionary gives
// null, not an empty array. Later writes to the dictionary do not show in the list.
CFArrayRef ZRDictionary::makeList(CFMutableArrayRef* list, bool values) {
  discardList(list);
  const CFIndex count = mReadable ? CFDictionaryGetCount(mReadable) : 0;
  if (count == 0) return nullptr;
  std::vector<const void*> items(static_cast<size_t>(count));
  if (values) {
    CFDictionaryGetKeysAndValues(mReadable, nullptr, items.data());
  } else {
    CFDictionaryGetKeysAndValues(mReadable, items.data(), nullptr);
  }
  *list = CFArrayCreateMutable(kCFAllocatorDefault, count, &kCFTypeArrayCallBacks);
  // The vector holds borrowed pointers; appending makes the array retain each item, so the list
  // does not depend on the entries staying in the dictionary.
  for (const void* item : items) CFArrayAppendValue(*list, item);
  return *list;
}

CFArrayRef ZRDictionary::getKeys() { return makeList(&mKeys, false); }
CFArrayRef ZRDictionary::getValues() { return makeList(&mValues, true); }

bool ZRDictionary::containsKey(const void* key) const { return mReadable && CFDictionaryContainsKey(mReadable, key); }

bool ZRDictionary::containsValue(const void* value) const {
  return mReadable && CFDictionaryContainsValue(mReadable, value);
}

// ---- getters

const void* ZRDictionary::getValue(const void* key) const {
  return mReadable ? CFDictionaryGetValue(mReadable, key) : nullptr;
}

// Only numbers and booleans count as scalars, so a string such as "12" is not parsed and leads to
// the caller's default.
CFTypeRef ZRDictionary::scalarFor(const void* key) const {
  CFTypeRef value = getValue(key);
  if (IsKind(value, CFNumberGetTypeID()) || IsKind(value, CFBooleanGetTypeID())) return value;
  return nullptr;
}

// The type must match the variable behind out, since that many bytes are written there. When the
// result is false, out is untouched.
bool ZRDictionary::readScalar(const void* key, CFNumberType type, void* out) const {
  CFTypeRef value = scalarFor(key);
  if (!value) return false;
  if (CFGetTypeID(value) == CFBooleanGetTypeID()) {
    // A boolean read as a number is 0 or 1, converted like any other int.
    const int asInt = CFBooleanGetValue(static_cast<CFBooleanRef>(value)) ? 1 : 0;
    CFNumberRef number = CFNumberCreate(kCFAllocatorDefault, kCFNumberIntType, &asInt);
    CFNumberGetValue(number, type, out);
    CFRelease(number);
    return true;
  }
  // The conversion's exactness is not asked for: a lossy read is still the value.
  CFNumberGetValue(static_cast<CFNumberRef>(value), type, out);
  return true;
}

bool ZRDictionary::getBooleanValue(const void* key, bool defaultValue) const {
  CFTypeRef value = scalarFor(key);
  if (!value) return defaultValue;
  if (CFGetTypeID(value) == CFBooleanGetTypeID()) return CFBooleanGetValue(static_cast<CFBooleanRef>(value));
  // Testing as a double keeps fractions: 0.5 is true here, while a read as int would turn it into
  // 0.
  double number = 0;
  CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberDoubleType, &number);
  return number != 0;
}

char ZRDictionary::getCharValue(const void* key, char defaultValue) const {
  char value = defaultValue;
  return readScalar(key, kCFNumberCharType, &value) ? value : defaultValue;
}

short ZRDictionary::getShortValue(const void* key, short defaultValue) const {
  short value = defaultValue;
  return readScalar(key, kCFNumberShortType, &value) ? value : defaultValue;
}

// A stored true gives 1, a stored 2.75 gives 2, and a missing or non-scalar entry gives
// defaultValue.
int ZRDictionary::getIntValue(const void* key, int defaultValue) const {
  int value = defaultValue;
  return readScalar(key, kCFNumberIntType, &value) ? value : defaultValue;
}

long ZRDictionary::getLongValue(const void* key, long defaultValue) const {
  long value = defaultValue;
  return readScalar(key, kCFNumberLongType, &value) ? value : defaultValue;
}

float ZRDictionary::getFloatValue(const void* key, float defaultValue) const {
  float value = defaultValue;
  return readScalar(key, kCFNumberFloatType, &value) ? value : defaultValue;
}

double ZRDictionary::getDoubleValue(const void* key, double defaultValue) const {
  double value = defaultValue;
  return readScalar(key, kCFNumberDoubleType, &value) ? value : defaultValue;
}

// Stricter than the numeric getters: a stored boolean is not a CFNumber and gives the default.
// Neither the entry nor the default is retained for the caller.
CFNumberRef ZRDictionary::getNumberValue(const void* key, CFNumberRef defaultValue) const {
  CFTypeRef value = getValue(key);
  return IsKind(value, CFNumberGetTypeID()) ? static_cast<CFNumberRef>(value) : defaultValue;
}

CFStringRef ZRDictionary::getStringValue(const void* key, CFStringRef defaultValue) const {
  CFTypeRef value = getValue(key);
  return IsKind(value, CFStringGetTypeID()) ? static_cast<CFStringRef>(value) : defaultValue;
}

CFDictionaryRef ZRDictionary::getDictionaryValue(const void* key) const {
  CFTypeRef value = getValue(key);
  return IsKind(value, CFDictionaryGetTypeID()) ? static_cast<CFDictionaryRef>(value) : nullptr;
}

CFArrayRef ZRDictionary::getArrayValue(const void* key) const {
  CFTypeRef value = getValue(key);
  return IsKind(value, CFArrayGetTypeID()) ? static_cast<CFArrayRef>(value) : nullptr;
}

// ---- setters

void ZRDictionary::store(const void* key, const void* value) {
  if (!mWritable) {
    ZR_LOG_EVENT(kZRNoResultErr);
    return;
  }
  if (!value) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return;
  }
  CFDictionarySetValue(mWritable, key, value);
}

void ZRDictionary::setScalar(const void* key, CFNumberType type, const void* value) {
  if (!mWritable) {
    ZR_LOG_EVENT(kZRNoResultErr);
    return;
  }
  // The number copies the bytes behind value, which is why the setters below can pass the address
  // of a parameter.
  CFNumberRef number = CFNumberCreate(kCFAllocatorDefault, type, value);
  // A failed creation arrives as null, and store() reports it as a bad argument.
  store(key, number);
  if (number) CFRelease(number);
}

// The two boolean constants are shared objects, so there is no new reference to release, unlike
// the numbers made in setScalar().
void ZRDictionary::setBooleanValue(const void* key, bool value) { store(key, value ? kCFBooleanTrue : kCFBooleanFalse); }
void ZRDictionary::setCharValue(const void* key, char value) { setScalar(key, kCFNumberCharType, &value); }
void ZRDictionary::setShortValue(const void* key, short value) { setScalar(key, kCFNumberShortType, &value); }
void ZRDictionary::setIntValue(const void* key, int value) { setScalar(key, kCFNumberIntType, &value); }
void ZRDictionary::setLongValue(const void* key, long value) { setScalar(key, kCFNumberLongType, &value); }
void ZRDictionary::setFloatValue(const void* key, float value) { setScalar(key, kCFNumberFloatType, &value); }
void ZRDictionary::setDoubleValue(const void* key, double value) { setScalar(key, kCFNumberDoubleType, &value); }
void ZRDictionary::setNumberValue(const void* key, CFNumberRef value) { store(key, value); }
void ZRDictionary::setStringValue(const void* key, CFStringRef value) { store(key, value); }
void ZRDictionary::setDictionaryValue(const void* key, CFDictionaryRef value) { store(key, value); }
void ZRDictionary::setArrayValue(const void* key, CFArrayRef value) { store(key, value); }
void ZRDictionary::setValue(const void* key, const void* value) { store(key, value); }
