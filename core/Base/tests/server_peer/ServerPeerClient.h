// The client half of the two-process exchange with the request server: run in a second
// process (a forked child, or the server_peer program), it connects with a command and a
// listener stream, exchanges requests with the test's echo server, receives one "message"
// broadcast and says it is done. Returns 0 when every step saw what it expected, otherwise
// the number of the first step that did not.
//
// The server side (see RequestServerTest.cpp) answers "echo" requests with what it read,
// broadcasts the message "hello" with the raw bytes "pixels" once the listener is attached,
// and answers "done" with "result" 0.
#pragma once

#include <ZRCore/CBaseServerAPI.h>
#include <ZRCore/CBaseMsg.h>
#include <ZRCore/CBaseResponse.h>
#include <ZRCore/CBaseSocket.h>
#include <ZRCore/CBaseStreamSocket.h>
#include <ZRCore/CHTTPMessage.h>
#include <ZRCore/ZRUtils.h>

#include <CoreFoundation/CoreFoundation.h>

#include <cstdlib>
#include <cstring>
#include <stdint.h>
#include <string>

namespace serverpeer {

inline std::string Text(CFTypeRef value) {
  if (!value || CFGetTypeID(value) != CFStringGetTypeID()) return std::string();
  char* text = ZRUtilsGetUTF8StringCopy(static_cast<CFStringRef>(value));
  std::string result(text ? text : "");
  std::free(text);
  return result;
}

// +1: a socket stream to 127.0.0.1:port with time-outs, so that a broken exchange fails
// instead of hanging.
inline CBaseStream* NewClientStream(uint16_t port) {
  CBaseSocket* socket = new CBaseSocket();
  socket->SetAddressLoopback(port);
  socket->SetTimeouts(10, 10);
  CBaseStreamSocket* stream = new CBaseStreamSocket();
  stream->SetSocket(socket);
  socket->Release();
  return stream;
}

// Sends the request on the command stream and hands out the answer's body (lent by
// `answer`, which the caller releases).
inline CFDictionaryRef Ask(CBaseServerAPI* client, CHTTPMessage* request, CHTTPMessage*& answer) {
  answer = new CHTTPMessage(kHTTPMessageResponse);
  if (request->Write(client->GetCmdStream()) != 0 || answer->Read(client->GetCmdStream()) != 0) return nullptr;
  return answer->GetResponse();
}

inline int RunServerPeerClient(uint16_t port) {
  int failedStep = 0;
  CBaseServerAPI* client = new CBaseServerAPI();
  CBaseStream* command = NewClientStream(port);
  CBaseStream* listener = NewClientStream(port);
  client->SetCmdStream(command);
  client->SetMsgStream(listener);
  command->Release();
  listener->Release();

  // 1. Connect with both streams.
  if (client->Connect(0) != 0) failedStep = 1;

  // 2. A request with an escaped parameter and an XML body.
  if (failedStep == 0) {
    CHTTPMessage* request = new CHTTPMessage(CFSTR("GET"), CFSTR("echo"), CFSTR("ping"));
    request->SetParam(CFSTR("arg"), CFSTR("a b&c"));
    request->SetContentString(CFSTR("value"), CFSTR("from the other process"));
    CHTTPMessage* answer = nullptr;
    CFDictionaryRef body = Ask(client, request, answer);
    if (!body || Text(CFDictionaryGetValue(body, CFSTR("arg"))) != "a b&c" ||
        Text(CFDictionaryGetValue(body, CFSTR("value"))) != "from the other process" ||
        Text(CFDictionaryGetValue(body, CFSTR("connection"))) != Text(client->GetConnectionID()))
      failedStep = 2;
    answer->Release();
    request->Release();
  }

  // 3. A request with a packed body of raw bytes.
  if (failedStep == 0) {
    CBaseMsg* message = new CBaseMsg(CFSTR("tile"));
    CFDataRef raw = CFDataCreate(kCFAllocatorDefault, reinterpret_cast<const UInt8*>("abc"), 3);
    message->SetRawContent(raw);
    CFRelease(raw);
    CHTTPMessage* request = new CHTTPMessage(CFSTR("GET"), CFSTR("echo"), CFSTR("tile"));
    request->SetContent(message);
    message->Release();
    CHTTPMessage* answer = nullptr;
    CFDictionaryRef body = Ask(client, request, answer);
    if (!body || ZRUtilsCFDictionaryGetValueInt(body, CFSTR("raw-length")) != 3) failedStep = 3;
    answer->Release();
    request->Release();
  }

  // 4. The broadcast arrives on the listener stream as a "message" request; answer it.
  if (failedStep == 0) {
    CHTTPMessage* broadcast = new CHTTPMessage(kHTTPMessageRequest);
    if (broadcast->Read(client->GetMsgStream()) != 0) {
      failedStep = 4;
    } else {
      CFDictionaryRef body = broadcast->GetResponse();
      CBaseMsg* message = body ? new CBaseMsg(body) : nullptr;
      CFDataRef raw = message ? message->GetRawContent() : nullptr;
      if (Text(broadcast->GetUri()) != "server" || Text(broadcast->GetParamCmd()) != "message" || !message ||
          Text(message->GetMsgName()) != "hello" || !raw || CFDataGetLength(raw) != 6 ||
          std::memcmp(CFDataGetBytePtr(raw), "pixels", 6) != 0)
        failedStep = 4;
      if (message) message->Release();
      CBaseResponse* answer = new CBaseResponse();
      answer->SetResult(0);
      if (broadcast->SendResponse(*answer) != 0 && failedStep == 0) failedStep = 4;
      answer->Release();
    }
    broadcast->Release();
  }

  // 5. Done.
  if (failedStep == 0) {
    CHTTPMessage* request = new CHTTPMessage(CFSTR("GET"), CFSTR("done"), nullptr);
    CHTTPMessage* answer = nullptr;
    CFDictionaryRef body = Ask(client, request, answer);
    if (!body || answer->GetBaseResponse()->GetResult() != 0) failedStep = 5;
    answer->Release();
    request->Release();
  }

  client->Disconnect();
  client->Release();
  return failedStep;
}

}  // namespace serverpeer
