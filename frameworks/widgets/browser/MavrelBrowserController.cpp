/*
 * Lays out a model's objects as a scrolling grid and turns clicks, keys and drops into selection
 * changes, navigation and signals. performSearch reads the children of the page's container,
 * setGridKeysList filters them into mKeys, and layoutItems makes BrowserItems for the rows near
 * the viewport. mIndexOf mirrors mKeys and must change with it, since selection, layout and key
 * handling find positions through it. New selections go through changeSelection, which can ask the
 * policy before it stores them. Item updates may be requested from other threads; they are
 * gathered under mPendingLock and run on the controller's own.
 */
#include <ZRWidgets/MavrelBrowserController.h>
#include "BrowserHashErase.h"

#include <ZRWidgets/BrowserItem.h>
#include <ZRWidgets/IZRSelection.h>
#include <ZRWidgets/MavrelBrowserItemEditHandler.h>
#include <ZRWidgets/MavrelBrowserMetadataDelegate.h>
#include <ZRWidgets/MavrelCommonObjectModel.h>
#include <ZRWidgets/MavrelGraphicsView.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QFontMetrics>
#include <QGraphicsScene>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QMimeData>
#include <QMutexLocker>
#include <QScrollBar>
#include <QUrl>

#include <algorithm>

namespace {

// Height of the caption line below a cell's picture.
int CaptionHeight() { return QFontMetrics(QApplication::font()).height() + 6; }

}  // namespace

MavrelBrowserController::MavrelBrowserController(int32_t mode, int32_t columns, MavrelGraphicsView* view,
                                                 MavrelCommonObjectModel* model, QObject* parent)
    : QObject(parent),
      mMode(mode),
      mRequestedColumns(std::max<int32_t>(1, columns)),
      mView(view),
      mScene(new QGraphicsScene(this)) {
  ZRExploreKey::registerMetaType();
  ZRQtPath::registerMetaType();
  MavrelFileOpMsg::registerMetaType();
  mKeyTimer.setSingleShot(true);
  mKeyTimer.setInterval(250);
  mScrollSettleTimer.setSingleShot(true);
  mScrollSettleTimer.setInterval(150);
  connect(&mScrollSettleTimer, &QTimer::timeout, this, [this] { onScrollSettled(); });
  if (model) setModel(model);
  if (mView) {
    mView->setController(this);
    mView->setScene(mScene);
    connect(mView->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
      // Moves of more than half a screen at once are fast scrolling: items are laid out
      // without their metadata until the scrolling settles.
      const int viewport = mView ? mView->viewport()->height() : 0;
      // With a viewport 600 high, one jump of 310 counts as fast scrolling and one of 120 doesn't.
      // The flag stays until the scroll bar has been still for 150 ms, because each move restarts
      // the settle timer.
      if (std::abs(value - mLastScrollValue) > viewport / 2) mFastScrolling = true;
      mLastScrollValue = value;
      mScrollSettleTimer.start();
      updatePositions(false);
      scrollBarMovedSelf(value);
    });
  }
  computeRowCols();
}

MavrelBrowserController::~MavrelBrowserController() {
  // Another controller may have taken over the view in the meantime, so controller and scene are
  // cleared only while they are still this one's.
  if (mView && mView->controller() == this) {
    mView->setController(nullptr);
    if (mView->scene() == mScene) mView->setScene(nullptr);
  }
  // The items are deleted while the scene, a child object of this controller, still exists.
  // Entries of mRetired that the event loop has already deleted are null, and deleting null does
  // nothing.
  for (BrowserItem* item : std::as_const(mItems)) delete item;
  mItems.clear();
  for (const QPointer<BrowserItem>& item : std::as_const(mRetired)) delete item.data();
  for (MavrelBrowserPageInfo& page : mPages) {
    if (page.selection) page.selection->Release();
    page.selection = nullptr;
  }
  if (mMetadataDelegate) {
    mMetadataDelegate->unregisterForUpdates(this);
    mMetadataDelegate->Release();
  }
  if (mEditHandler) mEditHandler->Release();
}

// ---- Model and pages ----------------------------------------------------------------------

MavrelCommonObjectModel* MavrelBrowserController::model() const {
  // Looks up without creating a page, unlike pageInfo() without arguments, which inserts an empty
  // one when the current ID has none.
  auto found = mPages.constFind(mCurrentPageID);
  return found == mPages.constEnd() ? nullptr : found->model.data();
}

// Makes the model's page current and keeps the others, so going back to an earlier model finds its
// container and opened children again. The grid isn't refilled here; performSearch does that.
void MavrelBrowserController::setModel(MavrelCommonObjectModel* model) {
  if (!model) return;
  MavrelBrowserPageInfo& page = mPages[model->getID()];
  page.model = model;
  mCurrentPageID = model->getID();
}

MavrelBrowserPageInfo& MavrelBrowserController::pageInfo() { return mPages[mCurrentPageID]; }

MavrelBrowserPageInfo* MavrelBrowserController::pageInfo(int32_t modelID) {
  auto found = mPages.find(modelID);
  return found == mPages.end() ? nullptr : &found.value();
}

void MavrelBrowserController::setPageSelection(int32_t modelID, IZRSelection* selection) {
  MavrelBrowserPageInfo& page = mPages[modelID];
  // The new reference is taken before the old one is given up, so that setting the same selection
  // again can't destroy it in between.
  if (selection) selection->AddRef();
  if (page.selection) page.selection->Release();
  page.selection = selection;
}

ZRExploreKey MavrelBrowserController::getCurrentContainer() const {
  auto found = mPages.constFind(mCurrentPageID);
  return found == mPages.constEnd() ? ZRExploreKey() : found->containerKey;
}

// ---- Layout -------------------------------------------------------------------------------

QSize MavrelBrowserController::thumbnailSize() const {
  const int side = std::max(1, mCellSize.width() - 2 * kCellMargin);
  return QSize(side, side);
}

int32_t MavrelBrowserController::visibleCellCount() const {
  if (!mView || mCellSize.height() <= 0) return 0;
  const int height = mView->viewport()->height();
  // Rounds up so that a partly shown row counts: a viewport 500 high with cells of 120 gives (500
  // + 119) / 120 = 5 rows, or 20 cells in 4 columns. This is room for cells, not the number of
  // keys.
  const int rows = (height + mCellSize.height() - 1) / mCellSize.height();
  return rows * mColumns;
}

// The requested column count is an upper limit: a narrow view gets fewer columns, though at least
// one. Width that doesn't divide evenly stays free at the right: 1000 in 6 columns gives cells of
// 166 and 4 spare pixels. The clamp needs mRequestedColumns to be 1 or more, which the constructor
// and setNumColumns see to.
void MavrelBrowserController::computeRowCols() {
  const int width = mView ? mView->viewport()->width() : 0;
  int columns = mRequestedColumns;
  if (width > 0) columns = std::clamp(width / kMinimumCellWidth, 1, mRequestedColumns);
  mColumns = std::max(1, columns);
  const int cellWidth = width > 0 ? width / mColumns : 2 * kMinimumCellWidth;
  mCellSize = QSize(cellWidth, cellWidth + CaptionHeight());
  // Rounds up for a short last row: 14 keys in 6 columns give 19 / 6 = 3 rows.
  mRows = (mKeys.size() + mColumns - 1) / mColumns;
  pageInfo().rows = mRows;
}

