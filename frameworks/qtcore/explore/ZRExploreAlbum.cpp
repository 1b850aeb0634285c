/*
 * An album item: it copies itself and takes children in bulk, leaving the fields and the child
 * checks to the base class.
 */
#include <ZRQtExplore/ZRExploreAlbum.h>

#include <ZRQtExplore/ZRExploreItemLocker.h>

ZRExploreAlbum::ZRExploreAlbum() : ZRExploreBaseItem(kExploreItemTypeAlbum) {}

ZRExploreAlbum::~ZRExploreAlbum() = default;

ZRExploreBaseItem* ZRExploreAlbum::createCopy() const {
  ZRExploreItemLocker lock(this);
  auto* copy = new ZRExploreAlbum();
  copy->copyBaseFrom(*this);
  return copy;
}

// Returns how many keys were new: a valid key given twice to an empty album counts once.
int32_t ZRExploreAlbum::addItems(const QList<ZRExploreKey>& keys) {
  ZRExploreItemLocker lock(this);
  int32_t added = 0;
  for (const ZRExploreKey& key : keys)
    if (addChild(key)) ++added;
  return added;
}
