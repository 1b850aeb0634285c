// Typed reads of the stored batch records (jobs, steps, presets). Those dictionaries come
// from the settings store and from preset files, so a value of another kind than the key
// stands for is taken as missing instead of being reinterpreted.
#pragma once

#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFString.h>

#include <QString>

#include <stdint.h>

namespace KLBatchStoredValues {

// A number or boolean under the key: true with its value (fractions cut), else false.
bool readInt(CFDictionaryRef dictionary, CFStringRef key, int32_t& value);
// readInt, and the value lies in [low, high].
bool readIntInRange(CFDictionaryRef dictionary, CFStringRef key, int32_t low, int32_t high, int32_t& value);
// A string under the key: true with its text.
bool readString(CFDictionaryRef dictionary, CFStringRef key, QString& value);
// Lent: the value under the key when it is of the asked kind, else null.
CFDictionaryRef dictionaryValue(CFDictionaryRef dictionary, CFStringRef key);
CFArrayRef arrayValue(CFDictionaryRef dictionary, CFStringRef key);
CFDataRef dataValue(CFDictionaryRef dictionary, CFStringRef key);

}  // namespace KLBatchStoredValues