void MavrelBrowserController::computeGridExtents() {
  computeRowCols();
  // The scene rectangle sets how far the view can scroll, so it has to follow changes of keys,
  // columns and cell size.
  mScene->setSceneRect(0, 0, mColumns * mCellSize.width(), std::max(1, mRows * mCellSize.height()));
}

QRect MavrelBrowserController::cellRect(int32_t index) const {
  if (index < 0) return QRect();
  // Index 7 in 3 columns is row 2, column 1; with cells of 100x120 its rectangle starts at (100,
  // 240).
  const int row = index / mColumns;
  const int column = index % mColumns;
  return QRect(column * mCellSize.width(), row * mCellSize.height(), mCellSize.width(), mCellSize.height());
}

void MavrelBrowserController::resetScrollBarValue() {
  if (mView) mView->verticalScrollBar()->setValue(mView->verticalScrollBar()->minimum());
}

void MavrelBrowserController::updateGrid(bool resetScrollBar) {
  computeGridExtents();
  if (resetScrollBar) resetScrollBarValue();
  updatePositions(false);
}

// Throws away the items and makes new ones for the present keys. mReinitializing is set because
// ensureVisibleAfterReinit scrolls only during a rebuild or when forced.
void MavrelBrowserController::reinitGrid() {
  mReinitializing = true;
  deleteAllItems();
  computeGridExtents();
  updatePositions(false);
  ensureVisibleAfterReinit(false, false);
  mReinitializing = false;
  emit itemsInitialized();
}

void MavrelBrowserController::scheduleReinitGrid() {
  if (mReinitScheduled) return;
  mReinitScheduled = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Cleared before the rebuild, so that a request made while it runs queues another one.
        // Requests made before this point share the single queued call.
        mReinitScheduled = false;
        reinitGrid();
      },
      Qt::QueuedConnection);
}

void MavrelBrowserController::viewResized() {
  computeGridExtents();
  updatePositions(true);
}

// The argument is ignored: either value gives the same layout. mUpdatingPositions keeps
// updateItemState from fetching metadata while items are being placed.
void MavrelBrowserController::updatePositions(bool) {
  mUpdatingPositions = true;
  layoutItems(false);
  mUpdatingPositions = false;
}

// Makes items for the rows near the viewport and retires those far away. With cells 120 high in 4
// columns, a viewport of 480 scrolled to 600 gives rows 4 to 10, so indexes 16 to 43 get items,
// while existing ones are kept from 0 to 63. The wider keep range stops small scrolls back and
// forth from deleting and remaking items.
void MavrelBrowserController::layoutItems(bool rebuild) {
  if (rebuild) deleteAllItems();
  const int height = mView ? mView->viewport()->height() : 0;
  const int top = mView ? mView->verticalScrollBar()->value() : 0;
  const int cellHeight = std::max(1, mCellSize.height());
  // Items exist for the rows in view and one row either side; items further than a screen
  // away are dropped (they are made again when scrolled back to).
  const int firstRow = std::max(0, top / cellHeight - 1);
  const int lastRow = (top + std::max(height, cellHeight)) / cellHeight + 1;
  const int first = std::min<int>(mKeys.size(), firstRow * mColumns);
  const int last = std::min<int>(mKeys.size(), (lastRow + 1) * mColumns);
  const int keepFirst = std::max(0, first - (height / cellHeight + 1) * mColumns);
  const int keepLast = std::min<int>(mKeys.size(), last + (height / cellHeight + 1) * mColumns);

  for (auto it = mItems.begin(); it != mItems.end();) {
    const int index = mIndexOf.value(it.key(), -1);
    if (index < keepFirst || index >= keepLast) {
      retireItem(it.value());
      it = mItems.erase(it);
    } else {
      ++it;
    }
  }
  const QSizeF thumbnail = thumbnailSize();
  for (int index = first; index < last; ++index) {
    const ZRExploreKey& key = mKeys.at(index);
    BrowserItem* item = mItems.value(key);
    const bool made = item == nullptr;
    if (made) {
      item = new BrowserItem();
      mScene->addItem(item);
      mItems.insert(key, item);
    }
    // Set for existing items as well, which is how a new column count, style or caption setting
    // reaches them. The steps below are for new items alone.
    item->setCellGeometry(cellRect(index), thumbnail, mCellStyle, mAlwaysShowFilename, mShowCellIdentifier);
    if (made) {
      finishItemInit(item, key);
      configureBrowserItem(item);
      item->setSelectionState(selectionState(key));
    }
  }
  // Items kept off screen move with the layout too.
  for (auto it = mItems.begin(); it != mItems.end(); ++it) {
    const int index = mIndexOf.value(it.key(), -1);
    // An item left at its old place could lie over the visible cells once the columns change.
    if (index < first || index >= last)
      it.value()->setCellGeometry(cellRect(index), thumbnail, mCellStyle, mAlwaysShowFilename, mShowCellIdentifier);
  }
}

void MavrelBrowserController::deleteAllItems() {
  for (BrowserItem* item : std::as_const(mItems)) retireItem(item);
  mItems.clear();
}

// Takes the item out of the scene but not out of mItems; the caller does that, since it may be
// iterating.
void MavrelBrowserController::retireItem(BrowserItem* item) {
  mScene->removeItem(item);
  // Deleted from the event loop: the item may be the one whose click led here. The
  // controller deletes what is left of them when it goes first.
  item->deleteLater();
  mRetired.erase(std::remove_if(mRetired.begin(), mRetired.end(), [](const QPointer<BrowserItem>& gone) { return gone.isNull(); }),
                 mRetired.end());
  mRetired.append(item);
}

void MavrelBrowserController::setAlwaysShowFilename(bool show) {
  mAlwaysShowFilename = show;
  updatePositions(false);
}

void MavrelBrowserController::setShowCellIdentifier(bool show) {
  mShowCellIdentifier = show;
  updatePositions(false);
}

// Like the filter setters below, this takes effect the next time keys are set; the grid shown now
// is left as it is.
void MavrelBrowserController::setExcludedPath(const ZRQtPath& path) { mExcludedPath = path; }

void MavrelBrowserController::setFilter(const ZRQtPathFilter& filter) {
  mFilter = filter;
  mHasFilter = true;
}

void MavrelBrowserController::clearFilter() {
  mFilter = ZRQtPathFilter();
  mHasFilter = false;
}

// ---- Keys ---------------------------------------------------------------------------------

