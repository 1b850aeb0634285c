// Small helpers the stack's archive code shares: checked reads of property-list values
// (a value of the wrong kind is reported, never taken for a default). Internal to the
// stack; references are held in the core's holders (ZRCFRef, ZRHeldCore).
#pragma once

#include <CoreFoundation/CoreFoundation.h>
#include <CoreFoundation/ZRCFRef.h>
#include <ZRCore/ZRHeld.h>

#include <QString>

#include <stdint.h>

namespace zrstack {

inline bool isType(CFTypeRef value, CFTypeID type) { return value && CFGetTypeID(value) == type; }
inline bool isDictionary(CFTypeRef value) { return isType(value, CFDictionaryGetTypeID()); }
inline bool isArray(CFTypeRef value) { return isType(value, CFArrayGetTypeID()); }
inline bool isString(CFTypeRef value) { return isType(value, CFStringGetTypeID()); }
inline bool isNumber(CFTypeRef value) { return isType(value, CFNumberGetTypeID()); }
inline bool isBoolean(CFTypeRef value) { return isType(value, CFBooleanGetTypeID()); }

inline CFTypeRef valueOf(CFDictionaryRef dictionary, CFStringRef key) { return CFDictionaryGetValue(dictionary, key); }

// The value under the key when present and of the kind: 0; 1027 when it is of another
// kind; 1016 when absent (the caller decides whether that is an error).
int32_t readString(CFDictionaryRef dictionary, CFStringRef key, int32_t maxLength, QString& out);
int32_t readBool(CFDictionaryRef dictionary, CFStringRef key, bool& out);
int32_t readInt(CFDictionaryRef dictionary, CFStringRef key, int32_t& out);
int32_t readFloat(CFDictionaryRef dictionary, CFStringRef key, float& out);
int32_t readDictionary(CFDictionaryRef dictionary, CFStringRef key, CFDictionaryRef& out);
int32_t readArray(CFDictionaryRef dictionary, CFStringRef key, CFArrayRef& out);

// A number as a double (booleans count as 0 and 1): false for anything else.
bool numberValue(CFTypeRef value, double& out);
// The value within [low, high]; `fallback` for a value that is not a number.
float clampFinite(float value, float low, float high, float fallback);
// A double as a float: finite values beyond the float range land on its ends (the plain
// conversion of such a value is undefined).
float toFloat(double value);

// Setters into a mutable dictionary.
void setString(CFMutableDictionaryRef dictionary, CFStringRef key, const QString& value);
void setBool(CFMutableDictionaryRef dictionary, CFStringRef key, bool value);
void setInt(CFMutableDictionaryRef dictionary, CFStringRef key, int32_t value);
void setFloat(CFMutableDictionaryRef dictionary, CFStringRef key, float value);
// Takes over the value (+1) and sets it.
void setOwned(CFMutableDictionaryRef dictionary, CFStringRef key, CFTypeRef value);

CFMutableDictionaryRef createDictionary();  // +1, CF type callbacks
CFMutableArrayRef createArray();            // +1, CF type callbacks

// Whether XML 1.0 can carry every character of the text (archives are XML): no control
// characters but tab, line feed and carriage return, no U+FFFE or U+FFFF, no lone
// surrogates. Text that is not could be read but never written back.
bool isXmlText(const QString& text);
// The text without the characters XML 1.0 cannot carry.
QString xmlText(const QString& text);

// Writes a line naming a class an archive asked for and the program does not know (short
// and escaped); the caller reports the failure's code once.
void logUnknownClass(const QString& className);

QString toQString(CFStringRef string);
CFStringRef toCFString(const QString& string);  // +1

}  // namespace zrstack
