// The per-client connections of the request server (CBaseServer).
//
// CBaseConnection: one client's command connection. The server makes it (through a
// CBaseConnectionFactory) when the client connects, gives it an id, the command stream and
// the client's identity, and starts it: it then runs on a worker of the shared pool for its
// whole life, reading one request after another from the command stream and passing each to
// HandleRequest, until the client closes the stream, a read fails, a handler returns
// non-zero, or the server closes it. A client's listener connection, when it attaches one,
// is kept as the connection's broadcast connection.
//
// A connection waits for its next request as long as the client keeps the stream open and
// the server has room; the server's read time-out ends it only when a request, once begun,
// stops arriving or takes longer than the request time-out to arrive. A full server may
// close the connection that has been idle longest to make room for a new client.
//
// CBaseService: an empty base for services an embedding program builds on connections.
#pragma once

#include "CBaseCore.h"
#include "CBaseServerPeerStream.h"
#include "CBaseStream.h"
#include "ZRCoreExport.h"

#include <CoreFoundation/CFString.h>

#include <mutex>
#include <stdint.h>

class CBaseBroadcastConn;
class CBaseServer;
class CHTTPMessage;

typedef int32_t ZRConnectionType;
enum : ZRConnectionType {
  kZRConnectionTypeCommand = 0,   // the command stream
  kZRConnectionTypeListener = 1,  // the listener stream
};

class ZRCORE_EXPORT CBaseService : public CBaseCore {
 protected:
  ~CBaseService() override;
};

class ZRCORE_EXPORT CBaseConnection : public CBaseCore {
 public:
  CBaseConnection();

  // The life of the connection on its worker (see the file comment). Returns the result
  // that ended it (a read error or a handler's non-zero result).
  virtual int32_t Run();
  // Handles one request (borrowed) on the connection's worker; 0 reads on, anything else
  // ends the connection. Answers are written with request.SendResponse or WriteResponse.
  virtual int32_t HandleRequest(CHTTPMessage& request) = 0;
  // Called on the connection's worker once its loop has ended, before it leaves the server.
  virtual void ConnectionDidEnd() = 0;
  // Called on the connection's worker before the first request.
  virtual void ConnectionDidStart() = 0;
  // Tells the connection of its command stream (0, before it starts) and of a listener
  // stream the client attached (1, on the worker that read the attach request). `stream`
  // is borrowed.
  virtual void ConnectionStreamAdded(ZRConnectionType type, CBaseStream* stream) = 0;

  // Set by the server before the connection starts; constant afterwards. Each setter
  // retains the new value and releases the old.
  void SetStream(CBaseStream* stream);
  CBaseStream* GetStream() const { return mStream; }  // lent
  void SetID(CFStringRef id);
  CFStringRef GetID() const { return mID; }  // lent
  void SetServer(CBaseServer* server) { mServer = server; }  // not retained
  CBaseServer* GetServer() const { return mServer; }
  void SetPeer(const CBaseServerPeer& peer) { mPeer = peer; }
  const CBaseServerPeer& GetPeer() const { return mPeer; }
  // The request to handle first (borrowed and retained), or null.
  void SetInitialRequest(CHTTPMessage* request);

  // The client's listener connection (borrowed and retained; the previous one is released),
  // or null. Callable from any thread.
  void SetBroadcastConn(CBaseBroadcastConn* connection);
  // +1: the listener connection, or null.
  CBaseBroadcastConn* CopyBroadcastConn();
  // The listener connection's stream, lent: valid while that listener stays attached
  // (until it is replaced or the connection ends); null when none is attached.
  CBaseStream* GetListenerStream();

  // Runs the connection on a worker of the shared pool, with `initialRequest` (borrowed and
  // retained; may be null) handled first. 0, or the pool's error (nothing then runs).
  int32_t Start(CHTTPMessage* initialRequest);
  // Writes a message to the command stream. 0 or the stream's error.
  int32_t WriteResponse(CHTTPMessage& message);
  // Closes the command stream (from any thread): the connection's waiting read fails and
  // the connection ends.
  void Close();

 protected:
  ~CBaseConnection() override;

  // Reads the next request from the command stream. A read time-out before any byte of the
  // request came means the client is only idle: the read waits on. Once the first byte has
  // come, the whole request must arrive within the server's request time-out.
  int32_t ReadRequest(CHTTPMessage& request);
  // HandleRequest, with the stream marked busy while it runs (a busy connection is never
  // closed to make room for another).
  int32_t Handle(CHTTPMessage& request);

 private:
  static void RunMain(void* connection);

  CBaseStream* mStream = nullptr;               // retained
  CFStringRef mID = nullptr;                    // retained
  CBaseServer* mServer = nullptr;               // not retained: the server outlives its connections
  CHTTPMessage* mInitialRequest = nullptr;      // retained; used by the worker only
  CBaseServerPeer mPeer;
  // Guards mBroadcastConn: taken by SetBroadcastConn (the worker of an attach request, or
  // the server when the connection ends), CopyBroadcastConn and GetListenerStream.
  std::mutex mListenerLock;
  CBaseBroadcastConn* mBroadcastConn = nullptr;  // retained
};

class ZRCORE_EXPORT CBaseConnectionFactory : public CBaseCore {
 public:
  // +1: a new connection.
  virtual CBaseConnection* CreateInstance() = 0;

 protected:
  ~CBaseConnectionFactory() override = default;
};
