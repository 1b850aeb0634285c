// The message's fields, parameters and body. Reading and writing are in
// CHTTPMessageTransfer.cpp.
#include "CHTTPMessage.h"

#include "CBaseMsg.h"
#include "CBaseResponse.h"
#include "CHTTPPackedContent.h"
#include "ZRErrors.h"
#include "ZRLog.h"
#include "ZRUtils.h"

#include <cstdlib>
#include <cstring>

namespace {

const CFStringRef kContentTypeXML = CFSTR("text/xml; charset=UTF8");
const CFStringRef kContentTypePacked = CFSTR("packed/packed");
const CFStringRef kContentTypeHTML = CFSTR("text/html");
const CFStringRef kParamCmd = CFSTR("cmd");

// Stores `value` (borrowed, retained; may be null) in `field`, releasing the old value.
template <typename T>
void Replace(T& field, T value) {
  if (value) CFRetain(value);
  if (field) CFRelease(field);
  field = value;
}

template <typename T>
void Forget(T& field) {
  if (field) CFRelease(field);
  field = nullptr;
}

CFMutableDictionaryRef NewDictionary() {
  return CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
}

}  // namespace

CHTTPMessage::CHTTPMessage() : CHTTPMessage(kHTTPMessageResponse) {}

CHTTPMessage::CHTTPMessage(HTTPMessageType type)
    : mType(type), mHeaders(NewDictionary()), mReadHeaders(NewDictionary()), mParams(NewDictionary()) {
  SetMethod(CFSTR("GET"));
}

CHTTPMessage::CHTTPMessage(CFStringRef method, CFStringRef uri, CFStringRef command) : CHTTPMessage(kHTTPMessageRequest) {
  SetMethod(method);
  SetUri(uri);
  if (command) SetParamCmd(command);
}

CHTTPMessage::~CHTTPMessage() {
  ReleaseBodyBudget();
  Forget(mHost);
  Forget(mUri);
  Forget(mMethod);
  Forget(mContent);
  Forget(mContentType);
  if (mStream) mStream->Release();
  Forget(mUriComponents);
  Forget(mParseError);
  CFRelease(mHeaders);
  CFRelease(mReadHeaders);
  CFRelease(mParams);
  Forget(mContentInfo);
  if (mBaseResponse) mBaseResponse->Release();
  Forget(mResponse);
}

// ---- Start line and headers -------------------------------------------------------------

void CHTTPMessage::SetUri(CFStringRef uri) {
  Replace(mUri, uri);
  Forget(mUriComponents);
  if (uri) mUriComponents = CFStringCreateArrayBySeparatingStrings(kCFAllocatorDefault, uri, CFSTR("/"));
}

int32_t CHTTPMessage::GetVerbAndObject(CFStringRef& verb, CFStringRef& object) const {
  if (!mUriComponents || CFArrayGetCount(mUriComponents) < 2) return -1;
  object = static_cast<CFStringRef>(CFArrayGetValueAtIndex(mUriComponents, 0));
  verb = static_cast<CFStringRef>(CFArrayGetValueAtIndex(mUriComponents, 1));
  return 0;
}

void CHTTPMessage::SetHost(CFStringRef host) { Replace(mHost, host); }
void CHTTPMessage::SetMethod(CFStringRef method) { Replace(mMethod, method); }
void CHTTPMessage::SetContentType(CFStringRef type) { Replace(mContentType, type); }

void CHTTPMessage::SetStream(CBaseStream* stream) {
  if (stream) stream->AddRef();
  if (mStream) mStream->Release();
  mStream = stream;
}

void CHTTPMessage::SetHeader(CFStringRef name, CFStringRef text) {
  if (!name) return;
  if (text)
    CFDictionarySetValue(mHeaders, name, text);
  else
    CFDictionaryRemoveValue(mHeaders, name);
}

void CHTTPMessage::SetHeader(CFStringRef name, int32_t value) {
  CFStringRef text = CFStringCreateWithFormat(kCFAllocatorDefault, nullptr, CFSTR("%d"), value);
  SetHeader(name, text);
  CFRelease(text);
}

// ---- Parameters -------------------------------------------------------------------------

void CHTTPMessage::SetParamValue(CFStringRef name, CFTypeRef value) {
  if (!name) return;
  if (value)
    CFDictionarySetValue(mParams, name, value);
  else
    CFDictionaryRemoveValue(mParams, name);
}

void CHTTPMessage::SetParamCmd(CFStringRef command) { SetParamValue(kParamCmd, command); }
CFStringRef CHTTPMessage::GetParamCmd() const { return GetParamString(kParamCmd); }
void CHTTPMessage::SetParam(CFStringRef name, CFStringRef value) { SetParamValue(name, value); }

