// KLExportDlg: the dialog's contract with the batch engine: a job shown, a job built.
#include "KLExportDlg.h"

#include "KLBatchJob.h"
#include "KLBatchStep.h"
#include "KLDoc.h"
#include "KLExportDestination.h"
#include "KLExportPresetStepPane.h"
#include "KLExportResize.h"
#include "KLExportWatermark.h"
#include "KLHostConfig.h"
#include "KLPlugin.h"
#include "KLPluginMgr.h"
#include "KLSettings.h"

#include <HBX/HBXApplyInterface.h>
#include <HBX/HBXPluginInterface.h>
#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRProgress.h>
#include <ZRQtBase/ZRBookmark.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRWidgets/MavrelMessageBox.h>
#include <ZRWidgets/MavrelPane.h>
#include <ZRWidgets/MavrelProgressMgr.h>

#include <QDir>
#include <QFileInfo>

namespace {

QString q(CFStringRef text) { return ZRQtStringUtils::createQStringFromCFStringRef(text); }

// A cancel is the user's choice, so it passes without an entry in the log; zero passes as well.
void logUnlessCancelled(int32_t code, int line) {
  if (code != 0 && code != kUserCancelledErr) ZRLogEvent(code, __FILE__, line);
}

}  // namespace

// Runs the dialog once on the given job. The job's sources and flags are copied into members,
// load() fills the panes, exec() shows the dialog, and accept() or reject() leaves a newly built
// job in mJob, which is what comes back. The result is null for a null job, for a load that fails,
// or for a dialog that ends with some other code.
KLBatchJob* KLExportDlg::createJob(KLBatchJob* job) {
  if (!job) return nullptr;
  initializePresets();
  mHostRun = job->hostRun;
  mHost = job->host;
  mRememberSettings = job->rememberSettings;
  mFiles = job->files;
  mOrigPath = job->origPath;
  mSourceModule = job->sourceModule;
  // The new document is retained before the old one is released: both can be the same object, and
  // releasing first could destroy it.
  if (job->sourceDoc()) job->sourceDoc()->AddRef();
  if (mSourceDoc) mSourceDoc->Release();
  mSourceDoc = job->sourceDoc();
  if (mSourceModule) {
    // A module source without files is asked for its input path. The list is then written back
    // into the job, because load() reads settings and metadata from job->files and not from
    // mFiles.
    if (mFiles.isEmpty()) {
      QString input;
      if (mSourceModule->inputFilePath(input) && !input.isEmpty()) mFiles.append(ZRQtPath(input));
    }
    if (!mFiles.isEmpty()) job->files = mFiles;
  } else if (mSourceDoc) {
    const QString original = mSourceDoc->originalPath();
    if (!original.isEmpty()) {
      mFiles.append(ZRQtPath(original));
      job->files = {ZRQtPath(original)};
    }
  }
  initActionMenu();
  if (load(job) != 0) return nullptr;

  const int result = exec();
  // A cancelled dialog also hands back a job. reject() builds it with runExport false, so the
  // caller has to look at that flag and not just test for null.
  if (result != QDialog::Accepted && result != QDialog::Rejected) return nullptr;
  if (!mJob) return nullptr;
  // This reference is the caller's to release; mJob keeps its own until the next accept() or
  // reject() replaces it.
  mJob->AddRef();
  if (mJob->runExport && (mJob->sourceKind == kBatchSourceFiles || mJob->sourceKind == kBatchSourceDocument)) {
    mJob->files = job->files;
    mJob->sourceModule = mSourceModule;
    mJob->setSourceImage(mSourceDoc);
  }
  return mJob;
}

