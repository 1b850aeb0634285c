// The ZRHttpMessage flat interface over HTTP-framed messages of the local request protocol
// (handle __ZRHttpMessage, the CHTTPMessage object itself). Every function needs a valid
// handle. Strings, data and dictionaries passed in are borrowed; Get results are lent and
// stay owned by the message; Create and Copy results belong to the caller.
// A message belongs to one thread at a time.
#pragma once

#include "CBaseStream.h"
#include "CHTTPMessage.h"
#include "ZRCoreExport.h"

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFNumber.h>
#include <CoreFoundation/CFString.h>

#include <stdint.h>

ZRCORE_EXPORT __ZRHttpMessage* ZRHttpMessageCreate();          // +1, a response
ZRCORE_EXPORT __ZRHttpMessage* ZRHttpMessageCreateResponse();  // +1, a response (status 200)
// +1: a "GET" request for the URI with the parameter "cmd" set to the command.
ZRCORE_EXPORT __ZRHttpMessage* ZRHttpMessageCreateRequest(CFStringRef uri, CFStringRef command);
ZRCORE_EXPORT int32_t ZRHttpMessageRetain(__ZRHttpMessage* message);   // the new count
ZRCORE_EXPORT int32_t ZRHttpMessageRelease(__ZRHttpMessage* message);

ZRCORE_EXPORT CFStringRef ZRHttpMessageGetUri(__ZRHttpMessage* message);  // null when none
// A header the message was read with, its name's letter case ignored (lent; null when it
// carried none): see CHTTPMessage::GetReadHeader.
ZRCORE_EXPORT CFStringRef ZRHttpMessageGetHeader(__ZRHttpMessage* message, CFStringRef name);
ZRCORE_EXPORT void ZRHttpMessageSetResponseCode(__ZRHttpMessage* message, int32_t code);

// Query parameters.
ZRCORE_EXPORT CFStringRef ZRHttpMessageGetParamCmd(__ZRHttpMessage* message);  // null when missing
ZRCORE_EXPORT void ZRHttpMessageAddParamString(__ZRHttpMessage* message, CFStringRef name, CFStringRef value);
ZRCORE_EXPORT void ZRHttpMessageAddParamInt(__ZRHttpMessage* message, CFStringRef name, int32_t value);
ZRCORE_EXPORT void ZRHttpMessageAddParams(__ZRHttpMessage* message, CFStringRef name, CFArrayRef values);
// The value when it is a string; null when missing or of another kind (a repeated
// parameter holds an array of its values).
ZRCORE_EXPORT CFStringRef ZRHttpMessageGetParamString(__ZRHttpMessage* message, CFStringRef name);
// The stored value of any kind (string, number or array); null when missing.
ZRCORE_EXPORT CFTypeRef ZRHttpMessageGetParamRaw(__ZRHttpMessage* message, CFStringRef name);
ZRCORE_EXPORT CFNumberRef ZRHttpMessageGetParamNumberCopy(__ZRHttpMessage* message, CFStringRef name);  // +1 or null
ZRCORE_EXPORT int32_t ZRHttpMessageGetParamInt(__ZRHttpMessage* message, CFStringRef name);             // 0 when missing
ZRCORE_EXPORT double ZRHttpMessageGetParamDouble(__ZRHttpMessage* message, CFStringRef name);           // 0 when missing
// +1: every value in order; a one-element array for a single value, empty when missing.
ZRCORE_EXPORT CFArrayRef ZRHttpMessageGetParamAsArrayCopy(__ZRHttpMessage* message, CFStringRef name);

// Body. ZRHttpMessageSetContent makes the dictionary the body: packed ("packed/packed")
// with the bytes of its "raw" entry beside the other entries when "raw" holds data, else
// the whole dictionary as an XML property list. Null leaves no body.
ZRCORE_EXPORT void ZRHttpMessageSetContent(__ZRHttpMessage* message, CFDictionaryRef dictionary);
// Entries of the content dictionary that a write turns into the body when none was set.
ZRCORE_EXPORT void ZRHttpMessageSetContentInt(__ZRHttpMessage* message, CFStringRef key, int32_t value);
ZRCORE_EXPORT void ZRHttpMessageSetContentString(__ZRHttpMessage* message, CFStringRef key, CFStringRef value);
ZRCORE_EXPORT void ZRHttpMessageSetContentValue(__ZRHttpMessage* message, CFStringRef key, CFTypeRef value);
ZRCORE_EXPORT CFDataRef ZRHttpMessageGetRawContent(__ZRHttpMessage* message);  // the body bytes, or null
// The body as a dictionary (see CHTTPMessage::GetResponse), or null.
ZRCORE_EXPORT CFDictionaryRef ZRHttpMessageGetContent(__ZRHttpMessage* message);

// Transfer; see CHTTPMessage::Read and Write for the results.
ZRCORE_EXPORT int32_t ZRHttpMessageRead(__ZRHttpMessage* message, __ZRStream* stream);
ZRCORE_EXPORT int32_t ZRHttpMessageWrite(__ZRHttpMessage* message, __ZRStream* stream);
// Writes the response to the stream the request was read from.
ZRCORE_EXPORT int32_t ZRHttpMessageSendResponse(__ZRHttpMessage* request, __ZRHttpMessage* response);
