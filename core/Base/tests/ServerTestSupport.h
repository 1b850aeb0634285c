// Shared pieces of the request-server tests: an echo server built on CBaseServer with
// observable connections, client streams to it, exchanges of one request and one answer,
// and fixture socket tables under a private "/proc" for the peer checks.
#pragma once

#include "CBaseBroadcastConn.h"
#include "CBaseMsg.h"
#include "CBaseMsgBroadcaster.h"
#include "CBaseResponse.h"
#include "CBaseServer.h"
#include "CBaseServerAPI.h"
#include "CBaseSocket.h"
#include "CBaseStreamSocket.h"
#include "CHTTPMessage.h"
#include "server_peer/ServerPeerClient.h"
#include "ThreadingTestSupport.h"
#include "ZRUtils.h"

#include <ZRCore/ZRHeld.h>
#include <CoreFoundation/CoreFoundation.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace servertest {

using serverpeer::Text;

// Holds one reference to a library object: the core's holder.
template <class T>
using Ref = ZRHeldCore<T>;
// Holds one reference (+1) to a CoreFoundation value.
using CFRef = zrtest::Owned<>;

// What the echo server's connections went through.
struct Observer {
  zrtest::Counter started;
  zrtest::Counter ended;
  zrtest::Counter listenersAdded;
  zrtest::Counter done;  // "done" requests answered
  zrtest::Counter holding;  // "hold" requests being handled
  zrtest::Gate release;     // lets every "hold" request be answered
  std::mutex mutex;      // guards the fields below
  std::vector<CBaseServerPeer> peers;  // of every started connection
};

// Answers "echo" (any URI but the ones below) with what it read: "uri", "cmd", "arg", the
// connection's id as "connection", the body's "value", and "raw-length" for a packed body.
// "done" is answered with "result" 0; "quit" ends the connection without an answer;
// "hold" keeps its handler busy until the observer's gate opens, then answers "result" 0.
class EchoConnection : public CBaseConnection {
 public:
  explicit EchoConnection(Observer* observer) : mObserver(observer) {}

  int32_t HandleRequest(CHTTPMessage& request) override {
    const std::string uri = Text(request.GetUri());
    if (uri == "quit") return 1;
    if (uri == "hold") {
      mObserver->holding.Add();
      mObserver->release.Wait();
      Ref<CBaseResponse> answer(new CBaseResponse());
      answer->SetResult(0);
      return request.SendResponse(*answer.get());
    }
    if (uri == "done") {
      mObserver->done.Add();  // before the answer, which lets the client go
      Ref<CBaseResponse> answer(new CBaseResponse());
      answer->SetResult(0);
      return request.SendResponse(*answer.get());
    }
    Ref<CHTTPMessage> response(new CHTTPMessage(kHTTPMessageResponse));
    response->SetContentString(CFSTR("uri"), request.GetUri());
    response->SetContentString(CFSTR("cmd"), request.GetParamCmd());
    response->SetContentString(CFSTR("arg"), request.GetParamString(CFSTR("arg")));
    response->SetContentString(CFSTR("connection"), GetID());
    if (CFDictionaryRef body = request.GetResponse()) {
      response->SetContentValue(CFSTR("value"), CFDictionaryGetValue(body, CFSTR("value")));
      CFTypeRef raw = CFDictionaryGetValue(body, kBaseMsgRawKey);
      if (raw) response->SetContentInt(CFSTR("raw-length"), static_cast<int32_t>(CFDataGetLength(static_cast<CFDataRef>(raw))));
    }
    return request.SendResponse(*response.get());
  }
  void ConnectionDidStart() override {
    {
      std::lock_guard<std::mutex> lock(mObserver->mutex);
      mObserver->peers.push_back(GetPeer());
    }
    mObserver->started.Add();
  }
  void ConnectionDidEnd() override { mObserver->ended.Add(); }
  void ConnectionStreamAdded(ZRConnectionType type, CBaseStream*) override {
    if (type == kZRConnectionTypeListener) mObserver->listenersAdded.Add();
  }

 private:
  Observer* mObserver;
};

