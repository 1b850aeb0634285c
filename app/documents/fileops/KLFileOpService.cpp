/*
 * Stands between the user's request and the undoable command that carries it out. A request is
 * checked first for write permission, mounted volumes or a folder going into itself, then the user
 * is asked for a name or a confirmation where one is needed, and runCommand() puts the command on
 * the undo stack, which runs it. Permanent deletion is the exception and runs directly. The
 * registered delegate supplies the parent window and the write checks, and is told when operations
 * begin, complete and end.
 */
#include "KLFileOpService.h"

#include "KLAppServiceProvider.h"

#include "KLAppWindow.h"
#include "KLBatchRenameDialog.h"
#include "KLFileOpDelete.h"
#include "KLFileOpUndoCmd.h"
#include "KLFileUtils.h"
#include "KLRenameDialog.h"
#include "KLUtils.h"

#include <ZRQtBase/ZRQtPathUtils.h>
#include <ZRQtBase/ZRQtSysInfo.h>
#include <ZRWidgets/MavrelMessageBox.h>

#include <ZRCore/ZRErrors.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPushButton>

#include <limits>
#include <memory>

namespace {

// Returned when a request is turned down before a command is run; it differs from 0 and is
// separate from kUserCancelledErr.
constexpr int32_t kRefused = -1;

}  // namespace

KLFileOpService* KLFileOpService::sharedInstance() { return &KLAppServiceProvider::process("file operations").fileOps(); }

// With a limit of 1, pushing a command discards the one before it, so only the latest operation
// can be undone. QUndoStack accepts a limit only while it is empty, hence the call here.
KLFileOpService::KLFileOpService(const KLAppContext& appContext)
    : mServices(appContext, *this), mSettings(appContext, &KLAppContext::settings) { mUndoStack.setUndoLimit(1); }

KLFileOpService::~KLFileOpService() { setDelegate(nullptr); }

void KLFileOpService::setDelegate(KLFileOpServiceDelegate* delegate) {
  // Taking the new reference first keeps a delegate alive when it is registered again over itself.
  // Passing null unregisters, which is how the destructor gives up its reference.
  if (delegate) delegate->AddRef();
  if (mDelegate) mDelegate->Release();
  mDelegate = delegate;
}

QWidget* KLFileOpService::parentWindow() { return mDelegate ? mDelegate->parentWindow() : nullptr; }

// With no delegate registered, every path passes as writeable.
bool KLFileOpService::isPathWriteable(const ZRQtPath& path) { return mDelegate ? mDelegate->isPathWriteable(path) : true; }

bool KLFileOpService::isDestinationWriteable(KLFileOpItemGroup* group) {
  return group && isPathWriteable(ZRQtPath(group->destinationFolder().text(), true));
}

bool KLFileOpService::areDestinationsWriteable(KLFileOpItemGroups* groups) {
  // A null list has nothing to refuse and passes, whereas isDestinationWriteable() turns a null
  // group down.
  if (!groups) return true;
  for (KLFileOpItemGroup* group : groups->groups())
    if (!isDestinationWriteable(group)) return false;
  return true;
}

bool KLFileOpService::isSourceWriteable(KLFileOpItemGroup* group) {
  if (!group) return true;
  for (const ZRQtPath& path : group->fullPaths(kFileOpRoleAny))
    if (!isPathWriteable(path)) return false;
  return true;
}

bool KLFileOpService::areSourcesWriteable(KLFileOpItemGroups* groups) {
  if (!groups) return true;
  for (KLFileOpItemGroup* group : groups->groups())
    if (!isSourceWriteable(group)) return false;
  return true;
}

QSet<ZRQtPath> KLFileOpService::volumeNames() {
  QSet<ZRQtPath> volumes;
  // The mounted volumes from the mount table (the system's root among them).
  for (const ZRQtPath& root : ZRQtPathUtils::getVolumes()) volumes.insert(ZRQtPath(root.text(), true));
  return volumes;
}

// Shows the permission warning itself at the first volume found, so callers just return when this
// is true.
bool KLFileOpService::itemsAreVolume(KLFileOpItemGroups* groups) {
  if (!groups) return false;
  const QSet<ZRQtPath> volumes = volumeNames();
  for (KLFileOpItemGroup* group : groups->groups()) {
    for (const KLFileOpItem* item : group->items()) {
      if (!volumes.contains(item->fullPath())) continue;
      warnPermissionDenied(true);
      return true;
    }
  }
  return false;
}

