// BRPreview: the filter pane's searches reach the grid through the view strategies.
#include "BRPreview.h"

#include "BRController.h"
#include "BRViewStrategy.h"

#include <ZRQtExplore/ZRExploreSearchNode.h>

void BRPreview::performSearchAdvanced(ZRExploreSearchNode* node, BRFilterUserPerspective perspective, bool force) {
  if (mController == nullptr) return;
  IBRViewStrategy* strategy = mController->getCurrentViewStrategy();
  BRViewStrategyType next = kBRViewStrategyNone;
  if (strategy != nullptr && strategy->changeViewTypes(node, perspective, next) && next != kBRViewStrategyNone &&
      (next != mController->currentViewStrategyType() || force)) {
    mController->setCurrentViewStrategyType(next, force);
    strategy = mController->getCurrentViewStrategy();
    if (strategy != nullptr) strategy->open(mController->location());
  }
  if (node != nullptr) node->params().setExists(true);
  if (strategy != nullptr) strategy->searchAdvanced(node, perspective);
}

// Nothing changes with the perspective alone: the next search carries it.
void BRPreview::onFilterTypeChanged(BRFilterUserPerspective perspective) { (void)perspective; }
