// BRGridController: searches, filters and sorts. A search replaces the held result; a
// filter searches inside it and a sort reorders it (or only the part a filter shows), so
// the filter can change or go without a new catalogue search.
#include "BREnsureVisible.h"
#include "BRGridController.h"
#include "BRFilmstripLeader.h"

#include "BRController.h"
#include "BRModelAdaptor.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRProcess.h>
#include <ZRQtExplore/ZRExploreBaseItem.h>
#include <ZRQtExplore/ZRExploreResultView.h>
#include <ZRQtExplore/ZRExploreSearchNode.h>
#include <ZRQtExplore/ZRExploreSearchParams.h>
#include <ZRWidgets/MavrelBrowserCache.h>
#include <ZRWidgets/MavrelProgressMgr.h>

#include <QReadLocker>
#include <QWriteLocker>

namespace {

// Runs catalogue searches and keeps the answer in mResult, from which filters and sorts then work.
// The perform methods go through search() or searchAdvanced(), which narrow the search to the open
// container, store the answer with replaceResult() and apply a filter when it has criteria;
// showResult() then puts the keys into the grid and the filmstrip. mResultLock guards mResult:
// read-locked while it is used, write-locked while it is swapped, sorted or added to. A result
// handed out through an out parameter carries a reference that the receiver releases.
void logUnlessCancelled(int32_t code, int32_t line) {
  if (code != 0 && code != kUserCancelledErr) ZRLogEvent(code, "BRGridController", line);
}

// What the user typed is searched trimmed and in lower case.
QString normalisedText(const QString& text) { return text.trimmed().toLower(); }

// Changes the nodes in place along the right-hand links, so the caller's node keeps the normalised
// text: "  Red Barn " becomes "red barn".
void normaliseNode(ZRExploreSearchNode* node) {
  for (ZRExploreSearchNode* link = node; link != nullptr; link = link->rightNode())
    link->params().setText(normalisedText(link->params().text()));
}

}  // namespace

int32_t BRGridController::rowsForCount(int32_t count, int32_t columns) {
  const int32_t perRow = columns < 1 ? 1 : columns;
  // Rounds up for a part-filled last row: 10 items in 4 columns give (10 + 3) / 4 = 3 rows, 8
  // items give 2. A column count below 1 is taken as 1, which also avoids a division by zero.
  return count <= 0 ? 0 : (count + perRow - 1) / perRow;
}

ZRExploreSortParams BRGridController::sortForThreads() const {
  // A copy, so the thread count is not written back to the model's own sort.
  ZRExploreSortParams sort = mModel != nullptr ? mModel->sortParams() : ZRExploreSortParams();
  sort.setThreadCount(ZRProcessGetNumProcessors());
  return sort;
}

void BRGridController::replaceResult(ZRExploreResultView* result) {
  QWriteLocker locker(&mResultLock);
  // The new reference comes before the old one goes: if both are the same object, releasing first
  // could destroy it.
  if (result != nullptr) result->AddRef();
  if (mResult != nullptr) mResult->Release();
  mResult = result;
}

void BRGridController::showResult(ZRExploreResultView* result) {
  {
    BREnsureVisible anchor(this);
    // A null result is shown as an empty grid.
    const QList<ZRExploreKey> keys = result != nullptr ? result->keys() : QList<ZRExploreKey>();
    setGridKeysList(keys);
    // The filmstrip shows what the grid shows.
    mFilmstripLeader->setDatasetView(result);
    pageInfo().rows = rowsForCount(keys.size(), numColumns());
    updateGridImpl(true);
  }
  // A new result is new items: the item count, the filmstrip and the compare view follow.
  emit itemsInitialized();
}

// ---- Searches -------------------------------------------------------------------------------------------

