// Sockets on the loopback interface: listening on a port the system chooses, accepting,
// connecting, buffered reads, time-outs, closed peers and closing from another thread.
#include "CBaseSocket.h"
#include "ZRSocket.h"
#include "ZRStream.h"

#include <ZRCore/ZRHeld.h>
#include <CoreFoundation/CoreFoundation.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>

namespace {

// A socket held (+1): the core's holder.
using SocketRef = ZRHeld<__ZRSocket, ZRSocketRelease>;

// The address a descriptor is bound to.
sockaddr_in BoundAddress(int descriptor) {
  sockaddr_in address;
  std::memset(&address, 0, sizeof(address));
  socklen_t size = sizeof(address);
  EXPECT_EQ(0, getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &size));
  return address;
}

int SocketOption(int descriptor, int option) {
  int value = -1;
  socklen_t size = sizeof(value);
  EXPECT_EQ(0, getsockopt(descriptor, SOL_SOCKET, option, &value, &size));
  return value;
}

std::string Read(__ZRSocket* socket, size_t count, bool readAll = true, int32_t* result = nullptr) {
  std::string bytes(count, '\0');
  size_t length = count;
  const int32_t outcome = ZRSocketReadChunk(socket, bytes.data(), readAll, &length);
  if (result)
    *result = outcome;
  else
    EXPECT_EQ(0, outcome);
  bytes.resize(length);
  return bytes;
}

void Write(__ZRSocket* socket, const std::string& bytes) {
  size_t length = bytes.size();
  ASSERT_EQ(0, ZRSocketWriteChunk(socket, bytes.data(), &length));
  ASSERT_EQ(bytes.size(), length);
}

// A server socket listening on 127.0.0.1 at a port the system chose, and a way to make
// connected pairs to it.
class LoopbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(0, ZRSocketInitialize());
    mListener.reset(ZRSocketCreate());
    ASSERT_EQ(0, ZRSocketListen(mListener.get(), 0, 8));
    mPort = ZRSocketGetPort(mListener.get());
    ASSERT_NE(0, mPort);
  }

  // A client connected to the listener (+1 in client) and the accepted end (+1 in server);
  // time-outs in milliseconds.
  void Connect(__ZRSocket*& client, __ZRSocket*& server, int64_t sendTimeout = 0, int64_t receiveTimeout = 0) {
    client = ZRSocketCreate();
    ASSERT_EQ(0, ZRSocketSetAddressLoopback(client, mPort));
    ASSERT_EQ(0, client->SetTimeoutsMilliseconds(sendTimeout, receiveTimeout));
    ASSERT_EQ(0, ZRSocketOpen(client));
    server = nullptr;
    ASSERT_EQ(0, ZRSocketAccept(mListener.get(), &server));
    ASSERT_NE(nullptr, server);
  }

  SocketRef mListener;
  uint16_t mPort = 0;
};

TEST_F(LoopbackTest, ListeningWithoutAnAddressServesLoopbackOnlyAndGuardsItsPort) {
  const sockaddr_in bound = BoundAddress(mListener->GetSocket());
  EXPECT_EQ(htonl(INADDR_LOOPBACK), bound.sin_addr.s_addr);
  EXPECT_EQ(mPort, ntohs(bound.sin_port));
  // Address reuse is on; port reuse is off, so a second listener cannot share the port.
  EXPECT_NE(0, SocketOption(mListener->GetSocket(), SO_REUSEADDR));
  EXPECT_EQ(0, SocketOption(mListener->GetSocket(), SO_REUSEPORT));
  SocketRef second(ZRSocketCreate());
  EXPECT_EQ(EADDRINUSE, ZRSocketListen(second.get(), mPort, 8));
  EXPECT_EQ(-1, second->GetSocket());
}

TEST(SocketAddressTest, EveryInterfaceOnlyWhenAskedFor) {
  SocketRef any(ZRSocketCreate());
  ASSERT_EQ(0, ZRSocketSetAddressAny(any.get(), 0));
  ASSERT_EQ(0, ZRSocketListen(any.get(), 0, 1));
  EXPECT_EQ(htonl(INADDR_ANY), BoundAddress(any->GetSocket()).sin_addr.s_addr);
  SocketRef loopback(ZRSocketCreate());
  ASSERT_EQ(0, ZRSocketSetAddressLoopback(loopback.get(), 0));
  ASSERT_EQ(0, ZRSocketListen(loopback.get(), 0, 1));
  EXPECT_EQ(htonl(INADDR_LOOPBACK), BoundAddress(loopback->GetSocket()).sin_addr.s_addr);
}