void KLFileOpService::warnPermissionDenied(bool folder) {
  MavrelMessageBox::warning(parentWindow(), tr("Permission Denied"),
                            tr("This %1 can't be modified because it is read-only or you do not have permission.")
                                .arg(folder ? tr("folder") : tr("file")));
}

// ---- Running commands ---------------------------------------------------------------------------

int32_t KLFileOpService::runCommand(KLFileOpUndoCmd* command) {
  // QUndoStack::push() takes ownership and calls redo() at once, so the operation has already run
  // when push() returns. The error is read out before the stack may be cleared, because the stack
  // owns the command.
  mUndoStack.push(command);
  const int32_t code = command->error();
  // A failed operation that did nothing is not offered for undo; one that did part of its
  // work is, so that part can be taken back.
  if (code != 0 && !command->didAnything()) clearUndoStack();
  return code;
}

// Catches a folder sent below itself: "/a/b" with the destination "/a/b/c" is refused. Files can't
// contain their destination, so they are skipped.
bool KLFileOpService::intoItself(KLFileOpItemGroups* groups) {
  if (!groups) return false;
  for (const KLFileOpItemGroup* group : groups->groups()) {
    const ZRQtPath folder(group->destinationFolder().text(), true);
    for (const KLFileOpItem* item : group->items())
      if (item->isFolder() && !folder.isEmpty() && folder.startsWith(item->fullPath())) return true;
  }
  return false;
}

// Leaves out a group as soon as one of its items already lies in the group's destination folder,
// since there is nothing to move. The caller owns the returned list and must release it; a null
// input gives an empty list, not null.
KLFileOpItemGroups* KLFileOpService::filterItemsInDestination(KLFileOpItemGroups* groups) {
  auto* kept = new KLFileOpItemGroups();
  if (!groups) return kept;
  for (KLFileOpItemGroup* group : groups->groups()) {
    bool inPlace = false;
    for (const KLFileOpItem* item : group->items())
      if (item->path() == group->destinationFolder()) inPlace = true;
    if (!inPlace) kept->addItem(group);
  }
  return kept;
}

// Unlike a move, a copy keeps groups that are already in their destination folder, so an item can
// be copied beside itself.
int32_t KLFileOpService::copySelection(KLFileOpItemGroups* groups) {
  if (!groups) return 0;
  for (KLFileOpItemGroup* group : groups->groups())
    if (!isDestinationWriteable(group)) return kRefused;
  if (intoItself(groups)) return kRefused;
  return runCommand(new KLFileOpUndoCmdCopy(mServices, groups));
}

int32_t KLFileOpService::moveSelection(KLFileOpItemGroups* groups) {
  if (!areDestinationsWriteable(groups)) return kRefused;
  if (intoItself(groups)) return kRefused;
  KLFileOpItemGroups* filtered = filterItemsInDestination(groups);
  int32_t result = 0;
  // When every group was already in place, the result is 0 and no command is pushed, so the
  // previous operation stays available for undo.
  if (filtered->count() > 0) result = runCommand(new KLFileOpUndoCmdMove(mServices, filtered));
  filtered->Release();
  return result;
}

int32_t KLFileOpService::recycleSelection(KLFileOpItemGroups* groups) {
  if (!groups) return kRefused;
  const int visible = groups->getVisibleCount();
  const QString trash = tr("Trash");
  QWidget* parent = parentWindow();
  if (!parent) parent = mServices.dialogParent();
  if (!areSourcesWriteable(groups) || itemsAreVolume(groups)) return kRefused;
  // One answer covers the whole selection: it goes to the trash together or is deleted together,
  // and the question below is worded to match.
  const bool toTrash = ZRQtPathUtils::canRecycleItems(groups->paths());
  if (visible < 1) return kRefused;
  // The count agrees with its noun ("1 item", "2 items").
  const bool one = visible == 1;
  const QString text =
      toTrash ? (one ? tr("Are you sure you want to move 1 item to the %1?").arg(trash)
                     : tr("Are you sure you want to move %1 items to the %2?").arg(visible).arg(trash))
              : (one ? tr("Are you sure you want to permanently delete 1 item?  You can not undo this operation.")
                     : tr("Are you sure you want to permanently delete %1 items?  You can not undo this operation.")
                           .arg(visible));
  MavrelMessageBox box(QMessageBox::Question, tr("Remove Files"), text, QMessageBox::Ok | QMessageBox::Cancel, parent);
  box.button(QMessageBox::Ok)->setText(tr("Delete"));
  box.setDefaultButton(QMessageBox::Ok);
  box.exec();
  // Anything other than the OK button, closing the box included, counts as a cancel.
  if (box.clickedButton() != box.button(QMessageBox::Ok)) return kUserCancelledErr;
  if (toTrash) return runCommand(new KLFileOpUndoRecycle(mServices, groups));
  return deleteSelection(groups);
}

