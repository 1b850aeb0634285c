/*
 * Feeds a list of files to one module, with mIndex as the cursor. start() switches the current
 * module out and opens the first file; the manager's pluginDeactivated signal then leads, through
 * a zero timer, to pluginFinishedWithImage(), which closes the document and lets
 * runPluginOnNextFile() take the next file. mStopping carries the verdict on the current file
 * between those steps: when set, the document is closed unsaved. stop() re-enables the modules,
 * returns to the earlier one and emits pluginWizardComplete().
 */
#include "KLPluginWizard.h"

#include "KLModuleWindow.h"
#include "KLOpenInfo.h"
#include "KLPluginMgr.h"
#include "KLSettings.h"

#include <HBX/HBXPreset.h>
#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <QTimer>

namespace {

QString q(CFStringRef s) { return ZRQtStringUtils::createQStringFromCFStringRef(s); }

// The run mode of a host application's request that names a personality.
constexpr HBXRunMode kRunModeWithPersonality = 2;

}  // namespace

KLPluginWizard* KLPluginWizard::sharedInstance() {
  static KLPluginWizard* instance = new KLPluginWizard();
  return instance;
}

KLPluginWizard::KLPluginWizard(KLPluginMgr* manager) : mManager(manager) {}

KLPluginWizard::~KLPluginWizard() { setPreset(nullptr); }

KLPluginMgr* KLPluginWizard::manager() const { return mManager != nullptr ? mManager : KLPluginMgr::sharedInstance(); }

// The new preset is retained before the old one is released, so passing the preset already held is
// harmless: its count goes from 1 to 2 and back to 1 instead of touching 0.
void KLPluginWizard::setPreset(HBXPreset* preset) {
  if (preset != nullptr) preset->AddRef();
  if (mPreset != nullptr) mPreset->Release();
  mPreset = preset;
}

void KLPluginWizard::setRunningFlag(bool running) {
  mRunning = running;
  // The main window refuses to close while the wizard runs.
  if (KLModuleWindow* window = manager()->mainWindow()) window->setModuleWizardRunning(running);
}

// A preset set before this call is kept and handed over from the first file on. An empty list
// completes inside this call, so a receiver has to be connected to pluginWizardComplete()
// beforehand.
void KLPluginWizard::start(const QStringList& files, const QString& moduleID, const QString& personality,
                           PluginWizardMode mode, HBXRunMode runMode) {
  mFiles = files;
  mModuleID = moduleID;
  mPersonality = personality;
  mIndex = 0;
  mStopping = false;
  mUnprocessed.clear();
  KLPluginMgr* modules = manager();
  mPreviousModuleID = modules->currentPlugin() != nullptr ? modules->currentPlugin()->info().pluginID : QString();
  mMode = mode;
  mRunMode = runMode;
  setRunningFlag(true);
  modules->setPluginsEnabled(false, -1);
  KLPluginSwitchInfo empty(q(kZRHBXPluginIDEmpty));
  empty.personalityID = personality;
  empty.mode = kSwitchPluginModeNow;
  modules->switchToPluginID(empty);
  // Connected after the switch to the empty module, so a deactivation signalled during that switch
  // is not taken for the end of the first file.
  connect(modules, &KLPluginMgr::pluginDeactivated, this, &KLPluginWizard::pluginDeactivatedSlot, Qt::UniqueConnection);
  runPluginOnNextFile();
}

void KLPluginWizard::runPluginOnNextFile() {
  KLPluginSwitchInfo request(mModuleID);
  request.personalityID = mPersonality;
  if (!mRunning) {
    mStopping = false;
    stop(false);
    return;
  }
  const bool editing = mModuleID == q(kZRHBXPluginIDProcess);
  // With three files and the editing module, the second pass has mIndex 1: the run is done and
  // files 1 and 2 go to mUnprocessed.
  const bool done = editing ? (mIndex != 0 || mFiles.isEmpty()) : mIndex >= mFiles.size();
  if (done) {
    // The editing module edits one photo: the files after the first are not processed.
    for (int i = mIndex; i < mFiles.size(); ++i) mUnprocessed.append(mFiles.at(i));
    mStopping = false;
    stop(false);
    return;
  }
  mStopping = false;
  request.reedit = false;
  request.setPreset(mPreset);
  const QString file = mFiles.at(mIndex);
  if (!openFile(file)) {
    ZRLogUTF8("KLPluginWizard: %s did not open\n", file.toUtf8().constData());
  } else if (manager()->switchToPluginID(request)) {
    return;
  }
  // A file that did not open or whose switch was refused takes the same path as a cancelled one:
  // closed unsaved if it is the current document, listed as unprocessed, then the next file.
  mStopping = true;
  scheduleFinished();
}

