/*
 * Hands work to the application object's thread by a blocking queued call; calling directly on
 * that thread avoids waiting for itself forever.
 */
#include "KLBatchMainThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

void KLBatchMainThread::call(const std::function<void()>& work) {
  QCoreApplication* application = QCoreApplication::instance();
  if (application == nullptr || QThread::currentThread() == application->thread()) {
    work();
    return;
  }
  QMetaObject::invokeMethod(application, work, Qt::BlockingQueuedConnection);
}
