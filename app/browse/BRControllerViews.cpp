// BRController: the grid, detail and compare views, the pushed view, the view lock and the
// selection queries the commands use.
#include "BRController.h"

#include "BRCompareController.h"
#include "BRDetailViewController.h"
#include "BRDetailViewIterator.h"
#include "BRGridController.h"
#include "BRModelAdaptor.h"
#include "BRPreview.h"
#include "KLFileOpItemGroups.h"
#include "KLFileOpMsg.h"
#include "KLPluginMgr.h"

#include <HBX/HBXFilmstrip.h>
#include <HBX/HBXHost.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtCore/ZRConfig.h>
#include <ZRQtCore/ZRExploreService.h>
#include <ZRQtCore/ZRPreviewSvc.h>
#include <ZRWidgets/EZRSelectionState.h>

#include <QAbstractButton>
#include <QPointer>
#include <QTimer>

namespace {

// Hands the result back unchanged, so a call can be wrapped in it whether or not its code is used.
int32_t loggedUnlessCancelled(int32_t result) {
  if (result != 0 && result != kUserCancelledErr) ZR_LOG_EVENT(result);
  return result;
}

}  // namespace

// Each object is made only if missing, so a second call neither replaces a view nor connects its
// signals twice. The iterator walks the grid's keys and therefore waits until there is a grid
// controller.
void BRController::startupViews() {
  if (mDetailIterator == nullptr && mGridController != nullptr) {
    mDetailIterator = new BRDetailViewIterator(mGridController, mModel, this);
    // Queued, so the photo is loaded after the iterator has finished its step. The handler must
    // therefore check that the view is still the one it was sent for.
    connect(mDetailIterator, &BRDetailViewIterator::imageChanged, this, &BRController::onDetailViewImageChanged,
            Qt::QueuedConnection);
    // With nothing left to show, the detail view gives way to the grid.
    connect(mDetailIterator, &BRDetailViewIterator::emptySelection, this, [this] {
      if (isDetailView()) openGridView();
    });
  }
  if (mDetailController == nullptr) {
    mDetailController = new BRDetailViewController(this);
    // Loaded before titleChanged is connected, so a title set while loading does not rebuild the
    // breadcrumbs.
    mDetailController->loadConfig(ZRConfig::sharedInstance());
    connect(mDetailController, &BRDetailViewController::titleChanged, this, [this] { rebuildBreadcrumbs(); });
  }
  if (mCompareController == nullptr) {
    mCompareController = new BRCompareController(this);
    mCompareController->loadConfig(ZRConfig::sharedInstance());
    connect(mCompareController, &BRCompareController::titleChanged, this, [this] {
      rebuildBreadcrumbs();
      // A new framed photo (not only a new zoom) is a new photo to describe.
      const ZRExploreKey framed = mCompareController != nullptr ? mCompareController->currentPhoto() : ZRExploreKey();
      if (framed != mComparedKey) {
        // Remembered before the handler runs, so a title change raised from inside it finds the
        // same photo and does not start it again.
        mComparedKey = framed;
        onCompareViewImageChanged(framed);
      }
    });
  }
  // The views' own zoom commands come from the browse zoom slider.
  connect(this, &BRController::zoomRequested, this, [this](int view, float mag) {
    // The view numbers are those of onViewModeClicked: 1 is the detail view, 3 the compare view.
    // An inactive view ignores the slider.
    if (view == 1 && mDetailController != nullptr && mDetailController->isActive()) mDetailController->zoomMag(mag);
    if (view == 3 && mCompareController != nullptr && mCompareController->isActive()) mCompareController->zoomMag(mag);
  }, Qt::UniqueConnection);
}

void BRController::shutdownViews() {
  // Their loader, render and load threads are stopped and joined as they go.
  delete mDetailController;
  // The pointers must be cleared: the breadcrumb callbacks and the methods below test them before
  // each use.
  mDetailController = nullptr;
  delete mCompareController;
  mCompareController = nullptr;
}

