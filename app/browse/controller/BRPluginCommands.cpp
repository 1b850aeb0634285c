// The browse menus' commands: thin slots over the controller, the central widget, the grid,
// the filter pane, the host and the settings. Main thread.
#include "BRPlugin.h"
#include "BRRecentPane.h"

#include "BRController.h"
#include "BRFilterPane.h"
#include "BRFolderChooser.h"
#include "BRFoldersPane.h"
#include "BRGridController.h"
#include "BRModelAdaptor.h"
#include "BRPreview.h"
#include "BRUtils.h"
#include "BRViewLocation.h"
#include "BRMenuPublishHooks.h"
#include "KLBatchParams.h"
#include "KLBatchRunner.h"
#include "KLFileOpService.h"
#include "KLSettings.h"
#include "KLUtils.h"

#include <HBX/HBXAssetMgr.h>
#include <HBX/HBXFilmstrip.h>
#include <HBX/HBXHost.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRProcess.h>
#include <ZRQtBase/ZRBookmarkManager.h>
#include <ZRQtBase/ZRQtPathUtils.h>
#include <ZRToolbox/ZRAnalyticsKeys.h>

#include <QAction>
#include <QDir>
#include <QFileInfo>

namespace {

// The application's batch runner, when one is installed.
int32_t runInstalled(KLBatchParams* params, QWidget* window) {
  // With no runner installed the caller gets an error code to log, not a null call.
  KLBatchRunner* runner = KLBatchRunner::installed();
  return runner != nullptr ? runner->run(*params, window) : static_cast<int32_t>(kZRObjectNotObtainedErr);
}

// The function-local static is built on first use, already holding runInstalled, so batchRunner()
// can be called before any setBatchRunner(). All plugin instances share this one slot.
BRPlugin::BatchRunner& runnerSlot() {
  static BRPlugin::BatchRunner runner = runInstalled;
  return runner;
}

// Resumes the file watchers however the export ends.
class WatchersPausedScope {
 public:
  explicit WatchersPausedScope(BRController* controller) : mController(controller) {
    // A null controller turns the whole scope into a no-op, here and in the destructor.
    if (mController != nullptr) mController->pauseFileWatchers(true);
  }
  ~WatchersPausedScope() {
    if (mController != nullptr) mController->pauseFileWatchers(false);
  }
  // Copying is ruled out because each copy's destructor would resume the watchers, the first of
  // them while the export could still be running.
  WatchersPausedScope(const WatchersPausedScope&) = delete;
  WatchersPausedScope& operator=(const WatchersPausedScope&) = delete;

 private:
  BRController* mController;
};

}  // namespace

void BRPlugin::setBatchRunner(BatchRunner runner) {
  // Without a runner of its own the export goes to the application's, as every export does.
  if (!runner) runner = runInstalled;
  // onExportSlot calls the stored runner without testing it, so the slot must never hold an empty
  // one; the substitution above keeps that rule.
  runnerSlot() = std::move(runner);
}

const BRPlugin::BatchRunner& BRPlugin::batchRunner() { return runnerSlot(); }

void BRPlugin::activateMainWindow() {
  // Does nothing without a host or a window, so the view slots can call it unconditionally.
  if (QWidget* window = host() != nullptr ? host()->hostWindow() : nullptr) window->activateWindow();
}

// ---- File --------------------------------------------------------------------------------------------

void BRPlugin::onBrowseMenuSlot() {
  if (mController == nullptr) return;
  QString start;
  BRViewLocation* saved = mContext.settings().browseLastBrowsedPath();
  // The start folder is tried in order: the saved location's folder path, then the text of its
  // key, then the last opened path. Each later choice is used when the earlier ones gave nothing.
  if (saved != nullptr && !saved->folderPath().isEmpty())
    start = saved->folderPath().text();
  else if (saved != nullptr && saved->key().isValid())
    start = saved->key().show();
  if (start.isEmpty()) start = mContext.settings().lastOpenedPath();
  // A location that has gone starts the dialog in its parent folder.
  if (!QFileInfo(start).isDir()) start = QFileInfo(start).absolutePath();
  const QString chosen = BRFolderChooser::chooseFolder(nullptr, tr("Browse Directory"), start);
  // An empty string means no folder was chosen; the current view and the bookmarks then stay as
  // they are.
  if (chosen.isEmpty()) return;
  const ZRQtPath path(chosen, true);
  // The folder is registered with the bookmarks before the controller is asked to open it; keep
  // this order, as the access to a folder the user picked may depend on it.
  mContext.bookmarks().addEntitledPath(path);
  mController->openPath(path, true);
  mController->openGridView();
}

