/*
 * Carries an album command from the undo stack to its catalogue work and back. redo() and undo()
 * set the direction and call executeCommand; runBehindProgress starts the job, and run() picks
 * runRedo or runUndo. The outcome travels back in mResult.
 */
#include "BRUndoCmdAlbum.h"

#include "BRController.h"
#include "BRPlugin.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRWidgets/MavrelProgressMgr.h>

BRUndoCmdAlbum::BRUndoCmdAlbum(const BRAlbumServices& services, const char* name, BRController* controller,
                               const ZRExploreKey& album, const QList<ZRExploreKey>& keys)
    : mServices(services), mController(controller), mAlbum(album), mKeys(keys) {
  setObjectName(QString::fromLatin1(name));
}

BRUndoCmdAlbum::~BRUndoCmdAlbum() { wait(); }

void BRUndoCmdAlbum::redo() {
  // Set before the job starts, since run() reads it there. It begins as true, so calling
  // executeCommand directly does a redo.
  mRedo = true;
  if (executeCommand() != 0) mServices.browse().clearUndoStack();
}

void BRUndoCmdAlbum::undo() {
  mRedo = false;
  if (executeCommand() != 0) mServices.browse().clearUndoStack();
}

int32_t BRUndoCmdAlbum::runBehindProgress(const QString& stage, int steps) {
  MavrelProgressMgr* progress = &mServices.progress();
  progress->setTitle(text());
  const bool begun =
      progress->beginProgress(mController != nullptr ? mController->hostWindow() : nullptr, nullptr,
                              kMavrelProgressTypeStages) == 0;
  if (begun) {
    progress->setCancelEnabled(false);
    progress->beginStage(0, stage, steps);
  }
  // The job starts even when the window could not be opened; the main thread then just blocks in
  // wait().
  start();
  if (begun) {
    progress->runProgress();
    progress->endProgress();
  }
  wait();
  return mResult;
}

void BRUndoCmdAlbum::run() {
  ZRExploreService* service = mServices.catalogueAddRef();
  MavrelProgressMgr* progress = &mServices.progress();
  if (service == nullptr) {
    mResult = kZRObjectNotObtainedErr;
    ZRLogEvent(mResult, "BRUndoCmdAlbum", __LINE__);
  } else {
    mResult = mRedo ? runRedo(service, progress) : runUndo(service, progress);
    service->Release();
  }
  // Reached without a service too, so the main thread's progress loop is ended on failure as well.
  progress->endProgress();
}
