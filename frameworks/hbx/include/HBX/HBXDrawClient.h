// HBXDrawClient: a module's renderer of filtered tiles, installed in the application's
// deferred-drawing manager (HBXDrawMgr::setDrawClient), which keeps a reference while it is
// installed. Called on the main thread, except createDrawDeferred's drawer, which draws on
// the manager's worker thread.
#pragma once

#include <HBX/HBXExport.h>

#include <stdint.h>

class BaseTileColumnSet;
class HBXDrawDeferred;

class HBX_EXPORT HBXDrawClient {
 public:
  virtual ~HBXDrawClient() = default;
  virtual int32_t AddRef() = 0;
  virtual int32_t Release() = 0;
  // Whether the module has rendered the layer's tile at the mip level.
  virtual bool isTileComplete(int32_t layerID, int32_t mipLevel, int32_t tileRow, int32_t tileColumn) = 0;
  virtual void setTileComplete(int32_t layerID, int32_t mipLevel, int32_t tileRow, int32_t tileColumn) = 0;
  // +1: a drawer that renders the layout's tiles that wait for the module.
  virtual HBXDrawDeferred* createDrawDeferred(BaseTileColumnSet* tiles, int32_t mipLevel) = 0;
};
