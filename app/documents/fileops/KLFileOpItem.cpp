/*
 * Holds the state one item carries through an operation and its undo, and moves catalogue data
 * along with it. Children and sidecar tools are owned by reference count, so each pointer stored
 * here is matched by one Release. The replaced record is filled by setReplaced, acted on by
 * restoreReplaced and emptied by clearReplaced. copyMetadata works on its own: it reads two
 * catalogue records, puts the metadata of one into the other and writes that one back.
 */
#include "KLFileOpItem.h"

#include "KLFileOpCorvaneTools.h"

#include <ZRQtExplore/ZRExploreBaseItem.h>
#include <ZRQtExplore/ZRExploreMetadataLocker.h>
#include <ZRQtExplore/ZRExploreMetadataProperties.h>
#include <ZRQtExplore/ZRExplorePhoto.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtBase/ZRQtPathUtils.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

namespace {

constexpr int32_t kNoCatalogueErr = 1036;
constexpr int32_t kNoValidKeyErr = 1030;

// Hands the code back unchanged, so a return statement can log and return in one go. Success and a
// user's cancel are not logged; the line passed in is the caller's, not this helper's.
int32_t logged(int32_t code, int line) {
  if (code != 0 && code != kUserCancelledErr) ZRLogEvent(code, __FILE__, line);
  return code;
}

}  // namespace

KLFileOpItem::~KLFileOpItem() {
  resetChildren();
  if (mSidecarTools) mSidecarTools->Release();
}

void KLFileOpItem::load(const ZRQtPath& path, KLFileOpItemRole role) {
  mSource = path;
  mRole = role;
}

KLFileOpItem* KLFileOpItem::addChild(const ZRQtPath& path) {
  auto* child = new KLFileOpItem();
  child->mSource = path;
  if (path.isXMP()) {
    child->mRole = kFileOpRoleSidecar;
  } else if (path.isCorvane()) {
    child->mRole = kFileOpRoleSidecar;
    auto* tools = new KLFileOpCorvaneTools();
    child->setSidecarTools(tools);
    // The child took its own reference in setSidecarTools, so the one from new is given up here;
    // keeping it would leak the tools.
    tools->Release();
  } else {
    child->mRole = kFileOpRolePrimary;
  }
  mChildren.append(child);
  return child;
}

void KLFileOpItem::resetChildren() {
  for (KLFileOpItem* child : mChildren) child->Release();
  mChildren.clear();
}

KLFileOpItem* KLFileOpItem::createCopyNoChildren() const {
  auto* copy = new KLFileOpItem();
  copy->mDestination = mDestination;
  copy->mSource = mSource;
  copy->mRole = mRole;
  copy->mKeepSource = mKeepSource;
  copy->mDone = mDone;
  copy->mDestinationXMPExisted = mDestinationXMPExisted;
  copy->mDestinationSettingsSidecarExisted = mDestinationSettingsSidecarExisted;
  // Copy and original share one tools object, each with its own reference, so state the tools
  // remember is seen by both.
  copy->setSidecarTools(mSidecarTools);
  copy->mSnapshot.copy(mSnapshot);
  copy->mReplacedOriginal = mReplacedOriginal;
  copy->mReplacedInTrash = mReplacedInTrash;
  copy->mReplacedSnapshot.copy(mReplacedSnapshot);
  copy->mRestoresReplaced = mRestoresReplaced;
  return copy;
}

void KLFileOpItem::setSidecarTools(IFileOpSidecarTools* tools) {
  // This order matters when the same tools are set again: releasing first could drop the last
  // reference and destroy the object about to be stored.
  if (tools) tools->AddRef();
  if (mSidecarTools) mSidecarTools->Release();
  mSidecarTools = tools;
}

int32_t KLFileOpItem::saveExploreItem(ZRExploreService* catalogue) {
  // Tested before the sidecar check, so a sidecar that is gone gives the error rather than 0.
  if (mSource.isEmpty() || !mSource.exists()) return kZRBadArgumentErr;
  if (mSource.isXMP() || mSource.isCorvane()) return 0;
  return mSnapshot.saveItemAndDescendants(catalogue, mSource);
}

