/*
 * Builds the standard groups of a photo's stack with their permanent bundles, and hooks into the
 * framework's load and configure steps. makeGroup() is the centre: it finds or creates a group,
 * places it by weight and fills the develop and overall-settings groups through ensureBundle().
 * loadImage() keeps the raw data and orientation, and configureModel() later hands that raw data
 * to the tone-and-colour bundle, so the image has to be loaded first. configureArchive() links
 * loaded children to their parent bundle, and didConfigure() lets the bundles settle before any
 * retouching. createClonedStackCtrlr() carries the settings over as an archive and copies the
 * remaining state by hand.
 */
#include "PCStackCtrlr.h"

#include "PCBundleSupport.h"
#include "PCModel.h"
#include "PCStackLoadArchiveDelegate.h"
#include "ZRCoreStackBundleChildDetails.h"
#include "ZRCoreStackBundleChildLensCorrection.h"
#include "ZRCoreStackBundleColorTone.h"
#include "ZRCoreStackBundleCrop.h"
#include "ZRCoreStackBundleOverallSettings.h"
#include "ZRCoreStackBundleTransform.h"

#include <ZRQtPixels/ZRCoreImage.h>
#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackGroup.h>
#include <ZRQtStack/ZRCoreStackMaskGroup.h>
#include <ZRQtStack/ZRCoreStackModel.h>

#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRDocRawData.h>
#include <ZRDocument/ZRMetaData.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRProcess.h>

namespace {

// The standard groups: their render weights and how they start.
struct GroupRow {
  // Points at the PCModel constant instead of copying it; groupRow() reads the string at lookup.
  const QString* classID;
  int32_t weight;
  bool disabled;
};

// Null for an id outside the table. makeGroup() answers that with kZRNotFoundErr for the group it
// is asked to make, but accepts it for groups already in the stack and then ranks them by their
// own render weight.
const GroupRow* groupRow(const QString& classID) {
  static const GroupRow rows[] = {
      {&PCModel::kGroupDevelop, PCModel::kGroupDevelopWeight, false},
      {&PCModel::kGroupOverallSettings, PCModel::kGroupOverallSettingsWeight, false},
      {&PCModel::kGroupEffects, PCModel::kGroupEffectsWeight, false},
      {&PCModel::kGroupAdjustment, PCModel::kGroupAdjustmentWeight, false},
      // Retouching is written into the base image, not rendered as a live group.
      {&PCModel::kGroupRetouch, PCModel::kGroupRetouchWeight, true},
  };
  for (const GroupRow& row : rows) {
    if (*row.classID == classID) return &row;
  }
  return nullptr;
}

}  // namespace

PCStackCtrlr::PCStackCtrlr() = default;

PCStackCtrlr::~PCStackCtrlr() {
  // Gives back the one reference held by each of these members; the groups and bundles the getters
  // return are lent and need no release here.
  if (mOrigPixels) ZRImageRelease(mOrigPixels);
  if (mOrigRawData) ZRDocRawDataRelease(mOrigRawData);
  if (mInverseTransformImage) mInverseTransformImage->Release();
  if (mSpotColorImage) mSpotColorImage->Release();
  if (mRawData) ZRDocRawDataRelease(mRawData);
  if (mOwnBase) ZRImageRelease(mOwnBase);
  if (mCopyPasteMask) mCopyPasteMask->Release();
}

// Groups and bundles ----------------------------------------------------------------------

ZRCoreStackGroup* PCStackCtrlr::developGroup() const { return groupWithClassID(PCModel::kGroupDevelop); }
ZRCoreStackGroup* PCStackCtrlr::effectsGroup() const { return groupWithClassID(PCModel::kGroupEffects); }
ZRCoreStackGroup* PCStackCtrlr::overallSettingsGroup() const {
  return groupWithClassID(PCModel::kGroupOverallSettings);
}
ZRCoreStackGroup* PCStackCtrlr::adjustmentGroup() const { return groupWithClassID(PCModel::kGroupAdjustment); }
ZRCoreStackGroup* PCStackCtrlr::retouchGroup() const { return groupWithClassID(PCModel::kGroupRetouch); }

// Looked up again on each call, here and in the getters below, so no stored pointer can go stale
// when groups or bundles are replaced. Null when either the group or the bundle is missing.
ZRCoreStackBundleColorTone* PCStackCtrlr::colorToneBundle() const {
  ZRCoreStackGroup* group = developGroup();
  return group ? group->bundleWithClassID<ZRCoreStackBundleColorTone>(PCModel::kBundleColorTone) : nullptr;
}

