/*
 * Delivers batches to the bus on a thread of its own, through calls queued in order on an object
 * living there.
 */
#include "ExploreNotifier.h"

#include <QMetaObject>

namespace explore {

ExploreNotifier::ExploreNotifier(ZRMessageBus<ZRExploreServiceChange>& bus) : mBus(bus), mReceiver(new QObject()) {
  mThread.setObjectName(QStringLiteral("ZRExploreService"));
  mReceiver->moveToThread(&mThread);
  mThread.start();
}

ExploreNotifier::~ExploreNotifier() {
  // Must precede quit, which ends the loop with later calls still queued.
  flush();
  mThread.quit();
  if (QThread::currentThread() != &mThread) mThread.wait();
  delete mReceiver;
}

void ExploreNotifier::post(const QList<ZRExploreServiceChange>& batch) {
  ZRMessageBus<ZRExploreServiceChange>* bus = &mBus;
  QMetaObject::invokeMethod(
      mReceiver, [bus, batch]() { bus->post(batch); }, Qt::QueuedConnection);
}

void ExploreNotifier::flush() {
  if (QThread::currentThread() == &mThread || !mThread.isRunning()) return;
  // The empty call queues behind earlier batches, so its return means they ran.
  QMetaObject::invokeMethod(
      mReceiver, []() {}, Qt::BlockingQueuedConnection);
}

}  // namespace explore
