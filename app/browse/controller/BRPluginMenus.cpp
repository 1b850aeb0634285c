// The browse module's nine menus: built once, at the first activation (the Settings menu
// anew at each one), put into the host's menu bar at every activation and taken out at
// every deactivation. Every entry that a refresh or a command reaches is registered in the
// action map under its identifier.
#include "BRPlugin.h"
#include "KLModuleWindow.h"

#include "KLExternalEditorMgr.h"

#include "BRAlbumsPane.h"
#include "BRController.h"
#include "BRMenuPublishHooks.h"
#include "BRNDMenuContext.h"
#include "BRPreview.h"
#include "BRUtils.h"
#include "KLConstants.h"
#include "KLHostConfig.h"
#include "KLSettings.h"

#include <HBX/HBXHost.h>
#include <ZRQtNd/IZRNDMenuProvider.h>
#include <ZRQtNd/ZRNDService.h>
#include <ZRQtBase/ZRQtSysInfo.h>
#include <ZRWidgets/IZrPresetBrowser.h>
#include <ZRWidgets/MavrelKeySequenceMap.h>

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace {

// Qt encodes a shortcut as one integer, the modifier bits combined with the key code:
// ControlModifier with Key_B gives Ctrl+B. On macOS Qt maps the control modifier to the Command
// key.
QKeySequence keys(Qt::KeyboardModifiers modifiers, int key) { return QKeySequence(static_cast<int>(modifiers) | key); }

// Whether the developers' entries of the Help menu are offered.
bool showDebug(const KLSettings& settings) { return ZRQtSysInfo::isDebugBuild() || settings.mShowDebug != 0; }

}  // namespace

// The menu owns the new action, so the map's entry is good only as long as the menu lives. An
// entry that a refresh must reach needs an identifier; a negative one keeps the action out of the
// map.
QAction* BRPlugin::addAction(QMenu* menu, int id, const QString& text) {
  QAction* action = menu->addAction(text);
  if (id >= 0) mActionMap.add(id, action);
  return action;
}

void BRPlugin::initializeMenuBar() {
  // Each build is guarded by a lookup, so calling this again after a deactivation reuses the menus
  // with their connections. The order here does not decide their places in the menu bar;
  // installMenus does that.
  if (menu(kMenuFile) == nullptr) buildFileMenu();
  if (menu(kMenuEdit) == nullptr) buildEditMenu();
  if (menu(kMenuView) == nullptr) buildViewMenu();
  if (menu(kMenuAlbum) == nullptr) buildAlbumsMenu();
  // The settings service's menu reflects the presets of the moment: a new one each time.
  buildSettingsMenu();
  if (menu(kMenuPhoto) == nullptr) buildPhotoMenu();
  if (menu(kMenuFotrel) == nullptr) buildFotrelMenu();
  if (menu(kMenuWindow) == nullptr) buildWindowMenu();
  if (menu(kMenuHelp) == nullptr) buildHelpMenu();
}

void BRPlugin::destroyMenus() {
  // Out of the menu bar first: the host must not keep entries that are about to go.
  if (host() != nullptr)
    for (const QPointer<QMenu>& m : mMenus)
      if (m != nullptr) host()->removeMenu(m);
  // The menus have no parent; their entries and submenus go with them. Exit and the module
  // switches run from these menus' own entries, so the menu whose click is being handled
  // must outlive that handler: they go once the event loop turns again.
  for (const QPointer<QMenu>& m : mMenus)
    if (m != nullptr) m->deleteLater();
  // Emptying both maps at once, while the menus still await deletion, makes the lookups fail from
  // now on. No refresh can then reach a dying action, and the next initializeMenuBar builds
  // everything anew.
  mMenus.clear();
  mActionMap.clear();
}

// The list below fixes the order in which the host receives the menus, which is not the order they
// were built in. A menu that does not exist, such as Settings when its provider made none, is
// passed over.
void BRPlugin::installMenus() {
  if (host() == nullptr) return;
  const bool settings = !mContext.hostConfig().resizeStandalone();
  for (MenuID id : {kMenuFile, kMenuEdit, kMenuAlbum, kMenuPhoto, kMenuSettings, kMenuFotrel, kMenuView, kMenuWindow,
                    kMenuHelp}) {
    // The standalone resize host gets no Settings menu, although initializeMenuBar may have built
    // one. removeMenus applies the same test, so it takes out just what was put in.
    if (id == kMenuSettings && !settings) continue;
    if (QMenu* m = menu(id)) host()->addMenu(m);
  }
}

// The menus are only taken out of the bar. They stay in mMenus with their entries and connections,
// ready for the next installMenus; destroyMenus is the one that ends them. A menu added to one of
// the two lists must be added to the other.
void BRPlugin::removeMenus() {
  if (host() == nullptr) return;
  const bool settings = !mContext.hostConfig().resizeStandalone();
  for (MenuID id : {kMenuFile, kMenuEdit, kMenuView, kMenuAlbum, kMenuSettings, kMenuPhoto, kMenuFotrel, kMenuWindow,
                    kMenuHelp}) {
    if (id == kMenuSettings && !settings) continue;
    if (QMenu* m = menu(id)) host()->removeMenu(m);
  }
}

