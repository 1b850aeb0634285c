// BRCompareViewItems: the photos of the compare view, by catalogue key, and which of them
// is the most selected. The compare controller keeps one set under its main lock and hands
// the view controller a copy after every change, so the view side never touches the
// controller's own items. No lock of its own. Reference counted; holds one reference to
// every item.
#pragma once

#include "BRCompareViewItem.h"

#include <ZRQtExplore/ZRExploreKey.h>

#include <ZRCore/CBaseCore.h>

#include <QMap>
#include <QString>

#include <vector>

class BRCompareViewItems : public CBaseCore {
 public:
  BRCompareViewItems() = default;

  // Takes one reference; callers add only keys that are not in the set yet.
  int32_t add(BRCompareViewItem* item);
  void remove(const ZRExploreKey& key);
  BRCompareViewItem* find(const ZRExploreKey& key) const;
  BRCompareViewItem* findByGlobalID(const QString& globalID) const;
  void markAllNotInUse();
  // The key becomes the most selected when the set holds it; else none is.
  void setMostSelected(const ZRExploreKey& key);
  BRCompareViewItem* mostSelectedItem() const;
  ZRExploreKey mostSelectedKey() const { return mMostSelectedKey; }
  // Appends the items in ascending positionIndex (lent).
  void itemsSortedByIndex(std::vector<BRCompareViewItem*>& items) const;
  int32_t createCopy(BRCompareViewItems*& out) const;
  void clear();
  int32_t count() const { return mItems.size(); }
  QList<BRCompareViewItem*> items() const { return mItems.values(); }

 protected:
  ~BRCompareViewItems() override;

 private:
  QMap<ZRExploreKey, BRCompareViewItem*> mItems;  // one reference each
  ZRExploreKey mMostSelectedKey;
};
