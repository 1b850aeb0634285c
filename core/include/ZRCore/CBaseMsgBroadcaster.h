// Broadcasting messages to listeners. CBaseMsgBroadcaster keeps the registered listeners
// and delivers each message sent to every listener registered at the moment of sending,
// in order of registration; deliveries run on the broadcaster's own task queue
// ("MsgBroadcaster"), one message at a time, in the order sent. CBaseMsgTask is one such
// delivery.
//
// A listener that fails (a client's connection that closed or stopped answering) does not
// keep the message from the listeners after it. A client's listener connection gives up
// after its socket's time-out (see CBaseBroadcastConn), so a stalled client delays later
// deliveries by at most that time, once.
#pragma once

#include "CBaseMsg.h"
#include "CBaseMutex.h"
#include "CBaseTask.h"
#include "CBaseTaskQueue.h"
#include "ZRCoreExport.h"

#include <CoreFoundation/CFArray.h>

class ZRCORE_EXPORT CBaseMsgTask : public CBaseTask {
 public:
  CBaseMsgTask();

  // The message to deliver (borrowed and retained; the previous one is released).
  void SetMsg(CBaseMsg* message);
  // Appends a listener to deliver to (borrowed and retained).
  void AddListener(CBaseMsgListener* listener);

  // Listen(message) of each listener, in order; failures are not looked at.
  int32_t Run() override;
  void TaskComplete() override {}

 protected:
  ~CBaseMsgTask() override;

 private:
  CBaseMsg* mMessage = nullptr;  // retained
  CFMutableArrayRef mListeners;  // retaining (CBaseCore::sArrayCallbacks)
};

class ZRCORE_EXPORT CBaseMsgBroadcaster : public CBaseCore {
 public:
  static constexpr const char* kQueueName = "MsgBroadcaster";

  CBaseMsgBroadcaster();

  // Makes the delivery queue: no limit of waiting deliveries, one running at a time.
  // Returns the queue's result (0). A later call only makes a queue that was shut down
  // accept deliveries again.
  int32_t Initialize();

  // Registers a listener (borrowed and retained). A listener added after a message was
  // sent does not receive that message.
  void AddListener(CBaseMsgListener* listener);
  // Unregisters a listener (matched by identity) and releases the broadcaster's reference;
  // a delivery already queued for it still reaches it.
  void RemoveListener(CBaseMsgListener* listener);
  bool HasListener(CBaseMsgListener* listener);
  CFIndex GetListenerCount();

  // Queues the delivery of `message` (borrowed and retained until delivered) to every
  // listener registered now. 0 (also with no listener); 1005 before Initialize; the
  // queue's refusal after Shutdown.
  int32_t SendMessage(CBaseMsg* message);

  // Stops the queue: waits until the queued deliveries have run. Later messages are
  // refused. Must not be called from a listener. Returns 0.
  int32_t Shutdown();

 protected:
  ~CBaseMsgBroadcaster() override;

 private:
  // Guards mListeners and mQueue's creation. Taken by AddListener, RemoveListener,
  // SendMessage (while it copies the listeners into the delivery) and Initialize; never
  // held while a listener runs.
  __ZRMutex* mMutex;
  CFMutableArrayRef mListeners;      // retaining, in order of registration
  CBaseTaskQueue* mQueue = nullptr;  // owned; made by Initialize
};