bool MavrelBrowserController::isExcluded(const ZRExploreKey& key) const {
  // Invalid keys are kept out of the grid, so the selection code can use an invalid key to mean
  // none.
  if (!key.isValid()) return true;
  MavrelCommonObjectModel* source = model();
  if (!source || (mExcludedPath.isEmpty() && !mHasFilter)) return false;
  const ZRQtPath path = source->getObjectPathByID(key);
  // An object without a path can't be matched and stays shown. The excluded path also hides
  // containers and whatever path starts with it, whereas the filter skips containers, so folders
  // remain open to browsing.
  if (path.isEmpty()) return false;
  if (!mExcludedPath.isEmpty() && (path == mExcludedPath || path.startsWith(mExcludedPath))) return true;
  return mHasFilter && !source->isContainer(key) && mFilter.isFileFiltered(path);
}

// Has to run after a change of mKeys that moves positions; an outdated index would select or place
// the wrong cell.
void MavrelBrowserController::rebuildIndex() {
  mIndexOf.clear();
  mIndexOf.reserve(mKeys.size());
  for (int i = 0; i < mKeys.size(); ++i) mIndexOf.insert(mKeys.at(i), i);
}

// Replaces the keys, keeping the given order and the first of any duplicates: A, B, A gives A, B.
// Items, selection and scroll range are brought into line, but cells aren't placed; callers follow
// up with reinitGrid or updatePositions.
void MavrelBrowserController::setGridKeysList(const QList<ZRExploreKey>& keys) {
  QList<ZRExploreKey> shown;
  QSet<ZRExploreKey> seen;
  shown.reserve(keys.size());
  for (const ZRExploreKey& key : keys) {
    if (seen.contains(key) || isExcluded(key)) continue;
    seen.insert(key);
    shown.append(key);
  }
  mKeys = shown;
  rebuildIndex();
  for (auto it = mItems.begin(); it != mItems.end();) {
    if (!mIndexOf.contains(it.key())) {
      retireItem(it.value());
      it = mItems.erase(it);
    } else {
      ++it;
    }
  }
  // Keys that left the grid leave the selection; nobody asked for that, so the policy is
  // not asked.
  QSet<ZRExploreKey> kept;
  for (const ZRExploreKey& key : std::as_const(mSelected))
    if (mIndexOf.contains(key)) kept.insert(key);
  // Runs after rebuildIndex, as changeSelection uses the new positions to choose a current key
  // when the old one has left.
  changeSelection(kept, mIndexOf.contains(mMostSelected) ? mMostSelected : ZRExploreKey(),
                  mIndexOf.contains(mLastSelected) ? mLastSelected : ZRExploreKey(), true, false);
  computeGridExtents();
}

QList<ZRExploreKey> MavrelBrowserController::getCurrentKeyList(bool selectedOnly) const {
  return selectedOnly ? sortedSelectionKeys() : mKeys;
}

ZRExploreKey MavrelBrowserController::firstKey() const { return mKeys.isEmpty() ? ZRExploreKey() : mKeys.first(); }

ZRExploreKey MavrelBrowserController::firstPhotoKey() const {
  for (const ZRExploreKey& key : mKeys)
    if (!isContainer(key)) return key;
  return ZRExploreKey();
}

BrowserItem* MavrelBrowserController::getItemAtPosition(const QPoint& viewportPoint) const {
  if (!mView) return nullptr;
  // The view reports the topmost graphics item, which may be a part of a cell, so the search
  // climbs the parents until it meets a BrowserItem.
  for (QGraphicsItem* item = mView->itemAt(viewportPoint); item; item = item->parentItem()) {
    if (auto* browserItem = qobject_cast<BrowserItem*>(item->toGraphicsObject())) return browserItem;
  }
  return nullptr;
}

QList<ZRExploreKey> MavrelBrowserController::visibleKeys() const {
  QList<ZRExploreKey> keys;
  if (!mView || mCellSize.height() <= 0 || mKeys.isEmpty()) return keys;
  const int top = mView->verticalScrollBar()->value();
  const int height = mView->viewport()->height();
  if (height <= 0) return keys;
  const int firstRow = top / mCellSize.height();
  // The - 1 leaves out a row that begins exactly at the lower edge: from 0, a height of 240 with
  // cells of 120 ends at 239 / 120 = row 1. Partly shown rows are included, but not the extra rows
  // layoutItems makes.
  const int lastRow = (top + height - 1) / mCellSize.height();
  const int first = std::min<int>(mKeys.size(), firstRow * mColumns);
  const int last = std::min<int>(mKeys.size(), (lastRow + 1) * mColumns);
  for (int i = first; i < last; ++i) keys.append(mKeys.at(i));
  return keys;
}

ZRQtPath MavrelBrowserController::getObjectPathByKey(const ZRExploreKey& key) const {
  MavrelCommonObjectModel* source = model();
  return source ? source->getObjectPathByID(key) : ZRQtPath();
}

bool MavrelBrowserController::isContainer(const ZRExploreKey& key) const {
  MavrelCommonObjectModel* source = model();
  return source && source->isContainer(key);
}

bool MavrelBrowserController::doesGridContainItemsInParent(const ZRExploreKey& key) const {
  MavrelCommonObjectModel* source = model();
  if (!source || !key.isValid()) return false;
  return std::any_of(mKeys.cbegin(), mKeys.cend(), [&](const ZRExploreKey& shown) { return source->parent(shown) == key; });
}

// ---- Selection ----------------------------------------------------------------------------

void MavrelBrowserController::setSelectionChangePolicy(std::function<bool(int)> policy) {
  // The policy receives the change in the number of selected keys and returns false to refuse it.
  mPolicy = std::move(policy);
}

QList<ZRExploreKey> MavrelBrowserController::selectionKeys() const { return sortedSelectionKeys(); }

void MavrelBrowserController::selectionKeys(ZRExploreKey& mostSelected, QList<ZRExploreKey>& keys) const {
  mostSelected = mMostSelected;
  keys = sortedSelectionKeys();
}

// mSelected is a set without order, so the positions are sorted to give grid order. Keys without a
// position are left out.
QList<ZRExploreKey> MavrelBrowserController::sortedSelectionKeys() const {
  QList<ZRExploreKey> keys;
  if (mSelected.isEmpty()) return keys;
  QVector<int32_t> indexes;
  indexes.reserve(mSelected.size());
  for (const ZRExploreKey& key : mSelected) indexes.append(mIndexOf.value(key, -1));
  std::sort(indexes.begin(), indexes.end());
  for (int32_t index : indexes)
    if (index >= 0) keys.append(mKeys.at(index));
  return keys;
}

QList<ZRExploreKey> MavrelBrowserController::supportedSelectionKeys() const {
  QList<ZRExploreKey> keys;
  for (const ZRExploreKey& key : sortedSelectionKeys())
    if (!isContainer(key)) keys.append(key);
  return keys;
}

int32_t MavrelBrowserController::supportedCount() const {
  return int32_t(std::count_if(mKeys.cbegin(), mKeys.cend(), [this](const ZRExploreKey& key) { return !isContainer(key); }));
}