class EchoFactory : public CBaseConnectionFactory {
 public:
  explicit EchoFactory(Observer* observer) : mObserver(observer) {}
  CBaseConnection* CreateInstance() override { return new EchoConnection(mObserver); }

 private:
  Observer* mObserver;
};

// An echo server with its own broadcaster. Configure `server` before Start.
class EchoServer {
 public:
  EchoServer() : broadcaster(new CBaseMsgBroadcaster()), mFactory(new EchoFactory(&observer)) {
    EXPECT_EQ(0, broadcaster->Initialize());
    EXPECT_EQ(0, server.Initialize(broadcaster, mFactory));
  }
  ~EchoServer() {
    server.Shutdown();
    broadcaster->Shutdown();
    broadcaster->Release();
    mFactory->Release();
  }
  uint16_t Start(ZRServerListenAddress kind = kZRServerListenLoopback) {
    EXPECT_EQ(0, server.StartListening2(kind, 0));
    port = server.GetListeningPort();
    EXPECT_NE(0, port);
    return port;
  }

  Observer observer;
  CBaseServer server;
  CBaseMsgBroadcaster* broadcaster;
  uint16_t port = 0;

 private:
  EchoFactory* mFactory;
};

// +1: a socket stream to 127.0.0.1:port, opened (null when the connection failed).
inline CBaseStream* OpenStream(uint16_t port) {
  CBaseStream* stream = serverpeer::NewClientStream(port);
  if (stream->Open() != 0) {
    stream->Release();
    return nullptr;
  }
  return stream;
}

// +1: a client with a command stream and, when asked, a message stream; not connected.
inline CBaseServerAPI* NewClient(uint16_t port, bool withListener) {
  CBaseServerAPI* client = new CBaseServerAPI();
  Ref<CBaseStream> command(serverpeer::NewClientStream(port));
  client->SetCmdStream(command.get());
  if (withListener) {
    Ref<CBaseStream> listener(serverpeer::NewClientStream(port));
    client->SetMsgStream(listener.get());
  }
  return client;
}

inline void WriteBytes(CBaseStream* stream, const std::string& bytes) {
  size_t count = bytes.size();
  ASSERT_EQ(0, stream->WriteChunk(bytes.data(), count));
}

// +1: the answer to `request` on `stream`, or null when the exchange failed (`result` then
// tells why).
inline CHTTPMessage* Exchange(CBaseStream* stream, CHTTPMessage* request, int32_t* result = nullptr) {
  int32_t outcome = request->Write(stream);
  CHTTPMessage* answer = new CHTTPMessage(kHTTPMessageResponse);
  if (outcome == 0) outcome = answer->Read(stream);
  if (result) *result = outcome;
  if (outcome == 0) return answer;
  answer->Release();
  return nullptr;
}

// +1: a request for `uri` with the command (may be null).
inline CHTTPMessage* NewRequest(CFStringRef uri, CFStringRef command) {
  return new CHTTPMessage(CFSTR("GET"), uri, command);
}

// True when the peer closes the stream before sending anything: the next read ends with
// ENOTCONN (a refused or dropped socket) or ECONNRESET (a connection still waiting to be
// accepted when the server stopped listening), not with data or a time-out.
inline bool ClosedWithoutAnswer(CBaseStream* stream) {
  char byte = 0;
  const int32_t result = stream->ReadChar(byte);
  return result == ENOTCONN || result == ECONNRESET;
}

// Sends "connect_listener" with `id` (null: none; "direct" when asked) on a new stream and expects the answer
// "result" 0; returns the stream (+1) for further looks.
inline CBaseStream* AskToListen(uint16_t port, CFStringRef id, bool direct = false) {
  CBaseStream* stream = OpenStream(port);
  EXPECT_NE(nullptr, stream);
  if (!stream) return nullptr;
  Ref<CHTTPMessage> request(NewRequest(CFSTR("server"), CFSTR("connect_listener")));
  if (id) request->SetParam(CFSTR("connection-id"), id);
  if (direct) request->SetParam(CFSTR("direct"), 1);
  Ref<CHTTPMessage> answer(Exchange(stream, request.get()));
  EXPECT_NE(nullptr, answer.get());
  if (answer.get() && answer->GetBaseResponse()) {
    EXPECT_EQ(0, answer->GetBaseResponse()->GetResult());
  }
  return stream;
}

