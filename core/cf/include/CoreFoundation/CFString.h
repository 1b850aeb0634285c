// Strings of UTF-16 code units, mutable and immutable. Lengths, indices and ranges
// count UTF-16 units, so a character outside the Basic Multilingual Plane counts 2.
#pragma once

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFBase.h>

// Declares the C interface through which callers build, read, compare, search and edit strings. A
// string enters by one of the Create calls, which take C strings, counted bytes, UTF-16 units or a
// format, and leaves as bytes, units, numbers or new strings. Text crossing the byte boundary is
// interpreted by a CFStringEncoding, while comparisons and searches are steered by option bits.
// Results of Create calls belong to the caller, who releases them; pointers from Get calls are
// borrowed from the string.
CF_EXTERN_C_BEGIN

typedef UInt32 CFStringEncoding;
// Zero is MacRoman, so a zeroed encoding variable still names a real encoding; use
// kCFStringEncodingInvalidId for none. Unicode and UTF16 share the value 0x0100 and cannot both be
// case labels in one switch.
enum {
  kCFStringEncodingMacRoman = 0,
  kCFStringEncodingWindowsLatin1 = 0x0500,
  kCFStringEncodingISOLatin1 = 0x0201,
  kCFStringEncodingASCII = 0x0600,
  kCFStringEncodingUnicode = 0x0100,
  kCFStringEncodingUTF8 = 0x08000100,
  kCFStringEncodingUTF16 = 0x0100,
  kCFStringEncodingUTF16BE = 0x10000100,
  kCFStringEncodingUTF16LE = 0x14000100,
  kCFStringEncodingUTF32 = 0x0c000100,
  kCFStringEncodingInvalidId = 0xffffffffU
};

typedef CFOptionFlags CFStringCompareFlags;
// Each option is a separate bit, so options combine with OR: case-insensitive plus numeric is 1 |
// 64 = 65.
enum {
  kCFCompareCaseInsensitive = 1,
  kCFCompareBackwards = 4,
  kCFCompareAnchored = 8,
  kCFCompareNonliteral = 16,
  kCFCompareLocalized = 32,
  kCFCompareNumerically = 64,
  kCFCompareDiacriticInsensitive = 128,
  kCFCompareWidthInsensitive = 256,
  kCFCompareForcedOrdering = 512
};

// Consecutive values, not flags: pass exactly one. Zero is a real form (D), not a request to leave
// the text alone.
typedef enum {
  kCFStringNormalizationFormD = 0,
  kCFStringNormalizationFormKD = 1,
  kCFStringNormalizationFormC = 2,
  kCFStringNormalizationFormKC = 3
} CFStringNormalizationForm;

CF_EXPORT CFTypeID CFStringGetTypeID(void);

// Constant strings live for the whole process; retain and release do nothing to them.
CF_EXPORT CFStringRef __CFStringMakeConstantString(const char* utf8);
// The empty literals on both sides join with cStr at compile time, so CFSTR("ab") passes "ab",
// while a char pointer variable does not compile.
#define CFSTR(cStr) __CFStringMakeConstantString("" cStr "")

// Creation. Invalid bytes for the encoding give null.
CF_EXPORT CFStringRef CFStringCreateWithCString(CFAllocatorRef alloc, const char* cStr, CFStringEncoding encoding);
// numBytes sets the length, so the bytes need no terminating zero. isExternalRepresentation tells
// whether they may start with a byte order mark.
CF_EXPORT CFStringRef CFStringCreateWithBytes(CFAllocatorRef alloc, const UInt8* bytes, CFIndex numBytes,
                                              CFStringEncoding encoding, Boolean isExternalRepresentation);
