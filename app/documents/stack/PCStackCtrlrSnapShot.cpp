// The snapshot half of PCStackCtrlr: taking snapshots of groups, writing them back,
// bringing groups back to their bare state and resetting parts of the stack.
#include "PCStackCtrlr.h"

#include "PCBundleSupport.h"
#include "PCModel.h"
#include "PCStackSnapShot.h"
#include "ZRCoreStackBundleColorTone.h"
#include "ZRCoreStackBundleCrop.h"

#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackChangeMsg.h>
#include <ZRQtStack/ZRCoreStackGroup.h>
#include <ZRQtStack/ZRCoreStackModel.h>

#include <ZRCore/ZRErrors.h>

namespace {

// The change message of one operation: made only when someone listens, sent by the
// operation when it succeeds, released on every path.
class Message {
 public:
  // Without listeners no message is made: get() is null and add() does nothing, so callers add
  // changes unconditionally and test get() only before sending.
  explicit Message(bool wanted) : mMessage(wanted ? new ZRCoreStackChangeMsg() : nullptr) {}
  ~Message() {
    if (mMessage) mMessage->Release();
  }
  ZRCoreStackChangeMsg* get() const { return mMessage; }
  void add(ZRCoreStackGroup* group, ZRCoreStackNode* node, int32_t kind, int32_t index) {
    if (mMessage) mMessage->addChange(group->classID(), node, kind, index);
  }

 private:
  ZRCoreStackChangeMsg* mMessage;
};

}  // namespace

// Overall settings go with the effects, and the crop maps to the whole develop group. An unknown
// part yields an empty list, so a snapshot of it holds no groups and a reset touches none.
QStringList PCStackCtrlr::groupIDsForStackPart(int32_t part) {
  switch (part) {
    case kStackPartAll:
      return {PCModel::kGroupDevelop, PCModel::kGroupEffects, PCModel::kGroupOverallSettings, PCModel::kGroupRetouch,
              PCModel::kGroupAdjustment};
    case kStackPartEffects:
      return {PCModel::kGroupEffects, PCModel::kGroupOverallSettings};
    case kStackPartDevelop:
    case kStackPartCrop:
      return {PCModel::kGroupDevelop};
    case kStackPartRetouching:
      return {PCModel::kGroupRetouch};
    case kStackPartLocalAdjustments:
      return {PCModel::kGroupAdjustment};
    default:
      return {};
  }
}

// The snapshot is assigned before the first step that can fail, so the caller has one to release
// on failure too. Taking it can change the stack: a listed group that does not exist yet is made
// first.
int32_t PCStackCtrlr::createSnapShot(const QStringList& groupIds, PCStackSnapShot*& snapshot) {
  snapshot = new PCStackSnapShot();
  for (const QString& id : groupIds) {
    ZRCoreStackGroup* group = groupWithClassID(id);
    if (!group) {
      const int32_t result = makeGroup(id, group);
      if (result != kZRNoErr) return result;
    }
    auto* record = new PCStackSnapShotGroup();
    const int32_t result = record->load(group);
    snapshot->addGroup(record);
    record->Release();
    if (result != kZRNoErr) return result;
  }
  if (ZRCoreStackBundle* target = targetBundle()) {
    ZRCoreStackGroup* group = ZRCoreStackGroupFromBundle(target);
    // A target in a group outside the list is not recorded, so applying the snapshot does not move
    // the target to a group it did not restore.
    if (group && groupIds.contains(group->classID())) snapshot->setTargetBundle(target);
  }
  return kZRNoErr;
}

int32_t PCStackCtrlr::createSnapShotForPart(int32_t part, PCStackSnapShot*& snapshot) {
  return createSnapShot(groupIDsForStackPart(part), snapshot);
}

