#include "zrsys/ZRSysMainThread.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <atomic>

namespace {

// Written by zrsysSetApplicationStartHandler, read by the start-up routine on the thread
// that constructs the application; atomic, so neither needs a lock.
std::atomic<void (*)()> gStartHandler{nullptr};

void CallStartHandler() {
  if (void (*handler)() = gStartHandler.load()) handler();
}

}  // namespace

// Qt calls this each time an application object is constructed.
Q_COREAPP_STARTUP_FUNCTION(CallStartHandler)

bool zrsysPostToApplication(void (*procedure)(void*), void* context) {
  QCoreApplication* application = QCoreApplication::instance();
  if (!application || !procedure) return false;
  // A queued call on the application object runs on the thread that owns it; Qt delivers
  // the posted calls of one thread in the order they were posted.
  return QMetaObject::invokeMethod(
      application, [procedure, context]() { procedure(context); }, Qt::QueuedConnection);
}

void zrsysSetApplicationStartHandler(void (*handler)()) {
  gStartHandler.store(handler);
  if (handler && QCoreApplication::instance()) handler();
}
