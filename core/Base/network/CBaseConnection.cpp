#include "CBaseConnection.h"

#include "CBaseBroadcastConn.h"
#include "CBaseServer.h"
#include "CBaseThreadPool.h"
#include "CHTTPMessage.h"
#include "ZRLog.h"

#include <cerrno>

// Defined here so that the class's vtable and type information live in this library alone.
CBaseService::~CBaseService() = default;

CBaseConnection::CBaseConnection() = default;

CBaseConnection::~CBaseConnection() {
  if (mStream) mStream->Release();
  if (mID) CFRelease(mID);
  if (mInitialRequest) mInitialRequest->Release();
  if (mBroadcastConn) mBroadcastConn->Release();
}

void CBaseConnection::SetStream(CBaseStream* stream) {
  if (stream) stream->AddRef();
  if (mStream) mStream->Release();
  mStream = stream;
}

void CBaseConnection::SetID(CFStringRef id) {
  if (id) CFRetain(id);
  if (mID) CFRelease(mID);
  mID = id;
}

void CBaseConnection::SetInitialRequest(CHTTPMessage* request) {
  if (request) request->AddRef();
  if (mInitialRequest) mInitialRequest->Release();
  mInitialRequest = request;
}

void CBaseConnection::SetBroadcastConn(CBaseBroadcastConn* connection) {
  if (connection) connection->AddRef();
  CBaseBroadcastConn* previous = nullptr;
  {
    std::lock_guard<std::mutex> lock(mListenerLock);
    previous = mBroadcastConn;
    mBroadcastConn = connection;
  }
  if (previous) previous->Release();
}

CBaseBroadcastConn* CBaseConnection::CopyBroadcastConn() {
  std::lock_guard<std::mutex> lock(mListenerLock);
  if (mBroadcastConn) mBroadcastConn->AddRef();
  return mBroadcastConn;
}

CBaseStream* CBaseConnection::GetListenerStream() {
  std::lock_guard<std::mutex> lock(mListenerLock);
  return mBroadcastConn ? mBroadcastConn->GetStream() : nullptr;
}

int32_t CBaseConnection::Start(CHTTPMessage* initialRequest) {
  SetInitialRequest(initialRequest);
  AddRef();  // the run's own reference, dropped when Run returns
  const int32_t result = CBaseThreadPool::GetSharedInstance()->Push(&CBaseConnection::RunMain, this);
  if (result != 0) {
    SetInitialRequest(nullptr);
    Release();
  }
  return result;
}

void CBaseConnection::RunMain(void* connection) {
  CBaseConnection* self = static_cast<CBaseConnection*>(connection);
  self->Run();
  self->Release();
}

int32_t CBaseConnection::Run() {
  ConnectionDidStart();
  int32_t result = 0;
  if (mInitialRequest) {
    result = Handle(*mInitialRequest);
    SetInitialRequest(nullptr);
  }
  while (result == 0) {
    CHTTPMessage* request = new CHTTPMessage(kHTTPMessageRequest);
    result = ReadRequest(*request);
    if (result == 0) result = Handle(*request);
    request->Release();
  }
  ConnectionDidEnd();
  if (mServer) mServer->RemoveConnection(this);
  return result;
}

int32_t CBaseConnection::Handle(CHTTPMessage& request) {
  CBaseServerPeerStream* peerStream = dynamic_cast<CBaseServerPeerStream*>(mStream);
  if (peerStream) peerStream->MarkBusy();
  const int32_t result = HandleRequest(request);
  if (peerStream) peerStream->MarkHandlerDone();
  return result;
}

int32_t CBaseConnection::ReadRequest(CHTTPMessage& request) {
  CBaseServerPeerStream* peerStream = dynamic_cast<CBaseServerPeerStream*>(mStream);
  // The request's deadline starts with its first byte; waiting for that byte is idleness.
  if (peerStream) peerStream->BeginRequest(false);
  int32_t result = 0;
  for (;;) {
    const uint64_t before = peerStream ? peerStream->GetBytesRead() : 0;
    result = request.Read(mStream);
    const bool idle = (result == EAGAIN || result == EWOULDBLOCK) && peerStream && peerStream->GetBytesRead() == before;
    if (!idle) break;
  }
  if (peerStream) peerStream->EndRequest();
  // Refused, but answered as HTTP/1.1 asks before the connection ends.
  if (result != 0 && request.IsBadRequest()) request.AnswerBadRequest();
  return result;
}

int32_t CBaseConnection::WriteResponse(CHTTPMessage& message) {
  if (!mStream) return ENOTCONN;
  return message.Write(mStream);
}

void CBaseConnection::Close() {
  if (mStream) mStream->Close();
}
