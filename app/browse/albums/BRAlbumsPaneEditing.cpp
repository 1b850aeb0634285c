// The editing operations of the albums pane: creating, renaming, editing and deleting
// albums and smart albums, and files dropped on an album's row.
#include "BRAlbumListItem.h"
#include "BRAlbumsPane.h"
#include "BRController.h"
#include "BRDragDropListWidget.h"
#include "BRPlugin.h"
#include "BRUndoCmdAddToAlbum.h"
#include "BRUndoCmdDeleteAlbum.h"
#include "BRUndoCmdRenameAlbum.h"
#include "BRUndoCmdSmartAlbum.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtExplore/ZRExploreAlbum.h>
#include <ZRQtExplore/ZRExploreSearchParams.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtBase/ZRQtSignalBlocker.h>
#include <ZRToolbox/ZRAnalyticsKeys.h>
#include <ZRWidgets/MavrelMessageBox.h>

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>

namespace {

// Success and a user's cancel are not logged, so callers can pass any result straight in without
// testing it first. The line number tells the call sites apart, since every entry carries the same
// "BRAlbumsPane" tag.
void logEvent(int32_t code, int line) {
  if (code != 0 && code != kUserCancelledErr) ZRLogEvent(code, "BRAlbumsPane", line);
}

// One runner is shared by all panes. The static is built on the first call, so installing a runner
// works however early it happens. Until then the std::function is empty, which askName tests for.
BRAlbumsPane::NameDialogRunner& nameDialogRunner() {
  static BRAlbumsPane::NameDialogRunner runner;
  return runner;
}

BRAlbumsPane::SmartAlbumCreator& smartAlbumCreator() {
  static BRAlbumsPane::SmartAlbumCreator creator;
  return creator;
}

// False covers both a cancelled dialog and no installed runner; callers stop on either before
// making a command or touching the catalogue. On true, params carries what the dialog filled in.
bool askName(BRAlbumsPane* pane, BRAlbumParams& params) {
  const BRAlbumsPane::NameDialogRunner& runner = nameDialogRunner();
  return runner && runner(pane, params);
}

}  // namespace

void BRAlbumsPane::setNameDialogRunner(NameDialogRunner runner) { nameDialogRunner() = std::move(runner); }

void BRAlbumsPane::setSmartAlbumCreator(SmartAlbumCreator creator) { smartAlbumCreator() = std::move(creator); }

// ---- Create -------------------------------------------------------------------------------------------

void BRAlbumsPane::onCreateAlbum() { createAlbum(false, {}); }

// addSelected is only the starting value: the dialog gets params by reference and may change it,
// and createAlbumImpl reads the value left there. files count only if it is still true after the
// dialog.
void BRAlbumsPane::createAlbum(bool addSelected, const QList<ZRQtPath>& files) {
  BRAlbumParams params;
  params.addSelected = addSelected;
  if (!askName(this, params)) return;
  const int32_t result = createAlbumImpl(params, files);
  if (result != 0) ZRLogUTF8("BRAlbumsPane::onAddAlbum() error: %d\n", result);
}

// Makes the album without asking for a name, so params must arrive complete. files are added only
// when params.addSelected is set. The result goes back to the caller, whereas createAlbum just
// logs it.
int32_t BRAlbumsPane::createMigrationAlbum(BRAlbumParams params, QList<ZRQtPath> files) {
  return createAlbumImpl(params, files);
}

