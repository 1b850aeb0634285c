// A progress report: carries a title and a sequence of stages from a long operation to
// whoever shows its progress, and a cancel request back. The owner supplies one callback
// that turns each report into a display and answers 1007 to cancel; other parties may
// listen for changes of the cancel flag.
#pragma once

#include "CBaseCore.h"
#include "CBaseMutex.h"
#include "ZRCoreExport.h"

#include <CoreFoundation/CFString.h>

#include <atomic>
#include <vector>

class CBaseProgress;
typedef class CBaseProgress __ZRProgress;

enum ZRProgressCmdType : int32_t {
  kZRProgressCmdBeginStage = 1,
  kZRProgressCmdUpdateStage = 2,
  kZRProgressCmdEndStage = 3,
};

// The owner's callback: gets the report (borrowed) and the command; answers 0 to go on,
// 1007 to cancel, or any other code, which the operation gets back unchanged.
typedef int32_t (*ZRProgressProcPtr)(__ZRProgress* progress, ZRProgressCmdType command);
// A cancel listener: gets the report (borrowed), its refcon and the new cancel flag.
typedef void (*ZRProgressCancelProcPtr)(__ZRProgress* progress, void* refcon, bool cancel);

class ZRCORE_EXPORT CBaseProgress : public CBaseCore {
 public:
  CBaseProgress();
  ~CBaseProgress() override;

  void SetCallback(ZRProgressProcPtr callback, void* context);
  void* GetContext() const { return mContext; }

  // Stage fields, written by the reporting thread and readable from any thread.
  int32_t GetStage() const { return mStage.load(std::memory_order_relaxed); }
  void SetStage(int32_t stage) { mStage.store(stage, std::memory_order_relaxed); }
  int32_t GetStageValue() const { return mStageValue.load(std::memory_order_relaxed); }
  void SetStageValue(int32_t value) { mStageValue.store(value, std::memory_order_relaxed); }
  int32_t GetStageCount() const { return mStageCount.load(std::memory_order_relaxed); }
  void SetStageCount(int32_t count) { mStageCount.store(count, std::memory_order_relaxed); }
  // Borrowed; valid until the next Set on this report. Set retains the new string and
  // releases the old one.
  CFStringRef GetStageName();
  void SetStageName(CFStringRef name);
  CFStringRef GetTitle();
  void SetTitle(CFStringRef title);
  void* GetRefcon() const { return mRefcon; }
  void SetRefcon(void* refcon) { mRefcon = refcon; }

  // Calls the callback with the command (0 without a callback). An answer of 1007 sets
  // the cancel flag; every answer is returned unchanged.
  int32_t DoProgress(ZRProgressCmdType command);
  int32_t BeginStage(int32_t stage, CFStringRef name, int32_t count);
  int32_t UpdateStage(int32_t value);
  int32_t EndStage();

  // Changes the cancel flag; when it changes, calls every cancel listener in order of
  // registration, on this thread, with the report's mutex held.
  void SetCancel(bool cancel);
  bool GetCancel();
  void AddCancelCallback(ZRProgressCancelProcPtr procedure, void* refcon);
  // Removes the first registration equal in both; nothing when there is none.
  void RemoveCancelCallback(ZRProgressCancelProcPtr procedure, void* refcon);

 private:
  struct CancelListener {
    ZRProgressCancelProcPtr procedure;
    void* refcon;
  };

  // Set by the owner before the operation reports.
  ZRProgressProcPtr mCallback = nullptr;
  void* mContext = nullptr;
  void* mRefcon = nullptr;
  std::atomic<int32_t> mStage{0};
  std::atomic<int32_t> mStageValue{0};
  std::atomic<int32_t> mStageCount{0};

  // Recursive mutex: guards the cancel flag, the listeners and the two strings. Taken
  // by SetCancel (held while listeners run, so a listener may call back into the
  // report), by the listener registration and by the string accessors.
  __ZRMutex* mMutex;
  bool mCancel = false;
  std::vector<CancelListener> mCancelListeners;
  CFStringRef mStageName = nullptr;  // retained
  CFStringRef mTitle = nullptr;      // retained
};
