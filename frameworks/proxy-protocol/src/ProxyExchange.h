// One exchange of the proxy protocol on a stream: the "plugin_proxy" request with the
// command, its parameters and content, then the reply read from the same stream.
#pragma once

#include <ZRCore/ZRStream.h>

#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFString.h>

#include <stdint.h>

// `params` values are strings or numbers; `params` and `content` are borrowed and may be
// null. 0 or the first failure of write and read; `reply` (may be null) gets the reply's
// content (+1), or null when it has none.
int32_t ProxyExchange(__ZRStream* stream, CFStringRef cmd, CFDictionaryRef params, CFDictionaryRef content,
                      CFDictionaryRef* reply);