// Works in a fixed order: saved settings, metadata, sources with their picture, then the step
// panes. initializeSrc() has to come before addPluginStep(), since the watermark and resize panes
// are given the picture, scales and resolution it set. A nonzero result skips the remaining
// stages, but the closing part still runs, so the progress window and the pane connection are put
// back after a failure too.
int32_t KLExportDlg::load(KLBatchJob* job) {
  if (!job) return kZRBadArgumentErr;
  const bool presetsAllowed = enableEnhanceEffectsPresets();
  const bool resizeAllowed = enableResizePresets();
  // Panes enabled while a job loads must not reset the resize step.
  connectUpdatePane(false);

  // Under another progress window (a batch of a host application, say) the job loads
  // without a window of its own.
  MavrelProgressMgr* progressMgr = &mServices.progress();
  // Decided once, before beginProgress(), and kept: the closing part may undo the delay and the
  // window only if this call set them up.
  const bool ownWindow = !progressMgr->progressRunning();
  int savedDelay = 0;
  __ZRProgress* progress = nullptr;
  if (ownWindow) {
    savedDelay = progressMgr->delay();
    progressMgr->setDelay(0);
    if (progressMgr->beginProgress(parentWidget(), nullptr, kMavrelProgressTypeStages) == 0) {
      progressMgr->setCancelEnabled(false);
      setProgress(progressMgr->progress());
      progress = mProgress;
      progressMgr->setTitle(tr("Preparing To Export"));
      ZRProgressDoProgressBeginStage(progress, 0, CFSTR("Loading Export Settings"), 0);
    }
  }

  int32_t result = loadNonDestructiveSettings(job->files, mNDSettings);
  if (result == 0) {
    ZRProgressDoProgressUpdateStage(progress, 1);
    result = loadMetadata(job->files, mMetadata);
  }
  if (result == 0) {
    ZRProgressDoProgressUpdateStage(progress, 2);
    result = initializeSrc(job, progress);
  }
  if (result == 0) {
    const QString develop = q(kZRHBXPluginIDDevelop), effects = q(kZRHBXPluginIDKestinEffects);
    const QString resize = q(kZRHBXPluginIDKestinResize);
    for (int32_t i = 0; i < job->stepCount(); ++i) {
      KLBatchStep* step = job->stepAt(i);
      // Steps that may not be loaded are passed over without failing the job. With develop and
      // resize steps in the job and just the resize presets allowed, the resize step alone reaches
      // its pane.
      if (!step || step->pluginID().isEmpty()) continue;
      if ((step->pluginID() == develop || step->pluginID() == effects) && !presetsAllowed) continue;
      if (step->pluginID() == resize && !resizeAllowed) continue;
      addPluginStep(step, false);
    }
    mDestination->initialize(job);
  } else {
    logUnlessCancelled(result, __LINE__);
  }

  if (ownWindow) {
    if (progress) ZRProgressDoProgressEndStage(progress);
    setProgress(nullptr);
    progressMgr->endProgress();
    progressMgr->setDelay(savedDelay);
  }
  connectUpdatePane(true);
  return result;
}

// Builds a step that carries nothing but the plugin ID and loads it as if it came from a job. The
// step's first reference belongs to this function and is dropped once the pane has been
// initialized.
void KLExportDlg::addPluginStepAfterPaneID(QString inPluginID, bool isPhotoSize) {
  auto* step = new KLBatchStep();
  step->setPluginID(inPluginID);
  addPluginStep(step, isPhotoSize);
  step->Release();
}

KLExportOrigImageInfo KLExportDlg::previewSourceInfo() const {
  KLExportOrigImageInfo info;
  info.previewImage = mSourceImage;
  info.previewRect = mPreviewRect;
  info.origWidth = mOrigWidth;
  info.origHeight = mOrigHeight;
  info.scaleX = mScaleX;
  info.scaleY = mScaleY;
  return info;
}

// Picks the pane by plugin ID and initializes it with the step and a fresh apply interface, which
// is released here at the end whichever pane was chosen. The develop, effects and watermark panes
// are switched on from here, the watermark only if its initialization returns 0. The resize object
// gets isPhotoSize along with both picture descriptions.
void KLExportDlg::addPluginStep(KLBatchStep* step, bool isPhotoSize) {
  if (!step) return;
  KLPlugin* plugin = pluginMgr()->pluginForID(step->pluginID());
  // A step whose module is not loaded is left out.
  if (!plugin || !plugin->instance()) return;
  HBXApplyInterface* apply = plugin->instance()->createApplyInterface();
  if (step->pluginID() == q(kZRHBXPluginIDKestinEffects)) {
    mEffectsPane->initialize(step, apply);
    setEnabledPane(mEffectsFrame, false, true);
  } else if (step->pluginID() == q(kZRHBXPluginIDDevelop)) {
    mEnhancePane->initialize(step, apply);
    setEnabledPane(mDevelopFrame, false, true);
  } else if (step->pluginID() == q(kZRHBXPluginIDKestinWatermark) && mWatermark) {
    KLExportOrigImageInfo info = previewSourceInfo();
    if (mWatermark->initialize(step, apply, info) == 0) setEnabledPane(paneForID(ExportPaneWatermark), false, true);
  } else if (step->pluginID() == q(kZRHBXPluginIDKestinResize) && mResize) {
    KLExportOrigImageInfo info = previewSourceInfo();
    info.resolution = mResolution;
    info.files = mFiles;
    mResize->initialize(step, apply, getOrigSourceInfo(), &info, isPhotoSize);
  }
  if (apply) apply->Release();
}