// A view that shows the photo reloads its settings at once. One that does not drops its cached
// entry, so the photo is rendered with the new settings when it is opened next. The compare view
// counts as showing it if it is in the grid's selection.
void BRController::photoSettingsChangedInViews(const ZRExploreKey& key) {
  if (mDetailController != nullptr) {
    if (mDetailView && mDetailIterator != nullptr && mDetailIterator->current() == key)
      loggedUnlessCancelled(mDetailController->reloadSettings());
    else
      mDetailController->removeCacheEntry(key);
  }
  if (mCompareController != nullptr) {
    if (mCompareView && mGridController != nullptr && mGridController->selectionKeys().contains(key))
      loggedUnlessCancelled(mCompareController->reloadSettings(key));
    else
      mCompareController->removeCacheEntry(key);
  }
}

void BRController::openGridView() {
  if (mHost != nullptr && mHost->showSubfolderCheckBox() != nullptr) mHost->showSubfolderCheckBox()->hide();
  // Both views are stopped before the flags change, whichever of them was open.
  if (mDetailController != nullptr) mDetailController->deactivate();
  if (mCompareController != nullptr) mCompareController->deactivate();
  mDetailView = false;
  mCompareView = false;
  // Opening the grid forgets a pushed view, so a later step back does not lead to a compare view
  // that was left.
  mPushedView = -1;
  HBXFilmstrip* filmstrip = mHost != nullptr ? mHost->filmstrip() : nullptr;
  // Must be read before the strip is collapsed below; returnToView restores this state, and after
  // the collapse it would be false each time.
  if (filmstrip != nullptr) mFilmstripExpanded = filmstrip->isExpanded();
  mDetailKey.clear();
  if (mHost != nullptr) mHost->setViewByIndex(0, true);
  initZoomSliderWidget();  // the slider's range and meaning follow the view
  if (filmstrip != nullptr) filmstrip->setExpanded(false);
  setupInfoNavigator(true);
  if (mBrowsePreview != nullptr) {
    mBrowsePreview->setFocus(Qt::OtherFocusReason);
    // The key is asked for only after the flags and mDetailKey were reset, so it is the grid's.
    if (mLocation != nullptr) mBrowsePreview->updateShowSubfoldersUIControls(currentViewKey());
  }
  rebuildBreadcrumbs();
  // Works only while isGridView holds, so it has to come after the view flags were cleared.
  ensureGridSelectedItemVisible();
}

// Makes sure there is a photo to open. A selection with a supported photo is left as it is;
// otherwise the grid's first photo gets selected, so a true answer can mean a changed selection.
bool BRController::findStartingDetailViewSelection() {
  if (mGridController == nullptr) return false;
  const QList<ZRExploreKey> photos = mGridController->supportedSelectionKeys();
  if (!photos.isEmpty()) return true;
  // Only folders selected, or nothing: the grid's first photo.
  const ZRExploreKey first = mGridController->firstPhotoKey();
  if (!first.isValid()) {
    ZR_LOG_EVENT(kZRNoResultErr);
    return false;
  }
  mGridController->setBrowserItemSelectedByKey(first, kZRSelectionStateMostSelected);
  return true;
}