// ---- File ------------------------------------------------------------------------------------------

void BRPlugin::buildFileMenu() {
  auto* file = new QMenu(tr("File"));
  // The menu is registered as soon as it is made. It has no parent, so mMenus is what lets
  // destroyMenus find and delete it later.
  mMenus.insert(kMenuFile, file);
  connect(file, &QMenu::aboutToShow, this, &BRPlugin::onAboutToShowFileMenu);
  QAction* browse = addAction(file, kActionBrowseFolder, tr("Browse Folder..."));
  browse->setShortcut(keys(Qt::ControlModifier, Qt::Key_B));
  connect(browse, &QAction::triggered, this, &BRPlugin::onBrowseMenuSlot);
  connect(addAction(file, kActionBrowseHome, tr("Browse Home")), &QAction::triggered, this, &BRPlugin::onBrowseHome);
  connect(addAction(file, kActionBrowseDesktop, tr("Browse Desktop")), &QAction::triggered, this,
          &BRPlugin::onBrowseDesktop);
  connect(addAction(file, kActionAddCatalogedFolder, tr("Add Cataloged Folder...")), &QAction::triggered, this,
          &BRPlugin::onAddFavoriteSourceClicked);
  connect(addAction(file, kActionRemoveCatalogedFolder, tr("Remove Cataloged Folder...")), &QAction::triggered, this,
          &BRPlugin::onRemoveFavoriteSourceClicked);
  connect(addAction(file, kActionManageExtras, tr("Manage Extras...")), &QAction::triggered, this,
          &BRPlugin::onManageExtrasSlot);
  QAction* quickExport = addAction(file, kActionQuickExport, tr("Quick Export..."));
  quickExport->setShortcut(keys(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_S));
  // Starts disabled, because nothing is known about the selection yet. The File menu's refresh
  // turns it on when exactly one suitable photo is selected.
  quickExport->setEnabled(false);
  connect(quickExport, &QAction::triggered, this, [this] {
    if (mController != nullptr) mController->onQuickExport();
  });
  file->addSeparator();
  buildEditInMenuItems(file);
  file->addSeparator();
  // Made disabled; the File menu's refresh enables them with the other run-time entries.
  KLPathProvider* selection = mController != nullptr ? mController->browsePreview() : nullptr;
  // These entries vary with the configured editors and have no fixed identifiers. The map keeps
  // them as a group, which the refresh switches with a single call.
  for (QAction* action : mContext.externalEditors().fillMenu(file, selection, false))
    mActionMap.addDynamicAction(action);
  // Where the configuration has no export the entry is not made at all, and the refresh then finds
  // nothing under its identifier.
  if (mContext.hostConfig().record().exportEnabled)
    connect(addAction(file, kActionExport, tr("Export...")), &QAction::triggered, this, &BRPlugin::onExportSlot);
  file->addSeparator();
  QAction* print = addAction(file, kActionPrint, tr("Print..."));
  print->setShortcut(keys(Qt::ControlModifier, Qt::Key_P));
  connect(print, &QAction::triggered, this, &BRPlugin::onPrint);
  file->addSeparator();
  QAction* exitEntry = addAction(file, kActionExit, tr("Exit"));
  exitEntry->setShortcut(keys(Qt::ControlModifier, Qt::Key_Q));
  // On macOS the role moves the entry to the application menu, where users expect it.
  exitEntry->setMenuRole(QAction::QuitRole);
  connect(exitEntry, &QAction::triggered, this, [this] {
    // Closing the window sends a close event, so the window can still refuse, for instance to
    // finish or save something first. Quitting the application directly would bypass that.
    if (QWidget* window = host() != nullptr ? host()->hostWindow() : nullptr) window->close();
  });
}

// ---- Edit ------------------------------------------------------------------------------------------

