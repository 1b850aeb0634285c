#include "ZRHttpMessage.h"

#include "CHTTPPackedContent.h"
#include "ZRErrors.h"
#include "ZRInterfaceExceptions.h"
#include "ZRLog.h"

__ZRHttpMessage* ZRHttpMessageCreate() try {
  const ZRLibraryCall call;
  return new CHTTPMessage();
} ZR_CATCH_RETURN(nullptr)
__ZRHttpMessage* ZRHttpMessageCreateResponse() try {
  const ZRLibraryCall call;
  return new CHTTPMessage(kHTTPMessageResponse);
} ZR_CATCH_RETURN(nullptr)
__ZRHttpMessage* ZRHttpMessageCreateRequest(CFStringRef uri, CFStringRef command) try {
  const ZRLibraryCall call;
  return new CHTTPMessage(CFSTR("GET"), uri, command);
} ZR_CATCH_RETURN(nullptr)
int32_t ZRHttpMessageRetain(__ZRHttpMessage* message) { return message->AddRef(); }
int32_t ZRHttpMessageRelease(__ZRHttpMessage* message) { return message->Release(); }

CFStringRef ZRHttpMessageGetUri(__ZRHttpMessage* message) try {
  const ZRLibraryCall call;
  return message->GetUri();
} ZR_CATCH_RETURN(nullptr)
CFStringRef ZRHttpMessageGetHeader(__ZRHttpMessage* message, CFStringRef name) try {
  const ZRLibraryCall call;
  return message->GetReadHeader(name);
} ZR_CATCH_RETURN(nullptr)
void ZRHttpMessageSetResponseCode(__ZRHttpMessage* message, int32_t code) try {
  const ZRLibraryCall call;
  message->SetStatusCode(code);
} ZR_CATCH_VOID

CFStringRef ZRHttpMessageGetParamCmd(__ZRHttpMessage* message) try {
  const ZRLibraryCall call;
  return message->GetParamCmd();
} ZR_CATCH_RETURN(nullptr)
void ZRHttpMessageAddParamString(__ZRHttpMessage* message, CFStringRef name, CFStringRef value) try {
  const ZRLibraryCall call;
  message->SetParam(name, value);
} ZR_CATCH_VOID
void ZRHttpMessageAddParamInt(__ZRHttpMessage* message, CFStringRef name, int32_t value) try {
  const ZRLibraryCall call;
  message->SetParam(name, value);
} ZR_CATCH_VOID
void ZRHttpMessageAddParams(__ZRHttpMessage* message, CFStringRef name, CFArrayRef values) try {
  const ZRLibraryCall call;
  message->SetParams(name, values);
} ZR_CATCH_VOID
CFStringRef ZRHttpMessageGetParamString(__ZRHttpMessage* message, CFStringRef name) try {
  const ZRLibraryCall call;
  return message->GetParamString(name);
} ZR_CATCH_RETURN(nullptr)
CFTypeRef ZRHttpMessageGetParamRaw(__ZRHttpMessage* message, CFStringRef name) try {
  const ZRLibraryCall call;
  return message->GetParam(name);
} ZR_CATCH_RETURN(nullptr)
CFNumberRef ZRHttpMessageGetParamNumberCopy(__ZRHttpMessage* message, CFStringRef name) try {
  const ZRLibraryCall call;
  return message->GetParamNumberCopy(name);
} ZR_CATCH_RETURN(nullptr)
int32_t ZRHttpMessageGetParamInt(__ZRHttpMessage* message, CFStringRef name) try {
  const ZRLibraryCall call;
  return message->GetParamInt(name);
} ZR_CATCH_RETURN(0)
double ZRHttpMessageGetParamDouble(__ZRHttpMessage* message, CFStringRef name) try {
  const ZRLibraryCall call;
  return message->GetParamDouble(name);
} ZR_CATCH_RETURN(0)
CFArrayRef ZRHttpMessageGetParamAsArrayCopy(__ZRHttpMessage* message, CFStringRef name) try {
  const ZRLibraryCall call;
  return message->GetParamAsArrayCopy(name);
} ZR_CATCH_RETURN(nullptr)

void ZRHttpMessageSetContent(__ZRHttpMessage* message, CFDictionaryRef dictionary) try {
  const ZRLibraryCall call;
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
} ZR_CATCH_VOID

void ZRHttpMessageSetContentInt(__ZRHttpMessage* message, CFStringRef key, int32_t value) try {
  const ZRLibraryCall call;
  message->SetContentInt(key, value);
} ZR_CATCH_VOID
void ZRHttpMessageSetContentString(__ZRHttpMessage* message, CFStringRef key, CFStringRef value) try {
  const ZRLibraryCall call;
  message->SetContentString(key, value);
} ZR_CATCH_VOID
void ZRHttpMessageSetContentValue(__ZRHttpMessage* message, CFStringRef key, CFTypeRef value) try {
  const ZRLibraryCall call;
  message->SetContentValue(key, value);
} ZR_CATCH_VOID
CFDataRef ZRHttpMessageGetRawContent(__ZRHttpMessage* message) try {
  const ZRLibraryCall call;
  return message->GetRawContent();
} ZR_CATCH_RETURN(nullptr)
CFDictionaryRef ZRHttpMessageGetContent(__ZRHttpMessage* message) try {
  const ZRLibraryCall call;
  return message->GetResponse();
} ZR_CATCH_RETURN(nullptr)

int32_t ZRHttpMessageRead(__ZRHttpMessage* message, __ZRStream* stream) try {
  const ZRLibraryCall call;
  return message->Read(stream);
} ZR_CATCH_RESULT
int32_t ZRHttpMessageWrite(__ZRHttpMessage* message, __ZRStream* stream) try {
  const ZRLibraryCall call;
  return message->Write(stream);
} ZR_CATCH_RESULT
int32_t ZRHttpMessageSendResponse(__ZRHttpMessage* request, __ZRHttpMessage* response) try {
  const ZRLibraryCall call;
  if (!response) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  return request->SendResponse(*response);
} ZR_CATCH_RESULT
