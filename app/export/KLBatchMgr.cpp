/*
 * Takes an export request from start to finish, one batch at a time. run makes the job, directly
 * for a host request that names a module or else through the registered editor, and keeps it in
 * mCurJob. A job without editable steps goes straight to exec, which pushes it to the queue and
 * waits behind the progress window. Otherwise runStep switches to the first step's module, and
 * pluginDeactivated moves mStepIndex on until exec can follow. signalBatchComplete then drops the
 * job, switches modules back and emits the signal.
 */
#include "KLBatchMgr.h"

#include "KLAppServiceProvider.h"
#include "KLBatchReportText.h"

#include "KLBatchEntry.h"
#include "KLBatchJob.h"
#include "KLBatchParams.h"
#include "KLBatchStep.h"
#include "KLDoc.h"
#include "KLDocMgr.h"
#include "KLDocWindow.h"
#include "KLOpenInfo.h"
#include "KLPluginMgr.h"
#include "KLPluginSwitchInfo.h"
#include "KLSettings.h"
#include "KLUtils.h"

#include <ZRAppKit/ZRDesktopServices.h>
#include <ZRCore/CBaseTaskQueue.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtBase/ZRBookmark.h>
#include <ZRQtPreview/ZRPreviewSvc.h>
#include <ZRWidgets/MavrelMessageBox.h>
#include <ZRWidgets/MavrelProgressMgr.h>

#include <QCoreApplication>
#include <QPushButton>
#include <QUrl>

#include <algorithm>

namespace {


constexpr int32_t kMaximumWaiting = 10;
constexpr int32_t kMaximumRunning = 1;

}  // namespace

KLBatchMgr* KLBatchMgr::sharedInstance() { return &KLAppServiceProvider::process("batch manager").batchMgr(); }

KLBatchMgr::KLBatchMgr(const KLExportServices& services) : mServices(services) {
  // A queued connection copies its arguments into an event, so Qt has to know this type before
  // connectModuleManager uses it.
  qRegisterMetaType<KLPluginDeactivateInfo>();
}

KLBatchMgr::~KLBatchMgr() {
  connectModuleManager(false);
  if (mCurJob) mCurJob->Release();
  if (mOpenedDoc) mOpenedDoc->Release();
  if (mQueue) {
    // The queue's thread is joined before the manager goes.
    mQueue->Stop();
    mQueue->Release();
  }
}

// Looked up anew on each call, so setPluginMgr belongs before run: changed during a batch, the
// disconnect would go to another manager than the connect did.
KLPluginMgr* KLBatchMgr::pluginMgr() const { return mPluginMgr ? mPluginMgr : &mServices.pluginMgr(); }

// mCurJob is still null while the editor is open, so mInDialog has to cover that phase; without it
// a second run could start behind the dialog.
bool KLBatchMgr::isRunning() const { return mInDialog || mWaitingForModule || mCurJob != nullptr; }

int32_t KLBatchMgr::initialize() {
  if (!mQueueReady) {
    if (!mQueue) mQueue = new CBaseTaskQueue();
    const int32_t result = mQueue->Initialize(CFSTR("BatchMgr"), kMaximumWaiting, kMaximumRunning);
    // A failed set-up keeps the queue object but leaves mQueueReady false, so the next run tries
    // Initialize again.
    if (result != 0) {
      ZR_LOG_EVENT(result);
      return result;
    }
    mQueueReady = true;
  }
  mStepIndex = 0;
  mParent = nullptr;
  mCloseDocAtEnd = false;
  releaseCurJob();
  return 0;
}

void KLBatchMgr::releaseCurJob() {
  if (!mCurJob) return;
  // Settings go back while the reference is still held, as Release may destroy the job.
  mCurJob->restoreSettings();
  mCurJob->Release();
  mCurJob = nullptr;
}

void KLBatchMgr::pausePreviews(bool pause) {
  if (pause == mPreviewsPaused) return;
  ZRPreviewSvc* previews = mServices.previewsAddRef();
  if (!previews) return;
  const int32_t result = pause ? previews->pause() : previews->resume();
  // The flag follows only a call that succeeded. If the pause fails, it stays false, and the later
  // pausePreviews(false) returns at the first test instead of resuming what was not paused.
  if (result == 0) mPreviewsPaused = pause;
  else ZR_LOG_EVENT(result);
  previews->Release();
}

