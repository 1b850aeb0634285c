// The packed body of the local request protocol (content type "packed/packed"): opaque
// bytes, such as tile pixels, carried beside a property list.
//
//   raw length   4 bytes, big-endian unsigned
//   raw bytes    raw length
//   list length  4 bytes, big-endian unsigned
//   list         XML property list of the message's dictionary
//
// Shared by HTTP-framed messages (writing and parsing bodies) and broadcast messages.
// Stateless; callable from any thread.
#pragma once

#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFString.h>

// The key under which a parsed packed body hands out its raw bytes, and under which a
// dictionary given to ZRHttpMessageSetContent carries the bytes to pack.
#define kHTTPPackedRawKey CFSTR("raw")
// The key under which a parsed packed body hands out the whole body.
#define kHTTPPackedWholeContentKey CFSTR("--content--")

// +1: the packed body of `raw` (borrowed; null packs no bytes) and the XML property list of
// `dictionary` (borrowed). Null when the dictionary cannot be written as a property list or
// a part is longer than a 32-bit length can tell.
CFDataRef HTTPCreatePackedContent(CFDataRef raw, CFDictionaryRef dictionary);

// +1: the property list of a packed body (borrowed) as a mutable dictionary, with the raw
// bytes added under kHTTPPackedRawKey and the whole body under kHTTPPackedWholeContentKey.
// Null when the lengths do not fit within the body or the list is not a dictionary; when
// `errorText` is given it receives the parser's description of a bad list (+1) or null.
CFMutableDictionaryRef HTTPCreateDictionaryFromPackedContent(CFDataRef body, CFStringRef* errorText);