// Stores a new album, optionally fills it, then gives it a row. A nonzero result does not always
// mean that no album was made: once the update has succeeded, an error from adding the photos is
// returned too, with the album stored and its row present.
int32_t BRAlbumsPane::createAlbumImpl(const BRAlbumParams& params, const QList<ZRQtPath>& files) {
  // This call hands over a reference that must be released at the end, unlike the borrowed pointer
  // from catalogue() used elsewhere here.
  ZRExploreService* service = mServices.catalogueAddRef();
  if (service == nullptr) return kZRObjectNotObtainedErr;
  auto* album = new ZRExploreAlbum();
  album->setName(params.name);
  album->setExists(true);
  QString error;
  // The album has to be stored first: the add command below is built around album->key(), and the
  // row stands for a catalogued album.
  int32_t result = service->update(album, kExploreUpdateItem, nullptr, error);
  logEvent(result, __LINE__);
  if (result == 0) {
    BRUndoCmdAddToAlbum* add = nullptr;
    if (params.addSelected) {
      // Given files win over the selection. With two dropped files, those two are added and the
      // browse selection is ignored; with an empty list, the controller's selected keys are used,
      // or no keys when there is no controller.
      add = files.isEmpty() ? new BRUndoCmdAddToAlbum(mServices, mController, album->key(),
                                                      mController != nullptr ? mController->getSelectedKeys(true)
                                                                             : QList<ZRExploreKey>())
                            : new BRUndoCmdAddToAlbum(mServices, mController, album->key(), files);
      // ok is separate from the result: preflight can succeed and still leave ok false, in which
      // case nothing is executed, result stays 0 and the album is simply made without photos.
      bool ok = false;
      result = add->preflight(ok);
      logEvent(result, __LINE__);
      // The first photos go in with the album: one step, not put on the undo stack.
      if (result == 0 && ok) result = add->executeCommand();
    }
    // The album is made whatever became of its photos: it gets its row.
    addAlbumToView(album, true);
    mServices.browse().trackFeature(kZRAnalyticsBrowseAddAlbum);
    // The command never reaches the undo stack, so nothing else owns it and it is freed here.
    // Deleting null is harmless when no photos were asked for.
    delete add;
  }
  album->Release();
  service->Release();
  return result;
}

// The paths are converted at once and captured by value, so the delayed call does not depend on
// the caller's list. Passing this as the timer's context cancels the call if the pane is destroyed
// during the delay.
void BRAlbumsPane::onNewAlbumDrop(const QStringList& fullPaths) {
  if (fullPaths.isEmpty()) return;
  QList<ZRQtPath> files;
  for (const QString& path : fullPaths) files.append(ZRQtPath(path, QFileInfo(path).isDir()));
  // The name dialog opens once the drop has finished.
  QTimer::singleShot(mNewAlbumDropDelay, this, [this, files] { createAlbum(true, files); });
}

void BRAlbumsPane::onCreateSmartAlbum() {
  ZRExploreService* service = mServices.catalogue();
  QList<ZRExploreKey> roots;
  // A missing catalogue, a failed query and an empty list of roots all end in the same message,
  // because in each case there is no folder to search.
  if (service == nullptr || service->getRootFavorites(roots) != 0 || roots.isEmpty()) {
    MavrelMessageBox::critical(mServices.dialogParent(), tr("Can't Create a Smart Album"),
                               tr("Smart Albums search your Cataloged Folders. You haven't added any Cataloged "
                                  "Folders yet. Add a Cataloged Folder and try again."));
    return;
  }
  const SmartAlbumCreator& creator = smartAlbumCreator();
  if (!creator) return;
  // The creator may return null, and then nothing is pushed.
  if (QUndoCommand* command = creator(this)) mServices.browse().pushUndoAction(command);
  mServices.browse().trackFeature(kZRAnalyticsBrowseCreateSmartAlbum);
}

// ---- Rename -------------------------------------------------------------------------------------------

void BRAlbumsPane::onRenameAlbum() {
  for (QListWidgetItem* row : albumsList()->selectedItems()) {
    if (mAlbumItems.contains(row))
      initiatiateRenameAlbum(row);
    else if (mSmartAlbumItems.contains(row))
      initiatiateRenameSmartAlbum(row);
  }
}

