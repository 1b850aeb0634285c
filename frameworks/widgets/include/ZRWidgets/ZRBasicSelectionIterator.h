// ZRBasicSelectionIterator: steps the current key of a selection. It computes changes and
// leaves applying them to the caller (IZRSelection::applyChanges), so the caller decides
// when, and the browser's selection-change policy still has the last word.
//
// The keys it walks are the keys function's answer for the selection (the selection's own
// selected keys when no function is set), in that order; keys the selectable function
// refuses are stepped over. Nothing wraps: next at the last key gives no change.
//
// Changes use the states of EZRSelectionState: a key that stops being current stays
// selected (1); the new current key is 2; a deselected key is 0.
#pragma once

#include <ZRWidgets/ZRSelectionKeyStatePair.h>
#include <ZRWidgets/ZRWidgetsExport.h>

#include <ZRQtExplore/ZRExploreKey.h>

#include <QList>

#include <functional>

class IZRSelection;

class ZRWIDGETS_EXPORT ZRBasicSelectionIterator {
 public:
  typedef std::function<QList<ZRExploreKey>(IZRSelection*)> KeysFunction;
  typedef std::function<bool(const ZRExploreKey&)> SelectableFunction;

  ZRBasicSelectionIterator() = default;
  virtual ~ZRBasicSelectionIterator() = default;

  void setKeysFunction(KeysFunction function) { mKeys = std::move(function); }
  void setSelectableFunction(SelectableFunction function) { mSelectable = std::move(function); }

  // The current key moves to the next (previous) selectable key of the ordered keys; no
  // change at the end (start). With no current key in the list, next starts at the first
  // key and previous at the last.
  virtual ZRSelectionKeyStatePairList next(IZRSelection* selection);
  virtual ZRSelectionKeyStatePairList previous(IZRSelection* selection);
  // A pair of state 1 or 2 selects its key and makes it current (the old current key stays
  // selected); nothing when it is current already or not selectable. A pair of state 0 is
  // deselect.
  virtual ZRSelectionKeyStatePairList select(IZRSelection* selection, const ZRSelectionKeyStatePair& pair);
  // Deselects a selected key; when it was current, the next selectable selected key (else
  // the previous one) becomes current. Nothing for a key that is not selected.
  virtual ZRSelectionKeyStatePairList deselect(IZRSelection* selection, const ZRExploreKey& key);

  virtual QList<ZRExploreKey> orderedKeys(IZRSelection* selection);
  virtual bool isSelectable(const ZRExploreKey& key);
  virtual ZRExploreKey currentKey(IZRSelection* selection);

 private:
  ZRSelectionKeyStatePairList stepTo(IZRSelection* selection, int direction);

  KeysFunction mKeys;
  SelectableFunction mSelectable;
};
