#include "CBaseSocket.h"

#include "CBaseCoreFileSupport.h"

#include "ZRLog.h"

#include <algorithm>
#include <arpa/inet.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#include <vector>

namespace {

// Listening and accepting failures go to the log at level 1 with the error number.
void LogSocketFailure(CFStringRef text, int32_t errorNumber) {
  ZRLogWithParams(1, CFSTR("CBaseSocket"), errorNumber, CFSTR("%@"), text);
}

// The address data as an IPv4 socket address, or null when it is not one.
const sockaddr_in* IPv4Address(CFDataRef data) {
  if (!data || CFDataGetLength(data) != static_cast<CFIndex>(sizeof(sockaddr_in))) return nullptr;
  const sockaddr_in* address = reinterpret_cast<const sockaddr_in*>(CFDataGetBytePtr(data));
  return address->sin_family == AF_INET ? address : nullptr;
}

int32_t SetOption(int descriptor, int level, int option, const void* value, socklen_t size) {
  return setsockopt(descriptor, level, option, value, size) == 0 ? 0 : errno;
}

int32_t SetFlag(int descriptor, int level, int option) {
  const int on = 1;
  return SetOption(descriptor, level, option, &on, sizeof(on));
}

timeval ToTimeval(int64_t milliseconds) {
  timeval value;
  value.tv_sec = static_cast<time_t>(milliseconds / 1000);
  value.tv_usec = static_cast<suseconds_t>((milliseconds % 1000) * 1000);
  return value;
}

int32_t ApplyTimeouts(int descriptor, int64_t sendMilliseconds, int64_t receiveMilliseconds) {
  const timeval send = ToTimeval(sendMilliseconds);
  const timeval receive = ToTimeval(receiveMilliseconds);
  int32_t result = SetOption(descriptor, SOL_SOCKET, SO_SNDTIMEO, &send, sizeof(send));
  if (result == 0) result = SetOption(descriptor, SOL_SOCKET, SO_RCVTIMEO, &receive, sizeof(receive));
  return result;
}

// Accept failures that concern only the one connection being accepted (the peer reset it,
// or a network error that Linux reports on the new connection): the listener itself is
// fine and accepting goes on.
bool IsTransientAcceptError(int error) {
  switch (error) {
    case EINTR:
    case ECONNABORTED:
    case EPROTO:
    case ENETDOWN:
    case ENOPROTOOPT:
    case EHOSTDOWN:
    case ENONET:
    case EHOSTUNREACH:
    case ENETUNREACH:
      return true;
    default:
      return false;
  }
}

// Waits until a non-blocking connect has finished: 0 and the connection's pending error
// (0 when it is made), or the wait's failure.
int32_t WaitForConnect(int descriptor, int32_t timeoutMilliseconds, int32_t& pendingError) {
  pollfd watch = {descriptor, POLLOUT, 0};
  const int ready = poll(&watch, 1, timeoutMilliseconds);
  if (ready < 0) return errno;  // EINTR included: an interrupted wait is reported as such
  if (ready == 0) return ETIMEDOUT;
  socklen_t size = sizeof(pendingError);
  if (getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &pendingError, &size) != 0) return errno;
  return 0;
}

}  // namespace

CBaseSocket::CBaseSocket() = default;

CBaseSocket::~CBaseSocket() {
  CloseDescriptor();
  // Nobody can be inside a call any more: the last reference is gone.
  for (const int retired : mRetired) close(retired);
  if (mAddress) CFRelease(mAddress);
}

int32_t CBaseSocket::Initialize() { return 0; }

int32_t CBaseSocket::GetLastError() { return errno; }

// ---- Addresses --------------------------------------------------------------------------

void CBaseSocket::SetAddressIPv4(uint32_t networkAddress, uint16_t port) {
  sockaddr_in address;
  std::memset(&address, 0, sizeof(address));
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = networkAddress;
  CFDataRef data = CFDataCreate(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(&address), sizeof(address));
  SetAddressData(data);
  if (data) CFRelease(data);
}

