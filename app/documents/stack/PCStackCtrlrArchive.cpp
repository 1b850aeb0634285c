// The archive half of PCStackCtrlr: loading, applying, merging and comparing settings
// archives. Settings that are not this photo's are read into a scratch controller (one
// that holds no image) and taken from there by snapshot.
#include "PCStackCtrlr.h"

#include "PCBundleSupport.h"
#include "PCModel.h"
#include "PCStackLoadArchiveDelegate.h"
#include "PCStackSettings.h"
#include "PCStackSnapShot.h"
#include "ZRCoreStackBundleColorTone.h"
#include "ZRCoreStackBundleCrop.h"
#include "ZRCoreStackBundleOverallSettings.h"

#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackGroup.h>
#include <ZRQtStack/ZRCoreStackMaskGroup.h>
#include <ZRQtStack/ZRCoreStackModel.h>
#include <ZRQtNd/ZRNDPresetWrapper.h>

#include <CoreFoundation/ZRCFRef.h>
#include <ZRCore/ZRHeld.h>
#include <ZRCore/ZRErrors.h>

namespace {

}  // namespace

// Loading ---------------------------------------------------------------------------------

int32_t PCStackCtrlr::loadArchive(CFDataRef data) {
  // Null is refused before setArchive runs, so a bad call leaves the archive already held in
  // place.
  if (!data) return PC_LOGGED(kZRBadArgumentErr);
  setArchive(data);
  auto* delegate = new PCStackLoadArchiveDelegate();
  // A failing configuration is the caller's failure too: the stack was left as it was.
  const int32_t result = configureArchive(delegate);
  // Gives back the reference that came with new. The result is saved first, so success and failure
  // release the delegate alike.
  delegate->Release();
  return result;
}

// Picks the loader by usage. A filter preset changes a single bundle of the effects group through
// loadFilterArchive; each other usage goes to loadArchive, which configures the stack from the
// whole archive.
int32_t PCStackCtrlr::loadArchiveWithUsage(CFDataRef data, int32_t usage) {
  if (!data) return PC_LOGGED(kZRBadArgumentErr);
  const int32_t result = usage == kUsageFilterPreset ? loadFilterArchive(data) : loadArchive(data);
  return PC_LOGGED(result);
}

// Puts one preset bundle into the effects group, at a place that depends on the target bundle.
// With effects A, B, C and target B, a preset of B's class reloads B in place, and one of another
// class, N, gives A, N, C. With no target in the effects the result is N, A, B, C. The bundle that
// received the preset becomes the target.
int32_t PCStackCtrlr::loadFilterArchive(CFDataRef data) {
  if (!data) return kZRBadArgumentErr;
  ZRCoreStackGroup* effects = nullptr;
  int32_t result = makeEffectsGroup(effects);
  if (result != kZRNoErr) return result;
  ZRCoreStackNode* node = nullptr;
  result = ZRCoreStackNode::createNodeWithData(kZRCoreStackNodeTypeBundle, data, node);
  if (result != kZRNoErr) return PC_LOGGED(result);
  // Owns the created node until return, so the error exits below need no release of their own.
  ZRHeldCore<ZRCoreStackNode> keep(node);
  // The data decides what node is built, so the cast confirms that it really is a bundle before it
  // enters the effects.
  auto* bundle = dynamic_cast<ZRCoreStackBundle*>(node);
  if (!bundle) return PC_LOGGED(kZRNotSupportedErr);

  ZRCoreStackBundle* target = targetBundle();
  ZRCoreStackBundle* newTarget = bundle;
  // A negative index means that the target stands in some other group, or that there is none. Both
  // lead to insertion at the top.
  const int32_t targetIndex = target ? effects->indexOfNode(target) : -1;
  if (!target || target == overallSettingsBundle() || targetIndex < 0) {
    // Nothing of the effects to replace (a develop bundle is never replaced by a filter
    // preset): the preset goes to the top of the effects.
    result = insertBundleAtIndex(effects, 0, bundle);
    if (result != kZRNoErr) return PC_LOGGED(result);
  } else if (target->classID() == bundle->classID()) {
    // With the same class the existing bundle object stays and only takes over the preset's
    // settings, so its place in the group does not change.
    CFMutableDictionaryRef info = nullptr;
    result = bundle->createInfo(nullptr, info);
    if (result != kZRNoErr) return PC_LOGGED(result);
    result = reloadBundle(target, info);
    // The dictionary belongs to this method and is released before the result is tested, so a
    // failed reload does not leak it.
    CFRelease(info);
    if (result != kZRNoErr) return PC_LOGGED(result);
    // The decoded bundle served only as a source of settings here. The target must stay the bundle
    // that is in the stack, because the decoded one goes away with keep.
    newTarget = target;
  } else {
    // The extra reference keeps the old target alive while removeBundle takes it out of the group,
    // and keepTarget drops it at the end of the block.
    target->AddRef();
    ZRHeldCore<ZRCoreStackBundle> keepTarget(target);
    // Inserting before removing means that a failed insertion leaves the old bundle where it was.
    // For a target at index 2, the new bundle takes 2, the old one moves to 3, and its removal
    // leaves the new one at 2.
    result = insertBundleAtIndex(effects, targetIndex, bundle);
    if (result == kZRNoErr) result = removeBundle(target);
    if (result != kZRNoErr) return PC_LOGGED(result);
  }
  setTargetBundle(newTarget);
  markAllDirty(true);
  return kZRNoErr;
}

