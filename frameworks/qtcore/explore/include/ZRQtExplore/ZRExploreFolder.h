// ZRExploreFolder: a catalogued folder, or a virtual overview container (setVirtual) that
// holds the keys it is given. A folder's children are the catalogued items inside it, by
// name; a virtual container's children are stored as given.
#pragma once

#include <ZRQtExplore/ZRExploreBaseItem.h>

class ZRQTEXPLORE_EXPORT ZRExploreFolder : public ZRExploreBaseItem {
 public:
  ZRExploreFolder();
  ZRExploreBaseItem* createCopy() const override;

  // The image drawn over the folder's icon; empty for most folders.
  QString overlayPath() const;
  void setOverlayPath(const QString& path);

 protected:
  ~ZRExploreFolder() override;

 private:
  QString mOverlayPath;
};
