/*
 * Builds one request, writes it to the stream and reads the response from the same stream. Both
 * messages are made before anything is written, and whichever was made is released before
 * returning.
 */
#include "ProxyExchange.h"

#include <ProxyProtocol/ProxyDictionary.h>

#include <ZRCore/ZRHttpMessage.h>

#include <vector>

int32_t ProxyExchange(__ZRStream* stream, CFStringRef cmd, CFDictionaryRef params, CFDictionaryRef content,
                      CFDictionaryRef* reply) {
  if (reply != nullptr) *reply = nullptr;
  if (stream == nullptr) return 1005;
  __ZRHttpMessage* request = ZRHttpMessageCreateRequest(CFSTR("plugin_proxy"), cmd);
  __ZRHttpMessage* response = ZRHttpMessageCreate();
  // If either message could not be made, the result is -108 and the stream is left untouched.
  int32_t result = request != nullptr && response != nullptr ? 0 : -108;
  if (result == 0) {
    if (params != nullptr) {
      const CFIndex n = CFDictionaryGetCount(params);
      std::vector<const void*> keys(static_cast<size_t>(n)), values(static_cast<size_t>(n));
      CFDictionaryGetKeysAndValues(params, keys.data(), values.data());
      for (size_t i = 0; i < keys.size(); ++i) {
        auto key = static_cast<CFStringRef>(keys[i]);
        auto value = static_cast<CFTypeRef>(values[i]);
        // Everything that is not a string goes through GetInt, so a CFBoolean true is sent as 1.
        if (CFGetTypeID(value) == CFStringGetTypeID())
          ZRHttpMessageAddParamString(request, key, static_cast<CFStringRef>(value));
        else
          ZRHttpMessageAddParamInt(request, key, proxydict::GetInt(params, key));
      }
    }
    if (content != nullptr) ZRHttpMessageSetContent(request, content);
    result = ZRHttpMessageWrite(request, stream);
    if (result == 0) result = ZRHttpMessageRead(response, stream);
    if (result == 0 && reply != nullptr) {
      CFDictionaryRef body = ZRHttpMessageGetContent(response);
      // The body is borrowed from the response, which is released below, so the caller's reference
      // must be taken first.
      if (body != nullptr) *reply = static_cast<CFDictionaryRef>(CFRetain(body));
    }
  }
  if (request != nullptr) ZRHttpMessageRelease(request);
  if (response != nullptr) ZRHttpMessageRelease(response);
  return result;
}