// The unnamed argument is not used. If the detail view is already active the photo is not loaded
// again and only the controls at the end are refreshed; the overload by path counts on this and
// loads its photo itself.
int32_t BRController::openDetailView(bool) {
  if (mCompareController != nullptr) mCompareController->deactivate();
  if (!findStartingDetailViewSelection()) {
    ZRLogUTF8("BRController::openDetailView: no photo to show\n");
    return kZRNoResultErr;
  }
  if (mDetailController == nullptr || !mDetailController->isActive()) {
    setupInfoNavigator(false);
    if (mPreviewSvc != nullptr && mModel != nullptr) mPreviewSvc->setPriorityByClientID(mModel->clientID(), 0);
    if (mDetailIterator != nullptr) {
      mDetailIterator->reset(false);
      // The iterator may start on a folder, which has nothing to show, so it is moved on to the
      // next item.
      if (mGridController != nullptr && mGridController->isContainer(mDetailIterator->current()))
        mDetailIterator->next(false);
      mDetailKey = mDetailIterator->current();
    } else if (mGridController != nullptr) {
      // Without an iterator the first supported photo of the selection is shown; value(0) gives an
      // invalid key for an empty list.
      mDetailKey = mGridController->supportedSelectionKeys().value(0);
    }
    // Set before the breadcrumbs are rebuilt, since they ask isDetailView to decide whether the
    // photo's component is added.
    mDetailView = true;
    mCompareView = false;
    // The host counts its pages as 0 grid, 1 detail and 2 compare. These are not the view modes,
    // where compare is 3.
    if (mHost != nullptr) mHost->setViewByIndex(1, true);
    if (mDetailController != nullptr) {
      mDetailController->activate();
      // A photo left from the last visit is taken down first, so it does not stand there while the
      // new one loads.
      if (mDetailController->currentKey() != mDetailKey) mDetailController->unload();
      if (mDetailKey.isValid()) {
        const int32_t result = mDetailController->load(mDetailKey, true);
        if (result != 0) return loggedUnlessCancelled(result);
      }
      mDetailController->initialPreflight();
    }
    if (mBrowsePreview != nullptr) emit mBrowsePreview->detailViewSignal();
    rebuildBreadcrumbs();
    updateNumberOfItems();
  }
  updateNavigationButtonStates();
  initZoomSliderWidget();
  // The photo view offers every tab its page has: the one last chosen shows.
  selectNavigatorTabFromSettings();
  if (mHost != nullptr && mHost->showSubfolderCheckBox() != nullptr) mHost->showSubfolderCheckBox()->hide();
  return 0;
}

// A path the catalogue does not know is no error here: the answer is 0 and the view does not
// change.
int32_t BRController::openDetailView(const ZRQtPath& path) {
  if (mGridController == nullptr || mModel == nullptr) return 0;
  const ZRExploreKey key = mModel->getObjectIDByPath(path);
  if (!key.isValid()) return 0;
  // The detail view starts from the grid's selection, so the photo is made the whole selection
  // before the view is opened.
  mGridController->clearAndSetBrowserSelection(QList<ZRExploreKey>{key});
  int32_t result = openDetailView(false);
  if (result != 0) return loggedUnlessCancelled(result);
  reprioritizeProcessingForViewChange({});
  if (mDetailController != nullptr) {
    // Needed when the detail view was already active, because opening it then loads nothing.
    // mDetailKey follows only if the load succeeded, so it keeps naming the photo shown.
    result = mDetailController->load(key, false);
    if (result == 0) mDetailKey = key;
    loggedUnlessCancelled(result);
  }
  return 0;
}

// Counts supported photos only: two photos and a folder selected count as two.
bool BRController::canEnterCompareView() const {
  if (mGridController == nullptr) return false;
  const int photos = mGridController->supportedSelectionKeys().size();
  return photos >= 1 && photos <= BRCompareController::kMaxPhotos;
}

