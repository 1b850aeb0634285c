// The accept loop and the first request of every accepted socket.
#include "CBaseBroadcastConn.h"
#include "CBaseResponse.h"
#include "CBaseServer.h"
#include "CBaseThreadPool.h"
#include "ZRErrors.h"
#include "ZRLog.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {

const CFStringRef kServerURI = CFSTR("server");
const CFStringRef kConnectCommand = CFSTR("connect");
const CFStringRef kConnectListenerCommand = CFSTR("connect_listener");
const CFStringRef kAPIVersionParam = CFSTR("api-version");
const CFStringRef kConnectionIDParam = CFSTR("connection-id");
const CFStringRef kDirectParam = CFSTR("direct");

bool Equal(CFStringRef a, CFStringRef b) { return a && b && CFStringCompare(a, b, 0) == kCFCompareEqualTo; }

// The IPv4 address of address data, or null when it is none.
const sockaddr_in* IPv4Address(CFDataRef data) {
  if (!data || CFDataGetLength(data) != static_cast<CFIndex>(sizeof(sockaddr_in))) return nullptr;
  const sockaddr_in* address = reinterpret_cast<const sockaddr_in*>(CFDataGetBytePtr(data));
  return address->sin_family == AF_INET ? address : nullptr;
}

}  // namespace

struct CBaseServer::Session {
  CBaseServer* server;
  CBaseServerPeerStream* stream;  // the session's own reference
};

// ---- Accepting --------------------------------------------------------------------------

void CBaseServer::AcceptLoop(__ZRSocket* listener) {
  for (;;) {
    CBaseSocket* accepted = nullptr;
    // Fails once Shutdown closes the listening socket.
    if (listener->Accept(accepted) != 0) break;
    // Both ends, read here while nobody else can close the new descriptor.
    sockaddr_in local;
    std::memset(&local, 0, sizeof local);
    socklen_t size = sizeof local;
    const bool haveLocal = getsockname(accepted->GetSocket(), reinterpret_cast<sockaddr*>(&local), &size) == 0 &&
                           local.sin_family == AF_INET;
    const sockaddr_in* remote = IPv4Address(accepted->GetAddressData());
    if (!haveLocal || !remote) {
      accepted->Release();  // closes it
      continue;
    }
    int32_t timeout = 0, requestTimeout = 0;
    {
      StMutexLocker lock(mMutex);
      timeout = mPeerTimeout;
      requestTimeout = mRequestTimeout;
    }
    accepted->SetTimeoutsMilliseconds(timeout, timeout);
    CBaseServerPeerStream* stream = new CBaseServerPeerStream();
    stream->SetSocket(accepted);
    stream->SetRequestTimeout(requestTimeout);
    stream->SetEndpoints(local.sin_addr.s_addr, ntohs(local.sin_port), remote->sin_addr.s_addr, ntohs(remote->sin_port));
    accepted->Release();
    BeginSession(stream);
  }
  listener->Release();
  StMutexLocker lock(mMutex);
  mAcceptLoopRunning = false;
  mChanged->Signal();
}

void CBaseServer::BeginSession(CBaseServerPeerStream* stream) {
  bool admitted = false;
  int32_t limit = 0;
  {
    StMutexLocker lock(mMutex);
    limit = mMaxConnections;
    admitted = !mShuttingDown &&
               (CountOpenLocked() < static_cast<size_t>(mMaxConnections) || EvictIdlestLocked());
    if (admitted) {
      stream->AddRef();
      mSessions.push_back(stream);
      ++mSessionWorkers;
    }
  }
  if (!admitted) {
    ZRLogWithParams(2, CFSTR("CBaseServer"), 0, CFSTR("CBaseServer refused a connection: %d are open"), limit);
    stream->Close();
    stream->Release();
    return;
  }
  Session* session = new Session{this, stream};
  if (CBaseThreadPool::GetSharedInstance()->Push(&CBaseServer::SessionMain, session) != 0) {
    delete session;
    stream->Close();
    EndSession(stream);
    stream->Release();
  }
}

