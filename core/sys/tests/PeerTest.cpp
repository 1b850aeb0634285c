// Finding the owner of a connection's peer socket in the kernel's socket tables, and the
// processes that hold a socket: fixture tables under a private "/proc", then a real
// loopback connection of this process.
#include "SysFixture.h"
#include "zrsys/ZRSysPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace {

ZRSysTcpEndpoint Endpoint(const char* dotted, uint16_t port) {
  ZRSysTcpEndpoint endpoint;
  in_addr address;
  inet_pton(AF_INET, dotted, &address);
  endpoint.address = address.s_addr;
  endpoint.port = port;
  return endpoint;
}

class PeerTable : public SysFixture {
 protected:
  void HoldSocket(int pid, int fd, const char* target) {
    const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
    MakeFolder(folder.c_str());
    const QByteArray link = QFile::encodeName(mRoot) + QByteArray(folder.c_str()) + "/" + QByteArray::number(fd);
    ASSERT_EQ(0, symlink(target, link.constData()));
  }
};

// 127.0.0.1 is 0100007F as the kernel prints it, 10.0.0.2 is 0200000A; ports in hex.
const char kTcp[] =
    "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
    "   0: 0100007F:1F90 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1000        0 100 1 0 100 0 0 10 0\n"
    "   1: 0100007F:1F90 0100007F:C350 01 00000000:00000000 00:00000000 00000000  1000        0 101 1 0 20 4 30 10 -1\n"
    "   2: 0100007F:C350 0100007F:1F90 01 00000000:00000000 00:00000000 00000000  1001        0 102 1 0 20 4 30 10 -1\n"
    "   3: 0100007F:C351 0100007F:1F91 01 00000000:00000000 00:00000000 00000000  1002        0 103 1 0 20 4 30 10 -1\n"
    "   4: 0200000A:C352 0100007F:1F90 01 00000000:00000000 00:00000000 00000000  1003        0 104 1 0 20 4 30 10 -1\n"
    "garbage line\n"
    "   5: 0100007F:ZZZZ 0100007F:1F90 01 00000000:00000000 00:00000000 00000000  1004        0 105 1\n";
const char kTcp6[] =
    "  sl  local_address                         remote_address                        st tx_queue rx_queue tr "
    "tm->when retrnsmt   uid  timeout inode\n"
    "   0: 0000000000000000FFFF00000100007F:C353 0000000000000000FFFF00000100007F:1F90 01 00000000:00000000 "
    "00:00000000 00000000  1005        0 106 1 0 20 4 30 10 -1\n"
    "   1: 00000000000000000000000001000000:C354 00000000000000000000000001000000:1F90 01 00000000:00000000 "
    "00:00000000 00000000  1006        0 107 1 0 20 4 30 10 -1\n";