int32_t BRController::openCompareView(bool) {
  // Checked before the detail view is stopped, so a selection that cannot be compared leaves the
  // present view standing.
  if (mCompareController != nullptr && !mCompareController->findStartingSelection()) {
    ZR_LOG_EVENT(kZRNoResultErr);
    return kZRNoResultErr;
  }
  // Without a compare controller to find a selection, the plain count of photos decides.
  if (mCompareController == nullptr && !canEnterCompareView()) return kZRNoResultErr;
  if (mDetailController != nullptr) mDetailController->deactivate();
  setupInfoNavigator(true);
  if (mCompareController == nullptr || !mCompareController->isActive()) {
    if (mPreviewSvc != nullptr && mModel != nullptr) mPreviewSvc->setPriorityByClientID(mModel->clientID(), 0);
    mCompareView = true;
    mDetailView = false;
    // No single photo is shown any longer; a key left here would be reported as the detail view's
    // photo.
    mDetailKey.clear();
    if (mHost != nullptr) mHost->setViewByIndex(2, true);
    if (mCompareController != nullptr) mCompareController->activate();
    if (mBrowsePreview != nullptr) emit mBrowsePreview->compareViewSignal();
    rebuildBreadcrumbs();
    updateNumberOfItems();
  }
  initZoomSliderWidget();  // the slider's range and meaning follow the view
  if (mHost != nullptr && mHost->showSubfolderCheckBox() != nullptr) mHost->showSubfolderCheckBox()->hide();
  updateNavigationButtonStates();
  return 0;
}

// Goes from the grid back to the photo. With nothing selected the very first item is taken, but
// only if it is a photo: a grid that begins with a folder stays as it is, as does an empty one.
void BRController::returnToView() {
  if (mGridController == nullptr || mGridController->gridKeysEmpty()) return;
  if (mGridController->browserSelectionCount() == 0) {
    const ZRExploreKey first = mGridController->firstKey();
    if (!first.isValid() || mGridController->isContainer(first)) return;
    mGridController->setBrowserItemSelectedByKey(first, kZRSelectionStateMostSelected);
  }
  loggedUnlessCancelled(openDetailView(false));
  // Puts the filmstrip back as it was when openGridView collapsed it.
  if (HBXFilmstrip* filmstrip = mHost != nullptr ? mHost->filmstrip() : nullptr) filmstrip->setExpanded(mFilmstripExpanded);
}

void BRController::pushActiveView(ViewMode mode) {
  // A double click in the compare view opens the photo; "back" returns to the compare view.
  if (mode != 1 || !mCompareView) return;
  // 3 stands for the compare view, as in onViewModeClicked. openDetailView leaves this value
  // alone, so popActiveView finds it later.
  mPushedView = 3;
  openDetailView(false);
}

bool BRController::popActiveView() {
  const ViewMode mode = mPushedView;
  // Taken out before anything is checked: a way back can be used once, even if it then leads
  // nowhere.
  mPushedView = -1;
  if (mode == -1) return false;
  if (mode != 3) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return false;
  }
  // Only the detail view has a way back; if it was left by another road, the pushed view no longer
  // counts.
  if (!mDetailView) return false;
  // True only if the compare view did open. Otherwise onViewModeClicked goes on to the grid.
  return openCompareView(false) == 0;
}

// An expanded filmstrip takes the arrow itself; collapsed or missing, the detail view's iterator
// steps. The right arrow is handled alike.
void BRController::handleLeftArrow() {
  HBXFilmstrip* filmstrip = mHost != nullptr ? mHost->filmstrip() : nullptr;
  if (filmstrip != nullptr && filmstrip->isExpanded())
    filmstrip->handleLeftArrow();
  else if (mDetailIterator != nullptr)
    mDetailIterator->previous(true);
}

void BRController::handleRightArrow() {
  HBXFilmstrip* filmstrip = mHost != nullptr ? mHost->filmstrip() : nullptr;
  if (filmstrip != nullptr && filmstrip->isExpanded())
    filmstrip->handleRightArrow();
  else if (mDetailIterator != nullptr)
    mDetailIterator->next(true);
}

