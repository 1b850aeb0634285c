/*
 * Runs file operations as undoable commands. Each redo, the first run included, builds a new
 * operation from the stored item groups, applies it and keeps a copy of the items it processed.
 * Undo works from that kept result, not from the request, so it follows what really happened, even
 * after a run that failed halfway. The subclasses supply the two halves: the operation to run and
 * the one that reverses it.
 */
#include "KLFileOpUndoCmd.h"

#include "KLFileOpCopy.h"
#include "KLFileOpCreateFolder.h"
#include "KLFileOpDelete.h"
#include "KLFileOpMove.h"
#include "KLFileOpRecycle.h"
#include "KLFileOpRename.h"
#include "KLFileOpRestoreRecycle.h"
#include "KLFileOpService.h"

#include <ZRQtBase/ZRQtErrorText.h>
#include <ZRWidgets/MavrelMessageBox.h>

#include <ZRCore/ZRErrors.h>

#include <memory>

KLFileOpUndoCmd::KLFileOpUndoCmd(const KLFileOpServices& services, KLFileOpCmd command, KLFileOpItemGroups* groups)
    : mServices(services), mCommand(command) {
  setItemGroups(groups);
}

KLFileOpUndoCmd::~KLFileOpUndoCmd() {
  setItemGroups(nullptr);
  setRedoResult(nullptr);
}

// The new groups are retained before the old ones are released, so passing the object already held
// cannot destroy it. Null just drops the reference.
void KLFileOpUndoCmd::setItemGroups(KLFileOpItemGroups* groups) {
  if (groups) groups->AddRef();
  if (mItemGroups) mItemGroups->Release();
  mItemGroups = groups;
}

void KLFileOpUndoCmd::setRedoResult(KLFileOpItemGroups* groups) {
  if (groups) groups->AddRef();
  if (mRedoResult) mRedoResult->Release();
  mRedoResult = groups;
}

// One item with a destination is enough. KLFileOp::copyFile sets it only after the file is in
// place, so a copy of three files that fails on the third still counts as having done something.
bool KLFileOpUndoCmd::didAnything() const {
  if (!mRedoResult) return false;
  for (const KLFileOpItemGroup* group : mRedoResult->groups())
    for (const KLFileOpItem* item : group->items())
      if (!item->destination().isEmpty()) return true;
  return false;
}

void KLFileOpUndoCmd::redo() {
  std::unique_ptr<KLFileOp> operation(createFileOpForRedo());
  if (mCommand == kFileOpCmdCreateFolder) operation->setSynchronous(true);
  if (mRedoCount == 0) operation->setContext(mContext);
  mError = operation->apply();
  KLFileOpItemGroups* processed = operation->processedItemsCopy();
  // Stored before the error is looked at, so that a failed run's partial result can be undone. The
  // command takes its own reference, and the one returned with the copy is released next.
  setRedoResult(processed);
  processed->Release();
  if (mError != 0) {
    operation->reportError(mError, KLFileOp::operationText(mCommand));
    // Nothing done, nothing to undo; what was done stays undoable. The first run is the
    // push, after which the service reads the result and clears the stack itself.
    if (!didAnything() && mRedoCount > 0) setObsolete(true);
  }
  // Counted after a failure too: only the first run sees 0 above.
  ++mRedoCount;
}

void KLFileOpUndoCmd::undo() {
  mError = _undo();
  if (mError == 0) return;
  const QString operation = KLFileOp::operationText(mCommand);
  QString text;
  if (KLFileOp::isFileExistsError(mError)) {
    text = tr("Cannot undo %1\n\n There are files or folders blocking them from being returned to their original "
              "locations.")
               .arg(operation);
  } else if (KLFileOp::isNoSuchFileError(mError)) {
    text = tr("Cannot undo %1\n\n The files or folders cannot be found, they may have been moved or deleted.")
               .arg(operation);
  } else {
    // Both values go in with one arg call, so a "%1" inside the operation's name is not taken for
    // a placeholder.
    text = tr("Cannot undo %1\n\n The undo operation could not be performed because:\n\n%2")
               .arg(operation, ZRQtErrorText::instance()->getFileSystemErrorText(mError));
  }
  MavrelMessageBox::warning(mServices.fileOps.parentWindow(), tr("Undo Error"), text);
  // The stack drops the command once this returns: a half-undone operation is not redone.
  setObsolete(true);
}

