// Setting up, listening, shutting down and the list of connections. The accept loop and
// the first request of each socket are in CBaseServerAccept.cpp.
#include "CBaseServer.h"

#include "CBaseBroadcastConn.h"
#include "CBaseThreadPool.h"
#include "ZRErrors.h"
#include "ZRLog.h"

#include <cerrno>
#include <climits>
#include <sys/random.h>

namespace {

void LogServerFailure(CFStringRef text, int32_t code) {
  ZRLogWithParams(1, CFSTR("CBaseServer"), code, CFSTR("%@"), text);
}

// Fills `bytes` from the kernel's random source; false when it cannot be read.
bool FillRandom(unsigned char* bytes, size_t count) {
  size_t filled = 0;
  while (filled < count) {
    const ssize_t got = getrandom(bytes + filled, count - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    filled += static_cast<size_t>(got);
  }
  return true;
}

// +1: "connection-id-<number>-<128 random bits in hex>", or null when no random bits could
// be had. The number keeps the order of connections readable in logs; the random part is
// what makes an id impossible to guess, since it is the only credential of a listener.
CFStringRef CreateConnectionID(int32_t number) {
  unsigned char random[16];
  if (!FillRandom(random, sizeof random)) return nullptr;
  static const char kDigits[] = "0123456789abcdef";
  char hex[sizeof random * 2 + 1];
  for (size_t i = 0; i < sizeof random; ++i) {
    hex[2 * i] = kDigits[random[i] >> 4];
    hex[2 * i + 1] = kDigits[random[i] & 15];
  }
  hex[sizeof hex - 1] = '\0';
  return CFStringCreateWithFormat(kCFAllocatorDefault, nullptr, CFSTR("%@-%d-%s"), CFSTR("connection-id"), number, hex);
}

CBaseConnection* ConnectionAt(CFArrayRef connections, CFIndex index) {
  return static_cast<CBaseConnection*>(const_cast<void*>(CFArrayGetValueAtIndex(connections, index)));
}

}  // namespace

struct CBaseServer::AcceptLoopStart {
  CBaseServer* server;
  __ZRSocket* listener;  // the loop's own reference
};

CBaseServer::CBaseServer()
    : mMutex(new CBaseMutex()),
      mChanged(new CBaseCondition()),
      mConnections(CFArrayCreateMutable(kCFAllocatorDefault, 0, &CBaseCore::sArrayCallbacks)) {}

CBaseServer::~CBaseServer() {
  bool running = false;
  {
    StMutexLocker lock(mMutex);
    running = mAcceptLoopRunning || mListenSocket || CFArrayGetCount(mConnections) > 0 || mSessionWorkers > 0;
  }
  if (running) Shutdown();
  CFRelease(mConnections);
  if (mBroadcaster) mBroadcaster->Release();
  if (mFactory) mFactory->Release();
  mChanged->Release();
  mMutex->Release();
}

// ---- Setting up -------------------------------------------------------------------------

int32_t CBaseServer::Initialize(CBaseMsgBroadcaster* broadcaster, CBaseConnectionFactory* factory) {
  const int32_t result = CBaseSocket::Initialize();
  if (result != 0) return result;
  SetConnFactory(factory);
  SetMsgBroacaster(broadcaster);
  return 0;
}

void CBaseServer::SetConnFactory(CBaseConnectionFactory* factory) {
  if (factory) factory->AddRef();
  StMutexLocker lock(mMutex);
  if (mFactory) mFactory->Release();
  mFactory = factory;
}

void CBaseServer::SetMsgBroacaster(CBaseMsgBroadcaster* broadcaster) {
  if (broadcaster) broadcaster->AddRef();
  StMutexLocker lock(mMutex);
  if (mBroadcaster) mBroadcaster->Release();
  mBroadcaster = broadcaster;
}

void CBaseServer::SetMaxConnections(int32_t count) {
  StMutexLocker lock(mMutex);
  mMaxConnections = count < 1 ? 1 : count;
}

void CBaseServer::SetPeerTimeout(int32_t seconds) {
  SetPeerTimeoutMilliseconds(seconds < 1 ? 1000 : (seconds > INT32_MAX / 1000 ? INT32_MAX : seconds * 1000));
}

void CBaseServer::SetPeerTimeoutMilliseconds(int32_t milliseconds) {
  StMutexLocker lock(mMutex);
  mPeerTimeout = milliseconds < 1 ? 1 : milliseconds;
}

void CBaseServer::SetRequestTimeoutMilliseconds(int32_t milliseconds) {
  StMutexLocker lock(mMutex);
  mRequestTimeout = milliseconds < 1 ? 1 : milliseconds;
}

void CBaseServer::SetSystemRoot(const std::string& root) {
  StMutexLocker lock(mMutex);
  mSystemRoot = root;
}

// ---- Listening --------------------------------------------------------------------------

int32_t CBaseServer::StartListening(uint16_t port) { return StartListening2(kZRServerListenLoopback, port); }

int32_t CBaseServer::StartListening2(ZRServerListenAddress kind, uint16_t port) {
  if (kind != kZRServerListenLoopback && kind != kZRServerListenAny) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  {
    StMutexLocker lock(mMutex);
    if (!mFactory) {
      ZR_LOG_EVENT(kZRBadArgumentErr);
      return kZRBadArgumentErr;
    }
    if (mAcceptLoopRunning || mListenSocket) {
      LogServerFailure(CFSTR("CBaseServer::StartListening2 already listening"), EALREADY);
      return EALREADY;
    }
  }
  __ZRSocket* socket = new CBaseSocket();
  int32_t result = 0;
  if (kind == kZRServerListenLoopback) {
    result = socket->SetAddressLoopback(port);
    if (result != 0) LogServerFailure(CFSTR("CBaseServer::StartListening2 ZRSocketSetAddressLoopback"), result);
  } else {
    result = socket->SetAddressAny(port);
    if (result != 0) LogServerFailure(CFSTR("CBaseServer::StartListening2 ZRSocketSetAddressAny"), result);
  }
  if (result == 0) {
    result = socket->Listen(port, kListenBacklog);
    if (result != 0) LogServerFailure(CFSTR("CBaseServer::StartListening2 ZRSocketListen"), result);
  }
  if (result != 0) {
    socket->Release();
    return result;
  }

  {
    StMutexLocker lock(mMutex);
    mListenSocket = socket;  // the creation reference
    mPort = socket->GetPort();
    mAcceptLoopRunning = true;
  }
  socket->AddRef();
  AcceptLoopStart* start = new AcceptLoopStart{this, socket};
  result = CBaseThreadPool::GetSharedInstance()->Push(&CBaseServer::AcceptMain, start);
  if (result != 0) {
    LogServerFailure(CFSTR("CBaseServer::StartListening2 ZRThreadPoolPush"), result);
    delete start;
    socket->Release();
    StMutexLocker lock(mMutex);
    mListenSocket = nullptr;
    mPort = 0;
    mAcceptLoopRunning = false;
    socket->Close();
    socket->Release();
  }
  return result;
}

void CBaseServer::AcceptMain(void* start) {
  AcceptLoopStart* loop = static_cast<AcceptLoopStart*>(start);
  CBaseServer* server = loop->server;
  __ZRSocket* listener = loop->listener;
  delete loop;
  server->AcceptLoop(listener);
}

uint16_t CBaseServer::GetListeningPort() {
  StMutexLocker lock(mMutex);
  return mPort;
}

int32_t CBaseServer::Shutdown() {
  __ZRSocket* listener = nullptr;
  {
    StMutexLocker lock(mMutex);
    mShuttingDown = true;
    listener = mListenSocket;
    mListenSocket = nullptr;
  }
  // The waiting accept fails and the accept loop ends.
  if (listener) {
    listener->Close();
    listener->Release();
  }
  StMutexLocker lock(mMutex);
  // Their reads fail and they end; no connection or listener is added from here on.
  for (CFIndex i = 0; i < CFArrayGetCount(mConnections); ++i) ConnectionAt(mConnections, i)->Close();
  for (CBaseServerPeerStream* stream : mSessions) stream->Close();
  while (mAcceptLoopRunning || CFArrayGetCount(mConnections) > 0 || mSessionWorkers > 0)
    mChanged->Wait(mMutex, CBaseCondition::kWaitForever);
  mPort = 0;
  mShuttingDown = false;
  return 0;
}

// ---- Connections ------------------------------------------------------------------------

CBaseConnection* CBaseServer::CreateConnection(CBaseStream* stream) {
  int32_t result = 0;
  return CreateConnection(stream, result);
}

CBaseConnection* CBaseServer::CreateConnection(CBaseStream* stream, int32_t& result) {
  StMutexLocker lock(mMutex);
  if (mShuttingDown || !mFactory) {
    result = ENOTCONN;
    return nullptr;
  }
  CBaseConnection* connection = mFactory->CreateInstance();
  if (!connection) {
    result = kZRAllocationErr;
    ZR_LOG_EVENT(result);
    return nullptr;
  }
  CFStringRef id = CreateConnectionID(mConnectionCounter);
  if (!id) {
    connection->Release();
    result = kZRUnexpectedErr;
    ZR_LOG_EVENT(result);
    return nullptr;
  }
  ++mConnectionCounter;
  connection->SetID(id);
  CFRelease(id);
  connection->SetStream(stream);
  connection->SetServer(this);
  if (CBaseServerPeerStream* peerStream = dynamic_cast<CBaseServerPeerStream*>(stream)) {
    connection->SetPeer(peerStream->GetPeer());
    // However long its first request took, the connection waits for nothing until now.
    peerStream->MarkIdle();
  }
  CFArrayAppendValue(mConnections, connection);
  connection->Release();  // the list holds the only reference
  // The socket now counts as this connection, no longer as a session waiting for its
  // first request (the session's worker keeps its own reference until it is done).
  ForgetSessionLocked(stream);
  result = 0;
  return connection;
}

void CBaseServer::ForgetSessionLocked(CBaseStream* stream) {
  for (auto it = mSessions.begin(); it != mSessions.end(); ++it) {
    if (*it != stream) continue;
    (*it)->Release();
    mSessions.erase(it);
    return;
  }
}

bool CBaseServer::IsListedLocked(CBaseConnection* connection) const {
  for (CFIndex i = 0; i < CFArrayGetCount(mConnections); ++i)
    if (ConnectionAt(mConnections, i) == connection) return true;
  return false;
}

void CBaseServer::RemoveConnection(CBaseConnection* connection) {
  if (!connection) return;
  connection->AddRef();  // alive until this call is done with it
  CBaseBroadcastConn* listener = nullptr;
  {
    StMutexLocker lock(mMutex);
    for (CFIndex i = CFArrayGetCount(mConnections) - 1; i >= 0; --i)
      if (ConnectionAt(mConnections, i) == connection) CFArrayRemoveValueAtIndex(mConnections, i);
    // Once out of the list no listener can attach any more, so this detaches the last.
    listener = connection->CopyBroadcastConn();
    connection->SetBroadcastConn(nullptr);
    if (listener && mBroadcaster) mBroadcaster->RemoveListener(listener);
    mChanged->Signal();
  }
  if (listener) {
    listener->Close();
    listener->Release();
  }
  connection->Release();
}

CBaseConnection* CBaseServer::GetConnectionByID(CFStringRef id) {
  if (!id) return nullptr;
  StMutexLocker lock(mMutex);
  for (CFIndex i = 0; i < CFArrayGetCount(mConnections); ++i) {
    CBaseConnection* connection = ConnectionAt(mConnections, i);
    if (connection->GetID() && CFEqual(connection->GetID(), id)) return connection;
  }
  return nullptr;
}

CBaseConnection* CBaseServer::CopyConnectionByID(CFStringRef id) {
  StMutexLocker lock(mMutex);
  CBaseConnection* connection = GetConnectionByID(id);
  if (connection) connection->AddRef();
  return connection;
}

CFIndex CBaseServer::GetConnectionCount() {
  StMutexLocker lock(mMutex);
  return CFArrayGetCount(mConnections);
}