int32_t BRGridController::searchImpl(const ZRExploreSearchParams& params, ZRExploreResultView*& out) {
  out = nullptr;
  if (mModel == nullptr) return kZRObjectNotObtainedErr;
  // Scope and text are changed on a copy, so the caller's parameters stay as given.
  // searchAdvancedImpl() makes no such copy and edits the node itself.
  ZRExploreSearchParams scoped(params);
  const ZRExploreKey container = pageInfo().containerKey;
  int32_t result = 0;
  // A favourites search ignores the open container. Without criteria it asks the catalogue
  // nothing: the held result is dropped and out stays null.
  if (scoped.favorite()) {
    if (scoped.isUserCriteriaEmpty()) {
      replaceResult(nullptr);
      return 0;
    }
  } else if (container.isValid()) {
    ExploreItemType type = kExploreItemTypeUnknown;
    result = mModel->typeFromKey(container, type);
    if (result != 0) return result;
    // The open container overrides the scope passed in. Album and parent exclude each other here,
    // so setting one clears the other; a container of another type leaves the scope as it was.
    if (type == kExploreItemTypeAlbum) {
      scoped.setAlbum(container);
      scoped.clearParents();
    } else if (type == kExploreItemTypeFolder) {
      scoped.setParent(container);
      scoped.setAlbum(ZRExploreKey());
    }
  }
  scoped.setText(normalisedText(scoped.text()));
  result = mModel->search(scoped, out);
  if (result != 0) return result;
  // Reached after success, so a failed search leaves the former result held. replaceResult() takes
  // its own reference; the one in out belongs to the caller.
  replaceResult(out);
  return 0;
}

int32_t BRGridController::searchAdvancedImpl(ZRExploreSearchNode* node, ZRExploreResultView*& out) {
  out = nullptr;
  if (mModel == nullptr || node == nullptr) return kZRObjectNotObtainedErr;
  node->params().setExists(true);
  const ZRExploreKey container = pageInfo().containerKey;
  int32_t result = 0;
  if (node->favorite()) {
    if (node->isUserCriteriaEmpty()) {
      replaceResult(nullptr);
      return 0;
    }
  } else if (container.isValid()) {
    ExploreItemType type = kExploreItemTypeUnknown;
    result = mModel->typeFromKey(container, type);
    if (result != 0) return result;
    if (type == kExploreItemTypeAlbum) {
      node->params().setAlbum(container);
      node->clearParents();
    } else if (type == kExploreItemTypeFolder) {
      node->params().setParent(container);
      node->params().setAlbum(ZRExploreKey());
    }
  }
  normaliseNode(node);
  result = mModel->searchAdvanced(node, out);
  if (result != 0) return result;
  replaceResult(out);
  return 0;
}

int32_t BRGridController::search(const ZRExploreSearchParams& params, const ZRExploreSearchParams& filterParams,
                                 ZRExploreResultView*& out) {
  int32_t result = searchImpl(params, out);
  if (result == 0 && !filterParams.isUserCriteriaEmpty()) {
    // The held result stays the whole search; what is shown is the filter inside it.
    if (out != nullptr) out->Release();
    // filter() overwrites out, which is why the reference to the whole result was let go above;
    // mResult still holds its own.
    result = filter(filterParams, out);
  }
  return result;
}

int32_t BRGridController::searchAdvanced(ZRExploreSearchNode* node, ZRExploreSearchNode* filterNode,
                                         ZRExploreResultView*& out) {
  out = nullptr;
  // The catalogue stays free for the operation under a modal progress.
  if (mServices.progress().progressRunning()) return 0;
  int32_t result = searchAdvancedImpl(node, out);
  // A missing filter node counts as no filter, as does one without criteria.
  if (result == 0 && filterNode != nullptr && !filterNode->isUserCriteriaEmpty()) {
    if (out != nullptr) out->Release();
    result = filterAdvanced(filterNode, out);
  }
  return result;
}

int32_t BRGridController::filter(const ZRExploreSearchParams& filterParams, ZRExploreResultView*& out) {
  out = nullptr;
  // Held through the search, so that replaceResult() cannot release the result while it is being
  // read. With nothing held, the call succeeds and out stays null.
  QReadLocker locker(&mResultLock);
  if (mResult == nullptr) return 0;
  return mResult->search(filterParams, sortForThreads(), out, nullptr);
}

int32_t BRGridController::filterAdvanced(ZRExploreSearchNode* filterNode, ZRExploreResultView*& out) {
  out = nullptr;
  QReadLocker locker(&mResultLock);
  if (mResult == nullptr) return 0;
  return mResult->searchAdvanced(filterNode, sortForThreads(), out, nullptr);
}