// Adds the preset bundle at the given index and makes it the target. Unlike loadFilterArchive it
// never replaces or reloads the current target, so the effects gain a bundle even when the classes
// match.
int32_t PCStackCtrlr::insertFilterArchive(CFDataRef data, int32_t index) {
  if (!data) return kZRBadArgumentErr;
  ZRCoreStackGroup* effects = nullptr;
  int32_t result = makeEffectsGroup(effects);
  if (result != kZRNoErr) return result;
  ZRCoreStackNode* node = nullptr;
  result = ZRCoreStackNode::createNodeWithData(kZRCoreStackNodeTypeBundle, data, node);
  if (result != kZRNoErr) return PC_LOGGED(result);
  ZRHeldCore<ZRCoreStackNode> keep(node);
  auto* bundle = dynamic_cast<ZRCoreStackBundle*>(node);
  if (!bundle) return PC_LOGGED(kZRNotSupportedErr);
  result = insertBundleAtIndex(effects, index, bundle);
  if (result != kZRNoErr) return PC_LOGGED(result);
  setTargetBundle(bundle);
  markAllDirty(true);
  return kZRNoErr;
}

// Builds a second controller and loads the data into it, leaving this stack alone. scratch is set
// before the load can fail, so the caller owns it whatever the result and must take hold of it
// before testing the result.
int32_t PCStackCtrlr::loadScratch(CFDataRef data, int32_t usage, PCStackCtrlr*& scratch) const {
  scratch = new PCStackCtrlr();
  // The image rectangle, stage one mode and lens correction default come from this controller and
  // are set before the load, so the archive is read under the same conditions as here.
  scratch->setOrigImageRectAt100(origImageRectAt100());
  scratch->setStageOneMode(stageOneMode());
  scratch->setLensCorrectionDefault(lensCorrectionDefault());
  return scratch->loadArchiveWithUsage(data, usage);
}

// Applying on top -------------------------------------------------------------------------

bool PCStackCtrlr::insertEffectsGroupAtTarget() const {
  // True only if the mode is on and the target is inside the effects group. applyArchive relies on
  // the containsNode test: it guarantees that indexOfNode finds a real position for the insertion.
  ZRCoreStackGroup* effects = effectsGroup();
  return mInsertEffectsGroupAtTarget && effects && targetBundle() && effects->containsNode(targetBundle());
}

