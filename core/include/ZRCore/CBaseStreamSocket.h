// CBaseStreamSocket: a byte stream over a socket (__ZRSocket, retained). The stream keeps
// no buffer of its own: reads go through the socket's receive buffer, so bytes that line
// reading took in ahead are the first bytes of the next chunk read.
//
// Results are the socket's: platform error numbers (ENOTCONN when the peer closed or no
// connection is held, EAGAIN when a time-out expired). Position, length, buffering and
// caching are not supported (-1); IsEOF is always false.
#pragma once

#include "CBaseSocket.h"
#include "CBaseStream.h"
#include "ZRCoreExport.h"

class ZRCORE_EXPORT CBaseStreamSocket : public CBaseStream {
 public:
  CBaseStreamSocket() = default;

  // The socket to read and write (borrowed and retained; the previous one is released).
  void SetSocket(__ZRSocket* socket);
  // The socket, lent; null when none.
  __ZRSocket* GetSocket() const { return mSocket; }

  // 0 when the socket already holds a connection (an accepted socket, or one opened
  // before); otherwise the socket connects to its address (CBaseSocket::Open). ENOTCONN
  // without a socket.
  int32_t Open() override;
  // Closes the socket's connection; the socket stays attached and can be opened again.
  int32_t Close() override;  // 0
  int32_t ReadChunk(void* buffer, bool readAll, size_t& count) override;
  int32_t WriteChunk(const void* buffer, size_t& count) override;
  int32_t ReadChar(char& character) override;
  bool IsEOF() override { return false; }

 protected:
  ~CBaseStreamSocket() override;

 private:
  __ZRSocket* mSocket = nullptr;  // retained
};
