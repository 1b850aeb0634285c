// KLBatchMgr: the one way every export and batch of the application runs (the batch runner
// the application installs for the modules, KLBatchRunner). A caller fills a
// KLBatchParams and calls run on the main thread; the manager makes the job (directly for a
// host application's request naming a module, else through the Export dialog), gathers its
// sources, and runs it on its task queue "BatchMgr" (10 waiting, 1 running) behind the
// modal progress window, or first lets the user edit the presets of interactive steps in
// their modules. Afterwards it reports failures, optionally shows the results' folder,
// switches back to the module the user came from and emits batchComplete, exactly once
// for every call of run.
//
// Only one batch at a time: a run asked for while one runs, waits in a module or has its
// dialog up answers busy (with its own batchComplete(true)) and leaves the batch in hand
// alone.
//
// Main thread, except taskComplete (the job's queue thread) and the job's own work.
#pragma once

#include "KLExportServices.h"
#include "KLBatchRunner.h"
#include "KLPluginSwitchInfo.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <stdint.h>

class CBaseTaskQueue;
class KLBatchJob;
class KLBatchParams;
class KLDoc;
class KLPluginMgr;
class ZRBookmark;

class KLBatchMgr : public KLBatchRunner {
  Q_OBJECT

 public:
  // The answer of a run refused because another batch is in hand.
  static constexpr int32_t kBusyErr = -1;

  // The manager of the process, owned by the application's services (KLAppServices), made on first use (main thread).
  static KLBatchMgr* sharedInstance();

  // A manager of its own (tests); the application uses the shared one. The manager asks
  // `services` (copied).
  explicit KLBatchMgr(const KLExportServices& services);
  ~KLBatchMgr() override;

  // Runs an export or batch. 0, the failure of the queue's set-up or of gathering the
  // sources, or kBusyErr.
  int32_t run(KLBatchParams& params, QWidget* parent) override;
  // Whether a batch is in hand: its dialog up, waiting in a module or running.
  bool isRunning() const override;

  // Fills a job from the template: the Export dialog's createJob. Answers the job to run
  // (+1) or null when the dialog gave none; a job with runExport false is one whose
  // dialog was cancelled and whose settings are only remembered.
  typedef std::function<KLBatchJob*(KLBatchJob* job, QWidget* parent)> JobEditor;
  // The dialog registers itself here; unset, no job is made for a request that needs it.
  void setJobEditor(const JobEditor& editor) { mJobEditor = editor; }
  // Shows the Export dialog over a template loaded from "BatchSettingsBM" and filled from
  // the request; stores the result back when it remembers its settings. +1 job, or null.
  KLBatchJob* createBatchJob(KLBatchParams& params, QWidget* parent);

  // Runs the current job on the queue behind the progress window, reports and signals.
  int exec();
  // The "Export Report" box when files failed (not for a host run).
  void report(KLBatchJob* job);
  // Opens the bookmark's folder in the desktop's file browser: 0, or -1 when that fails.
  int openFolder(ZRBookmark* folder);
  // Switches back, enables the modules, closes the file opened for interactive steps and
  // emits batchComplete.
  void signalBatchComplete(bool canceled);
  // Ends the progress window; the job's TaskComplete calls it on the queue's thread.
  void taskComplete();
  // A host application's cancel: rejects the dialog, or cancels the job (leaving the
  // module in hand as cancelled while one waits).
  void externalCancel() override;

  // The module manager runs go through (borrowed; null: the shared one).
  void setPluginMgr(KLPluginMgr* manager) { mPluginMgr = manager; }
  KLPluginMgr* pluginMgr() const;
  // What the manager was handed; the dialogs it opens are handed it in turn.
  const KLExportServices& services() const { return mServices; }
  // The dialog's reject, for the external cancel while it is up (unset: none).
  void setDialogReject(const std::function<void()>& reject) { mDialogReject = reject; }

  KLBatchJob* curJob() const { return mCurJob; }
  bool waitingForModule() const { return mWaitingForModule; }
  int stepIndex() const { return mStepIndex; }

  // Interactive steps of a job: the largest editStep of its steps, and the start of step
  // `index` in its module (true when it started; the first also opens the first file).
  static int32_t editStep(const KLBatchJob* job);
  bool runStep(int index);

 public slots:
  void pluginDeactivated(const KLPluginDeactivateInfo& info);

 private:
  int32_t initialize();
  // Drops the current job: its settings put back, its reference released.
  void releaseCurJob();
  void connectModuleManager(bool connect);
  void pausePreviews(bool pause);

  const KLExportServices mServices;
  CBaseTaskQueue* mQueue = nullptr;  // one reference; made on first use
  bool mQueueReady = false;
  QPointer<QWidget> mParent;
  KLBatchJob* mCurJob = nullptr;  // retained
  int mStepIndex = 0;
  bool mCloseDocAtEnd = false;
  // The document runStep opened for the interactive steps: the only one closed at the end.
  KLDoc* mOpenedDoc = nullptr;  // retained
  bool mInDialog = false;
  bool mWaitingForModule = false;
  bool mPreviewsPaused = false;
  KLPluginMgr* mPluginMgr = nullptr;  // borrowed
  JobEditor mJobEditor;
  std::function<void()> mDialogReject;
};