void BRPlugin::buildEditMenu() {
  auto* edit = new QMenu(tr("Edit"));
  mMenus.insert(kMenuEdit, edit);
  connect(edit, &QMenu::aboutToShow, this, &BRPlugin::validateEditMenu);
  // Gives the Edit entries a common form: registered, with a shortcut, connected to a method of
  // the plugin. An empty key sequence means no shortcut.
  auto entry = [&](int id, const QString& text, const QKeySequence& shortcut, void (BRPlugin::*slot)()) {
    QAction* action = addAction(edit, id, text);
    action->setShortcut(shortcut);
    connect(action, &QAction::triggered, this, slot);
    return action;
  };
  entry(kActionUndo, tr("Undo"), keys(Qt::ControlModifier, Qt::Key_Z), &BRPlugin::onUndoMenuSlot);
  entry(kActionRedo, tr("Redo"), keys(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z), &BRPlugin::onRedoMenuSlot);
  edit->addSeparator();
  entry(kActionSelectAll, tr("Select All"), keys(Qt::ControlModifier, Qt::Key_A), &BRPlugin::onSelectAllMenuSlot);
  entry(kActionSelectNone, tr("Select None"), keys(Qt::ControlModifier, Qt::Key_D), &BRPlugin::onSelectNoneMenuSlot);
  entry(kActionDeselect, tr("Deselect"), QKeySequence(Qt::Key_Slash), &BRPlugin::onDeselectItem);
  entry(kActionCopy, tr("Copy"), keys(Qt::ControlModifier, Qt::Key_C), &BRPlugin::onCopyMenuSlot);
  entry(kActionPaste, tr("Paste"), keys(Qt::ControlModifier, Qt::Key_V), &BRPlugin::onPasteMenuSlot);
  // The view's commands answer codes the menu has no use for: they report their failures.
  auto previewEntry = [&](int id, const QString& text, const QKeySequence& shortcut, int32_t (BRPreview::*command)()) {
    QAction* action = addAction(edit, id, text);
    action->setShortcut(shortcut);
    // The handler outlives this method, so it takes the command pointer by value and not through
    // the surrounding helper's references. The preview is looked up at the click; without one the
    // entry does nothing.
    connect(action, &QAction::triggered, this, [this, command] {
      if (BRPreview* preview = mController != nullptr ? mController->browsePreview() : nullptr) (preview->*command)();
    });
  };
  previewEntry(kActionRename, tr("Rename"), QKeySequence(), &BRPreview::onRenameClicked);
  previewEntry(kActionDelete, tr("Delete"), QKeySequence(Qt::Key_Delete), &BRPreview::onDeleteSelectionClicked);
  previewEntry(kActionAddSubfolder, tr("Add Subfolder"), QKeySequence(), &BRPreview::onAddSubfolderClicked);
  QAction* preferences = addAction(edit, kActionPreferences, tr("Preferences..."));
  preferences->setShortcut(keys(Qt::ControlModifier, Qt::Key_K));
  // As with Exit, the role lets macOS place the entry in the application menu.
  preferences->setMenuRole(QAction::PreferencesRole);
  connect(preferences, &QAction::triggered, this, &BRPlugin::onPreferences);
}

// ---- Photo -----------------------------------------------------------------------------------------

void BRPlugin::buildPhotoMenu() {
  auto* photo = new QMenu(tr("Photo"));
  mMenus.insert(kMenuPhoto, photo);
  connect(photo, &QMenu::aboutToShow, this, &BRPlugin::onAboutToShowPhotoMenu);
  mColorMenu = photo->addMenu(tr("Color"));
  // Populating comes before connecting: the loops below walk the entries that exist at that
  // moment, and an entry added later would have no handler.
  BRUtils::populateColorMenu(mColorMenu, nullptr, nullptr, nullptr, true, true);
  mRatingMenu = photo->addMenu(tr("Rating"));
  BRUtils::populateRatingMenu(mRatingMenu, nullptr, nullptr, nullptr, true, true);
  // The controller reads the value from the entry that sent the signal.
  for (QAction* entry : mColorMenu->actions())
    connect(entry, &QAction::triggered, mController, &BRController::onMenuColorChanged);
  // The connection goes straight to the controller object of this moment, so the controller has to
  // exist before the menu is built. The handlers that read mController at the click have no such
  // need.
  for (QAction* entry : mRatingMenu->actions())
    connect(entry, &QAction::triggered, mController, &BRController::onMenuRatingChanged);
  mLikeMenu = photo->addMenu(tr("Like"));
  const struct {
    QString text;
    int key;
    int flag;  // the grid's like flag, which the controller reads from the entry's data
    bool checkable;
  } likes[] = {{tr("Like"), Qt::Key_P, kBrowserItemUserFlagLiked, true},
               {tr("Dislike"), Qt::Key_X, kBrowserItemUserFlagDisliked, true},
               {tr("Clear"), Qt::Key_U, kBrowserItemUserFlagNone, false}};
  for (const auto& like : likes) {
    QAction* entry = mLikeMenu->addAction(like.text);
    entry->setShortcut(QKeySequence(like.key));
    entry->setCheckable(like.checkable);
    // The flag travels with the entry, so one controller slot serves all three and a further flag
    // needs only another row in the table.
    entry->setData(like.flag);
    connect(entry, &QAction::triggered, mController, &BRController::onMenuUserFlagChanged);
  }
  photo->addSeparator();
  auto rotate = [&](int id, const QString& text, int key, void (BRPlugin::*slot)()) {
    QAction* entry = addAction(photo, id, text);
    // The rotate shortcuts pass through MavrelKeySequenceMap, unlike the others here, which use
    // the plain key sequence.
    entry->setShortcuts({MavrelKeySequenceMap::trKeySequence(keys(Qt::ControlModifier, key))});
    connect(entry, &QAction::triggered, this, slot);
  };
  rotate(kActionRotateCW, tr("Rotate 90 Degrees CW"), Qt::Key_BracketRight, &BRPlugin::onRotateCW);
  rotate(kActionRotateCCW, tr("Rotate 90 Degrees CCW"), Qt::Key_BracketLeft, &BRPlugin::onRotateCCW);
  photo->addSeparator();
  // The menu's refresh enables this entry together with the colour, rating and like submenus,
  // under the same condition.
  connect(addAction(photo, kActionEmbedMetadata, tr("Embed Metadata")), &QAction::triggered, mController,
          &BRController::onEmbedMetadata);
}

// ---- Album -----------------------------------------------------------------------------------------

