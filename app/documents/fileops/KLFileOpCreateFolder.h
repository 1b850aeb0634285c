// KLFileOpCreateFolder: makes the new folder of its one group (the first item's source).
// A name that is taken fails with EEXIST and leaves nothing recorded, so no undo ever takes
// away a folder the operation did not make.
#pragma once

#include "KLFileOp.h"

class KLFileOpCreateFolder : public KLFileOp {
  Q_OBJECT

 public:
  KLFileOpCreateFolder(const KLFileOpServices& services, KLFileOpItemGroups* groups) : KLFileOp(services, kFileOpCmdCreateFolder, groups) {}

 protected:
  int32_t doFileOpSelf(KLFileOpItemGroup* group, int index) override;
};
