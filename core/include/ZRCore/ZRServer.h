// The ZRServer flat interface over the library's request server (handle __ZRServer, the
// CServerMgr object itself) and its connections (handle __ZRServerConnection, the
// CServerConnection object itself). Every function needs a valid handle. See CBaseServer.h
// for the protocol, the peer check and the limits, and CServerConnection.h for how
// requests reach the callbacks.
#pragma once

#include "CBaseStream.h"
#include "CServerConnection.h"
#include "CServerMgr.h"
#include "ZRCoreExport.h"

#include <stdint.h>

ZRCORE_EXPORT __ZRServer* ZRServerCreate();  // +1, a manager without a server yet
ZRCORE_EXPORT int32_t ZRServerRetain(__ZRServer* server);   // the new count
ZRCORE_EXPORT int32_t ZRServerRelease(__ZRServer* server);  // the last release shuts the server down
// Makes the server with the shared broadcaster. 0 or the failing code (logged).
ZRCORE_EXPORT int32_t ZRServerInitialize(__ZRServer* server);
// Listens on 127.0.0.1 (kZRServerListenLoopback) or, only when asked for explicitly, on
// every interface (kZRServerListenAny), at `port` (0: the system chooses). 0 or the
// failing code (logged).
ZRCORE_EXPORT int32_t ZRServerStartListening(__ZRServer* server, ZRServerListenAddress kind, uint16_t port);
// Sets the process-wide connection-create callback and its context, for every server of
// the process (the server argument is not used).
ZRCORE_EXPORT void ZRServerSetConnectionCreateCB(__ZRServer* server, ZRServerConnectionCreateProcPtr callback, void* context);
ZRCORE_EXPORT uint16_t ZRServerGetListeningPort(__ZRServer* server);  // 0 when not listening
// Closes every connection and returns once all have ended; 0.
ZRCORE_EXPORT int32_t ZRServerShutdown(__ZRServer* server);

// Copies the three procedures (`callbacks` borrowed) and keeps `refcon` for them. Call it
// on the connection's worker, normally from the create callback.
ZRCORE_EXPORT void ZRServerConnectionSetCallbacks(__ZRServerConnection* connection, const ZRServerConnectionCallbacks* callbacks,
                                    void* refcon);
// The stream of the client's listener connection, lent while that listener stays attached;
// null before the client attached one.
ZRCORE_EXPORT __ZRStream* ZRServerConnectionGetListeningStream(__ZRServerConnection* connection);
ZRCORE_EXPORT int32_t ZRServerConnectionRetain(__ZRServerConnection* connection);   // the new count
ZRCORE_EXPORT int32_t ZRServerConnectionRelease(__ZRServerConnection* connection);