ZRCoreStackBundleTransform* PCStackCtrlr::transformBundle() const {
  ZRCoreStackGroup* group = developGroup();
  return group ? group->bundleWithClassID<ZRCoreStackBundleTransform>(PCModel::kBundleTransform) : nullptr;
}

ZRCoreStackBundleCrop* PCStackCtrlr::cropBundle() const {
  ZRCoreStackGroup* group = developGroup();
  return group ? group->bundleWithClassID<ZRCoreStackBundleCrop>(PCModel::kBundleCrop) : nullptr;
}

ZRCoreStackBundleChildLensCorrection* PCStackCtrlr::lensCorrectionBundle() const {
  ZRCoreStackGroup* group = developGroup();
  return group ? group->bundleWithClassID<ZRCoreStackBundleChildLensCorrection>(PCModel::kBundleLensCorrection)
               : nullptr;
}

ZRCoreStackBundleOverallSettings* PCStackCtrlr::overallSettingsBundle() const {
  ZRCoreStackGroup* group = overallSettingsGroup();
  return group ? group->bundleWithClassID<ZRCoreStackBundleOverallSettings>(PCModel::kBundleOverallSettings)
               : nullptr;
}

// Construction ----------------------------------------------------------------------------

int32_t PCStackCtrlr::makeGroup(const QString& groupId, ZRCoreStackGroup*& group) {
  // A group that is already there keeps its weight, position and enabled state; the code further
  // down may still add missing bundles to it.
  group = groupWithClassID(groupId);
  if (!group) {
    const GroupRow* row = groupRow(groupId);
    if (!row) return PC_LOGGED(kZRNotFoundErr);
    ZRCoreStackNode* node = nullptr;
    int32_t result = ZRCoreStackNode::createNodeOfType(kZRCoreStackNodeTypeGroup, groupId, node);
    if (result != kZRNoErr) return PC_LOGGED(result);
    auto* made = dynamic_cast<ZRCoreStackGroup*>(node);
    if (!made) {
      // The new node carries one reference that belongs to this method, so the failed cast has to
      // give it back.
      node->Release();
      return PC_LOGGED(kZRNotSupportedErr);
    }
    made->setClassID(groupId);
    made->setRenderWeight(row->weight);
    if (row->disabled) made->setEnabled(false);
    // The groups render in the model's order, each from the one before (the overall
    // settings blend with the develop group's result): a group that settings came without
    // (Effects-only settings of another photo) goes where its weight puts it, not last.
    int32_t index = -1;
    // Stops at the first group with a smaller weight and inserts before it. With groups weighing
    // 40, 30 and 10, a new group of 20 gets index 2, between 30 and 10. Because the test is
    // strict, a group of equal weight stays ahead of the new one. Without a smaller weight the
    // index stays -1 and the group is appended.
    for (int32_t i = 0; index < 0 && i < model()->groupCount(); ++i) {
      const ZRCoreStackGroup* existing = model()->groupAtIndex(i);
      // A standard group is ranked by the table's weight, whatever weight the group itself
      // carries.
      const GroupRow* existingRow = existing ? groupRow(existing->classID()) : nullptr;
      if (existing && (existingRow ? existingRow->weight : existing->renderWeight()) < row->weight) index = i;
    }
    result = insertGroupAtIndex(made, index);
    made->Release();  // the stack holds it now, or nobody does
    if (result != kZRNoErr) return PC_LOGGED(result);
    group = made;
  }
  // Reached for found groups as well, so a develop group that came with an archive gets the
  // permanent bundles it lacks. If this step fails, the group is already handed out and stays in
  // the stack.
  if (groupId == PCModel::kGroupDevelop) {
    ZRCoreStackBundleColorTone* colorTone = nullptr;
    return PC_LOGGED(makeColorToneBundle(group, colorTone));
  }
  if (groupId == PCModel::kGroupOverallSettings) {
    ZRCoreStackBundle* bundle = nullptr;
    return PC_LOGGED(makeOverallSettingsBundle(group, bundle));
  }
  return kZRNoErr;
}

int32_t PCStackCtrlr::makeDevelopGroup() {
  ZRCoreStackGroup* group = nullptr;
  // The order of this list does not decide the render order; makeGroup() places each group by its
  // weight.
  for (const QString* id : {&PCModel::kGroupDevelop, &PCModel::kGroupAdjustment, &PCModel::kGroupOverallSettings}) {
    const int32_t result = makeGroup(*id, group);
    if (result != kZRNoErr) return result;
  }
  return kZRNoErr;
}