void BRPlugin::buildAlbumsMenu() {
  auto* album = new QMenu(tr("Album"));
  mMenus.insert(kMenuAlbum, album);
  connect(album, &QMenu::aboutToShow, this, &BRPlugin::onAboutToShowAlbumMenu);
  auto paneEntry = [&](int id, const QString& text, void (BRAlbumsPane::*slot)()) {
    // The pane is looked up at the click and may be absent, in which case nothing happens. The
    // method pointer is captured by value because the helper's own parameters are gone by then.
    connect(addAction(album, id, text), &QAction::triggered, this, [this, slot] {
      if (BRAlbumsPane* pane = mController != nullptr ? mController->albumsPane() : nullptr) (pane->*slot)();
    });
  };
  paneEntry(kActionCreateAlbum, tr("Create Album..."), &BRAlbumsPane::onCreateAlbum);
  paneEntry(kActionCreateSmartAlbum, tr("Create Smart Album..."), &BRAlbumsPane::onCreateSmartAlbum);
  paneEntry(kActionRenameAlbum, tr("Rename Album..."), &BRAlbumsPane::onRenameAlbum);
  connect(addAction(album, kActionDeleteAlbum, tr("Delete Album")), &QAction::triggered, this, [this] {
    // With no items the pane deletes its selected album.
    if (BRAlbumsPane* pane = mController != nullptr ? mController->albumsPane() : nullptr) pane->onDeleteAlbum({});
  });
  album->addSeparator();
  // The submenu starts empty. onAboutToShowAlbumMenu fills it with the current albums at each
  // opening, so nothing added here would survive.
  mAddToAlbumMenu = album->addMenu(tr("Add to Album"));
  // A submenu has no action made by addAction, so the one that stands for it in the parent menu is
  // registered instead. Disabling that identifier greys out the whole submenu.
  mActionMap.add(kActionAddToAlbum, mAddToAlbumMenu->menuAction());
  connect(addAction(album, kActionRemoveFromAlbum, tr("Remove from Album")), &QAction::triggered, this, [this] {
    if (BRPreview* preview = mController != nullptr ? mController->browsePreview() : nullptr)
      preview->removeSelectionFromAlbum();
  });
}

// ---- Settings --------------------------------------------------------------------------------------

void BRPlugin::buildSettingsMenu() {
  // The call adds a reference, which the Release at the end gives back. A return placed between
  // the two would leak it; the early one below has nothing to release, since there is no service.
  ZRNDService* service = ZRNDService::sharedInstanceAddRef();
  if (service == nullptr) return;
  IZRNDMenuProvider* provider = ZRNDService::menuProvider();
  // The provider needs the controller's menu context. When the provider, the controller or the
  // context is missing, no menu is made and one made earlier stays registered and in use.
  QMenu* made = provider != nullptr && mController != nullptr && mController->ndMenuContext() != nullptr
                    ? provider->createSettingsMenu(mController->ndMenuContext())
                    : nullptr;
  if (made != nullptr) {
    // The menu it replaces is out of the menu bar (the deactivation took it out) and
    // nobody else holds it.
    if (QMenu* former = menu(kMenuSettings)) {
      // The host is told again before the deletion, so it cannot be left with a pointer to a
      // deleted menu. The deletion is immediate, where destroyMenus defers it, so this must not
      // run from one of that menu's own entries.
      if (host() != nullptr) host()->removeMenu(former);
      delete former;
    }
    // Replaces the former pointer under the same identifier, so installMenus picks up the new
    // menu.
    mMenus.insert(kMenuSettings, made);
  }
  service->Release();
}

// ---- View ------------------------------------------------------------------------------------------

