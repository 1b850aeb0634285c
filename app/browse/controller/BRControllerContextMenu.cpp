// The context menu of the browse views (grid, detail and compare), and the cover of the
// folder or album shown. The menu's entries are shown or hidden by the current view
// strategy and enabled by the selection as it is when the menu is made; each action reads
// the selection again when it runs (the menu's loop lets the selection change).
#include "BRController.h"

#include "BREditInMenu.h"
#include "KLExternalEditorMgr.h"
#include "BRModelAdaptor.h"
#include "BRPlugin.h"
#include "BRUtils.h"
#include "BRViewLocation.h"
#include "KLFileOpService.h"
#include "KLHostConfig.h"
#include "KLSourcesModel.h"
#include "KLUtils.h"
#include "NdeMenuContext.h"

#include <HBX/HBXHost.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtExplore/ZRExploreAlbum.h>
#include <ZRQtExplore/ZRExploreBaseItem.h>
#include <ZRQtExplore/ZRExploreMetadataProperties.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtBase/ZRQtSysInfo.h>
#include <ZRWidgets/ZRWidgetsStyle.h>

#include <QAction>
#include <QMenu>

namespace {

// Qt menus read a single ampersand as the mark of a shortcut letter and don't show it. Doubled, it
// appears as typed: "Cats & Dogs" becomes "Cats && Dogs" and shows as "Cats & Dogs". The text is
// taken by value, so the caller's string stays unchanged.
QString escaped(QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); }

// Without a strategy the answer is no, so callers can name a predicate without a null test of
// their own, and what depends on it is disabled or left out.
bool allows(IBRViewStrategy* strategy, bool (IBRViewStrategy::*predicate)() const) {
  return strategy != nullptr && (strategy->*predicate)();
}

}  // namespace

