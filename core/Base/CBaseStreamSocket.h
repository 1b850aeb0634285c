// CBaseStreamSocket: a byte stream over a connected stream socket. It reads through a
// receive buffer of 32,768 bytes that single-character reads (line reading) fill; chunk
// reads take what is buffered first and then read the socket directly.
//
// Results are the platform's error numbers: ENOTCONN when the peer has closed the
// connection or there is no descriptor, EAGAIN when a receive or send time-out expired.
// Position, length, buffering and caching are not supported (-1).
#pragma once

#include "CBaseStream.h"

class CBaseStreamSocket : public CBaseStream {
 public:
  static constexpr size_t kReceiveBufferSize = 32768;

  CBaseStreamSocket() = default;

  // Takes over a connected stream-socket descriptor (the stream closes it); a descriptor
  // held before is closed. The stored time-outs are applied to it.
  void SetDescriptor(int descriptor);
  int GetDescriptor() const { return mDescriptor; }
  // Send and receive time-outs in seconds, 0 for none; applied at once when a descriptor
  // is held, and to any descriptor set later.
  void SetTimeouts(int32_t sendSeconds, int32_t receiveSeconds);

  // The connection is made by whoever hands over the descriptor: 0 when one is held,
  // ENOTCONN otherwise.
  int32_t Open() override;
  // Closes the descriptor; buffered bytes are dropped.
  void Close() override;
  // Buffered bytes first, then the socket. With readAll the call repeats until the whole
  // count has come; without it, it returns once some bytes have come.
  int32_t ReadChunk(void* buffer, bool readAll, size_t& count) override;
  // Sends until every byte is sent; the count comes back as the number sent.
  int32_t WriteChunk(const void* buffer, size_t& count) override;
  // One byte through the receive buffer, refilled by one receive when it is used up.
  int32_t ReadChar(char& character) override;
  bool IsEOF() override { return false; }

 protected:
  ~CBaseStreamSocket() override;

 private:
  void ApplyTimeouts();
  // One receive into `buffer`, retried when interrupted. 0 and the count received, or
  // the error (ENOTCONN when the peer closed).
  int32_t ReceiveOnce(void* buffer, size_t capacity, size_t& received);

  int mDescriptor = -1;            // owned; -1 when none
  int32_t mSendTimeout = 0;        // seconds, 0 = none
  int32_t mReceiveTimeout = 0;     // seconds, 0 = none
  unsigned char mReceiveBuffer[kReceiveBufferSize];
  size_t mBufferFill = 0;          // bytes in mReceiveBuffer
  size_t mBufferPos = 0;           // next byte to deliver
};
