// CBaseServer: the local request server. It listens on a TCP port, serves processes of its
// own user on this machine, and runs each client's command connection (CBaseConnection)
// on a worker of the shared pool; messages go to the clients' listener connections
// through its broadcaster (CBaseMsgBroadcaster). The protocol, framed as in CHTTPMessage,
// always uses method "GET" and URI "server":
//
//   "cmd" = "connect", "api-version"      answered with "result" (0, or -6969 when the
//                                         version differs from the server's) and the new
//                                         connection's "connection-id"
//   "cmd" = "connect_listener",           on a second socket: attaches it as the listener
//   "connection-id", optional "direct"    of that connection (registered with the
//                                         broadcaster unless "direct" is non-zero);
//                                         answered with "result" 0
//
// Any other request starts a connection that handles it as its first request and reads
// further requests from the same socket. Requests to "server" with another command are
// dropped without an answer.
//
// Safety:
// - StartListening listens on 127.0.0.1; every interface is served only when a caller asks
//   for kZRServerListenAny explicitly.
// - Each accepted peer must be a socket of this machine owned by the server's effective
//   user (CBaseServerPeerStream); any other is closed without an answer.
// - Connection ids carry 128 random bits ("connection-id-<n>-<32 hex digits>"), and a
//   listener joins a connection only when it comes from the same user and, whenever /proc
//   shows who holds both sockets, from the same process. A refused listener still gets
//   "result" 0 and is then closed.
// - Accepted sockets get send and receive time-outs (kDefaultPeerTimeoutSeconds, 30 s): a
//   request that stops arriving, or a listener that stops reading or answering a
//   broadcast, is given up after that time. Each request must also arrive whole within
//   kDefaultRequestTimeoutSeconds of its first byte (of the accept, for a socket's first
//   request), so a client that trickles a byte now and then is given up too.
// - At most kDefaultMaxConnections connections (with those still sending their first
//   request) are served at once. When a new client comes to a full server, the socket
//   that has waited longest for nothing is closed to make room: a connection idle between
//   requests or still sending one, or a socket still sending its first request. Busy
//   connections (a handler is working) and clients that have a listener attached are
//   kept; when nothing else can go, the new client is closed without an answer. A
//   connection idle between requests is otherwise kept.
// - The accept loop only accepts: the first request is read on the connection's own
//   worker, and one that cannot be read closes that connection alone.
//
// Threads: one pool worker runs the accept loop while the server listens; each accepted
// socket gets its own worker, which reads the first request and, for a connection, hands
// over to the connection's worker.
#pragma once

#include "CBaseConnection.h"
#include "CBaseMsgBroadcaster.h"
#include "CBaseMutex.h"
#include "CBaseServerPeerStream.h"
#include "CBaseSocket.h"
#include "CHTTPMessage.h"
#include "ZRCoreExport.h"

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFString.h>

#include <stdint.h>
#include <string>
#include <vector>

typedef int32_t ZRServerListenAddress;
enum : ZRServerListenAddress {
  kZRServerListenLoopback = 0,  // 127.0.0.1 only
  kZRServerListenAny = 1,       // every interface (peers must still be local processes)
};

class ZRCORE_EXPORT CBaseServer {
 public:
  static constexpr int32_t kListenBacklog = 30;
  static constexpr int32_t kDefaultMaxConnections = 64;
  static constexpr int32_t kDefaultPeerTimeoutSeconds = 30;
  static constexpr int32_t kDefaultRequestTimeoutSeconds = 30;

  CBaseServer();
  CBaseServer(const CBaseServer&) = delete;
  CBaseServer& operator=(const CBaseServer&) = delete;
  // Shuts the server down when it still runs, then releases the broadcaster and factory.
  virtual ~CBaseServer();

  // Reads the first request of an accepted stream (borrowed) and acts on it (see the file
  // comment). Runs on the stream's own worker. 0, or the failure; on a failure the caller
  // closes the stream.
  virtual int32_t StartConnection(CBaseStream* stream);
  // Prepares the socket layer and keeps the broadcaster and the factory (both borrowed and
  // retained). 0 or the socket layer's failure.
  virtual int32_t Initialize(CBaseMsgBroadcaster* broadcaster, CBaseConnectionFactory* factory);
  // Takes the connection (borrowed) out of the list, releasing the list's reference, and
  // detaches its listener (unregistered from the broadcaster and closed).
  virtual void RemoveConnection(CBaseConnection* connection);

  // Replace the factory or the broadcaster (borrowed and retained; the old one released).
  // Set them before listening.
  void SetConnFactory(CBaseConnectionFactory* factory);
  void SetMsgBroacaster(CBaseMsgBroadcaster* broadcaster);
  CBaseMsgBroadcaster* GetMsgBroadcaster() const { return mBroadcaster; }  // lent

