// CRemotePluginAPI: the Photoshop plug-in's client connection to the application's request
// server: a command stream (30-second read and write limits) on which it sends its
// commands, and a listener stream on which the application sends its own. Reference
// counted; one thread at a time.
#pragma once

#include <ProxyProtocol/CRunInfo.h>

#include <ZRCore/CBaseServerAPI.h>

#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFString.h>

#include <ZRCore/ZRSocket.h>

#include <functional>
#include <stdint.h>

class CRemotePluginAPI : public CBaseServerAPI {
 public:
  static constexpr int32_t kCommandTimeoutSeconds = 30;

  CRemotePluginAPI() = default;

  // Connects both streams to host:port ("localhost", in any letter case, is 127.0.0.1) and
  // presents API version 0. 0 or the first failure. With a peer check, both sockets are
  // connected and checked before a byte is sent: a check that fails (its code) leaves
  // everything closed.
  int32_t ConnectToServer(CFStringRef host, uint16_t port);
  // Judges the socket at the other end of a connected socket (borrowed): 0 to go on.
  using PeerCheck = std::function<int32_t(__ZRSocket* socket)>;
  void SetPeerCheck(PeerCheck check) { mPeerCheck = std::move(check); }
  // "server_info": -1 for a reply without content.
  int32_t GetServerInfo(bool& inUse, bool& readyToRun, bool& supportsNonRGB);
  int32_t RunPlugin(CRunInfo* record);  // borrowed
  int32_t ProxyFinished();
  int32_t ProxyCancel();
  int32_t ProxyApplyChanges();

 private:
  int32_t Send(CFStringRef cmd, CFDictionaryRef content, CFDictionaryRef* reply);

  PeerCheck mPeerCheck;
};