void BRPlugin::onBrowseHome() {
  if (mController == nullptr) return;
  mController->openPath(ZRQtPath(QDir::homePath(), true), true);
  mController->openGridView();
}

void BRPlugin::onBrowseDesktop() {
  if (mController == nullptr) return;
  mController->openStandardFolder(ZRQtPathUtils::desktopPath().text(), tr("desktop"));
  mController->openGridView();
}

void BRPlugin::onAddFavoriteSourceClicked() {
  // Counted on the click, so a dialog that is then cancelled counts as well.
  trackFeature(kZRAnalyticsBrowseAddFavorites);
  // In a sandbox the home folder can be the application's own container, where the user keeps no
  // photos, so the dialog starts in the pictures folder there.
  const QString start = ZRProcessGetSandboxed() ? ZRQtPathUtils::picturesPath().text() : QDir::homePath();
  const QString chosen = BRFolderChooser::chooseFolder(host() != nullptr ? host()->hostWindow() : nullptr,
                                                       tr("Select Folder to Catalog"), start);
  if (chosen.isEmpty() || mController == nullptr) return;
  if (BRFoldersPane* folders = mController->foldersPane()) folders->addFavoriteSource(ZRQtPath(chosen, true));
}

void BRPlugin::onAddToRecents(const ZRQtPath& path) {
  // The path is stored first, so that the pane's reload can pick it up, and it is stored even when
  // there is no controller or pane to show it.
  mContext.settings().addRecentFile(path);
  if (BRRecentPane* recent = mController != nullptr ? mController->recentPane() : nullptr) recent->loadRecentItems();
}

void BRPlugin::onClearRecentClicked() {
  // Clearing is left wholly to the pane: without one nothing is cleared, whereas onAddToRecents
  // writes to the settings regardless.
  if (BRRecentPane* recent = mController != nullptr ? mController->recentPane() : nullptr) recent->onClearRecentClicked();
}

void BRPlugin::onRemoveFavoriteSourceClicked() {
  if (BRFoldersPane* folders = mController != nullptr ? mController->foldersPane() : nullptr)
    folders->removeCurrentlySelectedFavorite();
}

void BRPlugin::onManageExtrasSlot() {
  if (host() == nullptr) return;
  if (HBXAssetMgr* extras = host()->sharedAssetMgr()) extras->manageAssets(host()->hostWindow());
}

void BRPlugin::onExportSlot() {
  if (mController == nullptr || mController->gridController() == nullptr || mController->modelAdaptor() == nullptr)
    return;
  BRGridController* grid = mController->gridController();
  BRModelAdaptor* model = mController->modelAdaptor();
  // Held through a reference that the Release() at the end gives up, so there must be no return
  // between the two.
  auto* params = new KLBatchParams();
  // The most selected photo is passed separately from the list, which follows the grid's sorted
  // order. With photos A, B, C selected and B the most selected, origPath is B's path and files
  // holds all three.
  params->origPath = model->getObjectPathByID(grid->mostSelectedKey());
  for (const ZRExploreKey& key : grid->sortedSelectionKeys()) params->files.append(model->getObjectPathByID(key));
  params->isExport = true;
  {
    // The export writes into folders the grid may show: their changes are taken up after.
    WatchersPausedScope paused(mController);
    // The watchers are paused just for the length of this call, so a runner has to finish writing
    // before it returns for its changes to be covered.
    const int32_t result = batchRunner()(params, host() != nullptr ? host()->hostWindow() : nullptr);
    // A cancel by the user is an ordinary ending and is not logged.
    if (result != 0 && result != kUserCancelledErr) ZR_LOG_EVENT(result);
  }
  params->Release();
}

// ---- Edit --------------------------------------------------------------------------------------------

void BRPlugin::onUndoMenuSlot() {
  mUndoStack.undo();
  // The step just undone changes what can be undone or redone next, so the menu is brought up to
  // date after it; onRedoMenuSlot does the same.
  validateEditMenu();
}

void BRPlugin::onRedoMenuSlot() {
  mUndoStack.redo();
  validateEditMenu();
}

void BRPlugin::onSelectAllMenuSlot() {
  if (mController != nullptr) mController->selectAll();
}

