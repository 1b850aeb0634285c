// PCStackLoadArchiveDelegate: what loading a settings archive may add to a stack. A local
// adjustment bundle belongs to the adjustment group only: one found inside the effects
// group (a misplaced bundle of an archive made elsewhere) is dropped. Reference counted.
#pragma once

#include <ZRQtStack/IZRCoreStackLoadArchiveDelete.h>

class PCStackLoadArchiveDelegate : public IZRCoreStackLoadArchiveDelete {
 public:
  PCStackLoadArchiveDelegate() = default;

  bool shouldAddNode(ZRCoreStackNode* parent, ZRCoreStackNode* node) override;

 protected:
  ~PCStackLoadArchiveDelegate() override = default;
};