int32_t PCStackCtrlr::makeEffectsGroup(ZRCoreStackGroup*& group) {
  // The effects group is handed out before the others are made, so the caller may hold a valid
  // pointer together with a failing code.
  int32_t result = makeGroup(PCModel::kGroupEffects, group);
  if (result != kZRNoErr) return result;
  ZRCoreStackGroup* overall = nullptr;
  result = makeGroup(PCModel::kGroupOverallSettings, overall);
  if (result != kZRNoErr) return result;
  ZRCoreStackBundle* bundle = nullptr;
  result = makeOverallSettingsBundle(overall, bundle);
  if (result != kZRNoErr) return result;
  ZRCoreStackGroup* adjustment = nullptr;
  return makeGroup(PCModel::kGroupAdjustment, adjustment);
}

int32_t PCStackCtrlr::makeRetouchGroup(ZRCoreStackGroup*& group) { return makeGroup(PCModel::kGroupRetouch, group); }

int32_t PCStackCtrlr::makeAdjustmentGroup(ZRCoreStackGroup*& group) {
  return makeGroup(PCModel::kGroupAdjustment, group);
}

// Finds the bundle or creates and inserts it. The group must not be null; the callers check that.
// On failure the answer is null with the code in result, already logged here, which is why callers
// return that code without logging it again.
ZRCoreStackBundle* PCStackCtrlr::ensureBundle(ZRCoreStackGroup* group, const QString& bundleId, int32_t& result) {
  result = kZRNoErr;
  if (ZRCoreStackBundle* found = group->bundleWithClassID(bundleId)) return found;
  ZRCoreStackBundle* made = nullptr;
  result = createBundleInstance(bundleInfoWithClassID(group->classID(), bundleId), made);
  if (result != kZRNoErr) {
    PC_LOGGED(result);
    return nullptr;
  }
  result = insertBundleAtIndex(group, -1, made);
  // The pointer stays usable after a successful insert because the group holds its own reference;
  // after a failed one this release gives up the last reference held here.
  made->Release();
  if (result != kZRNoErr) {
    PC_LOGGED(result);
    return nullptr;
  }
  return made;
}

int32_t PCStackCtrlr::makeColorToneBundle(ZRCoreStackGroup* group, ZRCoreStackBundleColorTone*& bundle) {
  // Stays null until the last step, so a caller gets the bundle only together with a zero code.
  // Bundles inserted before a failure remain in the group.
  bundle = nullptr;
  if (!group) return PC_LOGGED(kZRBadArgumentErr);
  int32_t result = kZRNoErr;
  // The tone-and-colour bundle comes first because the two children below need it as their parent.
  auto* colorTone = dynamic_cast<ZRCoreStackBundleColorTone*>(ensureBundle(group, PCModel::kBundleColorTone, result));
  if (result != kZRNoErr) return result;
  // A zero code with a null pointer means a bundle with this id exists but has another class.
  if (!colorTone) return PC_LOGGED(kZRNotSupportedErr);
  auto* details = dynamic_cast<ZRCoreStackBundleChild*>(ensureBundle(group, PCModel::kBundleDetails, result));
  if (result != kZRNoErr) return result;
  if (details) details->setParentBundle(colorTone);
  // Has to be asked before ensureBundle(), after which the bundle is there in any case. A lens
  // bundle that came with the photo's settings thus keeps its enabled state, and only a new one
  // can be switched off below.
  const bool lensExisted = group->bundleWithClassID(PCModel::kBundleLensCorrection) != nullptr;
  auto* lens = dynamic_cast<ZRCoreStackBundleChild*>(ensureBundle(group, PCModel::kBundleLensCorrection, result));
  if (result != kZRNoErr) return result;
  if (lens) {
    lens->setParentBundle(colorTone);
    // A stage-one photo is corrected by its raw decode unless the user asked for the
    // correction by default.
    if (!lensExisted && stageOneMode() && !lensCorrectionDefault()) lens->setEnabled(false);
  }
  bundle = colorTone;
  return kZRNoErr;
}

int32_t PCStackCtrlr::makeOverallSettingsBundle(ZRCoreStackGroup* group, ZRCoreStackBundle*& bundle) {
  bundle = nullptr;
  if (!group) return PC_LOGGED(kZRBadArgumentErr);
  int32_t result = kZRNoErr;
  bundle = ensureBundle(group, PCModel::kBundleOverallSettings, result);
  return result;
}