int32_t KLFileOpService::recycleItem(const ZRQtPath& path) {
  KLFileOpItemGroups* groups = KLFileOpItemGroups::loadPath(path, kFileOpRolePrimary, ZRQtPath());
  const int32_t result = recycleSelection(groups);
  groups->Release();
  return result;
}

// No undo command is involved, so the operation lives on the stack for this call and its failure
// is reported here.
int32_t KLFileOpService::deleteSelection(KLFileOpItemGroups* groups) {
  KLFileOpDelete operation(mServices, groups, false);
  const int32_t result = operation.apply();
  if (result != 0) operation.reportError(result, KLFileOp::operationText(kFileOpCmdDelete));
  return result;
}

int32_t KLFileOpService::createDir(const ZRQtPath& path) {
  QWidget* parent = nullptr;
  if (mDelegate) {
    if (!isPathWriteable(path)) return kFolderNotWriteable;
    parent = parentWindow();
  }
  // A file path stands for the folder it lies in: with "/a/x.jpg" the new folder is created in
  // "/a".
  const ZRQtPath folder = path.isFolder() ? path : path.pathOnly();
  KLRenameDialog dialog(parent);
  dialog.setWindowTitle(tr("Add Folder"));
  const ZRQtPath chosen = dialog.runUniqueName(folder, tr("untitled folder"));
  if (chosen.isEmpty()) return kUserCancelledErr;
  return runCommand(new KLFileOpUndoCmdCreateFolder(mServices, folder, ZRQtPath(chosen.text(), true)));
}

bool KLFileOpService::preflightRename(KLFileOpItemGroups* groups) {
  // The order matters: itemsAreVolume() shows a warning, and it is reached only when all the
  // sources are writeable.
  return areSourcesWriteable(groups) && !itemsAreVolume(groups);
}

void KLFileOpService::getRenameCount(KLFileOpItemGroups* groups, int& folders, int& files, int limit) {
  folders = 0;
  files = 0;
  if (limit <= 0 || !groups) return;
  for (KLFileOpItemGroup* group : groups->groups()) {
    // Counting stops once either total reaches the limit, so a total below the limit is exact only
    // if the other one didn't end the loop first.
    if (folders >= limit || files >= limit) break;
    bool writeable = true;
    for (const ZRQtPath& path : group->fullPaths(kFileOpRoleAny))
      if (!KLUtils::isPathWriteable(path)) writeable = false;
    // One unwriteable item, a sidecar included, leaves the whole group uncounted.
    if (!writeable) continue;
    if (group->isFile()) ++files;
    else ++folders;
  }
}

void KLFileOpService::getRenameCount(const QList<ZRQtPath>& paths, int& folders, int& files, int limit) {
  folders = 0;
  files = 0;
  if (limit <= 0) return;
  for (const ZRQtPath& path : paths) {
    if (folders >= limit || files >= limit) break;
    if (!KLUtils::isPathWriteable(path)) continue;
    if (path.isFolder()) ++folders;
    else ++files;
  }
}

bool KLFileOpService::getMenuRenameStatus(const QList<ZRQtPath>& paths, QString& text) {
  int folders = 0, files = 0;
  // A limit of 2 is enough to tell one from several without checking a long selection. Two folders
  // give "Rename Folders"; one folder and one file fall through to "Rename Files". With nothing
  // writeable the text is "Rename" and the result is false.
  getRenameCount(paths, folders, files, 2);
  if (files == 0 && folders == 0) text = tr("Rename");
  else if (files == 0) text = folders == 1 ? tr("Rename Folder") : tr("Rename Folders");
  else if (files == 1 && folders == 0) text = tr("Rename File");
  else text = tr("Rename Files");
  return files > 0 || folders > 0;
}