QList<ZRQtPath> MavrelBrowserController::selectedPaths() const {
  QList<ZRQtPath> paths;
  for (const ZRExploreKey& key : sortedSelectionKeys()) {
    const ZRQtPath path = getObjectPathByKey(key);
    if (!path.isEmpty()) paths.append(path);
  }
  return paths;
}

ZRSelectionKeyStatePairList MavrelBrowserController::getBrowserSelection() const {
  ZRSelectionKeyStatePairList pairs;
  for (const ZRExploreKey& key : sortedSelectionKeys()) pairs.append(ZRSelectionKeyStatePair(key, selectionState(key)));
  return pairs;
}

EZRSelectionState MavrelBrowserController::selectionState(const ZRExploreKey& key) const {
  if (!mSelected.contains(key)) return kZRSelectionStateNotSelected;
  return key == mMostSelected ? kZRSelectionStateMostSelected : kZRSelectionStateSelected;
}

// Checks and stores a new selection; `anchor` is where a later range starts. The policy is asked
// before anything is written, so a refusal, reported as false, leaves the old selection complete.
// An unchanged selection returns true without asking or signalling and just moves the anchor.
bool MavrelBrowserController::changeSelection(QSet<ZRExploreKey> selected, ZRExploreKey most, ZRExploreKey anchor,
                                              bool emitSignal, bool ask) {
  if (most.isValid() && !selected.contains(most)) most.clear();
  // A selection that isn't empty gets a current key: if the given one isn't part of it, the
  // selected key that comes first in the grid is taken.
  if (!most.isValid() && !selected.isEmpty()) {
    int32_t first = std::numeric_limits<int32_t>::max();
    for (const ZRExploreKey& key : selected) first = std::min(first, mIndexOf.value(key, first));
    if (first < mKeys.size()) most = mKeys.at(first);
  }
  if (selected == mSelected && most == mMostSelected) {
    mLastSelected = anchor;
    return true;
  }
  // Going from 2 selected keys to 5 passes 3; swapping one key for another passes 0.
  if (ask && mPolicy && !mPolicy(int(selected.size()) - int(mSelected.size()))) return false;
  mSelected = std::move(selected);
  mMostSelected = most;
  mLastSelected = anchor;
  applySelectionToItems();
  if (emitSignal) emit browseItemSelectionChanged();
  return true;
}

void MavrelBrowserController::applySelectionToItems() {
  for (auto it = mItems.cbegin(); it != mItems.cend(); ++it) it.value()->setSelectionState(selectionState(it.key()));
}

bool MavrelBrowserController::setBrowserItemSelectedByKey(const ZRExploreKey& key, EZRSelectionState state) {
  return setBrowserItemSelectedByKey(QList<ZRExploreKey>{key}, state);
}

bool MavrelBrowserController::setBrowserItemSelectedByKey(const QList<ZRExploreKey>& keys, EZRSelectionState state) {
  return markKeys(keys, state, false, true);
}

bool MavrelBrowserController::setBrowserItemSelectedByKeyNoEmit(const ZRExploreKey& key, EZRSelectionState state) {
  return markKeys({key}, state, false, false);
}

bool MavrelBrowserController::setBrowserItemsSelectedByPath(const QStringList& paths, EZRSelectionState state,
                                                            bool clearFirst) {
  MavrelCommonObjectModel* source = model();
  if (!source) return false;
  QList<ZRExploreKey> keys;
  for (const QString& path : paths) keys.append(source->getObjectIDByPath(ZRQtPath(path)));
  return markKeys(keys, state, clearFirst, true);
}

// Works on copies and hands them over in one go. The last key selected becomes the anchor; it
// becomes current only if the state asks for that or there is no current key yet. Returns false
// when none of the keys is shown and nothing was to be cleared.
bool MavrelBrowserController::markKeys(const QList<ZRExploreKey>& keys, EZRSelectionState state, bool clearFirst,
                                       bool emitSignal) {
  QSet<ZRExploreKey> selected = clearFirst ? QSet<ZRExploreKey>() : mSelected;
  ZRExploreKey most = clearFirst ? ZRExploreKey() : mMostSelected;
  ZRExploreKey anchor = clearFirst ? ZRExploreKey() : mLastSelected;
  bool any = false;
  for (const ZRExploreKey& key : keys) {
    if (!mIndexOf.contains(key)) continue;
    any = true;
    if (state == kZRSelectionStateNotSelected) {
      EraseKey(selected, key);
      continue;
    }
    selected.insert(key);
    anchor = key;
    if (state == kZRSelectionStateMostSelected || !most.isValid()) most = key;
  }
  // Clearing first is a change of its own even when none of the keys is shown; one
  // question to the policy covers both, so a refused change leaves the selection whole.
  return (any || clearFirst) && changeSelection(selected, most, anchor, emitSignal);
}

bool MavrelBrowserController::removeBrowserItemSelectionByKeyNoEmit(const ZRExploreKey& key) {
  if (!mSelected.contains(key)) return false;
  QSet<ZRExploreKey> selected = mSelected;
  EraseKey(selected, key);
  return changeSelection(selected, mMostSelected, mLastSelected == key ? ZRExploreKey() : mLastSelected, false);
}

bool MavrelBrowserController::clearBrowserItemSelection() { return changeSelection({}, {}, {}, true); }

bool MavrelBrowserController::clearBrowserItemSelectionNoEmit() { return changeSelection({}, {}, {}, false); }

bool MavrelBrowserController::selectAll() {
  const QSet<ZRExploreKey> all(mKeys.cbegin(), mKeys.cend());
  // The current key and a valid anchor stay, so a range can still be extended from where it began.
  return changeSelection(all, mMostSelected, mLastSelected.isValid() ? mLastSelected : firstKey(), true);
}

// The first listed key that is shown becomes both current and anchor, whatever its place in the
// grid.
bool MavrelBrowserController::clearAndSetBrowserSelection(const QList<ZRExploreKey>& keys) {
  QSet<ZRExploreKey> selected;
  ZRExploreKey most;
  for (const ZRExploreKey& key : keys) {
    if (!mIndexOf.contains(key)) continue;
    selected.insert(key);
    if (!most.isValid()) most = key;
  }
  return changeSelection(selected, most, most, true);
}

bool MavrelBrowserController::clearAndSetBrowserSelection(const ZRSelectionKeyStatePairList& pairs) {
  QSet<ZRExploreKey> selected;
  ZRExploreKey most;
  for (const ZRSelectionKeyStatePair& pair : pairs) {
    if (!pair.isSelected() || !mIndexOf.contains(pair.key)) continue;
    selected.insert(pair.key);
    // The last pair marked most selected wins. If there is none, changeSelection makes the first
    // selected key of the grid current.
    if (pair.state == kZRSelectionStateMostSelected) most = pair.key;
  }
  return changeSelection(selected, most, most, true);
}

