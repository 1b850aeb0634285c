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
    int32_t timeout = 0;
    {
      StMutexLocker lock(mMutex);
      timeout = mPeerTimeout;
    }
    accepted->SetTimeouts(timeout, timeout);
    CBaseServerPeerStream* stream = new CBaseServerPeerStream();
    stream->SetSocket(accepted);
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
    const size_t open = static_cast<size_t>(CFArrayGetCount(mConnections)) + mSessions.size();
    admitted = !mShuttingDown && open < static_cast<size_t>(mMaxConnections);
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
  for (auto it = mSessions.begin(); it != mSessions.end(); ++it) {
    if (*it != stream) continue;
    mSessions.erase(it);
    stream->Release();
    break;
  }
  mChanged->Signal();
}

// ---- The first request ------------------------------------------------------------------

int32_t CBaseServer::StartConnection(CBaseStream* stream) {
  CHTTPMessage* request = new CHTTPMessage(kHTTPMessageRequest);
  int32_t result = request->Read(stream);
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

  // Answered before the listener is attached, so that no message can be written to the
  // stream ahead of (or into) the answer. Every attach request gets "result" 0.
  CBaseResponse* answer = new CBaseResponse();
  answer->SetResult(0);
  const int32_t result = request.SendResponse(*answer);
  answer->Release();

  if (result == 0 && allowed) {
    CBaseBroadcastConn* listener = new CBaseBroadcastConn();
    listener->SetStream(stream);
    CBaseBroadcastConn* previous = nullptr;
    bool attached = false;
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
      }
    }
    // A client has one listener: one it attached before is closed.
    if (previous) {
      previous->Close();
      previous->Release();
    }
    if (attached) connection->ConnectionStreamAdded(kZRConnectionTypeListener, stream);
    listener->Release();
  }
  if (connection) connection->Release();
  return result;
}
