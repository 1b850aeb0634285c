#include "ZRServer.h"

#include "ZRInterfaceExceptions.h"

__ZRServer* ZRServerCreate() try {
  const ZRLibraryCall call;
  return new CServerMgr();
} ZR_CATCH_RETURN(nullptr)
int32_t ZRServerRetain(__ZRServer* server) { return server->AddRef(); }
int32_t ZRServerRelease(__ZRServer* server) { return server->Release(); }
int32_t ZRServerInitialize(__ZRServer* server) try {
  const ZRLibraryCall call;
  return server->Initialize(nullptr, nullptr);
} ZR_CATCH_RESULT

int32_t ZRServerStartListening(__ZRServer* server, ZRServerListenAddress kind, uint16_t port) try {
  const ZRLibraryCall call;
  return server->StartListening(kind, port);
} ZR_CATCH_RESULT

void ZRServerSetConnectionCreateCB(__ZRServer*, ZRServerConnectionCreateProcPtr callback, void* context) try {
  const ZRLibraryCall call;
  CServerConnection::SetConnectionCreateCB(callback, context);
} ZR_CATCH_VOID

uint16_t ZRServerGetListeningPort(__ZRServer* server) try {
  const ZRLibraryCall call;
  return server->GetListeningPort();
} ZR_CATCH_RETURN(0)
int32_t ZRServerShutdown(__ZRServer* server) try {
  const ZRLibraryCall call;
  return server->Shutdown();
} ZR_CATCH_RESULT

void ZRServerConnectionSetCallbacks(__ZRServerConnection* connection, const ZRServerConnectionCallbacks* callbacks,
                                    void* refcon) try {
  const ZRLibraryCall call;
  connection->SetCallbacks(callbacks, refcon);
} ZR_CATCH_VOID

__ZRStream* ZRServerConnectionGetListeningStream(__ZRServerConnection* connection) try {
  const ZRLibraryCall call;
  return connection->GetListenerStream();
} ZR_CATCH_RETURN(nullptr)

int32_t ZRServerConnectionRetain(__ZRServerConnection* connection) { return connection->AddRef(); }
int32_t ZRServerConnectionRelease(__ZRServerConnection* connection) { return connection->Release(); }
