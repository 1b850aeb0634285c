// Property lists: strings, numbers (integers and reals kept apart), booleans, dates, data,
// arrays and dictionaries with string keys. Reads the XML and binary forms; writes the
// XML 1.0 form in UTF-8.
#pragma once

#include <CoreFoundation/CFBase.h>
#include <CoreFoundation/CFData.h>

CF_EXTERN_C_BEGIN

typedef CFOptionFlags CFPropertyListMutabilityOptions;
enum {
  kCFPropertyListImmutable = 0,
  kCFPropertyListMutableContainers = 1,
  kCFPropertyListMutableContainersAndLeaves = 2
};

typedef enum {
  kCFPropertyListOpenStepFormat = 1,
  kCFPropertyListXMLFormat_v1_0 = 100,
  kCFPropertyListBinaryFormat_v1_0 = 200
} CFPropertyListFormat;

// Null on failure; when errorString is not null it receives a new string describing the
// failure (the caller releases it), or null on success.
CF_EXPORT CFPropertyListRef CFPropertyListCreateFromXMLData(CFAllocatorRef allocator, CFDataRef xmlData,
                                                            CFOptionFlags mutabilityOption, CFStringRef* errorString);
CF_EXPORT CFPropertyListRef CFPropertyListCreateWithData(CFAllocatorRef allocator, CFDataRef data, CFOptionFlags options,
                                                         CFPropertyListFormat* format, CFStringRef* errorString);
// The XML form, with its XML declaration and DOCTYPE line; null when the value is not a
// property list or holds what the XML form cannot carry: a string with a character XML 1.0
// has no text for (controls other than tab, line feed and carriage return, U+FFFE, U+FFFF,
// lone surrogates) or a date outside the years 1 to 9999. Dates are written in whole
// seconds (the fraction is cut off); the binary form, when read, keeps both.
CF_EXPORT CFDataRef CFPropertyListCreateXMLData(CFAllocatorRef allocator, CFPropertyListRef propertyList);
CF_EXPORT CFDataRef CFPropertyListCreateData(CFAllocatorRef allocator, CFPropertyListRef propertyList, CFPropertyListFormat format,
                                             CFOptionFlags options, CFStringRef* errorString);
CF_EXPORT Boolean CFPropertyListIsValid(CFPropertyListRef plist, CFPropertyListFormat format);
CF_EXPORT CFPropertyListRef CFPropertyListCreateDeepCopy(CFAllocatorRef allocator, CFPropertyListRef propertyList,
                                                         CFOptionFlags mutabilityOption);

CF_EXTERN_C_END