void BRPlugin::onSelectNoneMenuSlot() {
  if (mController == nullptr) return;
  mController->selectNone();
  // Neither the detail view nor the compare view is kept once the selection is cleared: both give
  // way to the grid.
  if (mController->isDetailView() || mController->isCompareView()) mController->openGridView();
}

void BRPlugin::onDeselectItem() {
  if (mController == nullptr) return;
  // Detail and compare views have their own way to drop an item, so they are asked first. In the
  // grid just the most selected item goes: of five selected photos, four stay selected.
  if (mController->isDetailView())
    mController->deselectDetailedItem();
  else if (mController->isCompareView())
    mController->deselectComparedItem();
  else if (BRGridController* grid = mController->gridController(); grid != nullptr && grid->mostSelectedKey().isValid())
    grid->setBrowserItemSelectedByKey(grid->mostSelectedKey(), kZRSelectionStateNotSelected);
}

void BRPlugin::onCopyMenuSlot() {
  BRPreview* preview = mController != nullptr ? mController->browsePreview() : nullptr;
  KLFileOpService* files = &mContext.fileOps();
  // Without a preview there is no selection to read, and the paste buffer keeps what it had.
  if (preview != nullptr) files->copySelectionToPasteBuffer(preview->selectionPaths(true));
}

void BRPlugin::onPasteMenuSlot() {
  if (mController == nullptr) return;
  if (mController->currentViewStrategyType() == kBRViewStrategyAlbum) {
    // An album takes the photos themselves: nothing is copied.
    const int32_t result = mController->addUrlsToAlbum(mController->currentViewKey(), KLUtils::clipboardPaths(), true);
    if (result != 0 && result != kUserCancelledErr) ZR_LOG_EVENT(result);
    // Leaving here keeps the file service out of an album paste, so no file operation runs and no
    // undo proxy is added for one.
    return;
  }
  // The current folder is the default target; the selection test below may replace it.
  ZRQtPath target = mController->currentFolder();
  BRGridController* grid = mController->gridController();
  if (grid != nullptr && mController->modelAdaptor() != nullptr) {
    const QList<ZRExploreKey> selected = grid->selectionKeys();
    // Only a single selected folder redirects the paste into itself. With one photo selected, or
    // two folders, the files go to the current folder, since no one target is meant.
    if (selected.size() == 1 && mController->modelAdaptor()->getTypeByID(selected.first()) == kExploreItemTypeFolder)
      target = mController->modelAdaptor()->getObjectPathByID(selected.first());
  }
  KLFileOpService* files = &mContext.fileOps();
  // The undo entry is added only after a paste that returned 0, so a failed one leaves nothing on
  // the Edit menu to undo.
  if (files->pasteToTarget(target) == 0) addFileOpServiceUndoProxy();
}

// ---- Photo -------------------------------------------------------------------------------------------

void BRPlugin::onRotateCW() {
  if (BRPreview* preview = mController != nullptr ? mController->browsePreview() : nullptr)
    preview->rotateSelection(kZRCoreRotateCW);
}

void BRPlugin::onRotateCCW() {
  if (BRPreview* preview = mController != nullptr ? mController->browsePreview() : nullptr)
    preview->rotateSelection(kZRCoreRotateCCW);
}

// ---- View --------------------------------------------------------------------------------------------

void BRPlugin::onSquareThumbnails() {
  BRGridController* grid = mController != nullptr ? mController->gridController() : nullptr;
  QAction* square = action(kActionSquareThumbnails);
  if (grid == nullptr || square == nullptr) return;
  // Qt flips a checkable action before it signals the click, so isChecked() is already the state
  // the user asked for. The grid and the filmstrip get the same number.
  const int32_t style = square->isChecked() ? 1 : 0;
  grid->setCellStyle(static_cast<MavrelBrowserCellStyle>(style));
  if (HBXFilmstrip* filmstrip = host() != nullptr ? host()->filmstrip() : nullptr) filmstrip->setCellStyle(style);
  // The style is read back from the grid, so the setting records what the grid holds after the
  // call; this has to follow setCellStyle.
  mContext.settings().setBrowseGridCellStyle(static_cast<int>(grid->cellStyle()));
}

