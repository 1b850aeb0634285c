#include "BRDetailViewIterator.h"

#include <mutex>
#include <shared_mutex>

int BRDetailViewIterator::ViewIteratorAdapter::currentDirection() {
  std::shared_lock<std::shared_mutex> lock(mIterator->mLock);
  return mIterator->mDirection;
}

BRDetailViewIterator::BRDetailViewIterator(BRGridController* grid, BRModelAdaptor* model, QObject* parent)
    : BRDetailViewIterator(BRDetailViewIteratorGrid::forGrid(grid, model), parent) {}

BRDetailViewIterator::BRDetailViewIterator(std::unique_ptr<BRDetailViewIteratorGrid> grid, QObject* parent)
    : QObject(parent), mGrid(std::move(grid)) {
  ZRExploreKey::registerMetaType();
  clear();
  mSelectionConnection = mGrid->connectSelectionChanged(this, [this] { onSelectionChanged(); });
}

BRDetailViewIterator::~BRDetailViewIterator() { disconnect(mSelectionConnection); }

// ---- Search functions (mLock held) ----------------------------------------------------------------

bool BRDetailViewIterator::showableLocked(const ZRExploreKey& key) const { return key.isValid() && !mGrid->isContainer(key); }

int BRDetailViewIterator::computeNextValidIndex(int start, bool wrap) const {
  if (mKeys.isEmpty()) return -1;
  if (wrap && start > mKeys.size()) start = 0;
  for (int i = std::max(start, 0); i < mKeys.size(); ++i)
    if (showableLocked(mKeys.at(i))) return i;
  return -1;
}

int BRDetailViewIterator::computePreviousValidIndex(int start, bool clamp) const {
  if (mKeys.isEmpty()) return -1;
  if (clamp && start >= mKeys.size()) start = mKeys.size() - 1;
  for (int i = std::min(start, static_cast<int>(mKeys.size()) - 1); i >= 0; --i)
    if (showableLocked(mKeys.at(i))) return i;
  return -1;
}

bool BRDetailViewIterator::noMultiSelectItemsLeftLocked() const {
  const QList<ZRExploreKey> selected = mGrid->selectionKeys();
  for (const ZRExploreKey& key : mKeys)
    if (selected.contains(key)) return false;
  return true;
}

void BRDetailViewIterator::leaveMultiSelectionLocked() {
  mMultiSelection = false;
  mKeys = mGrid->sortedKeys();
  mIndex = mKeys.indexOf(mCurrent);
}

// ---- Clearing and resetting -----------------------------------------------------------------------

void BRDetailViewIterator::clear() {
  std::unique_lock<std::shared_mutex> lock(mLock);
  mMultiSelection = false;
  mIndex = -1;
  mCurrent.clear();
  mKeys.clear();
}

void BRDetailViewIterator::reset(bool emitChange) {
  ZRExploreKey current;
  bool changed = false;
  {
    std::unique_lock<std::shared_mutex> lock(mLock);
    mLocation = mGrid->browseLocation();
    mDirection = 1;
    mCurrent.clear();
    if (mGrid->selectionCount() < 2) {
      mMultiSelection = false;
      mKeys = mGrid->sortedKeys();
      QList<ZRExploreKey> selection = mGrid->sortedSelectionKeys();
      if (selection.isEmpty()) {
        selection = mGrid->selectionKeys();
        mKeys = selection;
      }
      if (selection.isEmpty()) {
        mIndex = -1;
        mKeys.clear();
        return;
      }
      mIndex = mKeys.lastIndexOf(selection.first());
      if (mIndex >= 0) mCurrent = mKeys.at(mIndex);
    } else {
      mMultiSelection = true;
      mKeys = mGrid->sortedSelectionKeys();
      int index = mKeys.indexOf(mGrid->currentItemKey());
      if (index < 0) index = 0;
      // A folder as the grid's current item: the photo after it, as a step forwards takes.
      if (index < mKeys.size() && !showableLocked(mKeys.at(index))) {
        index = computeNextValidIndex(index + 1, true);
        if (index < 0) index = computeNextValidIndex(0, true);
      }
      mIndex = index;
      if (index >= 0 && index < mKeys.size()) mCurrent = mKeys.at(index);
    }
    current = mCurrent;
    changed = emitChange;
  }
  if (changed) emit imageChanged(current);
}