// Applies the changes in list order on top of the present selection. A refusal by the policy comes
// back as kUserCancelledErr.
int32_t MavrelBrowserController::applySelectionChanges(const ZRSelectionKeyStatePairList& changes) {
  QSet<ZRExploreKey> selected = mSelected;
  ZRExploreKey most = mMostSelected;
  for (const ZRSelectionKeyStatePair& change : changes) {
    if (!mIndexOf.contains(change.key)) continue;
    if (change.state == kZRSelectionStateNotSelected) {
      EraseKey(selected, change.key);
      if (most == change.key) most.clear();
    } else {
      selected.insert(change.key);
      if (change.state == kZRSelectionStateMostSelected) most = change.key;
    }
  }
  return changeSelection(selected, most, most.isValid() ? most : mLastSelected, true) ? kZRNoErr
                                                                                      : kUserCancelledErr;
}

// Selects one neighbour of the keys about to go: the nearest staying key after the last of them,
// else the nearest before the first. With positions 3 and 4 of ten leaving, 5 is taken; with 8 and
// 9, it is 7. It must run while the leaving keys still have positions. Returns false when none of
// them is shown.
bool MavrelBrowserController::advanceSelectionAfterItemRemoval(const QList<ZRExploreKey>& keys) {
  QSet<ZRExploreKey> leaving;
  int32_t firstIndex = std::numeric_limits<int32_t>::max();
  int32_t lastIndex = -1;
  for (const ZRExploreKey& key : keys) {
    const int32_t index = mIndexOf.value(key, -1);
    if (index < 0) continue;
    leaving.insert(key);
    firstIndex = std::min(firstIndex, index);
    lastIndex = std::max(lastIndex, index);
  }
  if (leaving.isEmpty()) return false;
  ZRExploreKey target;
  for (int32_t i = lastIndex + 1; i < mKeys.size() && !target.isValid(); ++i)
    if (!leaving.contains(mKeys.at(i))) target = mKeys.at(i);
  for (int32_t i = firstIndex - 1; i >= 0 && !target.isValid(); --i)
    if (!leaving.contains(mKeys.at(i))) target = mKeys.at(i);
  if (!target.isValid()) return clearBrowserItemSelection();
  return changeSelection({target}, target, target, true);
}

ZRExploreKey MavrelBrowserController::previousSelectableItem() const {
  const int32_t index = mIndexOf.value(mMostSelected, -1);
  return index > 0 ? mKeys.at(index - 1) : ZRExploreKey();
}

ZRExploreKey MavrelBrowserController::nextSelectableItem() const {
  const int32_t index = mIndexOf.value(mMostSelected, -1);
  return index >= 0 && index + 1 < mKeys.size() ? mKeys.at(index + 1) : ZRExploreKey();
}

// Both ends are included and either may be the lower: anchor 6 and index 3 give 3 to 6. Without an
// anchor in the grid the range is the one index, which the caller must have checked.
QSet<ZRExploreKey> MavrelBrowserController::rangeFromAnchor(int32_t index) const {
  int32_t anchor = mIndexOf.value(mLastSelected, -1);
  if (anchor < 0) anchor = index;
  QSet<ZRExploreKey> range;
  for (int32_t i = std::min(anchor, index); i <= std::max(anchor, index); ++i) range.insert(mKeys.at(i));
  return range;
}

// Shift selects from the anchor to the clicked key and leaves the anchor, so a second shift-click
// draws the range anew; with control the old selection is kept as well. Control alone toggles one
// key and makes it the anchor. A plain click selects that key alone and, unless the policy
// refuses, emits the activate signal even if it was selected already.
void MavrelBrowserController::handleItemClick(const ZRExploreKey& key, Qt::KeyboardModifiers modifiers) {
  const int32_t index = mIndexOf.value(key, -1);
  if (index < 0) return;
  const bool shift = modifiers & Qt::ShiftModifier;
  const bool control = modifiers & Qt::ControlModifier;
  if (shift) {
    QSet<ZRExploreKey> selected = rangeFromAnchor(index);
    if (control) selected.unite(mSelected);
    const ZRExploreKey anchor = mIndexOf.contains(mLastSelected) ? mLastSelected : key;
    changeSelection(selected, key, anchor, true);
    return;
  }
  if (control) {
    QSet<ZRExploreKey> selected = mSelected;
    ZRExploreKey most = mMostSelected;
    if (EraseKey(selected, key)) {
      // The current item leaves: the next selected one after it becomes current, else
      // the one before it.
      if (most == key) {
        // With positions 2, 5 and 8 selected and 5 clicked, 8 becomes current; without 8 it would
        // be 2.
        most.clear();
        for (int32_t i = index + 1; i < mKeys.size() && !most.isValid(); ++i)
          if (selected.contains(mKeys.at(i))) most = mKeys.at(i);
        for (int32_t i = index - 1; i >= 0 && !most.isValid(); --i)
          if (selected.contains(mKeys.at(i))) most = mKeys.at(i);
      }
    } else {
      selected.insert(key);
      most = key;
    }
    changeSelection(selected, most, key, true);
    return;
  }
  if (changeSelection({key}, key, key, true)) emit activateItemSignal(key);
}

void MavrelBrowserController::handleItemDoubleClick(const ZRExploreKey& key) {
  if (!mIndexOf.contains(key)) return;
  // Column mode opens a container in place; in other modes the double click is only signalled.
  if (mMode == kModeColumns && isContainer(key)) {
    openContainer(key);
    return;
  }
  emit doubleClickPreviewSignal(key);
}

void MavrelBrowserController::handleItemRightClick(const ZRExploreKey& key, const QPoint& screenPosition) {
  // A right click on a selected key keeps a multiple selection whole. On an unselected key it
  // selects that one first, and if the policy refuses, no signal is sent.
  if (mIndexOf.contains(key) && !mSelected.contains(key) && !changeSelection({key}, key, key, true)) return;
  emit rightClickSignal(screenPosition);
}

void MavrelBrowserController::handleOpenAction() {
  if (mMostSelected.isValid()) handleItemDoubleClick(mMostSelected);
}

void MavrelBrowserController::startDrag(const ZRExploreKey& key) {
  if (!mView || !mIndexOf.contains(key)) return;
  // Dragging a selected key takes the whole selection along; an unselected one goes alone and the
  // selection stays as it is.
  const QList<ZRExploreKey> keys = mSelected.contains(key) ? sortedSelectionKeys() : QList<ZRExploreKey>{key};
  QList<QUrl> urls;
  QJsonArray texts;
  for (const ZRExploreKey& dragged : keys) {
    texts.append(dragged.show());
    const ZRQtPath path = getObjectPathByKey(dragged);
    if (!path.isEmpty()) urls.append(QUrl::fromLocalFile(path.text()));
  }
  auto* data = new QMimeData();
  data->setUrls(urls);
  data->setData(QStringLiteral("application/explore"), QJsonDocument(texts).toJson(QJsonDocument::Compact));
  auto* drag = new QDrag(mView);
  drag->setMimeData(data);
  if (BrowserItem* item = mItems.value(key)) {
    const QImage& picture = item->image();
    if (!picture.isNull()) drag->setPixmap(QPixmap::fromImage(picture.scaled(96, 96, Qt::KeepAspectRatio)));
  }
  // exec returns only after the drag has ended. Copying is the default action.
  drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
}

