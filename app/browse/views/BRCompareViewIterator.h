// BRCompareViewIterator: the arrow keys and clicks of the compare view as selection
// changes: next and previous photo, one layout row up or down, select and deselect. The
// stepping is the widget set's basic selection iterator's; the changes are applied to the
// browser's selection (through its change policy) and the compare controller is told.
// Everything it needs of the controller comes through the callbacks record. Main thread.
#pragma once

#include "IBRSelectionIterator.h"

#include <ZRQtExplore/ZRExploreKey.h>

#include <QList>

#include <functional>
#include <memory>

class IZRSelection;
class ZRBasicSelectionIterator;

struct IBRCompareViewIteratorToControllerCallbacks {
  std::function<QList<ZRExploreKey>(IZRSelection*)> selectionKeys;
  std::function<int()> columnCount;
  std::function<bool(const ZRExploreKey&)> isSelectable;
  std::function<void()> selectionChanged;
  std::function<QList<ZRExploreKey>()> allKeys;
};

class BRCompareViewIterator : public IBRSelectionIterator {
 public:
  // `selection` is not owned (it lives as long as the iterator); the callbacks record is
  // the controller's.
  BRCompareViewIterator(IZRSelection* selection, IBRCompareViewIteratorToControllerCallbacks& callbacks);
  ~BRCompareViewIterator() override;

  bool findSelectableItem();
  bool next() override;
  bool prev() override;
  bool up() override;
  bool down() override;
  bool beginning() override { return false; }
  bool ending() override { return false; }
  bool select(const ZRExploreKey& key) override;
  bool deselect(const ZRExploreKey& key) override;
  ZRExploreKey current() const;

 private:
  // The c-th selectable key from the current one in the direction (-1 up, +1 down).
  bool step(int direction);

  IBRCompareViewIteratorToControllerCallbacks& mCallbacks;
  std::unique_ptr<ZRBasicSelectionIterator> mBasic;
  IZRSelection* mSelection;
};
