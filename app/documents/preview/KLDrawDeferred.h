// KLDrawDeferred: the loader of pixel tiles. For each tile set of a layout, while not
// stopped, it loads the native tiles its items wait for and posts the set's canvas
// rectangle as updated when nothing of the set is left to render. It sleeps as long as each
// load took, so loading takes about half of one processor.
#pragma once

#include <HBX/HBXDrawDeferred.h>

class BaseTileSet;
class KLDrawMgr;

class KLDrawDeferred : public HBXDrawDeferred {
 public:
  // Posts the sets it loaded to `manager`, which outlives it.
  explicit KLDrawDeferred(KLDrawMgr& manager);
  int32_t draw(HBXDoc* doc, BaseTileColumnSet* tiles) override;
  // True when no item of the set waits for rendering and the drawer was not stopped.
  bool runTileSet(BaseTileSet* tileSet);

 private:
  KLDrawMgr& mManager;
};
