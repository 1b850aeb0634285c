// The browse menus' refresh: each validator recomputes the states of its menu's entries
// from the selection, the view and the settings just before the menu shows. Nothing of it
// is stored. An entry that exists only under a condition is looked up before it is touched.
#include "BRPlugin.h"

#include "BRAlbumsPane.h"
#include "BRController.h"
#include "BRFilterPane.h"
#include "BRFoldersPane.h"
#include "BRGridController.h"
#include "BRMenuPublishHooks.h"
#include "BRModelAdaptor.h"
#include "BRPreview.h"
#include "BRUtils.h"
#include "KLConstants.h"
#include "KLFileOpService.h"
#include "KLHostConfig.h"
#include "KLSettings.h"
#include "KLUtils.h"

#include <HBX/HBXFilmstrip.h>
#include <HBX/HBXHost.h>
#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtExplore/ZRExploreAlbum.h>
#include <ZRQtExplore/ZRExploreMetadataProperties.h>
#include <ZRQtExplore/ZRExploreSearchNode.h>
#include <ZRQtBase/ZRQtPath.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRWidgets/IZrPresetBrowser.h>
#include <ZRWidgets/ZRTheme.h>
#include <ZRWidgets/ZRWidgetsImages.h>

#include <QAction>
#include <QMenu>

namespace {

// Callers pass whatever the action map finds, so an entry that was not built for this setup
// arrives as null and is skipped here instead of at each call. Sync Now, for example, is built
// only with the debug commands, yet its refresh calls this either way.
void enable(QAction* action, bool on) {
  if (action != nullptr) action->setEnabled(on);
}

// A checkable action outside an exclusive group flips its own mark when it is clicked, whatever
// the command then does. The refreshes therefore write the mark from the real state, off as well
// as on.
void check(QAction* action, bool on) {
  if (action != nullptr) action->setChecked(on);
}

// In a menu text a single ampersand marks the shortcut letter and is not drawn. Doubling it keeps
// user-given names intact: "Black & White" becomes "Black && White" and shows as "Black & White".
// The text is taken by value because replace() changes it in place.
QString escaped(QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); }

}  // namespace

// ---- File, Edit, Photo, Album ------------------------------------------------------------------

void BRPlugin::onAboutToShowFileMenu() {
  // The context is filled once, so the conditions below judge the same snapshot of the selection.
  // Without a controller it keeps its initial values.
  BRController::MenuSelectionContext context;
  if (mController != nullptr) mController->createMenuContext(context);
  const int32_t photos = context.supportedCount;
  const int32_t items = context.selectionCount;
  // Exactly one supported photo is required: with two selected, Quick Export is off while Export
  // can still be on. This entry asks for previewsUsable, the export and print entries only for
  // somePreviewUsable.
  enable(action(kActionQuickExport), photos == 1 && !context.singleContainer && context.previewsUsable);
  // A selection that holds an unreadable photo among others goes out without it: the
  // export reports it, the print leaves it out.
  enable(action(kActionPrint), items > 0 && context.itemsOnly && context.somePreviewUsable);
  BRFoldersPane* folders = mController != nullptr ? mController->foldersPane() : nullptr;
  enable(action(kActionRemoveCatalogedFolder), folders != nullptr && folders->canRemoveSelectedItem());
  // The dynamic actions are the external editors' entries that buildFileMenu registered as a
  // group. They have no identifiers, so one call switches them together.
  mActionMap.setDynamicEnabled(photos > 0);
  if (mContext.hostConfig().isProduct(ZRQtStringUtils::createQStringFromCFStringRef(kZRProductBrowse))) {
    // The entry leaves the menu but stays in the action map and remains owned by the menu. The
    // removal runs at every opening; from the second time on the action is no longer in the menu
    // and Qt does nothing.
    if (QAction* extras = action(kActionManageExtras); extras != nullptr && menu(kMenuFile) != nullptr)
      menu(kMenuFile)->removeAction(extras);
  }
  // buildFileMenu makes this entry only when the host's configuration enables the export, so the
  // lookup can give null here.
  enable(action(kActionExport), (items > 0 || photos > 0) && context.somePreviewUsable);
}

