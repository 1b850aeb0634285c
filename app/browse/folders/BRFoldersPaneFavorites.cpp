// BRFoldersPane: folders becoming catalogued folders and ceasing to be ones.
#include "BRController.h"
#include "BRFoldersPane.h"

#include "BRFoldersPaneCataloguer.h"
#include "BRFoldersPaneLog.h"
#include "BRFoldersPaneModel.h"
#include "BRFoldersPaneUtils.h"
#include "BRPlugin.h"
#include "BRRecentPane.h"
#include "BRUndoCmdAddFavoriteFolder.h"
#include "BRUndoCmdRemoveFavoriteFolder.h"
#include "KLSettings.h"
#include "KLSourcesModel.h"

#include <ZRCore/ZRErrors.h>
#include <ZRQtBase/ZRBookmarkManager.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtBase/ZRQtPathUtils.h>
#include <ZRWidgets/MavrelMessageBox.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>

bool BRFoldersPane::isValidFavoritePath(const ZRQtPath& path, bool allowExisting) {
  return BRFoldersPaneUtils::isValidFavoritePath(mainWindow(), path, mModel, allowExisting);
}

// ---- Adding ------------------------------------------------------------------------------------------------------

bool BRFoldersPane::onAddCatalogedFolder() const {
  const char* context = "BRFoldersPane";
  MavrelMessageBox box(QString(), QCoreApplication::translate(context, "Add Cataloged Folder"),
                       QCoreApplication::translate(
                           context,
                           "Cataloging a folder enables searching, viewing sub-folder contents, and auto-tracking of "
                           "changes in the folder. It will also cache previews for viewing photos instantly. It can take "
                           "time, but is done in the background."),
                       QMessageBox::NoButton, mServices.dialogParent());
  box.addButton(QCoreApplication::translate(context, "Cancel"), QMessageBox::RejectRole);
  QPushButton* add = box.addButton(QCoreApplication::translate(context, "Add"), QMessageBox::AcceptRole);
  box.setDefaultButton(add);
  box.exec();
  return box.clickedButton() == add;
}

void BRFoldersPane::addFavoriteSource(const ZRQtPath& path) { addFavoriteSourceConfirm(path, true, false); }

void BRFoldersPane::addFavoriteSourceConfirm(const ZRQtPath& path, bool confirm, bool allowExisting) {
  if (!isValidFavoritePath(path, allowExisting)) return;
  if (!confirm) {
    addFavoriteSourceImpl({path}, allowExisting);
    return;
  }
  if (onAddCatalogedFolder())
    mServices.browsePlugin().pushUndoAction(new BRUndoCmdAddFavoriteFolder(this, {path}, true));
}

QList<ZRQtPath> BRFoldersPane::addFavoriteSourcesFromPeer(const QList<ZRQtPath>& paths,
                                                          QList<BRFoldersPaneUtils::Refusal>& refusals) {
  QList<ZRQtPath> accepted;
  if (mModel == nullptr) return accepted;
  for (const ZRQtPath& path : paths) {
    if (path.isEmpty()) continue;
    if (!ZRQtPathUtils::pathExists(path, true)) {
      refusals.append({tr("Cannot Index Folder"),
                       tr("The folder %1 cannot be added because it does not exist.").arg(path.filename())});
      continue;
    }
    // A folder catalogued already is what the program asked for: it is shown, nothing is
    // added.
    bool existing = false;
    const BRFoldersPaneUtils::Refusal refusal = BRFoldersPaneUtils::favoritePathRefusal(path, mModel, true, &existing);
    if (!refusal.isEmpty()) {
      refusals.append(refusal);
      continue;
    }
    accepted.append(path);
    if (!existing && !mPeerFolders.contains(path)) mPeerFolders.append(path);
  }
  if (!mPeerFolders.isEmpty() && !mPeerConfirmPending) {
    mPeerConfirmPending = true;
    QTimer::singleShot(0, this, &BRFoldersPane::confirmPeerFolders);
  }
  return accepted;
}

