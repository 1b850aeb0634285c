// KLFileOpMove: moves files and folders whole into the groups' destination folders (or to
// each item's own destination, which is how an undo moves them back); the catalogue records
// and settings follow. Nothing at a destination is ever replaced except what the user chose
// to replace, and that goes to the trash first. Items without a source (an undo of what
// never moved) are passed over.
#pragma once

#include "KLFileOp.h"

class KLFileOpMove : public KLFileOp {
  Q_OBJECT

 public:
  KLFileOpMove(const KLFileOpServices& services, KLFileOpItemGroups* groups) : KLFileOp(services, kFileOpCmdMove, groups) {}

 protected:
  int32_t doFileOpSelf(KLFileOpItemGroup* group, int index) override;
};