void BRController::onDetailViewImageChanged(const ZRExploreKey& key) {
  // The signal is queued, so by now the view may be closed or locked, or the iterator may have
  // nothing to stand on. A late photo must then not replace what is shown.
  if (!mDetailView || !key.isValid() || mViewLocked || mDetailIterator == nullptr || !mDetailIterator->isValid()) return;
  mDetailKey = key;
  if (mDetailController != nullptr) loggedUnlessCancelled(mDetailController->load(key, false));
  // A photo that is already selected leaves the selection alone, so stepping through five selected
  // photos keeps all five. For any other the call without a signal is enough, as the updates
  // follow below.
  if (mGridController != nullptr && !mGridController->isSelected(key))
    mGridController->setBrowserItemSelectedByKeyNoEmit(key, kZRSelectionStateMostSelected);
  rebuildBreadcrumbs();
  updateNumberOfItems();
  updateNavigationButtonStates();
  mPresetThumbTimer->start();
  emit scheduleMetadataUpdate(QList<ZRExploreKey>{key});
}

void BRController::onFilmstripSelectionChanged() {
  // The iterator first takes in the new selection and is then set to the most selected photo,
  // which has to be among its keys by that time.
  if (mDetailView && mDetailIterator != nullptr && mGridController != nullptr) {
    mDetailIterator->onSelectionChanged();
    mDetailIterator->setCurrent(mGridController->mostSelectedKey(), false);
  } else if (mCompareView && mCompareController != nullptr) {
    mCompareController->selectionDidChange();
  }
  onSelectionChanged();
}

// Mode 0 is the grid, 1 the photo with the filmstrip collapsed, 2 the photo with it expanded, 3
// the compare view. Clicks are ignored while a progress runs, because the view must not change
// under it.
void BRController::onViewModeClicked(int mode) {
  if (isProgressActive()) return;
  HBXFilmstrip* filmstrip = mHost != nullptr ? mHost->filmstrip() : nullptr;
  switch (mode) {
    case 0:
      // From a photo opened out of the compare view, the grid button leads back there first and
      // stops.
      if (mDetailView && popActiveView()) return;
      if (filmstrip != nullptr) filmstrip->setExpanded(false);
      openGridView();
      break;
    case 1:
    case 2:
      if (filmstrip != nullptr) filmstrip->setExpanded(mode == 2);
      openDetailView(false);
      break;
    case 3:
      // The strip opens only once the compare view did, so a refused change leaves the screen as
      // it was.
      if (openCompareView(false) == 0 && filmstrip != nullptr) filmstrip->setExpanded(true);
      break;
    default:
      break;
  }
}

void BRController::selectAll() {
  if (mGridController != nullptr) mGridController->selectAll();
}

void BRController::selectNone() {
  if (mGridController != nullptr) mGridController->selectNone();
}

// With allItems the selection is given as it stands; without it, only the supported photos in it.
QList<ZRExploreKey> BRController::getSelectedKeys(bool allItems) const {
  if (mGridController == nullptr) return {};
  return allItems ? mGridController->selectionKeys() : mGridController->supportedSelectionKeys();
}

// What a command acts on: the one photo of the detail view, the framed photo of the compare view,
// or the grid's whole selection. Rating with four photos in comparison therefore rates one. An
// invalid key gives an empty list, and the commands then do nothing.
QList<ZRExploreKey> BRController::getSelectedKeysForView(bool allItems) const {
  if (mDetailView) return mDetailKey.isValid() ? QList<ZRExploreKey>{mDetailKey} : QList<ZRExploreKey>{};
  if (mCompareView && mGridController != nullptr) {
    const ZRExploreKey most = mCompareController != nullptr ? mCompareController->currentPhoto() : mGridController->mostSelectedKey();
    return most.isValid() ? QList<ZRExploreKey>{most} : QList<ZRExploreKey>{};
  }
  return getSelectedKeys(allItems);
}