// Lays the archive over the current stack by way of a scratch controller and a snapshot. Nothing
// here changes until the scratch load and the snapshot have both succeeded.
int32_t PCStackCtrlr::applyArchive(CFDataRef data, int32_t usage) {
  // A filter preset is one bundle rather than a set of groups, so it is loaded straight into this
  // stack.
  if (usage == kUsageFilterPreset) return loadArchiveWithUsage(data, kUsageFilterPreset);
  PCStackCtrlr* scratch = nullptr;
  int32_t result = loadScratch(data, usage, scratch);
  ZRHeldCore<PCStackCtrlr> keepScratch(scratch);
  if (result != kZRNoErr) return result;
  PCStackSnapShot* snapshot = nullptr;
  // Only groups that the scratch stack has are named, so the snapshot does not cover a group that
  // the archive did not bring.
  result = scratch->createSnapShot(scratch->getGroupIDs(), snapshot);
  ZRHeldCore<PCStackSnapShot> keepSnapshot(snapshot);
  if (result != kZRNoErr) return result;
  if (insertEffectsGroupAtTarget()) {
    // In this mode the effects go in at the target's position, for example at index 2 if the
    // target is third, and applySnapShot is not called.
    return insertEffectsGroupFromSnapShot(snapshot, effectsGroup()->indexOfNode(targetBundle()));
  }
  return applySnapShot(snapshot);
}

// Sets up a stack from a preset, with or without a photo's own settings. The photo settings must
// go first because they load as a whole stack; the preset is then applied over them. Without a
// photo wrapper the preset itself is loaded as the stack.
int32_t PCStackCtrlr::loadWrappers(ZRNDPresetWrapper* presetWrapper, ZRNDPresetWrapper* photoWrapper) {
  if (!presetWrapper) return PC_LOGGED(kZRBadArgumentErr);
  if (photoWrapper) {
    // The photo wrapper is read as photo settings whatever usage it carries. If this load fails
    // the preset is not applied.
    const int32_t result = loadArchiveWithUsage(photoWrapper->data(), kUsagePhotoSettings);
    if (result != kZRNoErr) return result;
    return applyArchive(presetWrapper->data(), presetWrapper->usage());
  }
  return loadArchiveWithUsage(presetWrapper->data(), presetWrapper->usage());
}

// Merging between photos --------------------------------------------------------------------

int32_t PCStackCtrlr::mergeArchive(CFDataRef data) {
  // Takes over all groups of the source. Unlike applyArchive, this path does not ask
  // insertEffectsGroupAtTarget, so the effects always go through applySnapShot.
  PCStackCtrlr* scratch = nullptr;
  int32_t result = loadScratch(data, kUsagePhotoSettings, scratch);
  ZRHeldCore<PCStackCtrlr> keepScratch(scratch);
  if (result != kZRNoErr) return result;
  PCStackSnapShot* snapshot = nullptr;
  result = scratch->createSnapShot(scratch->getGroupIDs(), snapshot);
  ZRHeldCore<PCStackSnapShot> keepSnapshot(snapshot);
  if (result != kZRNoErr) return result;
  return applySnapShot(snapshot);
}

// Filters by a round trip: scratch writes an archive holding just the parts that settings selects,
// a second controller reads it back, and a snapshot of that one is applied here. The caller keeps
// ownership of scratch and settings.
int32_t PCStackCtrlr::mergeWithDelegate(PCStackCtrlr* scratch, PCStackSettings* settings) {
  CFDataRef filtered = nullptr;
  int32_t result = scratch->createArchive(settings, filtered);
  if (result != kZRNoErr) return PC_LOGGED(result);
  ZRCFRef<> keep(filtered);
  PCStackCtrlr* chosen = nullptr;
  result = loadScratch(filtered, kUsagePhotoSettings, chosen);
  ZRHeldCore<PCStackCtrlr> keepChosen(chosen);
  if (result != kZRNoErr) return result;
  // Archives leave empty groups out; a chosen part that is empty at the source empties
  // the same part here (its snapshot makes the group empty).
  QStringList ids = chosen->getGroupIDs();
  for (const QString& id : scratch->getGroupIDs()) {
    ZRCoreStackGroup* group = scratch->groupWithClassID(id);
    // Adds a group only if it is empty, selected and not yet listed. If the source has a filled
    // develop group and an empty effects group, and both are selected, ids starts with develop
    // alone and gains effects here.
    if (group->bundleCount() == 0 && settings->shouldCreateInfo(group) && !ids.contains(id)) ids.append(id);
  }
  PCStackSnapShot* snapshot = nullptr;
  result = chosen->createSnapShot(ids, snapshot);
  ZRHeldCore<PCStackSnapShot> keepSnapshot(snapshot);
  if (result != kZRNoErr) return result;
  return applySnapShot(snapshot);
}