int32_t PCStackCtrlr::makeCropBundle(ZRCoreStackBundleCrop*& bundle) {
  bundle = nullptr;
  // The crop is not among the permanent bundles, so it is made on demand, and the develop group
  // must exist by then; this method does not create it.
  ZRCoreStackGroup* group = developGroup();
  if (!group) return PC_LOGGED(kZRNotFoundErr);
  int32_t result = kZRNoErr;
  bundle = dynamic_cast<ZRCoreStackBundleCrop*>(ensureBundle(group, PCModel::kBundleCrop, result));
  if (result != kZRNoErr) return result;
  return bundle ? kZRNoErr : PC_LOGGED(kZRNotSupportedErr);
}

// Framework overrides ---------------------------------------------------------------------

int32_t PCStackCtrlr::loadImage(ZRCoreStackImageParams* params) {
  const int32_t result = ZRCoreStackCtrlr::loadImage(params);
  if (result != kZRNoErr) return result;  // logged by the framework
  CImageDocRawData* rawData = nullptr;
  // A failure to get raw data does not fail the load: the photo then counts as not raw, and
  // passing null on clears the raw data of a photo loaded earlier.
  if (params->doc() && ZRDocGetRawData(params->doc(), &rawData) != kZRNoErr) rawData = nullptr;
  setRawData(rawData);
  ZRMetaDataOrientation orientation = 0;
  __ZRMetaData* meta = params->doc() ? ZRDocGetMetaData(params->doc()) : nullptr;
  // Falls back to 0 when there is no document, no metadata or no orientation in it, so the value
  // of an earlier photo does not survive.
  mDocOrientation = meta && ZRMetaDataGetOrientation(meta, &orientation) ? orientation : 0;
  return kZRNoErr;
}

int32_t PCStackCtrlr::configureModel() {
  int32_t result = ZRCoreStackCtrlr::configureModel();
  if (result != kZRNoErr) return PC_LOGGED(result);
  ZRCoreStackGroup* develop = nullptr;
  result = makeGroup(PCModel::kGroupDevelop, develop);
  if (result != kZRNoErr) return result;
  ZRCoreStackBundleColorTone* colorTone = nullptr;
  // makeGroup() has already put the bundles in, so this call finds them and serves to get the
  // typed pointer. The lens bundle exists by now, so its enabled state is left alone.
  result = makeColorToneBundle(develop, colorTone);
  if (result != kZRNoErr) return result;
  // A photo opened without stored settings starts fresh (kelvin units for raw photos).
  if (!archive()) colorTone->setFreshSettings(true);
  // The raw decode takes the photo's own pixels as its map; this engine computes the
  // edges itself, so there is no separate edge map.
  ZRCoreImage* map = nullptr;
  // Without a base image, as in a controller that only holds settings, the map stays null and
  // configure() is still called.
  if (baseImage()) {
    result = baseImageForMag(QStringLiteral("map_image"), 1.0f, map);
    if (result != kZRNoErr) return PC_LOGGED(result);
  }
  return PC_LOGGED(colorTone->configure(map, nullptr, mRawData));
}

int32_t PCStackCtrlr::configureArchive(IZRCoreStackLoadArchiveDelete* delegate) {
  const int32_t result = ZRCoreStackCtrlr::configureArchive(delegate);
  if (result != kZRNoErr) return result;  // logged by the framework
  // Loaded children know their parent bundle only by the group they share.
  if (ZRCoreStackBundleColorTone* colorTone = colorToneBundle()) {
    ZRCoreStackGroup* group = developGroup();
    for (const QString* id : {&PCModel::kBundleDetails, &PCModel::kBundleLensCorrection}) {
      // An archive may lack either child; it is then skipped without an error.
      if (auto* child = group->bundleWithClassID<ZRCoreStackBundleChild>(*id)) child->setParentBundle(colorTone);
    }
  }
  return kZRNoErr;
}

int32_t PCStackCtrlr::didConfigure() {
  // The framework's part runs first, then the bundles in group order. The first failing bundle
  // ends the walk, and the retouch step is not reached.
  int32_t result = ZRCoreStackCtrlr::didConfigure();
  if (result != kZRNoErr) return PC_LOGGED(result);
  // The model's configuration is finished: every bundle settles what depends on the
  // photo (the tone-and-colour bundle its temperature units, for one).
  for (int32_t g = 0; g < model()->groupCount(); ++g) {
    ZRCoreStackGroup* group = model()->groupAtIndex(g);
    for (int32_t b = 0; group && b < group->bundleCount(); ++b) {
      result = group->bundleAtIndex(b)->didConfigure();
      if (result != kZRNoErr) return PC_LOGGED(result);
    }
  }
  // A photo opened for retouching gets its strokes into the base before it is drawn.
  if (retouchAfterConfigure()) return runApplyStage1Edits();
  return kZRNoErr;
}