int32_t BRGridController::performSearch(const ZRExploreSearchParams& params, const ZRExploreSearchParams& filterParams) {
  ZRExploreResultView* out = nullptr;
  const int32_t result = search(params, filterParams, out);
  // On failure showResult() is not reached, so the grid keeps its keys and the selection is left
  // alone.
  if (result != 0) return result;
  showResult(out);
  if (out == nullptr || out->count() == 0) {
    clearBrowserItemSelection();
  } else if (params.isUserCriteriaEmpty() && !filterParams.isUserCriteriaEmpty()) {
    // Filter criteria alone: the first match is selected.
    clearAndSetBrowserSelection(QList<ZRExploreKey>{out->keyAt(0)});
  }
  if (out != nullptr) out->Release();
  return 0;
}

int32_t BRGridController::performSearchAdvanced(ZRExploreSearchNode* node, ZRExploreSearchNode* filterNode) {
  ZRExploreResultView* out = nullptr;
  const int32_t result = searchAdvanced(node, filterNode, out);
  if (result != 0) return result;
  showResult(out);
  if (out != nullptr) out->Release();
  return 0;
}

ZRErrorStatus BRGridController::performSearch() {
  if (mModel == nullptr) {
    ZRLogEvent(kZRObjectNotObtainedErr, "BRGridController", __LINE__);
    return kZRObjectNotObtainedErr;
  }
  // The search holds the nodes it starts with: while it runs, events (a context menu's own
  // loop among them) can hand the model new nodes, which lets the old ones go.
  ZRExploreSearchNode* node = mModel->searchNode();
  ZRExploreSearchNode* filterNode = mModel->filterNode();
  node->AddRef();
  filterNode->AddRef();
  const int32_t result = performSearchAdvanced(node, filterNode);
  // Released before the result is checked, so both ways out let go of the nodes.
  node->Release();
  filterNode->Release();
  if (result != 0) return result;
  if (mController != nullptr) mController->updateNavigationButtonStates();
  return 0;
}

void BRGridController::performFilter(const ZRExploreSearchParams& filterParams) {
  ZRExploreResultView* out = nullptr;
  // A failed filter leaves the present keys in the grid.
  if (filter(filterParams, out) == 0) showResult(out);
  if (out != nullptr) out->Release();
}

void BRGridController::performFilterAdvanced(ZRExploreSearchNode* filterNode) {
  ZRExploreResultView* out = nullptr;
  if (filterAdvanced(filterNode, out) == 0) showResult(out);
  if (out != nullptr) out->Release();
}

void BRGridController::resetFilter() {
  ZRExploreResultView* whole = nullptr;
  {
    QReadLocker locker(&mResultLock);
    whole = mResult;
    // The extra reference keeps the result alive once the lock is gone. showResult() runs unlocked
    // because a slot that replaced the result would otherwise wait on this thread's own read lock.
    if (whole != nullptr) whole->AddRef();
  }
  showResult(whole);
  if (whole != nullptr) whole->Release();
}

void BRGridController::performSearchWithDelay(const ZRExploreSearchParams& params,
                                              const ZRExploreSearchParams& filterParams, int32_t delay) {
  ZRExploreSearchNode* node = new ZRExploreSearchNode(params);
  ZRExploreSearchNode* filterNode = new ZRExploreSearchNode(filterParams);
  performSearchAdvancedWithDelay(node, filterNode, delay);
  // The model has taken the nodes by now, so the references from new can go.
  node->Release();
  filterNode->Release();
}

void BRGridController::performSearchAdvancedWithDelay(ZRExploreSearchNode* node, ZRExploreSearchNode* filterNode,
                                                      int32_t delay) {
  if (mModel != nullptr) {
    // The nodes are stored at once and the refresh alone is delayed, so after several requests in
    // quick succession performSearch() reads the latest pair.
    mModel->setSearchNode(node);
    mModel->setFilterNode(filterNode);
  }
  scheduleRefreshGrid(delay);
}

