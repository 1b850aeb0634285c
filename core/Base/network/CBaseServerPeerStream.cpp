#include "CBaseServerPeerStream.h"

#include "ZRLog.h"

#include <zrsys/ZRSysPeer.h>

#include <QString>

#include <algorithm>
#include <cerrno>
#include <unistd.h>

void CBaseServerPeerStream::SetEndpoints(uint32_t localAddress, uint16_t localPort, uint32_t remoteAddress,
                                         uint16_t remotePort) {
  mLocalAddress = localAddress;
  mLocalPort = localPort;
  mRemoteAddress = remoteAddress;
  mRemotePort = remotePort;
}

int32_t CBaseServerPeerStream::IdentifyPeer(const std::string& systemRoot) {
  mPeer = CBaseServerPeer();
  // The peer's socket has the connection's ends the other way round.
  ZRSysTcpEndpoint peerEnd, serverEnd;
  peerEnd.address = mRemoteAddress;
  peerEnd.port = mRemotePort;
  serverEnd.address = mLocalAddress;
  serverEnd.port = mLocalPort;
  ZRSysSocketOwner owner;
  // A socket without an inode has been closed by its process (it lingers only until the
  // kernel is done with it) and has no owner left to speak for.
  if (!zrsysFindTcpSocketOwner(QString::fromStdString(systemRoot), peerEnd, serverEnd, &owner) || owner.inode == 0) {
    // A peer that gave up waiting (a busy server reaches it late) leaves a socket without
    // an owner: it went away, it is no stranger.
    __ZRSocket* socket = GetSocket();
    if (socket != nullptr && socket->PeerHasLeft()) {
      ZRLogWithParams(2, CFSTR("CBaseServer"), ECONNRESET,
                      CFSTR("CBaseServer dropped a connection: its peer left before it was served"));
      return ECONNRESET;
    }
    ZRLogWithParams(1, CFSTR("CBaseServer"), EACCES, CFSTR("CBaseServer refused a connection: its peer is no socket of this machine"));
    return EACCES;
  }
  if (owner.uid != static_cast<uint32_t>(geteuid())) {
    ZRLogWithParams(1, CFSTR("CBaseServer"), EACCES, CFSTR("CBaseServer refused a connection from user %u"), owner.uid);
    return EACCES;
  }
  mPeer.known = true;
  mPeer.uid = owner.uid;
  mPeer.socketInode = owner.inode;
  return 0;
}

bool CBaseServerPeerStream::PeersMatch(const std::string& systemRoot, const CBaseServerPeer& command,
                                       const CBaseServerPeer& listener) {
  if (!command.known || !listener.known || command.uid != listener.uid) return false;
  const std::vector<std::vector<int32_t>> holders =
      zrsysProcessesHoldingSockets(QString::fromStdString(systemRoot), {command.socketInode, listener.socketInode});
  const std::vector<int32_t>& commandHolders = holders[0];
  const std::vector<int32_t>& listenerHolders = holders[1];
  // A process that cannot be seen (it ended, or its descriptors are hidden) leaves the user
  // as the only test.
  if (commandHolders.empty() || listenerHolders.empty()) return true;
  for (const int32_t pid : commandHolders)
    if (std::binary_search(listenerHolders.begin(), listenerHolders.end(), pid)) return true;
  return false;
}

void CBaseServerPeerStream::BeginRequest(bool fromNow) {
  __ZRSocket* socket = GetSocket();
  if (!socket) return;
  mAwaitingFirstByte = false;
  socket->SetReadDeadline(0);
  if (mRequestTimeout <= 0) return;
  if (fromNow)
    socket->SetReadDeadline(CBaseSocket::NowMilliseconds() + mRequestTimeout);
  else
    mAwaitingFirstByte = true;
}

void CBaseServerPeerStream::EndRequest() {
  mAwaitingFirstByte = false;
  if (__ZRSocket* socket = GetSocket()) socket->SetReadDeadline(0);
}

void CBaseServerPeerStream::MarkIdle() {
  mIdleSince.store(CBaseSocket::NowMilliseconds(), std::memory_order_relaxed);
  mBusy.store(false, std::memory_order_relaxed);
}

void CBaseServerPeerStream::MarkHandlerDone() {
  if (mBusy.load(std::memory_order_relaxed)) MarkIdle();
}

void CBaseServerPeerStream::Delivered(size_t count) {
  mBytesRead += count;
  if (count > 0 && mAwaitingFirstByte) {
    mAwaitingFirstByte = false;
    if (__ZRSocket* socket = GetSocket()) socket->SetReadDeadline(CBaseSocket::NowMilliseconds() + mRequestTimeout);
  }
}

int32_t CBaseServerPeerStream::ReadChunk(void* buffer, bool readAll, size_t& count) {
  const int32_t result = CBaseStreamSocket::ReadChunk(buffer, readAll, count);
  Delivered(count);
  return result;
}

int32_t CBaseServerPeerStream::ReadChar(char& character) {
  const int32_t result = CBaseStreamSocket::ReadChar(character);
  if (result == 0) Delivered(1);
  return result;
}
