#include "ZRSocket.h"

#include "ZRInterfaceExceptions.h"

#include <zrsys/ZRSysPeer.h>

#include <QString>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>

__ZRSocket* ZRSocketCreate() try {
  const ZRLibraryCall call;
  return new CBaseSocket();
} ZR_CATCH_RETURN(nullptr)
int32_t ZRSocketRetain(__ZRSocket* socket) { return socket->AddRef(); }
int32_t ZRSocketRelease(__ZRSocket* socket) { return socket->Release(); }
int32_t ZRSocketInitialize() try {
  const ZRLibraryCall call;
  return CBaseSocket::Initialize();
} ZR_CATCH_RESULT

int32_t ZRSocketSetAddress(__ZRSocket* socket, CFStringRef dottedText, uint16_t port) try {
  const ZRLibraryCall call;
  return socket->SetAddress(dottedText, port);
} ZR_CATCH_RESULT
void ZRSocketSetAddressData(__ZRSocket* socket, CFDataRef data) try {
  const ZRLibraryCall call;
  socket->SetAddressData(data);
} ZR_CATCH_VOID
CFDataRef ZRSocketGetAddressData(__ZRSocket* socket) try {
  const ZRLibraryCall call;
  return socket->GetAddressData();
} ZR_CATCH_RETURN(nullptr)
int32_t ZRSocketSetAddressHostName(__ZRSocket* socket, CFStringRef name, uint16_t port) try {
  const ZRLibraryCall call;
  return socket->SetAddressHostName(name, port);
} ZR_CATCH_RESULT
int32_t ZRSocketSetAddressLoopback(__ZRSocket* socket, uint16_t port) try {
  const ZRLibraryCall call;
  return socket->SetAddressLoopback(port);
} ZR_CATCH_RESULT
int32_t ZRSocketSetAddressAny(__ZRSocket* socket, uint16_t port) try {
  const ZRLibraryCall call;
  return socket->SetAddressAny(port);
} ZR_CATCH_RESULT

int32_t ZRSocketSetTimeouts(__ZRSocket* socket, int32_t sendSeconds, int32_t receiveSeconds) try {
  const ZRLibraryCall call;
  return socket->SetTimeouts(sendSeconds, receiveSeconds);
} ZR_CATCH_RESULT

int32_t ZRSocketListen(__ZRSocket* socket, uint16_t port, int32_t backlog) try {
  const ZRLibraryCall call;
  return socket->Listen(port, backlog);
} ZR_CATCH_RESULT
uint16_t ZRSocketGetPort(__ZRSocket* socket) try {
  const ZRLibraryCall call;
  return socket->GetPort();
} ZR_CATCH_RETURN(0)

int32_t ZRSocketAccept(__ZRSocket* socket, __ZRSocket** accepted) try {
  const ZRLibraryCall call;
  if (!accepted) return EINVAL;
  *accepted = nullptr;
  return socket->Accept(*accepted);
} ZR_CATCH_RESULT

int32_t ZRSocketOpen(__ZRSocket* socket) try {
  const ZRLibraryCall call;
  return socket->Open();
} ZR_CATCH_RESULT

int32_t ZRSocketReadChunk(__ZRSocket* socket, void* buffer, bool readAll, size_t* length) try {
  const ZRLibraryCall call;
  if (!length) return EINVAL;
  return socket->ReadChunk(buffer, readAll, *length);
} ZR_CATCH_RESULT

int32_t ZRSocketReadChar(__ZRSocket* socket, char* byte) try {
  const ZRLibraryCall call;
  if (!byte) return EINVAL;
  return socket->ReadChar(*byte);
} ZR_CATCH_RESULT

int32_t ZRSocketWriteChunk(__ZRSocket* socket, const void* bytes, size_t* length) try {
  const ZRLibraryCall call;
  if (!length) return EINVAL;
  return socket->WriteChunk(bytes, *length);
} ZR_CATCH_RESULT

int32_t ZRSocketClose(__ZRSocket* socket) try {
  const ZRLibraryCall call;
  return socket->Close();
} ZR_CATCH_RESULT

int32_t ZRSocketGetAddrInfo(const char* hostName, char* dottedText) try {
  const ZRLibraryCall call;
  return CBaseSocket::GetAddrInfo(hostName, dottedText);
} ZR_CATCH_RESULT

int32_t ZRSocketGetPeerOwner(__ZRSocket* socket, const char* systemRoot, uint32_t* uid) try {
  const ZRLibraryCall call;
  if (!socket || !uid) return EINVAL;
  const int descriptor = socket->GetSocket();
  sockaddr_in local{}, remote{};
  socklen_t localLength = sizeof(local), remoteLength = sizeof(remote);
  if (descriptor < 0 || ::getsockname(descriptor, reinterpret_cast<sockaddr*>(&local), &localLength) != 0 ||
      ::getpeername(descriptor, reinterpret_cast<sockaddr*>(&remote), &remoteLength) != 0 || local.sin_family != AF_INET)
    return ENOTCONN;
  // The other end's socket has the connection's ends the other way round.
  ZRSysTcpEndpoint peerEnd, ourEnd;
  peerEnd.address = remote.sin_addr.s_addr;
  peerEnd.port = ntohs(remote.sin_port);
  ourEnd.address = local.sin_addr.s_addr;
  ourEnd.port = ntohs(local.sin_port);
  ZRSysSocketOwner owner;
  // A connection the server has not accepted yet has no inode, but already its
  // listener's owner: the owner is what counts here.
  if (!zrsysFindTcpSocketOwner(QString::fromUtf8(systemRoot ? systemRoot : ""), peerEnd, ourEnd, &owner)) return EACCES;
  *uid = owner.uid;
  return 0;
} ZR_CATCH_RESULT