TEST(SocketAddressTest, AddressesFromTextHostNameAndData) {
  SocketRef socket(ZRSocketCreate());
  EXPECT_EQ(nullptr, ZRSocketGetAddressData(socket.get()));
  EXPECT_EQ(EDESTADDRREQ, ZRSocketOpen(socket.get()));

  ASSERT_EQ(0, ZRSocketSetAddress(socket.get(), CFSTR("10.1.2.3"), 8080));
  CFDataRef data = ZRSocketGetAddressData(socket.get());
  ASSERT_NE(nullptr, data);
  ASSERT_EQ(CFIndex(sizeof(sockaddr_in)), CFDataGetLength(data));
  const sockaddr_in* address = reinterpret_cast<const sockaddr_in*>(CFDataGetBytePtr(data));
  EXPECT_EQ(AF_INET, address->sin_family);
  EXPECT_EQ(8080, ntohs(address->sin_port));
  EXPECT_EQ(inet_addr("10.1.2.3"), address->sin_addr.s_addr);

  EXPECT_EQ(EINVAL, ZRSocketSetAddress(socket.get(), CFSTR("10.1.2"), 1));
  EXPECT_EQ(EINVAL, ZRSocketSetAddress(socket.get(), CFSTR("localhost"), 1));

  ASSERT_EQ(0, ZRSocketSetAddressHostName(socket.get(), CFSTR("localhost"), 5));
  address = reinterpret_cast<const sockaddr_in*>(CFDataGetBytePtr(ZRSocketGetAddressData(socket.get())));
  EXPECT_EQ(htonl(INADDR_LOOPBACK), address->sin_addr.s_addr);
  EXPECT_EQ(5, ntohs(address->sin_port));

  char dotted[16] = {};
  ASSERT_EQ(0, ZRSocketGetAddrInfo("localhost", dotted));
  EXPECT_STREQ("127.0.0.1", dotted);
  EXPECT_EQ(EINVAL, ZRSocketGetAddrInfo(nullptr, dotted));

  // Data that is no IPv4 socket address is kept but refused when used.
  const UInt8 shortData[4] = {1, 2, 3, 4};
  CFDataRef bad = CFDataCreate(kCFAllocatorDefault, shortData, sizeof(shortData));
  ZRSocketSetAddressData(socket.get(), bad);
  CFRelease(bad);
  EXPECT_EQ(EINVAL, ZRSocketOpen(socket.get()));
  EXPECT_EQ(EINVAL, ZRSocketListen(socket.get(), 0, 1));
  EXPECT_EQ(EINVAL, ZRSocketSetTimeouts(socket.get(), -1, 0));
}

TEST_F(LoopbackTest, ConnectedPairCarriesBytesBothWays) {
  __ZRSocket* clientHandle = nullptr;
  __ZRSocket* serverHandle = nullptr;
  ASSERT_NO_FATAL_FAILURE(Connect(clientHandle, serverHandle));
  SocketRef client(clientHandle), server(serverHandle);
  // The accepted socket knows its peer and has no time-outs of its own.
  CFDataRef peer = ZRSocketGetAddressData(server.get());
  ASSERT_NE(nullptr, peer);
  const sockaddr_in* peerAddress = reinterpret_cast<const sockaddr_in*>(CFDataGetBytePtr(peer));
  EXPECT_EQ(htonl(INADDR_LOOPBACK), peerAddress->sin_addr.s_addr);
  EXPECT_EQ(BoundAddress(client->GetSocket()).sin_port, peerAddress->sin_port);
  EXPECT_EQ(0, server->GetReceiveTimeout());

  Write(client.get(), "hello");
  EXPECT_EQ("hello", Read(server.get(), 5));
  Write(server.get(), "world!");
  EXPECT_EQ("world!", Read(client.get(), 6));
  char byte = 0;
  Write(client.get(), "z");
  ASSERT_EQ(0, ZRSocketReadChar(server.get(), &byte));
  EXPECT_EQ('z', byte);
}

