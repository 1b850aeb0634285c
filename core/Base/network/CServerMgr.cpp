#include "CServerMgr.h"

#include "ZRErrors.h"
#include "ZRLog.h"

CServerBroadcaster* CServerBroadcaster::GetSharedInstance() {
  static CServerBroadcaster* const sShared = new CServerBroadcaster();
  return sShared;
}

int32_t CServerListener::Listen(CBaseMsg* message) {
  if (mProcedure) mProcedure(mContext, message);
  return 0;
}

CServerMgr* CServerMgr::GetMgr() {
  static CServerMgr* const sShared = new CServerMgr();
  return sShared;
}

CServerMgr::~CServerMgr() { delete mServer; }

int32_t CServerMgr::Initialize(CServerListenerProcPtr, void*) {
  if (mServer) return 0;
  CServerConnectionFactory* factory = new CServerConnectionFactory();
  ZRLogWithParams(3, nullptr, 0, CFSTR("Server starting up"));
  CServer* server = new CServer();
  CServerBroadcaster* broadcaster = CServerBroadcaster::GetSharedInstance();
  int32_t result = broadcaster->Initialize();
  if (result != 0) {
    ZRLogWithParams(1, nullptr, result, CFSTR("Broadcaster Initialization Failed"));
  } else {
    result = server->Initialize(broadcaster, factory);
    if (result != 0) ZRLogWithParams(1, nullptr, result, CFSTR("Server Initialization Failed"));
  }
  factory->Release();  // the server keeps its own reference
  if (result != 0) {
    delete server;
    return result;
  }
  mServer = server;
  return 0;
}

int32_t CServerMgr::StartListening(ZRServerListenAddress kind, uint16_t port) {
  if (!mServer) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  return mServer->StartListening2(kind, port);
}

int32_t CServerMgr::Shutdown() { return mServer ? mServer->Shutdown() : 0; }

uint16_t CServerMgr::GetListeningPort() { return mServer ? mServer->GetListeningPort() : 0; }
