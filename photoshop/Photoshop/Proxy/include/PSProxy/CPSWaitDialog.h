// The modal wait a proxy run shows while the application works, as the controller uses
// it. The bundle's dialog is the wait-window library's; tests give one of their own. All
// on the main thread.
#pragma once

#include <stdint.h>

class CPSWaitDialog {
 public:
  virtual ~CPSWaitDialog() = default;
  virtual void Stop(int32_t value) = 0;
  virtual void BeginProgress(int32_t maximum) = 0;
  virtual void UpdateProgress(int32_t value) = 0;
  virtual void EndProgress() = 0;
};