void BRPlugin::buildViewMenu() {
  auto* view = new QMenu(tr("View"));
  mMenus.insert(kMenuView, view);
  connect(view, &QMenu::aboutToShow, this, &BRPlugin::onAboutToShowViewMenu);
  // Two helpers differ only in the receiver: this one connects to the controller, the next one to
  // the plugin. Both take the menu as a parameter, because the submenus below use them too.
  auto controllerEntry = [&](QMenu* in, int id, const QString& text, void (BRController::*slot)()) {
    QAction* action = addAction(in, id, text);
    connect(action, &QAction::triggered, mController, slot);
    return action;
  };
  auto entry = [&](QMenu* in, int id, const QString& text, void (BRPlugin::*slot)()) {
    QAction* action = addAction(in, id, text);
    connect(action, &QAction::triggered, this, slot);
    return action;
  };
  // Plus and equals share a key on many keyboards, with plus needing Shift. Accepting both lets
  // the key work either way.
  controllerEntry(view, kActionBiggerThumbnails, tr("Bigger Thumbnails"), &BRController::onBiggerGridViewThumbnails)
      ->setShortcuts({QKeySequence(Qt::Key_Plus), QKeySequence(Qt::Key_Equal)});
  controllerEntry(view, kActionSmallerThumbnails, tr("Smaller Thumbnails"), &BRController::onSmallerGridViewThumbnails)
      ->setShortcut(QKeySequence(Qt::Key_Minus));
  // The separator stands between the thumbnail size entries and the zoom entries, and is the
  // anchor in front of which the swapIn methods insert. They do nothing without it.
  mViewMarker = view->addSeparator();
  buildViewMenuItemActions(view);
  view->addSeparator();
  entry(view, kActionSquareThumbnails, tr("Square Thumbnails"), &BRPlugin::onSquareThumbnails)->setCheckable(true);
  entry(view, kActionAlwaysShowFilename, tr("Always Show Filename"), &BRPlugin::onAlwaysShowFilenames)
      ->setCheckable(true);
  view->addSeparator();
  entry(view, kActionEnableFilters, tr("Enable Filters"), &BRPlugin::onFilterPaneEnableSlot)
      ->setShortcut(keys(Qt::ControlModifier, Qt::Key_L));
  entry(view, kActionSearchText, tr("Search Text"), &BRPlugin::onSearchTextSlot)
      ->setShortcut(keys(Qt::ControlModifier, Qt::Key_F));

  mFilterLabelMenu = view->addMenu(tr("Filter by Label"));
  // Registering the submenu's own action lets the refresh disable the whole filter submenu while
  // filtering is off, without touching the entries in it.
  mActionMap.add(kActionFilterByLabel, mFilterLabelMenu->menuAction());
  BRUtils::populateColorMenu(mFilterLabelMenu, nullptr, nullptr, nullptr, false, false);
  // Every label entry shares one slot.
  for (QAction* label : mFilterLabelMenu->actions())
    connect(label, &QAction::triggered, this, &BRPlugin::onFilterPaneLabelSlot);

  mFilterRatingMenu = view->addMenu(tr("Filter By Rating"));
  mActionMap.add(kActionFilterByRating, mFilterRatingMenu->menuAction());
  BRUtils::populateRatingMenu(mFilterRatingMenu, nullptr, nullptr, nullptr, false, false);
  // This loop must come before the comparison entries are added. Run later, it would also connect
  // them to the star slot, and a click on "Equal" would be handled as a star rating too.
  for (QAction* stars : mFilterRatingMenu->actions())
    connect(stars, &QAction::triggered, this, &BRPlugin::onFilterPaneRatingSlot);
  mFilterRatingMenu->addSeparator();
  const QPair<QString, int> comparisons[] = {{tr("Equal"), kZRMetaDataCompareEqual},
                                             {tr("Greater Than or Equal To"), kZRMetaDataCompareGreaterThanOrEqual},
                                             {tr("Less Than or Equal To"), kZRMetaDataCompareLessThanOrEqual}};
  for (const auto& comparison : comparisons) {
    QAction* compare = mFilterRatingMenu->addAction(comparison.first);
    compare->setCheckable(true);
    // The comparison is stored as data and no stars property is set. validateRatingMenu relies on
    // that difference to tell these entries from the star entries.
    compare->setData(comparison.second);
    connect(compare, &QAction::triggered, this, &BRPlugin::onFilterPaneRatingFilterSlot);
  }

  mFilterLikesMenu = view->addMenu(tr("Filter by Likes"));
  mActionMap.add(kActionFilterByLikes, mFilterLikesMenu->menuAction());
  const QPair<QString, int> likes[] = {{tr("Liked"), kZRMetaDataUserFlagLiked},
                                       {tr("Disliked"), kZRMetaDataUserFlagDisliked},
                                       {tr("Not Set"), kZRMetaDataUserFlagNone}};
  for (const auto& like : likes) {
    QAction* flag = mFilterLikesMenu->addAction(like.first);
    flag->setCheckable(true);
    // The value is compared with the search node's flags when the marks are refreshed. These are
    // the metadata flags, while the Photo menu's like entries carry the grid's own set of
    // constants.
    flag->setData(like.second);
    connect(flag, &QAction::triggered, this, &BRPlugin::onFilterPaneUserFlagsSlot);
  }
  entry(view, kActionResetFilters, tr("Reset Filters"), &BRPlugin::onFilterPaneResetSlot)
      ->setShortcut(keys(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_L));
  view->addSeparator();

  mSortMenu = view->addMenu(tr("Sort"));
  const struct {
    int id;
    QString text;
    void (BRPlugin::*slot)();
  } sorts[] = {{kActionSortColor, tr("Color"), &BRPlugin::onSortByColorMenuSlot},
               {kActionSortDateCaptured, tr("Date Captured"), &BRPlugin::onSortByCaptureTimeMenuSlot},
               {kActionSortDateModified, tr("Date Modified"), &BRPlugin::onSortByModifiedTimeMenuSlot},
               {kActionSortFileName, tr("File Name"), &BRPlugin::onSortByFileNameMenuSlot},
               {kActionSortFileType, tr("File Type"), &BRPlugin::onSortByFileTypeMenuSlot},
               {kActionSortFileSize, tr("File Size"), &BRPlugin::onSortByFileSizeMenuSlot},
               {kActionSortRating, tr("Rating"), &BRPlugin::onSortByRatingMenuSlot},
               {-1, QString(), nullptr},
               {kActionSortAscending, tr("Ascending"), &BRPlugin::onSortByAscendingMenuSlot},
               {kActionSortDescending, tr("Descending"), &BRPlugin::onSortByDescendingMenuSlot}};
  for (const auto& sort : sorts) {
    if (sort.slot == nullptr) {
      mSortMenu->addSeparator();
      continue;
    }
    // Checkable but not exclusive: validateViewSortMenu marks one field and one direction at each
    // opening. A field added here also needs its row in that method's table, or it is never
    // marked.
    entry(mSortMenu, sort.id, sort.text, sort.slot)->setCheckable(true);
  }
  view->addSeparator();
  QAction* clipping =
      controllerEntry(view, kActionShowClipping, tr("Show Clipping"), &BRController::onToggleEnableClippingMask);
  // The refresh shows this entry only in the detail and compare views.
  clipping->setShortcut(keys(Qt::AltModifier, Qt::Key_J));
  clipping->setCheckable(true);
  view->addSeparator();
  QMenu* modes = view->addMenu(tr("View Mode"));
  const struct {
    int id;
    QString text;
    // A mode can have several shortcuts: both G and Escape lead back to the thumbnails.
    QList<QKeySequence> shortcuts;
    void (BRPlugin::*slot)();
  } viewModes[] = {
      {kActionThumbnailView, tr("Thumbnail View"), {QKeySequence(Qt::Key_G), QKeySequence(Qt::Key_Escape)},
       &BRPlugin::onViewModeThumbnailMenuSlot},
      {kActionPhotoView, tr("Photo View"), {QKeySequence(Qt::Key_E)}, &BRPlugin::onViewModeImageMenuSlot},
      {kActionFilmstripView, tr("Filmstrip View"), {QKeySequence(Qt::Key_F)}, &BRPlugin::onViewModeFilmstripMenuSlot},
      {kActionCompareView, tr("Compare View"), {QKeySequence(Qt::Key_C)}, &BRPlugin::onViewModeCompareMenuSlot}};
  for (const auto& mode : viewModes) {
    QAction* action = entry(modes, mode.id, mode.text, mode.slot);
    action->setShortcuts(mode.shortcuts);
    // The marks come from the View menu's refresh, which also takes the filmstrip's state into
    // account. No action group ties the four modes together.
    action->setCheckable(true);
  }
  view->addSeparator();
  QMenu* backgrounds = view->addMenu(tr("Preview Background Color"));
  const struct {
    int id;
    QString text;
    void (BRPlugin::*slot)();
  } colours[] = {{kActionBackgroundBlack, tr("Black"), &BRPlugin::onPreviewBackgroundColorBlackMenuSlot},
                 {kActionBackgroundDarkGray, tr("Dark Gray"), &BRPlugin::onPreviewBackgroundColorDarkGrayMenuSlot},
                 {kActionBackgroundLightGray, tr("Light Gray"), &BRPlugin::onPreviewBackgroundColorLightGrayMenuSlot},
                 {kActionBackgroundWhite, tr("White"), &BRPlugin::onPreviewBackgroundColorWhiteMenuSlot}};
  // The four identifiers registered here are the ones validateBackgroundColorMenuEntries clears
  // and marks. It looks up the black one to tell whether this submenu was built.
  for (const auto& colour : colours) entry(backgrounds, colour.id, colour.text, colour.slot)->setCheckable(true);
  view->addSeparator();
  // May add nothing, which then leaves the separator above as the last item.
  buildPresetBrowserMenuItems(view);
}

