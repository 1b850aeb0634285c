/*
 * Switches the browse module between the grid, the detail view and the compare view, and keeps the
 * rest of the window in step. Two flags hold the state, with both clear meaning the grid; the
 * three open methods set them, turn the host's page, cover or uncover the grid, and refresh the
 * breadcrumbs and the zoom slider. startup() has to run before the detail and compare views can
 * draw anything, since it makes the iterator and the two view controllers. From then on, photo
 * changes come in through their signals and selection changes through followSelection(). Both
 * update the shown photo unless the view is locked, though the compare view takes a new selection
 * even then.
 */
#include "BRViewSwitcher.h"

#include "BRCompareController.h"
#include "BRController.h"
#include "BRDetailViewController.h"
#include "BRDetailViewIterator.h"
#include "BRGridController.h"
#include "BRModelAdaptor.h"
#include "BRPreview.h"

#include <HBX/HBXFilmstrip.h>
#include <HBX/HBXHost.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtBase/ZRConfig.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRWidgets/EZRSelectionState.h>

#include <QAbstractButton>

namespace {

// Hands the code back unchanged, so a caller can log and return in one expression. Success and a
// user's cancel leave no log entry; any other code is logged once here.
int32_t loggedUnlessCancelled(int32_t result) {
  if (result != 0 && result != kUserCancelledErr) ZR_LOG_EVENT(result);
  return result;
}

}  // namespace

// Only stores its arguments; the views are made in startup(). Both functions of the module must be
// set, because they are called without a test and an empty std::function throws when called.
BRViewSwitcher::BRViewSwitcher(BRController& controller, Module module)
    : mController(controller), mModule(std::move(module)) {}

BRViewSwitcher::~BRViewSwitcher() { shutdown(); }

// Each part is made only while its pointer is null, so a repeated call fills in what is still
// missing. Called before there is a grid, it makes the two controllers and leaves the iterator
// out; a later call with a grid adds it.
void BRViewSwitcher::startup() {
  BRGridController* grid = mController.gridController();
  if (mDetailIterator == nullptr && grid != nullptr) {
    mDetailIterator = new BRDetailViewIterator(grid, mController.modelAdaptor(), this);
    // Queued, so the slot runs from the event loop after the iterator has finished its step. The
    // view may have been left or locked in the meantime, which is why onDetailViewImageChanged()
    // tests the state again.
    connect(mDetailIterator, &BRDetailViewIterator::imageChanged, this, &BRViewSwitcher::onDetailViewImageChanged,
            Qt::QueuedConnection);
    connect(mDetailIterator, &BRDetailViewIterator::emptySelection, this, [this] {
      if (isDetailView()) openGridView();
    });
  }
  if (mDetailController == nullptr) {
    mDetailController = new BRDetailViewController(mController.services(), &mController);
    mDetailController->loadConfig(&mController.services().config());
    connect(mDetailController, &BRDetailViewController::titleChanged, this, [this] { mController.rebuildBreadcrumbs(); });
  }
  if (mCompareController == nullptr) {
    mCompareController = new BRCompareController(mController.services(), &mController);
    mCompareController->loadConfig(&mController.services().config());
    connect(mCompareController, &BRCompareController::titleChanged, this, [this] {
      mController.rebuildBreadcrumbs();
      // A new framed photo (not only a new zoom) is a new photo to describe.
      const ZRExploreKey framed = mCompareController != nullptr ? mCompareController->currentPhoto() : ZRExploreKey();
      // The title also changes with the zoom, so the framed key is compared with the last one
      // handled. Zooming on one photo rebuilds the breadcrumbs and stops here; framing another
      // photo goes on to the metadata and the counts.
      if (framed != mComparedKey) {
        mComparedKey = framed;
        onCompareViewImageChanged(framed);
      }
    });
  }
  // The views' own zoom commands come from the browse zoom slider.
  connect(&mController, &BRController::zoomRequested, this, [this](int view, float mag) {
    // The view numbers are those of the view-mode buttons, 1 for detail and 3 for compare. A zoom
    // meant for a view that is not active is dropped.
    if (view == 1 && mDetailController != nullptr && mDetailController->isActive()) mDetailController->zoomMag(mag);
    if (view == 3 && mCompareController != nullptr && mCompareController->isActive()) mCompareController->zoomMag(mag);
  }, Qt::UniqueConnection);
}