bool KLPluginWizard::openFile(const QString& file) {
  KLPluginDocSide* docs = manager()->docSide();
  if (docs == nullptr) return false;
  KLOpenInfo open;
  open.mPhotoPaths = QStringList{file};
  open.mRunMode = mRunMode;
  // The photo itself is edited, as a smart photo in smart mode, without asking how.
  open.mEditOptions = manager()->context().settings().mDocEditOptions;
  open.mEditOptions.mSmart = mMode == kPluginWizardModeSmart;
  open.setActionNoUI(kKLDocEditOriginal);
  open.mPluginID = mModuleID;
  if (mRunMode == kRunModeWithPersonality && !mPersonality.isEmpty()) open.mPersonality = true;
  return docs->loadDocs(open) > 0;
}

// Going through the event loop lets the module's deactivation return before its document is
// closed, and keeps a long run of failing files from nesting calls.
void KLPluginWizard::scheduleFinished() {
  QTimer::singleShot(0, this, &KLPluginWizard::pluginFinishedWithImage);
}

void KLPluginWizard::pluginDeactivatedSlot(const KLPluginDeactivateInfo& info) {
  if (!mRunning) return;
  if (info.requestedMode == kHBXExitModeCancel) {
    mStopping = true;
    scheduleFinished();
    return;
  }
  // The first preset obtained stays for the whole run; later files do not replace it.
  if (info.pluginID == mModuleID && mPreset == nullptr) setPreset(info.preset());
  if (info.requestedMode != kHBXExitModeLeave) scheduleFinished();
}

void KLPluginWizard::pluginFinishedWithImage() {
  if (!mRunning) return;
  const QString file = mIndex < mFiles.size() ? mFiles.at(mIndex) : QString();
  KLPluginDocSide* docs = manager()->docSide();
  // Held by value because both paths are still needed after closeCurrent() has closed the
  // document.
  const KLPluginDocState doc = docs != nullptr ? docs->currentDocument() : KLPluginDocState();
  // Compared in the composed form: the same name may arrive decomposed from a peer.
  const bool same = doc.exists && !doc.originalPath.isEmpty() &&
                    doc.originalPath.normalized(QString::NormalizationForm_C) ==
                        file.normalized(QString::NormalizationForm_C);
  bool processed = false;
  // A cancel costs this one file, not the run: runPluginOnNextFile() clears mStopping again.
  if (same && mStopping) {
    docs->closeCurrent(KLPluginDocSide::kCloseWithoutSaving);
  } else if (same) {
    // The result is recorded once it has been written.
    processed = docs->closeCurrent(KLPluginDocSide::kSaveAndClose);
    if (processed) manager()->updateItemCompleted(doc.originalPath, doc.path);
  }
  if (!processed) mUnprocessed.append(file);
  ++mIndex;
  runPluginOnNextFile();
}

void KLPluginWizard::stop(bool exitModule) {
  if (!mRunning) return;
  // Cleared first, so that calls coming back during the steps below return at once.
  setRunningFlag(false);
  setPreset(nullptr);
  KLPluginMgr* modules = manager();
  disconnect(modules, &KLPluginMgr::pluginDeactivated, this, &KLPluginWizard::pluginDeactivatedSlot);
  modules->setPluginsEnabled(true, -1);
  if (exitModule) modules->exitPlugin2(kHBXExitModeCancel, kSwitchPluginModeNow, false);
  if (!mPreviousModuleID.isEmpty()) {
    KLPluginSwitchInfo previous(mPreviousModuleID);
    modules->switchToPluginID(previous);
  }
  if (!mUnprocessed.isEmpty())
    ZRLogUTF8("KLPluginWizard: %d file(s) not processed\n", static_cast<int>(mUnprocessed.size()));
  emit pluginWizardComplete();
}