// Adds the zoom entries at the end of the menu as it stands, so the call's place in buildViewMenu,
// right after the marker, decides where they appear.
void BRPlugin::buildViewMenuItemActions(QMenu* view) {
  const struct {
    int id;
    QString text;
    QList<QKeySequence> shortcuts;
    void (BRController::*slot)();
  } zooms[] = {
      {kActionZoomIn, tr("Zoom In"), {keys(Qt::ControlModifier, Qt::Key_Plus), keys(Qt::ControlModifier, Qt::Key_Equal)},
       &BRController::zoomInAtCenter},
      {kActionZoomOut, tr("Zoom Out"), {keys(Qt::ControlModifier, Qt::Key_Minus)}, &BRController::zoomOutAtCenter},
      {kActionFitToScreen, tr("Fit to Screen"), {keys(Qt::ControlModifier, Qt::Key_0)}, &BRController::zoomFit},
      {kActionActualPixels, tr("Actual Pixels"), {keys(Qt::ControlModifier | Qt::AltModifier, Qt::Key_0)},
       &BRController::zoomActualPixels}};
  for (const auto& zoom : zooms) {
    QAction* action = addAction(view, zoom.id, zoom.text);
    action->setShortcuts(zoom.shortcuts);
    connect(action, &QAction::triggered, mController, zoom.slot);
    // Zooming has no meaning among thumbnails, so the entries start disabled. The View menu's
    // refresh enables them in the detail and compare views.
    action->setEnabled(false);
  }
}