void KLBatchMgr::connectModuleManager(bool on) {
  KLPluginMgr* manager = pluginMgr();
  if (on) {
    // Queued, so pluginDeactivated runs from the event loop and can switch modules without doing
    // so inside the manager's own signal.
    connect(manager, &KLPluginMgr::pluginDeactivated, this, &KLBatchMgr::pluginDeactivated, Qt::QueuedConnection);
  } else {
    disconnect(manager, &KLPluginMgr::pluginDeactivated, this, &KLBatchMgr::pluginDeactivated);
  }
}

int32_t KLBatchMgr::run(KLBatchParams& params, QWidget* parent) {
  if (isRunning()) {
    // The batch in hand keeps its job and its state; this request ends here.
    ZR_LOG_EVENT(kBusyErr);
    // Emitted directly, because signalBatchComplete would release the running job and switch
    // modules under it.
    emit batchComplete(true);
    return kBusyErr;
  }
  int32_t result = initialize();
  if (result != 0) {
    emit batchComplete(true);
    return result;
  }
  mParent = parent;

  KLBatchJob* job = nullptr;
  if (params.hostRun && !params.pluginID.isEmpty()) {
    job = new KLBatchJob(mServices);
    job->hostRun = true;
    job->host = params.host;
    job->sourceKind = kBatchSourceFiles;
    job->dest = kBatchDestRoundTrip;
    job->quality = params.quality;
    job->fileType = params.fileType;
    job->existingFiles = kBatchOverwrite;
    job->files = params.files;
    job->setSourceImage(params.sourceDoc);
    auto* step = new KLBatchStep();
    step->setPluginID(params.pluginID);
    step->setPreset(params.preset());
    // Zero marks the step as not editable, so editStep(job) gives 0 and run goes straight to exec.
    step->setEditStep(0);
    job->addStep(step);
    step->Release();
  } else {
    job = createBatchJob(params, parent);
    if (!job) {
      // A dialog that gives no job is not an error: the result is 0 and only the signal reports
      // the cancel.
      signalBatchComplete(true);
      return 0;
    }
  }
  job->setPluginMgr(mPluginMgr);

  result = job->prepare(job->files);
  if (result != 0) {
    job->Release();
    emit batchComplete(true);
    return result;
  }
  // An empty file list is fine when a module or an open document supplies the image; only a job
  // with none of the three ends here.
  if (job->fileCount == 0 && !job->sourceModule && !job->sourceDoc()) {
    job->Release();
    emit batchComplete(true);
    return 0;
  }
  mCurJob = job;  // takes over the reference made above

  pausePreviews(true);
  // signalBatchComplete enables the modules again, so code that ends the batch after this point
  // must go through it and not just emit batchComplete.
  pluginMgr()->setPluginsEnabled(false, -1);
  if (editStep(job) != 0) {
    // Flag and connection come before runStep, since the switch it requests may already cause a
    // deactivation, which would otherwise be missed.
    mWaitingForModule = true;
    connectModuleManager(true);
    if (runStep(mStepIndex)) {
      mCloseDocAtEnd = true;
    } else {
      mWaitingForModule = false;
      connectModuleManager(false);
      signalBatchComplete(true);
    }
  } else {
    exec();
  }
  pausePreviews(false);
  return 0;
}

KLBatchJob* KLBatchMgr::createBatchJob(KLBatchParams& params, QWidget* parent) {
  KLSettings* settings = &mServices.settings();
  auto* templateJob = new KLBatchJob(mServices);
  templateJob->setPluginMgr(mPluginMgr);
  // Loaded first, so that the request's files, source and flags below replace what the stored
  // settings brought.
  templateJob->load(settings->mBatchSettingsBM);
  templateJob->origPath = params.origPath;
  templateJob->files = params.files;
  templateJob->setSourceImage(params.sourceDoc);
  templateJob->sourceModule = params.sourceModule;
  if (params.sourceModule || params.sourceDoc) templateJob->sourceKind = kBatchSourceDocument;
  templateJob->hostRun = params.hostRun;
  templateJob->host = params.host;
  templateJob->rememberSettings = params.rememberSettings;

  KLBatchJob* job = nullptr;
  if (mJobEditor) {
    mInDialog = true;
    job = mJobEditor(templateJob, parent);
    mInDialog = false;
  }
  if (job) {
    // Stored before the runExport test, which may release the job that save reads.
    if (job->rememberSettings) {
      QByteArray stored;
      job->save(stored);
      settings->mBatchSettingsBM = stored;
      settings->saveToDisk();
    }
    if (!job->runExport) {
      job->Release();
      job = nullptr;
    }
  }
  // The template's first reference goes here in every case, so an editor that returns the template
  // itself must have added one.
  templateJob->Release();
  return job;
}

