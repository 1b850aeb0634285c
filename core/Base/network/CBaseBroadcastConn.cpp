#include "CBaseBroadcastConn.h"

#include "CHTTPMessage.h"

#include <cerrno>

CBaseBroadcastConn::~CBaseBroadcastConn() {
  if (mStream) mStream->Release();
}

void CBaseBroadcastConn::SetStream(CBaseStream* stream) {
  if (stream) stream->AddRef();
  if (mStream) mStream->Release();
  mStream = stream;
}

void CBaseBroadcastConn::Close() {
  mClosed.store(true);
  if (mStream) mStream->Close();
}

int32_t CBaseBroadcastConn::Listen(CBaseMsg* message) {
  if (!message || !mStream) return ENOTCONN;
  std::lock_guard<std::mutex> writing(mWriteLock);
  if (mClosed.load()) return ENOTCONN;
  CHTTPMessage* request = new CHTTPMessage(CFSTR("GET"), CFSTR("server"), CFSTR("message"));
  request->SetContent(message);
  int32_t result = request->Write(mStream);
  request->Release();
  if (result == 0) {
    CHTTPMessage* answer = new CHTTPMessage(kHTTPMessageResponse);
    result = answer->Read(mStream);
    answer->Release();
  }
  // Not reported further: the other listeners still get the message.
  if (result != 0) Close();
  return result;
}
