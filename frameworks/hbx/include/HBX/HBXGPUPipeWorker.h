// HBXGPUPipeWorker: the pipe worker whose thread is the process's GPU thread.
#pragma once

#include <HBX/HBXPipeWorker.h>

class HBX_EXPORT HBXGPUPipeWorker : public HBXPipeWorker {
  Q_OBJECT

 public:
  explicit HBXGPUPipeWorker(QObject* parent = nullptr);
  ~HBXGPUPipeWorker() override;

 protected:
  void setProcessThreadID(int32_t threadID) override;
  int32_t processThreadID() const override;
};