ZRCoreFilterRAWDecodeStage2* PCStackCtrlr::rawFilter() const {
  // Null as well before the develop group has been made, so callers have to check.
  ZRCoreStackBundleColorTone* colorTone = colorToneBundle();
  return colorTone ? colorTone->rawFilter() : nullptr;
}

// Clone -----------------------------------------------------------------------------------

int32_t PCStackCtrlr::createClonedStackCtrlr(PCStackCtrlr*& clone, bool flag) {
  clone = nullptr;
  CFDataRef archiveData = nullptr;
  // The settings travel as archive data, so the clone builds groups and bundles of its own and
  // shares none with this stack.
  int32_t result = createArchive(nullptr, archiveData);
  if (result != kZRNoErr) return PC_LOGGED(result);
  auto* made = new PCStackCtrlr();
  // The clone renders on its own thread: it gets its own copy of the raw data, since the
  // raw engine's record is not shared between threads.
  if (mRawData) {
    CImageDocRawData* copy = nullptr;
    result = ZRDocRawDataCreateCopy(mRawData, &copy);
    if (result == kZRNoErr) made->setRawData(copy);
    // setRawData() took its own reference, so the one from the copy is given back here, also if
    // the copy failed but still left an object.
    if (copy) ZRDocRawDataRelease(copy);
  }
  if (result == kZRNoErr) {
    // All of this must be set before loadArchive() and configure(): makeColorToneBundle(), for
    // one, reads the stage-one mode and the lens default when it creates the lens bundle. The base
    // image is passed on as the same object, not copied.
    made->setColorProfile(colorProfile());
    made->setBaseImage(baseImage());
    made->setProxyMag(proxyMag());
    made->setModelID(modelID());
    // Leaves one processor out of the count: a machine with 8 gives the clone 7 threads.
    made->setThreadCount(ZRProcessGetNumProcessors() - 1);
    made->setRenderMode(1);
    made->setCloneFlag(flag);
    made->setLensCorrectionDefault(lensCorrectionDefault());
    made->setStageOneMode(stageOneMode());
    made->setOrigImageRectAt100(origImageRectAt100());
    // The clone never goes through loadImage(), which is where this value is normally read from
    // the document.
    made->mDocOrientation = mDocOrientation;
    result = made->loadArchive(archiveData);
  }
  if (result == kZRNoErr) result = made->configure();
  // Every path after the clone is created meets here, so the archive is released exactly once,
  // whether the steps above worked or not.
  CFRelease(archiveData);
  if (result != kZRNoErr) {
    // Drops the clone's first reference. clone is still null, so the caller has nothing to release
    // after a failure.
    made->Release();
    return PC_LOGGED(result);
  }
  clone = made;
  return kZRNoErr;
}

// Buffers ---------------------------------------------------------------------------------

void PCStackCtrlr::setCopyPasteMaskInfo(ZRCoreStackMaskGroup* group) {
  // Setting the same group again changes no count. Otherwise the new group is referenced before
  // the old one is let go, and null just empties the buffer.
  if (group == mCopyPasteMask) return;
  if (group) group->AddRef();
  if (mCopyPasteMask) mCopyPasteMask->Release();
  mCopyPasteMask = group;
}

void PCStackCtrlr::dropOriginals() {
  if (mOrigPixels) ZRImageRelease(mOrigPixels);
  // Cleared so that the pixels can be made afresh from the new base and the destructor does not
  // release them a second time; the raw data below follows the same rule.
  mOrigPixels = nullptr;
  if (mOrigRawData) ZRDocRawDataRelease(mOrigRawData);
  mOrigRawData = nullptr;
}

// Takes a reference of its own, so a caller that owns the data still has to release it, as the
// clone code does. Null marks a photo that is not raw.
void PCStackCtrlr::setRawData(CImageDocRawData* rawData) {
  if (rawData == mRawData) return;
  if (rawData) ZRDocRawDataRetain(rawData);
  if (mRawData) ZRDocRawDataRelease(mRawData);
  mRawData = rawData;
}
