// KLFileOpItemGroups: the ordered groups of one file operation.
//
// Reference counted (CBaseCore); holds one reference per group. The copies, the flipped
// lists and the lists of the static constructors are handed out with one reference.
#pragma once

#include "KLFileOpItemGroup.h"

#include <ZRCore/CBaseCore.h>
#include <ZRQtBase/ZRQtPath.h>

#include <QList>

class KLFileOpItemGroups : public CBaseCore {
 public:
  KLFileOpItemGroups() = default;

  // Retains the group.
  void addItem(KLFileOpItemGroup* group);
  KLFileOpItemGroup* itemAt(long index) const { return mGroups.value(static_cast<int>(index), nullptr); }
  long count() const { return mGroups.size(); }
  const QList<KLFileOpItemGroup*>& groups() const { return mGroups; }

  int getVisibleCount() const;
  // The folders of every item's source, each once, in order of first appearance.
  QList<ZRQtPath> paths() const;
  QList<ZRQtPath> finalPaths() const;
  QList<ZRQtPath> fullPaths(KLFileOpItemRole role) const;
  // +1: every group's createFlippedItems, in order.
  KLFileOpItemGroups* createFlippedItems() const;
  // +1: every group's createCopyNoChildren, in order.
  KLFileOpItemGroups* createCopyNoChildren() const;
  // Every group's items exist (true for an empty list).
  bool itemsExist(KLFileOpExistType type) const;
  // No group has all of its items existing (false for an empty list).
  bool itemsDoNotExist(KLFileOpExistType type) const;
  void dump() const {}

  // +1: one group holding one item for the path.
  static KLFileOpItemGroups* loadPath(const ZRQtPath& path, KLFileOpItemRole role, const ZRQtPath& destinationFolder);
  // +1: one group per path, each one primary item, no destination folder.
  static KLFileOpItemGroups* loadFromPaths(const QList<ZRQtPath>& paths);

 protected:
  ~KLFileOpItemGroups() override;

 private:
  QList<KLFileOpItemGroup*> mGroups;  // one reference each
};
