// Broadcast messages of the local request protocol and the interface of whoever receives
// them.
//
// CBaseMsg: a keyed record (CBaseRecord) with a name (the field "msg_name"), a destination
// and optional raw bytes (for example tile pixels). It travels in the body of a "message"
// request: packed ("packed/packed") when it has raw bytes, else as an XML property list.
//
// CBaseMsgListener: receives messages from a broadcaster (CBaseMsgBroadcaster), either a
// client's listener connection (CBaseBroadcastConn) or a listener inside the process.
#pragma once

#include "CBaseRecord.h"
#include "ZRCoreExport.h"

#include <CoreFoundation/CFData.h>

#define kBaseMsgNameKey CFSTR("msg_name")
// The entry of a received dictionary that carries the raw bytes of a packed body.
#define kBaseMsgRawKey CFSTR("raw")

typedef int32_t BaseMsgDest;
enum : BaseMsgDest {
  kBaseMsgDestDefault = 0,
  kBaseMsgDestNamed = 2,  // the destination of a message made from a name
};

class ZRCORE_EXPORT CBaseMsg : public CBaseRecord {
 public:
  // An empty, editable message, destination 0, no raw bytes.
  CBaseMsg();
  // An editable message with "msg_name" = `name` (borrowed), destination 2.
  explicit CBaseMsg(CFStringRef name);
  // A message over `dictionary` (borrowed), not editable. When the dictionary holds "raw"
  // (data), the message becomes editable with a private copy, takes those bytes as its raw
  // content and drops "raw" from its fields: a received packed body reads back as the
  // message that was sent.
  explicit CBaseMsg(CFDictionaryRef dictionary);

  // Sets the destination, drops the raw bytes and, when `name` (borrowed) is given, sets
  // "msg_name".
  void Init(CFStringRef name, BaseMsgDest destination);
  BaseMsgDest GetDestination() const { return mDestination; }

  void SetMsgName(CFStringRef name) { SetField(kBaseMsgNameKey, static_cast<CFTypeRef>(name)); }
  CFStringRef GetMsgName() const { return GetFieldString(kBaseMsgNameKey); }  // lent, or null

  // The raw bytes (borrowed and retained; null drops them).
  void SetRawContent(CFDataRef raw);
  CFDataRef GetRawContent() const { return mRawContent; }  // lent, or null

  // +1: the packed body of the message: big-endian 32-bit length of the raw bytes, the raw
  // bytes, big-endian 32-bit length of the XML property list of the fields, that list.
  // Null when the fields are no property list (logged).
  CFDataRef GetPackedContent() const;

 protected:
  ~CBaseMsg() override;

 private:
  BaseMsgDest mDestination = kBaseMsgDestDefault;
  CFDataRef mRawContent = nullptr;  // retained
};

class ZRCORE_EXPORT CBaseMsgListener : public CBaseCore {
 public:
  // Receives one message (borrowed; retain it to keep it). Called on the broadcaster's
  // delivery thread, one message at a time. 0, or the delivery's failure, which the
  // broadcaster does not act on.
  virtual int32_t Listen(CBaseMsg* message) = 0;

 protected:
  ~CBaseMsgListener() override = default;
};
