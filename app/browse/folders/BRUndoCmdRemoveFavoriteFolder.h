// BRUndoCmdRemoveFavoriteFolder: the undoable removal of a catalogued folder. Each redo
// and undo runs the catalogue work on the command's job on a pool worker behind a modal progress
// window (cancelling disabled) and waits for it, so the job never outlives one step;
// the pane is refreshed on the main thread afterwards. A failed step clears the browse
// undo stack.
//
// Threads: constructed, pushed, redone and undone on the main thread; run() on a pool worker.
#pragma once

#include "BRServices.h"

#include <ZRQtBase/ZRQtPath.h>

#include <ZRQtBase/ZRQtJob.h>
#include <QUndoCommand>

#include <functional>
#include <stdint.h>

class BRController;
class IBRFoldersPane;

class BRUndoCmdRemoveFavoriteFolder : public QUndoCommand, public ZRQtJob {
 public:
  // Stops preview generation for the photos below the folder (the controller's preview
  // generator); called on the command's job after a successful removal.
  typedef std::function<void(const ZRQtPath& folder)> PreviewStopper;

  // The command asks the browse module's `services` (copied).
  BRUndoCmdRemoveFavoriteFolder(const BRServices& services, BRController* controller, IBRFoldersPane* pane,
                                const ZRQtPath& path);
  ~BRUndoCmdRemoveFavoriteFolder() override;

  void setPreviewStopper(const PreviewStopper& stopper) { mStopPreviews = stopper; }

  void redo() override;
  void undo() override;
  // Runs the step behind the progress window; its result.
  int32_t executeCommand();
  int32_t result() const { return mResult; }

 protected:
  void run() override;

 private:
  void runRedo();
  void runUndo();

  const BRServices mServices;
  bool mRedo = true;
  int32_t mResult = 0;  // written by the thread, read after it was waited for
  IBRFoldersPane* mPane;
  BRController* mController;
  ZRQtPath mPath;
  PreviewStopper mStopPreviews;
};