void CBaseSocket::SetAddressData(CFDataRef data) {
  if (data) CFRetain(data);
  if (mAddress) CFRelease(mAddress);
  mAddress = data;
}

int32_t CBaseSocket::SetAddress(CFStringRef dottedText, uint16_t port) {
  if (!dottedText) return EINVAL;
  QByteArray text;
  in_addr parsed;
  if (!cbasefile_internal::CopyUtf8(dottedText, &text) || inet_pton(AF_INET, text.constData(), &parsed) != 1)
    return EINVAL;
  SetAddressIPv4(parsed.s_addr, port);
  return 0;
}

int32_t CBaseSocket::SetAddressLoopback(uint16_t port) {
  SetAddressIPv4(htonl(INADDR_LOOPBACK), port);
  return 0;
}

int32_t CBaseSocket::SetAddressAny(uint16_t port) {
  SetAddressIPv4(htonl(INADDR_ANY), port);
  return 0;
}

int32_t CBaseSocket::SetAddressHostName(CFStringRef name, uint16_t port) {
  char hostName[1024];
  if (!name) {
    if (gethostname(hostName, sizeof(hostName)) != 0) return errno;
    hostName[sizeof(hostName) - 1] = '\0';
  } else if (!CFStringGetCString(name, hostName, sizeof(hostName), kCFStringEncodingUTF8)) {
    return ENAMETOOLONG;
  }
  // The re-entrant look-up: several threads may resolve at once.
  std::vector<char> work(8192);
  hostent entry;
  hostent* found = nullptr;
  int resolverError = 0;
  for (;;) {
    const int result = gethostbyname_r(hostName, &entry, work.data(), work.size(), &found, &resolverError);
    if (result == ERANGE && work.size() < 1024 * 1024) {
      work.resize(work.size() * 2);
      continue;
    }
    if (result != 0 && !found) return resolverError != 0 ? resolverError : result;
    break;
  }
  if (!found || found->h_addrtype != AF_INET || !found->h_addr_list || !found->h_addr_list[0])
    return resolverError != 0 ? resolverError : HOST_NOT_FOUND;
  in_addr first;
  std::memcpy(&first, found->h_addr_list[0], sizeof(first));
  SetAddressIPv4(first.s_addr, port);
  return 0;
}

int32_t CBaseSocket::GetAddrInfo(const char* hostName, char* dottedText) {
  if (!hostName || !dottedText) return EINVAL;
  addrinfo hints;
  std::memset(&hints, 0, sizeof(hints));
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  hints.ai_flags = AI_V4MAPPED;
  addrinfo* results = nullptr;
  const int result = getaddrinfo(hostName, nullptr, &hints, &results);
  if (result != 0) return result;
  int32_t outcome = EAI_NONAME;
  for (const addrinfo* entry = results; entry; entry = entry->ai_next) {
    if (entry->ai_family != AF_INET) continue;
    const sockaddr_in* address = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
    if (inet_ntop(AF_INET, &address->sin_addr, dottedText, INET_ADDRSTRLEN)) outcome = 0;
    break;
  }
  freeaddrinfo(results);
  return outcome;
}

// ---- Descriptor and time-outs -----------------------------------------------------------

// Counts the calling operation in as a user of the held descriptor for its lifetime, so
// that a Close from another thread shuts the descriptor down but leaves closing it to the
// last user. `descriptor` is -1 when none is held.
class CBaseSocket::DescriptorUse {
 public:
  explicit DescriptorUse(CBaseSocket& socket) : mSocket(socket) {
    std::lock_guard<std::mutex> lock(mSocket.mDescriptorLock);
    descriptor = mSocket.mDescriptor;
    if (descriptor >= 0) ++mSocket.mUsers;
  }
  ~DescriptorUse() {
    if (descriptor < 0) return;
    std::lock_guard<std::mutex> lock(mSocket.mDescriptorLock);
    if (--mSocket.mUsers > 0) return;
    for (const int retired : mSocket.mRetired) close(retired);
    mSocket.mRetired.clear();
  }
  DescriptorUse(const DescriptorUse&) = delete;
  DescriptorUse& operator=(const DescriptorUse&) = delete;
  // Whether Close took the descriptor away since this use began.
  bool WasClosed() const {
    std::lock_guard<std::mutex> lock(mSocket.mDescriptorLock);
    return mSocket.mDescriptor != descriptor;
  }

