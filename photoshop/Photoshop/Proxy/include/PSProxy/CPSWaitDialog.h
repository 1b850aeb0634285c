// The modal wait a proxy run shows while the application works, as the controller uses
// it. The bundle's dialog is the wait-window library's; tests give one of their own. All
// on the main thread.
#pragma once

#include <functional>
#include <stdint.h>

class CPSWaitDialog {
 public:
  virtual ~CPSWaitDialog() = default;
  // Shows the dialog titled `title` (UTF-8) and runs it modally; `shown` is called once
  // when it is up. The value given to Stop, or 0 when the user cancelled.
  virtual int32_t Run(const char* title, const std::function<void()>& shown) = 0;
  virtual void Stop(int32_t value) = 0;
  virtual void BeginProgress(int32_t maximum) = 0;
  virtual void UpdateProgress(int32_t value) = 0;
  virtual void EndProgress() = 0;
};

// The wait-window library's dialog.
class CPSProxyWaitDialog : public CPSWaitDialog {
 public:
  CPSProxyWaitDialog();
  ~CPSProxyWaitDialog() override;
  int32_t Run(const char* title, const std::function<void()>& shown) override;
  void Stop(int32_t value) override;
  void BeginProgress(int32_t maximum) override;
  void UpdateProgress(int32_t value) override;
  void EndProgress() override;

 private:
  void* mHandle;  // the library's dialog, owned
  std::function<void()> mShown;
};