void BRPlugin::validateEditMenu() {
  enable(action(kActionUndo), mUndoStack.canUndo());
  enable(action(kActionRedo), mUndoStack.canRedo());
  KLFileOpService* files = &mContext.fileOps();
  BRController* controller = mController;
  // Rename, Copy and Delete are judged from these paths. The list stays empty when nothing is
  // selected or when the grid or the model is absent, which turns Delete off.
  QList<ZRQtPath> paths;
  if (controller != nullptr && controller->gridController() != nullptr && controller->modelAdaptor() != nullptr)
    for (const ZRExploreKey& key : controller->gridController()->selectionKeys())
      paths.append(controller->modelAdaptor()->getObjectPathByID(key));
  // Two sides must agree: the file service has items to paste, and the controller accepts a paste
  // in the present view.
  enable(action(kActionPaste), files->hasPastItems() && controller != nullptr && controller->canPaste());
  bool extras = false;
  // One extras path among the selected ones is enough to turn Copy off. Once the flag is set the
  // remaining paths are no longer tested: if the second of three is an extras path, the third is
  // skipped.
  for (const ZRQtPath& path : paths) extras = extras || KLUtils::isExtrasPath(path, false);
  enable(action(kActionCopy), !extras && controller != nullptr && controller->canCopy());
  enable(action(kActionDeselect), controller != nullptr && controller->canDeselect());
  enable(action(kActionDelete), !paths.isEmpty() && controller != nullptr && controller->canDelete());
  if (QAction* rename = action(kActionRename)) {
    QString text;
    // The file service answers both whether a rename is possible and, through text, how the entry
    // should be worded for this selection. An empty text leaves the wording of the previous
    // opening in place.
    const bool status = files->getMenuRenameStatus(paths, text);
    if (!text.isEmpty()) rename->setText(text);
    rename->setEnabled(status && controller != nullptr && controller->canRename());
  }
  enable(action(kActionAddSubfolder), controller != nullptr && controller->canAddSubfolder());
}

void BRPlugin::onAboutToShowPhotoMenu() {
  QList<ZRExploreKey> keys;
  // Counts the Photoshop files among the selected keys; the rotate entries at the end compare it
  // with the number of supported photos.
  int32_t photoshop = 0;
  BRModelAdaptor* model = mController != nullptr ? mController->modelAdaptor() : nullptr;
  if (mController != nullptr) keys = mController->getSelectedKeys(true);
  if (model != nullptr)
    for (const ZRExploreKey& key : keys)
      if (model->getObjectPathByID(key).isPhotoshop()) ++photoshop;
  BRController::MenuSelectionContext context;
  if (mController != nullptr) mController->createMenuContext(context);
  const int32_t photos = context.supportedCount;
  // Metadata is read only when exactly one key is selected. With several, or none, it stays null
  // and the three update calls below receive null.
  ZRExploreMetadataProperties* metadata = nullptr;
  if (photos > 0 && keys.size() == 1 && model != nullptr) {
    const int32_t result = model->getMetaData(keys.first(), metadata);
    // A read that the user cancelled is an ordinary outcome and is not logged.
    if (result != 0 && result != kUserCancelledErr) ZR_LOG_EVENT(result);
    // A failed read may still have handed out an object. It is released and the pointer reset, so
    // the menus do not show values from a failed read and the release further down does not run a
    // second time.
    if (result != 0 && metadata != nullptr) {
      metadata->Release();
      metadata = nullptr;
    }
  }
  BRUtils::updateRatingMenu(mRatingMenu, metadata);
  BRUtils::updateColorMenu(mColorMenu, metadata);
  BRUtils::updateLikeMenu(mLikeMenu, metadata);
  // The reference obtained from getMetaData ends here, after the last of the three menus has read
  // from it.
  if (metadata != nullptr) metadata->Release();
  const bool usable = photos > 0 && context.previewsUsable;
  for (QMenu* sub : {mColorMenu.data(), mRatingMenu.data(), mLikeMenu.data()})
    if (sub != nullptr) sub->setEnabled(usable);
  enable(action(kActionEmbedMetadata), usable);
  // Rotation is off when the supported photos are all Photoshop files. With three photos of which
  // one is a Photoshop file, 3 differs from 1 and the entries stay on; with three of three they go
  // off.
  enable(action(kActionRotateCW), usable && photos != photoshop);
  enable(action(kActionRotateCCW), usable && photos != photoshop);
}