int KLBatchMgr::exec() {
  if (!mCurJob) return 0;
  MavrelProgressMgr* progress = &mServices.progress();
  // The batch window shows at once: a batch is long work the user asked for.
  const int savedDelay = progress->delay();
  progress->setDelay(0);
  bool canceled = false;
  if (progress->beginProgress(mParent) == 0) {
    // All of the job's set-up comes before Push, because the queue's thread may start on it at
    // once.
    mCurJob->setProgress(progress->progress());
    mCurJob->setBatchMgr(this);
    mCurJob->applyImageSaveFolder();
    // A refused push still completes the task, which ends the window.
    mQueue->Push(mCurJob);
    progress->runProgress();
    canceled = progress->canceled();
    progress->endProgress();
    mCurJob->restoreSettings();
    mCurJob->setProgress(nullptr);
  } else {
    // Without a window the job is not pushed, but the batch still reaches the report and the
    // signal, as cancelled.
    canceled = true;
  }
  progress->setDelay(savedDelay);

  report(mCurJob);
  if (mServices.settings().mBatchShowFilesWhenDone) {
    openFolder(mCurJob->dest == kBatchDestFolder ? mCurJob->destFolder() : mCurJob->sourceFolder());
  }
  // A cancel from outside is a cancel as well as one from the window.
  canceled = canceled || mCurJob->canceled();
  // For a host run only a round trip counts as done: with kBatchDestFolder the host is told
  // cancelled even if files were written.
  if (!canceled && mCurJob->hostRun) canceled = mCurJob->dest != kBatchDestRoundTrip;
  // Last, because it releases mCurJob, which the lines above still read.
  signalBatchComplete(canceled);
  return 0;
}

void KLBatchMgr::report(KLBatchJob* job) {
  if (!job || job->hostRun || job->errorCount < 1) return;
  const QString text = KLBatchReportText::summary(job->fileNumber - 1, job->failures(), KLUtils::logFilePath());
  MavrelMessageBox box(QMessageBox::Warning, tr("Export Report"), text, QMessageBox::NoButton, mServices.dialogParent());
  // The reasons photo by photo, also when the log could not take them.
  box.setDetailedText(KLBatchReportText::details(job->failures()));
  box.addButton(tr("Close"), QMessageBox::AcceptRole);
  QPushButton* showLog = box.addButton(tr("Show Log"), QMessageBox::RejectRole);
  box.exec();
  if (box.clickedButton() == showLog) KLUtils::openLog();
}

int KLBatchMgr::openFolder(ZRBookmark* folder) {
  if (!folder) return 0;
  // A local file URL made from the path: the path's own text is never edited.
  return ZRDesktopServices::openUrl(QUrl::fromLocalFile(folder->path())) ? 0 : -1;
}