// Merges the parts whose bits are set. With kPartsDevelop | kPartsEffects, develop and effects
// become true while effectsMasks and localAdjustments become false.
int32_t PCStackCtrlr::mergeArchiveFiltered(int32_t parts, CFDataRef data) {
  PCStackCtrlr* scratch = nullptr;
  int32_t result = loadScratch(data, kUsagePhotoSettings, scratch);
  ZRHeldCore<PCStackCtrlr> keepScratch(scratch);
  if (result != kZRNoErr) return result;
  // A source without a single group is reported as not found, so the caller can tell it from a
  // merge that had something to offer.
  if (scratch->getGroupIDs().isEmpty()) return PC_LOGGED(kZRNotFoundErr);
  auto* settings = new PCStackSettings();
  ZRHeldCore<PCStackSettings> keepSettings(settings);
  settings->develop = (parts & kPartsDevelop) != 0;
  settings->effects = (parts & kPartsEffects) != 0;
  settings->effectsMasks = (parts & kPartsEffectsMasks) != 0;
  settings->localAdjustments = (parts & kPartsLocalAdjustments) != 0;
  return mergeWithDelegate(scratch, settings);
}

// Works like mergeArchiveFiltered with all four parts chosen, but also carries over absence: a
// source without effects clears the effects here.
int32_t PCStackCtrlr::syncArchive(CFDataRef data) {
  PCStackCtrlr* scratch = nullptr;
  int32_t result = loadScratch(data, kUsagePhotoSettings, scratch);
  ZRHeldCore<PCStackCtrlr> keepScratch(scratch);
  if (result != kZRNoErr) return result;
  // The source's missing parts are made empty, so that they empty the same parts here.
  ZRCoreStackGroup* effects = nullptr;
  (void)scratch->makeEffectsGroup(effects);
  (void)scratch->makeDevelopGroup();
  // The results of the two calls above are dropped, so this test catches the case where the
  // scratch stack still has no group at all.
  if (scratch->getGroupIDs().isEmpty()) return PC_LOGGED(kZRNotFoundErr);
  auto* settings = new PCStackSettings();
  ZRHeldCore<PCStackSettings> keepSettings(settings);
  settings->develop = true;
  settings->effects = true;
  settings->effectsMasks = true;
  settings->localAdjustments = true;
  return mergeWithDelegate(scratch, settings);
}

int32_t PCStackCtrlr::createPresetArchive(PCStackSettings* settings, CFDataRef& data) {
  return PC_LOGGED(createArchive(settings, data));
}

// Reporting -------------------------------------------------------------------------------