// Builds the menu but doesn't show it. The caller owns both results: the menu has no parent and
// must be deleted, and metadata, when not null, must be released. A null return means that the
// grid, the preview or the model is missing, and metadata is null then too.
QMenu* BRController::createGridAndDetailContextMenu(const QPoint& pos, ZRExploreMetadataProperties*& metadata) {
  metadata = nullptr;
  BRGridController* grid = gridController();
  BRPreview* preview = browsePreview();
  if (grid == nullptr || preview == nullptr || mModel == nullptr) return nullptr;
  // The selection's facts, read once before anything is built.
  QList<ZRExploreKey> keys = grid->selectionKeys();
  const int n = keys.size();
  const bool singleContainer = n == 1 && grid->isContainer(keys.first());
  // Becomes false with the first container, and is false for an empty selection. Only the Print
  // entry asks for it.
  bool itemsOnly = n > 0;
  int photos = 0, folders = 0, photoshop = 0;
  bool extras = false;
  QList<ZRQtPath> paths;
  for (const ZRExploreKey& key : keys) {
    if (grid->isContainer(key)) itemsOnly = false;
    const ExploreItemType type = mModel->getTypeByID(key);
    // Photos and folders needn't add up to n, since items of other types count in neither. Tests
    // below therefore compare each count with n by itself.
    if (type == kExploreItemTypePhoto) ++photos;
    if (type == kExploreItemTypeFolder) ++folders;
    const ZRQtPath path = mModel->getObjectPathByID(key);
    paths.append(path);
    // One path among the extras is enough to set this, and it then disables Copy for the whole
    // selection.
    extras = extras || KLUtils::isExtrasPath(path, false);
    if (path.isPhotoshop()) ++photoshop;
  }
  // Metadata is read for a single item only. With several selected it stays null, and the menus
  // below get no current values to mark.
  if (n == 1 && !singleContainer) {
    const int32_t result = mModel->getMetaData(keys.first(), metadata);
    // A failed read may still have handed over an object. It is released and the pointer cleared,
    // so that the code below sees no half-read data and the caller doesn't release it a second
    // time.
    if (result != 0 && metadata != nullptr) {
      metadata->Release();
      metadata = nullptr;
    }
  }
  const bool e = n > 0 && photos > 0;
  NdeMenuContext settings;
  makeMenuContext(settings);
  IBRViewStrategy* strategy = getCurrentViewStrategy();
  KLFileOpService* files = &mServices.fileOps();

  QMenu* menu = ZRWidgetsCreateStyledMenu(nullptr);
  menu->setTitle(QString());
  auto submenu = [&](const QString& title) {
    // QMenu::addMenu() doesn't take ownership of a menu passed to it. The parent given here is
    // what deletes the submenu along with the context menu.
    QMenu* sub = ZRWidgetsCreateStyledMenu(menu);
    sub->setTitle(title);
    menu->addMenu(sub);
    return sub;
  };
  auto entry = [&](QMenu* in, const QString& text, bool enabled) {
    QAction* action = in->addAction(text);
    action->setEnabled(enabled);
    return action;
  };

  QMenu* color = submenu(tr("Color"));
  BRUtils::populateColorMenu(color, nullptr, nullptr, metadata, true, true);
  // The entries exist only after the populate call, so connecting must come second. The rating
  // menu follows the same order.
  for (QAction* label : color->actions()) connect(label, &QAction::triggered, this, &BRController::onMenuColorChanged);
  color->setEnabled(e);
  QMenu* rating = submenu(tr("Rating"));
  BRUtils::populateRatingMenu(rating, nullptr, nullptr, metadata, true, true);
  for (QAction* stars : rating->actions()) connect(stars, &QAction::triggered, this, &BRController::onMenuRatingChanged);
  rating->setEnabled(e);
  QMenu* like = submenu(tr("Like"));
  bool flagPresent = false;
  // The flag's value counts only together with flagPresent. Without metadata, or without a stored
  // flag, flagPresent is false and neither Like nor Dislike is checked, whatever number stands in
  // flag.
  const int32_t flag = metadata != nullptr ? metadata->userFlag(&flagPresent) : 0;
  // The controller reads the like flag from the entry's data: the texts are translated.
  const struct {
    QString text;
    int data;
    bool checkable, checked;
  } likes[] = {{tr("Like"), kBrowserItemUserFlagLiked, true, flagPresent && flag == kZRMetaDataUserFlagLiked},
               {tr("Dislike"), kBrowserItemUserFlagDisliked, true, flagPresent && flag == kZRMetaDataUserFlagDisliked},
               {tr("Clear"), kBrowserItemUserFlagNone, false, false}};
  for (const auto& choice : likes) {
    QAction* action = like->addAction(choice.text);
    action->setData(choice.data);
    // Checkable has to be set before checked, since an action that isn't checkable takes no check
    // mark.
    action->setCheckable(choice.checkable);
    action->setChecked(choice.checked);
    if (!choice.checkable) action->setIcon(QIcon());
    connect(action, &QAction::triggered, this, &BRController::onMenuUserFlagChanged);
  }
  like->setEnabled(e);
  if (isGridView()) {
    QMenu* rotate = submenu(tr("Rotate"));
    // The direction travels as the entry's data (3 counter-clockwise).
    QAction* cw = rotate->addAction(tr("Rotate CW"));
    cw->setData(static_cast<int>(kZRCoreRotateCW));
    QAction* ccw = rotate->addAction(tr("Rotate CCW"));
    ccw->setData(static_cast<int>(kZRCoreRotateCCW));
    for (QAction* turn : {cw, ccw}) connect(turn, &QAction::triggered, preview, &BRPreview::onRotate);
    // Rotation is refused only when every selected item is a Photoshop file. With 3 items
    // selected, 1 Photoshop file among them leaves the entry enabled, and 3 disable it.
    rotate->setEnabled(photos > 0 && n > 0 && photoshop != n);
  }
  menu->addSeparator();

  // A host set up for standalone resizing gets none of the settings entries, nor the separator
  // that closes their group.
  if (!mServices.hostConfig().resizeStandalone()) {
    connect(entry(menu, tr("Reset Settings"), photos > 0), &QAction::triggered, preview, &BRPreview::onResetPreset);
    connect(entry(menu, tr("Copy Settings"), photos > 0 && canCopyPhotoSettings(settings)), &QAction::triggered, this,
            &BRController::copyPhotoSettings);
    connect(entry(menu, tr("Paste Settings..."), canPastePhotoSettings(settings)), &QAction::triggered, this,
            &BRController::pastePhotoSettings);
    // Syncing carries settings from one photo to others, so it takes at least two photos on top of
    // what copying needs.
    connect(entry(menu, tr("Sync Settings"), photos >= 2 && canCopyPhotoSettings(settings)), &QAction::triggered, this,
            &BRController::syncPhotoSettings);
    menu->addSeparator();
  }

  // Turns a preview command that returns a code into a slot without arguments; the code is dropped
  // here. The connections below name the preview as context object, so Qt cuts them when the
  // preview is destroyed and the captured pointer isn't used after that.
  auto previewCommand = [preview](int32_t (BRPreview::*command)()) {
    return [preview, command] {
      if (preview != nullptr) (preview->*command)();
    };
  };
  connect(entry(menu, tr("Copy"), !extras && n > 0 && allows(strategy, &IBRViewStrategy::canCopy)),
          &QAction::triggered, preview, previewCommand(&BRPreview::onCopySelectionClicked));
  connect(entry(menu, tr("Paste"),
                allows(strategy, &IBRViewStrategy::canPaste) && files != nullptr && files->hasPastItems()),
          &QAction::triggered, preview, previewCommand(&BRPreview::onPasteClicked));
  QString renameText;
  bool renameStatus = true;
  if (files != nullptr) {
    if (mModel->isWritable())
      renameStatus = files->getMenuRenameStatus(paths, renameText);
    else
      files->getMenuRenameStatus({}, renameText);
  }
  // Covers both a missing file service and one that gave no text, so the entry is never blank.
  if (renameText.isEmpty()) renameText = tr("Rename");
  connect(entry(menu, renameText,
                renameStatus && allows(strategy, &IBRViewStrategy::canRename) && KLSourcesModel::canRename(keys)),
          &QAction::triggered, preview, previewCommand(&BRPreview::onRenameClicked));
  connect(entry(menu, tr("Delete"),
                allows(strategy, &IBRViewStrategy::canDelete) && n > 0 && KLSourcesModel::canDelete(keys)),
          &QAction::triggered, preview, previewCommand(&BRPreview::onDeleteSelectionClicked));
  // With nothing selected the strategy and the sources model decide alone; otherwise the selection
  // must be exactly one container, which leaves no doubt about the new folder's parent.
  connect(entry(menu, tr("Add Subfolder"),
                allows(strategy, &IBRViewStrategy::canAddSubfolder) && (n == 0 || singleContainer) &&
                    KLSourcesModel::canAddSubfolder(keys)),
          &QAction::triggered, preview, previewCommand(&BRPreview::onAddSubfolderClicked));
  connect(entry(menu, tr("Add to Cataloged Folders"),
                allows(strategy, &IBRViewStrategy::canAddFavorite) && n > 0 && KLSourcesModel::canAddFavorite(keys)),
          &QAction::triggered, preview, &BRPreview::onAddFavorite);

  // A plain submenu: the album names are the user's, drawn without the menu style's icons.
  QMenu* albums = menu->addMenu(tr("Add to Album"));
  // A selection made up of folders alone is refused, while a mixed one passes: 2 folders and 1
  // photo give folders 2 and n 3, so the submenu is enabled.
  const bool albumsEnabled = folders != n && n > 0 && allows(strategy, &IBRViewStrategy::canAddToAlbum);
  albums->setEnabled(albumsEnabled);
  if (albumsEnabled) {
    QList<ZRExploreAlbum*> list;
    // Without the list the submenu stays enabled and empty.
    if (BRUtils::getAllAlbumsSorted(mServices.explore(), list) == 0) {
      const ZRExploreKey shown = currentViewKey();
      for (ZRExploreAlbum* album : list) {
        const ZRExploreKey key = album->key();
        // The album on show is left out, as adding its own photos to it would change nothing.
        if (key == shown) continue;
        // The action keeps a copy of the key, not the album pointer, because the albums are
        // released below, long before an entry can be picked.
        connect(albums->addAction(escaped(album->name())), &QAction::triggered, preview,
                [preview, key] { preview->addSelectionToAlbum(key); });
      }
    }
    // Stands outside the test of the result, so that albums listed before a failure are released
    // as well.
    for (ZRExploreAlbum* album : list) album->Release();
  }
  // The strategy decides whether the entry is there at all; the current view type and the presence
  // of a photo decide whether it is enabled.
  if (allows(strategy, &IBRViewStrategy::canRemoveFromAlbum))
    connect(entry(menu, tr("Remove from Album"), mCurrentType == kBRViewStrategyAlbum && e), &QAction::triggered,
            preview, previewCommand(&BRPreview::removeSelectionFromAlbum));
  if (allows(strategy, &IBRViewStrategy::canSaveAs))
    connect(entry(menu, tr("Quick Export..."), photos > 0 && n == 1 && !singleContainer), &QAction::triggered, this,
            &BRController::onQuickExport);
  menu->addSeparator();

  if (allows(strategy, &IBRViewStrategy::canEditIn)) {
    // One item, the most selected one, enables these entries. Other selected items don't count,
    // unlike in the tests on photos elsewhere in this menu.
    const bool photo = mModel->getTypeByID(grid->mostSelectedKey()) == kExploreItemTypePhoto;
    for (const BREditInMenu::Entry& module : BREditInMenu::entries(mServices.browsePlugin().loadedModules())) {
      // The ids are copied because the action runs after the loop is over, when the module entry
      // no longer exists.
      const QString pluginID = module.pluginID;
      const QString personalityID = module.personalityID;
      connect(entry(menu, tr("Edit in %1").arg(escaped(module.name)), photo), &QAction::triggered, this,
              [this, pluginID, personalityID] { mServices.browsePlugin().editSelectionIn(pluginID, personalityID); });
    }
  }
  menu->addSeparator();
  mServices.externalEditors().fillMenu(menu, preview, photos > 0);
  menu->addSeparator();
  if (mServices.hostConfig().record().exportEnabled) {
    // Separators can end up next to each other when the groups between them are left out. QMenu by
    // default draws such a run as one and hides those at the ends.
    menu->addSeparator();
    connect(entry(menu, tr("Export..."), n > 0 && allows(strategy, &IBRViewStrategy::canExport)), &QAction::triggered,
            &mServices.browsePlugin(), &BRPlugin::onExportSlot);
  }
  if (allows(strategy, &IBRViewStrategy::canPrint)) {
    menu->addSeparator();
    // Print needs a selection free of containers: 4 photos and 1 folder disable it, though Export
    // would accept them.
    connect(entry(menu, tr("Print..."), itemsOnly && n > 0), &QAction::triggered, &mServices.browsePlugin(),
            &BRPlugin::onPrint);
  }
  menu->addSeparator();
  // Only a folder or an album can be given a cover here, so in other locations the entry is
  // missing rather than disabled.
  if (photos > 0 && mLocation != nullptr &&
      (mLocation->type() == BRViewLocation::kFolder || mLocation->type() == BRViewLocation::kAlbum)) {
    const QString text =
        mLocation->type() == BRViewLocation::kFolder ? tr("Set Folder Preview") : tr("Set Album Preview");
    connect(entry(menu, text, true), &QAction::triggered, this, &BRController::onSetFolderPreview);
  }
  if (allows(strategy, &IBRViewStrategy::canReveal))
    connect(entry(menu, tr("Reveal in Folders"), n > 0), &QAction::triggered, preview,
            [preview, pos] { preview->revealItemAtMouse(pos); });
  // Offered for exactly one item, which may also be a container, since its type isn't tested.
  if (n == 1 && allows(strategy, &IBRViewStrategy::canShowInShell))
    connect(entry(menu, KLUtils::showInFileManagerText(), true),
            &QAction::triggered, preview, &BRPreview::onShowSelectionInFileBrowser);
  return menu;
}

