// Values of the proxy protocol's dictionaries: every integer and boolean is a 32-bit signed
// number, and a missing key reads as 0, false or null.
#pragma once

#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFString.h>

#include <stdint.h>

namespace proxydict {

void SetInt(CFMutableDictionaryRef dict, CFStringRef key, int32_t value);
void SetValue(CFMutableDictionaryRef dict, CFStringRef key, CFTypeRef value);  // null: nothing
// The number under the key as a 32-bit integer; 0 when missing or not a number.
int32_t GetInt(CFDictionaryRef dict, CFStringRef key);
// The string or data under the key, lent; null when missing or of another type.
CFStringRef GetString(CFDictionaryRef dict, CFStringRef key);
CFDataRef GetData(CFDictionaryRef dict, CFStringRef key);
CFMutableDictionaryRef CreateMutable();  // +1

}  // namespace proxydict
