// BRController: when and for which location the breadcrumbs are built.
#include "BRController.h"

#include "BRBreadcrumbMgr.h"
#include "BRCompareController.h"
#include "BRDetailViewController.h"
#include "BRGridController.h"
#include "BRPreview.h"
#include "BRViewLocation.h"

#include <ZRWidgets/MavrelBrowseOptionsBar.h>

// The manager is made on the first call and kept, so its callbacks and the bar's connections are
// set up once.
BRBreadcrumbMgr* BRController::breadcrumbMgr() {
  if (mBreadcrumbs == nullptr) {
    MavrelBrowseOptionsBar* bar = browseOptionsBar();
    mBreadcrumbs = new BRBreadcrumbMgr(this, bar);
    // Key and title are filled in whatever view is shown; the returned flag tells the manager
    // whether they apply. The controller is read at call time, so one deleted and nulled by
    // shutdownViews gives an empty title.
    mBreadcrumbs->setDetailViewFunc([this](ZRExploreKey& key, QString& title) {
      key = mDetailKey;
      title = mDetailController != nullptr ? mDetailController->titleString() : QString();
      return isDetailView();
    });
    // The key comes from the compare controller, without one from the grid's most selected item,
    // and without either it stays invalid.
    mBreadcrumbs->setCompareViewFunc([this](ZRExploreKey& key, QString& title) {
      key = mCompareController != nullptr ? mCompareController->currentPhoto()
                                           : mGridController != nullptr ? mGridController->mostSelectedKey()
                                                                        : ZRExploreKey();
      title = mCompareController != nullptr ? mCompareController->titleString() : QString();
      return isCompareView();
    });
    connect(bar, &MavrelBrowseOptionsBar::breadcrumbClicked, this, [this](const ZRExploreKey& key) {
      if (mBrowsePreview != nullptr && key.isValid()) mBrowsePreview->jumpToDirSlot(key);
    });
    // The bar's arrows step as the arrow keys do in the view shown.
    connect(bar, &MavrelBrowseOptionsBar::leftButtonClicked, this, [this] {
      if (mBrowsePreview != nullptr) mBrowsePreview->onLeftArrowClicked();
    });
    connect(bar, &MavrelBrowseOptionsBar::rightButtonClicked, this, [this] {
      if (mBrowsePreview != nullptr) mBrowsePreview->onRightArrowClicked();
    });
  }
  return mBreadcrumbs;
}

void BRController::rebuildBreadcrumbs() {
  IBRViewStrategy* strategy = getCurrentViewStrategy();
  if (strategy == nullptr) return;
  BRBreadcrumbMgr* manager = breadcrumbMgr();
  // The strategy may build the trail itself; false hands the work back to the controller, which
  // builds by album name or by the current key.
  if (!strategy->buildBreadcrumbs(manager)) {
    if (mCurrentType == kBRViewStrategySmartAlbum) {
      if (mLocation == nullptr || mLocation->smartAlbumName().isEmpty()) return;
      manager->buildSmartAlbumBreadcrumbs(mLocation->smartAlbumName());
    } else {
      manager->buildBreadcrumbs(mCurrentType, currentViewKey());
    }
  }
  // The view's own component comes after the location's trail, so it is added last.
  if (isDetailView()) manager->buildDetailViewComponent();
  if (isCompareView()) manager->buildCompareViewComponent();
}

void BRController::buildCurrentViewStrategyBreadcrumbs() { buildCurrentViewStrategyBreadcrumbs(currentViewKey()); }

// An invalid key falls back to the current view's key, so a caller may pass an empty one.
void BRController::buildCurrentViewStrategyBreadcrumbs(const ZRExploreKey& key) {
  IBRViewStrategy* strategy = getCurrentViewStrategy();
  if (strategy == nullptr) return;
  BRBreadcrumbMgr* manager = breadcrumbMgr();
  if (!strategy->buildBreadcrumbs(manager)) manager->buildBreadcrumbs(mCurrentType, key.isValid() ? key : currentViewKey());
  if (isDetailView()) manager->buildDetailViewComponent();
  if (isCompareView()) manager->buildCompareViewComponent();
}

// The album's name is given by the caller, so the strategy only has to exist and is not asked to
// build.
void BRController::buildSmartAlbumBreadcrumbs(const QString& name) {
  if (getCurrentViewStrategy() == nullptr) return;
  BRBreadcrumbMgr* manager = breadcrumbMgr();
  manager->buildSmartAlbumBreadcrumbs(name);
  if (isDetailView()) manager->buildDetailViewComponent();
  if (isCompareView()) manager->buildCompareViewComponent();
}

void BRController::jumpToParentDir() { breadcrumbMgr()->backOne(); }