int32_t BRController::selectionGuids(QList<QString>& guids, bool allItems) const {
  guids.clear();
  ZRExploreService* service = ZRExploreService::sharedInstance();
  if (service == nullptr) return kZRObjectNotObtainedErr;
  for (const ZRExploreKey& key : getSelectedKeysForView(allItems)) {
    QString guid;
    const int32_t result = service->guidForKey(key, guid);
    // The first failed lookup ends the search and is answered; the list then holds only the
    // identifiers found before it. getSelectedGuidsForView passes over such keys instead.
    if (result != 0) return result;
    if (!guid.isEmpty()) guids.append(guid);
  }
  return 0;
}

void BRController::onSelectionChanged() {
  // The detail view follows its iterator, which follows the grid's selection; the compare
  // view takes the new selection after a quiet moment.
  if (mDetailView && mDetailIterator != nullptr && !mViewLocked) {
    const ZRExploreKey shown = mDetailIterator->current();
    if (shown.isValid()) {
      mDetailKey = shown;
      if (mDetailController != nullptr) loggedUnlessCancelled(mDetailController->load(shown, false));
    }
  } else if (mDetailView && mGridController != nullptr) {
    // Reached without an iterator or with the view locked. The lock keeps the present photo, and a
    // folder never becomes the photo shown.
    const ZRExploreKey most = mGridController->mostSelectedKey();
    if (most.isValid() && !mGridController->isContainer(most) && !mViewLocked) mDetailKey = most;
  }
  // The module buttons follow the most selected item: none, a container, or a photo.
  if (mGridController != nullptr) {
    const ZRExploreKey most = mGridController->mostSelectedKey();
    // No item gives -1, a folder 0 and a photo 1, from which the modules decide whether they can
    // be entered.
    const int state = !most.isValid() ? -1 : mGridController->isContainer(most) ? 0 : 1;
    KLPluginMgr::sharedInstance()->setPluginsEnabled(true, state);
  }
  if (mCompareView && mCompareController != nullptr) mCompareController->selectionDidChange();
  mPresetThumbTimer->start();
  // The central widget shows the new item count and navigation.
  if (mBrowsePreview != nullptr) mBrowsePreview->onSelectionChanged();
  // The metadata pane shows the selection's merged metadata, the info tab the photo the
  // view points at.
  if (mActive) {
    // The panes are filled only while browse is active; in another module this work would show
    // nowhere.
    updateMetadataEditPane();
    loadInfoNavigator(mDetailView ? mDetailKey : mGridController != nullptr ? mGridController->mostSelectedKey() : ZRExploreKey());
  }
  // Sent last, so listeners that ask for the selection or the photo find the new state.
  emit browseSelectionChanged();
}

void BRController::onGridViewItemsInitialzied() {
  // The grid's keys are new, so the iterator has to take them in before the item count and the
  // arrows are worked out.
  if (mDetailView && mDetailIterator != nullptr) mDetailIterator->onSelectionChanged();
  updateNumberOfItems();
  updateNavigationButtonStates();
}


void BRController::removeKeyFromBrowser(const ZRExploreKey& key) {
  HBXFilmstrip* filmstrip = mHost != nullptr ? mHost->filmstrip() : nullptr;
  // Only the detail view with an expanded filmstrip needs this; in other cases the iterator is
  // left alone.
  if (mDetailView && mDetailIterator != nullptr && filmstrip != nullptr && filmstrip->isExpanded())
    mDetailIterator->removeKeyFromIterator(key);
}

void BRController::openGridViewIfNothingShowable() {
  if (mDetailView && mDetailIterator != nullptr && mDetailIterator->showableCount() == 0) openGridView();
}

void BRController::setSelectionForRestore(KLFileOpMsg& message) {
  // Restored files are selected in the grid view only. A new restore replaces paths still waiting
  // from an earlier one and starts the count of tries afresh.
  if (!isGridView() || mGridController == nullptr || message.resultItems() == nullptr) return;
  const QList<ZRQtPath> restored = message.resultItems()->finalPaths();
  if (restored.isEmpty()) return;
  mRestoredPaths = restored;
  mRestoreSelectionTries = 0;
  selectRestoredPaths();
}

