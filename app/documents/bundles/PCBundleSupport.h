// Helpers the application's bundle classes share: the logging rule of their overrides
// (a failure is logged where it is found, except a cancel), the conversion of colour
// parameters, and reading and writing the flags they add to archive dictionaries.
#pragma once

#include <ZRCore/ZRColor.h>
#include <ZRCore/ZRGeometry.h>

#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFString.h>

#include <QString>

#include <stdint.h>

class ZRCoreStackItem;

namespace pcbundle {

// Logs `code` unless it is 0 or a cancel (1007); answers it unchanged.
int32_t logged(int32_t code, const char* file, int line);
#define PC_LOGGED(code) pcbundle::logged((code), __FILE__, __LINE__)

// A colour parameter holds red, green and blue in 0 .. 1 from the colour's components;
// read back, each component is value × 255 + 0.5 truncated, alpha 255.
ZRVec3F vecFromColor(const ZRColor& color);
ZRColor colorFromVec(ZRVec3F value);
ZRColor colorParam(const ZRCoreStackItem* item, CFStringRef key);
bool setColorParam(ZRCoreStackItem* item, CFStringRef key, const ZRColor& color);

// Archive flags and numbers: a missing or mistyped entry reads as the fallback.
bool dictBool(CFDictionaryRef dict, CFStringRef key, bool fallback = false);
int32_t dictInt(CFDictionaryRef dict, CFStringRef key, int32_t fallback = 0);
void setDictBool(CFMutableDictionaryRef dict, CFStringRef key, bool value);
void setDictInt(CFMutableDictionaryRef dict, CFStringRef key, int32_t value);

// The value rounded to the nearest step count: reading a count back from a float must
// give the count that was written, although n × unit ÷ unit may land just below n.
int32_t roundedSteps(float value, float unit);

// The text of a CF string (empty for null), and a new CF string (+1) of a text.
QString qstring(CFStringRef value);
CFStringRef createCFString(const QString& text);

// Releases a retained CF or core object held in `slot` and stores `value` retained.
template <class T>
void retainInto(T*& slot, T* value) {
  if (value) value->AddRef();
  if (slot) slot->Release();
  slot = value;
}
void retainDict(CFDictionaryRef& slot, CFDictionaryRef value);

}  // namespace pcbundle

class ZRCoreFilter;
class ZRCoreStackBundle;

namespace pcbundle {

// +1 into `values`: the automatic values of `function` (ZRCoreFilter::kAutoTone ...) that
// `filter` computes from a gamma-corrected mip of the photo of the bundle's controller.
// 1026 without a controller or filter; codes of the mip and of the computation (logged
// unless 1007).
// Both bundles without blending options, or both with equal ones.
bool sameBlendingOptions(const ZRCoreStackBundle& a, const ZRCoreStackBundle& b);

int32_t computeAutoValues(const ZRCoreStackBundle* bundle, const ZRCoreFilter* filter, int32_t function,
                          CFDictionaryRef& values);

}  // namespace pcbundle
