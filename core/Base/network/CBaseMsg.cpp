#include "CBaseMsg.h"

#include "CHTTPPackedContent.h"
#include "ZRErrors.h"
#include "ZRLog.h"

CBaseMsg::CBaseMsg() = default;

CBaseMsg::CBaseMsg(CFStringRef name) : mDestination(kBaseMsgDestNamed) { SetMsgName(name); }

CBaseMsg::CBaseMsg(CFDictionaryRef dictionary) : CBaseRecord(dictionary, false) {
  if (!GetField(kBaseMsgRawKey)) return;
  MakeEditable();
  CFTypeRef raw = GetField(kBaseMsgRawKey);
  if (CFGetTypeID(raw) == CFDataGetTypeID()) SetRawContent(static_cast<CFDataRef>(raw));
  RemoveField(kBaseMsgRawKey);
}

CBaseMsg::~CBaseMsg() {
  if (mRawContent) CFRelease(mRawContent);
}

void CBaseMsg::Init(CFStringRef name, BaseMsgDest destination) {
  mDestination = destination;
  SetRawContent(nullptr);
  if (name) SetMsgName(name);
}

void CBaseMsg::SetRawContent(CFDataRef raw) {
  if (raw) CFRetain(raw);
  if (mRawContent) CFRelease(mRawContent);
  mRawContent = raw;
}

CFDataRef CBaseMsg::GetPackedContent() const {
  CFDataRef packed = HTTPCreatePackedContent(mRawContent, GetDictionary());
  if (!packed) ZR_LOG_EVENT(kZRInvalidDataErr);
  return packed;
}
