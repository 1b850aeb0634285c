#include "CBaseStreamSocket.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

CBaseStreamSocket::~CBaseStreamSocket() { Close(); }

void CBaseStreamSocket::SetDescriptor(int descriptor) {
  Close();
  mDescriptor = descriptor;
  ApplyTimeouts();
}

void CBaseStreamSocket::SetTimeouts(int32_t sendSeconds, int32_t receiveSeconds) {
  mSendTimeout = sendSeconds;
  mReceiveTimeout = receiveSeconds;
  ApplyTimeouts();
}

void CBaseStreamSocket::ApplyTimeouts() {
  if (mDescriptor < 0) return;
  if (mSendTimeout != 0) {
    const timeval send = {mSendTimeout, 0};
    setsockopt(mDescriptor, SOL_SOCKET, SO_SNDTIMEO, &send, sizeof(send));
  }
  if (mReceiveTimeout != 0) {
    const timeval receive = {mReceiveTimeout, 0};
    setsockopt(mDescriptor, SOL_SOCKET, SO_RCVTIMEO, &receive, sizeof(receive));
  }
}

int32_t CBaseStreamSocket::Open() { return mDescriptor >= 0 ? 0 : ENOTCONN; }

void CBaseStreamSocket::Close() {
  if (mDescriptor >= 0) close(mDescriptor);
  mDescriptor = -1;
  mBufferFill = mBufferPos = 0;
}

int32_t CBaseStreamSocket::ReceiveOnce(void* buffer, size_t capacity, size_t& received) {
  received = 0;
  if (mDescriptor < 0) return ENOTCONN;
  for (;;) {
    const ssize_t got = recv(mDescriptor, buffer, capacity, 0);
    if (got > 0) {
      received = static_cast<size_t>(got);
      return 0;
    }
    if (got == 0) return ENOTCONN;  // the peer closed the connection
    if (errno != EINTR) return errno;
  }
}

int32_t CBaseStreamSocket::ReadChunk(void* buffer, bool readAll, size_t& count) {
  const size_t asked = count;
  count = 0;
  unsigned char* out = static_cast<unsigned char*>(buffer);
  // Bytes buffered by character reads come first; what the caller does not take stays.
  const size_t buffered = std::min(asked, mBufferFill - mBufferPos);
  if (buffered > 0) {
    std::memcpy(out, mReceiveBuffer + mBufferPos, buffered);
    mBufferPos += buffered;
    count = buffered;
    if (count == asked || !readAll) return 0;
  }
  while (count < asked) {
    size_t received = 0;
    const int32_t result = ReceiveOnce(out + count, asked - count, received);
    if (result != 0) return result;
    count += received;
    if (!readAll) break;
  }
  return 0;
}

int32_t CBaseStreamSocket::WriteChunk(const void* buffer, size_t& count) {
  const size_t asked = count;
  count = 0;
  if (mDescriptor < 0) return ENOTCONN;
  const unsigned char* bytes = static_cast<const unsigned char*>(buffer);
  while (count < asked) {
    // No SIGPIPE: a peer that went away is a result code, not the end of the process.
    const ssize_t sent = send(mDescriptor, bytes + count, asked - count, MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    count += static_cast<size_t>(sent);
  }
  return 0;
}

int32_t CBaseStreamSocket::ReadChar(char& character) {
  if (mBufferPos == mBufferFill) {
    mBufferFill = mBufferPos = 0;
    size_t received = 0;
    const int32_t result = ReceiveOnce(mReceiveBuffer, sizeof(mReceiveBuffer), received);
    if (result != 0) return result;
    mBufferFill = received;
  }
  character = static_cast<char>(mReceiveBuffer[mBufferPos++]);
  return 0;
}