void BRPlugin::onAboutToShowAlbumMenu() {
  BRController::MenuSelectionContext context;
  if (mController != nullptr) mController->createMenuContext(context);
  // Without a controller the view type counts as none, so neither album flag is set and the rename
  // and delete entries go off.
  const BRViewStrategyType type = mController != nullptr ? mController->currentViewStrategyType() : kBRViewStrategyNone;
  const bool album = type == kBRViewStrategyAlbum;
  const bool smartAlbum = type == kBRViewStrategySmartAlbum;
  enable(action(kActionRenameAlbum), album || smartAlbum);
  enable(action(kActionDeleteAlbum), album || smartAlbum);
  // Counts the albums put into the submenu in this refresh. It stays 0 when the list was not
  // built, could not be read or is empty.
  int listed = 0;
  if (mAddToAlbumMenu != nullptr && !album && context.supportedCount > 0) {
    // clear() deletes the entries the menu owns, and their connections go with them, so repeated
    // openings do not pile up albums or handlers.
    mAddToAlbumMenu->clear();
    QList<ZRExploreAlbum*> albums;
    if (BRUtils::getAllAlbumsSorted(mContext.explore(), albums) == 0) {
      for (ZRExploreAlbum* entry : albums) {
        QAction* choice = mAddToAlbumMenu->addAction(escaped(entry->name()));
        // The key is copied into the handler because the album object is released at the end of
        // this refresh, long before a click can arrive. The preview is looked up at the click for
        // the same reason: it may be gone by then.
        const ZRExploreKey key = entry->key();
        connect(choice, &QAction::triggered, this, [this, key] {
          if (BRPreview* preview = mController != nullptr ? mController->browsePreview() : nullptr)
            preview->addSelectionToAlbum(key);
        });
        ++listed;
      }
    }
    // The list holds one reference for each album. They are given back outside the success branch,
    // so albums that a failing call had already added are released too.
    for (ZRExploreAlbum* entry : albums) entry->Release();
  } else if (mAddToAlbumMenu != nullptr) {
    // A list made for an earlier selection must not outlive it.
    mAddToAlbumMenu->clear();
  }
  if (mAddToAlbumMenu != nullptr) mAddToAlbumMenu->setEnabled(listed > 0);
  enable(action(kActionAddToAlbum), listed > 0 || smartAlbum);
  // Removal needs a plain album on view and at least one supported photo selected; a smart album
  // does not qualify.
  enable(action(kActionRemoveFromAlbum), album && context.supportedCount > 0);
  enable(action(kActionCreateAlbum), true);
  enable(action(kActionCreateSmartAlbum), true);
}

// ---- View ----------------------------------------------------------------------------------------

void BRPlugin::swapInThumbViewMenuItems() {
  QMenu* view = menu(kMenuView);
  QAction* bigger = action(kActionBiggerThumbnails);
  if (view == nullptr || mViewMarker == nullptr || bigger == nullptr || view->actions().contains(bigger)) return;
  // The order of the two insertions matters: the smaller entry goes in front of the marker first,
  // and then serves as the anchor for the bigger one. The result is bigger, smaller, marker.
  view->insertAction(mViewMarker, action(kActionSmallerThumbnails));
  view->insertAction(action(kActionSmallerThumbnails), bigger);
  for (int id : {kActionZoomIn, kActionZoomOut, kActionFitToScreen, kActionActualPixels})
    if (QAction* zoom = action(id)) view->removeAction(zoom);
}

