// ZRExploreSmartAlbumProxy: the catalogue item that stands for a saved smart album (item
// type 5) where the browser needs an item (overviews, previews, publishing): its key is
// "smart:" and the smart album's guid, its guid the smart album's, its name the smart
// album's name, and it carries a copy of the smart album's criteria.
//
// Made over saved criteria (their id set) and stored with ZRExploreService::update; the
// catalogue refuses one whose guid names no saved smart album. Read back with readCopy
// (by key, or by the smart album's name). Renaming and deleting the smart album renames
// and removes its proxy too.
#pragma once

#include <ZRQtExplore/ZRExploreBaseItem.h>
#include <ZRQtExplore/ZRExploreSearchParams.h>

class ZRQTEXPLORE_EXPORT ZRExploreSmartAlbumProxy : public ZRExploreBaseItem {
 public:
  ZRExploreSmartAlbumProxy();
  // Over the criteria (borrowed; copied): key, guid and name from their id and name.
  explicit ZRExploreSmartAlbumProxy(const ZRExploreSearchParams* params);
  ZRExploreBaseItem* createCopy() const override;

  // The key of the proxy of the smart album with the guid ("smart:" and the guid).
  static ZRExploreKey keyForGuid(const QString& guid);

  // +1: a copy of the criteria.
  ZRExploreSearchParams* createParamsCopy() const;
  void setParams(const ZRExploreSearchParams& params);

 protected:
  ~ZRExploreSmartAlbumProxy() override;

 private:
  ZRExploreSearchParams mParams;  // guarded by the item's lock
};
