/*
 * Carries out deleting, renaming and editing of smart albums as undo steps. Renames go through the
 * pane and deletes call the catalogue directly, but a save runs on the command's own job: the main
 * thread starts it behind the progress window, run() leaves its code in mSaveResult, and the main
 * thread reads that code once the wait is over. Each redo or undo then sets mResult, and
 * reportAndClear() turns a failure into a message and an emptied undo stack. Rows are touched
 * after the catalogue has answered, not from run().
 */
#include "BRUndoCmdSmartAlbum.h"

#include "BRAlbumsPane.h"
#include "BRPlugin.h"
#include "BRSmartAlbumDialog.h"
#include "KLPhotoErrorReport.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtExplore/ZRExploreSmartAlbumProxy.h>
#include <ZRWidgets/MavrelProgressMgr.h>

#include <QCoreApplication>

namespace {

// The context is part of the translation lookup key, so a text moved from trThread() to
// trCommand() would be looked up under another context.
QString trThread(const char* text) { return QCoreApplication::translate("QThread", text); }
QString trCommand(const char* text) { return QCoreApplication::translate("BRUndoCmdSmartAlbum", text); }

// Hands the code back unchanged so that a call can be wrapped in place. The caller passes its own
// __LINE__, which makes the log point at the failing call and not at this helper.
int32_t logged(int32_t code, int line) {
  if (code != 0 && code != kUserCancelledErr) ZRLogEvent(code, "BRUndoCmdSmartAlbum", line);
  return code;
}

// Reported once where it happened, and nothing is left to undo. A cancel is neither.
void reportAndClear(const BRAlbumServices& services, int32_t code, const QString& title, const QString& name) {
  if (code == 0 || code == kUserCancelledErr) return;
  KLPhotoErrorReport::show(code, title, name);
  services.browse().clearUndoStack();
}

// Runs the thread behind the progress window and waits for it.
void runBehindProgress(const BRAlbumServices& services, ZRQtJob* thread, const QString& title, bool cancel,
                       const QString& stage) {
  MavrelProgressMgr* progress = &services.progress();
  progress->setTitle(title);
  // A return of 0 means the window came up. Otherwise the job still runs, and the main thread just
  // blocks in wait() below without showing progress.
  const bool begun = progress->beginProgress(services.dialogParent(), nullptr, kMavrelProgressTypeStages) == 0;
  if (begun) {
    progress->setCancelEnabled(cancel);
    if (!stage.isEmpty()) progress->beginStage(0, stage, 0);
  }
  thread->start();
  if (begun) {
    progress->runProgress();
    progress->endProgress();
  }
  // Needed even after the progress loop has ended: run() calls endProgress() as its last step
  // while the job is still finishing, and callers read mSaveResult as soon as this function
  // returns.
  thread->wait();
}

// Null when the progress window could not be begun, so the save then runs without a progress
// record.
__ZRProgress* progressRecord(MavrelProgressMgr* progress) {
  return progress->progressRunning() ? progress->progress() : nullptr;
}

}  // namespace

// ---- Delete ------------------------------------------------------------------------------------------

BRUndoCmdDeleteSmartAlbum::BRUndoCmdDeleteSmartAlbum(const BRAlbumServices& services, BRController* controller,
                                                     BRAlbumsPane* pane, ZRExploreSearchParams* smartAlbum)
    : mServices(services), mController(controller), mPane(pane), mSmartAlbum(smartAlbum) {
  if (mSmartAlbum != nullptr) mSmartAlbum->AddRef();
  setObjectName(QStringLiteral("BRUndoCmdDeleteSmartAlbum"));
}

BRUndoCmdDeleteSmartAlbum::~BRUndoCmdDeleteSmartAlbum() {
  // Must happen here and not in a base class: run() uses this class's members, which are gone once
  // this destructor has finished.
  wait();
  if (mSmartAlbum != nullptr) mSmartAlbum->Release();
}

