#include "ZRHttpMessage.h"

#include "CHTTPPackedContent.h"
#include "ZRErrors.h"
#include "ZRLog.h"

__ZRHttpMessage* ZRHttpMessageCreate() { return new CHTTPMessage(); }
__ZRHttpMessage* ZRHttpMessageCreateResponse() { return new CHTTPMessage(kHTTPMessageResponse); }
__ZRHttpMessage* ZRHttpMessageCreateRequest(CFStringRef uri, CFStringRef command) {
  return new CHTTPMessage(CFSTR("GET"), uri, command);
}
int32_t ZRHttpMessageRetain(__ZRHttpMessage* message) { return message->AddRef(); }
int32_t ZRHttpMessageRelease(__ZRHttpMessage* message) { return message->Release(); }

CFStringRef ZRHttpMessageGetUri(__ZRHttpMessage* message) { return message->GetUri(); }
void ZRHttpMessageSetResponseCode(__ZRHttpMessage* message, int32_t code) { message->SetStatusCode(code); }

CFStringRef ZRHttpMessageGetParamCmd(__ZRHttpMessage* message) { return message->GetParamCmd(); }
void ZRHttpMessageAddParamString(__ZRHttpMessage* message, CFStringRef name, CFStringRef value) {
  message->SetParam(name, value);
}
void ZRHttpMessageAddParamInt(__ZRHttpMessage* message, CFStringRef name, int32_t value) {
  message->SetParam(name, value);
}
void ZRHttpMessageAddParams(__ZRHttpMessage* message, CFStringRef name, CFArrayRef values) {
  message->SetParams(name, values);
}
CFStringRef ZRHttpMessageGetParamString(__ZRHttpMessage* message, CFStringRef name) {
  return message->GetParamString(name);
}
CFTypeRef ZRHttpMessageGetParamRaw(__ZRHttpMessage* message, CFStringRef name) { return message->GetParam(name); }
CFNumberRef ZRHttpMessageGetParamNumberCopy(__ZRHttpMessage* message, CFStringRef name) {
  return message->GetParamNumberCopy(name);
}
int32_t ZRHttpMessageGetParamInt(__ZRHttpMessage* message, CFStringRef name) { return message->GetParamInt(name); }
double ZRHttpMessageGetParamDouble(__ZRHttpMessage* message, CFStringRef name) {
  return message->GetParamDouble(name);
}
CFArrayRef ZRHttpMessageGetParamAsArrayCopy(__ZRHttpMessage* message, CFStringRef name) {
  return message->GetParamAsArrayCopy(name);
}

void ZRHttpMessageSetContent(__ZRHttpMessage* message, CFDictionaryRef dictionary) {
  CFTypeRef raw = dictionary ? CFDictionaryGetValue(dictionary, kHTTPPackedRawKey) : nullptr;
  if (!raw || CFGetTypeID(raw) != CFDataGetTypeID()) {
    message->SetContent(dictionary);
    return;
  }
  // The raw bytes travel beside the property list of the other entries.
  CFMutableDictionaryRef rest = CFDictionaryCreateMutableCopy(kCFAllocatorDefault, 0, dictionary);
  CFDictionaryRemoveValue(rest, kHTTPPackedRawKey);
  message->SetPackedContent(static_cast<CFDataRef>(raw), rest);
  CFRelease(rest);
}

void ZRHttpMessageSetContentInt(__ZRHttpMessage* message, CFStringRef key, int32_t value) {
  message->SetContentInt(key, value);
}
void ZRHttpMessageSetContentString(__ZRHttpMessage* message, CFStringRef key, CFStringRef value) {
  message->SetContentString(key, value);
}
void ZRHttpMessageSetContentValue(__ZRHttpMessage* message, CFStringRef key, CFTypeRef value) {
  message->SetContentValue(key, value);
}
CFDataRef ZRHttpMessageGetRawContent(__ZRHttpMessage* message) { return message->GetRawContent(); }
CFDictionaryRef ZRHttpMessageGetContent(__ZRHttpMessage* message) { return message->GetResponse(); }

int32_t ZRHttpMessageRead(__ZRHttpMessage* message, __ZRStream* stream) { return message->Read(stream); }
int32_t ZRHttpMessageWrite(__ZRHttpMessage* message, __ZRStream* stream) { return message->Write(stream); }
int32_t ZRHttpMessageSendResponse(__ZRHttpMessage* request, __ZRHttpMessage* response) {
  if (!response) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  return request->SendResponse(*response);
}
