/*
 * Publishes the ID of the thread that executes run() and later withdraws it.
 */
#include <HBX/HBXPipeWorker.h>

#include <ZRCore/ZRProcess.h>

HBXPipeWorker::HBXPipeWorker(QObject* parent) : QObject(parent) {}

HBXPipeWorker::~HBXPipeWorker() = default;

void HBXPipeWorker::run() {
  const int32_t threadID = ZRProcessGetCurrentThreadID();
  mThreadID.store(threadID);
  setProcessThreadID(threadID);
  // Emitted last, so directly connected slots find the ID published.
  emit running();
}

void HBXPipeWorker::withdrawThreadID() {
  const int32_t threadID = mThreadID.load();
  // A newer worker's ID stays: if 41 was ours and 57 is published now, nothing is cleared.
  if (threadID != 0 && processThreadID() == threadID) setProcessThreadID(0);
}