// The pointers are cleared after the deletes, so the destructor can call this again after an
// explicit shut-down without deleting twice. The iterator stays, as it is a child of the switcher
// and goes with it.
void BRViewSwitcher::shutdown() {
  delete mDetailController;
  mDetailController = nullptr;
  delete mCompareController;
  mCompareController = nullptr;
}

// The two controllers are treated separately, as each has its own cache. The detail view counts as
// showing the photo only when its iterator stands on it, while the compare view counts every photo
// of the grid selection. With A and B compared, a change to B reloads it there and only drops the
// detail controller's entry for it.
void BRViewSwitcher::photoSettingsChanged(const ZRExploreKey& key) {
  if (mDetailController != nullptr) {
    if (mDetailView && mDetailIterator != nullptr && mDetailIterator->current() == key)
      loggedUnlessCancelled(mDetailController->reloadSettings());
    else
      mDetailController->removeCacheEntry(key);
  }
  BRGridController* grid = mController.gridController();
  if (mCompareController != nullptr) {
    if (mCompareView && grid != nullptr && grid->selectionKeys().contains(key))
      loggedUnlessCancelled(mCompareController->reloadSettings(key));
    else
      mCompareController->removeCacheEntry(key);
  }
}

// Both controllers are told whichever view is shown; unlike photoSettingsChanged(), the choice
// between reading again and forgetting is left to them.
void BRViewSwitcher::photoFileChanged(const ZRExploreKey& key) {
  if (mDetailController != nullptr) loggedUnlessCancelled(mDetailController->fileChanged(key));
  if (mCompareController != nullptr) loggedUnlessCancelled(mCompareController->fileChanged(key));
}

void BRViewSwitcher::openGridView() {
  HBXHost* host = mController.host();
  if (host != nullptr && host->showSubfolderCheckBox() != nullptr) host->showSubfolderCheckBox()->hide();
  if (mDetailController != nullptr) mDetailController->deactivate();
  if (mCompareController != nullptr) mCompareController->deactivate();
  mDetailView = false;
  mCompareView = false;
  mPushedView = -1;
  HBXFilmstrip* filmstrip = host != nullptr ? host->filmstrip() : nullptr;
  // Has to be read before the filmstrip is collapsed further down, because returnToView() puts
  // this value back.
  if (filmstrip != nullptr) mFilmstripExpanded = filmstrip->isExpanded();
  // Outside the detail view the key must be invalid: detailKey() promises that to its callers.
  mDetailKey.clear();
  if (host != nullptr) host->setViewByIndex(0, true);
  if (BRGridController* grid = mController.gridController()) grid->setCovered(false);
  mController.initZoomSliderWidget();  // the slider's range and meaning follow the view
  if (filmstrip != nullptr) filmstrip->setExpanded(false);
  mController.setupInfoNavigator(true);
  if (BRPreview* preview = mController.browsePreview()) {
    preview->setFocus(Qt::OtherFocusReason);
    if (mController.location() != nullptr) preview->updateShowSubfoldersUIControls(mController.currentViewKey());
  }
  mController.rebuildBreadcrumbs();
  mController.ensureGridSelectedItemVisible();
}

// May change the selection: when it holds no supported photo, the grid's first photo is selected.
// On true there is a photo to open; on false the grid has none and the selection is untouched.
bool BRViewSwitcher::findStartingDetailViewSelection() {
  BRGridController* grid = mController.gridController();
  if (grid == nullptr) return false;
  const QList<ZRExploreKey> photos = grid->supportedSelectionKeys();
  if (!photos.isEmpty()) return true;
  // Only folders selected, or nothing: the grid's first photo.
  const ZRExploreKey first = grid->firstPhotoKey();
  if (!first.isValid()) {
    ZR_LOG_EVENT(kZRNoResultErr);
    return false;
  }
  grid->setBrowserItemSelectedByKey(first, kZRSelectionStateMostSelected);
  return true;
}

