#include "ZRSocket.h"

#include <cerrno>

__ZRSocket* ZRSocketCreate() { return new CBaseSocket(); }
int32_t ZRSocketRetain(__ZRSocket* socket) { return socket->AddRef(); }
int32_t ZRSocketRelease(__ZRSocket* socket) { return socket->Release(); }
int32_t ZRSocketInitialize() { return CBaseSocket::Initialize(); }

int32_t ZRSocketSetAddress(__ZRSocket* socket, CFStringRef dottedText, uint16_t port) {
  return socket->SetAddress(dottedText, port);
}
void ZRSocketSetAddressData(__ZRSocket* socket, CFDataRef data) { socket->SetAddressData(data); }
CFDataRef ZRSocketGetAddressData(__ZRSocket* socket) { return socket->GetAddressData(); }
int32_t ZRSocketSetAddressHostName(__ZRSocket* socket, CFStringRef name, uint16_t port) {
  return socket->SetAddressHostName(name, port);
}
int32_t ZRSocketSetAddressLoopback(__ZRSocket* socket, uint16_t port) { return socket->SetAddressLoopback(port); }
int32_t ZRSocketSetAddressAny(__ZRSocket* socket, uint16_t port) { return socket->SetAddressAny(port); }

int32_t ZRSocketSetTimeouts(__ZRSocket* socket, int32_t sendSeconds, int32_t receiveSeconds) {
  return socket->SetTimeouts(sendSeconds, receiveSeconds);
}

int32_t ZRSocketListen(__ZRSocket* socket, uint16_t port, int32_t backlog) { return socket->Listen(port, backlog); }
uint16_t ZRSocketGetPort(__ZRSocket* socket) { return socket->GetPort(); }

int32_t ZRSocketAccept(__ZRSocket* socket, __ZRSocket** accepted) {
  if (!accepted) return EINVAL;
  *accepted = nullptr;
  return socket->Accept(*accepted);
}

int32_t ZRSocketOpen(__ZRSocket* socket) { return socket->Open(); }

int32_t ZRSocketReadChunk(__ZRSocket* socket, void* buffer, bool readAll, size_t* length) {
  if (!length) return EINVAL;
  return socket->ReadChunk(buffer, readAll, *length);
}

int32_t ZRSocketReadChar(__ZRSocket* socket, char* byte) {
  if (!byte) return EINVAL;
  return socket->ReadChar(*byte);
}

int32_t ZRSocketWriteChunk(__ZRSocket* socket, const void* bytes, size_t* length) {
  if (!length) return EINVAL;
  return socket->WriteChunk(bytes, *length);
}

int32_t ZRSocketClose(__ZRSocket* socket) { return socket->Close(); }

int32_t ZRSocketGetAddrInfo(const char* hostName, char* dottedText) {
  return CBaseSocket::GetAddrInfo(hostName, dottedText);
}