void BRController::onGridAndDetailContextMenu(const QPoint& pos) {
  ZRExploreMetadataProperties* metadata = nullptr;
  QMenu* menu = createGridAndDetailContextMenu(pos, metadata);
  if (menu != nullptr) {
    // The position is in the preview's coordinates. exec() blocks in its own event loop until the
    // menu closes, and a picked action is triggered before it returns.
    menu->exec(browsePreview()->mapToGlobal(pos));
    // Deletion is left to the event loop, so that the menu isn't destroyed while Qt may still be
    // delivering its events.
    menu->deleteLater();
  }
  // Released only after the menu has closed, and outside the test above, so that it doesn't depend
  // on a menu having been made.
  if (metadata != nullptr) metadata->Release();
}

void BRController::onViewContextMenu(HBXViewIndex view, const QPoint& local) {
  QWidget* widget = mHost != nullptr ? mHost->getViewByIndex(view) : nullptr;
  if (widget == nullptr || !mBrowsePreview) return;
  // The point goes from the host widget to the screen and from there to the preview, because the
  // handler called here expects preview coordinates and maps them back to the screen itself.
  onGridAndDetailContextMenu(mBrowsePreview->mapFromGlobal(widget->mapToGlobal(local)));
}

void BRController::onSetFolderPreview() {
  BRGridController* grid = gridController();
  ZRExploreService* catalogue = mServices.explore();
  if (grid == nullptr || catalogue == nullptr || mLocation == nullptr || mModel == nullptr) return;
  // The selection is read afresh, and only its most selected item counts. If that is a folder,
  // nothing happens, even though a photo elsewhere in the selection was enough to offer the entry.
  const ZRExploreKey photo = grid->mostSelectedKey();
  const ZRExploreKey shown = mLocation->key();
  ExploreItemType type = kExploreItemTypeUnknown;
  if (!photo.isValid() || !shown.isValid() || mModel->typeFromKey(photo, type) != 0 || type != kExploreItemTypePhoto)
    return;
  ZRExploreBaseItem* item = nullptr;
  int32_t result = catalogue->readCopy(shown, 0, item);
  if (result != 0 || item == nullptr) {
    if (result != 0 && result != kUserCancelledErr) ZR_LOG_EVENT(result);
    // An item can come back along with an error, so this way out releases it too.
    if (item != nullptr) item->Release();
    return;
  }
  item->setPreviewKey(photo);
  // The cover was set on a copy; this call is what brings it into the catalogue. The copy is
  // released afterwards whether or not the update succeeded.
  result = catalogue->update(item, kExploreUpdateItem);
  if (result != 0 && result != kUserCancelledErr) ZR_LOG_EVENT(result);
  item->Release();
}