// Positions out of range return false, which covers Home and End in an empty grid, where End
// passes -1. Extending keeps the anchor and needs one in the grid; otherwise the target is
// selected alone. The view scrolls only if the change was allowed.
bool MavrelBrowserController::moveSelectionTo(int32_t index, bool extend) {
  if (index < 0 || index >= mKeys.size()) return false;
  const ZRExploreKey& key = mKeys.at(index);
  const bool changed = extend && mIndexOf.contains(mLastSelected)
                           ? changeSelection(rangeFromAnchor(index), key, mLastSelected, true)
                           : changeSelection({key}, key, key, true);
  if (changed) ensureItemVisible(key);
  return changed;
}

bool MavrelBrowserController::handleLeftArrowKeyDown(bool extend) {
  const int32_t current = mIndexOf.value(mMostSelected, -1);
  if (current < 0) return moveSelectionTo(0, false);
  // Moves through the keys in order, so from the start of a row it goes to the end of the row
  // above.
  return current > 0 && moveSelectionTo(current - 1, extend);
}

bool MavrelBrowserController::handleRightArrowKeyDown(bool extend) {
  const int32_t current = mIndexOf.value(mMostSelected, -1);
  if (current < 0) return moveSelectionTo(0, false);
  return current + 1 < mKeys.size() && moveSelectionTo(current + 1, extend);
}

bool MavrelBrowserController::handleUpArrowKeyDown(bool extend) {
  const int32_t current = mIndexOf.value(mMostSelected, -1);
  if (current < 0) return moveSelectionTo(0, false);
  return current - mColumns >= 0 && moveSelectionTo(current - mColumns, extend);
}

bool MavrelBrowserController::handleDownArrowKeyDown(bool extend) {
  const int32_t current = mIndexOf.value(mMostSelected, -1);
  if (current < 0) return moveSelectionTo(0, false);
  const int32_t below = current + mColumns;
  if (below < mKeys.size()) return moveSelectionTo(below, extend);
  // Above the gap of a short last row: down goes to the last key.
  const int32_t last = int32_t(mKeys.size()) - 1;
  // With 10 keys in 4 columns, down from 7 would be 11. As 7 is in row 1 and the last key, 9, in
  // row 2, 9 is selected. From 8, already in the last row, nothing happens.
  if (current / mColumns < last / mColumns) return moveSelectionTo(last, extend);
  return false;
}

void MavrelBrowserController::restartKeyTimer() {
  // Prolongs a running interval only; with no arrow key pressed lately it doesn't start one.
  if (mKeyTimer.isActive()) mKeyTimer.start();
}

bool MavrelBrowserController::keyTimerActive() const { return mKeyTimer.isActive(); }

void MavrelBrowserController::keyPressed(QKeyEvent* event) {
  if (!event) return;
  const bool extend = event->modifiers() & Qt::ShiftModifier;
  switch (event->key()) {
    case Qt::Key_Left:
      // Started before the move, so that code reached through the selection signal sees
      // keyTimerActive() as true.
      mKeyTimer.start();
      handleLeftArrowKeyDown(extend);
      break;
    case Qt::Key_Right:
      mKeyTimer.start();
      handleRightArrowKeyDown(extend);
      break;
    case Qt::Key_Up:
      mKeyTimer.start();
      handleUpArrowKeyDown(extend);
      break;
    case Qt::Key_Down:
      mKeyTimer.start();
      handleDownArrowKeyDown(extend);
      break;
    case Qt::Key_Home:
      moveSelectionTo(0, extend);
      break;
    case Qt::Key_End:
      moveSelectionTo(int32_t(mKeys.size()) - 1, extend);
      break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
      if (mView) {
        QScrollBar* bar = mView->verticalScrollBar();
        bar->setValue(bar->value() + (event->key() == Qt::Key_PageUp ? -bar->pageStep() : bar->pageStep()));
      }
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      handleOpenAction();
      break;
    case Qt::Key_A:
      if (event->modifiers() & Qt::ControlModifier) {
        selectAll();
        break;
      }
      // An ignored event can go on to the parent widget, so a plain A stays usable elsewhere.
      // Arrow keys are accepted even when the selection couldn't move.
      event->ignore();
      return;
    default:
      event->ignore();
      return;
  }
  event->accept();
}

// ---- Jump items ---------------------------------------------------------------------------

void MavrelBrowserController::addJumpItem(const ZRExploreKey& key, const QString& label) {
  // Adding the key that is already last only renews its label instead of repeating it.
  if (!mJumpItems.isEmpty() && mJumpItems.last().key == key)
    mJumpItems.last().label = label;
  else
    mJumpItems.append(MavrelJumpItem{key, label});
  emit jumpItemsChanged();
}

void MavrelBrowserController::replaceLastJumpItem(const ZRExploreKey& key, const QString& label) {
  if (mJumpItems.isEmpty())
    mJumpItems.append(MavrelJumpItem{key, label});
  else
    mJumpItems.last() = MavrelJumpItem{key, label};
  emit jumpItemsChanged();
}

ZRErrorStatus MavrelBrowserController::jumpToJumpItem(int32_t index) {
  // Going back cuts off the items after the chosen one: with five items, index 2 leaves three. The
  // page then shows the container of that item.
  if (index < 0 || index >= mJumpItems.size()) return kZRBadArgumentErr;
  while (mJumpItems.size() > index + 1) mJumpItems.removeLast();
  emit jumpItemsChanged();
  MavrelBrowserPageInfo& page = pageInfo();
  page.containerKey = mJumpItems.at(index).key;
  const ZRErrorStatus result = performSearch();
  if (result != kZRNoErr) return result;
  // Coming back to a container selects the child that was opened from it.
  const ZRExploreKey child = page.childOpened.value(page.containerKey);
  if (mIndexOf.contains(child) && changeSelection({child}, child, child, true)) ensureItemVisible(child);
  return kZRNoErr;
}

void MavrelBrowserController::clearNavHistory() {
  mJumpItems.clear();
  emit jumpItemsChanged();
}

// ---- Item updates -------------------------------------------------------------------------

void MavrelBrowserController::browserItemUpdate(const ZRExploreKey& key) { schedulePending(mPendingImages, key); }

void MavrelBrowserController::scheduleBrowserItemMetaDataUpdate(const ZRExploreKey& key) {
  schedulePending(mPendingMetadata, key);
}

void MavrelBrowserController::scheduleUpdateControlVisibility(const ZRExploreKey& key) {
  schedulePending(mPendingControls, key);
}

void MavrelBrowserController::schedulePending(QSet<ZRExploreKey>& pending, const ZRExploreKey& key) {
  // The first request posts one call and the following ones only add to a set, so many updates of
  // a key cost one pass. `pending` must be one of the three sets this lock guards.
  QMutexLocker lock(&mPendingLock);
  pending.insert(key);
  if (mPendingScheduled) return;
  mPendingScheduled = true;
  // Queued to this controller's thread: the callers may be workers.
  QMetaObject::invokeMethod(this, [this] { runPendingUpdates(); }, Qt::QueuedConnection);
}