void BRController::selectRestoredPaths() {
  // The restored files come back into the catalogue and the grid's listing a moment after
  // the restore completes: selected by path before that, they would not be found and
  // nothing would be selected. They are selected once the grid lists them all.
  if (mRestoredPaths.isEmpty() || !isGridView() || mGridController == nullptr || mModel == nullptr) {
    mRestoredPaths.clear();
    return;
  }
  bool listed = true;
  for (const ZRQtPath& path : mRestoredPaths) {
    const ZRExploreKey key = mModel->getObjectIDByPath(path);
    // A valid key is not enough: the catalogue may know the file before the grid lists it. One
    // path missing holds back the whole selection, so it is made in one go.
    if (!key.isValid() || !mGridController->gridKeysContains(key)) listed = false;
  }
  if (listed) {
    QStringList texts;
    for (const ZRQtPath& path : mRestoredPaths) texts.append(path.text());
    // Emptied before the grid is touched, as the selection's texts are already copied; a call
    // coming in meanwhile finds nothing left to select.
    mRestoredPaths.clear();
    mGridController->clearBrowserItemSelection();
    mGridController->setBrowserItemsSelectedByPath(texts, kZRSelectionStateSelected, true);
    ensureGridSelectedItemVisible();
    return;
  }
  // Given up after about ten seconds: the files went elsewhere or the grid shows another place.
  if (++mRestoreSelectionTries > kRestoreSelectionTries) {
    mRestoredPaths.clear();
    return;
  }
  QPointer<BRController> self(this);
  // The paths and the count live in the controller, so the retry needs no arguments and stops by
  // itself once the paths were cleared or the view changed.
  QTimer::singleShot(kRestoreSelectionRetryMs, this, [self] {
    if (self) self->selectRestoredPaths();
  });
}

void BRController::ensureGridSelectedItemVisible() {
  if (!isGridView() || mGridController == nullptr) return;
  const QList<ZRExploreKey> selected = mGridController->sortedSelectionKeys();
  // The first in sorted order is brought into view, not the one selected last, so a long selection
  // shows from its beginning.
  if (!selected.isEmpty()) mGridController->ensureItemVisible(selected.first());
}

void BRController::onCompareViewImageChanged(const ZRExploreKey& key) {
  // Nothing is refreshed for a view that was left or is locked, or when no photo is framed.
  if (!mCompareView || !key.isValid() || mViewLocked) return;
  rebuildBreadcrumbs();
  updateNumberOfItems();
  updateNavigationButtonStates();
  mPresetThumbTimer->start();
  emit scheduleMetadataUpdate(QList<ZRExploreKey>{key});
}

int32_t BRController::compareViewHintSettingsChanged(const QString& guid) {
  ZRExploreService* service = ZRExploreService::sharedInstance();
  if (service == nullptr || mGridController == nullptr || mCompareController == nullptr) return 0;
  ZRExploreKey key;
  const int32_t result = service->keyForGuid(guid, key);
  if (result != 0) return loggedUnlessCancelled(result);
  // The photo is redrawn only if it is among those compared. A failed lookup is answered to the
  // caller, a failed reload is only logged.
  if (key.isValid() && mGridController->selectionKeys().contains(key))
    loggedUnlessCancelled(mCompareController->reloadSettings(key));
  return 0;
}

QList<QString> BRController::getSelectedGuidsForView(bool allItems) const {
  QList<QString> guids;
  ZRExploreService* service = ZRExploreService::sharedInstance();
  if (service == nullptr) return guids;
  for (const ZRExploreKey& key : getSelectedKeysForView(allItems)) {
    QString guid;
    // Keys whose lookup fails or gives nothing are left out, so the list can be shorter than the
    // selection and must not be matched to it by position.
    if (service->guidForKey(key, guid) == 0 && !guid.isEmpty()) guids.append(guid);
  }
  return guids;
}
