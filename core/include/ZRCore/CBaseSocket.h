// CBaseSocket (handle __ZRSocket): the libraries' IPv4 TCP socket. It keeps an address,
// send and receive time-outs, listens and accepts for the request server, connects for its
// clients, and reads through a receive buffer that character reads (line reading) fill.
//
// Results are the platform's own error numbers (0 for success): ENOTCONN when the peer has
// closed the connection or no descriptor is held, EAGAIN when a send or receive time-out
// expired, ETIMEDOUT when a connect got no answer within its time-out
// (kConnectTimeoutSeconds unless set) or a read deadline passed, and the
// resolver's numbers for host-name look-ups. Listening and accepting failures are logged;
// connecting, reading and writing failures are not (a closed peer is an ordinary end).
//
// Listening binds the address set on the socket (SetAddressLoopback, SetAddressAny,
// SetAddress, SetAddressData); a socket without an address listens on 127.0.0.1 only, so
// every interface is served only when a caller asks for it with SetAddressAny.
//
// Concurrency: one thread uses a socket at a time, except that another thread may call
// Close to end a waiting Accept, read or write. Close shuts the connection down at once,
// which wakes the waiting call; the descriptor itself is closed only when no call is still
// using it, so that its number cannot be handed to another file while a call may still
// read or write it. The receive buffer belongs to the reading thread alone (Close never
// touches it).
#pragma once

#include "CBaseCore.h"
#include "ZRCoreExport.h"

#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFString.h>

#include <mutex>
#include <stddef.h>
#include <stdint.h>
#include <vector>

class ZRCORE_EXPORT CBaseSocket : public CBaseCore {
 public:
  static constexpr size_t kReceiveBufferSize = 32768;
  // How long Open waits for a connection to be answered.
  static constexpr int32_t kConnectTimeoutSeconds = 10;

  CBaseSocket();

  // Nothing to prepare on this platform; returns 0.
  static int32_t Initialize();
  // The calling thread's current error number.
  static int32_t GetLastError();

  // The address from a dotted IPv4 text (borrowed; at most 255 bytes are used) and a port:
  // 0, or EINVAL for a text that is no IPv4 address.
  int32_t SetAddress(CFStringRef dottedText, uint16_t port);
  // Raw IPv4 socket-address data (a struct sockaddr_in, 16 bytes); borrowed and retained.
  // Data of another size or family is kept but refused by Listen and Open (EINVAL).
  void SetAddressData(CFDataRef data);
  // The address data, lent; null before an address was set.
  CFDataRef GetAddressData() const { return mAddress; }
  // The first IPv4 address of the name (borrowed, UTF-8, at most 1,023 bytes), or of this
  // machine's own host name when null, with the port: 0, the error number of reading the
  // host name, ENAMETOOLONG, or the resolver's error number (h_errno) of a failed look-up.
  int32_t SetAddressHostName(CFStringRef name, uint16_t port);
  int32_t SetAddressLoopback(uint16_t port);  // 127.0.0.1; returns 0
  int32_t SetAddressAny(uint16_t port);       // 0.0.0.0, every interface; returns 0

  // Send and receive time-outs in seconds, 0 for none; stored and applied at once when a
  // descriptor is held, and to every descriptor taken later (Open, SetSocket). 0, EINVAL
  // for a negative value, or the error number of applying them.
  int32_t SetTimeouts(int32_t sendSeconds, int32_t receiveSeconds);
  // The same in milliseconds, for callers (and tests) that need less than a second.
  int32_t SetTimeoutsMilliseconds(int64_t sendMilliseconds, int64_t receiveMilliseconds);
  // The time-outs in whole seconds (a part of a second is cut off).
  int32_t GetSendTimeout() const { return static_cast<int32_t>(mSendTimeout / 1000); }
  int32_t GetReceiveTimeout() const { return static_cast<int32_t>(mReceiveTimeout / 1000); }
  // How long Open waits for an answer, in milliseconds (at least 1; EINVAL otherwise).
  int32_t SetConnectTimeoutMilliseconds(int32_t milliseconds);

  // A point in time (NowMilliseconds) by which every receive must have delivered, however
  // the bytes trickle in; a receive that would wait beyond it fails with ETIMEDOUT. 0 for
  // none. Set by the reading thread, between reads.
  void SetReadDeadline(int64_t deadline) { mReadDeadline = deadline; }
  int64_t GetReadDeadline() const { return mReadDeadline; }
  // The steady clock in milliseconds, the clock of SetReadDeadline.
  static int64_t NowMilliseconds();