// row must be an album's row, which onRenameAlbum checks before calling. The catalogue is not
// touched here: the new name travels in the command, so the rename can be undone.
void BRAlbumsPane::initiatiateRenameAlbum(QListWidgetItem* row) {
  BRAlbumParams params;
  params.name = row->text();
  params.title = tr("Rename Album");
  params.showAddSelected = false;
  if (!askName(this, params)) return;
  auto* command = new BRUndoCmdRenameAlbum(mServices, mController, this, mAlbumItems.value(row));
  command->setNewName(params.name);
  mServices.browse().pushUndoAction(command);
}

void BRAlbumsPane::initiatiateRenameSmartAlbum(QListWidgetItem* row) {
  ZRExploreSearchParams* smartAlbum = mSmartAlbumItems.value(row, nullptr);
  if (smartAlbum == nullptr) return;
  BRAlbumParams params;
  params.name = row->text();
  params.title = tr("Rename Smart Album");
  params.showAddSelected = false;
  params.isSmartAlbum = true;
  if (!askName(this, params)) return;
  auto* command = new BRUndoCmdRenameSmartAlbum(mServices, mController, this, smartAlbum);
  // The old name is read before the push, because renameSmartAlbum overwrites the name on this
  // same object.
  command->setOldName(smartAlbum->name());
  command->setNewName(params.name);
  mServices.browse().pushUndoAction(command);
}

// Renames in the catalogue first, then in the object and its row, so a failure on the way leaves
// all that is shown unchanged. An empty oldName falls back to the object's name: with oldName ""
// and an object named "Trips", the row reading "Trips" is looked up.
int32_t BRAlbumsPane::renameSmartAlbum(ZRExploreSearchParams* params, const QString& oldName, const QString& newName) {
  if (params == nullptr) return kZRBadArgumentErr;
  const QString lookup = !oldName.isEmpty() ? oldName : params->name();
  if (lookup.isEmpty()) {
    logEvent(kZRInvalidDataErr, __LINE__);
    return kZRInvalidDataErr;
  }
  QListWidgetItem* row = widgetItemFromSmartAlbumName(lookup);
  if (row == nullptr) {
    logEvent(kZRNotFoundErr, __LINE__);
    return kZRNotFoundErr;
  }
  ZRExploreService* service = mServices.catalogue();
  if (service == nullptr) return kZRObjectNotObtainedErr;
  const int32_t result = service->renameSmartAlbum(params, oldName, newName, nullptr);
  if (result != 0) {
    logEvent(result, __LINE__);
    return result;
  }
  // Changing the row's text would make the list emit its item-changed signal; the blocker keeps
  // this programmatic change from looking like an edit by the user.
  const ZRQtSignalBlocker blocker(albumsList());
  params->setName(newName);
  params->setChanged(true);
  row->setText(newName);
  return 0;
}

// A key without a row is ignored, and an equal text is not set again, which avoids a needless
// change signal.
void BRAlbumsPane::setAlbumNameInView(const ZRExploreKey& key, const QString& name) {
  QListWidgetItem* row = widgetItemFromKey(key);
  if (row != nullptr && row->text() != name) row->setText(name);
}

// unique means something only when the result is 0, as it starts out true even if the catalogue
// can't be read. The comparison is exact and case-sensitive: "Trip" does not clash with "trip".
int32_t BRAlbumsPane::albumNameIsUnique(const QString& name, bool& unique) {
  unique = true;
  ZRExploreService* service = mServices.catalogue();
  if (service == nullptr) return kZRObjectNotObtainedErr;
  QList<ZRExploreAlbum*> albums;
  const int32_t result = service->getAllAlbums(albums);
  for (ZRExploreAlbum* album : albums) {
    // No early exit on a match: every album in the list carries a reference that has to be
    // released.
    if (album->name() == name) unique = false;
    album->Release();
  }
  return result;
}

// Looks through the pane's own rows rather than the catalogue, so it knows only smart albums that
// have been added to the view.
bool BRAlbumsPane::smartAlbumExist(const QString& name) const {
  for (ZRExploreSearchParams* params : mSmartAlbumItems)
    if (params->name() == name) return true;
  return false;
}

