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
#pragma once

#include "CBaseStreamSocket.h"
#include "ZRCoreExport.h"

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
  // socket of this machine owned by the effective user of this process; otherwise EACCES
  // (logged) and the peer stays unknown.
  int32_t IdentifyPeer(const std::string& systemRoot);
  const CBaseServerPeer& GetPeer() const { return mPeer; }

  // Whether a listener connection of peer `listener` may join the command connection of
  // peer `command`: both known, the same user, and one process holding both sockets
  // whenever the holders of both can be found under `systemRoot`.
  static bool PeersMatch(const std::string& systemRoot, const CBaseServerPeer& command, const CBaseServerPeer& listener);

  // Bytes handed to readers so far. Read only by the thread that reads the stream.
  uint64_t GetBytesRead() const { return mBytesRead; }

  int32_t ReadChunk(void* buffer, bool readAll, size_t& count) override;
  int32_t ReadChar(char& character) override;

 protected:
  ~CBaseServerPeerStream() override = default;

 private:
  uint32_t mLocalAddress = 0;
  uint16_t mLocalPort = 0;
  uint32_t mRemoteAddress = 0;
  uint16_t mRemotePort = 0;
  CBaseServerPeer mPeer;
  uint64_t mBytesRead = 0;
};
