// IFilmstripFollower: the filmstrip as its leader (IFilmstripLeader) notifies it. The
// leader calls these on the main thread when what the filmstrip shows must change.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <ZRQtExplore/ZRExploreKey.h>

class ZRWIDGETS_EXPORT IFilmstripFollower {
 public:
  virtual ~IFilmstripFollower();

  // The leader's data set changed (a new search, filter or sort): reload all items.
  virtual void datasetChanged() = 0;
  // A new thumbnail of the key is ready (or being resized).
  virtual void imageReady(const ZRExploreKey& key) = 0;
  // The key's item changed (its photo, or its preview failed).
  virtual void itemChanged(const ZRExploreKey& key) = 0;
  // The key's metadata badges changed.
  virtual void metadataChanged(const ZRExploreKey& key) = 0;
  // An item's key was replaced (a renamed or moved photo).
  virtual void rekeyed(const ZRExploreKey& oldKey, const ZRExploreKey& newKey) = 0;
};