void CHTTPMessage::SetParam(CFStringRef name, int32_t value) {
  CFNumberRef number = CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt32Type, &value);
  SetParamValue(name, number);
  CFRelease(number);
}

void CHTTPMessage::SetParam(CFStringRef name, uint32_t value) {
  CFStringRef text = CFStringCreateWithFormat(kCFAllocatorDefault, nullptr, CFSTR("%u"), value);
  SetParamValue(name, text);
  CFRelease(text);
}

void CHTTPMessage::SetParamDouble(CFStringRef name, double value) {
  CFNumberRef number = CFNumberCreate(kCFAllocatorDefault, kCFNumberDoubleType, &value);
  SetParamValue(name, number);
  CFRelease(number);
}

void CHTTPMessage::SetParams(CFStringRef name, CFArrayRef values) { SetParamValue(name, values); }

void CHTTPMessage::SetParamObj(CFStringRef name, CFTypeRef value) {
  if (!value || CFGetTypeID(value) == CFStringGetTypeID()) {
    SetParamValue(name, value);
    return;
  }
  CFStringRef text = CFStringCreateWithFormat(kCFAllocatorDefault, nullptr, CFSTR("%@"), value);
  SetParamValue(name, text);
  CFRelease(text);
}

CFTypeRef CHTTPMessage::GetParam(CFStringRef name) const {
  return name ? CFDictionaryGetValue(mParams, name) : nullptr;
}

CFStringRef CHTTPMessage::GetParamString(CFStringRef name) const {
  CFTypeRef value = GetParam(name);
  return value && CFGetTypeID(value) == CFStringGetTypeID() ? static_cast<CFStringRef>(value) : nullptr;
}

CFNumberRef CHTTPMessage::GetParamNumberCopy(CFStringRef name) const {
  CFTypeRef value = GetParam(name);
  return value ? ZRUtilsCFNumberCreateSInt32(ZRUtilsCFValueGetInt(value)) : nullptr;
}

int32_t CHTTPMessage::GetParamInt(CFStringRef name) const { return ZRUtilsCFValueGetInt(GetParam(name)); }

double CHTTPMessage::GetParamDouble(CFStringRef name) const {
  CFTypeRef value = GetParam(name);
  if (!value) return 0;
  if (CFGetTypeID(value) == CFStringGetTypeID()) return CFStringGetDoubleValue(static_cast<CFStringRef>(value));
  if (CFGetTypeID(value) == CFNumberGetTypeID()) return ZRUtilsGetDoubleValue(static_cast<CFNumberRef>(value));
  return 0;
}

CFArrayRef CHTTPMessage::GetParamAsArrayCopy(CFStringRef name) const {
  CFTypeRef value = GetParam(name);
  if (value && CFGetTypeID(value) == CFArrayGetTypeID())
    return CFArrayCreateCopy(kCFAllocatorDefault, static_cast<CFArrayRef>(value));
  const void* values[1] = {value};
  return CFArrayCreate(kCFAllocatorDefault, values, value ? 1 : 0, &kCFTypeArrayCallBacks);
}

void CHTTPMessage::AddReadParam(CFStringRef name, CFStringRef value) {
  CFTypeRef existing = CFDictionaryGetValue(mParams, name);
  if (!existing) {
    CFDictionarySetValue(mParams, name, value);
    return;
  }
  if (CFGetTypeID(existing) == CFArrayGetTypeID()) {
    // Made mutable below by an earlier repeat of this read.
    CFArrayAppendValue(static_cast<CFMutableArrayRef>(const_cast<void*>(existing)), value);
    return;
  }
  CFMutableArrayRef values = CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks);
  CFArrayAppendValue(values, existing);
  CFArrayAppendValue(values, value);
  CFDictionarySetValue(mParams, name, values);
  CFRelease(values);
}

// ---- Body -------------------------------------------------------------------------------

void CHTTPMessage::ForgetParsedContent() {
  if (mBaseResponse) mBaseResponse->Release();
  mBaseResponse = nullptr;
  Forget(mResponse);
  Forget(mParseError);
  mResponseParsed = false;
}

void CHTTPMessage::SetContent(CFStringRef type, CFDataRef data) {
  if (data != mContent) ReleaseBodyBudget();
  Replace(mContent, data);
  SetContentType(type);
  ForgetParsedContent();
  if (data) {
    SetHeader(CFSTR("Content-Type"), type);
    SetHeader(CFSTR("Content-Length"), static_cast<int32_t>(CFDataGetLength(data)));
  } else {
    SetHeader(CFSTR("Content-Type"), static_cast<CFStringRef>(nullptr));
    SetHeader(CFSTR("Content-Length"), static_cast<CFStringRef>(nullptr));
  }
}