// Picks a photo, then turns the page and loads it, but only if the detail controller is not active
// yet. When it is already active, only the navigation buttons, slider and tabs are refreshed and
// no photo is loaded, so a caller who wants another photo must load it, as the overload with a
// path does.
int32_t BRViewSwitcher::openDetailView() {
  if (mCompareController != nullptr) mCompareController->deactivate();
  if (!findStartingDetailViewSelection()) {
    ZRLogUTF8("BRViewSwitcher::openDetailView: no photo to show\n");
    return kZRNoResultErr;
  }
  HBXHost* host = mController.host();
  BRGridController* grid = mController.gridController();
  if (mDetailController == nullptr || !mDetailController->isActive()) {
    mController.setupInfoNavigator(false);
    mModule.gridPreviewsFirst();
    if (mDetailIterator != nullptr) {
      mDetailIterator->reset(false);
      // The iterator can stand on a folder after the reset, and a folder cannot be shown, so it is
      // moved on before its key is taken.
      if (grid != nullptr && grid->isContainer(mDetailIterator->current())) mDetailIterator->next(false);
      mDetailKey = mDetailIterator->current();
    } else if (grid != nullptr) {
      mDetailKey = grid->supportedSelectionKeys().value(0);
    }
    mDetailView = true;
    mCompareView = false;
    if (host != nullptr) host->setViewByIndex(1, true);
    if (grid != nullptr) grid->setCovered(true);
    if (mDetailController != nullptr) {
      mDetailController->activate();
      // A controller still holding another photo lets go of it before the load. If it already
      // holds this one, nothing is unloaded.
      if (mDetailController->currentKey() != mDetailKey) mDetailController->unload();
      if (mDetailKey.isValid()) {
        const int32_t result = mDetailController->load(mDetailKey, true);
        if (result != 0) return loggedUnlessCancelled(result);
      }
      mDetailController->initialPreflight();
    }
    if (BRPreview* preview = mController.browsePreview()) emit preview->detailViewSignal();
    mController.rebuildBreadcrumbs();
    mController.updateNumberOfItems();
  }
  mController.updateNavigationButtonStates();
  mController.initZoomSliderWidget();
  // The photo view offers every tab its page has: the one last chosen shows.
  mController.infoNavigator()->selectNavigatorTabFromSettings();
  if (host != nullptr && host->showSubfolderCheckBox() != nullptr) host->showSubfolderCheckBox()->hide();
  return 0;
}

// A result of 0 does not prove that the photo is shown: it is also the answer when there is no
// grid, when the path is not listed, and when the final load fails, which is only logged.
int32_t BRViewSwitcher::openDetailView(const ZRQtPath& path) {
  BRGridController* grid = mController.gridController();
  BRModelAdaptor* model = mController.modelAdaptor();
  if (grid == nullptr || model == nullptr) return 0;
  const ZRExploreKey key = model->getObjectIDByPath(path);
  if (!key.isValid()) return 0;
  grid->clearAndSetBrowserSelection(QList<ZRExploreKey>{key});
  int32_t result = openDetailView();
  if (result != 0) return loggedUnlessCancelled(result);
  mController.reprioritizeProcessingForViewChange({});
  if (mDetailController != nullptr) {
    // Needed when the detail view was already active, since openDetailView() then loads nothing.
    // The key moves on only if the load succeeds, so detailKey() does not name a photo that failed
    // to load.
    result = mDetailController->load(key, false);
    if (result == 0) mDetailKey = key;
    loggedUnlessCancelled(result);
  }
  return 0;
}

// Only supported photos count, from one up to kMaxPhotos. A selection of folders alone gives 0 and
// is refused.
bool BRViewSwitcher::canEnterCompareView() const {
  BRGridController* grid = mController.gridController();
  if (grid == nullptr) return false;
  const int photos = grid->supportedSelectionKeys().size();
  return photos >= 1 && photos <= BRCompareController::kMaxPhotos;
}

