// The stream of a connection the request server accepted, and who is at its other end.
//
// The server serves only processes of its own user on this machine. The peer of an
// accepted connection is found in the kernel's socket tables (zrsys/ZRSysPeer.h): the
// socket whose local end is the connection's remote end must exist and belong to the
// server's effective user. A listener connection may join a command connection only when
// both come from the same user and, when the holders of both sockets can be seen in /proc,
// from one process.
//
// The stream counts the bytes it hands to readers, so that a connection can tell a read
// time-out while it waits for the next request (the client is merely idle) from one in the
// middle of a request (the client stalled).
//
// Each request must arrive whole within the request time-out, counted from its first byte
// (from the accept for the first request of a socket): a client that sends a byte now and
// then gets no more time than one that sends nothing. The stream also tells the server how
// long it has been idle and whether a handler is working on it, so that a full server can
// make room by closing the connection that has waited longest for nothing.
#pragma once

#include "CBaseStreamSocket.h"
#include "ZRCoreExport.h"

#include <atomic>
#include <stdint.h>
#include <string>

// Who is at the other end of an accepted connection.
struct CBaseServerPeer {
  bool known = false;        // the peer was found and passed the check
  uint32_t uid = 0;          // the user owning the peer's socket
  uint64_t socketInode = 0;  // the peer's socket, as /proc names it
};

class ZRCORE_EXPORT CBaseServerPeerStream : public CBaseStreamSocket {
 public:
  CBaseServerPeerStream() = default;

  // Both ends of the accepted connection, as sin_addr.s_addr (network order) and ports in
  // host order: `local` is the server's end, `remote` the peer's.
  void SetEndpoints(uint32_t localAddress, uint16_t localPort, uint32_t remoteAddress, uint16_t remotePort);

  // Looks the peer up under `systemRoot` (empty: the real /proc). 0 when the peer is a
  // socket of this machine owned by the effective user of this process; ECONNRESET when
  // it is none because the peer has closed the connection already (it gave up waiting);
  // otherwise EACCES. Both are logged, and the peer stays unknown.
  int32_t IdentifyPeer(const std::string& systemRoot);
  const CBaseServerPeer& GetPeer() const { return mPeer; }

  // Whether a listener connection of peer `listener` may join the command connection of
  // peer `command`: both known, the same user, and one process holding both sockets
  // whenever the holders of both can be found under `systemRoot`.
  static bool PeersMatch(const std::string& systemRoot, const CBaseServerPeer& command, const CBaseServerPeer& listener);

  // Bytes handed to readers so far. Read only by the thread that reads the stream.
  uint64_t GetBytesRead() const { return mBytesRead; }

  // ---- The request deadline (the reading thread's) ----
  // How long one request may take to arrive, in milliseconds; 0 for no limit. Set before
  // the stream is read.
  void SetRequestTimeout(int64_t milliseconds) { mRequestTimeout = milliseconds; }
  // Starts a request: its deadline runs from now when `fromNow` (a first request, which
  // the client owes from the moment it connected), else from its first byte.
  void BeginRequest(bool fromNow);
  // The request has been read: no deadline until the next one begins.
  void EndRequest();

  // ---- Idleness, for the server's choice of a connection to close (any thread) ----
  // A handler works on a request: the connection is busy, not idle.
  void MarkBusy() { mBusy.store(true, std::memory_order_relaxed); }
  // The connection waits again from now on.
  void MarkIdle();
  // The handler has returned: the connection waits from now on unless its answer already
  // marked it idle (the client may have sent its next request since).
  void MarkHandlerDone();
  bool IsBusy() const { return mBusy.load(std::memory_order_relaxed); }
  // CBaseSocket::NowMilliseconds when the connection was accepted or last became idle.
  int64_t GetIdleSince() const { return mIdleSince.load(std::memory_order_relaxed); }
  // Set (under the server's mutex) when the server closed the stream to make room.
  void MarkEvicted() { mEvicted.store(true, std::memory_order_relaxed); }
  bool IsEvicted() const { return mEvicted.load(std::memory_order_relaxed); }

  int32_t ReadChunk(void* buffer, bool readAll, size_t& count) override;
  int32_t ReadChar(char& character) override;

 protected:
  ~CBaseServerPeerStream() override = default;

 private:
  // Counts bytes handed out and starts a waiting deadline at the first of a request.
  void Delivered(size_t count);

  uint32_t mLocalAddress = 0;
  uint16_t mLocalPort = 0;
  uint32_t mRemoteAddress = 0;
  uint16_t mRemotePort = 0;
  CBaseServerPeer mPeer;
  uint64_t mBytesRead = 0;
  int64_t mRequestTimeout = 0;
  bool mAwaitingFirstByte = false;  // a request began and its deadline waits for a byte
  std::atomic<bool> mBusy{false};
  std::atomic<bool> mEvicted{false};
  std::atomic<int64_t> mIdleSince{CBaseSocket::NowMilliseconds()};
};
