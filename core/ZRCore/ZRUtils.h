// The ZRUtils flat interface: small stateless helpers used all over the libraries and the
// programs. Functions are grouped by theme; each group is one section below.
//
// Ownership: results of functions whose name contains Create or Copy belong to the caller
// (CFRelease them, or free() where the comment says malloc); Get results are lent.
// Every function may be called from any thread.
#pragma once

#include "ZRGeometry.h"

#include <CoreFoundation/CoreFoundation.h>

#include <stddef.h>
#include <stdint.h>

// ===========================================================================================
// CoreFoundation conveniences
//
// Conventions of the dictionary helpers:
//  - booleans are stored as integer numbers 0 and 1, never as boolean objects;
//  - geometry values are stored as data objects holding the record's raw fields in host
//    byte order (8 bytes for points and two-component vectors, 12 for three-component
//    vectors, 16 for four-component vectors and rectangles);
//  - a getter whose key is missing, or whose value is of another kind than it stores,
//    returns 0, false, null or the zero record;
//  - a null dictionary or key makes a setter do nothing and a getter return its zero value.
// Keys and values passed in are borrowed; a setter's dictionary retains what it stores.
// ===========================================================================================

// Numbers and plain values.
int32_t ZRUtilsGetIntValue(CFNumberRef number);  // 0 for null; lossy for reals (2.75 gives 2)
double ZRUtilsGetDoubleValue(CFNumberRef number);  // 0 for null
// A string's integer reading, a number's integer value, 0 for null or any other kind.
int32_t ZRUtilsCFValueGetInt(CFTypeRef value);
CFNumberRef ZRUtilsCFNumberCreateSInt32(int32_t value);  // +1

// Character copies.
// A zero-terminated UTF-8 copy allocated with malloc (the caller frees it); null for a null
// string. A UTF-16 unit that is half of a surrogate pair without its other half cannot be
// converted and becomes "*".
char* ZRUtilsGetUTF8StringCopy(CFStringRef string);
// A zero-terminated copy of the UTF-16 code units, allocated with malloc (the caller frees
// it); null for a null string.
UniChar* ZRUtilsGetUniCharStringCopy(CFStringRef string);
// The number of code units before the terminating 0; 0 for null.
size_t ZRUtilsGetUniCharStringLength(const UniChar* chars);
// The string in Unicode normalisation form C (+1); null for null.
CFStringRef ZRUtilsCreatePrecomposedStringWithCanonicalMapping(CFStringRef string);

// String searches. Indices count UTF-16 code units. Null strings never match.
bool ZRUtilsCFStringEndsWith(CFStringRef string, CFStringRef suffix, bool caseSensitive);
CFIndex ZRUtilsCFStringIndexOf(CFStringRef string, CFStringRef part, bool caseSensitive);      // -1 when absent
CFIndex ZRUtilsCFStringLastIndexOf(CFStringRef string, CFStringRef part, bool caseSensitive);  // -1 when absent
bool ZRUtilsCFStringContains(CFStringRef string, CFStringRef part, bool caseSensitive);
bool ZRUtilsCFStringContainsString(CFStringRef string, CFStringRef part);  // ignores case
// Deletes the last `count` code units; all of them when count is at least the length.
void ZRUtilsCFStringChop(CFMutableStringRef string, CFIndex count);

// Arrays.
// Removes the first value that the array's equality callback finds equal, if any.
void ZRUtilsCFArrayRemoveValue(CFMutableArrayRef array, const void* value);
// Appends a 32-bit integer number holding the value's bits (read back with
// ZRUtilsGetIntValue and a cast to uint32_t).
void ZRUtilsCFArrayAppendValueUInt32(CFMutableArrayRef array, uint32_t value);

// Dictionaries.
// +1, with the standard retaining key and value callbacks.
CFMutableDictionaryRef ZRUtilsCFDictionaryCreateMutable2();
// +1, a new mutable array (standard callbacks) of the dictionary's keys.
CFMutableArrayRef ZRUtilsCFDictionaryGetKeysCopy(CFDictionaryRef dictionary);
// True when both hold the same number of entries and every key of `a` has an equal value
// in `b`. Two empty dictionaries are equal; two nulls are equal, a null and a dictionary not.
bool ZRUtilsCFDictionaryEqual(CFDictionaryRef a, CFDictionaryRef b);

void ZRUtilsCFDictionarySetValueBool(CFMutableDictionaryRef dictionary, CFStringRef key, bool value);
// Any non-zero number (or a true boolean object, as a property list may hold) reads true.
bool ZRUtilsCFDictionaryGetValueBool(CFDictionaryRef dictionary, CFStringRef key);
void ZRUtilsCFDictionarySetValueInt(CFMutableDictionaryRef dictionary, CFStringRef key, int32_t value);
int32_t ZRUtilsCFDictionaryGetValueInt(CFDictionaryRef dictionary, CFStringRef key);
// Stores a value (borrowed, retained by the dictionary) under a 32-bit integer number key.
void ZRUtilsCFDictionarySetKeyInt(CFMutableDictionaryRef dictionary, int32_t key, CFTypeRef value);
void ZRUtilsCFDictionarySetValueFloat(CFMutableDictionaryRef dictionary, CFStringRef key, float value);
float ZRUtilsCFDictionaryGetValueFloat(CFDictionaryRef dictionary, CFStringRef key);
void ZRUtilsCFDictionarySetValueDouble(CFMutableDictionaryRef dictionary, CFStringRef key, double value);
double ZRUtilsCFDictionaryGetValueDouble(CFDictionaryRef dictionary, CFStringRef key);