void BRPlugin::onAlwaysShowFilenames() {
  QAction* always = action(kActionAlwaysShowFilename);
  if (always == nullptr) return;
  const bool show = always->isChecked();
  // Saved before the views are looked up, so the choice is kept even when there is no grid or
  // filmstrip yet. onSquareThumbnails, in contrast, needs a grid.
  mContext.settings().setBrowseAlwaysShowFilename(show);
  if (BRGridController* grid = mController != nullptr ? mController->gridController() : nullptr)
    grid->setAlwaysShowFilename(show);
  if (HBXFilmstrip* filmstrip = host() != nullptr ? host()->filmstrip() : nullptr) filmstrip->setAlwaysShowFilename(show);
}

// Passes the opposite of the pane's present state: an enabled pane gets false, a disabled one
// true.
void BRPlugin::onFilterPaneEnableSlot() {
  // A switched-off pane is disabled as a widget: the command switches it the other way.
  if (BRFilterPane* filters = mController != nullptr ? mController->filterPane() : nullptr)
    filters->onOffChangedSlot(!filters->isEnabled());
}

void BRPlugin::onSearchTextSlot() {
  BRFilterPane* filters = mController != nullptr ? mController->filterPane() : nullptr;
  if (filters == nullptr) return;
  // The pane is opened and switched on before the focus moves, because Qt gives no keyboard focus
  // to a disabled widget.
  filters->setExpanded(true);
  filters->setOnOffChecked(true);
  filters->focusOnText();
}

void BRPlugin::onFilterPaneRatingSlot() {
  BRFilterPane* filters = mController != nullptr ? mController->filterPane() : nullptr;
  // The star count travels as a property on the sending object. When the slot is called directly,
  // sender() is null and the invalid QVariant stops the search; a count of 0 is valid and does go
  // through.
  const QVariant stars = sender() != nullptr ? sender()->property(BRUtils::kStarsPropertyName) : QVariant();
  if (filters != nullptr && stars.isValid()) filters->searchStars(true, stars.toInt());
}

void BRPlugin::onFilterPaneRatingFilterSlot() {
  BRFilterPane* filters = mController != nullptr ? mController->filterPane() : nullptr;
  // The cast gives null both for a missing sender and for one that is not an action, so one test
  // covers both. The comparison flags come from the entry's data, which must be set where the menu
  // is built: unset data would read as 0.
  auto* entry = qobject_cast<QAction*>(sender());
  if (filters != nullptr && entry != nullptr)
    filters->searchRatingFilter(static_cast<ZRMetaDataCompareTypeFlags>(entry->data().toInt()));
}

void BRPlugin::onFilterPaneUserFlagsSlot() {
  BRFilterPane* filters = mController != nullptr ? mController->filterPane() : nullptr;
  // isChecked() is the state after the click, so ticking an entry passes true for its flag and
  // unticking passes false.
  auto* entry = qobject_cast<QAction*>(sender());
  if (filters != nullptr && entry != nullptr)
    filters->searchUserFlag(entry->isChecked(), static_cast<ZRMetaDataUserFlags>(entry->data().toInt()));
}

void BRPlugin::onFilterPaneLabelSlot() {
  BRFilterPane* filters = mController != nullptr ? mController->filterPane() : nullptr;
  auto* entry = qobject_cast<QAction*>(sender());
  // The entry's text is translated; the search takes the label's own name.
  if (filters != nullptr && entry != nullptr)
    filters->searchLabel(entry->isChecked(), entry->property(BRUtils::kLabelPropertyName).toString());
}

void BRPlugin::onFilterPaneResetSlot() {
  if (BRFilterPane* filters = mController != nullptr ? mController->filterPane() : nullptr) filters->resetSlot();
}

void BRPlugin::setSortType(int type) {
  if (mController != nullptr) mController->setSortType(type);
}

// The numbers are the ones the controller's setSortType takes and must stay in step with it. 8 and
// 9 choose the direction but go through the same call as the sort keys; none of these slots sends
// 1.
void BRPlugin::onSortByColorMenuSlot() { setSortType(0); }
void BRPlugin::onSortByModifiedTimeMenuSlot() { setSortType(2); }
void BRPlugin::onSortByCaptureTimeMenuSlot() { setSortType(3); }
void BRPlugin::onSortByFileNameMenuSlot() { setSortType(4); }
void BRPlugin::onSortByFileSizeMenuSlot() { setSortType(5); }
void BRPlugin::onSortByFileTypeMenuSlot() { setSortType(6); }
void BRPlugin::onSortByRatingMenuSlot() { setSortType(7); }
void BRPlugin::onSortByAscendingMenuSlot() { setSortType(8); }
void BRPlugin::onSortByDescendingMenuSlot() { setSortType(9); }

