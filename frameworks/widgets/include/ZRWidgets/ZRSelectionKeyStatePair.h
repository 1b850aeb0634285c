// ZRSelectionKeyStatePair: one key and the selection state it has or is to have. Lists of
// pairs describe a selection (a browser's getBrowserSelection) and changes to one (what a
// selection iterator asks IZRSelection::applyChanges to do). A plain value.
#pragma once

#include <ZRWidgets/EZRSelectionState.h>

#include <ZRQtExplore/ZRExploreKey.h>

#include <QList>
#include <QMetaType>

struct ZRSelectionKeyStatePair {
  ZRSelectionKeyStatePair() = default;
  ZRSelectionKeyStatePair(const ZRExploreKey& inKey, EZRSelectionState inState) : key(inKey), state(inState) {}

  bool isSelected() const { return state != kZRSelectionStateNotSelected; }
  bool operator==(const ZRSelectionKeyStatePair& other) const { return key == other.key && state == other.state; }
  bool operator!=(const ZRSelectionKeyStatePair& other) const { return !(*this == other); }

  ZRExploreKey key;
  EZRSelectionState state = kZRSelectionStateNotSelected;
};

typedef QList<ZRSelectionKeyStatePair> ZRSelectionKeyStatePairList;

Q_DECLARE_METATYPE(ZRSelectionKeyStatePair)
