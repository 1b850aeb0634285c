/*
 * Runs a preset as an undo command whose state lies in two snapshots. The first redo goes through
 * loadNewData, which fetches a copy of the preset and hands it to replacePreset or insertPreset;
 * both name the step and fill mBefore and mAfter. From then on mAfter decides: while it is set,
 * redo applies it and undo applies mBefore. Each successful change is followed by stackChanged,
 * and mResult holds the outcome of the last attempt.
 */
#include "PCUndoCmdApplyPreset.h"

#include "PCModel.h"
#include "PCStackCtrlr.h"
#include "PCStackSnapShot.h"
#include "PCUndoCmdSupport.h"

#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackGroup.h>
#include <ZRQtNd/ZRNDPresetWrapper.h>
#include <ZRQtNd/ZRNDService.h>

#include <ZRCore/ZRErrors.h>

// The service pointer is stored without a further reference, because the caller's passes to the
// command; the stack controller is retained instead.
PCUndoCmdApplyPreset::PCUndoCmdApplyPreset(PCStackCtrlr* stackCtrlr, ZRNDService* presets, const std::string& presetId,
                                           bool insert)
    : mPresets(presets), mPresetId(presetId), mInsert(insert) {
  pcbundle::retainInto(mStackCtrlr, stackCtrlr);
}

PCUndoCmdApplyPreset::~PCUndoCmdApplyPreset() {
  if (mPresets) mPresets->Release();
  if (mAfter) mAfter->Release();
  if (mBefore) mBefore->Release();
  if (mStackCtrlr) mStackCtrlr->Release();
}

void PCUndoCmdApplyPreset::redo() {
  if (!mStackCtrlr) {
    mResult = PC_LOGGED(kZRBadArgumentErr);
    setObsolete(true);
    return;
  }
  if (mAfter) {
    mResult = PC_LOGGED(mStackCtrlr->applySnapShot(mAfter));
    if (mResult == kZRNoErr) mStackCtrlr->stackChanged(false);
    return;
  }
  mResult = PC_LOGGED(loadNewData());
  // Later redos apply the snapshots: the service is not asked again, and the history does not
  // keep it alive.
  if (mPresets) mPresets->Release();
  mPresets = nullptr;
  if (mResult == kZRNoErr && mAfter) {
    mStackCtrlr->stackChanged(false);
    return;
  }
  // Success without an after snapshot counts as failure too, since a later redo would have nothing
  // to apply.
  if (mResult == kZRNoErr) mResult = PC_LOGGED(kZRNoResultErr);
  // Nothing of the preset stands: the photo goes back, and no step claims it.
  if (mBefore) {
    // The outcome of putting the photo back is only logged, so mResult still tells why the preset
    // failed.
    PC_LOGGED(mStackCtrlr->applySnapShot(mBefore));
    mStackCtrlr->stackChanged(false);
  }
  setObsolete(true);
}

void PCUndoCmdApplyPreset::undo() {
  if (!mStackCtrlr || !mBefore) return;
  mResult = PC_LOGGED(mStackCtrlr->applySnapShot(mBefore));
  if (mResult == kZRNoErr) mStackCtrlr->stackChanged(false);
}

int32_t PCUndoCmdApplyPreset::loadNewData() {
  if (!mPresets) return PC_LOGGED(kZRNotFoundErr);
  ZRHeldCore<ZRNDPresetWrapper> preset;
  const int32_t result = mPresets->getPresetCopy(mPresetId, *preset.out());
  if (result != kZRNoErr) return PC_LOGGED(result);
  return mInsert ? insertPreset(preset.get()) : replacePreset(preset.get());
}