void BRPlugin::setFilmstripExpanded(bool expanded) {
  // Absorbs a missing host or filmstrip, so the view slots need no test of their own.
  if (HBXFilmstrip* filmstrip = host() != nullptr ? host()->filmstrip() : nullptr) filmstrip->setExpanded(expanded);
}

void BRPlugin::onViewModeThumbnailMenuSlot() {
  // View changes are ignored while a progress is active; the other three view mode slots start
  // with the same guard.
  if (mController == nullptr || mController->isProgressActive()) return;
  // Back to the view the detail view was opened from (the compare view, say).
  if (mController->isDetailView() && mController->popActiveView()) return;
  // Reached when no detail view was open or popActiveView() had nothing to go back to. A
  // successful pop returns earlier and leaves the filmstrip as it was.
  setFilmstripExpanded(false);
  mController->openGridView();
  activateMainWindow();
}

void BRPlugin::onViewModeImageMenuSlot() {
  if (mController == nullptr || mController->isProgressActive()) return;
  setFilmstripExpanded(false);
  mController->openDetailView(false);
  activateMainWindow();
}

void BRPlugin::onViewModeFilmstripMenuSlot() {
  if (mController == nullptr || mController->isProgressActive()) return;
  // Filmstrip and image modes open the same detail view and differ just in whether the filmstrip
  // is expanded.
  setFilmstripExpanded(true);
  mController->openDetailView(false);
  activateMainWindow();
}

void BRPlugin::onViewModeCompareMenuSlot() {
  if (mController == nullptr || mController->isProgressActive()) return;
  // The filmstrip is expanded only once the compare view has opened. On any other result it stays
  // as it was, though the window is activated either way.
  if (mController->openCompareView(false) == 0) setFilmstripExpanded(true);
  activateMainWindow();
}

void BRPlugin::setPreviewBackgroundColor(const QColor& color) {
  if (host() != nullptr) host()->setPreviewBackgroundColor(color);
}

void BRPlugin::onPreviewBackgroundColorBlackMenuSlot() {
  // The colour itself is the host's, so the host has to be tested before it is asked, although the
  // setter tests it again.
  if (host() != nullptr) setPreviewBackgroundColor(host()->previewBackgroundColorBlack());
}
void BRPlugin::onPreviewBackgroundColorDarkGrayMenuSlot() {
  if (host() != nullptr) setPreviewBackgroundColor(host()->previewBackgroundColorDarkGray());
}
void BRPlugin::onPreviewBackgroundColorLightGrayMenuSlot() {
  if (host() != nullptr) setPreviewBackgroundColor(host()->previewBackgroundColorLightGray());
}
void BRPlugin::onPreviewBackgroundColorWhiteMenuSlot() {
  if (host() != nullptr) setPreviewBackgroundColor(host()->previewBackgroundColorWhite());
}

// ---- Window and the rest -------------------------------------------------------------------------

void BRPlugin::onSourcesMenuSlot() {
  if (mController != nullptr) mController->toggleFoldersPane();
}
void BRPlugin::onAlbumsMenuSlot() {
  if (mController != nullptr) mController->toggleAlbumsPane();
}
void BRPlugin::onRecentMenuSlot() {
  if (mController != nullptr) mController->toggleRecentPane();
}
void BRPlugin::onFiltersMenuSlot() {
  if (mController != nullptr) mController->toggleFiltersPane();
}
void BRPlugin::onMetaDataMenuSlot() {
  if (mController != nullptr) mController->toggleMetaDataPane();
}

void BRPlugin::onAutoAdvanceChangedSlot() {
  KLSettings* settings = &mContext.settings();
  // Flips the stored value and does not look at the menu entry's tick, so the setting decides:
  // stored true becomes false. setAutoAdvance writes a given value outright.
  settings->setBrowseDoAutoAdvance(!settings->browseDoAutoAdvance());
}

void BRPlugin::setAutoAdvance(bool on) { mContext.settings().setBrowseDoAutoAdvance(on); }

void BRPlugin::onPauseResumeFotrel() {
  const BRMenuPublishHooks& publish = BRMenuPublishHooks::hooks();
  // Both hooks are needed, one to read the state and one to set its opposite; if either is absent
  // the command does nothing.
  if (publish.setPaused && publish.isPaused) publish.setPaused(!publish.isPaused());
}
