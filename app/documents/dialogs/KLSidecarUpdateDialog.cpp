/*
 * Settles which settings win for a photo whose sidecar changed, trying stored answers before
 * showing a message box: first the "always update" setting, then the folder's stored choice.
 * runOnMainThread is the way in; it calls decideHere directly on the main thread, or posts it
 * there with a Handover and blocks until it is answered or given up. decideHere looks at the
 * browse view and the busy state, and run shows the box and stores or clears the folder's choice.
 * The caller's two flags are written only when the result is true.
 */
#include "KLSidecarUpdateDialog.h"

#include "KLSettings.h"

#include <HBX/HBXBrowseServices.h>
#include <HBX/HBXHost.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRWidgets/MavrelMessageBox.h>
#include <ZRWidgets/MavrelProgressMgr.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRProcess.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

KLSidecarUpdateDialog* KLSidecarUpdateDialog::sDialog = nullptr;
QMutex KLSidecarUpdateDialog::sDialogMutex;

const std::function<bool(const ZRQtPath&, bool&, bool&)> kKLSidecarUpdateDialogFunc =
    [](const ZRQtPath& photo, bool& useLocalSettings, bool& updateFromSidecar) {
      return KLSidecarUpdateDialog::runOnMainThread(photo, useLocalSettings, updateFromSidecar);
    };

namespace {

// Atomic because asking threads read it while setPickUpTimeout may store a new value. It limits
// the wait for the question to be taken up, not the time the user has to answer.
std::atomic<int64_t> gPickUpMilliseconds{100};

// A question handed from another thread to the main thread. Guarded by its mutex; shared by
// the asker and the posted call, so whichever goes last frees it.
struct Handover {
  std::mutex mutex;
  std::condition_variable changed;
  // takenUp and abandoned exclude each other: each side sets its own flag under the mutex after
  // looking at the other's, so an abandoned question is never shown.
  bool takenUp = false;   // the main thread has begun with it
  bool abandoned = false; // the asker stopped waiting before that
  bool answered = false;
  bool goOn = false;
  KLSidecarUpdateDialog::Params params;
};

}  // namespace

void KLSidecarUpdateDialog::initialize(const KLAppContext& context, QObject* parent) {
  // A second call keeps the first instance and ignores its arguments.
  if (!sDialog) sDialog = new KLSidecarUpdateDialog(context, parent);
}

KLSidecarUpdateDialog* KLSidecarUpdateDialog::instance() { return sDialog; }

void KLSidecarUpdateDialog::setPickUpTimeout(std::chrono::milliseconds timeout) {
  gPickUpMilliseconds = timeout.count();
}

KLSidecarUpdateDialog::KLSidecarUpdateDialog(const KLAppContext& context, QObject* parent)
    : QObject(parent),
      mWindowHost(context, &KLAppContext::windowHost),
      mCatalogue(context, &KLAppContext::explore),
      mProgress(context, &KLAppContext::progress),
      mSettings(context, &KLAppContext::settings),
      mDialogParent(context, &KLAppContext::dialogParent) {}

KLSidecarUpdateDialog::~KLSidecarUpdateDialog() {
  if (sDialog == this) sDialog = nullptr;
}

bool KLSidecarUpdateDialog::runOnMainThread(const ZRQtPath& photo, bool& useLocalSettings, bool& updateFromSidecar) {
  // The dialog is made before the settings service that asks starts, and goes only after
  // it has stopped: without one there is no window and nothing to read the choice from.
  KLSidecarUpdateDialog* dialog = sDialog;
  if (!dialog) {
    useLocalSettings = false;
    updateFromSidecar = false;
    return true;
  }
  // Read on the calling thread, before anything is posted. useLocalSettings keeps the value the
  // caller passed in.
  if (dialog->mSettings().alwaysUpdateFromSidecar()) {
    updateFromSidecar = true;
    return true;
  }
  // Both flags start false here, so the caller's incoming values do not reach the question and are
  // overwritten when the answer is to go on.
  Params params;
  params.name = photo.baseName();
  if (ZRProcessGetIsMainThread()) {
    const bool goOn = dialog->decideHere(photo, params);
    if (goOn) {
      useLocalSettings = params.useLocalSettings;
      updateFromSidecar = params.updateFromSidecar;
    }
    return goOn;
  }
  auto handover = std::make_shared<Handover>();
  handover->params = params;
  // photo is captured by copy because the caller's reference may be gone when the call runs after
  // a timeout. With dialog as context object, Qt drops the queued call if the dialog is destroyed
  // first; the asker then times out.
  QMetaObject::invokeMethod(
      dialog,
      [dialog, handover, photo]() {
        {
          std::lock_guard<std::mutex> lock(handover->mutex);
          if (handover->abandoned) return;
          handover->takenUp = true;
        }
        Params asked = handover->params;
        // Runs without the mutex, on a copy of the params: the box can stay open for long, and the
        // asker needs the mutex to wake at its deadline.
        const bool goOn = dialog->decideHere(photo, asked);
        std::lock_guard<std::mutex> lock(handover->mutex);
        handover->params = asked;
        handover->goOn = goOn;
        handover->answered = true;
        handover->changed.notify_all();
      },
      Qt::QueuedConnection);
  std::unique_lock<std::mutex> lock(handover->mutex);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(gPickUpMilliseconds.load());
  // Setting takenUp does not notify, so the asker may notice it only at the deadline. Taken up at
  // 40 ms and answered after 5 s, this wait ends at 100 ms with takenUp true and the next one
  // lasts until the answer.
  if (!handover->changed.wait_until(lock, deadline, [&] { return handover->takenUp || handover->answered; })) {
    // The main thread is busy elsewhere (perhaps waiting for this thread): not now.
    handover->abandoned = true;
    return false;
  }
  handover->changed.wait(lock, [&] { return handover->answered; });
  if (!handover->goOn) return false;
  useLocalSettings = handover->params.useLocalSettings;
  updateFromSidecar = handover->params.updateFromSidecar;
  return true;
}

