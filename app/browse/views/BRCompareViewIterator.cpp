/*
 * Turns arrow keys and clicks into selection changes. Each move asks the basic iterator for a list
 * of changes, applies it to the selection and then calls selectionChanged; an empty list means
 * nothing moved, so the move returns false and tells nobody. Rows are not known here: up and down
 * count selectable keys in the ordered list, using the controller's column count.
 */
#include "BRCompareViewIterator.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRWidgets/EZRSelectionState.h>
#include <ZRWidgets/IZRSelection.h>
#include <ZRWidgets/ZRBasicSelectionIterator.h>

BRCompareViewIterator::BRCompareViewIterator(IZRSelection* selection, IBRCompareViewIteratorToControllerCallbacks& callbacks)
    : mCallbacks(callbacks), mBasic(std::make_unique<ZRBasicSelectionIterator>()), mSelection(selection) {
  // These two callbacks are handed on only here, so the controller must fill them in before it
  // builds the iterator. The others are read from the record at each use.
  if (mCallbacks.selectionKeys) mBasic->setKeysFunction(mCallbacks.selectionKeys);
  if (mCallbacks.isSelectable) mBasic->setSelectableFunction(mCallbacks.isSelectable);
  if (mSelection == nullptr) ZR_LOG_EVENT(kZRBadArgumentErr);
  // May already change the selection, so selectionChanged can be called while the constructor is
  // still running.
  if (!findSelectableItem()) ZR_LOG_EVENT(kZRNoResultErr);
}

// Defined here, where ZRBasicSelectionIterator is a complete type, as the unique_ptr needs to
// delete it.
BRCompareViewIterator::~BRCompareViewIterator() = default;

ZRExploreKey BRCompareViewIterator::current() const {
  return mSelection != nullptr ? mSelection->currentKey() : ZRExploreKey();
}

// Tries the current key, then one step forward, then the selected keys, then all keys, and stops
// at the first selectable one. The result comes from testing the current key again, since select
// may change nothing.
bool BRCompareViewIterator::findSelectableItem() {
  if (!mBasic || mSelection == nullptr) return false;
  if (mBasic->isSelectable(mSelection->currentKey())) return true;
  next();
  if (mBasic->isSelectable(mSelection->currentKey())) return true;
  ZRExploreKey found;
  for (const ZRExploreKey& key : mSelection->selectedKeys()) {
    if (mBasic->isSelectable(key)) {
      found = key;
      break;
    }
  }
  if (!found.isValid() && mCallbacks.allKeys) {
    for (const ZRExploreKey& key : mCallbacks.allKeys()) {
      if (mBasic->isSelectable(key)) {
        found = key;
        break;
      }
    }
  }
  if (found.isValid()) select(found);
  return mBasic->isSelectable(mSelection->currentKey());
}

bool BRCompareViewIterator::next() {
  if (!mBasic || mSelection == nullptr) return false;
  const ZRSelectionKeyStatePairList changes = mBasic->next(mSelection);
  if (changes.isEmpty()) return false;
  mSelection->applyChanges(changes, this);
  if (mCallbacks.selectionChanged) mCallbacks.selectionChanged();
  return true;
}

bool BRCompareViewIterator::prev() {
  if (!mBasic || mSelection == nullptr) return false;
  const ZRSelectionKeyStatePairList changes = mBasic->previous(mSelection);
  if (changes.isEmpty()) return false;
  mSelection->applyChanges(changes, this);
  if (mCallbacks.selectionChanged) mCallbacks.selectionChanged();
  return true;
}

// Unselectable keys are passed over without being counted. With 3 columns, going down from B in A
// B C D E F with D unselectable counts C, E, F and selects F. If the list ends before the count is
// reached, the selection stays as it was.
bool BRCompareViewIterator::step(int direction) {
  if (!mBasic || mSelection == nullptr || !mCallbacks.columnCount) return false;
  const int columns = mCallbacks.columnCount();
  if (columns < 1) return false;
  const ZRExploreKey currentKey = mSelection->currentKey();
  const QList<ZRExploreKey> keys = mBasic->orderedKeys(mSelection);
  if (!currentKey.isValid() || keys.isEmpty()) return false;
  const int index = keys.indexOf(currentKey);
  int at = 0;
  if (direction < 0) {
    if (index < 2) return false;
    at = index - 1;
  } else {
    at = index < 0 ? 0 : index + 1;
  }
  int met = 0;
  for (; at >= 0 && at < keys.size(); at += direction) {
    if (!mBasic->isSelectable(keys.at(at))) continue;
    if (++met == columns) return select(keys.at(at));
  }
  return false;
}

bool BRCompareViewIterator::up() { return step(-1); }

bool BRCompareViewIterator::down() { return step(+1); }

bool BRCompareViewIterator::select(const ZRExploreKey& key) {
  if (!mBasic || mSelection == nullptr || !key.isValid()) return false;
  const ZRSelectionKeyStatePairList changes = mBasic->select(mSelection, ZRSelectionKeyStatePair(key, kZRSelectionStateSelected));
  if (changes.isEmpty()) return false;
  mSelection->applyChanges(changes, this);
  if (mCallbacks.selectionChanged) mCallbacks.selectionChanged();
  return true;
}

bool BRCompareViewIterator::deselect(const ZRExploreKey& key) {
  if (!mBasic || mSelection == nullptr || !key.isValid()) return false;
  // The last selected photo cannot be deselected, so this never empties the selection.
  if (mSelection->selectedKeys().size() <= 1) return false;
  const ZRSelectionKeyStatePairList changes = mBasic->deselect(mSelection, key);
  if (changes.isEmpty()) return false;
  mSelection->applyChanges(changes, this);
  if (mCallbacks.selectionChanged) mCallbacks.selectionChanged();
  return true;
}
