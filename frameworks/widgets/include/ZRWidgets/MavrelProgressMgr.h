// MavrelProgressMgr: the one modal progress window of the process and the progress record
// (__ZRProgress) that long work reports to.
//
// The pattern of every caller: on the main thread beginProgress, start the work (a thread
// or a task queue job), runProgress (a modal loop until the work ends the progress), then
// endProgress and collect the result. The work reports stages from its own thread, either
// through the stage operations below or through the progress record, and calls
// endProgress when it is done.
//
// Threads: sharedInstance, the stage operations, progress(), canceled(), progressRunning()
// and endProgress may be called from any thread; stage changes reach the window through
// the main thread's event queue. beginProgress, setTitle, setCancelEnabled, setDelay,
// runProgress and runProgressIndeterminate belong to the main thread. An endProgress that
// arrives before runProgress starts is kept, and runProgress then returns at once. The
// modal loop processes the main thread's queued events and calls, so work may post to or
// call into the main thread (blocking queued connections included) while it runs. Until
// the window shows, user input waits in the queue.
//
// Cancelling (the window's Cancel button, or cancel()) sets canceled(); from then on every
// stage report answers 1007 and the progress record is marked cancelled. The loop still
// runs until the work ends the progress.
//
// mMutex guards the fields marked "guarded"; it is taken by every thread for short reads
// and writes and is never held while calling out.
#pragma once

#include <ZRWidgets/MavrelProgressType.h>
#include <ZRWidgets/ZRWidgetsExport.h>

#include <ZRCore/CBaseProgress.h>

#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>

class MavrelProgressBase;
class QTimer;
class QWidget;

class ZRWIDGETS_EXPORT MavrelProgressMgr : public QObject {
  Q_OBJECT

 public:
  // Milliseconds a progress runs before its window shows, unless set otherwise.
  static constexpr int kDefaultDelay = 2000;

  // The process's manager, made on first use and living on the application's main thread.
  static MavrelProgressMgr* sharedInstance();

  // Starts a progress: a new title-less report, not cancelled, cancelling enabled, not
  // ended. `window` (borrowed, may be null) replaces the kit's window; `parent` (borrowed,
  // may be null) parents the kit's window. Answers 0, or 1005 (logged) while another
  // progress is running.
  int32_t beginProgress(QWidget* parent, MavrelProgressBase* window = nullptr,
                        MavrelProgressType type = kMavrelProgressTypeStages);
  void setTitle(const QString& title);
  QString title() const;
  void setCancelEnabled(bool enabled);
  bool cancelEnabled() const;

  // Runs the modal loop until the progress is ended; shows the window once the delay has
  // passed. Answers 1007 when the progress was cancelled, else 0; at once when the
  // progress has already been ended or none was begun.
  int32_t runProgress();
  // The same with a bar that only shows work going on, and `text` as its stage name.
  int32_t runProgressIndeterminate(const QString& text = QString());
  // Ends the progress. From the work's thread (or from within the loop) it ends the
  // modal loop; on the main thread outside the loop it also closes the window and the
  // progress stops running. Further calls change nothing.
  void endProgress();

  // Stage reports; each answers 1007 once cancelled, else 0.
  int32_t beginStage(int32_t stage, const QString& name, int32_t count);
  int32_t updateStage(int32_t value);
  int32_t updateStageAndName(int32_t value, const QString& name);
  int32_t endStage();

  // What the user chose, what the work sees.
  bool canceled() const;
  // Asks the running progress to stop, as the window's Cancel button does.
  void cancel();
  // Whether a progress has begun and not been ended on the main thread.
  bool progressRunning() const;
  // The progress record of the current progress (lent); work reports to it from any thread.
  __ZRProgress* progress() const;

  // The delay before the window shows, in milliseconds (0: at once). Callers that need the
  // window at once set 0 around their run and put the old value back.
  int delay() const;
  void setDelay(int milliseconds);

  // The window of the current progress (lent; null before it is made or after the end).
  MavrelProgressBase* window() const;
  // Whether the window is on screen.
  bool windowShown() const;

 signals:
  // The window was shown for the current progress (main thread).
  void windowShownSignal();

 private:
  MavrelProgressMgr();
  ~MavrelProgressMgr() override;

  int32_t run(bool indeterminate, const QString& text);
  void finish();
  void showWindow();
  void refreshWindow();
  void scheduleRefresh();
  void onWindowCanceled();
  static int32_t ProgressCB(__ZRProgress* progress, ZRProgressCmdType command);

  mutable QMutex mMutex;
  __ZRProgress* mProgress = nullptr;  // retained; guarded (the pointer)
  QString mTitle;                      // guarded
  QString mStageName;                  // guarded
  int32_t mStageValue = 0;             // guarded
  int32_t mStageCount = 0;             // guarded
  bool mIndeterminate = false;         // guarded
  bool mCancelEnabled = true;          // guarded
  bool mRefreshPosted = false;         // guarded: a window refresh is queued
  std::atomic<bool> mRunning{false};
  std::atomic<bool> mEndRequested{false};
  std::atomic<bool> mCanceled{false};
  std::atomic<int> mDelay{kDefaultDelay};

  // Main thread only.
  bool mInLoop = false;
  MavrelProgressType mType = kMavrelProgressTypeStages;
  QPointer<QWidget> mParent;
  QPointer<MavrelProgressBase> mWindow;
  bool mOwnsWindow = false;
  QTimer* mShowTimer = nullptr;
};
