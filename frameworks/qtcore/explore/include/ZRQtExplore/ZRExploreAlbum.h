// ZRExploreAlbum: a named collection of photos kept in the catalogue; its children are the
// member keys in the album's order. Writing an album announces its Update with flag 0x4
// when members were added (hint key the first, keys all of them) and an Update with flag
// 0x8 when members were taken out.
#pragma once

#include <ZRQtExplore/ZRExploreBaseItem.h>

class ZRQTEXPLORE_EXPORT ZRExploreAlbum : public ZRExploreBaseItem {
 public:
  ZRExploreAlbum();
  ZRExploreBaseItem* createCopy() const override;

  // Members: added at the end unless present; the number added or removed.
  int32_t addItem(const ZRExploreKey& key) { return addChild(key) ? 1 : 0; }
  int32_t addItems(const QList<ZRExploreKey>& keys);
  int32_t removeItem(const ZRExploreKey& key) { return removeChild(key) ? 1 : 0; }
  // The same, with the member's guid as callers hold it (the key decides).
  int32_t addItem(const ZRExploreKey& key, const QString&) { return addItem(key); }
  int32_t removeItem(const ZRExploreKey& key, const QString&) { return removeItem(key); }
  int32_t count() const { return childCount(); }

 protected:
  ~ZRExploreAlbum() override;
};