TEST_F(LoopbackTest, ReadChunkKeepsWhatIsBufferedBeyondTheRequest) {
  __ZRSocket* clientHandle = nullptr;
  __ZRSocket* serverHandle = nullptr;
  ASSERT_NO_FATAL_FAILURE(Connect(clientHandle, serverHandle));
  SocketRef client(clientHandle), server(serverHandle);
  Write(client.get(), "0123456789abcdefghij");
  // The character read pulls all 20 bytes into the receive buffer.
  char first = 0;
  ASSERT_EQ(0, ZRSocketReadChar(server.get(), &first));
  EXPECT_EQ('0', first);
  EXPECT_EQ("123456789a", Read(server.get(), 10));
  EXPECT_EQ("bcdefghij", Read(server.get(), 9));
  // Then the socket itself is read again.
  Write(client.get(), "next");
  EXPECT_EQ("next", Read(server.get(), 4));
}

TEST_F(LoopbackTest, ReadAllWaitsForTheWholeCountAndOtherwiseTakesWhatCame) {
  __ZRSocket* clientHandle = nullptr;
  __ZRSocket* serverHandle = nullptr;
  ASSERT_NO_FATAL_FAILURE(Connect(clientHandle, serverHandle));
  SocketRef client(clientHandle), server(serverHandle);
  Write(client.get(), "abc");
  EXPECT_EQ("abc", Read(server.get(), 10, /*readAll=*/false));

  Write(client.get(), "abc");
  std::string whole;
  std::thread reader([&] { whole = Read(server.get(), 6, /*readAll=*/true); });
  Write(client.get(), "def");
  reader.join();
  EXPECT_EQ("abcdef", whole);
}

TEST_F(LoopbackTest, ClosedPeerEndsReadsAndWritesWithResults) {
  __ZRSocket* clientHandle = nullptr;
  __ZRSocket* serverHandle = nullptr;
  ASSERT_NO_FATAL_FAILURE(Connect(clientHandle, serverHandle));
  SocketRef client(clientHandle), server(serverHandle);
  Write(client.get(), "ab");
  EXPECT_EQ(0, ZRSocketClose(client.get()));
  EXPECT_EQ(-1, client->GetSocket());
  int32_t result = 0;
  // What was sent before the close still arrives; then the end is ENOTCONN.
  EXPECT_EQ("ab", Read(server.get(), 4, true, &result));
  EXPECT_EQ(ENOTCONN, result);
  char byte = 0;
  EXPECT_EQ(ENOTCONN, ZRSocketReadChar(server.get(), &byte));
  // Sending to a peer that is gone is a result (the peer answers with a reset), never
  // SIGPIPE, which would end this test program.
  int32_t sendResult = 0;
  const std::string block(1024, 'x');
  for (int i = 0; i < 1000 && sendResult == 0; ++i) {
    size_t length = block.size();
    sendResult = ZRSocketWriteChunk(server.get(), block.data(), &length);
  }
  EXPECT_TRUE(sendResult == EPIPE || sendResult == ECONNRESET) << sendResult;
  // A closed socket reads and writes nothing.
  size_t length = 1;
  EXPECT_EQ(ENOTCONN, ZRSocketWriteChunk(client.get(), "x", &length));
  EXPECT_EQ(0u, length);
}

TEST_F(LoopbackTest, ReceiveTimeOutsEndWaitingReadsWithEAGAIN) {
  __ZRSocket* clientHandle = nullptr;
  __ZRSocket* serverHandle = nullptr;
  // Time-outs given before the connection exist are applied when it is made...
  ASSERT_NO_FATAL_FAILURE(Connect(clientHandle, serverHandle, 0, 50));
  SocketRef client(clientHandle), server(serverHandle);
  int32_t result = 0;
  EXPECT_EQ("", Read(client.get(), 1, true, &result));
  EXPECT_EQ(EAGAIN, result);
  // ...and those given to an accepted socket at once.
  ASSERT_EQ(0, server->SetTimeoutsMilliseconds(0, 50));
  Write(client.get(), "a");
  EXPECT_EQ("a", Read(server.get(), 2, true, &result));
  EXPECT_EQ(EAGAIN, result);
  char byte = 0;
  EXPECT_EQ(EAGAIN, ZRSocketReadChar(server.get(), &byte));
}

