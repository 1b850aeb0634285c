/*
 * Asks the callbacks in mView for the current state on each call and passes the answers to one
 * lazily made BRBreadcrumbMgr. The build methods need both a strategy and a manager and leave the
 * crumbs untouched without either. The detail or compare component is added last, on top of the
 * location's crumbs.
 */
#include "BRViewBreadcrumbs.h"

#include "BRBreadcrumbMgr.h"

#include <utility>

BRViewBreadcrumbs::BRViewBreadcrumbs(View view, std::function<BRBreadcrumbMgr*()> makeManager)
    : mView(std::move(view)), mMakeManager(std::move(makeManager)) {}

BRBreadcrumbMgr* BRViewBreadcrumbs::manager() {
  // A factory that answers null leaves mManager null, so the next call asks it again.
  if (mManager == nullptr && mMakeManager) mManager = mMakeManager();
  return mManager;
}

void BRViewBreadcrumbs::addViewComponent(BRBreadcrumbMgr* manager) {
  if (mView.detailView()) manager->buildDetailViewComponent();
  if (mView.compareView()) manager->buildCompareViewComponent();
}

void BRViewBreadcrumbs::rebuild() {
  IBRViewStrategy* strategy = mView.strategy();
  if (strategy == nullptr) return;
  BRBreadcrumbMgr* crumbs = manager();
  if (crumbs == nullptr) return;
  if (!strategy->buildBreadcrumbs(crumbs)) {
    const BRViewStrategyType type = mView.type();
    if (type == kBRViewStrategySmartAlbum) {
      // A smart album without its name has no crumbs to show yet; the old ones stay.
      const QString name = mView.smartAlbumName();
      // Returning here also skips addViewComponent, so no photo is added to the crumbs that stay.
      if (name.isEmpty()) return;
      crumbs->buildSmartAlbumBreadcrumbs(name);
    } else {
      crumbs->buildBreadcrumbs(type, mView.key());
    }
  }
  addViewComponent(crumbs);
}

void BRViewBreadcrumbs::buildForStrategy(const ZRExploreKey& key) {
  IBRViewStrategy* strategy = mView.strategy();
  if (strategy == nullptr) return;
  BRBreadcrumbMgr* crumbs = manager();
  if (crumbs == nullptr) return;
  // The strategy is not given the key: only the fallback uses it, with the location shown in place
  // of an invalid one.
  if (!strategy->buildBreadcrumbs(crumbs)) crumbs->buildBreadcrumbs(mView.type(), key.isValid() ? key : mView.key());
  addViewComponent(crumbs);
}

void BRViewBreadcrumbs::buildForSmartAlbum(const QString& name) {
  if (mView.strategy() == nullptr) return;
  BRBreadcrumbMgr* crumbs = manager();
  if (crumbs == nullptr) return;
  crumbs->buildSmartAlbumBreadcrumbs(name);
  addViewComponent(crumbs);
}

void BRViewBreadcrumbs::jumpToParent() {
  if (BRBreadcrumbMgr* crumbs = manager()) crumbs->backOne();
}