size_t CBaseServer::CountOpenLocked() const {
  size_t open = 0;
  for (const CBaseServerPeerStream* stream : mSessions)
    if (!stream->IsEvicted()) ++open;
  for (CFIndex i = 0; i < CFArrayGetCount(mConnections); ++i) {
    const auto* connection = static_cast<const CBaseConnection*>(CFArrayGetValueAtIndex(mConnections, i));
    const auto* stream = dynamic_cast<const CBaseServerPeerStream*>(connection->GetStream());
    if (!stream || !stream->IsEvicted()) ++open;
  }
  return open;
}

bool CBaseServer::EvictIdlestLocked() {
  CBaseServerPeerStream* victim = nullptr;
  auto consider = [&victim](CBaseServerPeerStream* stream) {
    if (!stream || stream->IsEvicted() || stream->IsBusy()) return;
    if (!victim || stream->GetIdleSince() < victim->GetIdleSince()) victim = stream;
  };
  for (CBaseServerPeerStream* stream : mSessions) consider(stream);
  for (CFIndex i = 0; i < CFArrayGetCount(mConnections); ++i) {
    auto* connection = static_cast<CBaseConnection*>(const_cast<void*>(CFArrayGetValueAtIndex(mConnections, i)));
    // A client that listens is one the server has promised to reach: it stays.
    CBaseBroadcastConn* listener = connection->CopyBroadcastConn();
    if (listener) {
      listener->Release();
      continue;
    }
    consider(dynamic_cast<CBaseServerPeerStream*>(connection->GetStream()));
  }
  if (!victim) return false;
  ZRLogWithParams(2, CFSTR("CBaseServer"), 0, CFSTR("CBaseServer closed a connection idle for %d ms to make room"),
                  static_cast<int32_t>(CBaseSocket::NowMilliseconds() - victim->GetIdleSince()));
  victim->MarkEvicted();
  // Its reader fails at once and its worker ends it as for any closed client.
  victim->Close();
  return true;
}

void CBaseServer::SessionMain(void* session) {
  Session* started = static_cast<Session*>(session);
  CBaseServer* server = started->server;
  CBaseServerPeerStream* stream = started->stream;
  delete started;
  server->RunSession(stream);
}

void CBaseServer::RunSession(CBaseServerPeerStream* stream) {
  std::string root;
  {
    StMutexLocker lock(mMutex);
    root = mSystemRoot;
  }
  // The first request is owed from the moment the client connected.
  stream->BeginRequest(true);
  // A peer that fails the check is closed without an answer.
  int32_t result = stream->IdentifyPeer(root);
  if (result == 0) result = StartConnection(stream);
  if (result != 0) stream->Close();
  EndSession(stream);
  stream->Release();
}

void CBaseServer::EndSession(CBaseServerPeerStream* stream) {
  StMutexLocker lock(mMutex);
  --mSessionWorkers;
  ForgetSessionLocked(stream);
  mChanged->Signal();
}

// ---- The first request ------------------------------------------------------------------

int32_t CBaseServer::StartConnection(CBaseStream* stream) {
  CHTTPMessage* request = new CHTTPMessage(kHTTPMessageRequest);
  int32_t result = request->Read(stream);
  // Whatever the socket becomes (a connection, a listener), its next reads have deadlines
  // of their own or none.
  if (CBaseServerPeerStream* peerStream = dynamic_cast<CBaseServerPeerStream*>(stream)) peerStream->EndRequest();
  // Refused, but answered as HTTP/1.1 asks before the socket is closed.
  if (result != 0 && request->IsBadRequest()) request->AnswerBadRequest();
  if (result == 0) {
    CFStringRef command = request->GetParamCmd();
    if (Equal(request->GetUri(), kServerURI) && command) {
      if (Equal(command, kConnectCommand))
        result = AnswerConnect(*request, stream);
      else if (Equal(command, kConnectListenerCommand))
        result = AttachListener(*request, stream);
      // Any other command to the server is dropped without an answer (result 0; the
      // stream goes with the last reference).
    } else {
      result = StartWithRequest(*request, stream);
    }
  }
  request->Release();
  return result;
}