TEST_F(LoopbackTest, ConnectingToAClosedPortIsRefused) {
  SocketRef probe(ZRSocketCreate());
  ASSERT_EQ(0, ZRSocketListen(probe.get(), 0, 1));
  const uint16_t freePort = ZRSocketGetPort(probe.get());
  ZRSocketClose(probe.get());
  SocketRef client(ZRSocketCreate());
  ASSERT_EQ(0, ZRSocketSetAddressLoopback(client.get(), freePort));
  EXPECT_EQ(ECONNREFUSED, ZRSocketOpen(client.get()));
  EXPECT_EQ(-1, client->GetSocket());
}

// A listener whose queue is full drops the handshake, so the connection is never
// answered and the connect time-out (shortened here from its 10 seconds) ends the wait.
TEST(SocketConnectTest, ConnectingWithoutAnswerTimesOut) {
  SocketRef listener(ZRSocketCreate());
  ASSERT_EQ(0, ZRSocketListen(listener.get(), 0, 0));
  const uint16_t port = ZRSocketGetPort(listener.get());
  SocketRef queued(ZRSocketCreate());
  ASSERT_EQ(0, ZRSocketSetAddressLoopback(queued.get(), port));
  ASSERT_EQ(0, ZRSocketOpen(queued.get()));
  SocketRef unanswered(ZRSocketCreate());
  ASSERT_EQ(0, ZRSocketSetAddressLoopback(unanswered.get(), port));
  EXPECT_EQ(EINVAL, unanswered->SetConnectTimeoutMilliseconds(0));
  ASSERT_EQ(0, unanswered->SetConnectTimeoutMilliseconds(100));
  EXPECT_EQ(ETIMEDOUT, ZRSocketOpen(unanswered.get()));
  EXPECT_EQ(-1, unanswered->GetSocket());
}

TEST_F(LoopbackTest, ClosingFromAnotherThreadEndsAWaitingAccept) {
  int32_t result = 0;
  __ZRSocket* accepted = nullptr;
  std::thread waiter([&] { result = ZRSocketAccept(mListener.get(), &accepted); });
  ZRSocketClose(mListener.get());
  waiter.join();
  EXPECT_NE(0, result);
  EXPECT_EQ(nullptr, accepted);
}

TEST_F(LoopbackTest, ClosingFromAnotherThreadEndsAWaitingRead) {
  __ZRSocket* clientHandle = nullptr;
  __ZRSocket* serverHandle = nullptr;
  ASSERT_NO_FATAL_FAILURE(Connect(clientHandle, serverHandle));
  SocketRef client(clientHandle), server(serverHandle);
  int32_t result = 0;
  std::thread reader([&] { Read(server.get(), 1, true, &result); });
  ZRSocketClose(server.get());
  reader.join();
  EXPECT_EQ(ENOTCONN, result);
}

TEST_F(LoopbackTest, SocketStreamConnectsAndSharesTheSocketBuffer) {
  SocketRef client(ZRSocketCreate());
  ASSERT_EQ(0, ZRSocketSetAddressLoopback(client.get(), mPort));
  __ZRStream* clientStream = ZRStreamCreateForSocket(client.get());
  ASSERT_EQ(0, ZRStreamOpen(clientStream));  // connects
  __ZRSocket* acceptedHandle = nullptr;
  ASSERT_EQ(0, ZRSocketAccept(mListener.get(), &acceptedHandle));
  SocketRef accepted(acceptedHandle);
  __ZRStream* serverStream = ZRStreamCreateForSocket(accepted.get());
  ASSERT_EQ(0, ZRStreamOpen(serverStream));  // already connected: nothing to do

  ASSERT_EQ(0, ZRStreamWriteString(clientStream, CFSTR("line\r\nrest")));
  size_t capacity = 16;
  char* line = static_cast<char*>(malloc(capacity));
  ASSERT_EQ(0, ZRStreamReadLine(serverStream, line, capacity));
  EXPECT_STREQ("line", line);
  free(line);
  // The stream has no buffer of its own: what the line read took in ahead is the socket's.
  EXPECT_EQ("rest", Read(accepted.get(), 4));

  ZRStreamRelease(serverStream);
  ZRStreamRelease(clientStream);
}

}  // namespace
