/*
 * Works out which changes a step, a select or a deselect calls for and returns them as key and
 * state pairs, without applying them to the selection. Steps walk the ordered keys and end in
 * select, which moves the most-selected state to the new key. An empty list means there is nothing
 * to change.
 */
#include <ZRWidgets/ZRBasicSelectionIterator.h>

#include <ZRWidgets/IZRSelection.h>

// mKeys, when set, supplies the order to walk; otherwise the walk covers only the keys already
// selected.
QList<ZRExploreKey> ZRBasicSelectionIterator::orderedKeys(IZRSelection* selection) {
  if (!selection) return {};
  return mKeys ? mKeys(selection) : selection->selectedKeys();
}

bool ZRBasicSelectionIterator::isSelectable(const ZRExploreKey& key) {
  return key.isValid() && (!mSelectable || mSelectable(key));
}

ZRExploreKey ZRBasicSelectionIterator::currentKey(IZRSelection* selection) {
  return selection ? selection->currentKey() : ZRExploreKey();
}

ZRSelectionKeyStatePairList ZRBasicSelectionIterator::stepTo(IZRSelection* selection, int direction) {
  const QList<ZRExploreKey> keys = orderedKeys(selection);
  if (keys.isEmpty()) return {};
  const ZRExploreKey current = currentKey(selection);
  int index = keys.indexOf(current);
  // With no current key in the list, a forward step starts at -1 and tries index 0 first; a
  // backward step over 5 keys starts at 5 and tries index 4 first.
  if (index < 0) index = direction > 0 ? -1 : keys.size();
  for (int i = index + direction; i >= 0 && i < keys.size(); i += direction) {
    if (isSelectable(keys.at(i))) return select(selection, ZRSelectionKeyStatePair(keys.at(i), kZRSelectionStateMostSelected));
  }
  return {};
}

ZRSelectionKeyStatePairList ZRBasicSelectionIterator::next(IZRSelection* selection) { return stepTo(selection, 1); }

ZRSelectionKeyStatePairList ZRBasicSelectionIterator::previous(IZRSelection* selection) {
  return stepTo(selection, -1);
}

ZRSelectionKeyStatePairList ZRBasicSelectionIterator::select(IZRSelection* selection,
                                                             const ZRSelectionKeyStatePair& pair) {
  if (!selection) return {};
  if (!pair.isSelected()) return deselect(selection, pair.key);
  if (!isSelectable(pair.key)) return {};
  // The old current key stays selected and only loses the most-selected state, so one key at most
  // holds it. Choosing the current key again changes nothing.
  const ZRExploreKey current = currentKey(selection);
  if (current == pair.key) return {};
  ZRSelectionKeyStatePairList changes;
  if (current.isValid()) changes.append(ZRSelectionKeyStatePair(current, kZRSelectionStateSelected));
  changes.append(ZRSelectionKeyStatePair(pair.key, kZRSelectionStateMostSelected));
  return changes;
}

ZRSelectionKeyStatePairList ZRBasicSelectionIterator::deselect(IZRSelection* selection, const ZRExploreKey& key) {
  if (!selection || !key.isValid()) return {};
  const QList<ZRExploreKey> selected = selection->selectedKeys();
  if (!selected.contains(key)) return {};
  ZRSelectionKeyStatePairList changes;
  changes.append(ZRSelectionKeyStatePair(key, kZRSelectionStateNotSelected));
  if (currentKey(selection) != key) return changes;
  // The current key leaves: the next selected key that may be current takes its place,
  // else the one before it.
  const QList<ZRExploreKey> keys = orderedKeys(selection);
  const int index = keys.indexOf(key);
  auto candidate = [&](int i) {
    const ZRExploreKey& other = keys.at(i);
    return other != key && selected.contains(other) && isSelectable(other);
  };
  // With A, B and C selected and B current, removing B makes C current, or A when C may not be.
  for (int i = index + 1; index >= 0 && i < keys.size(); ++i) {
    if (candidate(i)) {
      changes.append(ZRSelectionKeyStatePair(keys.at(i), kZRSelectionStateMostSelected));
      return changes;
    }
  }
  // A key missing from the ordered list has index -1: the forward loop is skipped and this one
  // scans the whole list from its end.
  for (int i = (index >= 0 ? index : keys.size()) - 1; i >= 0; --i) {
    if (candidate(i)) {
      changes.append(ZRSelectionKeyStatePair(keys.at(i), kZRSelectionStateMostSelected));
      return changes;
    }
  }
  return changes;
}
