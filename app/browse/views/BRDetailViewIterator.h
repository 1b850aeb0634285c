// BRDetailViewIterator: which photos the detail view steps through and which one is
// current. With several photos selected in the grid it walks the selection, wrapping at
// its ends; otherwise it walks every photo of the grid in display order and moves the
// grid's selection with it. Containers (folders) are never current and are stepped over.
//
// Threads: the main thread changes the iterator (selection changes, steps, removals); the
// detail view's preview callbacks read neighbours from the preview service's threads, and
// the core view reads through the adapter. mLock guards the list, the index, the current
// key, the flags and the location: every change takes it for writing, every read for
// reading. It is not recursive, so no operation calls another locking operation while
// holding it, and the signals are sent after it is given back.
#pragma once

#include "BRDetailViewIteratorGrid.h"

#include <ZRQtExplore/ZRExploreKey.h>
#include <ZRQtBase/ZRQtPath.h>

#include <QList>
#include <QObject>
#include <shared_mutex>

#include <memory>

class BRGridController;
class BRModelAdaptor;

// The core view's reading interface of an iterator.
class IZRQtCoreViewIterator {
 public:
  virtual ~IZRQtCoreViewIterator() = default;
  virtual ZRExploreKey current() = 0;
  virtual QList<ZRExploreKey> getNextNKeys(int n, const ZRExploreKey& key) = 0;
  virtual QList<ZRExploreKey> getPreviousNKeys(int n, const ZRExploreKey& key) = 0;
  virtual ZRQtPath pathForIteratorItem(const ZRExploreKey& key) = 0;
  virtual int currentDirection() = 0;
};

class BRDetailViewIterator : public QObject {
  Q_OBJECT

 public:
  class ViewIteratorAdapter : public IZRQtCoreViewIterator {
   public:
    explicit ViewIteratorAdapter(BRDetailViewIterator* iterator) : mIterator(iterator) {}
    ZRExploreKey current() override { return mIterator->current(); }
    QList<ZRExploreKey> getNextNKeys(int n, const ZRExploreKey& key) override { return mIterator->getNextNKeys(n, key); }
    QList<ZRExploreKey> getPreviousNKeys(int n, const ZRExploreKey& key) override {
      return mIterator->getPreviousNKeys(n, key);
    }
    ZRQtPath pathForIteratorItem(const ZRExploreKey& key) override { return mIterator->pathForIteratorItem(key); }
    int currentDirection() override;

   private:
    BRDetailViewIterator* mIterator;
  };

  BRDetailViewIterator(BRGridController* grid, BRModelAdaptor* model, QObject* parent = nullptr);
  // Over a grid of the caller's (tests).
  explicit BRDetailViewIterator(std::unique_ptr<BRDetailViewIteratorGrid> grid, QObject* parent = nullptr);
  ~BRDetailViewIterator() override;

  void clear();
  void reset(bool emitChange);

  ZRExploreKey current() const;
  bool isValid() const;
  // Makes the key current when the list holds it (the last match); whether it did.
  bool setCurrent(const ZRExploreKey& key, bool emitChange);
  void setCurrentIndex(int index);
  ZRExploreKey next(bool emitChange);
  ZRExploreKey previous(bool emitChange);

  bool hasNext() const;
  bool hasPrevious() const;
  bool atEnd() const;
  bool atStart() const;
  bool wantEvents() const { return true; }
  bool showable(const ZRExploreKey& key) const;
  int showableCount() const;
  int totalCount() const;
  int lastIndex() const;
  bool controllerHasMultiSelection() const;
  bool noMultiSelectItemsLeft() const;
  bool isMultiSelection() const;
  QList<ZRExploreKey> keys() const;

  // Up to n showable keys after (before) `key`, nearest first; from the current photo for
  // the invalid key; none without a current photo.
  QList<ZRExploreKey> getNextNKeys(int n, const ZRExploreKey& key) const;
  QList<ZRExploreKey> getPreviousNKeys(int n, const ZRExploreKey& key) const;
  ZRExploreKey getNextKey(const ZRExploreKey& key) const;
  ZRExploreKey getPreviousKey(const ZRExploreKey& key) const;

  // The shown photo leaves the selection; `nothingLeft` when no photo is left to show.
  void deselectCurrent(bool& nothingLeft);
  void removeKeyFromIterator(const ZRExploreKey& key);
  void rekey(const ZRExploreKey& oldKey, const ZRExploreKey& newKey);
  ZRQtPath pathForIteratorItem(const ZRExploreKey& key) const;

  IZRQtCoreViewIterator* adapter() { return &mAdapter; }

 public slots:
  void onSelectionChanged();

 signals:
  void imageChanged(ZRExploreKey key);
  void emptySelection();

 private:
  // The search functions expect mLock to be held.
  int computeNextValidIndex(int start, bool wrap) const;
  int computePreviousValidIndex(int start, bool clamp) const;
  int firstShowable() const { return computeNextValidIndex(0, true); }
  int lastShowable() const { return computePreviousValidIndex(mKeys.size(), true); }
  bool showableLocked(const ZRExploreKey& key) const;
  // Steps with mLock held for writing; the photo made current.
  ZRExploreKey nextLocked();
  ZRExploreKey previousLocked();
  void finishStepLocked();
  bool noMultiSelectItemsLeftLocked() const;
  void leaveMultiSelectionLocked();

  std::unique_ptr<BRDetailViewIteratorGrid> mGrid;
  QList<ZRExploreKey> mKeys;
  int mIndex = -1;
  ZRExploreKey mCurrent;
  bool mMultiSelection = false;
  int mDirection = 1;
  ZRExploreKey mLocation;
  mutable std::shared_mutex mLock;  // guards everything above
  ViewIteratorAdapter mAdapter{this};
  QMetaObject::Connection mSelectionConnection;
};
