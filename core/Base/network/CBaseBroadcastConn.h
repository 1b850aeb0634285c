// CBaseBroadcastConn: a client's listener connection, as a listener of the server's
// broadcaster. Each message is written to the client as a "message" request on the
// listener stream, and the client's answer is read and dropped.
//
// The server gives accepted sockets send and receive time-outs, so a client that stops
// reading or answering fails one delivery after that time. A delivery that fails (write,
// read or time-out) closes the listener stream for good: the stream's framing can no
// longer be trusted (a late answer would be taken for the answer to the next message), and
// later messages skip this listener at once instead of waiting on it again.
//
// Writes on the listener stream are serialised by the listener's write lock: a delivery
// holds it across its request and the client's answer, and the server holds it while it
// answers the attach request, so that a message broadcast right after the listener was
// registered waits for that answer instead of being written ahead of it.
#pragma once

#include "CBaseMsg.h"
#include "CBaseStream.h"

#include <atomic>
#include <mutex>

class CBaseBroadcastConn : public CBaseMsgListener {
 public:
  CBaseBroadcastConn() = default;

  // The listener stream (borrowed and retained; the previous one is released). Set once,
  // before the listener is registered.
  void SetStream(CBaseStream* stream);
  CBaseStream* GetStream() const { return mStream; }  // lent, or null

  // Writes the message as a "message" request and reads one answer, under the write lock.
  // 0, or the failure (the stream is then closed; ENOTCONN for every later message).
  int32_t Listen(CBaseMsg* message) override;

  // Holds back deliveries on this listener while the caller writes something else on the
  // stream first (the answer to the attach request). Deliveries wait until it is released.
  std::unique_lock<std::mutex> HoldWrites() { return std::unique_lock<std::mutex>(mWriteLock); }

  // Closes the listener stream (from any thread; a delivery in progress fails at once).
  void Close();
  bool IsClosed() const { return mClosed.load(); }

 protected:
  ~CBaseBroadcastConn() override;

 private:
  CBaseStream* mStream = nullptr;  // retained
  std::atomic<bool> mClosed{false};
  // Guards writes and reads on mStream: taken by Listen (the broadcaster's queue thread)
  // for one whole delivery and by the server through HoldWrites while it answers the
  // attach request. Close does not take it, so that it can end a delivery that waits.
  std::mutex mWriteLock;
};