void MavrelBrowserController::runPendingUpdates() {
  QSet<ZRExploreKey> images;
  QSet<ZRExploreKey> metadata;
  QSet<ZRExploreKey> controls;
  {
    // The sets are taken and the flag cleared in one locked step; a key added later then posts a
    // new call and isn't lost. The work itself runs unlocked, so that it may schedule further
    // updates.
    QMutexLocker lock(&mPendingLock);
    images.swap(mPendingImages);
    metadata.swap(mPendingMetadata);
    controls.swap(mPendingControls);
    mPendingScheduled = false;
  }
  for (const ZRExploreKey& key : std::as_const(images)) onBrowserItemUpdate(key);
  for (const ZRExploreKey& key : std::as_const(metadata)) updateItemMetaData(key);
  for (const ZRExploreKey& key : std::as_const(controls))
    if (BrowserItem* item = mItems.value(key)) item->updateControlVisibility();
}

void MavrelBrowserController::updateItemMetaData(const ZRExploreKey& key) {
  if (BrowserItem* item = mItems.value(key)) setBrowserItemMetaData(item);
}

void MavrelBrowserController::setEditHandler(MavrelBrowserItemEditHandler* handler) {
  if (handler) handler->AddRef();
  if (mEditHandler) mEditHandler->Release();
  mEditHandler = handler;
  for (BrowserItem* item : std::as_const(mItems)) item->setEditHandler(handler);
}

void MavrelBrowserController::setMetadataDelegate(MavrelBrowserMetadataDelegate* delegate) {
  // Returning early for the same delegate keeps it from being unregistered below right after it
  // was registered.
  if (delegate == mMetadataDelegate) return;
  if (delegate) {
    delegate->AddRef();
    delegate->registerForUpdates(this);
  }
  if (mMetadataDelegate) {
    mMetadataDelegate->unregisterForUpdates(this);
    mMetadataDelegate->Release();
  }
  mMetadataDelegate = delegate;
  for (BrowserItem* item : std::as_const(mItems)) setBrowserItemMetaData(item);
}

// Takes a key and serial as the cache's callback reports them. If the model is at 8 and the
// picture was made from 7, the item isn't refreshed.
void MavrelBrowserController::onResizeReady(const ZRExploreKey& key, int32_t serial) {
  MavrelCommonObjectModel* source = model();
  if (source && serial < source->serial(key)) return;  // made from an older preview
  scheduleBrowserItemUpdate(key);
}

// ---- Virtual operations -------------------------------------------------------------------

void MavrelBrowserController::setCellStyle(MavrelBrowserCellStyle style) {
  mCellStyle = style;
  updatePositions(false);
}

int32_t MavrelBrowserController::updatePreviewCacheHints(bool) { return kZRNoErr; }

void MavrelBrowserController::finishItemInit(BrowserItem* item, const ZRExploreKey& key) {
  if (!item) return;
  item->finishInit(key, this);
  item->setEditHandler(mEditHandler);
}

void MavrelBrowserController::loadMetadataOptions() {}

void MavrelBrowserController::ensureVisibleAfterReinit(bool force, bool) {
  // Scrolls to the anchor, not to the current key, and does nothing if the anchor has left the
  // grid.
  if ((mReinitializing || force) && mIndexOf.contains(mLastSelected)) ensureItemVisible(mLastSelected);
}

int32_t MavrelBrowserController::rename(const ZRExploreKey& oldKey, const ZRExploreKey& newKey, bool renameInModel) {
  if (!mIndexOf.contains(oldKey)) return kZRNotFoundErr;
  if (!newKey.isValid()) return kZRBadArgumentErr;
  if (renameInModel) {
    MavrelCommonObjectModel* source = model();
    // The model goes first, so that an error leaves the grid under the old key.
    const int32_t result = source ? source->rename(oldKey, newKey) : kZRObjectNotObtainedErr;
    if (result != kZRNoErr) return result;
  }
  rekey(oldKey, newKey);
  return kZRNoErr;
}

void MavrelBrowserController::setNumColumns(int32_t columns) {
  columns = std::max<int32_t>(1, columns);
  if (columns == mRequestedColumns) return;
  mRequestedColumns = columns;
  computeGridExtents();
  updatePositions(true);
  // A new column count can move the current key to another row, so it is brought back into view.
  if (mIndexOf.contains(mMostSelected)) ensureItemVisible(mMostSelected);
}

// The neighbour has to be chosen before setGridKeysList, which rebuilds the positions it is found
// by. If the policy refuses that move, the leaving keys still drop out of the selection there.
void MavrelBrowserController::removeKeysFromView(const QList<ZRExploreKey>& keys) {
  QSet<ZRExploreKey> leaving;
  for (const ZRExploreKey& key : keys)
    if (mIndexOf.contains(key)) leaving.insert(key);
  if (leaving.isEmpty()) return;
  // When the whole selection leaves, it moves on to the neighbour instead of vanishing.
  if (!mSelected.isEmpty() && std::all_of(mSelected.cbegin(), mSelected.cend(),
                                          [&](const ZRExploreKey& key) { return leaving.contains(key); }))
    advanceSelectionAfterItemRemoval(leaving.values());
  QList<ZRExploreKey> staying;
  staying.reserve(mKeys.size());
  for (const ZRExploreKey& key : std::as_const(mKeys))
    if (!leaving.contains(key)) staying.append(key);
  // Exclusions are checked again here, so a filter set since the last search takes effect too.
  setGridKeysList(staying);
  updatePositions(false);
}

void MavrelBrowserController::scheduleBrowserItemUpdate(const ZRExploreKey& key) { browserItemUpdate(key); }

void MavrelBrowserController::activate() { mActive = true; }

void MavrelBrowserController::deactivate() { mActive = false; }

ZRErrorStatus MavrelBrowserController::performSearch() {
  MavrelCommonObjectModel* source = model();
  if (!source) return kZRObjectNotObtainedErr;
  MavrelBrowserPageInfo& page = pageInfo();
  const ZRExploreKey container = page.containerKey.isValid() ? page.containerKey : source->rootKey();
  QList<ZRExploreKey> children;
  const int32_t result = source->getChildren(container, children);
  if (result != kZRNoErr) {
    // On an error the grid keeps its former keys. A cancelled read isn't logged, but it is
    // announced like the others.
    if (result != kUserCancelledErr) ZR_LOG_EVENT(result);
    emit currentPathInvalid(source->getObjectPathByID(container));
    return result;
  }
  setGridKeysList(children);
  reinitGrid();
  return kZRNoErr;
}

void MavrelBrowserController::onBrowserItemUpdate(const ZRExploreKey& key) {
  if (BrowserItem* item = mItems.value(key)) item->refreshImage();
}

