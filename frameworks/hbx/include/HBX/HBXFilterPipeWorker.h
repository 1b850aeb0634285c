// HBXFilterPipeWorker: the pipe worker whose thread is the process's filter thread.
#pragma once

#include <HBX/HBXPipeWorker.h>

class HBX_EXPORT HBXFilterPipeWorker : public HBXPipeWorker {
  Q_OBJECT

 public:
  explicit HBXFilterPipeWorker(QObject* parent = nullptr);
  ~HBXFilterPipeWorker() override;

 protected:
  void setProcessThreadID(int32_t threadID) override;
  int32_t processThreadID() const override;
};
