// CBaseServerAPI: the client of the local request server. It holds a command stream, on
// which it connects and then sends its requests, and an optional message stream, which it
// attaches as its listener connection to receive the server's "message" broadcasts. The
// caller gives both streams (socket streams over sockets addressed to the server, with the
// time-outs the caller wants) before Connect.
//
// One thread uses a client at a time.
#pragma once

#include "CBaseCore.h"
#include "CBaseStream.h"
#include "ZRCoreExport.h"

#include <CoreFoundation/CFString.h>

#include <stdint.h>

class ZRCORE_EXPORT CBaseServerAPI : public CBaseCore {
 public:
  CBaseServerAPI() = default;

  // Opens the command stream, presents `apiVersion` with "connect" and reads the answer:
  // its "result" (non-zero, -6969 for another API version, is the failure, logged), then
  // the connection id; then ConnectListener. Any failure disconnects and is returned: 1005
  // without a command stream, 1006 for an answer without a result record or an id, or the
  // stream's error.
  virtual int32_t Connect(int32_t apiVersion);
  // Forgets the connection id and closes and releases both streams. Returns 0.
  virtual int32_t Disconnect();

  // The streams (borrowed and retained; the previous one is released).
  void SetCmdStream(CBaseStream* stream);
  void SetMsgStream(CBaseStream* stream);
  CBaseStream* GetCmdStream() const { return mCmdStream; }  // lent, or null
  CBaseStream* GetMsgStream() const { return mMsgStream; }  // lent, or null
  // The id the server gave the connection (borrowed and retained), or null.
  void SetConnectionID(CFStringRef id);
  CFStringRef GetConnectionID() const { return mConnectionID; }  // lent, or null

  // With a message stream: opens it, sends "connect_listener" with the connection id and
  // reads the answer (its content is not examined). 0 or the stream's error; 0 at once
  // without a message stream.
  int32_t ConnectListener();

 protected:
  // Disconnects.
  ~CBaseServerAPI() override;

 private:
  CFStringRef mConnectionID = nullptr;  // retained
  CBaseStream* mCmdStream = nullptr;    // retained
  CBaseStream* mMsgStream = nullptr;    // retained
};