int32_t BRGridController::changeSortAndUpdateView(const ZRExploreSortParams& sort, bool wholeResult) {
  {
    // A write lock, since sort() reorders the held result itself.
    QWriteLocker locker(&mResultLock);
    if (mResult == nullptr) return 0;
    ZRExploreSortParams threaded(sort);
    threaded.setThreadCount(ZRProcessGetNumProcessors());
    // The whole result is sorted even if a filter shows a part of it, so resetFilter() later
    // brings it back in the new order.
    int32_t result = mResult->sort(threaded);
    if (result != 0) {
      logUnlessCancelled(result, __LINE__);
      return result;
    }
    const QList<ZRExploreKey> shown = getCurrentKeyList(false);
    // With 200 keys held and 200 shown, the sorted list goes straight to the grid. With 40 of them
    // shown, the branch below sorts those 40, unless wholeResult asks for the full 200.
    if (shown.size() >= mResult->count() || wholeResult) {
      setGridKeysList(mResult->keys());
    } else {
      // A filter shows part of the result: only that part is sorted and shown again.
      QVector<int32_t> indexes;
      indexes.reserve(shown.size());
      // These are positions in the result as just sorted, so they must be looked up after the
      // sort.
      for (const ZRExploreKey& key : shown) indexes.append(mResult->indexOf(key));
      ZRExploreResultView* subset = nullptr;
      result = mResult->makeSubset(indexes, subset);
      if (result == 0) result = subset->sort(threaded);
      if (result != 0) {
        if (subset != nullptr) subset->Release();
        logUnlessCancelled(result, __LINE__);
        return result;
      }
      setGridKeysList(subset->keys());
      subset->Release();
    }
  }
  // Outside the block, so that the lock is free while the grid is laid out.
  updateGridImpl(false);
  return 0;
}

void BRGridController::openContainer(const ZRExploreKey& key) {
  mCache->clearQueue(false);
  MavrelBrowserPageInfo& page = pageInfo();
  // Remembers which child was opened from the container being left, so it has to come before
  // containerKey changes.
  if (page.containerKey.isValid()) page.childOpened.insert(page.containerKey, key);
  clearBrowserItemSelectionNoEmit();
  page.containerKey = key;
  if (mModel == nullptr) return;
  addJumpItem(key, mModel->labelForItem(key));
  ZRExploreSearchNode* node = mModel->searchNode();
  node->params().setParent(key);
  // searchAdvancedImpl() ignores the container for favourites, so the flag must be off to search
  // inside key.
  node->setFavorite(false);
  node->params().setExists(true);
  performSearchAdvanced(node, mModel->filterNode());
  // Placed after the search, when keys() can list the new container's items.
  if (mController != nullptr) mController->reprioritizeProcessingForViewChange(keys());
}

// More than a lookup: it points the model's search node at key and replaces the held result, so
// later filters and sorts work on these children. The grid's own key list is not set here. A
// failed search returns an empty list and keeps the earlier result.
QList<ZRExploreKey> BRGridController::getChildKeys(const ZRExploreKey& key) {
  if (mModel == nullptr) return {};
  ZRExploreSearchNode* node = mModel->searchNode();
  node->params().setParent(key);
  node->setFavorite(false);
  node->params().setExists(true);
  ZRExploreResultView* out = nullptr;
  if (mModel->searchAdvanced(node, out) != 0) return {};
  replaceResult(out);
  const QList<ZRExploreKey> children = out != nullptr ? out->keys() : QList<ZRExploreKey>();
  if (out != nullptr) out->Release();
  return children;
}

QList<ZRExploreKey> BRGridController::getKeysInCachedResults() const {
  QReadLocker locker(&mResultLock);
  // Includes keys that a filter hides at the moment.
  return mResult != nullptr ? mResult->keys() : QList<ZRExploreKey>();
}

bool BRGridController::resultContains(const ZRExploreKey& key) const {
  QReadLocker locker(&mResultLock);
  return mResult != nullptr && mResult->contains(key);
}

int32_t BRGridController::addResult(const ZRExploreBaseItem* item, bool resort) {
  int32_t result = 0;
  {
    // The block ends the lock before the signal below; a directly connected slot that reads the
    // result would otherwise wait on this thread's own write lock.
    QWriteLocker locker(&mResultLock);
    if (mResult == nullptr) return 0;
    bool added = false;
    result = mResult->add(item, added);
    if (result != 0) {
      logUnlessCancelled(result, __LINE__);
      return result;
    }
    // Without a resort the item is held but the grid's list is not renewed, so a caller adding
    // many items can leave the sort to the last one.
    if (!resort) return 0;
    result = mResult->sort(sortForThreads());
    logUnlessCancelled(result, __LINE__);
    setGridKeysList(mResult->keys());
  }
  // Items found one by one re-lay the grid at most once per 500 ms.
  if (result == 0) emit scheduleUpdateGrid(false);
  return result;
}
