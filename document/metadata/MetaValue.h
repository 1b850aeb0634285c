// The forms values take in the metadata record, and the conversions between them.
//
// A record stores CoreFoundation values, so that copies, merges and dictionaries of values
// from other parts of the program need no type of their own:
//  - text: a CFString;
//  - whole numbers: a CFNumber (64-bit, so that unsigned 32-bit values fit);
//  - rationals, signed or not: a CFString "numerator/denominator" in decimal (the form XMP
//    uses, so values read from EXIF and from XMP compare equal and a negative exposure
//    bias keeps its sign);
//  - dates: a CFString in the EXIF form "YYYY:MM:DD HH:MM:SS";
//  - lists: a CFArray of the above;
//  - bytes: a CFData.
// The getters are tolerant on purpose: a number may arrive as a numeric string (XMP) and a
// single value as a one-element list (EXIF counts), and both read the same.
//
// Every function may be called from any thread. Results named Create are +1; values passed
// in are borrowed.
#pragma once

#include <ZRCore/ZRDate.h>
#include <ZRCore/ZRUtils.h>

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFNumber.h>
#include <CoreFoundation/CFString.h>

#include <stdint.h>

#include <string>

namespace metavalue {

// A rational with room for both signed and unsigned 32-bit parts.
struct Rational {
  int64_t numerator = 0;
  int64_t denominator = 0;
};

bool IsString(CFTypeRef value);
bool IsNumber(CFTypeRef value);
bool IsArray(CFTypeRef value);
bool IsData(CFTypeRef value);

CFNumberRef CreateNumber(int64_t value);
CFNumberRef CreateReal(double value);
CFStringRef CreateRational(int64_t numerator, int64_t denominator);
// UTF-8 text; null when it is not valid UTF-8.
CFStringRef CreateString(const std::string& text);
// Text in ISO 8859-1 (IPTC records without a character-set declaration).
CFStringRef CreateLatin1String(const char* bytes, size_t length);

// The string's UTF-8 text; empty for null or for values that are not strings.
std::string Utf8(CFTypeRef value);

// The first value of a list, or the value itself.
CFTypeRef First(CFTypeRef value);

// A whole number from a number, a string holding one (surrounding spaces allowed) or the
// first element of a list. A real number is truncated. False when there is none.
bool GetInteger(CFTypeRef value, int64_t* out);
// A number from a number, a numeric string, a rational string ("3/2" is 1.5) or the
// first element of a list. False for a zero denominator.
bool GetReal(CFTypeRef value, double* out);
// A rational from "n/d" (either part may carry a sign), a whole number or numeric string
// (n/1), or the first element of a list.
bool GetRational(CFTypeRef value, Rational* out);
bool ParseRational(const std::string& text, Rational* out);
// The i-th rational of a list (or i = 0 of a single value).
bool GetRationalAt(CFTypeRef value, CFIndex index, Rational* out);
// Text from a string or the first string of a list.
CFStringRef GetString(CFTypeRef value);

// Dates. The EXIF form is "YYYY:MM:DD HH:MM:SS"; XMP uses ISO 8601 ("YYYY-MM-DDTHH:MM:SS",
// optionally with fractions of a second and a time zone, or only a date). Conversion
// keeps the local time as written and drops the zone.
bool ParseExifDate(const std::string& text, ZRDateComponents* out);
bool ParseXmpDate(const std::string& text, ZRDateComponents* out);
CFStringRef CreateExifDate(const ZRDateComponents& components);
std::string XmpDateText(const ZRDateComponents& components);

// A list holding the value, or the value itself (retained) when it is a list already.
CFArrayRef CreateList(CFTypeRef value);

// A list (+1) of `count` elements made by make(i) (each +1, taken over); null when one of
// them, or the list, cannot be made.
template <typename MakeFn>
CFArrayRef CreateListOf(CFIndex count, MakeFn make) {
  CFMutableArrayRef list = CFArrayCreateMutable(nullptr, count, &kCFTypeArrayCallBacks);
  for (CFIndex i = 0; list && i < count; ++i) {
    CFTypeRef element = make(i);
    if (!element) {
      CFRelease(list);
      return nullptr;
    }
    CFArrayAppendValue(list, element);
    CFRelease(element);
  }
  return list;
}

}  // namespace metavalue
