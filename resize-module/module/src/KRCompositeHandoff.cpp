/*
 * Passes ownership of a composite between threads through one slot, guarded by two locks that are
 * taken in a fixed order.
 */
#include "KRCompositeHandoff.h"

#include "KREmitter.h"
#include "KRPlugin.h"

#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRImage.h>

KRCompositeHandoff::~KRCompositeHandoff() {
  QObject::disconnect(mConnection);
  release(mSlot);
}

// The fields are cleared as well, so a second release does nothing.
void KRCompositeHandoff::release(Composite& composite) {
  if (composite.image) ZRImageRelease(composite.image);
  if (composite.profile) ZRColorProfileRelease(composite.profile);
  composite = Composite{};
}

void KRCompositeHandoff::listen(KRPlugin& plugin) {
  // Dropping the old connection first keeps one request from being answered twice. A blocking
  // queued call must come from another thread than the plug-in's, or it deadlocks.
  QObject::disconnect(mConnection);
  mConnection = QObject::connect(KREmitter::instance(), &KREmitter::renderPrintComposite, &plugin,
                                 &KRPlugin::renderPrintCompositeSlot, Qt::BlockingQueuedConnection);
}

void KRCompositeHandoff::stopListening() { QObject::disconnect(mConnection); }

void KRCompositeHandoff::answer(const Composite& made) {
  std::lock_guard<std::mutex> lock(mSlotLock);
  release(mSlot);
  mSlot = made;
}

KRCompositeHandoff::Composite KRCompositeHandoff::request(int mipLevel) {
  std::lock_guard<std::mutex> request(mRequest);
  // The main thread makes it; this thread waits (a blocking queued call).
  KREmitter::instance()->emitRenderPrintComposite(mipLevel);
  // Locked only after the emit returns: answer takes this lock while the worker is waiting.
  std::lock_guard<std::mutex> lock(mSlotLock);
  Composite made = mSlot;
  mSlot = Composite{};
  return made;
}
