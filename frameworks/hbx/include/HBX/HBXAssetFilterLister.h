// HBXAssetFilterLister: makes a texture and a border collection the lister through which the
// texture and border filters of the adjustment stack find their pictures
// (ZRCoreFilterAssets). A filter asks by kind, category and user flag; the lister answers
// the items of that category of the matching collection, each under the name the
// collection shows with its full-size file, so a name from an archive, a style or a legacy
// preset opens only a file the collection itself found.
//
// install holds one reference on each collection until it is replaced or removed; a null
// collection lists nothing for its kind. The lister runs on the render threads; the
// collections' look-ups take their own lock. install and remove run on the main thread.
#pragma once

#include <HBX/HBXExport.h>

class HBXAssetCollection;

class HBX_EXPORT HBXAssetFilterLister {
 public:
  // Installs the lister over the two collections (and so drops the filters' cached
  // pictures, which a reload of the collections may have replaced on disk).
  static void install(HBXAssetCollection* textures, HBXAssetCollection* borders);
  // Removes the filters' lister (this one's references go back with it): the filters then
  // find no picture.
  static void remove();
};