void BRPlugin::swapInDetailViewMenuItems() {
  QMenu* view = menu(kMenuView);
  QAction* actual = action(kActionActualPixels);
  if (view == nullptr || mViewMarker == nullptr || actual == nullptr || view->actions().contains(actual)) return;
  for (int id : {kActionZoomIn, kActionZoomOut, kActionFitToScreen, kActionActualPixels})
    if (QAction* zoom = action(id)) view->insertAction(mViewMarker, zoom);
  // removeAction only takes an entry out of the menu. The action lives on and stays in the action
  // map, so it can be inserted again later.
  for (int id : {kActionBiggerThumbnails, kActionSmallerThumbnails})
    if (QAction* size = action(id)) view->removeAction(size);
}

void BRPlugin::swapInCompareViewMenuItems() { swapInDetailViewMenuItems(); }

void BRPlugin::onThumbViewSlot() {
  // A disabled action ignores its shortcut. Setting these states as the view changes keeps the
  // keys right even when no menu is opened in between; the menus' refreshes later refine them with
  // the controller's own answers.
  enable(action(kActionDeselect), false);
  enable(action(kActionBiggerThumbnails), true);
  enable(action(kActionSmallerThumbnails), true);
}

void BRPlugin::onDetailViewSlot() {
  enable(action(kActionDeselect), true);
  enable(action(kActionBiggerThumbnails), false);
  enable(action(kActionSmallerThumbnails), false);
}

void BRPlugin::onCompareViewSlot() { onDetailViewSlot(); }

void BRPlugin::onAboutToShowViewMenu() {
  if (mController == nullptr) return;
  const bool detail = mController->isDetailView();
  const bool compare = mController->isCompareView();
  BRGridController* grid = mController->gridController();
  // This count comes from the grid, not from the menu context used by the File, Photo and Album
  // menus. Without a grid it is 0.
  const int32_t photos = grid != nullptr ? grid->supportedCount() : 0;
  if (detail)
    swapInDetailViewMenuItems();
  else if (compare)
    swapInCompareViewMenuItems();
  else
    swapInThumbViewMenuItems();
  // The settings hold the truth for this mark, while the square thumbnails mark below is read from
  // the grid's cell style.
  check(action(kActionAlwaysShowFilename), mContext.settings().browseAlwaysShowFilename());
  enable(action(kActionBiggerThumbnails), !detail && !compare && mController->biggerGridViewThumbnailsPossible());
  enable(action(kActionSmallerThumbnails), !detail && !compare && mController->smallerGridViewThumbnailsPossible());
  check(action(kActionSquareThumbnails), grid != nullptr && grid->cellStyle() == 1);
  // The clipping entry is hidden, not just disabled, in the thumbnail view. Its mark follows the
  // host, which holds the switch.
  if (QAction* clipping = action(kActionShowClipping)) {
    clipping->setVisible(detail || compare);
    clipping->setChecked(host() != nullptr && host()->isShowClippingEnabled());
  }
  // Photo View and Filmstrip View are both the detail view and differ only in the filmstrip. An
  // expanded strip marks Filmstrip View; a collapsed or absent one marks Photo View.
  HBXFilmstrip* filmstrip = host() != nullptr ? host()->filmstrip() : nullptr;
  const bool expanded = filmstrip != nullptr && filmstrip->isExpanded();
  check(action(kActionThumbnailView), !detail && !compare);
  check(action(kActionPhotoView), detail && !expanded);
  check(action(kActionFilmstripView), detail && expanded);
  check(action(kActionCompareView), compare);
  // With a count of 0 there is nothing to show large, so these three modes go off. Thumbnail View
  // is left out of the loop and stays available.
  for (int id : {kActionPhotoView, kActionFilmstripView, kActionCompareView}) enable(action(id), photos > 0);
  BRFilterPane* filters = mController->filterPane();
  const bool filtering = filters != nullptr && filters->isEnabled();
  if (QAction* enableFilters = action(kActionEnableFilters)) {
    enableFilters->setEnabled(true);
    // The entry is a switch whose text names what a click will do, so it reads "Disable Filters"
    // while filtering is on. It stays enabled in both cases, because it is the way to turn
    // filtering back on.
    enableFilters->setText(filtering ? tr("Disable Filters") : tr("Enable Filters"));
  }
  for (int id : {kActionFilterByLabel, kActionFilterByRating, kActionFilterByLikes, kActionResetFilters})
    enable(action(id), filtering);
  for (int id : {kActionZoomIn, kActionZoomOut, kActionFitToScreen, kActionActualPixels})
    enable(action(id), detail || compare);
  // The same condition decides in buildPresetBrowserMenuItems whether these entries exist. Without
  // a preset browser columns is 0, which matches none of the three.
  if (!mContext.hostConfig().resizeStandalone()) {
    IZrPresetBrowser* presets = host() != nullptr ? host()->presetBrowser() : nullptr;
    const int32_t columns = presets != nullptr ? presets->getColumnMode() : 0;
    check(action(kActionPresetBrowserOne), columns == 1);
    check(action(kActionPresetBrowserTwo), columns == 2);
    check(action(kActionPresetBrowserThree), columns == 3);
  }
  // The submenus have no aboutToShow handlers of their own, so their marks must be brought up to
  // date here, before the View menu opens.
  validateRatingMenu();
  validateUserFlagMenu();
  validateColorLabelMenu();
  validateViewSortMenu();
  validateBackgroundColorMenuEntries();
}