// Pointers travel as 64-bit integer numbers. A pointer is only meaningful inside the
// process that stored it: never read one from a dictionary that was received from another
// process or loaded from a file or property list, and never store one in a dictionary that
// is sent or saved. The getter can only check that the value is a number; whether the
// address is valid is the caller's promise.
void ZRUtilsCFDictionarySetValuePointer(CFMutableDictionaryRef dictionary, CFStringRef key, const void* pointer);
void* ZRUtilsCFDictionaryGetValuePointer(CFDictionaryRef dictionary, CFStringRef key);  // null when missing

// Plain set and get of a string or dictionary value. The setters retain the value; a null
// value removes the key. The getters lend the value, or give null when the key is missing
// or its value is of another kind.
void ZRUtilsCFDictionarySetValueCFStringRef(CFMutableDictionaryRef dictionary, CFStringRef key, CFStringRef value);
CFStringRef ZRUtilsCFDictionaryGetValueCFStringRef(CFDictionaryRef dictionary, CFStringRef key);
void ZRUtilsCFDictionarySetCFDictionary(CFMutableDictionaryRef dictionary, CFStringRef key, CFDictionaryRef value);
CFDictionaryRef ZRUtilsCFDictionaryGetCFDictionary(CFDictionaryRef dictionary, CFStringRef key);

// Geometry values as raw bytes in data objects. A getter reads only a data object of
// exactly the record's size; anything else (missing key, other kind, other size) gives the
// zero record.
void ZRUtilsCFDictionarySetValueZRPoint(CFMutableDictionaryRef dictionary, CFStringRef key, ZRPoint value);
ZRPoint ZRUtilsCFDictionaryGetValueZRPoint(CFDictionaryRef dictionary, CFStringRef key);
void ZRUtilsCFDictionarySetValueZRPointF(CFMutableDictionaryRef dictionary, CFStringRef key, ZRPointF value);
ZRPointF ZRUtilsCFDictionaryGetValueZRPointF(CFDictionaryRef dictionary, CFStringRef key);
void ZRUtilsCFDictionarySetValueZRVec2(CFMutableDictionaryRef dictionary, CFStringRef key, ZRVec2 value);
ZRVec2 ZRUtilsCFDictionaryGetValueZRVec2(CFDictionaryRef dictionary, CFStringRef key);
void ZRUtilsCFDictionarySetValueZRVec2F(CFMutableDictionaryRef dictionary, CFStringRef key, ZRVec2F value);
ZRVec2F ZRUtilsCFDictionaryGetValueZRVec2F(CFDictionaryRef dictionary, CFStringRef key);
void ZRUtilsCFDictionarySetValueZRVec3(CFMutableDictionaryRef dictionary, CFStringRef key, ZRVec3 value);
ZRVec3 ZRUtilsCFDictionaryGetValueZRVec3(CFDictionaryRef dictionary, CFStringRef key);
void ZRUtilsCFDictionarySetValueZRVec3F(CFMutableDictionaryRef dictionary, CFStringRef key, ZRVec3F value);
ZRVec3F ZRUtilsCFDictionaryGetValueZRVec3F(CFDictionaryRef dictionary, CFStringRef key);
void ZRUtilsCFDictionarySetValueZRVec4(CFMutableDictionaryRef dictionary, CFStringRef key, ZRVec4 value);
ZRVec4 ZRUtilsCFDictionaryGetValueZRVec4(CFDictionaryRef dictionary, CFStringRef key);
void ZRUtilsCFDictionarySetValueZRVec4F(CFMutableDictionaryRef dictionary, CFStringRef key, ZRVec4F value);
ZRVec4F ZRUtilsCFDictionaryGetValueZRVec4F(CFDictionaryRef dictionary, CFStringRef key);
void ZRUtilsCFDictionarySetValueZRRect(CFMutableDictionaryRef dictionary, CFStringRef key, ZRRect value);
ZRRect ZRUtilsCFDictionaryGetValueZRRect(CFDictionaryRef dictionary, CFStringRef key);
void ZRUtilsCFDictionarySetValueZRRectF(CFMutableDictionaryRef dictionary, CFStringRef key, ZRRectF value);
ZRRectF ZRUtilsCFDictionaryGetValueZRRectF(CFDictionaryRef dictionary, CFStringRef key);

// Container callbacks that let arrays and dictionary values own CBaseCore objects (insert
// retains, removal releases, equality is identity). Lent, valid for the process's life.
const CFArrayCallBacks* ZRUtilsGetArrayCallbacks();
const CFDictionaryValueCallBacks* ZRUtilsGetDictionaryValueCallbacks();

// Property lists.
// +1: the XML form in UTF-8 without its document-type declaration line; null when the value
// cannot be written as a property list.
CFDataRef ZRUtilsCreateXMLData(CFAllocatorRef allocator, CFPropertyListRef propertyList);
// +1: the property list read from data in any property-list form (XML, with or without the
// document-type line, or binary). On failure null; when errorText is given it receives a
// new description of the failure (the caller releases it), or null on success.
CFPropertyListRef ZRUtilsCreatePropertyListFromXMLData(CFAllocatorRef allocator, CFDataRef data,
                                                       CFOptionFlags options, CFStringRef* errorText);
