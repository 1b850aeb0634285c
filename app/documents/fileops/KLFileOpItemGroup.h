// KLFileOpItemGroup: one thing the user acted on (a photo, another file or a folder) with
// the sidecars that travel with it, first the primary item and then its sidecars, the
// folder they go to, and what the preflight settled about name collisions.
//
// Reference counted (CBaseCore); holds one reference per item. Used by one thread at a
// time.
#pragma once

#include "KLFileOpItem.h"
#include "KLFileOpTypes.h"

#include <ZRCore/CBaseCore.h>
#include <ZRQtBase/ZRQtPath.h>

#include <QList>
#include <QString>

class KLFileOpItemGroup : public CBaseCore {
 public:
  KLFileOpItemGroup() = default;

  // Appends a new item for the path with the role and the keep-source flag. A non-empty
  // destination folder becomes the group's. A settings sidecar loaded as a sidecar gets
  // settings-sidecar tools, told whether a sidecar of its name is in the destination folder.
  void loadPath(const ZRQtPath& path, KLFileOpItemRole role, const ZRQtPath& destinationFolder, bool keepSource);
  // Retains the item.
  void addItem(KLFileOpItem* item);
  long count() const { return mItems.size(); }
  KLFileOpItem* itemAt(long index) const { return mItems.value(static_cast<int>(index), nullptr); }
  const QList<KLFileOpItem*>& items() const { return mItems; }

  // The folders of the items' sources, in item order.
  QList<ZRQtPath> paths() const;
  // The destinations of the items, in item order.
  QList<ZRQtPath> finalPaths() const;
  // The non-empty sources, of items of the role (0: every role).
  QList<ZRQtPath> fullPaths(KLFileOpItemRole role) const;
  // Items that are neither XMP nor settings sidecars.
  int getVisibleCount() const;
  // Every item is a file (true for an empty group).
  bool isFile() const;
  // Every item's destination (type 1) or source exists (true for an empty group).
  bool itemsExist(KLFileOpExistType type) const;
  // +1: a group of createCopyNoChildren of every item; the group's own fields are not
  // copied.
  KLFileOpItemGroup* createCopyNoChildren() const;
  // +1: the group turned around to undo it: each item's source and destination swapped (a
  // settings sidecar at the old destination kept when another photo shares it there), the
  // done flag, the tools and the replaced record kept (to be put back), no snapshot.
  KLFileOpItemGroup* createFlippedItems() const;
  // The first item of role 1, or null.
  KLFileOpItem* findPrimaryFile() const;

  const QString& label() const { return mLabel; }
  void setLabel(const QString& label) { mLabel = label; }
  KLFileOpResolution resolution() const { return mResolution; }
  void setResolution(KLFileOpResolution resolution) { mResolution = resolution; }
  bool collides() const { return mCollides; }
  void setCollides(bool collides) { mCollides = collides; }
  bool skip() const { return mSkip; }
  void setSkip(bool skip) { mSkip = skip; }
  const ZRQtPath& destinationFolder() const { return mDestinationFolder; }
  void setDestinationFolder(const ZRQtPath& folder) { mDestinationFolder = folder; }

 protected:
  ~KLFileOpItemGroup() override;

 private:
  QList<KLFileOpItem*> mItems;  // one reference each
  QString mLabel;
  KLFileOpResolution mResolution = kFileOpResolutionNone;
  bool mCollides = false;
  bool mSkip = false;
  ZRQtPath mDestinationFolder;
};
