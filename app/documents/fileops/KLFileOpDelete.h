// KLFileOpDelete: deletes files and folders for good, with the catalogue records and
// settings of everything deleted (below a folder too). Links are removed, never followed.
// As the undo of a copy or a new folder (undoing), settings sidecars that were at their
// place before are left, and what the copy replaced comes back out of the trash. Items
// without a source are passed over.
#pragma once

#include "KLFileOp.h"

class KLFileOpDelete : public KLFileOp {
  Q_OBJECT

 public:
  KLFileOpDelete(const KLFileOpServices& services, KLFileOpItemGroups* groups, bool undoing)
      : KLFileOp(services, kFileOpCmdDelete, groups) {
    mModeFlag = undoing;
  }

 protected:
  int32_t doFileOpSelf(KLFileOpItemGroup* group, int index) override;
};