int32_t KLFileOpService::rename(KLFileOpItemGroups* groups, KLFileOpContext context) {
  if (!preflightRename(groups)) return kRefused;
  QList<ZRQtPath> newPaths;
  if (groups && groups->count() == 1) {
    KLFileOpItem* item = groups->itemAt(0)->itemAt(0);
    if (!item) return 0;
    KLRenameDialog dialog(parentWindow());
    const ZRQtPath chosen = dialog.runUniqueNameForPath(item->fullPath());
    if (chosen.isEmpty()) return kUserCancelledErr;
    newPaths.append(chosen);
  } else if (groups && groups->count() > 1) {
    int folders = 0, files = 0;
    // No early stop here: a single folder at the end of a long run of files must still be noticed.
    getRenameCount(groups, folders, files, std::numeric_limits<int>::max());
    if (folders > 0 && files > 0) {
      MavrelMessageBox::warning(parentWindow(), tr("Cannot rename"),
                                tr("Folders and files cannot be renamed in the same action.\n\nPlease choose only "
                                   "folders or only files and try again."));
      return kRefused;
    }
    KLBatchRenameDialog dialog(mSettings(), parentWindow(), groups->fullPaths(kFileOpRolePrimary));
    const int answer = dialog.showBatchRenameDialog();
    if (answer == 0) return kUserCancelledErr;
    // An answer other than 0 or 1 leaves the list empty, and the method then ends with 0 and no
    // command.
    if (answer == 1) newPaths = dialog.renamedPaths();
  }
  if (newPaths.isEmpty()) return 0;
  // The rename operation picks each group's new path by index, so newPaths has to follow the order
  // of the groups.
  auto* command = new KLFileOpUndoCmdRename(mServices, groups, newPaths);
  // Set before runCommand(), because pushing the command runs it immediately.
  command->setContext(context);
  return runCommand(command);
}

// ---- Clipboard ------------------------------------------------------------------------------------

QMimeData* KLFileOpService::createMimeDataForPaths(const QList<ZRQtPath>& paths) {
  // The caller owns the returned object until it hands it on; copySelectionToPasteBuffer() gives
  // it to the clipboard, which takes ownership.
  auto* data = new QMimeData();
  QList<QUrl> urls;
  for (const ZRQtPath& path : paths) urls.append(path.makeQUrl());
  data->setUrls(urls);
  return data;
}

void KLFileOpService::copySelectionToPasteBuffer(const QList<ZRQtPath>& paths) {
  QApplication::clipboard()->setMimeData(createMimeDataForPaths(paths), QClipboard::Clipboard);
}

bool KLFileOpService::hasPastItems() {
  const QMimeData* data = QApplication::clipboard()->mimeData(QClipboard::Clipboard);
  // Tells only that the clipboard holds URLs; pasteToTarget() can still find no paths to copy and
  // then warns the user.
  return data && data->hasUrls();
}

int32_t KLFileOpService::pasteToTarget(const ZRQtPath& target) {
  const QList<ZRQtPath> paths = KLUtils::clipboardPaths();
  if (paths.isEmpty()) {
    MavrelMessageBox::warning(parentWindow(), tr("No items to copy"),
                              tr("The copy can not be completed because none of the items to be copied exist in "
                                 "their original locations."));
    return 0;
  }
  // The target is rebuilt as a folder path before the groups are made. The paste then runs as an
  // ordinary copy, with the same checks and the same undo.
  KLFileOpItemGroups* groups = KLFileUtils::createFileOperation(paths, ZRQtPath(target.text(), true));
  const int32_t result = copySelection(groups);
  groups->Release();
  return result;
}

// ---- The delegate ------------------------------------------------------------------------------------

namespace {

// Calls the delegate with a reference of its own, so that a delegate that unregisters
// while it is told stays alive until the call returns.
template <typename Call>
int32_t tellDelegate(KLFileOpServiceDelegate* delegate, Call call) {
  // Having nobody to tell gives 0, the same as a delegate that reports no error.
  if (!delegate) return 0;
  delegate->AddRef();
  const int32_t result = call(delegate);
  delegate->Release();
  return result;
}

}  // namespace

// The message is passed on by reference, and the delegate's code goes back to the caller
// unchanged.
int32_t KLFileOpService::sendFileOperationBegin(KLFileOpMsg& message) {
  return tellDelegate(mDelegate, [&](KLFileOpServiceDelegate* d) { return d->fileOperationBegin(message); });
}

int32_t KLFileOpService::sendFileOperationComplete(KLFileOpMsg& message) {
  return tellDelegate(mDelegate, [&](KLFileOpServiceDelegate* d) { return d->fileOperationComplete(message); });
}

int32_t KLFileOpService::sendFileOperationEnd(KLFileOpMsg& message) {
  return tellDelegate(mDelegate, [&](KLFileOpServiceDelegate* d) { return d->fileOperationEnd(message); });
}