void BRDetailViewIterator::onSelectionChanged() {
  bool emitImage = false;
  bool emitEmpty = false;
  ZRExploreKey current;
  QList<ZRExploreKey> moveGridTo;
  {
    std::unique_lock<std::shared_mutex> lock(mLock);
    bool locationChanged = false;
    mMultiSelection = mGrid->selectionCount() > 1;
    if (!mMultiSelection) {
      mKeys = mGrid->sortedKeys();
      const int found = mCurrent.isValid() ? mKeys.lastIndexOf(mCurrent) : -1;
      if (found >= 0)
        mIndex = found;
      else
        locationChanged = mLocation != mGrid->browseLocation();
    } else if (noMultiSelectItemsLeftLocked()) {
      mCurrent.clear();
      mIndex = -1;
      mKeys.clear();
    } else {
      const QList<ZRExploreKey> selection = mGrid->sortedSelectionKeys();
      if (selection.size() < 2) {
        mKeys = mGrid->sortedKeys();
        mMultiSelection = false;
        if (!mKeys.contains(mCurrent)) {
          current = nextLocked();
          if (current.isValid()) moveGridTo.append(current);
          emitImage = true;
        }
      } else {
        mKeys = selection;
        mMultiSelection = true;
      }
    }
    if (!locationChanged && mCurrent.isValid()) {
      const int found = mKeys.lastIndexOf(mCurrent);
      if (found >= 0) {
        mIndex = found;
      } else {
        // The shown photo went away: the one that followed it takes its place.
        --mIndex;
        if (computeNextValidIndex(0, true) < 0) {
          mCurrent.clear();
          mIndex = -1;
          emitEmpty = true;
          emitImage = false;
        } else {
          current = nextLocked();
          moveGridTo.clear();
          if (!mMultiSelection && current.isValid()) moveGridTo.append(current);
          emitImage = true;
        }
      }
    }
    current = mCurrent;
  }
  for (const ZRExploreKey& key : moveGridTo) {
    mGrid->clearSelectionNoEmit();
    mGrid->setSelectedNoEmit(key, true);
  }
  if (emitEmpty) emit emptySelection();
  if (emitImage) emit imageChanged(current);
}

// ---- Steps ---------------------------------------------------------------------------------------

ZRExploreKey BRDetailViewIterator::nextLocked() {
  mDirection = 1;
  const int last = lastShowable();
  if (last < 0) return ZRExploreKey();
  if (mIndex < last) {
    mIndex = computeNextValidIndex(mIndex + 1, true);
  } else if (mMultiSelection) {
    mIndex = firstShowable();
  }
  // Never past the last photo: a folder after it is not shown.
  if (mIndex > last || mIndex < 0) mIndex = last;
  mCurrent = mKeys.at(mIndex);
  return mCurrent;
}

ZRExploreKey BRDetailViewIterator::previousLocked() {
  mDirection = 0;
  const int first = firstShowable();
  if (first < 0) return ZRExploreKey();
  if (mIndex < 0 || mIndex >= mKeys.size()) {
    mIndex = lastShowable();
  } else if (mIndex <= first) {
    if (mMultiSelection) mIndex = lastShowable();
    else mIndex = first;
  } else {
    mIndex = computePreviousValidIndex(mIndex - 1, true);
    if (mIndex < 0) mIndex = first;
  }
  mCurrent = mKeys.at(mIndex);
  return mCurrent;
}

ZRExploreKey BRDetailViewIterator::next(bool emitChange) {
  ZRExploreKey photo;
  bool moveGrid = false;
  {
    std::unique_lock<std::shared_mutex> lock(mLock);
    photo = nextLocked();
    moveGrid = photo.isValid() && !mMultiSelection;
  }
  if (!photo.isValid()) return photo;
  // Outside a multiple selection the grid's selection follows, without its signal.
  if (moveGrid) {
    mGrid->clearSelectionNoEmit();
    mGrid->setSelectedNoEmit(photo, true);
  }
  if (emitChange) emit imageChanged(photo);
  return photo;
}

