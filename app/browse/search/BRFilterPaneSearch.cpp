// BRFilterPane: the half that turns the controls and the criteria rows into the
// catalogue's search nodes and hands them to the controller and the browse view.
#include "BRFilterPane.h"

#include "BRController.h"
#include "BRFilterSearchCriteriaEditor.h"
#include "BRGridController.h"

#include <ZRQtBase/ZRQtBrowseUtils.h>
#include <ZRQtExplore/ZRExploreSearchNode.h>
#include <ZRQtExplore/ZRExploreSearchParams.h>
#include <ZRWidgets/MavrelCheckBox.h>
#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/MavrelSearchEdit.h>

// ---- The parameters ------------------------------------------------------------------------------------

void BRFilterPane::getParams(ZRExploreSearchParams& params) const {
  QList<ZRMetaDataUserFlags> flags;
  getUserFlags(flags);
  if (flags.isEmpty()) {
    params.clearUserFlags();
  } else {
    QList<int32_t> values;
    for (ZRMetaDataUserFlags flag : flags) values << flag;
    params.setUserFlags(values);
  }
  const int rating = getRating();
  // The record's earlier content matters here. With "at most" chosen and no star lit, a record
  // whose rating 0 is in use keeps it, and one without a rating in use is cleared; under "at
  // least", 0 would let every photo through.
  if (rating >= 1) {
    params.setRating(rating);
  } else if (mRatingComparison != kZRMetaDataCompareGreaterThanOrEqual && params.ratingInUse() &&
             params.rating() == 0) {
    // "Equal to" or "at most" no star (the unrated photos) is a criterion without a lit
    // star: it stays.
    params.setRating(0);
  } else {
    params.clearRating();
  }
  params.setRatingCompareType(mRatingComparison);
  QList<QString> labels;
  getLabels(labels);
  if (labels.isEmpty())
    params.clearLabels();
  else
    params.setLabels(labels);
  params.setText(ui().textFilterLineEdit->text());
  const int32_t type = dateRangeFromIndex(ui().dateRangeComboBox->currentIndex());
  params.setDateRangeType(type);
  QDateTime start, end;
  if (type == kZRMetaDataDateRangeCustom) {
    start = mCustomStart;
    end = mCustomEnd;
  } else {
    ZRQtBrowseUtils::dateEnumToDateRange(type, start, end);
  }
  params.setCaptureDate(start, end);
  params.setFavorite(searchMyFavorites());
  // The two flags every search of the pane carries: only items that are there, and
  // criteria changed since they were last run.
  params.setExists(true);
  params.setChanged(true);
  // Sub-folders are left out at this stage; normalizeSearchNode and scopeNode switch recursion on
  // later from the controller's setting.
  params.setRecursive(false);
}

ZRExploreSearchNode* BRFilterPane::currentNode() const {
  if (mController == nullptr) return nullptr;
  return searchMyFavorites() ? mController->currentNodeForSearch() : mController->filterNode();
}

// Returned by value, so a caller can alter one criterion without touching the node the controller
// holds; without a node it starts from a default record.
ZRExploreSearchParams BRFilterPane::currentParams() const {
  const ZRExploreSearchNode* node = currentNode();
  return node != nullptr ? node->params() : ZRExploreSearchParams();
}

// ---- Nodes ------------------------------------------------------------------------------------------------

ZRExploreSearchNode* BRFilterPane::createAdvancedSearchCriteria() const {
  // Null is returned only when there are no rows. If rows exist but all are empty, the caller gets
  // one blank node, which it has to release as well.
  if (mCriteriaEditors.isEmpty()) return nullptr;
  auto* first = new ZRExploreSearchNode();
  ZRExploreSearchNode* link = first;
  for (int index = 0; index < mCriteriaEditors.size(); ++index) {
    ZRExploreSearchParams row;
    mCriteriaEditors.at(index)->getSearchCriteriaParams(row);
    // An empty row does not advance the link, so the next filled row takes the waiting node. Rows
    // A, empty, B give A joined to B: A creates the next node, the empty row leaves it blank, and
    // B fills it as the last row with no operation.
    if (row.isUserCriteriaEmpty() && row.isFileCriteriaEmpty()) continue;
    if (index + 1 < mCriteriaEditors.size()) {
      link->setOperation(mMatchOperation);
      link->setParams(row);
      auto* next = new ZRExploreSearchNode();
      link->setRightNode(next);
      next->Release();  // the link holds it
      link = next;
    } else {
      link->setOperation(ZRExploreSearchNode::kOperationNone);
      link->setParams(row);
    }
  }
  return first;
}

ZRExploreSearchNode* BRFilterPane::createSearchCriteriaNode(const ZRExploreSearchParams& params) const {
  auto* node = new ZRExploreSearchNode(params);
  ZRExploreSearchNode* rows = createAdvancedSearchCriteria();
  if (rows != nullptr) {
    // Empty rows are passed over from the front, so the head holds a criterion whenever some row
    // does; a blank chain is released here without being joined.
    if (!rows->isUserCriteriaEmpty() || !rows->isFileCriteriaEmpty()) {
      node->setOperation(ZRExploreSearchNode::kOperationAll);
      node->setRightNode(rows);
    }
    rows->Release();
  }
  return node;
}

