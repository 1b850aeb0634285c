// The document's draw-message receivers: modules register an HBXDrawMsgInterface and are
// told when the preview starts and finishes drawing. A receiver is retained while it is
// registered; registering it again changes nothing.
//
// Messages may come from the drawing threads while receivers register on the main thread.
// The set is copied under its mutex and the receivers are called outside it, each held for
// the call, so a receiver may unregister itself (or another) from its handler, and its
// last release never runs under the lock.
#include "KLDoc.h"

#include "KLDocEmitter.h"

#include <HBX/HBXDrawMsg.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <QMutexLocker>

#include <vector>

int32_t KLDoc::registerDrawMsgs(HBXDrawMsgInterface* receiver) {
  if (receiver == nullptr) {
    ZRLogUTF8("KLDoc::registerDrawMsgs() %d\n", kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  QMutexLocker lock(&mDrawMsgMutex);
  if (mDrawMsgReceivers.insert(receiver).second) receiver->AddRef();
  return 0;
}

int32_t KLDoc::unregisterDrawMsgs(HBXDrawMsgInterface* receiver) {
  if (receiver == nullptr) {
    ZRLogUTF8("KLDoc::unregisterDrawMsgs() %d\n", kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  bool registered = false;
  {
    QMutexLocker lock(&mDrawMsgMutex);
    registered = mDrawMsgReceivers.erase(receiver) != 0;
  }
  if (registered) receiver->Release();
  return 0;
}

void KLDoc::sendDrawMsg(const HBXDrawMsg& message) {
  std::vector<HBXDrawMsgInterface*> receivers;
  {
    QMutexLocker lock(&mDrawMsgMutex);
    receivers.assign(mDrawMsgReceivers.begin(), mDrawMsgReceivers.end());
    for (HBXDrawMsgInterface* receiver : receivers) receiver->AddRef();
  }
  for (HBXDrawMsgInterface* receiver : receivers) {
    receiver->drawMsg(message);
    receiver->Release();
  }
  // Listeners inside the application follow the document's own signal object (directly
  // connected: the message is lent for the call).
  mDocEmitter->emitDrawMsg(message);
}

int KLDoc::drawMsgReceiverCount() const {
  QMutexLocker lock(&mDrawMsgMutex);
  return static_cast<int>(mDrawMsgReceivers.size());
}

void KLDoc::releaseDrawMsgReceivers() {
  std::set<HBXDrawMsgInterface*> receivers;
  {
    QMutexLocker lock(&mDrawMsgMutex);
    receivers.swap(mDrawMsgReceivers);
  }
  for (HBXDrawMsgInterface* receiver : receivers) receiver->Release();
}