  // Makes a new listening descriptor (a held one is closed first) with address reuse and
  // no delay, bound to the socket's address (127.0.0.1 without one) and `port` (0 lets the
  // system choose), then listens with `backlog`. 0 or the failing step's error number.
  int32_t Listen(uint16_t port, int32_t backlog);
  // The port that Listen bound; 0 before.
  uint16_t GetPort() const { return mPort; }
  // Waits for a connection. On success `accepted` receives a new socket (+1) that holds the
  // connection's descriptor, the peer's address and no time-outs. Closing this socket from
  // another thread ends a waiting Accept with a non-zero result.
  int32_t Accept(CBaseSocket*& accepted);

  // Connects to the address with a new descriptor (a held one is closed first): the stored
  // time-outs and no delay are applied, and the connect waits up to the connect time-out.
  // 0; EDESTADDRREQ without an address; ETIMEDOUT when nothing answered in time; EINTR when
  // the wait was interrupted; otherwise the connect's own error (ECONNREFUSED ...). A failed
  // Open holds no descriptor.
  int32_t Open();

  // `length` goes in as the buffer's capacity and comes back as the count read. Bytes left
  // in the receive buffer come first; what the caller did not ask for stays buffered for
  // the next read. Then the socket is read: with `readAll` until `length` bytes have come,
  // otherwise until the first receive delivers something. ENOTCONN when the peer closed
  // (the receive buffer is then emptied) or no descriptor is held; EAGAIN when the receive
  // time-out expired; the count tells what came before a failure.
  int32_t ReadChunk(void* buffer, bool readAll, size_t& length);
  // One byte through the receive buffer, refilled by one receive when used up.
  int32_t ReadChar(char& byte);
  // Sends until every byte is sent; `length` comes back as the count sent. A peer that went
  // away is EPIPE or ECONNRESET, never a signal; EAGAIN when the send time-out expired.
  int32_t WriteChunk(const void* bytes, size_t& length);
  // Shuts the connection down (waking a waiting Accept or read in another thread) and
  // closes the descriptor, if any, as soon as no such call still uses it. Returns 0.
  int32_t Close();

  // Takes over a descriptor (owned from now on; a held one is closed first; -1 for none).
  // The receive buffer is emptied and the stored time-outs are applied.
  void SetSocket(int descriptor);
  // The held descriptor, -1 when none.
  int GetSocket() const;
  // Whether the peer has closed or reset the connection (it will send nothing more and
  // reads no answer); false while it is open and when there is no descriptor.
  bool PeerHasLeft();

  // Looks the name (borrowed, zero-terminated) up for IPv4 TCP and writes the first address
  // as dotted text into `dottedText`, which must hold at least 16 bytes. Returns the
  // look-up's result: 0, an EAI_ code, or EINVAL for a null argument.
  static int32_t GetAddrInfo(const char* hostName, char* dottedText);

 protected:
  ~CBaseSocket() override;

 private:
  // Counts a call in as a user of the descriptor for its lifetime (see mUsers).
  class DescriptorUse;

  void SetAddressIPv4(uint32_t networkAddress, uint16_t port);
  // Makes `descriptor` the held one (the previous one must be gone).
  void TakeDescriptor(int descriptor);
  // Takes the held descriptor away and shuts it down; it is closed at once when no call
  // uses it, else by the last call that does.
  void CloseDescriptor();
  void EmptyReceiveBuffer() { mBufferFill = mBufferPos = 0; }
  // One receive of up to `capacity` bytes, retried when interrupted.
  int32_t ReceiveOnce(const DescriptorUse& use, void* buffer, size_t capacity, size_t& received);
  // Waits for something to receive until the read deadline: 0, or ETIMEDOUT.
  int32_t WaitForDeadline(const DescriptorUse& use);

  // mDescriptorLock guards mDescriptor, mUsers and mRetired. Every call that passes the
  // descriptor to the system takes it briefly to count itself in and out, Close takes it to
  // take the descriptor away; it is never held across a blocking call.
  mutable std::mutex mDescriptorLock;
  int mDescriptor = -1;         // owned; -1 when none (descriptor 0 is a valid one)
  int mUsers = 0;               // calls now inside a system call on a descriptor of ours
  std::vector<int> mRetired;    // shut down by Close, closed when mUsers falls to 0
  CFDataRef mAddress = nullptr;      // retained struct sockaddr_in, or null
  int64_t mSendTimeout = 0;          // milliseconds, 0 = none
  int64_t mReceiveTimeout = 0;       // milliseconds, 0 = none
  int32_t mConnectTimeout = kConnectTimeoutSeconds * 1000;  // milliseconds
  int64_t mReadDeadline = 0;         // NowMilliseconds, 0 = none; the reading thread's
  uint16_t mPort = 0;                // the port Listen bound
  uint64_t mBufferFill = 0;          // bytes in mReceiveBuffer
  uint64_t mBufferPos = 0;           // next byte to deliver
  unsigned char mReceiveBuffer[kReceiveBufferSize];
};

typedef class CBaseSocket __ZRSocket;