// Permanent bundles are reset in place and the others removed. A failure returns at once and
// leaves the earlier bundles changed.
int32_t PCStackCtrlr::revertGroup(ZRCoreStackGroup* group, bool resetCrop, ZRCoreStackChangeMsg* message) {
  if (!group) return PC_LOGGED(kZRBadArgumentErr);
  // The strokes' pixels are in the base image, not rendered: the photo's own pixels go
  // back before the strokes leave.
  if (holdsRetouchPixels(group)) {
    const int32_t result = applyRetouchBefore(group);
    if (result != kZRNoErr) return result;  // logged where it was found
  }
  int32_t index = 0;
  // The index advances only past bundles that stay, because a removal slides the next one into the
  // same place. With a permanent bundle at 0 and removable ones at 1 and 2, both removals happen
  // at index 1, and the message records 1 twice.
  while (index < group->bundleCount()) {
    ZRCoreStackBundle* bundle = group->bundleAtIndex(index);
    const QString& id = bundle->classID();
    if (bundle->isPermanent()) {
      if (id == PCModel::kBundleCrop && !resetCrop) {
        ++index;
        continue;
      }
      int32_t result = kZRNoErr;
      // These three are reset with their own class id as the name. Lens correction is then
      // switched on, except in stage one mode, where lensCorrectionDefault() decides.
      if (id == PCModel::kBundleColorTone || id == PCModel::kBundleDetails || id == PCModel::kBundleLensCorrection) {
        result = bundle->resetName(id);
        if (id == PCModel::kBundleLensCorrection) bundle->setEnabled(stageOneMode() ? lensCorrectionDefault() : true);
        if (id == PCModel::kBundleDetails) bundle->setEnabled(true);
      } else {
        result = bundle->reset();
      }
      if (result != kZRNoErr) return PC_LOGGED(result);
      if (message) message->addChange(group->classID(), bundle, kZRCoreStackChangeChanged, index);
      ++index;
      continue;
    }
    // Recorded before the removal, while the index is still the bundle's place in the group.
    if (message) message->addChange(group->classID(), bundle, kZRCoreStackChangeRemoved, index);
    // The target leaves with its bundle; the caller names the new one.
    if (bundle == targetBundle()) setTargetBundle(nullptr);
    const int32_t result = group->removeNode(bundle);
    if (result != kZRNoErr) return PC_LOGGED(result);
  }
  group->markDirty(true);
  return kZRNoErr;
}

int32_t PCStackCtrlr::applySnapShot(PCStackSnapShot* snapshot) {
  if (!snapshot) return PC_LOGGED(kZRBadArgumentErr);
  Message message(hasListeners());
  for (int32_t g = 0; g < snapshot->groupCount(); ++g) {
    PCStackSnapShotGroup* record = snapshot->groupAtIndex(g);
    ZRCoreStackGroup* group = groupWithClassID(record->classID());
    // An existing group is first stripped to its permanent bundles, so that the recorded ones can
    // return to their old indexes. The crop is skipped here; its recorded settings are reloaded
    // below.
    int32_t result = group ? revertGroup(group, false, message.get()) : makeGroup(record->classID(), group);
    if (result != kZRNoErr) return result;
    for (int32_t i = 0; i < record->itemCount(); ++i) {
      PCStackSnapShotItem* item = record->itemAtIndex(i);
      ZRCoreStackBundle* bundle = item->bundle();
      if (!bundle) continue;
      // Permanent bundles survive the revert, so the recorded settings go into the group's own
      // bundle and the recorded object is not inserted.
      if (bundle->isPermanent()) {
        ZRCoreStackBundle* own = group->bundleWithClassID(item->classID());
        if (!own) return PC_LOGGED(kZRNotFoundErr);
        result = own->reloadInfo(item->info());
        if (result != kZRNoErr) return PC_LOGGED(result);
        message.add(group, own, kZRCoreStackChangeChanged, group->indexOfNode(own));
        continue;
      }
      // A bundle taken from another stack (a scratch controller's) leaves it first; the
      // item keeps it alive meanwhile.
      if (ZRCoreStackNode* parent = bundle->parent(); parent && parent != group) parent->removeNode(bundle);
      // Items come in child order, so the earlier ones are already placed. The clamp covers a
      // group shorter than the recorded one: index 5 in a group of 3 bundles becomes 3, the end.
      const int32_t index = qBound(0, item->index(), group->bundleCount());
      result = group->insertNodeAtIndex(bundle, index);
      if (result != kZRNoErr) return PC_LOGGED(result);
      message.add(group, bundle, kZRCoreStackChangeInserted, index);
    }
    group->markDirty(true);
    if (holdsRetouchPixels(group)) {
      result = applyRetouchAfter(group);
      if (result != kZRNoErr) return result;  // logged where it was found
    }
  }
  if (ZRCoreStackGroup* develop = developGroup(); develop && develop->bundleCount() > 0) {
    develop->bundleAtIndex(develop->bundleCount() - 1)->invalidateEffectImage();
  }
  if (ZRCoreStackBundleColorTone* colorTone = colorToneBundle(); colorTone && colorTone->hasRawProxy()) {
    const int32_t result = didConfigure();
    if (result != kZRNoErr) return result;
  }
  if (message.get()) sendMessage(message.get());
  // Set last, because revertGroup clears the target when it removes that bundle. A snapshot
  // without a target leaves the current one as it is.
  if (snapshot->targetBundle()) setTargetBundle(snapshot->targetBundle());
  return kZRNoErr;
}

