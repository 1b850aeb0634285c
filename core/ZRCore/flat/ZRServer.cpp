#include "ZRServer.h"

__ZRServer* ZRServerCreate() { return new CServerMgr(); }
int32_t ZRServerRetain(__ZRServer* server) { return server->AddRef(); }
int32_t ZRServerRelease(__ZRServer* server) { return server->Release(); }
int32_t ZRServerInitialize(__ZRServer* server) { return server->Initialize(nullptr, nullptr); }

int32_t ZRServerStartListening(__ZRServer* server, ZRServerListenAddress kind, uint16_t port) {
  return server->StartListening(kind, port);
}

void ZRServerSetConnectionCreateCB(__ZRServer*, ZRServerConnectionCreateProcPtr callback, void* context) {
  CServerConnection::SetConnectionCreateCB(callback, context);
}

uint16_t ZRServerGetListeningPort(__ZRServer* server) { return server->GetListeningPort(); }
int32_t ZRServerShutdown(__ZRServer* server) { return server->Shutdown(); }

void ZRServerConnectionSetCallbacks(__ZRServerConnection* connection, const ZRServerConnectionCallbacks* callbacks,
                                    void* refcon) {
  connection->SetCallbacks(callbacks, refcon);
}

__ZRStream* ZRServerConnectionGetListeningStream(__ZRServerConnection* connection) {
  return connection->GetListenerStream();
}

int32_t ZRServerConnectionRetain(__ZRServerConnection* connection) { return connection->AddRef(); }
int32_t ZRServerConnectionRelease(__ZRServerConnection* connection) { return connection->Release(); }
