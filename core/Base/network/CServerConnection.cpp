#include "CServerConnection.h"

#include "CBaseResponse.h"

#include <mutex>

namespace {

// Guards the process-wide create callback and its context: set from any thread, read by
// every connection's worker as it handles a request.
std::mutex sCreateLock;
ZRServerConnectionCreateProcPtr sCreateCallback = nullptr;
void* sCreateContext = nullptr;

}  // namespace

void CServerConnection::SetConnectionCreateCB(ZRServerConnectionCreateProcPtr callback, void* context) {
  std::lock_guard<std::mutex> lock(sCreateLock);
  sCreateCallback = callback;
  sCreateContext = context;
}

void CServerConnection::SetCallbacks(const ZRServerConnectionCallbacks* callbacks, void* refcon) {
  mCallbacks = callbacks ? *callbacks : ZRServerConnectionCallbacks{nullptr, nullptr, nullptr};
  mRefcon = refcon;
}

int32_t CServerConnection::Answer(CHTTPMessage& request, int32_t code) {
  CBaseResponse* answer = new CBaseResponse();
  answer->SetResult(code);
  const int32_t result = request.SendResponse(*answer);
  answer->Release();
  return result;
}

int32_t CServerConnection::HandleRequest(CHTTPMessage& request) {
  ZRServerConnectionCreateProcPtr create = nullptr;
  void* context = nullptr;
  {
    std::lock_guard<std::mutex> lock(sCreateLock);
    create = sCreateCallback;
    context = sCreateContext;
  }
  bool createdNow = false;
  if (create && !mCreated) {
    mCreated = 1;
    const int32_t result = create(this, &request, context);
    if (result != 0) return Answer(request, result);
    createdNow = true;
  }
  int32_t result = -1;
  if (mCallbacks.handleRequest)
    result = mCallbacks.handleRequest(this, &request, mRefcon);
  else if (createdNow)
    result = 0;
  // A failed answer ends the connection; otherwise it reads on.
  return result == 0 ? 0 : Answer(request, result);
}

void CServerConnection::ConnectionDidEnd() {
  if (mCallbacks.connectionEnded) mCallbacks.connectionEnded(this, mRefcon);
}