// Leaves mRestoresReplaced alone: a record by itself only remembers what was replaced, and
// restoreReplaced does nothing until the flag is set too.
void KLFileOpItem::setReplaced(const ZRQtPath& original, const ZRQtPath& inTrash,
                               const KLExploreItemAndDescendants& snapshot) {
  mReplacedOriginal = original;
  mReplacedInTrash = inTrash;
  mReplacedSnapshot.copy(snapshot);
}

void KLFileOpItem::clearReplaced() {
  mReplacedOriginal.clear();
  mReplacedInTrash.clear();
  mReplacedSnapshot.releaseItemsAndDescendants();
  mRestoresReplaced = false;
}

int32_t KLFileOpItem::restoreReplaced(ZRExploreService* catalogue) {
  if (!mRestoresReplaced || mReplacedInTrash.isEmpty()) return 0;
  // The call works on a local copy, so the recorded original path is still intact if it fails.
  ZRQtPath original = mReplacedOriginal;
  const int32_t result = ZRQtPathUtils::restoreRecycledItem(original, mReplacedInTrash);
  if (result != 0) return logged(result, __LINE__);
  // Its records come back as well as they can; the file is what matters most.
  mReplacedSnapshot.restoreItemAndDescendants(catalogue);
  // Emptying the record makes a second call return 0 without touching the trash. The error return
  // above skips this, so a failed restore keeps its record.
  clearReplaced();
  return 0;
}

bool KLFileOpItem::copyMetadataProperties(ZRExplorePhoto* from, ZRExplorePhoto* to) {
  ZRExploreMetadataProperties* properties = from->getMetadataProperties();
  if (!properties) return false;
  ZRExploreMetadataProperties* copy = nullptr;
  {
    ZRExploreMetadataLocker lock(properties);
    copy = properties->createCopy();
  }
  copy->setModified(true);
  to->setMetadataProperties(copy);
  copy->Release();
  properties->Release();
  return true;
}

int32_t KLFileOpItem::copyMetadata(ZRExploreService* catalogue, const ZRQtPath& from, const ZRQtPath& to) {
  if (!catalogue) return logged(kNoCatalogueErr, __LINE__);
  if (from.isEmpty() || to.isEmpty() || from.isFolder() || to.isFolder() || from == to)
    return logged(kZRBadArgumentErr, __LINE__);
  ZRExploreKey fromKey, toKey;
  if (catalogue->keyFromPath(from, fromKey) != 0 || !fromKey.isValid() || catalogue->keyFromPath(to, toKey) != 0 ||
      !toKey.isValid())
    return logged(kNoValidKeyErr, __LINE__);
  ZRExploreBaseItem* source = nullptr;
  // From here on source holds a reference, so later failures are kept in result and run down to
  // the releases at the end instead of returning early.
  int32_t result = catalogue->readCopy(fromKey, kExploreReadMetadataFromFile, source);
  if (result != 0 || source == nullptr) return logged(result, __LINE__);
  ZRExploreBaseItem* target = nullptr;
  result = catalogue->readCopy(toKey, kExploreReadDefault, target);
  // A target without a record is no error: one is made for it, and the same update below then
  // serves both cases.
  if (result == 0 && target == nullptr) {
    bool made = false;
    result = catalogue->makePhoto(to, target, made);
  }
  if (result == 0 && target != nullptr) {
    auto* sourcePhoto = dynamic_cast<ZRExplorePhoto*>(source);
    auto* targetPhoto = dynamic_cast<ZRExplorePhoto*>(target);
    if (sourcePhoto == nullptr || targetPhoto == nullptr) {
      result = kZRUnexpectedErr;
    } else {
      copyMetadataProperties(sourcePhoto, targetPhoto);
      QString errorText;
      result = catalogue->update(targetPhoto, kExploreUpdateMetadata, nullptr, errorText);
    }
  }
  source->Release();
  if (target) target->Release();
  return logged(result, __LINE__);
}