bool KLSidecarUpdateDialog::decideHere(const ZRQtPath& photo, Params& params) {
  HBXHost* host = mWindowHost();
  HBXBrowseServices* services = host ? host->getBrowseServices() : nullptr;
  if (services) {
    ZRExploreService* catalogue = mCatalogue();
    ZRExploreKey folder;
    // Without a catalogue the result counts as success and folder stays as constructed.
    const int32_t result = catalogue ? catalogue->keyFromPath(photo.pathOnly(), folder) : 0;
    // A failed lookup goes on with both flags false; a cancelled one does the same but is not
    // logged.
    if (result != 0) {
      if (result != kUserCancelledErr) ZR_LOG_EVENT(result);
      return true;
    }
    if (folder.isValid() && !services->isFolderInView(folder)) return false;
    bool local = false, fromSidecar = false;
    services->getFolderSidecarSettings(local, fromSidecar);
    // Both false means that no choice is stored for the folder, so the user has to be asked.
    if (local || fromSidecar) {
      params.useLocalSettings = local;
      params.updateFromSidecar = fromSidecar;
      return true;
    }
    mFolderKey = folder;
  }
  // A modal window or the progress window holds the user: not now.
  if (QApplication::activeModalWidget() || mProgress().progressRunning()) return false;
  // The box runs a nested event loop, in which another posted question can arrive. The modal
  // window check above turns it away before it reaches this non-recursive mutex, which this thread
  // already holds.
  QMutexLocker locker(&sDialogMutex);
  params.pending = true;
  run(params.name, params.useLocalSettings, params.updateFromSidecar, params.applyToAll);
  params.pending = false;
  return true;
}

void KLSidecarUpdateDialog::run(const QString& name, bool& useLocalSettings, bool& updateFromSidecar,
                                bool& applyToAll) {
  // Checked again because run can be called directly, and the setting may have changed while a
  // posted question waited.
  if (mSettings().alwaysUpdateFromSidecar()) {
    updateFromSidecar = true;
    return;
  }
  MavrelMessageBox box(mDialogParent());
  box.setWindowTitle(name);
  box.setText(tr("Update %1").arg(name));
  box.setInformativeText(tr("Changes to this photos's metadata or settings have been detected in its sidecar file. Do "
                            "you want to use the settings from the sidecar or update the sidecar file to match the "
                            "local settings?"));
  QPushButton* fromSidecar = box.addButton(tr("Update from Sidecar"), QMessageBox::AcceptRole);
  QPushButton* local = box.addButton(tr("Use Local Settings"), QMessageBox::AcceptRole);
  QCheckBox* all = box.insertCheckboxBelowText(tr("Apply to All"));
  box.exec();
  // Both buttons have the same role, so the clicked button itself is compared. If neither was
  // clicked, both flags stay as they came in.
  if (box.clickedButton() == local) useLocalSettings = true;
  if (box.clickedButton() == fromSidecar) updateFromSidecar = true;
  if (all->isChecked()) applyToAll = true;
  HBXHost* host = mWindowHost();
  if (HBXBrowseServices* services = host ? host->getBrowseServices() : nullptr) {
    // "Update from Sidecar" with "Apply to All" stores (false, true), which decideHere then takes
    // without asking. Otherwise (false, false) puts the folder back to being asked about.
    if (applyToAll) services->setFolderSidecarSettings(useLocalSettings, updateFromSidecar);
    else services->setFolderSidecarSettings(false, false);
  }
}
