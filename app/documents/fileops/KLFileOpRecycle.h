// KLFileOpRecycle: moves files and folders to the trash. Each photo first saves its
// catalogue records and settings (and those of everything below a folder), so that undoing
// brings them back, then loses them with the file. A group whose photo the trash refuses,
// or whose records could not be saved, stays where it is whole (its sidecars with it, its
// records and settings untouched); such groups are counted and reported when the others
// are done, and what did go to the trash can still be undone. A photo's sidecars go to the
// trash with it as they are; its records and settings are removed once they are there, so
// the settings sidecar is never rewritten on its way. Links are moved, never followed.
#pragma once

#include "KLFileOp.h"

class KLFileOpRecycle : public KLFileOp {
  Q_OBJECT

 public:
  KLFileOpRecycle(const KLFileOpServices& services, KLFileOpItemGroups* groups) : KLFileOp(services, kFileOpCmdRecycle, groups) {}

 protected:
  int32_t doFileOpSelf(KLFileOpItemGroup* group, int index) override;
  int32_t doFileOpEnd() override;

 private:
  // The group's items into the trash; `photo` receives the primary item's former path
  // once it is there.
  int32_t recycleItems(KLFileOpItemGroup* group, int index, ZRQtPath& photo);

  int32_t mFirstKept = 0;  // the code of the first group that stayed
};
