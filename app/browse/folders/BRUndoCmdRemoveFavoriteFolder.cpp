/*
 * Removes a folder from the catalogue, or adds it back on undo, on a worker thread while a
 * progress display is up. Both directions set mRedo and go through executeCommand, which starts
 * the thread, waits for it, and then updates the folders pane and the recent pane on the calling
 * thread. A non-zero result clears the browse undo stack.
 */
#include "BRUndoCmdRemoveFavoriteFolder.h"

#include "BRController.h"
#include "BRPlugin.h"
#include "BRRecentPane.h"
#include "IBRFoldersPane.h"
#include "KLSourcesModel.h"

#include <ZRCore/ZRLog.h>
#include <ZRWidgets/MavrelProgressMgr.h>

#include <QCoreApplication>

BRUndoCmdRemoveFavoriteFolder::BRUndoCmdRemoveFavoriteFolder(const BRServices& services, BRController* controller,
                                                             IBRFoldersPane* pane, const ZRQtPath& path)
    : mServices(services), mPane(pane), mController(controller), mPath(path) {
  setObjectName(QStringLiteral("BRUndoCmdRemoveFavoriteFolder"));
}

// A QThread must not be destroyed while it runs, so its end is awaited here.
BRUndoCmdRemoveFavoriteFolder::~BRUndoCmdRemoveFavoriteFolder() { wait(); }

void BRUndoCmdRemoveFavoriteFolder::redo() {
  mRedo = true;
  if (executeCommand() != 0) {
    mServices.browsePlugin().clearUndoStack();
  }
}

void BRUndoCmdRemoveFavoriteFolder::undo() {
  mRedo = false;
  if (executeCommand() != 0) {
    mServices.browsePlugin().clearUndoStack();
  }
}

int32_t BRUndoCmdRemoveFavoriteFolder::executeCommand() {
  const QString stage = mRedo ? QCoreApplication::translate("QThread", "Removing Cataloged Folder")
                              : QCoreApplication::translate("QThread", "Undo Removing Cataloged Folder");
  // Reset on each run because runUndo writes a result only on failure; an earlier -1 would
  // otherwise remain.
  mResult = 0;
  MavrelProgressMgr* progress = &mServices.progress();
  progress->setTitle(text());
  const bool begun = progress->beginProgress(mServices.dialogParent()) == 0;
  if (begun) {
    progress->setCancelEnabled(false);
    progress->beginStage(0, stage, 0);
  }
  start();
  if (begun) {
    progress->runProgress();
    progress->endProgress();
  }
  // Without a progress display this is the only wait. In both cases mResult may be read only after
  // it, once the worker has ended.
  wait();
  if (mPane != nullptr) {
    // The sources are refreshed after a failure too, but the folder is selected only when an undo
    // succeeded.
    mPane->refreshSources();
    if (!mRedo && mResult == 0) mPane->selectPath(mPath, 0);
  }
  // Recent entries inside the folder can be opened only while it is catalogued.
  if (BRRecentPane* recent = mResult == 0 && mController != nullptr ? mController->recentPane() : nullptr) {
    if (mRedo)
      recent->onFavoriteRemoved(mPath);
    else
      recent->onFavoriteAdded(mPath);
  }
  return mResult;
}

void BRUndoCmdRemoveFavoriteFolder::run() {
  if (mRedo)
    runRedo();
  else
    runUndo();
  // Called from the worker thread whatever the outcome, as the early returns in runRedo and
  // runUndo also lead back here.
  mServices.progress().endProgress();
}

void BRUndoCmdRemoveFavoriteFolder::runRedo() {
  ZRLogUTF8("BRUndoCmdRemoveFavoriteFolder::redo()\n");
  if (mPane == nullptr || mPath.isEmpty()) return;
  // Only catalogue work here: the sources model queues its usage tracking to the main
  // thread, and the pane is refreshed there once this thread has ended.
  mResult = KLSourcesModel::removeFavorite(mPath);
  // Runs on the worker thread, and only once the folder has left the catalogue.
  if (mResult == 0 && mStopPreviews) mStopPreviews(mPath);
}

void BRUndoCmdRemoveFavoriteFolder::runUndo() {
  ZRLogUTF8("BRUndoCmdRemoveFavoriteFolder::undo()\n");
  if (mPane == nullptr || mPath.isEmpty()) return;
  // addFavorite reports only success or failure, so a failure becomes -1 for executeCommand.
  if (!KLSourcesModel::addFavorite(mPath)) mResult = -1;
}
