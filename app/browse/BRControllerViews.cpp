// BRController: the grid, detail and compare views, the pushed view, the view lock and the
// selection queries the commands use.
//
// The detail and compare views themselves (their controllers and the detail iterator) come
// with the detail and compare item; until then entering them sets the view state and the
// host's view index, and the detail view's photo is the most selected grid photo.
#include "BRController.h"

#include "BRGridController.h"
#include "BRModelAdaptor.h"
#include "BRPreview.h"

#include <HBX/HBXFilmstrip.h>
#include <HBX/HBXHost.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtCore/ZRExploreService.h>
#include <ZRQtCore/ZRPreviewSvc.h>

#include <QAbstractButton>

void BRController::openGridView() {
  if (mHost != nullptr && mHost->showSubfolderCheckBox() != nullptr) mHost->showSubfolderCheckBox()->hide();
  mDetailView = false;
  mCompareView = false;
  mPushedView = -1;
  HBXFilmstrip* filmstrip = mHost != nullptr ? mHost->filmstrip() : nullptr;
  if (filmstrip != nullptr) mFilmstripExpanded = filmstrip->isExpanded();
  mDetailKey.clear();
  if (mHost != nullptr) mHost->setViewByIndex(0, true);
  initZoomSliderWidget();  // the slider's range and meaning follow the view
  if (filmstrip != nullptr) filmstrip->setExpanded(false);
  if (mBrowsePreview != nullptr) {
    mBrowsePreview->setFocus(Qt::OtherFocusReason);
    if (mLocation != nullptr) mBrowsePreview->updateShowSubfoldersUIControls(currentViewKey());
  }
  if (mGridController != nullptr && mGridController->mostSelectedKey().isValid())
    mGridController->ensureItemVisible(mGridController->mostSelectedKey());
}

bool BRController::findStartingDetailViewSelection() {
  if (mGridController == nullptr) return false;
  ZRExploreKey key = mGridController->mostSelectedKey();
  if (!key.isValid() || mGridController->isContainer(key)) {
    const QList<ZRExploreKey> photos = mGridController->supportedSelectionKeys();
    key = photos.isEmpty() ? mGridController->firstPhotoKey() : photos.first();
  }
  if (!key.isValid()) return false;
  mDetailKey = key;
  return true;
}

int32_t BRController::openDetailView(bool) {
  if (!findStartingDetailViewSelection()) {
    ZRLogUTF8("BRController::openDetailView: no photo to show\n");
    return kZRNoResultErr;
  }
  if (!mDetailView) {
    if (mPreviewSvc != nullptr) mPreviewSvc->setPriorityByClientID(mModel->clientID(), 0);
    mDetailView = true;
    mCompareView = false;
    if (mHost != nullptr) mHost->setViewByIndex(1, true);
    initZoomSliderWidget();
    if (mBrowsePreview != nullptr) emit mBrowsePreview->detailViewSignal();
  }
  updateNavigationButtonStates();
  if (mHost != nullptr && mHost->showSubfolderCheckBox() != nullptr) mHost->showSubfolderCheckBox()->hide();
  return 0;
}

int32_t BRController::openDetailView(const ZRQtPath& path) {
  if (mGridController != nullptr) {
    const ZRExploreKey key = mModel->getObjectIDByPath(path);
    if (key.isValid()) mGridController->clearAndSetBrowserSelection(QList<ZRExploreKey>{key});
  }
  return openDetailView(false);
}

bool BRController::canEnterCompareView() const {
  return mGridController != nullptr && mGridController->supportedSelectionKeys().size() > 1;
}

int32_t BRController::openCompareView(bool) {
  if (!canEnterCompareView()) return kZRNoResultErr;
  mCompareView = true;
  mDetailView = false;
  mDetailKey.clear();
  if (mPreviewSvc != nullptr && mModel != nullptr) mPreviewSvc->setPriorityByClientID(mModel->clientID(), 0);
  if (mHost != nullptr) mHost->setViewByIndex(2, true);
  initZoomSliderWidget();  // the slider's range and meaning follow the view
  if (mBrowsePreview != nullptr) emit mBrowsePreview->compareViewSignal();
  updateNavigationButtonStates();
  return 0;
}

void BRController::returnToView() {
  if (popActiveView()) return;
  if (isGridView())
    openDetailView(false);
  else
    openGridView();
}

bool BRController::popActiveView() {
  const ViewMode mode = mPushedView;
  mPushedView = -1;
  switch (mode) {
    case 0:
      openGridView();
      return true;
    case 1:
    case 2:
      return openDetailView(false) == 0;
    case 3:
      return openCompareView(false) == 0;
    default:
      return false;
  }
}

void BRController::selectAll() {
  if (mGridController != nullptr) mGridController->selectAll();
}

void BRController::selectNone() {
  if (mGridController != nullptr) mGridController->selectNone();
}

QList<ZRExploreKey> BRController::getSelectedKeys(bool allItems) const {
  if (mGridController == nullptr) return {};
  return allItems ? mGridController->selectionKeys() : mGridController->supportedSelectionKeys();
}

QList<ZRExploreKey> BRController::getSelectedKeysForView(bool allItems) const {
  if (mDetailView) return mDetailKey.isValid() ? QList<ZRExploreKey>{mDetailKey} : QList<ZRExploreKey>{};
  if (mCompareView && mGridController != nullptr) {
    const ZRExploreKey most = mGridController->mostSelectedKey();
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
    if (result != 0) return result;
    if (!guid.isEmpty()) guids.append(guid);
  }
  return 0;
}

void BRController::onSelectionChanged() {
  // The detail view follows the grid's most selected photo.
  if (mDetailView && mGridController != nullptr) {
    const ZRExploreKey most = mGridController->mostSelectedKey();
    if (most.isValid() && !mGridController->isContainer(most) && !mViewLocked) mDetailKey = most;
  }
  mPresetThumbTimer->start();
  updateNavigationButtonStates();
  // The metadata pane shows the selection's merged metadata.
  if (mActive) updateMetadataEditPane();
  emit browseSelectionChanged();
}

void BRController::onGridViewItemsInitialzied() { updateNavigationButtonStates(); }

void BRController::updateNavigationButtonStates() {}