void BRFoldersPane::confirmPeerFolders() {
  // Folders asked for while the box is up join the next round of this loop, not a box of
  // their own.
  while (!mPeerFolders.isEmpty()) {
    QList<ZRQtPath> asked;
    for (const ZRQtPath& folder : mPeerFolders)
      if (BRFoldersPaneUtils::favoritePathRefusal(folder, mModel, false).isEmpty()) asked.append(folder);
    mPeerFolders.clear();
    if (asked.isEmpty() || !onAddCatalogedFolder()) continue;
    // Checked again: the user may have catalogued one of them while the box was up.
    QList<ZRQtPath> added;
    for (const ZRQtPath& folder : asked)
      if (BRFoldersPaneUtils::favoritePathRefusal(folder, mModel, false).isEmpty()) added.append(folder);
    if (!added.isEmpty()) mServices.browsePlugin().pushUndoAction(new BRUndoCmdAddFavoriteFolder(this, added, true));
  }
  mPeerConfirmPending = false;
}

void BRFoldersPane::addFavoriteSourceImpl(const QList<ZRQtPath>& paths, bool allowExisting) {
  if (paths.isEmpty()) return;
  BR_FOLDERS_TRACE(1, QStringLiteral("BRFoldersPane::addFavoriteSourceImpl() : ") + paths.first().text());
  if (mModel == nullptr) return;
  QList<ZRQtPath> folders;
  for (const ZRQtPath& path : paths)
    if (path.isFolder()) folders.append(path);
  // Every folder is checked before any is added: one that cannot be added stops the whole
  // call with nothing half done.
  for (const ZRQtPath& folder : folders)
    if (!BRFoldersPaneUtils::isValidFavoritePath(mainWindow(), folder, mModel, allowExisting)) return;
  for (const ZRQtPath& folder : folders) {
    const int32_t failure = markFavorite(folder);
    if (failure != 0 && failure != kUserCancelledErr) {
      // A folder that silently stayed out of the catalogue would look catalogued to nobody
      // and never be: the user learns why, and it is tried again until it can be marked.
      if (!mFavoritesToRetry.contains(folder)) mFavoritesToRetry.append(folder);
      storeFavoritesToRetry();
      if (!mFavoriteRetryTimer.isActive()) mFavoriteRetryTimer.start();
      ZRExploreService* service = mServices.explore();
      MavrelMessageBox::warning(
          mainWindow(), QCoreApplication::translate("BRFoldersPane", "Add Cataloged Folder"),
          BRFoldersPaneUtils::favoriteNotMarkedText(folder, failure, service != nullptr ? service->databaseFolder() : QString()));
    }
  }
  startRowCountTimer();
}

int32_t BRFoldersPane::markFavorite(const ZRQtPath& folder) {
  int32_t failure = 0;
  if (!KLSourcesModel::addFavorite(folder, &failure)) return failure != 0 ? failure : kZRUnexpectedErr;
  // Cataloguing takes time: it runs in the background while the badge shows its progress.
  if (mCataloguer != nullptr) mCataloguer->queue(folder);
  mServices.bookmarks().addEntitledPath(folder);
  refreshSources();
  // Recent entries inside the folder can be opened again.
  if (BRRecentPane* recent = mController != nullptr ? mController->recentPane() : nullptr) recent->onFavoriteAdded(folder);
  return 0;
}

void BRFoldersPane::retryFavorites() {
  const QList<ZRQtPath> waiting = mFavoritesToRetry;
  bool marked = false;
  for (const ZRQtPath& folder : waiting) {
    // Gone from disk, nothing is left to catalogue; marked now, it waits no more either.
    // One catalogued meanwhile (the user added it again) is marked once, not twice.
    if (!QFileInfo(folder.text()).isDir() || (mModel != nullptr && mModel->doesFavoriteExist(folder))) {
      mFavoritesToRetry.removeAll(folder);
    } else if (markFavorite(folder) == 0) {
      mFavoritesToRetry.removeAll(folder);
      marked = true;
    }
  }
  if (mFavoritesToRetry.size() != waiting.size()) storeFavoritesToRetry();
  if (mFavoritesToRetry.isEmpty()) mFavoriteRetryTimer.stop();
  if (marked) startRowCountTimer();
}

void BRFoldersPane::storeFavoritesToRetry() {
  QStringList folders;
  for (const ZRQtPath& folder : mFavoritesToRetry) folders.append(folder.text());
  mServices.settings().setCatalogedFoldersToRetry(folders);
}

