// KLFileOpRestoreRecycle: takes the items of a move to the trash back out of it (the groups
// that move processed: each item's source its former place, its destination its place in
// the trash), with their catalogue records and settings. Items that did not go to the
// trash are passed over; an item never replaces what appeared at its former place since
// (EEXIST).
#pragma once

#include "KLFileOp.h"

class KLFileOpRestoreRecycle : public KLFileOp {
  Q_OBJECT

 public:
  KLFileOpRestoreRecycle(const KLFileOpServices& services, KLFileOpItemGroups* groups) : KLFileOp(services, kFileOpCmdRestoreRecycle, groups) {}

 protected:
  bool createPreflightItems() override;
  int32_t doFileOpSelf(KLFileOpItemGroup* group, int index) override;

 private:
  using KLFileOp::createPreflightItems;
};