int32_t PCUndoCmdApplyPreset::replacePreset(ZRNDPresetWrapper* preset) {
  if (!preset) return PC_LOGGED(kZRBadArgumentErr);
  const bool filter = preset->usage() == PCStackCtrlr::kUsageFilterPreset;
  setText(QString::fromLatin1(filter ? "Replace Filter '%1'" : "Replace Preset '%1'").arg(preset->name()));
  if (filter) {
    // A filter changes the effects group alone, so it is loaded straight into the photo between
    // two snapshots of that group.
    const QStringList groups{PCModel::kGroupEffects};
    int32_t result = mStackCtrlr->createSnapShot(groups, mBefore);
    if (result != kZRNoErr) return PC_LOGGED(result);
    result = mStackCtrlr->loadArchiveWithUsage(preset->data(), preset->usage());
    if (result != kZRNoErr) return PC_LOGGED(result);
    return PC_LOGGED(mStackCtrlr->createSnapShot(groups, mAfter));
  }
  // Any other preset is first loaded into a scratch controller. Its group list then limits both
  // snapshots, so groups the preset does not carry stay as they are.
  ZRHeldCore<PCStackCtrlr> scratch(new PCStackCtrlr());
  int32_t result = scratch->loadArchiveWithUsage(preset->data(), preset->usage());
  if (result != kZRNoErr) return PC_LOGGED(result);
  const QStringList groups = scratch->getGroupIDs();
  result = scratch->createSnapShot(groups, mAfter);
  if (result != kZRNoErr) return PC_LOGGED(result);
  result = mStackCtrlr->createSnapShot(groups, mBefore);
  if (result != kZRNoErr) return PC_LOGGED(result);
  result = mStackCtrlr->applySnapShot(mAfter);
  if (result != kZRNoErr) {
    // Not applied: a later redo must read the preset again rather than apply this.
    mAfter->Release();
    mAfter = nullptr;
  }
  return PC_LOGGED(result);
}

int32_t PCUndoCmdApplyPreset::insertPreset(ZRNDPresetWrapper* preset) {
  if (!preset) return PC_LOGGED(kZRBadArgumentErr);
  int32_t index = 0;
  ZRCoreStackGroup* effects = mStackCtrlr->effectsGroup();
  // Without a target bundle inside the effects group the index stays 0. With a target at index 2,
  // a filter named Glow gives the text "Insert Filter 'Glow' at 2".
  if (effects && mStackCtrlr->targetBundle() && effects->containsNode(mStackCtrlr->targetBundle()))
    index = effects->indexOfNode(mStackCtrlr->targetBundle());
  const bool filter = preset->usage() == PCStackCtrlr::kUsageFilterPreset;
  setText(QString::fromLatin1(filter ? "Insert Filter '%1' at %2" : "Insert Preset '%1' at %2")
              .arg(preset->name())
              .arg(index));
  if (filter) {
    const QStringList groups{PCModel::kGroupEffects};
    int32_t result = mStackCtrlr->createSnapShot(groups, mBefore);
    if (result != kZRNoErr) return PC_LOGGED(result);
    result = mStackCtrlr->insertFilterArchive(preset->data(), index);
    if (result != kZRNoErr) return PC_LOGGED(result);
    return PC_LOGGED(mStackCtrlr->createSnapShot(groups, mAfter));
  }
  ZRHeldCore<PCStackCtrlr> scratch(new PCStackCtrlr());
  int32_t result = scratch->loadArchiveWithUsage(preset->data(), preset->usage());
  if (result != kZRNoErr) return PC_LOGGED(result);
  ZRHeldCore<PCStackSnapShot> inserted;
  result = scratch->createSnapShot(QStringList{PCModel::kGroupEffects}, *inserted.out());
  if (result != kZRNoErr) return PC_LOGGED(result);
  // Both snapshots cover all the photo's own groups here, not those of the preset, whose effects
  // group alone is inserted.
  const QStringList groups = mStackCtrlr->getGroupIDs();
  result = mStackCtrlr->createSnapShot(groups, mBefore);
  if (result != kZRNoErr) return PC_LOGGED(result);
  result = mStackCtrlr->insertEffectsGroupFromSnapShot(inserted.get(), index);
  if (result != kZRNoErr) return PC_LOGGED(result);
  return PC_LOGGED(mStackCtrlr->createSnapShot(groups, mAfter));
}
