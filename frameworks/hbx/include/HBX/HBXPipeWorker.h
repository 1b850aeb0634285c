// HBXPipeWorker: the base of the application's two pipe workers, objects that the
// application moves to their own threads at start-up and whose run slot it invokes queued
// there. Running records the worker's thread as the process's GPU thread or filter thread
// (ZRProcessSetGPUThreadID, ZRProcessSetZRFilterThreadID), so that code anywhere can ask
// whether it runs on it; work then reaches the thread as queued calls on the worker. A
// destroyed worker withdraws the record when it still names its thread.
#pragma once

#include <HBX/HBXExport.h>

#include <QObject>

#include <atomic>

class HBX_EXPORT HBXPipeWorker : public QObject {
  Q_OBJECT

 public:
  ~HBXPipeWorker() override;

  // The kernel id of the thread the worker ran on; 0 before run.
  int32_t threadID() const { return mThreadID.load(); }

 public slots:
  // Records the calling thread, then emits running().
  void run();

 signals:
  void running();

 protected:
  explicit HBXPipeWorker(QObject* parent);
  virtual void setProcessThreadID(int32_t threadID) = 0;
  virtual int32_t processThreadID() const = 0;
  // Clears the process's record when it still names this worker's thread: a later thread
  // may get the same kernel id. Called by the destructors of the subclasses, while their
  // record functions can still be reached.
  void withdrawThreadID();

 private:
  std::atomic<int32_t> mThreadID{0};
};
