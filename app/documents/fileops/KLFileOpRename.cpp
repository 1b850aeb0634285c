#include "KLFileOpRename.h"

#include "KLUtils.h"

#include <ZRQtBase/ZRQtPathUtils.h>
#include <ZRWidgets/MavrelMessageBox.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <QPushButton>

int32_t KLFileOpRename::createDestPath(const KLFileOpItem* item, const ZRQtPath& newPath, ZRQtPath& destination,
                                       bool useExisting) {
  destination.clear();
  if (useExisting) {
    destination = item->destination();
    return destination.isEmpty() ? kZRBadArgumentErr : 0;
  }
  if (newPath.isEmpty()) return kZRBadArgumentErr;
  ZRQtPath folder = newPath.pathOnly();
  const QString name = item->isFolder() ? newPath.filename()
                       : item->fullPath().suffix().isEmpty()
                           ? newPath.baseName()
                           : newPath.baseName() + QLatin1Char('.') + item->fullPath().suffix();
  if (!folder.append(name, item->isFolder())) return kZRBadArgumentErr;
  destination = folder;
  return 0;
}

int32_t KLFileOpRename::doFileOp() {
  mFailed = 0;
  int32_t result = doFileOpStart();
  if (result != 0) return result;
  int32_t last = 0;
  if (mProcessedGroups) {
    for (int i = 0; i < mProcessedGroups->count(); ++i) {
      const int32_t code = doFileOpSelf(mProcessedGroups->itemAt(i), i);
      if (code == kUserCancelledErr) {
        last = code;
        break;
      }
      if (code != 0) last = code;
    }
  }
  const int32_t ended = doFileOpEnd();
  return last != 0 ? last : ended;
}

int32_t KLFileOpRename::doFileOpSelf(KLFileOpItemGroup* group, int index) {
  if (const int32_t result = reportProgress(index, group->itemAt(0) ? group->itemAt(0)->fileName() : QString()))
    return result;
  const ZRQtPath newPath = mNewPaths.value(index);
  for (KLFileOpItem* item : group->items()) {
    if (item->fullPath().isEmpty()) continue;  // an undo of what was never renamed
    ZRQtPath destination;
    int32_t result = createDestPath(item, newPath, destination, mModeFlag);
    bool perform = true;
    if (result == 0) {
      if (IFileOpSidecarTools* tools = item->sidecarTools()) {
        result = clearSidecarInTheWay(group, item, destination);
        if (result == 0) result = tools->rename(group, item, mModeFlag, perform);
        // A sidecar whose new name is taken by one of a file there stays where it is: the
        // settings service writes the photo's settings into the one there.
        if (result == 0 && perform && destination.exists()) perform = false;
      }
    }
    if (result == 0 && !perform) {
      // The settings service moves the photo's settings into the sidecar of its new name.
      item->setDone(false);
      item->setDestination(destination);
      continue;
    }
    if (result == 0) {
      item->setDone(true);
      if (item->keepSource()) {
        if (!destination.exists()) {
          result = ZRQtPathUtils::copyFile(item->fullPath(), destination);
          if (result == 0) item->setDestination(destination);
        } else if (mModeFlag) {
          // The forward rename recorded only a copy it made: that copy goes.
          result = ZRQtPathUtils::deleteItem(item->fullPath());
          item->clearDestination();
        }
      } else {
        result = moveFile(item->fullPath(), destination);
        if (result == 0) item->setDestination(destination);
        // An undo: what the rename replaced comes back into the place this item left.
        if (result == 0) result = item->restoreReplaced(mServices.catalogue());
      }
    }
    if (result != 0) {
      if (mModeFlag) item->clearDestination();
      if (result == kUserCancelledErr) return result;
      ZRLogUTF8("(Batch Rename) Could not rename %s. (Error Number = %d)\n",
                KLUtils::logText(item->fullPath().text()).constData(), result);
      ++mFailed;
      // The group stops here: its sidecars stay with their photo.
      return result;
    }
  }
  return 0;
}

void KLFileOpRename::reportError(int32_t code, const QString&) {
  if (code == 0 || code == kUserCancelledErr) return;
  const QString reason = isFileTemporarilyUnavailableError(code)
                             ? tr("A folder or file is currently busy.  Try again later.")
                         : mFailed == 1 ? tr("1 file could not be renamed because of an error.")
                                        : tr("%1 files could not be renamed because of errors.").arg(mFailed);
  MavrelMessageBox box(mServices.dialogParent());
  box.setIcon(QMessageBox::Warning);
  box.setWindowTitle(tr("Error Renaming Files"));
  box.setText(reason + tr("\n\nPress the Show Log button to see the errors."));
  box.addButton(tr("Close"), QMessageBox::AcceptRole);
  QPushButton* showLog = box.addButton(tr("Show Log"), QMessageBox::RejectRole);
  box.exec();
  if (box.clickedButton() == showLog) KLUtils::openLog();
}