ZRExploreSearchNode* BRPlugin::menuSearchNode() {
  BRModelAdaptor* model = mController != nullptr ? mController->modelAdaptor() : nullptr;
  // The model makes its node on first use: asking installs the default one.
  return model != nullptr ? model->searchNode() : nullptr;
}

void BRPlugin::validateRatingMenu() {
  if (mFilterRatingMenu == nullptr) return;
  // The returned node is only borrowed: the three filter validators read it and do not release it.
  // It can be null, in which case the marks are just cleared.
  ZRExploreSearchNode* node = menuSearchNode();
  for (QAction* entry : mFilterRatingMenu->actions()) {
    entry->setChecked(false);
    if (node == nullptr || entry->isSeparator()) continue;
    // Two kinds of entries share this menu. Star entries carry the stars property, comparison
    // entries carry only data, so the property has to be tested first. With a filter of at least 3
    // stars, both the entry for 3 and "Greater Than or Equal To" are marked.
    const QVariant stars = entry->property(BRUtils::kStarsPropertyName);
    if (stars.isValid())
      entry->setChecked(node->params().ratingInUse() && stars.toInt() == node->params().rating());
    else if (entry->data().isValid())
      entry->setChecked(entry->data().toInt() == node->params().ratingCompareType());
  }
}

void BRPlugin::validateUserFlagMenu() {
  if (mFilterLikesMenu == nullptr) return;
  ZRExploreSearchNode* node = menuSearchNode();
  for (QAction* entry : mFilterLikesMenu->actions()) {
    entry->setChecked(false);
    // The node holds a set of flags, so several entries can be marked together, for example Liked
    // and Not Set.
    if (node != nullptr && entry->data().isValid())
      entry->setChecked(node->params().userFlags().contains(entry->data().toInt()));
  }
}

void BRPlugin::validateColorLabelMenu() {
  if (mFilterLabelMenu == nullptr) return;
  ZRExploreSearchNode* node = menuSearchNode();
  for (QAction* entry : mFilterLabelMenu->actions()) {
    entry->setChecked(false);
    // The node holds the untranslated names, which the entries carry.
    if (node != nullptr)
      entry->setChecked(node->params().labels().contains(entry->property(BRUtils::kLabelPropertyName).toString()));
  }
}

void BRPlugin::validateViewSortMenu() {
  if (mController == nullptr || mController->browsePreview() == nullptr || mController->modelAdaptor() == nullptr) return;
  const ZRExploreSortParams params = mController->sortParams();
  // Pairs each entry with the sort type it stands for. The types are not consecutive: a current
  // type that is missing from this table, such as 1, leaves every field entry unmarked.
  const QPair<int, ZRExploreSortParams::SortType> fields[] = {
      {kActionSortColor, 0}, {kActionSortDateModified, 2}, {kActionSortDateCaptured, 3}, {kActionSortFileName, 4},
      {kActionSortFileSize, 5}, {kActionSortFileType, 6}, {kActionSortRating, 7}};
  for (const auto& field : fields) check(action(field.first), params.sortType() == field.second);
  // The direction is independent of the field and exactly one of these two is marked.
  check(action(kActionSortAscending), params.ascending());
  check(action(kActionSortDescending), !params.ascending());
}