int32_t BRViewSwitcher::openCompareView() {
  // The selection is tested before anything is switched, so a refusal leaves the current view as
  // it was. The controller judges it when there is one; without it canEnterCompareView() does.
  if (mCompareController != nullptr && !mCompareController->findStartingSelection()) {
    ZR_LOG_EVENT(kZRNoResultErr);
    return kZRNoResultErr;
  }
  if (mCompareController == nullptr && !canEnterCompareView()) return kZRNoResultErr;
  if (mDetailController != nullptr) mDetailController->deactivate();
  mController.setupInfoNavigator(true);
  HBXHost* host = mController.host();
  if (mCompareController == nullptr || !mCompareController->isActive()) {
    mModule.gridPreviewsFirst();
    // Set before activate(), because onCompareViewImageChanged() ignores photos while this flag is
    // false. A photo framed during the activation would be noted in mComparedKey but never
    // described.
    mCompareView = true;
    mDetailView = false;
    mDetailKey.clear();
    // Host pages are numbered differently from the view modes: compare is mode 3 but page 2, and
    // modes 1 and 2 share page 1.
    if (host != nullptr) host->setViewByIndex(2, true);
    if (BRGridController* grid = mController.gridController()) grid->setCovered(true);
    if (mCompareController != nullptr) mCompareController->activate();
    if (BRPreview* preview = mController.browsePreview()) emit preview->compareViewSignal();
    mController.rebuildBreadcrumbs();
    mController.updateNumberOfItems();
  }
  mController.initZoomSliderWidget();  // the slider's range and meaning follow the view
  if (host != nullptr && host->showSubfolderCheckBox() != nullptr) host->showSubfolderCheckBox()->hide();
  mController.updateNavigationButtonStates();
  return 0;
}

// Does nothing on an empty grid, or when nothing is selected and the first item is a folder.
void BRViewSwitcher::returnToView() {
  BRGridController* grid = mController.gridController();
  if (grid == nullptr || grid->gridKeysEmpty()) return;
  if (grid->browserSelectionCount() == 0) {
    const ZRExploreKey first = grid->firstKey();
    if (!first.isValid() || grid->isContainer(first)) return;
    grid->setBrowserItemSelectedByKey(first, kZRSelectionStateMostSelected);
  }
  loggedUnlessCancelled(openDetailView());
  HBXHost* host = mController.host();
  if (HBXFilmstrip* filmstrip = host != nullptr ? host->filmstrip() : nullptr) filmstrip->setExpanded(mFilmstripExpanded);
}

void BRViewSwitcher::pushActiveView(ViewMode mode) {
  // A double click in the compare view opens the photo; "back" returns to the compare view.
  if (mode != 1 || !mCompareView) return;
  // openDetailView() does not touch the pushed view, so the 3 survives until popActiveView(),
  // openGridView() or clearPushedActiveView() resets it.
  mPushedView = 3;
  openDetailView();
}

// The pushed view is used up even when the return fails, so a second call answers false. True
// means that the compare view is open again.
bool BRViewSwitcher::popActiveView() {
  const ViewMode mode = mPushedView;
  mPushedView = -1;
  if (mode == -1) return false;
  if (mode != 3) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return false;
  }
  if (!mDetailView) return false;
  return openCompareView() == 0;
}

void BRViewSwitcher::handleLeftArrow() {
  HBXHost* host = mController.host();
  HBXFilmstrip* filmstrip = host != nullptr ? host->filmstrip() : nullptr;
  if (filmstrip != nullptr && filmstrip->isExpanded())
    filmstrip->handleLeftArrow();
  else if (mDetailIterator != nullptr)
    mDetailIterator->previous(true);
}

void BRViewSwitcher::handleRightArrow() {
  HBXHost* host = mController.host();
  HBXFilmstrip* filmstrip = host != nullptr ? host->filmstrip() : nullptr;
  if (filmstrip != nullptr && filmstrip->isExpanded())
    filmstrip->handleRightArrow();
  else if (mDetailIterator != nullptr)
    mDetailIterator->next(true);
}

void BRViewSwitcher::shownPhotoChanged(const ZRExploreKey& key) {
  mController.rebuildBreadcrumbs();
  mController.updateNumberOfItems();
  mController.updateNavigationButtonStates();
  mModule.presetThumbsLater();
  emit mController.scheduleMetadataUpdate(QList<ZRExploreKey>{key});
}