int32_t PCStackCtrlr::insertEffectsGroupFromSnapShot(PCStackSnapShot* snapshot, int32_t index) {
  ZRCoreStackGroup* effects = effectsGroup();
  if (!snapshot || !effects) return PC_LOGGED(kZRBadArgumentErr);
  Message message(hasListeners());
  ZRCoreStackBundle* first = nullptr;
  PCStackSnapShotGroup* record = snapshot->groupWithClassID(PCModel::kGroupEffects);
  // The position advances only after a successful insertion, so the bundles form one run in record
  // order. Starting at 2, three bundles land at 2, 3 and 4; if the second fails, the third takes
  // 3.
  int32_t at = qBound(0, index, effects->bundleCount());
  for (int32_t i = 0; record && i < record->itemCount(); ++i) {
    ZRCoreStackBundle* bundle = record->itemAtIndex(i)->bundle();
    if (!bundle) continue;
    if (ZRCoreStackNode* parent = bundle->parent()) parent->removeNode(bundle);
    if (effects->insertNodeAtIndex(bundle, at) != kZRNoErr) continue;
    message.add(effects, bundle, kZRCoreStackChangeInserted, at);
    if (!first) first = bundle;
    ++at;
  }
  effects->markDirty(true);
  if (message.get()) sendMessage(message.get());
  if (first) setTargetBundle(first);
  return kZRNoErr;
}

int32_t PCStackCtrlr::reset(int32_t part, bool removeGroups) {
  Message message(hasListeners());
  // Handled ahead of the loop, which works on whole groups: the crop's group is develop, whose
  // other bundles must stay as they are.
  if (part == kStackPartCrop) {
    // Only the crop goes back; without a crop bundle there is nothing to reset.
    ZRCoreStackBundleCrop* crop = cropBundle();
    if (!crop) return kZRNoErr;
    const int32_t result = crop->reset();
    if (result != kZRNoErr) return PC_LOGGED(result);
    ZRCoreStackGroup* group = developGroup();
    message.add(group, crop, kZRCoreStackChangeChanged, group->indexOfNode(crop));
    if (message.get()) sendMessage(message.get());
    stackChanged(true);
    return kZRNoErr;
  }
  for (const QString& id : groupIDsForStackPart(part)) {
    ZRCoreStackGroup* group = groupWithClassID(id);
    if (!group) continue;
    int32_t result = kZRNoErr;
    if (removeGroups) {
      // Removing the develop group would take the crop with it, so a develop reset only reverts
      // the group while a crop bundle exists. A reset of all parts removes it, crop included.
      if (part == kStackPartDevelop && id == PCModel::kGroupDevelop && cropBundle()) {
        result = revertGroup(group, false, message.get());
      } else {
        result = removeGroup(group);
      }
    } else {
      result = revertGroup(group, part == kStackPartAll, message.get());
    }
    if (result != kZRNoErr) return PC_LOGGED(result);
  }
  if (message.get()) sendMessage(message.get());
  return kZRNoErr;
}