// Writes the dialog's state into the job and stops at the first part that refuses, which leaves
// the job partly filled. accept() and createPreset() then drop such a job; reject() keeps it, with
// runExport off.
bool KLExportDlg::save(KLBatchJob* job) {
  if (!job) return false;
  const bool sourcesSaved = saveSrc(job);
  // The saved photo settings become the first step, ahead of what the panes add. The step is left
  // out when a module is the source and there is no file list.
  if (!mNDSettings.isEmpty() && (!mSourceModule || !mFiles.isEmpty())) {
    auto* step = new KLBatchStep();
    step->setPluginID(q(kZRHBXPluginIDProcess));
    step->setNonDestructiveSettings(mNDSettings);
    job->addStep(step);
    step->Release();
  }
  if (!sourcesSaved) return false;
  // Steps go in the order the run applies them: photo size, develop, effects, watermark,
  // then sharpening, tiling and gallery wrap in one finishing step.
  if (isPaneEnable(ExportPanePhotoSize) && !mResize->save(job, true)) return false;
  if (isPaneEnable(ExportPaneDevelop) && !mEnhancePane->save(job)) return false;
  if (isPaneEnable(ExportPaneEffects) && !mEffectsPane->save(job)) return false;
  if (isPaneEnable(ExportPaneWatermark) && !mWatermark->save(job)) return false;
  // The three finishing panes share one step, so with sharpening and tiling both on, save(job,
  // false) still runs once. The photo size step above comes from the same object with true.
  if ((isPaneEnable(ExportPaneSharpening) || isPaneEnable(ExportPaneGalleryWrap) || isPaneEnable(ExportPaneTiling)) &&
      !mResize->save(job, false))
    return false;
  return mDestination->save(job);
}

// Returns true when the job has a usable source. Files and documents count even with an empty
// list; a folder source needs a bookmark.
bool KLExportDlg::saveSrc(KLBatchJob* job) {
  job->sourceKind = mSourceKind;
  job->hostRun = mHostRun;
  if (mSourceKind == kBatchSourceFiles || mSourceKind == kBatchSourceDocument) {
    job->files = mFiles;
    job->sourceModule = mSourceModule;
    job->setSourceImage(mSourceDoc);
    if (mFiles.isEmpty()) return true;
    // The bookmark is for the folder of the first file: /photos/trip/a.jpg gives /photos/trip. The
    // one already held is reused if its path is the same.
    const QString folder = QFileInfo(mFiles.first().text()).absolutePath();
    if (mSourceFolderBookmark && mSourceFolderBookmark->path() == folder) {
      job->setSourceFolder(mSourceFolderBookmark);
      return true;
    }
    ZRBookmark* bookmark = nullptr;
    if (ZRBookmark::create(folder, true, bookmark) != 0 || !bookmark) return false;
    job->setSourceFolder(bookmark);
    bookmark->Release();
    return true;
  }
  if (mSourceFolderBookmark) {
    job->setSourceFolder(mSourceFolderBookmark);
    return true;
  }
  // The message is for a job that is going to run. reject() clears runExport before it calls
  // save(), so cancelling without a source stays silent.
  if (job->runExport) {
    MavrelMessageBox::warning(messageParent(), mServices.hostConfig().productName(),
                              tr("A source needs to be chosen."));
  }
  return false;
}

void KLExportDlg::accept() {
  auto* job = new KLBatchJob(mServices);
  job->setPluginMgr(mPluginMgr);
  job->hostRun = mHostRun;
  job->host = mHost;
  job->rememberSettings = mRememberSettings;
  if (!save(job)) {
    // The dialog stays open; the refused job is not kept.
    job->Release();
    return;
  }
  // The earlier job is given up only after the new one was saved, so a refused save leaves mJob as
  // it was.
  if (mJob) mJob->Release();
  mJob = job;
  mServices.settings().mBatchShowFilesWhenDone = mDestination->getShowFilesWhenDone();
  QDialog::accept();
}

void KLExportDlg::reject() {
  auto* job = new KLBatchJob(mServices);
  job->setPluginMgr(mPluginMgr);
  job->hostRun = mHostRun;
  job->host = mHost;
  job->rememberSettings = mRememberSettings;
  // Must be set before save(), because saveSrc() reads it to decide whether to warn.
  job->runExport = false;
  if (mJob) mJob->Release();
  // Stored before save() and whatever save() answers, so that createJob() has a job to return
  // after a cancel.
  mJob = job;
  if (save(job)) mServices.settings().mBatchShowFilesWhenDone = mDestination->getShowFilesWhenDone();
  QDialog::reject();
}

ZRImageFormatType KLExportDlg::getTilingFileType() const { return mDestination->getDestFileType(); }

QString KLExportDlg::getTilingFileName() const { return mDestination->getDestFileName(); }

int32_t KLExportDlg::getResizeImage(const QString& moduleID, KLDoc* doc, HBXPreset* preset, __ZRProgress* progress) {
  if (!doc) return -1;
  // The wrapper lives on the stack and is valid for the length of this call.
  const KLBatchDoc batchDoc{doc, doc->hasDocOption16Bit(), doc->depth()};
  return pluginMgr()->getResizeImage(moduleID, &batchDoc, preset, progress);
}