void BRUndoCmdDeleteSmartAlbum::redo() {
  ZRExploreService* service = mServices.catalogue();
  if (mSmartAlbum == nullptr) {
    mResult = 1003;
  } else if (service == nullptr) {
    mResult = logged(kZRObjectNotObtainedErr, __LINE__);
  } else {
    mResult = logged(service->deleteSmartAlbum(mSmartAlbum), __LINE__);
    // The row goes only after the catalogue has deleted the album, so a failed delete leaves it in
    // the pane. The command's own reference keeps the object alive for the name below and for a
    // later undo.
    if (mResult == 0 && mPane != nullptr) mPane->removeSmartAlbumFromView(mSmartAlbum);
  }
  reportAndClear(mServices, mResult, trCommand("Delete Smart Album"),
                 mSmartAlbum != nullptr ? mSmartAlbum->name() : QString());
}

void BRUndoCmdDeleteSmartAlbum::undo() {
  if (mSmartAlbum == nullptr) {
    mResult = 1003;
  } else {
    // Blocks until the job has finished, so the row is added back on the main thread and only for
    // an album that was really stored.
    mResult = saveSmartAlbum();
    if (mResult == 0 && mPane != nullptr) mPane->addSmartAlbumToView(mSmartAlbum, true);
  }
  reportAndClear(mServices, mResult, trCommand("Restore Smart Album"),
                 mSmartAlbum != nullptr ? mSmartAlbum->name() : QString());
}

int32_t BRUndoCmdDeleteSmartAlbum::saveSmartAlbum() {
  // Reset before the job starts, since run() may leave it untouched and a code from an earlier
  // undo would otherwise be returned again.
  mSaveResult = 0;
  runBehindProgress(mServices, this, trThread("Saving Smart Album"), false, QString());
  return mSaveResult;
}

void BRUndoCmdDeleteSmartAlbum::run() {
  // This variant hands over a reference, which keeps the service alive while the worker uses it.
  // It is released below on the path that got one.
  ZRExploreService* service = mServices.catalogueAddRef();
  if (service == nullptr) {
    mSaveResult = logged(kZRObjectNotObtainedErr, __LINE__);
  } else {
    if (mSmartAlbum != nullptr)
      mSaveResult = logged(service->saveSmartAlbum(mSmartAlbum, true, progressRecord(&mServices.progress())), __LINE__);
    // The delete took the proxy item with it: the albums overview lists the smart album
    // through it.
    if (mSaveResult == 0 && mSmartAlbum != nullptr) {
      auto* proxy = new ZRExploreSmartAlbumProxy(mSmartAlbum);
      QString error;
      // The result is logged but not put in mSaveResult: once the album itself is saved, undo()
      // counts as done and adds the row again.
      logged(service->update(proxy, kExploreUpdateItem, nullptr, error), __LINE__);
      proxy->Release();
    }
    service->Release();
  }
  // Reached on each path, also when no service was obtained, because the main thread may be
  // sitting in runProgress() until the progress is ended.
  mServices.progress().endProgress();
}

// ---- Rename ------------------------------------------------------------------------------------------

BRUndoCmdRenameSmartAlbum::BRUndoCmdRenameSmartAlbum(const BRAlbumServices& services, BRController* controller,
                                                     BRAlbumsPane* pane, ZRExploreSearchParams* smartAlbum)
    : mServices(services), mPane(pane), mController(controller), mSmartAlbum(smartAlbum) {
  if (mSmartAlbum != nullptr) mSmartAlbum->AddRef();
}

BRUndoCmdRenameSmartAlbum::~BRUndoCmdRenameSmartAlbum() {
  if (mSmartAlbum != nullptr) mSmartAlbum->Release();
}

// Both names must have been set before the command is pushed, as the push runs redo() at once.
// Undo is the same call with the names swapped: "A" to "B" becomes "B" to "A".
void BRUndoCmdRenameSmartAlbum::redo() { rename(mOldName, mNewName); }

void BRUndoCmdRenameSmartAlbum::undo() { rename(mNewName, mOldName); }

void BRUndoCmdRenameSmartAlbum::rename(const QString& from, const QString& to) {
  // Without a pane nothing is renamed and the command fails. The report names the album by the
  // name it had before this step.
  mResult = mPane != nullptr ? mPane->renameSmartAlbum(mSmartAlbum, from, to) : kZRObjectNotObtainedErr;
  reportAndClear(mServices, mResult, trCommand("Rename Smart Album"), from);
}

