// KLDocUpdateMgr: a thread that hands queued canvas updates (KLUpdateMsg) on one at a time,
// first in first out, with a short pause between two, so that a burst of updates from the
// drawing threads reaches the main thread spread out instead of all at once. Connect
// docUpdateSignal with a queued (or automatic) connection to receive them on the main
// thread.
//
// It keeps a thread of its own: its loop lives as long as the object and paces the messages
// strictly one after another, a pause between two; as a pool job it would hold a worker for
// the document's whole life all the same.
//
// Threads: postUpdate, cancel and queuedCount from any thread; start, stop and destruction
// from the thread that owns the object. mMutex is taken by producers (postUpdate), by
// cancel and by the thread body; it guards mQueue and mStop and is never held while the
// signal is emitted, so producers never wait for the receiver.
#pragma once

#include "KLUpdateMsg.h"

#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <deque>
#include <memory>

class KLDocUpdateMgr : public QThread {
  Q_OBJECT

 public:
  static constexpr int kDefaultPause = 10;  // milliseconds between two messages

  explicit KLDocUpdateMgr(QObject* parent = nullptr);
  // Stops the thread (waiting for the message in hand) and drops what is still queued.
  ~KLDocUpdateMgr() override;

  // Queues a copy of the message and wakes the thread.
  void postUpdate(const KLUpdateMsg& message);
  // Drops every queued message.
  void cancel();
  // Ends the thread after the message in hand and drops what is queued; answers once the
  // thread has ended. Messages posted afterwards stay queued until cancel or destruction.
  void stop();
  void setTimerTimeout(int milliseconds) { mPause.store(milliseconds < 0 ? 0 : milliseconds); }
  int timerTimeout() const { return mPause.load(); }
  int queuedCount() const;
  bool stopping() const;

 signals:
  void docUpdateSignal(KLUpdateMsg message);

 protected:
  void run() override;

 private:
  mutable QMutex mMutex;  // guards mQueue and mStop
  QWaitCondition mCondition;
  std::deque<std::unique_ptr<KLUpdateMsg>> mQueue;
  bool mStop = false;
  std::atomic<int> mPause{kDefaultPause};
};
