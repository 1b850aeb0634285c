/*
 * Builds and transforms the items that belong to one thing the user acted on. loadPath creates
 * items and prepares settings sidecars for their destination, the list methods gather paths in
 * item order, and createFlippedItems turns a finished group into the one that undoes it. The group
 * owns one reference per item, which its destructor gives back.
 */
#include "KLFileOpItemGroup.h"

#include "KLFileOpCorvaneTools.h"
#include "KLFileUtils.h"

KLFileOpItemGroup::~KLFileOpItemGroup() {
  for (KLFileOpItem* item : mItems) item->Release();
}

void KLFileOpItemGroup::loadPath(const ZRQtPath& path, KLFileOpItemRole role, const ZRQtPath& destinationFolder,
                                 bool keepSource) {
  auto* item = new KLFileOpItem();
  item->load(path, role);
  item->setKeepSource(keepSource);
  // Set before the sidecar branch below, which reads the member: a sidecar loaded with an empty
  // folder still uses the folder an earlier call gave the group.
  if (!destinationFolder.isEmpty()) mDestinationFolder = destinationFolder;
  if (role == kFileOpRoleSidecar && !path.isXMP() && path.isCorvane()) {
    auto* tools = new KLFileOpCorvaneTools();
    ZRQtPath destination;
    if (!mDestinationFolder.isEmpty()) {
      // Folder /b and sidecar /a/x.corvane give /b/x.corvane. Without a folder the destination
      // handed to initialize stays empty.
      destination = ZRQtPath(mDestinationFolder.text(), true);
      destination.append(path.filename(), false);
    }
    tools->initialize(path, destination);
    item->setSidecarTools(tools);
    tools->Release();
  }
  // The list takes over the reference from new, so there is no AddRef here, unlike in addItem,
  // where the caller keeps its own.
  mItems.append(item);
}

void KLFileOpItemGroup::addItem(KLFileOpItem* item) {
  if (item == nullptr) return;
  item->AddRef();
  mItems.append(item);
}

QList<ZRQtPath> KLFileOpItemGroup::paths() const {
  QList<ZRQtPath> folders;
  for (const KLFileOpItem* item : mItems) folders.append(item->path());
  return folders;
}

QList<ZRQtPath> KLFileOpItemGroup::finalPaths() const {
  QList<ZRQtPath> destinations;
  for (const KLFileOpItem* item : mItems) destinations.append(item->destination());
  return destinations;
}

QList<ZRQtPath> KLFileOpItemGroup::fullPaths(KLFileOpItemRole role) const {
  QList<ZRQtPath> sources;
  for (const KLFileOpItem* item : mItems) {
    if (item->fullPath().isEmpty()) continue;
    if (role != kFileOpRoleAny && item->role() != role) continue;
    sources.append(item->fullPath());
  }
  return sources;
}

int KLFileOpItemGroup::getVisibleCount() const {
  int visible = 0;
  // A photo with an XMP file and a settings sidecar counts as 1.
  for (const KLFileOpItem* item : mItems)
    if (!item->fullPath().isXMP() && !item->fullPath().isCorvane()) ++visible;
  return visible;
}

bool KLFileOpItemGroup::isFile() const {
  for (const KLFileOpItem* item : mItems)
    if (!item->isFile()) return false;
  return true;
}

bool KLFileOpItemGroup::itemsExist(KLFileOpExistType type) const {
  for (const KLFileOpItem* item : mItems) {
    const ZRQtPath& path = type == kFileOpExistDestination ? item->destination() : item->fullPath();
    if (!path.exists()) return false;
  }
  return true;
}

KLFileOpItemGroup* KLFileOpItemGroup::createCopyNoChildren() const {
  auto* copy = new KLFileOpItemGroup();
  for (const KLFileOpItem* item : mItems) copy->mItems.append(item->createCopyNoChildren());
  return copy;
}

KLFileOpItemGroup* KLFileOpItemGroup::createFlippedItems() const {
  auto* flipped = new KLFileOpItemGroup();
  for (const KLFileOpItem* item : mItems) {
    auto* turned = new KLFileOpItem();
    // An item moved from /a/x to /b/x becomes one from /b/x to /a/x. An item that got no
    // destination turns into one with an empty source, which marks it as having nothing to turn
    // back.
    turned->setSource(item->destination());
    turned->setRole(item->role());
    turned->setDestination(item->fullPath());
    if (item->destination().isCorvane()) {
      ZRQtPath sidecar = item->destination();
      QList<ZRQtPath> none;
      // Asked afresh at the place the sidecar is now, because the photos sharing it there can
      // differ from those at the old place.
      turned->setKeepSource(!KLFileUtils::canRemoveCorvaneSidecar(sidecar, none));
    } else {
      turned->setKeepSource(item->keepSource());
    }
    turned->setDone(item->done());
    // The same tools object goes along, so what initialize learned about the destination is still
    // known when the undo runs.
    turned->setSidecarTools(item->sidecarTools());
    if (!item->replacedInTrash().isEmpty()) {
      turned->setReplaced(item->replacedOriginal(), item->replacedInTrash(), item->replacedSnapshot());
      turned->setRestoresReplaced(true);
    }
    flipped->mItems.append(turned);
  }
  return flipped;
}

KLFileOpItem* KLFileOpItemGroup::findPrimaryFile() const {
  for (KLFileOpItem* item : mItems)
    if (item->role() == kFileOpRolePrimary) return item;
  return nullptr;
}
