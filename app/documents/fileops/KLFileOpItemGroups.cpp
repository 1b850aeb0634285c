/*
 * Applies the group operations across a whole file operation, keeping the order of the groups.
 * Queries join or combine the groups' answers, while the copying, flipping and loading methods
 * build a new list. New groups go straight into mGroups with the reference they were created with;
 * addItem instead adds one for a group its caller also holds.
 */
#include "KLFileOpItemGroups.h"

KLFileOpItemGroups::~KLFileOpItemGroups() {
  for (KLFileOpItemGroup* group : mGroups) group->Release();
}

void KLFileOpItemGroups::addItem(KLFileOpItemGroup* group) {
  if (group == nullptr) return;
  group->AddRef();
  mGroups.append(group);
}

int KLFileOpItemGroups::getVisibleCount() const {
  int visible = 0;
  for (const KLFileOpItemGroup* group : mGroups) visible += group->getVisibleCount();
  return visible;
}

QList<ZRQtPath> KLFileOpItemGroups::paths() const {
  QList<ZRQtPath> folders;
  for (const KLFileOpItemGroup* group : mGroups)
    for (const ZRQtPath& folder : group->paths())
      if (!folders.contains(folder)) folders.append(folder);
  return folders;
}

QList<ZRQtPath> KLFileOpItemGroups::finalPaths() const {
  QList<ZRQtPath> destinations;
  for (const KLFileOpItemGroup* group : mGroups) destinations += group->finalPaths();
  return destinations;
}

QList<ZRQtPath> KLFileOpItemGroups::fullPaths(KLFileOpItemRole role) const {
  QList<ZRQtPath> sources;
  for (const KLFileOpItemGroup* group : mGroups) sources += group->fullPaths(role);
  return sources;
}

KLFileOpItemGroups* KLFileOpItemGroups::createFlippedItems() const {
  auto* flipped = new KLFileOpItemGroups();
  // createFlippedItems returns a group with one reference, which the new list keeps; an AddRef
  // here would leak the group.
  for (const KLFileOpItemGroup* group : mGroups) flipped->mGroups.append(group->createFlippedItems());
  return flipped;
}

KLFileOpItemGroups* KLFileOpItemGroups::createCopyNoChildren() const {
  auto* copy = new KLFileOpItemGroups();
  for (const KLFileOpItemGroup* group : mGroups) copy->mGroups.append(group->createCopyNoChildren());
  return copy;
}

bool KLFileOpItemGroups::itemsExist(KLFileOpExistType type) const {
  for (const KLFileOpItemGroup* group : mGroups)
    if (!group->itemsExist(type)) return false;
  return true;
}

// Not the opposite of itemsExist: with one group complete and another missing a file, both return
// false. A group lacking just one of its items counts as not existing here, while a group without
// items counts as existing and makes this false.
bool KLFileOpItemGroups::itemsDoNotExist(KLFileOpExistType type) const {
  if (mGroups.isEmpty()) return false;
  for (const KLFileOpItemGroup* group : mGroups)
    if (group->itemsExist(type)) return false;
  return true;
}

KLFileOpItemGroups* KLFileOpItemGroups::loadPath(const ZRQtPath& path, KLFileOpItemRole role,
                                                 const ZRQtPath& destinationFolder) {
  auto* groups = new KLFileOpItemGroups();
  auto* group = new KLFileOpItemGroup();
  // The false is the keep-source flag, so items loaded this way start out free to leave their
  // place.
  group->loadPath(path, role, destinationFolder, false);
  groups->mGroups.append(group);
  return groups;
}

KLFileOpItemGroups* KLFileOpItemGroups::loadFromPaths(const QList<ZRQtPath>& paths) {
  auto* groups = new KLFileOpItemGroups();
  for (const ZRQtPath& path : paths) {
    auto* group = new KLFileOpItemGroup();
    group->loadPath(path, kFileOpRolePrimary, ZRQtPath(), false);
    groups->mGroups.append(group);
  }
  return groups;
}