int32_t PCStackCtrlr::availableSettings(PCStackSettings* settings) {
  // Describes what this stack contains. Except for develop and filteredRect, a field is written
  // only when its group or bundle calls for it, so a field that is not reached keeps the value the
  // caller passed in.
  if (!settings) return PC_LOGGED(kZRBadArgumentErr);
  settings->develop = false;
  if (ZRCoreStackGroup* develop = developGroup()) {
    ZRCoreStackBundleCrop* crop = cropBundle();
    settings->crop = crop && !crop->isDefault();
    ZRCoreStackBundleColorTone* colorTone = colorToneBundle();
    // A colour and tone bundle at its defaults does not count as develop settings.
    settings->develop = colorTone && !colorTone->isDefault();
    // The search runs only while develop is still false and ends at the first bundle that is not
    // permanent. One such bundle is enough, even with colour and tone at its defaults.
    for (int32_t i = 0; !settings->develop && i < develop->bundleCount(); ++i) {
      if (!develop->bundleAtIndex(i)->isPermanent()) settings->develop = true;
    }
  }
  ZRCoreStackGroup* effects = effectsGroup();
  if (effects && effects->bundleCount() > 0) {
    settings->effects = true;
    settings->effectsMasks = effects->hasGradientMasks();
  }
  ZRCoreStackGroup* adjustment = adjustmentGroup();
  if (adjustment && adjustment->bundleCount() > 0) {
    // Two separate answers: hasLocalAdjustments needs just one bundle in the group, while
    // localAdjustments also needs gradient masks.
    settings->hasLocalAdjustments = true;
    settings->localAdjustments = adjustment->hasGradientMasks();
  }
  ZRCoreStackGroup* retouch = retouchGroup();
  if (retouch && retouch->bundleCount() > 0) settings->retouch = true;
  settings->filteredRect = filteredImageRectAt100();
  return kZRNoErr;
}

// Answers the same question for an archive without using this controller's stack or image
// rectangle.
int32_t PCStackCtrlr::availableSettings(CFDataRef data, ZRRectF originalRect, PCStackSettings* settings) {
  auto* scratch = new PCStackCtrlr();
  ZRHeldCore<PCStackCtrlr> keep(scratch);
  // The rectangle must be known to the scratch controller because filteredRect falls back to it
  // when the archive has no enabled crop.
  scratch->setOrigImageRectAt100(originalRect);
  const int32_t result = scratch->loadArchiveWithUsage(data, kUsagePhotoSettings);
  if (result != kZRNoErr) return result;
  return scratch->availableSettings(settings);
}

// Works out the image rectangle that the wrapper's settings give, without applying them. If they
// hold no enabled crop, that is the full original rectangle, even when this stack is cropped. On
// failure the previous rectangle is kept.
int32_t PCStackCtrlr::updateFilteredImageRectAt100WithSettings(ZRNDPresetWrapper* wrapper) {
  if (!wrapper) return PC_LOGGED(kZRBadArgumentErr);
  PCStackCtrlr* scratch = nullptr;
  const int32_t result = loadScratch(wrapper->data(), wrapper->usage(), scratch);
  ZRHeldCore<PCStackCtrlr> keep(scratch);
  if (result == kZRNoErr) mFilteredRectWithSettings = scratch->filteredImageRectAt100();
  return result;
}

// Comparing -------------------------------------------------------------------------------

QStringList PCStackCtrlr::getGroupIDs() const {
  // Lists the groups in model order, including empty ones. mergeWithDelegate needs the empty ones
  // to find the parts that it has to clear.
  QStringList ids;
  for (int32_t i = 0; i < model()->groupCount(); ++i) ids.append(model()->groupAtIndex(i)->classID());
  return ids;
}

// Compares only groups that both stacks have. If this stack has develop and effects and the other
// has effects and retouch, only effects is compared; a group missing on one side is not reported.
QStringList PCStackCtrlr::changedGroups(const PCStackCtrlr* other) const {
  QStringList changed;
  if (!other) return changed;
  for (const QString& id : other->getGroupIDs()) {
    ZRCoreStackGroup* mine = groupWithClassID(id);
    ZRCoreStackGroup* theirs = other->groupWithClassID(id);
    if (mine && theirs && *mine != *theirs) changed.append(id);
  }
  return changed;
}

// Unlike changedGroups, this counts a retouch group that exists on one side only as a change.
bool PCStackCtrlr::retouchChanged(const PCStackCtrlr* other) const {
  ZRCoreStackGroup* mine = retouchGroup();
  ZRCoreStackGroup* theirs = other ? other->retouchGroup() : nullptr;
  if (mine && theirs) return *mine != *theirs;
  return (mine != nullptr) != (theirs != nullptr);
}