void BRPlugin::buildPresetBrowserMenuItems(QMenu* view) {
  // The refresh of these marks tests the same condition, and the two have to stay in step.
  if (mContext.hostConfig().resizeStandalone()) return;
  QMenu* mode = view->addMenu(tr("Preset Browser Mode"));
  const QPair<int, QString> columns[] = {{kActionPresetBrowserOne, tr("One Column Thumbnail View")},
                                         {kActionPresetBrowserTwo, tr("Two Column Thumbnail View")},
                                         {kActionPresetBrowserThree, tr("Three Column Thumbnail View")}};
  int count = 0;
  for (const auto& column : columns) {
    QAction* action = addAction(mode, column.first, column.second);
    action->setCheckable(true);
    // Each handler needs its own number, so the running count is copied into a constant and
    // captured by value. The second row gets 2: a click calls setColumnMode(2), and the refresh
    // marks that entry when getColumnMode() answers 2.
    const int32_t columnMode = ++count;
    connect(action, &QAction::triggered, this, [this, columnMode] {
      if (IZrPresetBrowser* presets = host() != nullptr ? host()->presetBrowser() : nullptr)
        presets->setColumnMode(columnMode);
    });
  }
}

// ---- Companion service -----------------------------------------------------------------------------

void BRPlugin::buildFotrelMenu() {
  const QString service = KLConstants::publishServiceName();
  auto* fotrel = new QMenu(service);
  mMenus.insert(kMenuFotrel, fotrel);
  connect(fotrel, &QMenu::aboutToShow, this, &BRPlugin::onAboutToShowFotrelMenu);
  QAction* configure = addAction(fotrel, kActionConfigurePublish, tr("Configure %1...").arg(service));
  // Without this, Qt on macOS guesses a role from the text and would move an entry starting with
  // "Configure" to the application menu as if it were the preferences.
  configure->setMenuRole(QAction::NoRole);
  connect(configure, &QAction::triggered, this, [] {
    // The hook is read at the click, so one that is set after the menu was built still works.
    // Without it the entry does nothing.
    if (const auto& show = BRMenuPublishHooks::hooks().showSettings) show();
  });
  const auto& debug = BRMenuPublishHooks::hooks().offersDebugCommands;
  // Asked only once, while the menu is built. A later change of the answer shows only after
  // destroyMenus and a new build.
  if (debug && debug()) {
    connect(addAction(fotrel, kActionSyncNow, tr("Sync Now")), &QAction::triggered, this, [] {
      if (const auto& sync = BRMenuPublishHooks::hooks().syncNow) sync();
    });
    connect(addAction(fotrel, kActionDumpDatabase, tr("Dump Database")), &QAction::triggered, this, [] {
      if (const auto& dump = BRMenuPublishHooks::hooks().dumpDatabase) dump();
    });
  }
  // This must remain the last fixed entry. onAboutToShowFotrelMenu takes everything below it for
  // the previous list of published items and removes it, so an entry added after this one would
  // vanish at the first opening.
  connect(addAction(fotrel, kActionPausePublishing, tr("Pause Publishing")), &QAction::triggered, this,
          &BRPlugin::onPauseResumeFotrel);
}

// ---- Window ----------------------------------------------------------------------------------------

void BRPlugin::buildWindowMenu() {
  auto* window = new QMenu(tr("Window"));
  mMenus.insert(kMenuWindow, window);
  connect(window, &QMenu::aboutToShow, this, &BRPlugin::onAboutToShowWindowMenu);
  // Has the form of the Edit menu's helper and returns the action, so that the panel entries below
  // can be made checkable in the same statement.
  auto entry = [&](int id, const QString& text, const QKeySequence& shortcut, void (BRPlugin::*slot)()) {
    QAction* action = addAction(window, id, text);
    action->setShortcut(shortcut);
    connect(action, &QAction::triggered, this, slot);
    return action;
  };
  entry(kActionMinimize, tr("Minimize"), QKeySequence(), &BRPlugin::toggleMinimizeScreen);
  // The same command goes by the platform's usual word for it.
  entry(kActionZoomWindow, ZRQtSysInfo::isMacPlatform() ? tr("Zoom") : tr("Maximize"), QKeySequence(),
        &BRPlugin::toggleZoomScreen);
  // Elsewhere the entry does not exist, and its identifier stays unregistered.
  if (ZRQtSysInfo::isMacPlatform())
    entry(kActionFullScreen, tr("Full Screen Mode"), ZRQtSysInfo::fullScreenKeySequence(), &BRPlugin::toggleFullScreen);
  window->addSeparator();
  entry(kActionFolders, tr("Folders"), keys(Qt::ControlModifier, Qt::Key_2), &BRPlugin::onSourcesMenuSlot);
  entry(kActionAlbums, tr("Albums"), keys(Qt::ControlModifier, Qt::Key_3), &BRPlugin::onAlbumsMenuSlot);
  entry(kActionFilters, tr("Filters"), keys(Qt::ControlModifier, Qt::Key_4), &BRPlugin::onFiltersMenuSlot);
  entry(kActionRecent, tr("Recent"), keys(Qt::ControlModifier, Qt::Key_5), &BRPlugin::onRecentMenuSlot);
  window->addSeparator();
  // The text is only a start value: the Window menu's refresh switches it between "Info" and
  // "Info/Navigator" with the view.
  entry(kActionInfo, tr("Info"), keys(Qt::ControlModifier, Qt::Key_6), &BRPlugin::onInfoMenuSlot);
  entry(kActionMetadata, tr("Metadata"), keys(Qt::ControlModifier, Qt::Key_7), &BRPlugin::onMetaDataMenuSlot);
  window->addSeparator();
  entry(kActionShowBrowsePanel, tr("Show Browse Panel"), keys(Qt::ControlModifier, Qt::Key_Left),
        &BRPlugin::onShowHideLeftPanel)
      ->setCheckable(true);
  entry(kActionShowPhotoPanel, tr("Show Photo Panel"), keys(Qt::ControlModifier, Qt::Key_Right),
        &BRPlugin::onShowHideRightPanel)
      ->setCheckable(true);
  // The three panel marks are refreshed from the host's side panels, so they are also right when a
  // panel was opened or closed by other means.
  entry(kActionHidePanels, tr("Hide Panels"), QKeySequence(Qt::Key_Tab), &BRPlugin::onShowAndHideLeftAndRightPanels)
      ->setCheckable(true);
}