CF_EXPORT CFStringRef CFStringCreateWithCharacters(CFAllocatorRef alloc, const UniChar* chars, CFIndex numChars);
CF_EXPORT CFStringRef CFStringCreateCopy(CFAllocatorRef alloc, CFStringRef theString);
CF_EXPORT CFStringRef CFStringCreateWithSubstring(CFAllocatorRef alloc, CFStringRef str, CFRange range);
CF_EXPORT CFMutableStringRef CFStringCreateMutable(CFAllocatorRef alloc, CFIndex maxLength);
CF_EXPORT CFMutableStringRef CFStringCreateMutableCopy(CFAllocatorRef alloc, CFIndex maxLength, CFStringRef theString);
CF_EXPORT CFStringRef CFStringCreateWithFileSystemRepresentation(CFAllocatorRef alloc, const char* buffer);

// Formatting: the printf conversions plus "%@", which prints CFCopyDescription of an
// object argument ("(null)" for null).
CF_EXPORT CFStringRef CFStringCreateWithFormat(CFAllocatorRef alloc, CFDictionaryRef formatOptions, CFStringRef format, ...);
// The callee may consume the va_list; a caller that needs the arguments again must va_copy them
// first, and still calls va_end itself.
CF_EXPORT CFStringRef CFStringCreateWithFormatAndArguments(CFAllocatorRef alloc, CFDictionaryRef formatOptions,
                                                           CFStringRef format, va_list arguments);
CF_EXPORT void CFStringAppendFormat(CFMutableStringRef theString, CFDictionaryRef formatOptions, CFStringRef format, ...);
CF_EXPORT void CFStringAppendFormatAndArguments(CFMutableStringRef theString, CFDictionaryRef formatOptions,
                                                CFStringRef format, va_list arguments);

// Access.
CF_EXPORT CFIndex CFStringGetLength(CFStringRef theString);
CF_EXPORT UniChar CFStringGetCharacterAtIndex(CFStringRef theString, CFIndex idx);
// No buffer size is passed, so the caller must provide room for range.length units: the range {2,
// 3} fills buffer[0] to buffer[2], with no terminator.
CF_EXPORT void CFStringGetCharacters(CFStringRef theString, CFRange range, UniChar* buffer);
// May give null even for a valid string; callers then copy with CFStringGetCharacters. The pointer
// must not be used after the string changes or is released.
CF_EXPORT const UniChar* CFStringGetCharactersPtr(CFStringRef theString);
// bufferSize is in bytes and includes the terminating zero: "hello" in ASCII needs 6.
CF_EXPORT Boolean CFStringGetCString(CFStringRef theString, char* buffer, CFIndex bufferSize, CFStringEncoding encoding);
CF_EXPORT const char* CFStringGetCStringPtr(CFStringRef theString, CFStringEncoding encoding);
// Returns the UTF-16 units converted, while usedBufLen receives the bytes: U+00E9 in UTF-8 gives 1
// and 2. No terminator is written.
CF_EXPORT CFIndex CFStringGetBytes(CFStringRef theString, CFRange range, CFStringEncoding encoding, UInt8 lossByte,
                                   Boolean isExternalRepresentation, UInt8* buffer, CFIndex maxBufLen, CFIndex* usedBufLen);
// A worst-case byte count worked out from the length alone, without the terminating zero, so add 1
// when sizing a C string buffer.
CF_EXPORT CFIndex CFStringGetMaximumSizeForEncoding(CFIndex length, CFStringEncoding encoding);
CF_EXPORT CFIndex CFStringGetMaximumSizeOfFileSystemRepresentation(CFStringRef string);
CF_EXPORT Boolean CFStringGetFileSystemRepresentation(CFStringRef string, char* buffer, CFIndex maxBufLen);
// Text without a leading number gives 0, the same as "0".
CF_EXPORT SInt32 CFStringGetIntValue(CFStringRef str);
CF_EXPORT double CFStringGetDoubleValue(CFStringRef str);

// Comparison and search.
CF_EXPORT CFComparisonResult CFStringCompare(CFStringRef theString1, CFStringRef theString2, CFStringCompareFlags compareOptions);
// rangeToCompare applies to theString1 only; theString2 takes part whole.
CF_EXPORT CFComparisonResult CFStringCompareWithOptions(CFStringRef theString1, CFStringRef theString2, CFRange rangeToCompare,
                                                        CFStringCompareFlags compareOptions);