void KLBatchMgr::signalBatchComplete(bool canceled) {
  KLPluginMgr* manager = pluginMgr();
  // The job's startModuleID wins, then the current module, then the settings' host module, which
  // is skipped for a host run. A host run with neither of the first two leaves the target empty,
  // and no switch is made.
  QString target = manager->curPluginID();
  if (target.isEmpty() && (!mCurJob || !mCurJob->hostRun)) target = mServices.settings().hostPluginID();
  if (mCurJob) {
    if (!mCurJob->startModuleID.isEmpty()) target = mCurJob->startModuleID;
    KLDocMgr* documents = &mServices.docMgr();
    // Only the document opened for the interactive steps, and only while it is the one
    // in front: any other document may hold the user's unsaved work.
    if (mCloseDocAtEnd && mOpenedDoc && documents->current() == mOpenedDoc) {
      // Cleared first, so the close meets a document with no changes marked.
      mOpenedDoc->SetDirty(0);
      if (KLDocWindow* window = documents->window()) window->DoClose();
      else documents->close(kKLCloseWithoutSaving);
    }
    releaseCurJob();
  }
  if (mOpenedDoc) {
    mOpenedDoc->Release();
    mOpenedDoc = nullptr;
  }
  mCloseDocAtEnd = false;
  if (!target.isEmpty()) {
    KLPluginSwitchInfo request(target);
    manager->switchToPluginID(request);
  }
  manager->setPluginsEnabled(true, -1);
  // Emitted once the job is gone and the modules are enabled, so a slot that calls run finds
  // isRunning false. Callers clear mWaitingForModule beforehand for the same reason.
  emit batchComplete(canceled);
}

// Touches no batch state, as the main thread is inside exec when the queue's thread calls this.
void KLBatchMgr::taskComplete() { mServices.progress().endProgress(); }

void KLBatchMgr::externalCancel() {
  if (mInDialog) {
    if (mDialogReject) mDialogReject();
    return;
  }
  if (!mCurJob) return;
  mCurJob->cancel();
  // The cancel mode is what pluginDeactivated looks for to end a waiting batch; a job already on
  // the queue ends through exec, which reads canceled().
  if (mWaitingForModule) pluginMgr()->exitPlugin2(kHBXExitModeCancel, kSwitchPluginModeNow, false);
}

int32_t KLBatchMgr::editStep(const KLBatchJob* job) {
  int32_t largest = 0;
  // Edit steps 0, 2, 0 give 2, so the job is interactive; no job or no steps give 0.
  for (int32_t i = 0; job && i < job->stepCount(); ++i) largest = std::max(largest, job->stepAt(i)->editStep());
  return largest;
}

bool KLBatchMgr::runStep(int index) {
  KLBatchStep* step = mCurJob ? mCurJob->stepAt(index) : nullptr;
  if (!step) return false;
  KLPluginSwitchInfo request(step->pluginID());
  request.setPreset(step->preset());
  bool answer = true;
  if (index == 0) {
    // With no first file, answer stays true and the module is switched to without opening
    // anything.
    KLBatchEntry* first = mCurJob->root() ? mCurJob->root()->firstFile() : nullptr;
    mCurJob->editEntry = first;
    if (first) {
      KLOpenInfo open(first->fullPath());
      open.setActionNoUI(kKLDocEditOriginal);
      KLDocMgr* documents = &mServices.docMgr();
      answer = documents->loadDocs(open) > 0;
      if (answer && documents->current()) {
        if (mOpenedDoc) mOpenedDoc->Release();
        mOpenedDoc = documents->current();
        // Held until signalBatchComplete compares it with the current document; a freed address
        // could by then belong to another one.
        mOpenedDoc->AddRef();
      }
    }
  }
  if (!answer) return false;
  // A step the user does not edit runs its preset as it is.
  if (step->editStep() == 0) request.presetSupplied = true;
  pluginMgr()->switchToPluginID(request);
  return true;
}

void KLBatchMgr::pluginDeactivated(const KLPluginDeactivateInfo& info) {
  // A call already queued can still arrive after the disconnect, so the state is tested as well.
  if (!mWaitingForModule || !mCurJob) return;
  if (info.requestedMode == kHBXExitModeCancel) {
    mWaitingForModule = false;
    connectModuleManager(false);
    signalBatchComplete(true);
    return;
  }
  KLBatchStep* step = mCurJob->stepAt(mStepIndex);
  // The switch to a step's module may deactivate the one in use before it; counting that signal
  // would skip a step.
  if (!step || info.pluginID != step->pluginID()) return;
  if (step->editStep() != 0 && info.preset()) step->setPreset(info.preset());
  // With two steps, the first exit makes the index 1 and starts step 1; the second makes it 2 and
  // leads to exec.
  ++mStepIndex;
  if (mStepIndex < mCurJob->stepCount()) {
    runStep(mStepIndex);
  } else {
    mWaitingForModule = false;
    connectModuleManager(false);
    exec();
  }
}