// ---- Help ------------------------------------------------------------------------------------------

void BRPlugin::buildHelpMenu() {
  auto* help = new QMenu(tr("Help"));
  mMenus.insert(kMenuHelp, help);
  connect(help, &QMenu::aboutToShow, this, &BRPlugin::onAboutToShowHelpMenu);
  // A null slot is allowed and leaves the action unconnected, for entries whose handler is
  // attached by the caller or by the host.
  auto entry = [&](int id, const QString& text, void (BRPlugin::*slot)()) {
    QAction* action = addAction(help, id, text);
    if (slot != nullptr) connect(action, &QAction::triggered, this, slot);
    return action;
  };
  const QString product = productName();
  entry(kActionOnlineHelp, tr("%1 Online Help...").arg(product), &BRPlugin::onBrowseOnlineHelp);
  entry(kActionVideoTutorials, tr("Video Tutorials"), &BRPlugin::onVideoTutorials);
  // The standalone resize host has no welcome entry, just as it has no Settings menu and no preset
  // browser entries.
  if (!mContext.hostConfig().resizeStandalone()) entry(kActionWelcome, tr("Welcome to %1").arg(product), &BRPlugin::onShowWelcome);
  help->addSeparator();
  entry(kActionCheckForUpdates, tr("Check for Updates"), &BRPlugin::onCheckForUpdates);
  entry(kActionProvideFeedback, tr("Provide Feedback..."), &BRPlugin::onProvideFeedback);
  // Tested once while the menu is built. Without a host the entry is left out.
  if (host() != nullptr && host()->analyticsEnabled())
    entry(kActionHelpImprove, tr("Help Improve Corvane Products..."), &BRPlugin::onHelpImproveMavrelProducts);
  entry(kActionShowLog, tr("Show Corvane Log"), &BRPlugin::onShowLog);
  help->addSeparator();
  entry(kActionAbout, tr("About %1").arg(mContext.hostConfig().productName()), &BRPlugin::onAbout)
      ->setMenuRole(QAction::AboutRole);
  KLSettings* settings = &mContext.settings();
  // A debug build gets these two entries regardless of the setting; otherwise mShowDebug must be
  // non-zero.
  if (showDebug(*settings)) {
    // The host connects "Debug..." to its configuration dialog when it installs the menu.
    entry(kActionDebug, QStringLiteral("Debug..."), nullptr);
    connect(entry(kActionDumpESDatabase, QStringLiteral("Dump ES Database..."), nullptr), &QAction::triggered, this,
            [this] { onDumpMetaDataDatabase(); });
  }
  // This group depends on its own setting and is independent of the one above. With both on, two
  // entries under different identifiers run onDumpMetaDataDatabase.
  if (settings->mBrowseDebug != 0) {
    help->addSeparator();
    // The refresh of the Help menu enables this entry and the next one only for a single selected
    // item.
    entry(kActionShowMetaData, tr("Show Metadata..."), &BRPlugin::onShowMetaData)->setShortcut(QKeySequence(Qt::Key_I));
    entry(kActionDumpMetaData, tr("Dump Metadata..."), &BRPlugin::onDumpMetaData);
    connect(entry(kActionDumpMetaDataDatabase, tr("Dump Metadata Database..."), nullptr), &QAction::triggered, this,
            [this] { onDumpMetaDataDatabase(); });
    entry(kActionCatalogMetaData, tr("Catalog Metadata..."), &BRPlugin::onCatalogFileSystem);
  }
  // Here the setting alone counts: a debug build with mShowDebug at 0 shows the Debug entry above
  // but not these tests.
  if (settings->mShowDebug != 0) {
    connect(entry(kActionTestPresetConverter, tr("Test Preset Converter"), nullptr), &QAction::triggered, this, [] {
      // The module window is looked up at the click and may not be installed, in which case
      // nothing happens.
      if (KLModuleWindow* window = KLModuleWindow::installedModuleWindow()) window->onTestPresetConverter();
    });
    // addTestCrashReportMenu may decide to add nothing. Comparing the counts shows whether it did:
    // only when 14 entries have become 15, say, is the last one the crash report entry. Without
    // the test an unrelated entry would be registered under its identifier.
    const int before = help->actions().size();
    addTestCrashReportMenu(help);
    if (help->actions().size() > before) mActionMap.add(kActionTestCrashReport, help->actions().last());
  }
}