// ---- Edit --------------------------------------------------------------------------------------------

BRUndoCmdEditSmartAlbum::BRUndoCmdEditSmartAlbum(const BRAlbumServices& services, BRAlbumsPane* pane,
                                                 ZRExploreSearchParams* smartAlbum)
    : mServices(services), mPane(pane), mSmartAlbum(smartAlbum) {
  if (mSmartAlbum != nullptr) mSmartAlbum->AddRef();
  setObjectName(QStringLiteral("BRUndoCmdEditSmartAlbum"));
}

BRUndoCmdEditSmartAlbum::~BRUndoCmdEditSmartAlbum() {
  wait();
  if (mSmartAlbum != nullptr) mSmartAlbum->Release();
}

void BRUndoCmdEditSmartAlbum::redo() {
  if (mSmartAlbum == nullptr) {
    mResult = 1003;
    return;
  }
  // True on the first redo, and again after a cancelled dialog, because mEdited is set only once
  // the user has confirmed.
  if (!mEdited) {
    BRSmartAlbumDialog dialog(mServices, mServices.dialogParent());
    BRAlbumsPane* pane = mPane;
    // The check accepts a name that the pane does not have yet, and accepts any name when there is
    // no pane.
    dialog.setNameCheck([pane](const QString& name) { return pane == nullptr || !pane->smartAlbumExist(name); });
    mOldName = mSmartAlbum->name();
    // Copied before the dialog opens, because the dialog works on the pane's object itself;
    // afterwards the old state could no longer be read from it.
    mBefore = *mSmartAlbum;
    ZRExploreSearchParams* edited = mSmartAlbum;
    if (!dialog.run(edited)) {
      mResult = kUserCancelledErr;
      return;
    }
    mAfter = *mSmartAlbum;
    mNewName = mSmartAlbum->name();
    mEdited = true;
  }
  // On the first redo the object already holds mAfter, so the copy inside store() changes nothing.
  // On a redo after an undo, that copy is what brings the edit back.
  mResult = store(mAfter, mBefore);
  reportAndClear(mServices, mResult, trCommand("Edit Smart Album"), mOldName);
}

void BRUndoCmdEditSmartAlbum::undo() {
  if (mSmartAlbum == nullptr) {
    mResult = 1003;
    return;
  }
  mResult = store(mBefore, mAfter);
  reportAndClear(mServices, mResult, trCommand("Edit Smart Album"), mNewName);
}

int32_t BRUndoCmdEditSmartAlbum::store(const ZRExploreSearchParams& state, const ZRExploreSearchParams& fallback) {
  // The object keeps its id: a copy of either state carries the same one.
  *mSmartAlbum = state;
  // The state is copied into the object first because run() writes mSmartAlbum and knows nothing
  // of `state`.
  const int32_t result = save();
  // Example: an edit renames "Trip" to "Rome" and the save fails. The object goes back to "Trip",
  // and the pane calls below then show "Trip". They run after success and failure alike, so the
  // row follows whatever the object ends up holding.
  if (result != 0) *mSmartAlbum = fallback;
  if (mPane != nullptr) {
    mPane->setSmartAlbumNameInView(mSmartAlbum);
    mPane->smartAlbumChanged(mSmartAlbum);
  }
  return result;
}

int32_t BRUndoCmdEditSmartAlbum::save() {
  mSaveResult = 0;
  runBehindProgress(mServices, this, text(), true, trThread("Saving the Smart Album"));
  return mSaveResult;
}

void BRUndoCmdEditSmartAlbum::run() {
  // One write stores the name and the criteria: the catalogue keeps the smart album by its
  // id and its proxy item follows the name.
  ZRExploreService* service = mServices.catalogueAddRef();
  if (service == nullptr) {
    mSaveResult = logged(kZRObjectNotObtainedErr, __LINE__);
  } else {
    // Reads the object without a null check of its own: redo() and undo() return early on a null
    // album, before store() and save() are reached.
    mSaveResult = logged(service->saveSmartAlbum(mSmartAlbum, true, progressRecord(&mServices.progress())), __LINE__);
    service->Release();
  }
  mServices.progress().endProgress();
}