// Test the result's location against kCFNotFound, since 0 is a match at the start.
CF_EXPORT CFRange CFStringFind(CFStringRef theString, CFStringRef stringToFind, CFStringCompareFlags compareOptions);
CF_EXPORT Boolean CFStringFindWithOptions(CFStringRef theString, CFStringRef stringToFind, CFRange rangeToSearch,
                                          CFStringCompareFlags searchOptions, CFRange* result);
CF_EXPORT CFArrayRef CFStringCreateArrayWithFindResults(CFAllocatorRef alloc, CFStringRef theString, CFStringRef stringToFind,
                                                        CFRange rangeToSearch, CFStringCompareFlags compareOptions);
CF_EXPORT Boolean CFStringHasPrefix(CFStringRef theString, CFStringRef prefix);
CF_EXPORT Boolean CFStringHasSuffix(CFStringRef theString, CFStringRef suffix);
// Splits at every occurrence of the separator, keeping empty pieces ("a,,b" gives 3).
CF_EXPORT CFArrayRef CFStringCreateArrayBySeparatingStrings(CFAllocatorRef alloc, CFStringRef theString, CFStringRef separatorString);
// The inverse of splitting: "a", "" and "b" joined with "," give "a,,b".
CF_EXPORT CFStringRef CFStringCreateByCombiningStrings(CFAllocatorRef alloc, CFArrayRef theArray, CFStringRef separatorString);

// Mutation (mutable strings only).
CF_EXPORT void CFStringAppend(CFMutableStringRef theString, CFStringRef appendedString);
CF_EXPORT void CFStringAppendCharacters(CFMutableStringRef theString, const UniChar* chars, CFIndex numChars);
CF_EXPORT void CFStringAppendCString(CFMutableStringRef theString, const char* cStr, CFStringEncoding encoding);
CF_EXPORT void CFStringInsert(CFMutableStringRef str, CFIndex idx, CFStringRef insertedStr);
CF_EXPORT void CFStringDelete(CFMutableStringRef theString, CFRange range);
CF_EXPORT void CFStringReplace(CFMutableStringRef theString, CFRange range, CFStringRef replacement);
// Replaces the whole content, not each occurrence of something; CFStringFindAndReplace does that.
CF_EXPORT void CFStringReplaceAll(CFMutableStringRef theString, CFStringRef replacement);
CF_EXPORT CFIndex CFStringFindAndReplace(CFMutableStringRef theString, CFStringRef stringToFind, CFStringRef replacementString,
                                         CFRange rangeToSearch, CFStringCompareFlags compareOptions);
// The string works directly in the caller's buffer, which must outlive that use. length and
// capacity count UniChars, not bytes.
CF_EXPORT void CFStringSetExternalCharactersNoCopy(CFMutableStringRef theString, UniChar* chars, CFIndex length, CFIndex capacity);
// length is the final total, so a smaller one truncates. Padding "ab" with "xyz" to 6 from pad
// index 1 gives "abyzxy".
CF_EXPORT void CFStringPad(CFMutableStringRef theString, CFStringRef padString, CFIndex length, CFIndex indexIntoPad);
// trimString is removed as a unit, not as a set of characters: trimming "xy" from "xyxaxy" leaves
// "xa".
CF_EXPORT void CFStringTrim(CFMutableStringRef theString, CFStringRef trimString);
CF_EXPORT void CFStringTrimWhitespace(CFMutableStringRef theString);
CF_EXPORT void CFStringLowercase(CFMutableStringRef theString, const void* localeRef);
CF_EXPORT void CFStringUppercase(CFMutableStringRef theString, const void* localeRef);
CF_EXPORT void CFStringCapitalize(CFMutableStringRef theString, const void* localeRef);
// The length can change, which makes saved indices stale: form D turns U+00E9 into U+0065 U+0301,
// 1 unit into 2.
CF_EXPORT void CFStringNormalize(CFMutableStringRef theString, CFStringNormalizationForm theForm);

CF_EXTERN_C_END
