// BRDetailViewIteratorGrid: what the detail view iterator reads and changes of the browse
// grid, and of the model adaptor that tells containers from photos. The ordinary one
// (BRDetailViewIteratorGrid::forGrid) goes to the grid controller and the model adaptor;
// tests give the iterator a grid of their own. Main thread, except that `isContainer` and
// `pathForKey` may be asked from any thread (the model adaptor answers from its own
// locked lists).
#pragma once

#include <ZRQtExplore/ZRExploreKey.h>
#include <ZRQtBase/ZRQtPath.h>

#include <QList>
#include <QObject>

#include <functional>
#include <memory>

class BRGridController;
class BRModelAdaptor;

class BRDetailViewIteratorGrid {
 public:
  virtual ~BRDetailViewIteratorGrid() = default;

  // +1 on the grid and the model (neither owned; either may be null, which answers
  // nothing).
  static std::unique_ptr<BRDetailViewIteratorGrid> forGrid(BRGridController* grid, BRModelAdaptor* model);

  // The container the grid shows.
  virtual ZRExploreKey browseLocation() const = 0;
  // Every key in display order; the selected ones in display order; the selected keys as
  // the grid lists them (its plain selection).
  virtual QList<ZRExploreKey> sortedKeys() const = 0;
  virtual QList<ZRExploreKey> sortedSelectionKeys() const = 0;
  virtual QList<ZRExploreKey> selectionKeys() const = 0;
  virtual int32_t selectionCount() const = 0;
  virtual ZRExploreKey currentItemKey() const = 0;
  virtual bool isContainer(const ZRExploreKey& key) const = 0;
  virtual ZRQtPath pathForKey(const ZRExploreKey& key) const = 0;

  // Selection changes: the NoEmit forms change the grid without its selection signal.
  virtual void clearSelectionNoEmit() = 0;
  virtual void setSelectedNoEmit(const ZRExploreKey& key, bool selected) = 0;
  virtual void setSelected(const ZRExploreKey& key, bool selected) = 0;

  // Connects `slot` to the grid's selection-changed signal; the connection.
  virtual QMetaObject::Connection connectSelectionChanged(QObject* receiver, std::function<void()> slot) = 0;
};
