// The request server's framing, as a peer's bytes reach it: one message read as a request
// and as a response, its query parameters and its body (XML or packed) taken apart.
#include <ZRCore/CHTTPMessage.h>
#include <ZRCore/ZRStream.h>

#include <CoreFoundation/CoreFoundation.h>

#include <stddef.h>
#include <stdint.h>

namespace {

void ReadAs(HTTPMessageType type, CFDataRef bytes) {
  __ZRStream* stream = ZRStreamCreateForData(bytes);
  if (!stream) return;
  if (ZRStreamOpen(stream) == 0) {
    CHTTPMessage* message = new CHTTPMessage(type);
    if (message->Read(stream) == 0) {
      CFArrayRef ids = message->GetParamAsArrayCopy(CFSTR("id"));
      if (ids) CFRelease(ids);
      CFStringRef verb = nullptr, object = nullptr;
      message->GetVerbAndObject(verb, object);
      message->GetResponse();
      message->GetBaseResponse();
    }
    message->Release();
  }
  ZRStreamRelease(stream);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CFDataRef bytes = CFDataCreate(nullptr, data, static_cast<CFIndex>(size));
  if (!bytes) return 0;
  ReadAs(kHTTPMessageRequest, bytes);
  ReadAs(kHTTPMessageResponse, bytes);
  CFRelease(bytes);
  return 0;
}