// Turns a text edited in the row into a rename command. Comparing with the stored name stops
// repeats: when the row is set back to the album's name after a conflict, a further change signal
// finds both equal and does nothing.
void BRAlbumsPane::onAlbumItemChanged(QListWidgetItem* row) {
  if (!mAlbumItems.contains(row)) return;
  const ZRExploreKey key = mAlbumItems.value(row);
  ZRExploreService* service = mServices.catalogue();
  if (service == nullptr) return;
  ZRExploreAlbum* album = nullptr;
  int32_t result = service->readAlbumCopy(key, album);
  logEvent(result, __LINE__);
  if (result != 0 || album == nullptr) {
    if (album != nullptr) album->Release();
    return;
  }
  const QString text = row->text();
  if (text != album->name()) {
    bool unique = true;
    // The catalogue still holds the old name here, and the text is known to differ from it, so the
    // album can't clash with itself.
    result = albumNameIsUnique(text, unique);
    if (result == 0 && unique) {
      auto* command = new BRUndoCmdRenameAlbum(mServices, mController, this, key);
      command->setAlbum(album);
      command->setNewName(text);
      mServices.browse().pushUndoAction(command);
    } else if (result == 0) {
      MavrelMessageBox::critical(mController != nullptr ? mController->hostWindow() : nullptr,
                                 tr("Album Names Conflict"),
                                 tr("Album names must be unique. Please choose a different name."));
      setAlbumNameInView(key, album->name());
    }
  }
  album->Release();
}

// ---- Delete, edit, drop ---------------------------------------------------------------------------------

void BRAlbumsPane::onDeleteAlbum(QList<QListWidgetItem*> items) {
  if (items.isEmpty()) items = albumsList()->selectedItems();
  // What each row stands for is taken first: every push takes a row out of the list.
  QList<ZRExploreKey> albums;
  QList<ZRExploreSearchParams*> smartAlbums;
  for (QListWidgetItem* row : items) {
    if (mAlbumItems.contains(row)) {
      albums.append(mAlbumItems.value(row));
    } else if (ZRExploreSearchParams* params = mSmartAlbumItems.value(row, nullptr)) {
      // Removing the row can drop the pane's reference, so the list holds its own until the delete
      // command has been built and pushed.
      params->AddRef();
      smartAlbums.append(params);
    }
  }
  // Each item gets its own command, albums before smart albums: two albums and one smart album
  // selected make three separate undo steps.
  for (const ZRExploreKey& key : albums)
    mServices.browse().pushUndoAction(new BRUndoCmdDeleteAlbum(mServices, mController, this, key));
  for (ZRExploreSearchParams* params : smartAlbums) {
    mServices.browse().pushUndoAction(new BRUndoCmdDeleteSmartAlbum(mServices, mController, this, params));
    params->Release();
  }
}

void BRAlbumsPane::onEditSmartAlbum(QListWidgetItem* row) {
  ZRExploreSearchParams* params = mSmartAlbumItems.value(row, nullptr);
  if (params == nullptr) return;
  auto* command = new BRUndoCmdEditSmartAlbum(mServices, this, params);
  BRPlugin* plugin = &mServices.browse();
  plugin->pushUndoAction(command);
  // The stack keeps the pushed command on top: a cancelled or failed edit leaves nothing
  // to undo.
  if (command->result() != 0) plugin->clearUndoStack();
}

void BRAlbumsPane::onDrop(QDropEvent* event) {
  if (event == nullptr || event->mimeData() == nullptr) return;
  const QList<QUrl> urls = event->mimeData()->urls();
  QListWidgetItem* row = albumsList()->itemAt(event->pos());
  // Only album rows take files; a drop on a smart album's row or on empty space is ignored.
  if (row == nullptr || !mAlbumItems.contains(row) || urls.isEmpty() || mController == nullptr) return;
  const int32_t result = mController->addUrlsToAlbum(mAlbumItems.value(row), urls, true);
  if (result != 0) ZRLogUTF8("BRAlbumsPane::onDrop::addUrlToAlbum() failed: %d.\n", result);
}