ZRExploreKey BRDetailViewIterator::previous(bool emitChange) {
  ZRExploreKey photo;
  bool moveGrid = false;
  {
    std::unique_lock<std::shared_mutex> lock(mLock);
    photo = previousLocked();
    moveGrid = photo.isValid() && !mMultiSelection;
  }
  if (!photo.isValid()) return photo;
  if (moveGrid) {
    mGrid->clearSelectionNoEmit();
    mGrid->setSelectedNoEmit(photo, true);
  }
  if (emitChange) emit imageChanged(photo);
  return photo;
}

bool BRDetailViewIterator::setCurrent(const ZRExploreKey& key, bool emitChange) {
  ZRExploreKey current;
  {
    // Searched under the lock: the list may be rebuilt by a selection change meanwhile.
    std::unique_lock<std::shared_mutex> lock(mLock);
    const int found = key.isValid() ? mKeys.lastIndexOf(key) : -1;
    if (found < 0) return false;
    mIndex = found;
    mCurrent = mKeys.at(found);
    current = mCurrent;
  }
  if (emitChange) emit imageChanged(current);
  return true;
}

void BRDetailViewIterator::setCurrentIndex(int index) {
  std::unique_lock<std::shared_mutex> lock(mLock);
  if (index < 0 || index >= mKeys.size()) {
    mIndex = -1;
    mCurrent.clear();
    return;
  }
  mIndex = index;
  mCurrent = mKeys.at(index);
}

// ---- Queries -------------------------------------------------------------------------------------

ZRExploreKey BRDetailViewIterator::current() const {
  std::shared_lock<std::shared_mutex> lock(mLock);
  return mCurrent;
}

bool BRDetailViewIterator::isValid() const {
  std::shared_lock<std::shared_mutex> lock(mLock);
  return !mKeys.isEmpty() && mIndex != -1;
}

bool BRDetailViewIterator::hasNext() const {
  std::shared_lock<std::shared_mutex> lock(mLock);
  return mIndex < lastShowable() || mMultiSelection;
}

bool BRDetailViewIterator::hasPrevious() const {
  std::shared_lock<std::shared_mutex> lock(mLock);
  return mIndex != firstShowable() || mMultiSelection;
}

bool BRDetailViewIterator::atEnd() const {
  std::shared_lock<std::shared_mutex> lock(mLock);
  return mIndex >= lastShowable();
}

bool BRDetailViewIterator::atStart() const {
  std::shared_lock<std::shared_mutex> lock(mLock);
  return mIndex == firstShowable();
}

bool BRDetailViewIterator::showable(const ZRExploreKey& key) const { return key.isValid() && !mGrid->isContainer(key); }

int BRDetailViewIterator::showableCount() const {
  std::shared_lock<std::shared_mutex> lock(mLock);
  int count = 0;
  for (const ZRExploreKey& key : mKeys)
    if (showableLocked(key)) ++count;
  return count;
}

int BRDetailViewIterator::totalCount() const {
  std::shared_lock<std::shared_mutex> lock(mLock);
  return mKeys.size();
}

int BRDetailViewIterator::lastIndex() const {
  std::shared_lock<std::shared_mutex> lock(mLock);
  return mKeys.size() - 1;
}

bool BRDetailViewIterator::controllerHasMultiSelection() const { return mGrid->selectionCount() > 1; }

bool BRDetailViewIterator::noMultiSelectItemsLeft() const {
  std::shared_lock<std::shared_mutex> lock(mLock);
  return noMultiSelectItemsLeftLocked();
}

bool BRDetailViewIterator::isMultiSelection() const {
  std::shared_lock<std::shared_mutex> lock(mLock);
  return mMultiSelection;
}

QList<ZRExploreKey> BRDetailViewIterator::keys() const {
  std::shared_lock<std::shared_mutex> lock(mLock);
  return mKeys;
}