void BRFoldersPane::loadFavoritesToRetry() {
  // What an earlier run could not mark is tried again: as soon as the catalogue can be
  // written, as the user was told.
  for (const QString& folder : mServices.settings().catalogedFoldersToRetry()) {
    const ZRQtPath path(folder, true);
    if (!folder.isEmpty() && QDir::isAbsolutePath(folder) && !mFavoritesToRetry.contains(path))
      mFavoritesToRetry.append(path);
  }
  if (!mFavoritesToRetry.isEmpty()) mFavoriteRetryTimer.start();
}

void BRFoldersPane::onAddAsFavoriteClicked() {
  if (!mContextPath.isEmpty() && isValidFavoritePath(mContextPath, false))
    mServices.browsePlugin().pushUndoAction(new BRUndoCmdAddFavoriteFolder(this, {mContextPath}, true));
  mContextPath = ZRQtPath();
}

void BRFoldersPane::MavrelDropEventSlot(const QStringList& names) {
  if (names.isEmpty()) return;
  QList<ZRQtPath> paths;
  for (const QString& name : names) {
    const ZRQtPath path(name, ZRQtPathUtils::isFolder(name));
    // The boxes of the check have told the user why: nothing of the drop is added.
    if (!isValidFavoritePath(path, false)) return;
    paths.append(path);
  }
  if (!paths.isEmpty() && onAddCatalogedFolder())
    mServices.browsePlugin().pushUndoAction(new BRUndoCmdAddFavoriteFolder(this, paths, true));
}

// ---- Removing -------------------------------------------------------------------------------------------------------

bool BRFoldersPane::canRemoveSelectedItem() const {
  BR_FOLDERS_TRACE(1, QStringLiteral("BRFoldersPane::canRemoveSelectedItem()"));
  const QModelIndex selected = selectedIndex();
  return mModel != nullptr && selected.isValid() && mModel->canRemoveNode(selected);
}

void BRFoldersPane::removeFavoriteSource(const ZRQtPath& path) {
  if (path.isEmpty() || mModel == nullptr) return;
  const QModelIndex favourite = mModel->getFavorite(path);
  if (!favourite.isValid() || !mModel->canRemoveNode(favourite)) return;
  const QString name = mModel->data(favourite, Qt::DisplayRole).toString();
  const QMessageBox::StandardButton answer = MavrelMessageBox::question(
      mainWindow(), tr("Remove Cataloged Folder?"), tr("Are you sure you want to remove the Cataloged Folder '%1'?").arg(name),
      QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
  if (answer != QMessageBox::Yes) return;
  mServices.settings().removeRootPathWithSubfolderViewEnabled(path);
  mServices.browsePlugin().pushUndoAction(new BRUndoCmdRemoveFavoriteFolder(mServices, mController, this, path));
}

void BRFoldersPane::onRemoveFavoriteClicked() {
  BR_FOLDERS_TRACE(1, QStringLiteral("BRFoldersPane::onRemoveFavoriteClicked()"));
  if (!mContextPath.isEmpty()) removeFavoriteSource(mContextPath);
  mContextPath = ZRQtPath();
}

void BRFoldersPane::removeCurrentlySelectedFavorite() {
  BR_FOLDERS_TRACE(1, QStringLiteral("BRFoldersPane::onRemoveFavoriteClicked()"));
  const ZRQtPath path = selectedPath();
  if (!path.isEmpty()) removeFavoriteSource(path);
}

void BRFoldersPane::removeFavoriteSourceImpl(const ZRQtPath& path) {
  BR_FOLDERS_TRACE(1, QStringLiteral("BRFoldersPane::removeFavoriteSourceImpl : ") + path.text());
  KLSourcesModel::removeFavorite(path);
  mServices.bookmarks().checkInPath(path);
  refreshSources();
  onFavoriteRemovedFromSources(path);
}

void BRFoldersPane::onFavoriteRemovedFromSources(const ZRQtPath& path) {
  // A folder taken back (the add undone) is no longer tried again.
  if (mFavoritesToRetry.removeAll(path) > 0) storeFavoritesToRetry();
  if (mFavoritesToRetry.isEmpty()) mFavoriteRetryTimer.stop();
  // The folder's access was given back: its recent entries can no longer be opened.
  if (BRRecentPane* recent = mController != nullptr ? mController->recentPane() : nullptr) recent->onFavoriteRemoved(path);
}
