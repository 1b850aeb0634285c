/*
 * Opens the plug-in's two connections to the server and sends its commands over the first.
 * ConnectToServer builds both sockets and streams, lets the peer check judge them if one is set,
 * hands the streams to the base class and calls Connect. The commands then go through Send, which
 * uses the base class's command stream, so ConnectToServer has to succeed first. A result other
 * than 0 stops the remaining steps, and the first failure is what the caller gets.
 */
#include <ProxyProtocol/CRemotePluginAPI.h>
#include <ProxyProtocol/ProxyDictionary.h>

#include "ProxyExchange.h"

#include <ZRCore/ZRSocket.h>
#include <ZRCore/ZRStream.h>

int32_t CRemotePluginAPI::ConnectToServer(CFStringRef host, uint16_t port) {
  // A null host also means this machine; testing it first keeps null away from CFStringCompare.
  const bool loopback =
      host == nullptr || CFStringCompare(host, CFSTR("localhost"), kCFCompareCaseInsensitive) == kCFCompareEqualTo;
  auto setAddress = [loopback, host, port](__ZRSocket* socket) {
    return loopback ? ZRSocketSetAddress(socket, CFSTR("127.0.0.1"), port) : ZRSocketSetAddressHostName(socket, host, port);
  };
  __ZRSocket* command = ZRSocketCreate();
  __ZRSocket* message = ZRSocketCreate();
  __ZRStream* commandStream = nullptr;
  __ZRStream* messageStream = nullptr;
  int32_t result = command != nullptr && message != nullptr ? 0 : -108;
  if (result == 0) result = setAddress(command);
  // Only the command socket gets time limits here. The message socket waits for commands the
  // application sends when it has some, which may be much later than 30 seconds.
  if (result == 0) result = ZRSocketSetTimeouts(command, kCommandTimeoutSeconds, kCommandTimeoutSeconds);
  if (result == 0) result = setAddress(message);
  if (result == 0) {
    commandStream = ZRStreamCreateForSocket(command);
    messageStream = ZRStreamCreateForSocket(message);
    if (commandStream == nullptr || messageStream == nullptr) result = -108;
  }
  if (result == 0 && mPeerCheck) {
    // Nothing goes to a server that is not the one we may talk to.
    result = ZRStreamOpen(commandStream);
    // The command connection is judged before the message connection is even opened, so a refused
    // server sees no second one.
    if (result == 0) result = mPeerCheck(command);
    if (result == 0) result = ZRStreamOpen(messageStream);
    if (result == 0) result = mPeerCheck(message);
    if (result != 0) {
      // Both streams are closed whichever step failed; after a failure on the first, messageStream
      // has not been opened yet.
      ZRStreamClose(commandStream);
      ZRStreamClose(messageStream);
    }
  }
  if (result == 0) {
    SetCmdStream(commandStream);
    SetMsgStream(messageStream);
    result = Connect(0);
  }
  // The references made above are given up on success and failure alike; each may still be null if
  // an earlier step failed.
  if (commandStream != nullptr) ZRStreamRelease(commandStream);
  if (messageStream != nullptr) ZRStreamRelease(messageStream);
  if (command != nullptr) ZRSocketRelease(command);
  if (message != nullptr) ZRSocketRelease(message);
  return result;
}

int32_t CRemotePluginAPI::Send(CFStringRef cmd, CFDictionaryRef content, CFDictionaryRef* reply) {
  return ProxyExchange(GetCmdStream(), cmd, nullptr, content, reply);
}

int32_t CRemotePluginAPI::GetServerInfo(bool& inUse, bool& readyToRun, bool& supportsNonRGB) {
  // Only inUse is reset up front: on failure it reads false, while the other two keep the caller's
  // values.
  inUse = false;
  CFDictionaryRef reply = nullptr;
  int32_t result = Send(CFSTR("server_info"), nullptr, &reply);
  if (result == 0 && reply == nullptr) result = -1;
  if (result == 0) {
    inUse = proxydict::GetInt(reply, CFSTR("in_use")) != 0;
    readyToRun = proxydict::GetInt(reply, CFSTR("ready_to_run")) != 0;
    supportsNonRGB = proxydict::GetInt(reply, CFSTR("supports_non_RGB")) != 0;
  }
  if (reply != nullptr) CFRelease(reply);
  return result;
}

int32_t CRemotePluginAPI::RunPlugin(CRunInfo* record) {
  if (record == nullptr) return 1005;
  CFDictionaryRef content = record->GetInfoCopy();
  if (content == nullptr) return -108;
  // No reply is asked for, so 0 means the command was exchanged, not that the plug-in's run has
  // ended.
  const int32_t result = Send(CFSTR("run_plugin"), content, nullptr);
  CFRelease(content);
  return result;
}

int32_t CRemotePluginAPI::ProxyFinished() { return Send(CFSTR("proxy_finished"), nullptr, nullptr); }
int32_t CRemotePluginAPI::ProxyCancel() { return Send(CFSTR("proxy_cancel"), nullptr, nullptr); }
int32_t CRemotePluginAPI::ProxyApplyChanges() { return Send(CFSTR("apply_changes"), nullptr, nullptr); }