void CHTTPMessage::SetContent(CFDictionaryRef dictionary) {
  CFDataRef xml = dictionary ? ZRUtilsCreateXMLData(kCFAllocatorDefault, dictionary) : nullptr;
  if (dictionary && !xml) ZR_LOG_EVENT(kZRInvalidDataErr);
  SetContent(xml ? kContentTypeXML : nullptr, xml);
  if (xml) CFRelease(xml);
}

void CHTTPMessage::SetPackedContent(CFDataRef raw, CFDictionaryRef dictionary) {
  CFDataRef packed = HTTPCreatePackedContent(raw, dictionary);
  if (!packed) ZR_LOG_EVENT(kZRInvalidDataErr);
  SetContent(packed ? kContentTypePacked : nullptr, packed);
  if (packed) CFRelease(packed);
}

void CHTTPMessage::SetContent(CBaseResponse& response) { SetContent(response.GetDictionary()); }

void CHTTPMessage::SetContent(CBaseMsg* message) {
  if (!message) {
    SetContent(static_cast<CFDictionaryRef>(nullptr));
    return;
  }
  if (message->GetRawContent())
    SetPackedContent(message->GetRawContent(), message->GetDictionary());
  else
    SetContent(message->GetDictionary());
}

void CHTTPMessage::SetContentHTML(CFStringRef text) {
  CFDataRef bytes = nullptr;
  if (text) {
    char* utf8 = ZRUtilsGetUTF8StringCopy(text);
    if (utf8) {
      bytes = CFDataCreate(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(utf8), static_cast<CFIndex>(strlen(utf8)));
      free(utf8);
    }
  }
  SetContent(bytes ? kContentTypeHTML : nullptr, bytes);
  if (bytes) CFRelease(bytes);
}

CFMutableDictionaryRef CHTTPMessage::CreateContentInfo() {
  if (!mContentInfo) mContentInfo = NewDictionary();
  return mContentInfo;
}

void CHTTPMessage::SetContentInt(CFStringRef key, int32_t value) {
  ZRUtilsCFDictionarySetValueInt(CreateContentInfo(), key, value);
}

void CHTTPMessage::SetContentString(CFStringRef key, CFStringRef value) { SetContentValue(key, value); }

void CHTTPMessage::SetContentValue(CFStringRef key, CFTypeRef value) {
  if (!key) return;
  if (value)
    CFDictionarySetValue(CreateContentInfo(), key, value);
  else
    CFDictionaryRemoveValue(CreateContentInfo(), key);
}

CFDictionaryRef CHTTPMessage::GetResponse() {
  if (mResponseParsed) return mResponse;
  mResponseParsed = true;
  if (!mContent) return nullptr;
  CFStringRef errorText = nullptr;
  if (mContentType && CFStringHasPrefix(mContentType, kContentTypePacked)) {
    mResponse = HTTPCreateDictionaryFromPackedContent(mContent, &errorText);
  } else {
    CFPropertyListRef list = ZRUtilsCreatePropertyListFromXMLData(kCFAllocatorDefault, mContent, kCFPropertyListImmutable, &errorText);
    if (list && CFGetTypeID(list) == CFDictionaryGetTypeID())
      mResponse = static_cast<CFDictionaryRef>(list);
    else if (list)
      CFRelease(list);
  }
  mParseError = errorText;
  return mResponse;
}

CBaseResponse* CHTTPMessage::GetBaseResponse() {
  if (mBaseResponse) return mBaseResponse;
  CFDictionaryRef dictionary = GetResponse();
  if (dictionary) mBaseResponse = new CBaseResponse(dictionary, false);
  return mBaseResponse;
}

void CHTTPMessage::ResetReadState() {
  ReleaseBodyBudget();
  Forget(mHost);
  CFDictionaryRemoveAllValues(mReadHeaders);
  Forget(mContent);
  Forget(mContentType);
  mChunked = false;
  mBadRequest = false;
  mContentLength = 0;
  CFDictionaryRemoveAllValues(mParams);
  ForgetParsedContent();
}

int32_t CHTTPMessage::SendResponse(CHTTPMessage& response) {
  if (!mStream) {
    ZR_LOG_EVENT(-1);
    return -1;
  }
  return response.Write(mStream);
}

int32_t CHTTPMessage::AnswerBadRequest() {
  CHTTPMessage* answer = new CHTTPMessage(kHTTPMessageResponse);
  answer->SetStatusCode(400);
  const int32_t result = SendResponse(*answer);
  answer->Release();
  return result;
}

int32_t CHTTPMessage::SendResponse(CBaseResponse& response) {
  CHTTPMessage* message = new CHTTPMessage(kHTTPMessageResponse);
  message->SetContent(response);
  const int32_t result = SendResponse(*message);
  message->Release();
  return result;
}
