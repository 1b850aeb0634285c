// KLFileOpRecycle: moves files and folders to the trash. Each photo first saves its
// catalogue records and settings (and those of everything below a folder), so that undoing
// brings them back, then loses them with the file. A group whose photo the trash refuses,
// or whose records could not be saved, stays where it is whole (its sidecars with it, its
// records and settings untouched); such groups are counted and reported when the others
// are done, and what did go to the trash can still be undone. Links are moved, never
// followed.
#pragma once

#include "KLFileOp.h"

class KLFileOpRecycle : public KLFileOp {
  Q_OBJECT

 public:
  explicit KLFileOpRecycle(KLFileOpItemGroups* groups) : KLFileOp(kFileOpCmdRecycle, groups) {}

 protected:
  int32_t doFileOpSelf(KLFileOpItemGroup* group, int index) override;
  int32_t doFileOpEnd() override;

 private:
  int32_t mFirstKept = 0;  // the code of the first group that stayed
};