void MavrelBrowserController::setBrowserItemMetaData(BrowserItem* item) {
  if (!item) return;
  item->setEditHandler(mEditHandler);
  if (!mMetadataDelegate) return;
  BItemMetadataParams params;
  // A failed lookup leaves the item's metadata as it was; updateItemState tries again for items
  // that still have none.
  if (mMetadataDelegate->get(item->getCacheKey(), params) == kZRNoErr) item->setMetadata(params);
}

bool MavrelBrowserController::canUpdateModel(int32_t pageID) {
  MavrelBrowserPageInfo* page = pageInfo(pageID);
  if (!page || !page->model) return false;
  const QList<ZRExploreKey> followed = page->model->getUpdateFiltersList();
  // A model that names no containers follows all of them.
  return followed.isEmpty() || followed.contains(page->containerKey);
}

void MavrelBrowserController::configureBrowserItem(BrowserItem* item) {
  // Items made during fast scrolling stay without metadata until onScrollSettled has
  // updateItemState fill them.
  if (item && slowScrolling()) setBrowserItemMetaData(item);
}

void MavrelBrowserController::updateItemState() {
  if (mUpdatingPositions) return;
  for (BrowserItem* item : std::as_const(mItems))
    if (!item->hasMetadata()) setBrowserItemMetaData(item);
}

void MavrelBrowserController::scrollBarMovedSelf(int) {}

void MavrelBrowserController::onScrollSettled() {
  mFastScrolling = false;
  updateItemState();
  postScrollingSlot();
}

void MavrelBrowserController::rekeyHistory(const ZRExploreKey& oldKey, const ZRExploreKey& newKey) {
  bool jumpsChanged = false;
  for (MavrelJumpItem& jump : mJumpItems) {
    if (jump.key == oldKey) {
      jump.key = newKey;
      jumpsChanged = true;
    }
  }
  // All pages are gone through, not just the current one, since each keeps its own container and
  // opened children. The key may be the parent in one childOpened pair and the child in another,
  // so both sides are checked.
  for (MavrelBrowserPageInfo& page : mPages) {
    if (page.containerKey == oldKey) page.containerKey = newKey;
    if (page.childOpened.contains(oldKey)) page.childOpened.insert(newKey, TakeKey(page.childOpened, oldKey));
    for (auto it = page.childOpened.begin(); it != page.childOpened.end(); ++it)
      if (it.value() == oldKey) it.value() = newKey;
  }
  if (jumpsChanged) emit jumpItemsChanged();
}

// Gives an object its new key in place, so its cell and selection stay and no selection signal is
// sent. The history is changed first, because a container on the path needs it even when the grid
// doesn't show it.
void MavrelBrowserController::rekey(const ZRExploreKey& oldKey, const ZRExploreKey& newKey) {
  if (oldKey == newKey || !newKey.isValid()) return;
  rekeyHistory(oldKey, newKey);
  const int32_t index = mIndexOf.value(oldKey, -1);
  if (index < 0) return;
  if (mIndexOf.contains(newKey)) {
    // The new key is shown already: the old cell goes.
    removeKeysFromView({oldKey});
    return;
  }
  mKeys[index] = newKey;
  EraseKey(mIndexOf, oldKey);
  mIndexOf.insert(newKey, index);
  if (BrowserItem* item = TakeKey(mItems, oldKey)) {
    mItems.insert(newKey, item);
    item->setCacheKey(newKey);
  }
  if (EraseKey(mSelected, oldKey)) mSelected.insert(newKey);
  if (mMostSelected == oldKey) mMostSelected = newKey;
  if (mLastSelected == oldKey) mLastSelected = newKey;
}

void MavrelBrowserController::urlsDroppedSlot(QDropEvent* event) {
  if (!event || !event->mimeData() || !event->mimeData()->hasUrls()) return;
  QList<ZRQtPath> sources;
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) sources.append(ZRQtPath(url.toLocalFile()));
  // The target: the container dropped on, else the container the page shows.
  ZRQtPath target;
  if (BrowserItem* item = getItemAtPosition(event->pos()); item && isContainer(item->getCacheKey()))
    target = getObjectPathByKey(item->getCacheKey());
  if (target.isEmpty()) target = getObjectPathByKey(getCurrentContainer());
  // Dropping a container on itself alone leaves no source, and then nothing is emitted.
  sources.removeAll(target);
  if (sources.isEmpty() || target.isEmpty()) return;
  int32_t code = event->dropAction() == Qt::MoveAction ? MavrelFileOpMsg::kFileOpMove : MavrelFileOpMsg::kFileOpCopy;
  // Shift forces a move and control a copy; control is tested last, so it wins when both are held.
  if (event->keyboardModifiers() & Qt::ShiftModifier) code = MavrelFileOpMsg::kFileOpMove;
  if (event->keyboardModifiers() & Qt::ControlModifier) code = MavrelFileOpMsg::kFileOpCopy;
  event->acceptProposedAction();
  emit browserDropSignal(MavrelFileOpMsg(sources, target, code));
}

void MavrelBrowserController::postScrollingSlot() {}

void MavrelBrowserController::openContainer(const ZRExploreKey& key) {
  MavrelCommonObjectModel* source = model();
  if (!source || !key.isValid()) return;
  MavrelBrowserPageInfo& page = pageInfo();
  // Noted while containerKey still names the parent; jumpToJumpItem uses the pair to select this
  // child on the way back.
  if (page.containerKey.isValid()) page.childOpened.insert(page.containerKey, key);
  clearBrowserItemSelectionNoEmit();
  page.containerKey = key;
  addJumpItem(key, source->labelForItem(key));
  if (performSearch() == kZRNoErr && source->getTypeByID(key) == kExploreItemTypeFolder)
    emit folderOpenedSignal(source->getObjectPathByID(key));
}

QList<ZRExploreKey> MavrelBrowserController::getChildKeys(const ZRExploreKey& key) {
  QList<ZRExploreKey> children;
  MavrelCommonObjectModel* source = model();
  // An error gives an empty list, even if the model had filled in part of it.
  if (source && source->getChildren(key, children) != kZRNoErr) children.clear();
  return children;
}

void MavrelBrowserController::ensureItemVisible(const ZRExploreKey& key) {
  const int32_t index = mIndexOf.value(key, -1);
  if (index < 0 || !mView) return;
  const QRect rect = cellRect(index);
  // Scrolls no further than needed. In a viewport 500 high at 0, a cell from 480 to 599 moves the
  // bar to 600 - 500 = 100. A cell that starts above the view, or is at least as tall as it, is
  // aligned at its top. QRect::bottom() is the last pixel row inside, hence the + 1.
  QScrollBar* bar = mView->verticalScrollBar();
  const int top = bar->value();
  const int height = mView->viewport()->height();
  if (rect.top() < top || rect.height() >= height)
    bar->setValue(rect.top());
  else if (rect.bottom() + 1 > top + height)
    bar->setValue(rect.bottom() + 1 - height);
}

void MavrelBrowserController::modelUpdatedSlot(int modelID) {
  // Pages in the background aren't reloaded. For the current one the search runs again, and
  // selected keys that are still present stay selected.
  if (modelID == mCurrentPageID && canUpdateModel(modelID)) performSearch();
}