  // The version clients must present; 0 unless set. Set before listening.
  void SetAPIVersion(int32_t version) { mAPIVersion = version; }
  int32_t GetAPIVersion() const { return mAPIVersion; }
  // How many connections are served at once (at least 1). Set before listening.
  void SetMaxConnections(int32_t count);
  // Send and receive time-out of accepted sockets, in seconds (at least 1). Set before
  // listening.
  void SetPeerTimeout(int32_t seconds);
  // The same in milliseconds (at least 1), for tests that should not wait seconds.
  void SetPeerTimeoutMilliseconds(int32_t milliseconds);
  // How long one request may take to arrive, from its first byte, in milliseconds (at
  // least 1). Set before listening.
  void SetRequestTimeoutMilliseconds(int32_t milliseconds);
  // The folder under which the peer check finds "/proc" (empty: the real one), for tests
  // with fixture socket tables. Set before listening.
  void SetSystemRoot(const std::string& root);

  // Listens on 127.0.0.1 at `port` (0: the system chooses).
  int32_t StartListening(uint16_t port);
  // Listens on the loopback address (kind 0) or every interface (kind 1) at `port` and
  // starts the accept loop. 0; 1005 (logged) for another kind or without a factory;
  // EALREADY (logged) while listening; the socket's or the pool's error (logged).
  int32_t StartListening2(ZRServerListenAddress kind, uint16_t port);
  // The port bound by the last StartListening2; 0 when not listening.
  uint16_t GetListeningPort();
  // Stops listening, closes every connection and returns once each has ended and the
  // accept loop has stopped. Returns 0. Must not be called from a connection's handler.
  int32_t Shutdown();

  // The connection with this id (borrowed), lent: the list keeps it until the connection
  // ends, so only its own worker, or a caller that otherwise knows it still runs, may use
  // the result. Null when none.
  CBaseConnection* GetConnectionByID(CFStringRef id);
  // Makes a connection for the stream (borrowed) with a fresh id, the stream, this server
  // and the stream's peer, and appends it to the list, which holds its only reference (the
  // result is lent). Null while shutting down or when the factory made nothing (1002,
  // logged).
  CBaseConnection* CreateConnection(CBaseStream* stream);
  CFIndex GetConnectionCount();

 private:
  struct AcceptLoopStart;
  struct Session;

  static void AcceptMain(void* start);
  static void SessionMain(void* session);
  void AcceptLoop(__ZRSocket* listener);
  // Takes an accepted stream (+1, consumed) to its own worker, or closes it when the
  // server is full or shutting down.
  void BeginSession(CBaseServerPeerStream* stream);
  void RunSession(CBaseServerPeerStream* stream);
  void EndSession(CBaseServerPeerStream* stream);

  // The three kinds of first request.
  int32_t AnswerConnect(CHTTPMessage& request, CBaseStream* stream);
  int32_t AttachListener(CHTTPMessage& request, CBaseStream* stream);
  int32_t StartWithRequest(CHTTPMessage& request, CBaseStream* stream);

  CBaseConnection* CreateConnection(CBaseStream* stream, int32_t& result);
  // Sockets counted against mMaxConnections: the connections and the sessions, less those
  // already closed to make room. Under mMutex.
  size_t CountOpenLocked() const;
  // Closes the socket that has waited longest for nothing (see the file comment) and
  // returns true, or false when every one must stay. Under mMutex.
  bool EvictIdlestLocked();
  // +1: the connection with this id, or null.
  CBaseConnection* CopyConnectionByID(CFStringRef id);
  bool IsListedLocked(CBaseConnection* connection) const;
  // Drops the stream (borrowed) from the sessions when it is one. Under mMutex.
  void ForgetSessionLocked(CBaseStream* stream);

  // The server mutex guards everything below it (the connections, the counter, the
  // listening socket and port, the sessions, the flags and the settings). Taken by every
  // public operation, the accept loop between accepts, the session workers and the
  // connections as they leave; never held across a blocking read or write. Shutdown waits
  // on mChanged, which is signalled whenever a connection or session ends or the accept
  // loop stops.
  __ZRMutex* mMutex;
  __ZRCondition* mChanged;
  CFMutableArrayRef mConnections;  // retaining (CBaseCore::sArrayCallbacks)
  int32_t mConnectionCounter = 0;
  __ZRSocket* mListenSocket = nullptr;  // retained while listening
  uint16_t mPort = 0;
  // Retained: accepted sockets whose first request has not made a connection yet; they
  // count towards mMaxConnections beside the connections.
  std::vector<CBaseServerPeerStream*> mSessions;
  // Session workers still running (even after their socket became a connection).
  int32_t mSessionWorkers = 0;
  bool mAcceptLoopRunning = false;
  bool mShuttingDown = false;
  int32_t mMaxConnections = kDefaultMaxConnections;
  int32_t mPeerTimeout = kDefaultPeerTimeoutSeconds * 1000;        // milliseconds
  int32_t mRequestTimeout = kDefaultRequestTimeoutSeconds * 1000;  // milliseconds
  std::string mSystemRoot;

  CBaseMsgBroadcaster* mBroadcaster = nullptr;    // retained
  CBaseConnectionFactory* mFactory = nullptr;     // retained
  int32_t mAPIVersion = 0;
};
