#include "CBaseRecord.h"

#include "ZRErrors.h"
#include "ZRLog.h"
#include "ZRUtils.h"

#include <CoreFoundation/CFNumber.h>

#include <vector>

namespace {

CFMutableDictionaryRef NewDictionary() {
  return CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
}

}  // namespace

CBaseRecord::CBaseRecord() : mDictionary(NewDictionary()), mEditable(true) {}

CBaseRecord::CBaseRecord(CFDictionaryRef dictionary, bool editable) : mDictionary(nullptr), mEditable(editable) {
  if (!dictionary) {
    mDictionary = NewDictionary();
    mEditable = true;
  } else if (editable) {
    mDictionary = CFDictionaryCreateMutableCopy(kCFAllocatorDefault, 0, dictionary);
  } else {
    mDictionary = static_cast<CFDictionaryRef>(CFRetain(dictionary));
  }
}

CBaseRecord::~CBaseRecord() { CFRelease(mDictionary); }

void CBaseRecord::MakeEditable() {
  if (mEditable) return;
  CFDictionaryRef shared = mDictionary;
  mDictionary = CFDictionaryCreateMutableCopy(kCFAllocatorDefault, 0, shared);
  CFRelease(shared);
  mEditable = true;
}

bool CBaseRecord::CheckEditable() const {
  if (mEditable) return true;
  ZR_LOG_EVENT(kZRNotSupportedErr);
  return false;
}

void CBaseRecord::SetField(CFStringRef key, CFTypeRef value) {
  if (!key || !value || !CheckEditable()) return;
  CFDictionarySetValue(MutableDictionary(), key, value);
}

void CBaseRecord::SetField(CFStringRef key, int32_t value) {
  CFNumberRef number = CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt32Type, &value);
  SetField(key, static_cast<CFTypeRef>(number));
  CFRelease(number);
}

void CBaseRecord::SetField(CFStringRef key, uint32_t value) {
  const int64_t wide = value;
  CFNumberRef number = CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt64Type, &wide);
  SetField(key, static_cast<CFTypeRef>(number));
  CFRelease(number);
}

void CBaseRecord::SetField(CFStringRef key, double value) {
  CFNumberRef number = CFNumberCreate(kCFAllocatorDefault, kCFNumberDoubleType, &value);
  SetField(key, static_cast<CFTypeRef>(number));
  CFRelease(number);
}

void CBaseRecord::SetFields(CFDictionaryRef fields) {
  if (!fields || !CheckEditable()) return;
  const CFIndex count = CFDictionaryGetCount(fields);
  if (count == 0) return;
  std::vector<const void*> keys(static_cast<size_t>(count)), values(static_cast<size_t>(count));
  CFDictionaryGetKeysAndValues(fields, keys.data(), values.data());
  for (size_t i = 0; i < keys.size(); ++i)
    if (values[i]) CFDictionarySetValue(MutableDictionary(), keys[i], values[i]);
}

void CBaseRecord::RemoveField(CFStringRef key) {
  if (!key || !CheckEditable()) return;
  CFDictionaryRemoveValue(MutableDictionary(), key);
}

CFTypeRef CBaseRecord::GetField(CFStringRef key) const {
  return key ? CFDictionaryGetValue(mDictionary, key) : nullptr;
}

int32_t CBaseRecord::GetFieldInt(CFStringRef key) const { return ZRUtilsCFValueGetInt(GetField(key)); }

double CBaseRecord::GetFieldDouble(CFStringRef key) const {
  CFTypeRef value = GetField(key);
  if (!value) return 0;
  if (CFGetTypeID(value) == CFNumberGetTypeID()) return ZRUtilsGetDoubleValue(static_cast<CFNumberRef>(value));
  if (CFGetTypeID(value) == CFStringGetTypeID()) return CFStringGetDoubleValue(static_cast<CFStringRef>(value));
  return 0;
}

CFStringRef CBaseRecord::GetFieldString(CFStringRef key) const {
  CFTypeRef value = GetField(key);
  return value && CFGetTypeID(value) == CFStringGetTypeID() ? static_cast<CFStringRef>(value) : nullptr;
}

CFIndex CBaseRecord::GetFieldCount() const { return CFDictionaryGetCount(mDictionary); }
