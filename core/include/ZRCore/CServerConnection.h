// CServerConnection (handle __ZRServerConnection): the library's own connection of the
// request server, which hands requests to procedures of the embedding program.
//
// The program installs one process-wide create callback (SetConnectionCreateCB): the first
// request of every new connection reaches it, and it is the place to give the connection
// its callbacks (SetCallbacks); the same request then reaches the request handler in the
// same call. A handler's non-zero result, and every request that no handler takes (-1),
// is answered with a response whose body holds "result" = that code; the connection then
// reads on. A handler that answers itself returns 0.
//
// Callbacks run on the connection's pool worker, one request at a time per connection.
#pragma once

#include "CBaseConnection.h"
#include "CHTTPMessage.h"
#include "ZRCoreExport.h"

#include <stdint.h>

class CServerConnection;
typedef class CServerConnection __ZRServerConnection;

// Stored with the other callbacks and never called by the library; its meaning is the
// embedding program's.
typedef void (*ZRServerConnectionProcPtr)(__ZRServerConnection* connection, void* refcon);
// Handles one request (borrowed); 0 when it was answered or needs no answer.
typedef int32_t (*ZRServerConnectionRequestProcPtr)(__ZRServerConnection* connection, __ZRHttpMessage* request,
                                                    void* refcon);
// Told once the connection has ended, before it leaves the server.
typedef void (*ZRServerConnectionEndProcPtr)(__ZRServerConnection* connection, void* refcon);
// Gets every new connection with its first request (borrowed) and the context given with
// it; a non-zero result is answered at once.
typedef int32_t (*ZRServerConnectionCreateProcPtr)(__ZRServerConnection* connection, __ZRHttpMessage* request,
                                                   void* context);

struct ZRServerConnectionCallbacks {
  ZRServerConnectionProcPtr reserved;
  ZRServerConnectionRequestProcPtr handleRequest;
  ZRServerConnectionEndProcPtr connectionEnded;
};

class ZRCORE_EXPORT CServerConnection : public CBaseConnection {
 public:
  CServerConnection() = default;

  // The process-wide create callback and its context (null switches it off); applies to
  // every server of the process. Callable from any thread.
  static void SetConnectionCreateCB(ZRServerConnectionCreateProcPtr callback, void* context);

  // Copies the three procedures (`callbacks` borrowed; null clears them) and keeps the
  // refcon handed to them. Called on the connection's worker (normally from the create
  // callback).
  void SetCallbacks(const ZRServerConnectionCallbacks* callbacks, void* refcon);
  void* GetRefcon() const { return mRefcon; }

  int32_t HandleRequest(CHTTPMessage& request) override;
  void ConnectionDidEnd() override;
  void ConnectionDidStart() override {}
  void ConnectionStreamAdded(ZRConnectionType, CBaseStream*) override {}

 protected:
  ~CServerConnection() override = default;

 private:
  // Answers `request` with "result" = `code`; returns the send's result.
  static int32_t Answer(CHTTPMessage& request, int32_t code);

  void* mRefcon = nullptr;
  ZRServerConnectionCallbacks mCallbacks = {nullptr, nullptr, nullptr};
  uint8_t mCreated = 0;  // the create callback has had this connection
};