// +1: the next "message" request on a listener stream, answered with "result" 0 unless
// `answer` is false; null when none could be read.
inline CHTTPMessage* ReceiveBroadcast(CBaseStream* stream, bool answer = true) {
  CHTTPMessage* message = new CHTTPMessage(kHTTPMessageRequest);
  if (message->Read(stream) != 0) {
    message->Release();
    return nullptr;
  }
  if (answer) {
    Ref<CBaseResponse> response(new CBaseResponse());
    response->SetResult(0);
    EXPECT_EQ(0, message->SendResponse(*response.get()));
  }
  return message;
}

// The name of the message a "message" request carries.
inline std::string BroadcastName(CHTTPMessage* message) {
  CFDictionaryRef body = message ? message->GetResponse() : nullptr;
  return body ? Text(CFDictionaryGetValue(body, kBaseMsgNameKey)) : std::string();
}

// ---- Fixture socket tables -------------------------------------------------------------

// A private folder laid out like "/proc", removed at the end.
class SystemRoot {
 public:
  SystemRoot() : path(mFolder.path()) {
    mkdir((path + "/proc").c_str(), 0700);
    mkdir((path + "/proc/net").c_str(), 0700);
  }

  // Replaces /proc/net/tcp with the column names and `rows`.
  void WriteTcpTable(const std::vector<std::string>& rows) {
    std::ofstream table(path + "/proc/net/tcp", std::ios::trunc);
    table << "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n";
    for (const std::string& row : rows) table << row << "\n";
  }
  // Makes /proc/<pid>/fd/<fd> a link to the socket of `inode`.
  void HoldSocket(int pid, int fd, uint64_t inode) {
    const std::string folder = path + "/proc/" + std::to_string(pid);
    mkdir(folder.c_str(), 0700);
    mkdir((folder + "/fd").c_str(), 0700);
    const std::string link = folder + "/fd/" + std::to_string(fd);
    unlink(link.c_str());
    EXPECT_EQ(0, symlink(("socket:[" + std::to_string(inode) + "]").c_str(), link.c_str()));
  }

 private:
  zrtest::TempFolder mFolder{"procroot"};  // declared first: `path` is its path

 public:
  std::string path;
};

// One row of /proc/net/tcp for a socket from `local` to `remote` (both 127.0.0.1).
inline std::string TcpRow(int slot, uint16_t localPort, uint16_t remotePort, uint32_t uid, uint64_t inode) {
  const uint32_t loopback = htonl(INADDR_LOOPBACK);
  char row[256];
  std::snprintf(row, sizeof row,
                "%4d: %08X:%04X %08X:%04X 01 00000000:00000000 00:00000000 00000000 %5u        0 %llu 1 "
                "0000000000000000 20 4 30 10 -1",
                slot, loopback, localPort, loopback, remotePort, uid, static_cast<unsigned long long>(inode));
  return row;
}

// A client socket bound to 127.0.0.1 at a port the system chose, not yet connected, so
// that its row can be written before the server looks for it.
struct BoundClient {
  BoundClient() {
    fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address;
    std::memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(0, bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address));
    socklen_t size = sizeof address;
    EXPECT_EQ(0, getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size));
    port = ntohs(address.sin_port);
  }
  ~BoundClient() {
    if (fd >= 0) close(fd);
  }
  // +1: a stream over the socket connected to the server (which then owns the descriptor),
  // or null.
  CBaseStream* Connect(uint16_t serverPort) {
    sockaddr_in address;
    std::memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(serverPort);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return nullptr;
    CBaseSocket* socket = new CBaseSocket();
    socket->SetTimeouts(10, 10);
    socket->SetSocket(fd);
    fd = -1;
    CBaseStreamSocket* stream = new CBaseStreamSocket();
    stream->SetSocket(socket);
    socket->Release();
    return stream;
  }

  int fd = -1;
  uint16_t port = 0;
};

}  // namespace servertest