// The photo's new key is recorded even if its load fails; the failure is logged and the window
// still follows the photo.
void BRViewSwitcher::onDetailViewImageChanged(const ZRExploreKey& key) {
  if (!mDetailView || !key.isValid() || mViewLocked || mDetailIterator == nullptr || !mDetailIterator->isValid()) return;
  mDetailKey = key;
  if (mDetailController != nullptr) loggedUnlessCancelled(mDetailController->load(key, false));
  BRGridController* grid = mController.gridController();
  // A photo that is already selected leaves the selection alone, so stepping through five selected
  // photos keeps all five selected.
  if (grid != nullptr && !grid->isSelected(key)) grid->setBrowserItemSelectedByKeyNoEmit(key, kZRSelectionStateMostSelected);
  shownPhotoChanged(key);
}

void BRViewSwitcher::onCompareViewImageChanged(const ZRExploreKey& key) {
  if (!mCompareView || !key.isValid() || mViewLocked) return;
  shownPhotoChanged(key);
}

void BRViewSwitcher::onViewModeClicked(int mode) {
  if (mController.isProgressActive()) return;
  HBXHost* host = mController.host();
  HBXFilmstrip* filmstrip = host != nullptr ? host->filmstrip() : nullptr;
  switch (mode) {
    case 0:
      // After a double click in the compare view, the first click on the grid button goes back to
      // compare and stops here. The next click finds no detail view and opens the grid.
      if (mDetailView && popActiveView()) return;
      if (filmstrip != nullptr) filmstrip->setExpanded(false);
      openGridView();
      break;
    case 1:
    case 2:
      if (filmstrip != nullptr) filmstrip->setExpanded(mode == 2);
      openDetailView();
      break;
    case 3:
      // Unlike modes 1 and 2, the filmstrip is changed only after the view has opened, so a
      // refused compare leaves it as it was.
      if (openCompareView() == 0 && filmstrip != nullptr) filmstrip->setExpanded(true);
      break;
    default:
      break;
  }
}

void BRViewSwitcher::followSelection() {
  BRGridController* grid = mController.gridController();
  if (mDetailView && mDetailIterator != nullptr && !mViewLocked) {
    const ZRExploreKey shown = mDetailIterator->current();
    if (shown.isValid()) {
      mDetailKey = shown;
      if (mDetailController != nullptr) loggedUnlessCancelled(mDetailController->load(shown, false));
    }
  } else if (mDetailView && grid != nullptr) {
    // Reached without an iterator, but also when the view is locked, hence the second test of the
    // lock. Only the key is recorded here; nothing is loaded.
    const ZRExploreKey most = grid->mostSelectedKey();
    if (most.isValid() && !grid->isContainer(most) && !mViewLocked) mDetailKey = most;
  }
  if (mCompareView && mCompareController != nullptr) mCompareController->selectionDidChange();
}

void BRViewSwitcher::onGridItemsInitialized() {
  if (mDetailView && mDetailIterator != nullptr) mDetailIterator->onSelectionChanged();
}

void BRViewSwitcher::removeKey(const ZRExploreKey& key) {
  HBXHost* host = mController.host();
  HBXFilmstrip* filmstrip = host != nullptr ? host->filmstrip() : nullptr;
  if (mDetailView && mDetailIterator != nullptr && filmstrip != nullptr && filmstrip->isExpanded())
    mDetailIterator->removeKeyFromIterator(key);
}

void BRViewSwitcher::openGridViewIfNothingShowable() {
  if (mDetailView && mDetailIterator != nullptr && mDetailIterator->showableCount() == 0) openGridView();
}

void BRViewSwitcher::rekey(const ZRExploreKey& oldKey, const ZRExploreKey& newKey) {
  // A cleared mDetailKey could equal an invalid old key, and the new key would then be taken for a
  // shown photo outside the detail view.
  if (!oldKey.isValid()) return;
  if (mDetailIterator != nullptr) mDetailIterator->rekey(oldKey, newKey);
  if (mDetailKey == oldKey) mDetailKey = newKey;
}

