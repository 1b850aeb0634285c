// KLFileOpItem: one member of a file operation's group: a photo, another file or a folder
// the user acted on, a file or folder inside a folder being copied, or a sidecar that
// travels with its photo. It holds where it was (source), where it is to go or ended up
// (destination: empty while the step has not put it anywhere, so an undo turns back only
// what happened), its role, whether its source must stay where it is, whether its own file
// step ran, optional sidecar tools, the children a copy found inside a folder, and the
// catalogue snapshot taken before it went to the trash.
//
// When a "Replace" sent the item that stood in the way to the trash, the item keeps where
// that went and its snapshot (replaced), so that undoing brings it back; an item made by
// flipping (KLFileOpItemGroup::createFlippedItems) carries them with the flag that its step
// is to put them back once it has taken its own source away.
//
// Reference counted (CBaseCore); containers hold one reference per element. Used by one
// thread at a time: the worker of the operation while it runs.
#pragma once

#include "IFileOpSidecarTools.h"
#include "KLExploreItemAndDescendants.h"
#include "KLFileOpTypes.h"

#include <ZRCore/CBaseCore.h>
#include <ZRQtBase/ZRQtPath.h>

#include <QList>
#include <QString>

class ZRExplorePhoto;
class ZRExploreService;

class KLFileOpItem : public CBaseCore {
 public:
  KLFileOpItem() = default;

  void load(const ZRQtPath& path, KLFileOpItemRole role);
  QString fileName() const { return mSource.filename(); }
  // The folder that holds the source.
  ZRQtPath path() const { return mSource.pathOnly(); }
  const ZRQtPath& fullPath() const { return mSource; }
  bool isFile() const { return !mSource.isFolder(); }
  bool isFolder() const { return mSource.isFolder(); }

  // Children (a folder's entries found by the copy). addChild returns the child the item
  // holds (no reference for the caller): XMP files get role 2, settings sidecars role 2
  // and settings-sidecar tools, anything else role 1.
  KLFileOpItem* addChild(const ZRQtPath& path);
  int numChildren() const { return mChildren.size(); }
  KLFileOpItem* childAt(int index) const { return mChildren.value(index, nullptr); }
  void resetChildren();

  // +1: a new item with the same source, destination, role, flags, sidecar tools (one more
  // reference), snapshot and replaced record; no children.
  KLFileOpItem* createCopyNoChildren() const;

  KLFileOpItemRole role() const { return mRole; }
  void setRole(KLFileOpItemRole role) { mRole = role; }
  const ZRQtPath& source() const { return mSource; }
  void setSource(const ZRQtPath& source) { mSource = source; }
  const ZRQtPath& destination() const { return mDestination; }
  void setDestination(const ZRQtPath& destination) { mDestination = destination; }
  void clearDestination() { mDestination.clear(); }
  bool keepSource() const { return mKeepSource; }
  void setKeepSource(bool keep) { mKeepSource = keep; }
  bool done() const { return mDone; }
  void setDone(bool done) { mDone = done; }
  bool destinationXMPExisted() const { return mDestinationXMPExisted; }
  void setDestinationXMPExisted(bool existed) { mDestinationXMPExisted = existed; }
  bool destinationSettingsSidecarExisted() const { return mDestinationSettingsSidecarExisted; }
  void setDestinationSettingsSidecarExisted(bool existed) { mDestinationSettingsSidecarExisted = existed; }

  IFileOpSidecarTools* sidecarTools() const { return mSidecarTools; }
  // Retains the new tools before releasing the old ones.
  void setSidecarTools(IFileOpSidecarTools* tools);

  // The catalogue snapshot (KLExploreItemAndDescendants). saveExploreItem: 1005 when the
  // source is empty or missing; 0 without saving for a sidecar; else the snapshot's save.
  // Both ask `catalogue` (null when the service does not run).
  int32_t saveExploreItem(ZRExploreService* catalogue);
  int32_t restoreExploreItem(ZRExploreService* catalogue) const { return mSnapshot.restoreItemAndDescendants(catalogue); }
  const KLExploreItemAndDescendants& snapshot() const { return mSnapshot; }

  // What a "Replace" sent to the trash in this item's way.
  const ZRQtPath& replacedInTrash() const { return mReplacedInTrash; }
  const ZRQtPath& replacedOriginal() const { return mReplacedOriginal; }
  const KLExploreItemAndDescendants& replacedSnapshot() const { return mReplacedSnapshot; }
  void setReplaced(const ZRQtPath& original, const ZRQtPath& inTrash, const KLExploreItemAndDescendants& snapshot);
  void clearReplaced();
  // Set on a flipped item whose original replaced something: its step puts that back.
  bool restoresReplaced() const { return mRestoresReplaced; }
  void setRestoresReplaced(bool restores) { mRestoresReplaced = restores; }
  // Takes what the item replaced out of the trash again with its records (after the
  // item's own step freed the place). 0 when there is nothing to put back.
  int32_t restoreReplaced(ZRExploreService* catalogue);

  // The catalogue record of a copied photo: `to` gets a record (made when missing, under
  // its folder) with a copy of `from`'s metadata properties. 1036 without a catalogue;
  // 1005 for an empty or folder path or equal paths; 1030 for a path without a valid key;
  // 1001 when the records are not photos; 0 when `from` has no record. `catalogue` is null
  // when the service does not run.
  int32_t copyMetadata(ZRExploreService* catalogue, const ZRQtPath& from, const ZRQtPath& to);
  // Gives `to` a copy of `from`'s metadata properties, marked modified; false when `from`
  // has none (`to` stays as it is).
  static bool copyMetadataProperties(ZRExplorePhoto* from, ZRExplorePhoto* to);

 protected:
  ~KLFileOpItem() override;

 private:
  QList<KLFileOpItem*> mChildren;  // one reference each
  bool mKeepSource = false;
  ZRQtPath mDestination;
  KLFileOpItemRole mRole = kFileOpRolePrimary;
  ZRQtPath mSource;
  bool mDone = false;
  IFileOpSidecarTools* mSidecarTools = nullptr;  // one reference
  bool mDestinationXMPExisted = false;
  bool mDestinationSettingsSidecarExisted = false;
  KLExploreItemAndDescendants mSnapshot;
  ZRQtPath mReplacedOriginal;
  ZRQtPath mReplacedInTrash;
  KLExploreItemAndDescendants mReplacedSnapshot;
  bool mRestoresReplaced = false;
};
