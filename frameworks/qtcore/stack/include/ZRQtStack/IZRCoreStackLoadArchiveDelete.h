// IZRCoreStackLoadArchiveDelete (the name as the callers spell it): decides, node by node,
// whether loading an archive adds a node to its parent. Asked for every group, bundle and
// mask bundle after the node was read; a node it refuses is dropped without an error. The
// base accepts every node. Reference counted.
#pragma once

#include <ZRQtStack/ZRQtStackExport.h>

#include <ZRCore/CBaseCore.h>

class ZRCoreStackNode;

class ZRQTSTACK_EXPORT IZRCoreStackLoadArchiveDelete : public CBaseCore {
 public:
  IZRCoreStackLoadArchiveDelete();

  // Whether `node` joins `parent`: true.
  virtual bool shouldAddNode(ZRCoreStackNode* parent, ZRCoreStackNode* node);

 protected:
  ~IZRCoreStackLoadArchiveDelete() override;
};
