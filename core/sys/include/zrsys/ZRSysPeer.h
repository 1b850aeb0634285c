// Who is at the other end of a TCP connection made on this machine. Linux lists every TCP
// socket of the network namespace with its owner's user id and its inode in /proc/net/tcp
// (IPv4) and /proc/net/tcp6 (IPv6; an IPv4 peer on a dual-stack socket appears there as
// ::ffff:a.b.c.d). The peer of an accepted connection is the socket whose local end is the
// connection's remote end and whose remote end is the connection's local end; a peer on
// another machine has no such row.
//
// Readers take the root folder under which "/proc" is found: empty for the real system, a
// folder of fixture files in tests. They take no locks and may run on any thread.
#pragma once

#include <QString>

#include <stdint.h>
#include <vector>

// One end of an IPv4 TCP connection.
struct ZRSysTcpEndpoint {
  uint32_t address = 0;  // as in sockaddr_in.sin_addr.s_addr (network byte order)
  uint16_t port = 0;     // host byte order
};

// The socket found for a connection's peer.
struct ZRSysSocketOwner {
  uint32_t uid = 0;    // the user that owns the socket
  uint64_t inode = 0;  // the socket's inode, which the holders' /proc/<pid>/fd links name
};

// Looks for the socket whose local end is `socketEnd` and whose remote end is `remoteEnd`
// in /proc/net/tcp, then among the IPv4-mapped rows of /proc/net/tcp6. True and *owner
// when one is listed; false when none is or the tables cannot be read.
bool zrsysFindTcpSocketOwner(const QString& root, ZRSysTcpEndpoint socketEnd, ZRSysTcpEndpoint remoteEnd,
                             ZRSysSocketOwner* owner);

// For each inode of `inodes`, the ids of the processes that hold that socket open (a link
// "socket:[inode]" in /proc/<pid>/fd), ascending; the result has one list per inode, in
// the same order. Only processes whose descriptor folders the caller may read are seen, so
// an empty list means "not known", not "held by nobody".
std::vector<std::vector<int32_t>> zrsysProcessesHoldingSockets(const QString& root, const std::vector<uint64_t>& inodes);