// Data that is null or fails to load gives false, the same answer as unchanged retouching.
bool PCStackCtrlr::retouchChanged(CFDataRef data) const {
  if (!data) return false;
  PCStackCtrlr* scratch = nullptr;
  const int32_t result = loadScratch(data, kUsagePhotoSettings, scratch);
  ZRHeldCore<PCStackCtrlr> keep(scratch);
  return result == kZRNoErr && retouchChanged(scratch);
}

// Null for other is treated like a stack without a crop bundle. A default crop bundle on one side
// and none on the other therefore counts as no change.
bool PCStackCtrlr::cropChanged(const PCStackCtrlr* other) const {
  ZRCoreStackBundleCrop* mine = cropBundle();
  ZRCoreStackBundleCrop* theirs = other ? other->cropBundle() : nullptr;
  if (mine && theirs) return *mine != *theirs;
  // A missing crop bundle is a crop at its defaults.
  if (mine) return !mine->isDefault();
  if (theirs) return !theirs->isDefault();
  return false;
}

// Tells whether the preset result must be made again. Crop and retouch get their own tests because
// changedGroups passes over a group that one side lacks.
bool PCStackCtrlr::presetRequiresUpdate(const PCStackCtrlr* other, const PCStackCtrlr* reference) const {
  if (!other) return true;
  if (insertEffectsGroupAtTarget() != other->insertEffectsGroupAtTarget()) return true;
  if (cropChanged(other)) return true;
  if (retouchChanged(other)) return true;
  const QStringList referenceIDs = reference ? reference->getGroupIDs() : QStringList();
  for (const QString& id : changedGroups(other)) {
    // A changed group is tolerated only if the reference stack has it too. With develop and
    // effects changed and a reference holding just effects, develop forces an update; with no
    // reference, any changed group does.
    if (!referenceIDs.contains(id)) return true;
  }
  return false;
}

// Returns false in two cases: no shared group differs and the targets match in position and mask,
// or the only difference is one effects bundle and that bundle is this stack's target.
bool PCStackCtrlr::filterRequiresUpdate(const PCStackCtrlr* other) const {
  if (!other) return true;
  ZRCoreStackGroup* mine = effectsGroup();
  ZRCoreStackGroup* theirs = other->effectsGroup();
  const QStringList changed = changedGroups(other);
  ZRCoreStackBundle* myTarget = targetBundle();
  ZRCoreStackBundle* theirTarget = other->targetBundle();
  if (changed.isEmpty()) {
    if (!theirTarget || !theirs || !mine || !myTarget) return true;
    if (mine->indexOfNode(myTarget) != theirs->indexOfNode(theirTarget)) return true;
    ZRCoreStackMaskGroup* myMask = myTarget->maskGroup();
    ZRCoreStackMaskGroup* theirMask = theirTarget->maskGroup();
    // With both masks present their contents decide; otherwise the next line asks for an update if
    // just one side has a mask.
    if (myMask && theirMask) return !(*myMask == *theirMask);
    return (myMask != nullptr) != (theirMask != nullptr);
  }
  // The list must consist of the effects group and nothing else; a second changed group always
  // needs an update.
  if (!mine || !theirs || changed != QStringList{PCModel::kGroupEffects}) return true;
  // Equal counts also make the shared index in the loop below valid for both groups.
  if (mine->bundleCount() != theirs->bundleCount()) return true;
  // Stays -1 until a differing bundle is found; a second one ends the search with true.
  int32_t differing = -1;
  for (int32_t i = 0; i < mine->bundleCount(); ++i) {
    if (*mine->bundleAtIndex(i) != *theirs->bundleAtIndex(i)) {
      if (differing >= 0) return true;
      differing = i;
    }
  }
  // With bundles A, B, C against A, X, C, differing is 1: the answer is false if B is the target
  // and true if A is. A value still at -1 means that the groups differ in something other than
  // their bundles, which also needs an update.
  return differing < 0 || mine->bundleAtIndex(differing) != myTarget;
}