TEST_F(PeerTable, FindsThePeerByBothEndsOfTheConnection) {
  Write("/proc/net/tcp", kTcp);
  Write("/proc/net/tcp6", kTcp6);
  struct Case {
    const char* name;
    ZRSysTcpEndpoint socketEnd, remoteEnd;
    bool found;
    uint32_t uid;
    uint64_t inode;
  } cases[] = {
      // The server's own end of the connection is row 1; the peer's socket is row 2.
      {"the peer of 127.0.0.1:8080", Endpoint("127.0.0.1", 50000), Endpoint("127.0.0.1", 8080), true, 1001, 102},
      {"the server's own socket", Endpoint("127.0.0.1", 8080), Endpoint("127.0.0.1", 50000), true, 1000, 101},
      {"the right port towards another server", Endpoint("127.0.0.1", 50001), Endpoint("127.0.0.1", 8080), false, 0, 0},
      {"another local address", Endpoint("10.0.0.2", 50002), Endpoint("127.0.0.1", 8080), true, 1003, 104},
      {"an IPv4 peer on a dual-stack socket", Endpoint("127.0.0.1", 50003), Endpoint("127.0.0.1", 8080), true, 1005, 106},
      {"an IPv6 address that is not mapped", Endpoint("0.0.0.1", 50004), Endpoint("0.0.0.1", 8080), false, 0, 0},
      {"a row with a broken port", Endpoint("127.0.0.1", 0), Endpoint("127.0.0.1", 8080), false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZRSysSocketOwner owner;
    ASSERT_EQ(c.found, zrsysFindTcpSocketOwner(mRoot, c.socketEnd, c.remoteEnd, &owner));
    if (!c.found) continue;
    EXPECT_EQ(c.uid, owner.uid);
    EXPECT_EQ(c.inode, owner.inode);
  }
}

TEST_F(PeerTable, NoTablesNoPeer) {
  ZRSysSocketOwner owner;
  EXPECT_FALSE(zrsysFindTcpSocketOwner(mRoot, Endpoint("127.0.0.1", 50000), Endpoint("127.0.0.1", 8080), &owner));
  EXPECT_FALSE(zrsysFindTcpSocketOwner(mRoot, Endpoint("127.0.0.1", 50000), Endpoint("127.0.0.1", 8080), nullptr));
}

TEST_F(PeerTable, ListsTheProcessesHoldingEachSocket) {
  HoldSocket(100, 3, "socket:[5]");
  HoldSocket(100, 4, "socket:[5]");  // duplicated descriptor: the process counts once
  HoldSocket(30, 7, "socket:[5]");
  HoldSocket(200, 0, "socket:[6]");
  HoldSocket(300, 1, "/dev/null");
  HoldSocket(400, 2, "socket:[55]");
  MakeFolder("/proc/self/fd");
  MakeFolder("/proc/500");  // a process whose descriptors cannot be read
  const std::vector<std::vector<int32_t>> holders = zrsysProcessesHoldingSockets(mRoot, {5, 6, 7});
  ASSERT_EQ(3u, holders.size());
  EXPECT_EQ((std::vector<int32_t>{30, 100}), holders[0]);
  EXPECT_EQ((std::vector<int32_t>{200}), holders[1]);
  EXPECT_TRUE(holders[2].empty());
}

TEST(PeerLive, FindsThisProcessAtTheOtherEndOfALoopbackConnection) {
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address;
  std::memset(&address, 0, sizeof address);
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(0, bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address));
  ASSERT_EQ(0, listen(listener, 1));
  socklen_t size = sizeof address;
  ASSERT_EQ(0, getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size));
  const int client = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_EQ(0, connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address));
  const int accepted = accept(listener, nullptr, nullptr);
  ASSERT_GE(accepted, 0);

  sockaddr_in serverEnd, peerEnd;
  size = sizeof serverEnd;
  ASSERT_EQ(0, getsockname(accepted, reinterpret_cast<sockaddr*>(&serverEnd), &size));
  size = sizeof peerEnd;
  ASSERT_EQ(0, getpeername(accepted, reinterpret_cast<sockaddr*>(&peerEnd), &size));
  ZRSysTcpEndpoint socketEnd, remoteEnd;
  socketEnd.address = peerEnd.sin_addr.s_addr;
  socketEnd.port = ntohs(peerEnd.sin_port);
  remoteEnd.address = serverEnd.sin_addr.s_addr;
  remoteEnd.port = ntohs(serverEnd.sin_port);

  ZRSysSocketOwner owner;
  ASSERT_TRUE(zrsysFindTcpSocketOwner(QString(), socketEnd, remoteEnd, &owner));
  struct stat clientStat;
  ASSERT_EQ(0, fstat(client, &clientStat));
  EXPECT_EQ(geteuid(), owner.uid);
  EXPECT_EQ(static_cast<uint64_t>(clientStat.st_ino), owner.inode);
  const std::vector<std::vector<int32_t>> holders = zrsysProcessesHoldingSockets(QString(), {owner.inode});
  EXPECT_NE(holders[0].end(), std::find(holders[0].begin(), holders[0].end(), getpid()));

  close(accepted);
  close(client);
  close(listener);
}

}  // namespace