void BRFilterPane::normalizeSearchNode(ZRExploreSearchNode* node) const {
  if (node == nullptr) return;
  // A catalogue-wide search leaves early, but only if the user set a criterion. Without one the
  // node gets the folder treatment below, and scopeNode then resets its favorite mark, recursion
  // and type.
  if (!node->isUserCriteriaEmpty() && searchMyFavorites()) {
    node->setFavorite(true);
    node->setRecursive(false);
    node->clearType();
    return;
  }
  node->params().clearSearchWatchedContent();
  if (mController != nullptr && mController->showSubFolders()) {
    node->setRecursive(true);
    node->setType(kExploreItemTypePhoto);
  } else {
    node->setRecursive(false);
    node->clearType();
  }
}

void BRFilterPane::scopeNode(ZRExploreSearchNode* node) const {
  if (searchMyFavorites()) {
    node->setFavorite(true);
    node->setRecursive(false);
    node->clearType();
    node->clearParents();
  } else {
    // Recursion is not switched off here: without sub-folders this relies on normalizeSearchNode
    // having set it to false, so that call has to come first.
    node->clearType();
    if (mController != nullptr && mController->showSubFolders()) {
      node->setRecursive(true);
      node->setType(kExploreItemTypePhoto);
    }
  }
}

void BRFilterPane::updateSearchCriteriaAndStartSearch(const ZRExploreSearchParams& params) {
  ZRExploreSearchNode* rows = createAdvancedSearchCriteria();
  startSearchAdvanced(params, rows, true);
  if (rows != nullptr) rows->Release();
}

void BRFilterPane::startSearchAdvanced(const ZRExploreSearchParams& params, ZRExploreSearchNode* rows, bool run) {
  auto* filter = new ZRExploreSearchNode(params);
  if (rows != nullptr) {
    filter->setOperation(ZRExploreSearchNode::kOperationAll);
    filter->setRightNode(rows);
  }
  normalizeSearchNode(filter);
  scopeNode(filter);
  // A call with run false still goes through if the call before it had run true, but just once:
  // true, false, false sends two searches, not three.
  if (run || mSearchRunBefore) {
    if (filter->favorite() && mController != nullptr && mController->gridController() != nullptr)
      mController->gridController()->clearBrowserItemSelection();
    // The controller gets the node before the signal goes out, so a directly connected receiver
    // that asks it finds the new search in force. The release waits until after the emit because
    // the signal carries a bare pointer.
    setFilterNode(filter);
    emit performSearchAdvanced(filter, getPerspective(), false);
  }
  mSearchRunBefore = run;
  filter->Release();
}

void BRFilterPane::setFilterNode(ZRExploreSearchNode* node) {
  if (mController == nullptr) return;
  // The side not in use gets a blank node, so an earlier search does not linger there after the
  // switch has changed.
  auto* empty = new ZRExploreSearchNode();
  if (searchMyFavorites()) {
    mController->setSearchNode(node);
    mController->setFilterNode(empty);
  } else {
    mController->setSearchNode(empty);
    mController->setFilterNode(node);
  }
  empty->Release();
}

ZRExploreSearchNode* BRFilterPane::getNode() const {
  if (!isOnOffChecked()) return nullptr;
  ZRExploreSearchParams params;
  getParams(params);
  // The pane's own criteria appear twice in the result: in the outer node and at the head of its
  // right branch, with the rows behind them.
  ZRExploreSearchNode* criteria = createSearchCriteriaNode(params);
  auto* node = new ZRExploreSearchNode(params);
  node->setOperation(ZRExploreSearchNode::kOperationAll);
  node->setRightNode(criteria);
  criteria->Release();
  normalizeSearchNode(node);
  scopeNode(node);
  return node;
}

bool BRFilterPane::setShowSubFolders(bool show) {
  if (mController == nullptr) return false;
  ZRExploreSearchNode* node = mController->currentNodeForSearch();
  // Refused while a catalogue-wide search with criteria is in force, as its scope does not depend
  // on the open folder. Otherwise the node is changed in place and handed back; nothing is
  // emitted, so true means only that the node has changed.
  if (node == nullptr || (!node->isUserCriteriaEmpty() && searchMyFavorites())) return false;
  node->AddRef();  // the controller may drop its own reference while taking it back
  node->setRecursive(show);
  if (show)
    node->setType(kExploreItemTypePhoto);
  else
    node->clearType();
  mController->setSearchNode(node);
  node->Release();
  return true;
}

// ---- Showing a record --------------------------------------------------------------------------------

void BRFilterPane::updateUI(const ZRExploreSearchParams& params) {
  // The record's dates become the remembered custom range whatever its type, so showing a preset's
  // record replaces a custom range kept earlier.
  mCustomStart = params.captureStart();
  mCustomEnd = params.captureEnd();
  // Not blocked: a change of the box runs its slot.
  setSearchMyFavorites(params.favorite());
  setUserFlagsAndBlockSignals(params.userFlags());
  setRatingAndBlockSignals(params.rating());
  setRatingFilterPopupAndBlockSignals(params.ratingCompareType());
  setLabelsAndBlockSignals(params.labels());
  setDateTimeAndBlockSignals(indexFromDateRange(params.dateRangeType()));
  setTextAndBlockSignals(params.text());
}
