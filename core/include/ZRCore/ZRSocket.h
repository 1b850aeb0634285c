// The ZRSocket flat interface over IPv4 TCP sockets (handle __ZRSocket, the CBaseSocket
// object itself). Every function needs a valid handle; see CBaseSocket.h for the results
// (the platform's error numbers) and for which failures are logged.
// One thread uses a socket at a time; another may call ZRSocketClose to end a waiting
// accept or read.
#pragma once

#include "CBaseSocket.h"
#include "ZRCoreExport.h"

#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFString.h>

#include <stddef.h>
#include <stdint.h>

ZRCORE_EXPORT __ZRSocket* ZRSocketCreate();  // +1, no descriptor, no address, no time-outs
ZRCORE_EXPORT int32_t ZRSocketRetain(__ZRSocket* socket);   // the new count
ZRCORE_EXPORT int32_t ZRSocketRelease(__ZRSocket* socket);  // the last release closes the descriptor
ZRCORE_EXPORT int32_t ZRSocketInitialize();                 // nothing to prepare here; 0

// Addresses. Texts and data are borrowed (the data is retained by the socket).
ZRCORE_EXPORT int32_t ZRSocketSetAddress(__ZRSocket* socket, CFStringRef dottedText, uint16_t port);  // 0 or EINVAL
ZRCORE_EXPORT void ZRSocketSetAddressData(__ZRSocket* socket, CFDataRef data);  // a struct sockaddr_in
ZRCORE_EXPORT CFDataRef ZRSocketGetAddressData(__ZRSocket* socket);             // lent; null when none
// A null name means this machine's own host name. 0 or the error number (see CBaseSocket).
ZRCORE_EXPORT int32_t ZRSocketSetAddressHostName(__ZRSocket* socket, CFStringRef name, uint16_t port);
ZRCORE_EXPORT int32_t ZRSocketSetAddressLoopback(__ZRSocket* socket, uint16_t port);  // 127.0.0.1; 0
ZRCORE_EXPORT int32_t ZRSocketSetAddressAny(__ZRSocket* socket, uint16_t port);       // every interface; 0

// Seconds, 0 for none; applied at once when a descriptor is held.
ZRCORE_EXPORT int32_t ZRSocketSetTimeouts(__ZRSocket* socket, int32_t sendSeconds, int32_t receiveSeconds);

// Binds the socket's address (127.0.0.1 when none was set) and `port` (0: the system
// chooses; ZRSocketGetPort tells which) and listens.
ZRCORE_EXPORT int32_t ZRSocketListen(__ZRSocket* socket, uint16_t port, int32_t backlog);
ZRCORE_EXPORT uint16_t ZRSocketGetPort(__ZRSocket* socket);
// Waits for a connection; *accepted receives a new socket (+1) on success.
ZRCORE_EXPORT int32_t ZRSocketAccept(__ZRSocket* socket, __ZRSocket** accepted);
// Connects to the address, waiting at most 10 seconds (then ETIMEDOUT).
ZRCORE_EXPORT int32_t ZRSocketOpen(__ZRSocket* socket);

// *length goes in as the capacity and comes back as the count read or sent.
ZRCORE_EXPORT int32_t ZRSocketReadChunk(__ZRSocket* socket, void* buffer, bool readAll, size_t* length);
ZRCORE_EXPORT int32_t ZRSocketReadChar(__ZRSocket* socket, char* byte);
ZRCORE_EXPORT int32_t ZRSocketWriteChunk(__ZRSocket* socket, const void* bytes, size_t* length);
ZRCORE_EXPORT int32_t ZRSocketClose(__ZRSocket* socket);  // always 0

// The first IPv4 address of the name as dotted text into `dottedText` (at least 16 bytes).
// The user owning the socket at the other end of the socket's connection, looked up in the
// kernel's socket tables under `systemRoot` (null or empty: the real /proc): 0 with *uid;
// ENOTCONN without a connection; EACCES when the other end is no socket of this machine
// (a peer elsewhere). A connection its server has not accepted yet counts as the
// listening socket's owner's.
ZRCORE_EXPORT int32_t ZRSocketGetPeerOwner(__ZRSocket* socket, const char* systemRoot, uint32_t* uid);
ZRCORE_EXPORT int32_t ZRSocketGetAddrInfo(const char* hostName, char* dottedText);