// The two photo views give at most one key. The callback runs only when neither of them answers,
// so its cost is not paid while a photo is shown.
QList<ZRExploreKey> BRViewSwitcher::shownKeys(const std::function<QList<ZRExploreKey>()>& gridSelection) const {
  if (mDetailView) return mDetailKey.isValid() ? QList<ZRExploreKey>{mDetailKey} : QList<ZRExploreKey>{};
  BRGridController* grid = mController.gridController();
  if (mCompareView && grid != nullptr) {
    const ZRExploreKey most = mCompareController != nullptr ? mCompareController->currentPhoto() : grid->mostSelectedKey();
    return most.isValid() ? QList<ZRExploreKey>{most} : QList<ZRExploreKey>{};
  }
  return gridSelection();
}

// In the compare view the given list is replaced by the selection; in the detail view the shown
// photo is added once. With A and B visible, a shown C gives A, B, C, and a shown B gives A, B.
QList<ZRExploreKey> BRViewSwitcher::keysInView(QList<ZRExploreKey> gridVisible) const {
  BRGridController* grid = mController.gridController();
  if (mCompareView) return grid != nullptr ? grid->selectionKeys() : QList<ZRExploreKey>();
  if (mDetailView && mDetailIterator != nullptr) {
    const ZRExploreKey current = mDetailIterator->current();
    if (current.isValid() && !gridVisible.contains(current)) gridVisible.append(current);
  }
  return gridVisible;
}

// Only a failed lookup of the identifier is returned. A photo outside the selection is ignored
// with 0, and a failed reload is logged but also gives 0.
int32_t BRViewSwitcher::compareViewSettingsChanged(const QString& guid) {
  ZRExploreService* service = mController.services().explore();
  BRGridController* grid = mController.gridController();
  if (service == nullptr || grid == nullptr || mCompareController == nullptr) return 0;
  ZRExploreKey key;
  const int32_t result = service->keyForGuid(guid, key);
  if (result != 0) return loggedUnlessCancelled(result);
  if (key.isValid() && grid->selectionKeys().contains(key)) loggedUnlessCancelled(mCompareController->reloadSettings(key));
  return 0;
}

// The open methods never leave both view flags set, so the order of the tests does not matter. In
// the grid neither holds and the command does nothing; the other three zoom commands choose in the
// same way.
void BRViewSwitcher::zoomInAtCenter() {
  if (mDetailView && mDetailController != nullptr)
    mDetailController->zoomInAtCenter();
  else if (mCompareView && mCompareController != nullptr)
    mCompareController->zoomInAtCenter();
}

void BRViewSwitcher::zoomOutAtCenter() {
  if (mDetailView && mDetailController != nullptr)
    mDetailController->zoomOutAtCenter();
  else if (mCompareView && mCompareController != nullptr)
    mCompareController->zoomOutAtCenter();
}

void BRViewSwitcher::zoomFit() {
  if (mDetailView && mDetailController != nullptr)
    mDetailController->zoomFit();
  else if (mCompareView && mCompareController != nullptr)
    mCompareController->zoomFit();
}

void BRViewSwitcher::zoomActualPixels() {
  if (mDetailView && mDetailController != nullptr)
    mDetailController->zoomActualPixels();
  else if (mCompareView && mCompareController != nullptr)
    mCompareController->zoomActualPixels();
}

void BRViewSwitcher::deselectShown() {
  if (mDetailView) {
    BRGridController* grid = mController.gridController();
    if (grid != nullptr && grid->lastSelectedKey().isValid() && mDetailIterator != nullptr) {
      bool nothingLeft = false;
      // Reports through nothingLeft whether a photo remains. If none does, the remembered
      // selection is cleared and the grid takes over; otherwise the detail view stays open.
      mDetailIterator->deselectCurrent(nothingLeft);
      if (nothingLeft) {
        grid->clearLastSelectedKey();
        openGridView();
      }
    }
    mController.updateNumberOfItems();
  } else if (mCompareView && mCompareController != nullptr) {
    mCompareController->deselectMostSelectedItem();
  }
}

// Goes to both controllers whichever view is shown, unlike the zoom commands, so the setting is
// the same after a change of view.
void BRViewSwitcher::enableClippingMask(bool enable) {
  if (mDetailController != nullptr) mDetailController->enableClippingMask(enable);
  if (mCompareController != nullptr) mCompareController->enableClippingMask(enable);
}