  int descriptor = -1;

 private:
  CBaseSocket& mSocket;
};

int CBaseSocket::GetSocket() const {
  std::lock_guard<std::mutex> lock(mDescriptorLock);
  return mDescriptor;
}

bool CBaseSocket::PeerHasLeft() {
  DescriptorUse use(*this);
  if (use.descriptor < 0) return false;
  pollfd watched{use.descriptor, static_cast<short>(POLLIN | POLLRDHUP), 0};
  if (poll(&watched, 1, 0) != 1) return false;
  return (watched.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

int32_t CBaseSocket::SetTimeouts(int32_t sendSeconds, int32_t receiveSeconds) {
  if (sendSeconds < 0 || receiveSeconds < 0) return EINVAL;
  return SetTimeoutsMilliseconds(int64_t{sendSeconds} * 1000, int64_t{receiveSeconds} * 1000);
}

int32_t CBaseSocket::SetTimeoutsMilliseconds(int64_t sendMilliseconds, int64_t receiveMilliseconds) {
  if (sendMilliseconds < 0 || receiveMilliseconds < 0) return EINVAL;
  mSendTimeout = sendMilliseconds;
  mReceiveTimeout = receiveMilliseconds;
  DescriptorUse use(*this);
  return use.descriptor >= 0 ? ApplyTimeouts(use.descriptor, mSendTimeout, mReceiveTimeout) : 0;
}

void CBaseSocket::SetSocket(int descriptor) {
  CloseDescriptor();
  EmptyReceiveBuffer();
  if (descriptor >= 0) ApplyTimeouts(descriptor, mSendTimeout, mReceiveTimeout);
  TakeDescriptor(descriptor);
}

void CBaseSocket::TakeDescriptor(int descriptor) {
  std::lock_guard<std::mutex> lock(mDescriptorLock);
  mDescriptor = descriptor;
}

void CBaseSocket::CloseDescriptor() {
  std::lock_guard<std::mutex> lock(mDescriptorLock);
  const int descriptor = mDescriptor;
  mDescriptor = -1;
  if (descriptor < 0) return;
  // Closing alone does not wake a thread blocked in accept or recv on Linux; shutting the
  // socket down does (accept fails with EINVAL, recv sees the end of the stream).
  shutdown(descriptor, SHUT_RDWR);
  if (mUsers > 0)
    mRetired.push_back(descriptor);
  else
    close(descriptor);
}

int32_t CBaseSocket::Close() {
  CloseDescriptor();
  return 0;
}

// ---- Listening and accepting ------------------------------------------------------------

int32_t CBaseSocket::Listen(uint16_t port, int32_t backlog) {
  CloseDescriptor();
  sockaddr_in address;
  std::memset(&address, 0, sizeof(address));
  if (mAddress) {
    const sockaddr_in* stored = IPv4Address(mAddress);
    if (!stored) {
      LogSocketFailure(CFSTR("bind Failed"), EINVAL);
      return EINVAL;
    }
    address = *stored;
  } else {
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  }
  address.sin_port = htons(port);

  const int descriptor = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (descriptor < 0) {
    const int32_t error = errno;
    LogSocketFailure(CFSTR("::socket(AF_INET,SOCK_STREAM,0) Failed"), error);
    return error;
  }
  auto fail = [descriptor](CFStringRef text, int32_t error) {
    LogSocketFailure(text, error);
    close(descriptor);
    return error;
  };
  // Address reuse lets a restarted server bind while old connections linger in TIME_WAIT.
  // Port reuse is left off: on Linux it would let another process bind the same port and
  // share its connections, which defeats the one-server-per-port guard.
  int32_t result = SetFlag(descriptor, SOL_SOCKET, SO_REUSEADDR);
  if (result != 0) return fail(CFSTR("setsockopt(mSocket, SOL_SOCKET, SO_REUSEADDR Failed"), result);
  result = SetFlag(descriptor, IPPROTO_TCP, TCP_NODELAY);
  if (result != 0) return fail(CFSTR("setsockopt(mSocket, IPPROTO_TCP, TCP_NODELAY Failed"), result);
  if (bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
    return fail(CFSTR("bind Failed"), errno);
  sockaddr_in bound;
  socklen_t boundSize = sizeof(bound);
  if (getsockname(descriptor, reinterpret_cast<sockaddr*>(&bound), &boundSize) != 0)
    return fail(CFSTR("CBaseSocket::GetPort getsockname - failed"), errno);
  if (listen(descriptor, backlog) != 0) return fail(CFSTR("listen Failed"), errno);
  mPort = ntohs(bound.sin_port);
  EmptyReceiveBuffer();
  TakeDescriptor(descriptor);
  return 0;
}

int32_t CBaseSocket::Accept(CBaseSocket*& accepted) {
  for (;;) {
    // A Close from another thread shuts the listener down, which makes a waiting accept4
    // fail with EINVAL.
    DescriptorUse use(*this);
    if (use.descriptor < 0) {
      LogSocketFailure(CFSTR("CBaseSocket::Accept - failed"), EBADF);
      return EBADF;
    }
    sockaddr_in peer;
    socklen_t peerSize = sizeof(peer);
    const int connection = accept4(use.descriptor, reinterpret_cast<sockaddr*>(&peer), &peerSize, SOCK_CLOEXEC);
    if (connection < 0) {
      const int32_t error = errno;
      if (IsTransientAcceptError(error) && !use.WasClosed()) continue;
      LogSocketFailure(CFSTR("CBaseSocket::Accept - failed"), error);
      return error;
    }
    CBaseSocket* socket = new CBaseSocket();
    socket->SetSocket(connection);
    if (peerSize == sizeof(peer) && peer.sin_family == AF_INET) {
      CFDataRef data = CFDataCreate(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(&peer), sizeof(peer));
      socket->SetAddressData(data);
      if (data) CFRelease(data);
    }
    accepted = socket;
    return 0;
  }
}

// ---- Connecting -------------------------------------------------------------------------

int32_t CBaseSocket::Open() {
  CloseDescriptor();
  EmptyReceiveBuffer();
  if (!mAddress) return EDESTADDRREQ;
  const sockaddr_in* address = IPv4Address(mAddress);
  if (!address) return EINVAL;
  const int descriptor = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
  if (descriptor < 0) return errno;
  auto fail = [descriptor](int32_t error) {
    close(descriptor);
    return error;
  };
  int32_t result = ApplyTimeouts(descriptor, mSendTimeout, mReceiveTimeout);
  if (result == 0) result = SetFlag(descriptor, IPPROTO_TCP, TCP_NODELAY);
  if (result != 0) return fail(result);
  // Non-blocking while connecting, so that the wait has an upper bound.
  const int flags = fcntl(descriptor, F_GETFL, 0);
  if (flags < 0 || fcntl(descriptor, F_SETFL, flags | O_NONBLOCK) != 0) return fail(errno);
  if (connect(descriptor, reinterpret_cast<const sockaddr*>(address), sizeof(*address)) != 0) {
    if (errno != EINPROGRESS) return fail(errno);
    int32_t pending = 0;
    result = WaitForConnect(descriptor, mConnectTimeout, pending);
    if (result != 0) return fail(result);
    if (pending != 0) return fail(pending);
  }
  if (fcntl(descriptor, F_SETFL, flags) != 0) return fail(errno);
  TakeDescriptor(descriptor);
  return 0;
}

// ---- Reading and writing ----------------------------------------------------------------

int32_t CBaseSocket::SetConnectTimeoutMilliseconds(int32_t milliseconds) {
  if (milliseconds < 1) return EINVAL;
  mConnectTimeout = milliseconds;
  return 0;
}

int64_t CBaseSocket::NowMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

int32_t CBaseSocket::WaitForDeadline(const DescriptorUse& use) {
  for (;;) {
    const int64_t left = mReadDeadline - NowMilliseconds();
    if (left <= 0) return ETIMEDOUT;
    // The receive time-out still bounds each wait, as it does without a deadline.
    const bool deadlineFirst = mReceiveTimeout <= 0 || left <= mReceiveTimeout;
    const int64_t wait = deadlineFirst ? left : mReceiveTimeout;
    pollfd watch = {use.descriptor, POLLIN, 0};
    const int ready = poll(&watch, 1, static_cast<int>(std::min<int64_t>(wait, INT32_MAX)));
    if (ready > 0) return 0;  // data, the peer's end or a Close: the receive tells which
    if (ready == 0) return deadlineFirst ? ETIMEDOUT : EAGAIN;
    if (errno != EINTR) return errno;
  }
}

int32_t CBaseSocket::ReceiveOnce(const DescriptorUse& use, void* buffer, size_t capacity, size_t& received) {
  received = 0;
  for (;;) {
    if (mReadDeadline != 0) {
      const int32_t waited = WaitForDeadline(use);
      if (waited != 0) return use.WasClosed() ? ENOTCONN : waited;
    }
    const ssize_t got = recv(use.descriptor, buffer, capacity, 0);
    if (got > 0) {
      received = static_cast<size_t>(got);
      return 0;
    }
    if (got == 0) return ENOTCONN;  // the peer closed the connection
    if (errno == EINTR) continue;
    const int32_t error = errno != 0 ? errno : EIO;
    // Closed by another thread while this one waited: the connection is gone.
    return use.WasClosed() ? ENOTCONN : error;
  }
}

int32_t CBaseSocket::ReadChunk(void* buffer, bool readAll, size_t& length) {
  const size_t asked = length;
  length = 0;
  DescriptorUse use(*this);
  if (use.descriptor < 0) return ENOTCONN;
  if (asked == 0) return 0;
  unsigned char* out = static_cast<unsigned char*>(buffer);
  // Buffered bytes first; whatever the caller does not take stays for the next read.
  const size_t buffered = static_cast<size_t>(std::min<uint64_t>(asked, mBufferFill - mBufferPos));
  if (buffered > 0) {
    std::memcpy(out, mReceiveBuffer + mBufferPos, buffered);
    mBufferPos += buffered;
    length = buffered;
    if (length == asked || !readAll) return 0;
  }
  while (length < asked) {
    size_t received = 0;
    const int32_t result = ReceiveOnce(use, out + length, asked - length, received);
    if (result != 0) {
      EmptyReceiveBuffer();
      return result;
    }
    length += received;
    if (!readAll) break;
  }
  return 0;
}

int32_t CBaseSocket::ReadChar(char& byte) {
  DescriptorUse use(*this);
  if (use.descriptor < 0) return ENOTCONN;
  if (mBufferPos >= mBufferFill) {
    EmptyReceiveBuffer();
    size_t received = 0;
    const int32_t result = ReceiveOnce(use, mReceiveBuffer, sizeof(mReceiveBuffer), received);
    if (result != 0) return result;
    mBufferFill = received;
  }
  byte = static_cast<char>(mReceiveBuffer[mBufferPos++]);
  return 0;
}

int32_t CBaseSocket::WriteChunk(const void* bytes, size_t& length) {
  const size_t asked = length;
  length = 0;
  DescriptorUse use(*this);
  if (use.descriptor < 0) return ENOTCONN;
  const unsigned char* data = static_cast<const unsigned char*>(bytes);
  while (length < asked) {
    // No SIGPIPE: a peer that went away is a result code, not the end of the process.
    const ssize_t sent = send(use.descriptor, data + length, asked - length, MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    length += static_cast<size_t>(sent);
  }
  return 0;
}