QList<ZRExploreKey> BRDetailViewIterator::getNextNKeys(int n, const ZRExploreKey& key) const {
  std::shared_lock<std::shared_mutex> lock(mLock);
  QList<ZRExploreKey> found;
  if (mIndex == -1) return found;
  int at = key.isValid() ? mKeys.indexOf(key) : mIndex;
  while (found.size() < n) {
    at = computeNextValidIndex(at + 1, false);
    if (at < 0) break;
    found.append(mKeys.at(at));
  }
  return found;
}

QList<ZRExploreKey> BRDetailViewIterator::getPreviousNKeys(int n, const ZRExploreKey& key) const {
  std::shared_lock<std::shared_mutex> lock(mLock);
  QList<ZRExploreKey> found;
  if (mIndex == -1) return found;
  int at = key.isValid() ? mKeys.indexOf(key) : mIndex;
  // A key that is not in the list starts before the first position: nothing lies before it.
  if (at < 0) return found;
  while (found.size() < n && at > 0) {
    at = computePreviousValidIndex(at - 1, false);
    if (at < 0) break;
    found.append(mKeys.at(at));
  }
  return found;
}

ZRExploreKey BRDetailViewIterator::getNextKey(const ZRExploreKey& key) const {
  const QList<ZRExploreKey> keys = getNextNKeys(1, key);
  return keys.isEmpty() ? ZRExploreKey() : keys.first();
}

ZRExploreKey BRDetailViewIterator::getPreviousKey(const ZRExploreKey& key) const {
  const QList<ZRExploreKey> keys = getPreviousNKeys(1, key);
  return keys.isEmpty() ? ZRExploreKey() : keys.first();
}

// ---- Removals ------------------------------------------------------------------------------------

void BRDetailViewIterator::deselectCurrent(bool& nothingLeft) {
  nothingLeft = false;
  ZRExploreKey photo;
  bool single = false;
  bool emitEmpty = false;
  bool emitImage = false;
  ZRExploreKey current;
  {
    std::unique_lock<std::shared_mutex> lock(mLock);
    photo = mCurrent;
    if (!photo.isValid()) return;
    single = !mMultiSelection;
    if (single) {
      nothingLeft = true;
      mMultiSelection = false;
      mIndex = -1;
      mCurrent.clear();
      mKeys.clear();
      emitEmpty = true;
    } else {
      int showableBefore = 0;
      for (const ZRExploreKey& key : mKeys)
        if (showableLocked(key)) ++showableBefore;
      mKeys.removeAll(photo);
      if (showableBefore > 0) {
        --mIndex;
        if (computeNextValidIndex(0, true) < 0) {
          nothingLeft = true;
          mCurrent.clear();
          mIndex = -1;
          emitEmpty = true;
        } else {
          current = nextLocked();
          emitImage = true;
        }
      }
      if (mKeys.size() == 1) leaveMultiSelectionLocked();
    }
  }
  // The grid changes after the lock is given back: its signal comes back to this iterator.
  if (single) {
    mGrid->setSelected(photo, false);
  } else {
    mGrid->setSelectedNoEmit(photo, false);
  }
  if (emitEmpty) emit emptySelection();
  if (emitImage) emit imageChanged(current);
}

void BRDetailViewIterator::removeKeyFromIterator(const ZRExploreKey& key) {
  std::unique_lock<std::shared_mutex> lock(mLock);
  if (!mMultiSelection || !mKeys.contains(key)) return;
  mKeys.removeAll(key);
  // The index follows the current photo, which stays where it was in the order.
  if (mCurrent.isValid()) mIndex = mKeys.indexOf(mCurrent);
  if (mKeys.size() == 1) leaveMultiSelectionLocked();
}

void BRDetailViewIterator::rekey(const ZRExploreKey& oldKey, const ZRExploreKey& newKey) {
  if (!oldKey.isValid() || !newKey.isValid()) return;
  std::unique_lock<std::shared_mutex> lock(mLock);
  if (mCurrent == oldKey) mCurrent = newKey;
  const int found = mKeys.indexOf(oldKey);
  if (found >= 0) mKeys[found] = newKey;
}

ZRQtPath BRDetailViewIterator::pathForIteratorItem(const ZRExploreKey& key) const { return mGrid->pathForKey(key); }