void BRPlugin::validateBackgroundColorMenuEntries() {
  if (action(kActionBackgroundBlack) == nullptr || host() == nullptr) return;
  const int ids[] = {kActionBackgroundBlack, kActionBackgroundDarkGray, kActionBackgroundLightGray,
                     kActionBackgroundWhite};
  // The four entries form no exclusive group, so the former mark must be cleared here. A stored
  // colour that equals none of the presets then leaves all four unmarked.
  for (int id : ids) check(action(id), false);
  const QColor stored = mContext.settings().previewBackgroundColor();
  // The colours stand in the same order as the identifiers above, because the loop uses one index
  // for both. A new background needs an entry in each array and a higher loop limit.
  const QColor colours[] = {host()->previewBackgroundColorBlack(), host()->previewBackgroundColorDarkGray(),
                            host()->previewBackgroundColorLightGray(), host()->previewBackgroundColorWhite()};
  for (int i = 0; i < 4; ++i) {
    // Comparing rgb() ignores alpha and the way the colour was specified, which QColor's own
    // equality would take into account. The loop stops at the first match, so two presets of equal
    // value cannot both be marked.
    if (stored.rgb() != colours[i].rgb()) continue;
    check(action(ids[i]), true);
    break;
  }
}

// ---- Companion service, Window, Help -----------------------------------------------------------

