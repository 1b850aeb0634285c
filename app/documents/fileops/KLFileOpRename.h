// KLFileOpRename: gives each group's items the new name at the group's index in the new
// paths (a photo's sidecars take its new base name and keep their own extensions); in
// reverse it takes each item back to where it was. Every group is tried even after another
// failed; a group stops at its first failing item, so sidecars never part from their photo.
// Only what was renamed is recorded, and a reverse rename deletes only a copy the forward
// rename made. Failures are logged one line per group and counted for the report.
#pragma once

#include "KLFileOp.h"

#include <QList>

class KLFileOpRename : public KLFileOp {
  Q_OBJECT

 public:
  KLFileOpRename(const KLFileOpServices& services, KLFileOpItemGroups* groups, const QList<ZRQtPath>& newPaths, bool reverse)
      : KLFileOp(services, kFileOpCmdRename, groups), mNewPaths(newPaths) {
    mModeFlag = reverse;
  }

  const QList<ZRQtPath>& newPaths() const { return mNewPaths; }
  // Where the item goes for the new path (reverse, `useExisting`: its destination).
  static int32_t createDestPath(const KLFileOpItem* item, const ZRQtPath& newPath, ZRQtPath& destination,
                                bool useExisting);

  void reportError(int32_t code, const QString& operation) override;

 protected:
  int32_t doFileOp() override;
  int32_t doFileOpSelf(KLFileOpItemGroup* group, int index) override;

 private:
  QList<ZRQtPath> mNewPaths;
};