namespace {

// Runs the operation once and hands back its result.
int32_t runOnce(KLFileOp* operation) {
  std::unique_ptr<KLFileOp> owned(operation);
  return owned->apply();
}

// The caller owns the returned reference in both cases and must release it. Without a result it
// gets empty groups instead of null.
KLFileOpItemGroups* flipped(KLFileOpItemGroups* groups) {
  return groups ? groups->createFlippedItems() : new KLFileOpItemGroups();
}

}  // namespace

// The recorded result matters here: a copy that kept both may have landed as "a 1.jpg", and
// deleting by the requested name would take the "a.jpg" that was there before.
int32_t KLFileOpUndoCmdCopy::_undo() {
  KLFileOpItemGroups* turned = flipped(mRedoResult);
  const int32_t result = runOnce(new KLFileOpDelete(mServices, turned, true));
  turned->Release();
  return result;
}

KLFileOp* KLFileOpUndoCmdCopy::createFileOpForRedo() { return new KLFileOpCopy(mServices, mItemGroups); }

int32_t KLFileOpUndoCmdMove::_undo() {
  KLFileOpItemGroups* turned = flipped(mRedoResult);
  const int32_t result = runOnce(new KLFileOpMove(mServices, turned));
  turned->Release();
  return result;
}

KLFileOp* KLFileOpUndoCmdMove::createFileOpForRedo() { return new KLFileOpMove(mServices, mItemGroups); }

// The result goes in unflipped, and as the command's own reference there is nothing to release
// afterwards.
int32_t KLFileOpUndoRecycle::_undo() { return runOnce(new KLFileOpRestoreRecycle(mServices, mRedoResult)); }

KLFileOp* KLFileOpUndoRecycle::createFileOpForRedo() { return new KLFileOpRecycle(mServices, mItemGroups); }

KLFileOpUndoCmdCreateFolder::KLFileOpUndoCmdCreateFolder(const KLFileOpServices& services, const ZRQtPath& parentFolder,
                                                         const ZRQtPath& newFolder)
    : KLFileOpUndoCmd(services, kFileOpCmdCreateFolder, nullptr) {
  // loadPath's reference is released once the command has its own, which is why the base class is
  // first given null.
  KLFileOpItemGroups* groups = KLFileOpItemGroups::loadPath(newFolder, kFileOpRolePrimary, parentFolder);
  setItemGroups(groups);
  groups->Release();
}

int32_t KLFileOpUndoCmdCreateFolder::_undo() {
  KLFileOpItemGroups* turned = flipped(mRedoResult);
  auto* operation = new KLFileOpDelete(mServices, turned, true);
  // Has to be set before runOnce, which applies the operation and destroys it. The redo of this
  // command runs synchronously as well.
  operation->setSynchronous(true);
  const int32_t result = runOnce(operation);
  turned->Release();
  return result;
}

KLFileOp* KLFileOpUndoCmdCreateFolder::createFileOpForRedo() { return new KLFileOpCreateFolder(mServices, mItemGroups); }

// Undo and redo share mNewPaths; the flipped groups and the last argument set the direction.
int32_t KLFileOpUndoCmdRename::_undo() {
  KLFileOpItemGroups* turned = flipped(mRedoResult);
  const int32_t result = runOnce(new KLFileOpRename(mServices, turned, mNewPaths, true));
  turned->Release();
  return result;
}

KLFileOp* KLFileOpUndoCmdRename::createFileOpForRedo() { return new KLFileOpRename(mServices, mItemGroups, mNewPaths, false); }