void BRPlugin::onAboutToShowFotrelMenu() {
  QMenu* fotrel = menu(kMenuFotrel);
  const BRMenuPublishHooks& publish = BRMenuPublishHooks::hooks();
  QAction* pause = action(kActionPausePublishing);
  if (fotrel == nullptr || pause == nullptr) return;
  // Each hook is an optional function and is tested before it is called. A hook that was not
  // provided counts as a plain no.
  const bool authorized = publish.isAuthorized && publish.isAuthorized();
  const bool suspended = publish.isPaused && publish.isPaused();
  const bool syncing = publish.isSyncing && publish.isSyncing();
  enable(action(kActionSyncNow), authorized);
  pause->setEnabled(authorized);
  pause->setText(suspended ? tr("Resume Publishing") : tr("Pause Publishing"));
  // The published items are listed anew at every opening.
  const QList<QAction*> entries = fotrel->actions();
  // Pause is the last of the fixed entries, so whatever follows it comes from the previous
  // opening. If Configure and Pause are the only fixed ones, Pause has index 1 and the removal
  // starts at 2. The loop walks a copy of the list, so removing entries does not shift the
  // indexes.
  for (int i = entries.indexOf(pause) + 1; i < entries.size(); ++i) {
    fotrel->removeAction(entries[i]);
    if (QMenu* sub = entries[i]->menu())
      sub->deleteLater();  // its entry goes with it
    else if (entries[i]->parent() == fotrel)
      entries[i]->deleteLater();
  }
  const QList<BRMenuPublishHooks::Item> items = publish.activeItems ? publish.activeItems() : QList<BRMenuPublishHooks::Item>();
  if (items.isEmpty()) return;
  fotrel->addSeparator();
  // This heading is a disabled entry, so it can be read but not chosen.
  fotrel->addAction(QStringLiteral("Published Items:"))->setEnabled(false);
  // A pause takes precedence: while publishing is suspended the pause icon is used even if a sync
  // is still reported. The choice applies to the whole list, so the pixmap is made once for all
  // items.
  const QString icon = suspended ? QStringLiteral(":/ZRWidgets/Browse/BrowsePause.png")
                       : syncing ? QStringLiteral(":/ZRWidgets/Browse/BrowseSpinner_0.png")
                                 : QStringLiteral(":/ZRWidgets/Browse/Publish.png");
  const QPixmap pixmap = ZRWidgetsGenerateColorPixmap(ZRWidgetsLoadImage(icon), QColor(ZRTheme::BACKGROUND_COLOR));
  const QString service = KLConstants::publishServiceName();
  for (const BRMenuPublishHooks::Item& item : items) {
    QMenu* sub = fotrel->addMenu(QIcon(pixmap), escaped(item.displayName));
    // The handlers run after this method has returned and its item list is gone, so the values
    // they need are copied out and captured by value.
    const QString id = item.exploreId;
    const int32_t type = item.type;
    const QString name = item.displayName;
    connect(sub->addAction(tr("Show In Browse")), &QAction::triggered, this, [this, id, type, name] {
      const BRMenuPublishHooks& publish = BRMenuPublishHooks::hooks();
      ZRExploreKey key;
      ZRQtPath path;
      // The item is located at the click, not when the menu is built, since it may have changed
      // meanwhile. A non-zero answer means it was not found, and the view is left as it is.
      if (!publish.locate || publish.locate(id, type, key, path) != 0 || mController == nullptr) return;
      BRFilterPane* filters = mController->filterPane();
      if (type == BRMenuPublishHooks::kPublishedAlbum) {
        if (filters != nullptr) filters->reset(kBRViewStrategyAlbum, false, true);
        // Each type is opened through a different value: an album by the located key, a folder by
        // the located path and a smart album by its displayed name.
        mController->selectAlbum(key, false);
      } else if (type == BRMenuPublishHooks::kPublishedFolder) {
        if (filters != nullptr) filters->reset(kBRViewStrategyFolder, false, true);
        if (BRFoldersPane* folders = mController->foldersPane()) folders->selectPath(path, 0);
      } else if (type == BRMenuPublishHooks::kPublishedSmartAlbum) {
        if (filters != nullptr) filters->reset(kBRViewStrategySmartAlbum, false, true);
        mController->openSmartAlbum(name, false);
      }
    });
    connect(sub->addAction(tr("Unpublish from %1").arg(service)), &QAction::triggered, this, [this, id, type] {
      const BRMenuPublishHooks& publish = BRMenuPublishHooks::hooks();
      if (mController == nullptr) return;
      // Permission is asked at the click. A refusal shows the warning, if a hook for it exists,
      // and leaves the publish state untouched.
      if (!publish.allowPublish || !publish.allowPublish()) {
        if (publish.warnOperationCanNotBeDone) publish.warnOperationCanNotBeDone();
        return;
      }
      if (type == BRMenuPublishHooks::kPublishedFolder) {
        if (BRFoldersPane* folders = mController->foldersPane()) folders->setFolderPublishState(id, false);
      } else if (BRAlbumsPane* albums = mController->albumsPane()) {
        // Albums and smart albums both come here, as every type other than a folder does.
        albums->setAlbumPublishState(id, false);
      }
    });
  }
}

void BRPlugin::onAboutToShowWindowMenu() {
  // The text depends on the view, so it is set at each opening; the identifier and the shortcut
  // stay the same.
  if (QAction* info = action(kActionInfo))
    info->setText(mController != nullptr && mController->isDetailView() ? tr("Info/Navigator") : tr("Info"));
  const bool left = host() != nullptr && host()->isLeftSidePanelExpanded();
  const bool right = host() != nullptr && host()->isRightSidePanelExpanded();
  check(action(kActionShowBrowsePanel), left);
  check(action(kActionShowPhotoPanel), right);
  // Hide Panels is marked only when both side panels are collapsed: with just the left one open it
  // is unmarked. Without a host both count as collapsed.
  check(action(kActionHidePanels), !left && !right);
}

void BRPlugin::onAboutToShowHelpMenu() {
  // These entries work on a single item, so two selected keys disable them just as none does. They
  // exist only when the browse debug setting was on while the menu was built.
  const bool one = mController != nullptr && mController->getSelectedKeys(true).size() == 1;
  enable(action(kActionShowMetaData), one);
  enable(action(kActionDumpMetaData), one);
}