int32_t CBaseServer::AnswerConnect(CHTTPMessage& request, CBaseStream* stream) {
  int32_t result = 0;
  CBaseConnection* connection = CreateConnection(stream, result);
  if (!connection) return result;
  CBaseResponse* answer = new CBaseResponse();
  if (request.GetParamInt(kAPIVersionParam) == mAPIVersion) {
    answer->SetResult(0);
  } else {
    // The connection starts all the same; the client ends it.
    answer->SetResult(kZRAPIVersionMismatchErr);
    ZR_LOG_EVENT(kZRAPIVersionMismatchErr);
  }
  answer->SetConnectionID(connection->GetID());
  result = request.SendResponse(*answer);
  answer->Release();
  if (result != 0) {
    RemoveConnection(connection);
    return result;
  }
  connection->ConnectionStreamAdded(kZRConnectionTypeCommand, stream);
  result = connection->Start(nullptr);
  if (result != 0) RemoveConnection(connection);
  return result;
}

int32_t CBaseServer::StartWithRequest(CHTTPMessage& request, CBaseStream* stream) {
  int32_t result = 0;
  CBaseConnection* connection = CreateConnection(stream, result);
  if (!connection) return result;
  result = connection->Start(&request);
  if (result != 0) RemoveConnection(connection);
  return result;
}

int32_t CBaseServer::AttachListener(CHTTPMessage& request, CBaseStream* stream) {
  const bool direct = request.GetParamInt(kDirectParam) != 0;
  CBaseServerPeerStream* peerStream = dynamic_cast<CBaseServerPeerStream*>(stream);
  std::string root;
  {
    StMutexLocker lock(mMutex);
    root = mSystemRoot;
  }
  // The id alone is not enough: the listener must come from the connection's own client.
  CBaseConnection* connection = CopyConnectionByID(request.GetParamString(kConnectionIDParam));
  bool allowed = false;
  if (connection) {
    allowed = peerStream && CBaseServerPeerStream::PeersMatch(root, connection->GetPeer(), peerStream->GetPeer());
    if (!allowed)
      ZRLogWithParams(1, CFSTR("CBaseServer"), EACCES, CFSTR("CBaseServer refused a listener from another client"));
  }

  // The listener is registered before the answer goes out, so that a message broadcast as
  // soon as the client has its answer reaches it. Deliveries on the new listener are held
  // back until the answer is written, so none can come ahead of (or into) it.
  CBaseBroadcastConn* listener = nullptr;
  std::unique_lock<std::mutex> holding;
  bool attached = false;
  if (allowed) {
    listener = new CBaseBroadcastConn();
    listener->SetStream(stream);
    holding = listener->HoldWrites();
    CBaseBroadcastConn* previous = nullptr;
    {
      StMutexLocker lock(mMutex);
      if (!mShuttingDown && IsListedLocked(connection)) {
        previous = connection->CopyBroadcastConn();
        connection->SetBroadcastConn(listener);
        if (mBroadcaster) {
          if (previous) mBroadcaster->RemoveListener(previous);
          if (!direct) mBroadcaster->AddListener(listener);
        }
        attached = true;
        // The socket is a listener now, no longer a session waiting for its first request:
        // it takes no worker and no place among the connections.
        ForgetSessionLocked(stream);
      }
    }
    // A client has one listener: one it attached before is closed.
    if (previous) {
      previous->Close();
      previous->Release();
    }
  }

  // Every attach request gets "result" 0.
  CBaseResponse* answer = new CBaseResponse();
  answer->SetResult(0);
  const int32_t result = request.SendResponse(*answer);
  answer->Release();
  if (holding.owns_lock()) holding.unlock();

  if (attached && result != 0) {
    // The client never learnt that it listens: take the listener back (unless it was
    // already replaced) rather than leave a broken stream registered.
    StMutexLocker lock(mMutex);
    CBaseBroadcastConn* current = connection->CopyBroadcastConn();
    if (current == listener) {
      connection->SetBroadcastConn(nullptr);
      if (mBroadcaster) mBroadcaster->RemoveListener(listener);
    }
    if (current) current->Release();
    attached = false;
  }
  if (listener) {
    if (!attached) listener->Close();
    else connection->ConnectionStreamAdded(kZRConnectionTypeListener, stream);
    listener->Release();
  }
  if (connection) connection->Release();
  return result;
}
