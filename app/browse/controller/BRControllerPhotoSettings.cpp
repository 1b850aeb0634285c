// The photo-settings commands of the browse controller: copy, paste and sync settings
// between catalogue photos, the resets, a preset applied from the preset browser, and which
// of them the selection allows. Changes are undo commands on the browse undo stack; their
// completions run on the commands' worker threads and hand the refresh to the main thread.
#include "BRController.h"

#include "BRModelAdaptor.h"
#include "BRNDProgressProvider.h"
#include "BRPlugin.h"
#include "BRUndoCmdApplyPreset.h"
#include "KLCopyPasteBuffer.h"
#include "KLPhotoErrorReport.h"
#include "KLPhotoSettingsLookup.h"
#include "KLSettings.h"
#include "KLUtils.h"
#include "NdeMenuContext.h"
#include "PCModel.h"
#include "PCStackCtrlr.h"
#include "PCStackSettings.h"
#include "PCUndoCmdDeleteBundle.h"
#include "PCUndoCmdPaste.h"
#include "PCUndoCmdResetPhotoSettings.h"
#include "PCUndoCmdSupport.h"

#include <HBX/HBXHost.h>
#include <HBX/HBXMenuItemStatus.h>
#include <ZRQtNd/IZRNDMenuProvider.h>
#include <ZRQtExplore/ZRExploreBaseItem.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtNd/ZRNDPresetWrapper.h>
#include <ZRQtNd/ZRNDService.h>
#include <ZRQtNd/ZRNDUndoCmdReset.h>
#include <ZRToolbox/ZRAnalyticsKeys.h>
#include <ZRWidgets/IZrPresetBrowser.h>
#include <ZRWidgets/MavrelNDPasteSettingsDialog.h>
#include <ZRWidgets/MavrelNDSavePresetDialog.h>
#include <ZRWidgets/MavrelNDUpdatePresetDialog.h>
#include <ZRQtNd/ZRNDUndoCmdSaveSettings.h>
#include <ZRCore/CBaseProductConstants.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <QCoreApplication>
#include <QSet>

namespace {

// Hands the code back unchanged, so a call can be wrapped in place and its result still tested. A
// cancel by the user is no error and is not logged.
int32_t loggedUnlessCancelled(int32_t code) {
  if (code != kZRNoErr && code != kUserCancelledErr) ZRLogEvent(code, "BRControllerPhotoSettings", __LINE__);
  return code;
}

// A failed user command: shown once (which logs it); a cancel shows nothing.
void report(int32_t code) {
  KLPhotoErrorReport::show(code, QCoreApplication::translate("BRController", "Photo Settings"), QString());
}

// The photo's settings record with its archive (+1 in `record`); kZRNotFoundErr when the
// photo has none or the record holds no archive.
int32_t settingsRecordOf(ZRNDService* service, const QString& guid, ZRHeldCore<ZRNDPresetWrapper>& record) {
  int32_t result = service->getSettingForPhotoCopy(guid, *record.out(), true);
  // Success without a usable archive is turned into an error here, so after kZRNoErr the callers
  // use record->data() without a check of their own.
  if (result == kZRNoErr && (!record || !record->data())) result = kZRNotFoundErr;
  return result;
}

int32_t settingsRecordOf(ZRNDService* service, ZRExploreService* catalogue, const ZRExploreKey& key,
                         ZRHeldCore<ZRNDPresetWrapper>& record) {
  QString guid;
  // A failed GUID lookup is returned as it is, and the settings service is not asked.
  const int32_t result = catalogue->guidForKey(key, guid);
  return result != kZRNoErr ? result : settingsRecordOf(service, guid, record);
}

// +1 in `summary`: the parts the archive holds.
int32_t summaryOf(CFDataRef archive, PCStackSettings*& summary) {
  // Cleared first, so that each early return leaves the caller with null and not with an old
  // pointer.
  summary = nullptr;
  // The parts can be read only from a loaded stack, so the archive goes into a temporary one that
  // is dropped on return.
  ZRHeldCore<PCStackCtrlr> scratch(new PCStackCtrlr());
  int32_t result = scratch->loadArchive(archive);
  if (result != kZRNoErr) return result;
  ZRHeldCore<PCStackSettings> parts(new PCStackSettings());
  result = scratch->availableSettings(parts.get());
  // release() passes the reference on to the caller. On failure the holder keeps it and lets the
  // object go.
  if (result == kZRNoErr) summary = parts.release();
  return result;
}

}  // namespace

// ---- Copy, paste, sync ----------------------------------------------------------------------------

void BRController::copyPhotoSettings() {
  // Copies from the most selected photo alone, however many are selected. Its archive is loaded
  // into a temporary stack and written out again as a preset archive of the parts found in it, and
  // that goes into the copy buffer.
  ZRHeldCore<KLCopyPasteBuffer> buffer(mServices.copyBufferAddRef());
  // report() returns nothing, so "return report(...)" shows the error and leaves the command in
  // one step.
  if (!buffer) return report(kZRAllocationErr);
  if (mGridController == nullptr) return;
  ZRExploreKey most;
  QList<ZRExploreKey> keys;
  mGridController->selectionKeys(most, keys);
  // Nothing selected: nothing to copy, and nothing to say.
  if (!most.isValid()) return;
  ZRHeldCore<ZRNDService> service(mServices.photoSettingsAddRef());
  ZRExploreService* catalogue = mServices.explore();
  if (!service || catalogue == nullptr) return report(kZRNotFoundErr);
  ZRHeldCore<ZRNDPresetWrapper> record;
  int32_t result = settingsRecordOf(service.get(), catalogue, most, record);
  if (result != kZRNoErr) return report(result);
  ZRHeldCore<PCStackCtrlr> scratch(new PCStackCtrlr());
  result = scratch->loadArchive(record->data());
  ZRHeldCore<PCStackSettings> summary(new PCStackSettings());
  // Skipped when the load failed, so the error shown is that of the first step that went wrong.
  if (result == kZRNoErr) result = scratch->availableSettings(summary.get());
  if (result != kZRNoErr) return report(result);
  ZRCFRef<CFDataRef> archive;
  result = scratch->createPresetArchive(summary.get(), *archive.out());
  // Success with no archive is reported as not found, and the buffer keeps what it held before.
  if (result != kZRNoErr || !archive.get()) return report(result != kZRNoErr ? result : kZRNotFoundErr);
  buffer->setCopyOfSettings(archive.get());
}

// Takes the archive from the copy buffer, asks which of its parts to paste and pushes one undo
// command for all photos of the view. Nothing changes before the dialog is accepted.
void BRController::pastePhotoSettings() {
  ZRHeldCore<KLCopyPasteBuffer> buffer(mServices.copyBufferAddRef());
  if (!buffer) return report(kZRAllocationErr);
  ZRCFRef<CFDataRef> copied(buffer->getCopyOfSettings());
  if (!copied.get()) return report(kZRNotFoundErr);
  KLSettings* settings = &mServices.settings();
  QList<QString> guids;
  // The targets are gathered before the dialog opens, so the paste goes to the photos that were
  // selected when the command was given.
  int32_t result = getSelectedGuidsForView(false, guids);
  if (result != kZRNoErr) return report(result);
  ZRHeldCore<PCStackSettings> summary;
  result = summaryOf(copied.get(), *summary.out());
  if (result != kZRNoErr) return report(result);
  const int32_t offered = summary->parts();
  MavrelNDPasteSettingsDialog dialog;
  // The parts held by the copy are both the ones on offer and the ones ticked at the start; the
  // remembered mask is not used here.
  dialog.setEnabledSettings(offered);
  dialog.setSelectedSettings(offered);
  if (dialog.DoModal() != QDialog::Accepted) return;
  const int32_t chosen = dialog.selectedSettings();
  // The choice becomes the starting selection of the save and update preset dialogs.
  if (settings != nullptr) settings->mPhotoSettingsSelectionMask = chosen;
  // The completion holds its own copy of the GUIDs, because it can run after this method has
  // returned.
  mServices.browsePlugin().pushUndoAction(new PCUndoCmdPaste(mServices.photoSettingsAddRef,
                                                            copied.get(), true, chosen, nullptr, QStringList(guids),
                                                            new BRNDProgressProvider(mServices.progress(), this),
                                                            [this, guids] { updateOnUpdatePhotoSettings(guids); }));
}

// Gives the settings of the most selected photo to the other selected ones, with no dialog and
// without touching the copy buffer.
void BRController::syncPhotoSettings() {
  ZRHeldCore<ZRNDService> service(mServices.photoSettingsAddRef());
  ZRExploreService* catalogue = mServices.explore();
  if (!service || catalogue == nullptr || mGridController == nullptr) return report(kZRNotFoundErr);
  const ZRExploreKey most = mGridController->mostSelectedKey();
  if (!most.isValid()) return;
  // A folder has no settings to give.
  if (mGridController->isContainer(most)) return report(kZRNotFoundErr);
  QList<ZRExploreKey> others = getSelectedKeys(false);
  // The giver is taken out so that it is not pasted onto itself. With a single photo selected
  // nothing is left, and the command ends quietly.
  others.removeAll(most);
  if (others.isEmpty()) return;
  ZRHeldCore<ZRNDPresetWrapper> record;
  int32_t result = settingsRecordOf(service.get(), catalogue, most, record);
  if (result != kZRNoErr) return report(result);
  QStringList targets;
  // The photos whose GUIDs were found still take the settings.
  loggedUnlessCancelled(catalogue->guidsForKeys(others, targets));
  // QString() equals any empty string, so both null and empty GUIDs go. With B and C as takers and
  // an empty GUID for C, the paste goes to B alone.
  targets.removeAll(QString());
  if (targets.isEmpty()) return;
  ZRHeldCore<PCStackSettings> summary;
  result = summaryOf(record->data(), *summary.out());
  if (result != kZRNoErr) return report(result);
  // A giver without any parts has nothing to pass on, so no empty step lands on the undo stack.
  if (summary->parts() == 0) return;
  const QList<QString> changed(targets.begin(), targets.end());
  // The mask is all the parts the giver holds, where a paste passes the parts chosen in its
  // dialog.
  mServices.browsePlugin().pushUndoAction(new PCUndoCmdPaste(mServices.photoSettingsAddRef,
                                                            record->data(), false, summary->parts(), nullptr, targets,
                                                            new BRNDProgressProvider(mServices.progress(), this),
                                                            [this, changed] { updateOnUpdatePhotoSettings(changed); }));
}

// ---- Resets -----------------------------------------------------------------------------------------

namespace {

// The photos of the view for a reset; empty (quietly) when there are none.
QList<QString> resetTargets(const BRController& controller) {
  // A failure is shown here and comes back as an empty list, so the callers need only test for
  // empty.
  QList<QString> guids;
  const int32_t result = controller.getSelectedGuidsForView(false, guids);
  if (result != kZRNoErr) {
    report(result);
    return {};
  }
  return guids;
}

// The common way of the resets below, which differ only in the type they pass. All photos of the
// view go into one command, so one undo brings them all back.
void pushReset(BRController* controller, PCUndoCmdResetPhotoSettingsType type) {
  const QList<QString> guids = resetTargets(*controller);
  if (guids.isEmpty()) return;
  controller->services().browsePlugin().pushUndoAction(new PCUndoCmdResetPhotoSettings(
      controller->services().photoSettingsAddRef, type, nullptr, QStringList(guids),
      new BRNDProgressProvider(controller->services().progress(), controller),
      [controller, guids] { controller->updateOnUpdatePhotoSettings(guids); }));
}

}  // namespace

void BRController::resetAllPhotoSettings() { pushReset(this, kPCResetAll); }
void BRController::resetDevelopPhotoSettings() { pushReset(this, kPCResetDevelop); }
void BRController::resetEffectsPhotoSettings() { pushReset(this, kPCResetEffects); }
void BRController::resetRetouchingPhotoSettings() { pushReset(this, kPCResetRetouch); }
void BRController::resetLocalAdjustments() { pushReset(this, kPCResetLocalAdjustments); }

// The crop is a single bundle of the develop group, so it is removed by the command that deletes a
// bundle and not by a reset type.
void BRController::resetCrop() {
  const QList<QString> guids = resetTargets(*this);
  if (guids.isEmpty()) return;
  mServices.browsePlugin().pushUndoAction(new PCUndoCmdDeleteBundle(
      mServices.photoSettingsAddRef, PCModel::kGroupDevelop, PCModel::kBundleCrop,
      tr("Crop"), nullptr, QStringList(guids), new BRNDProgressProvider(mServices.progress(), this),
      [this, guids] { updateOnUpdatePhotoSettings(guids); }));
}

// Works on the GUIDs it is given, not on the selection.
void BRController::resetPreset(const QList<QString>& guids) {
  auto* command = new ZRNDUndoCmdReset(guids, new BRNDProgressProvider(mServices.progress(), this),
                                       [this, guids] { updateOnUpdatePhotoSettings(guids); });
  // The photos' processing errors are reset before the command is pushed. A failure here is only
  // logged and does not hold up the reset.
  loggedUnlessCancelled(resetProcessingErrors(guids));
  mServices.browsePlugin().pushUndoAction(command);
}

// ---- Presets ------------------------------------------------------------------------------------------

std::string BRController::selectedPreset() const {
  // Without a host or a preset browser the answer is an empty string, which the callers read as no
  // preset selected.
  IZrPresetBrowser* presets = mHost != nullptr ? mHost->presetBrowser() : nullptr;
  return presets != nullptr ? presets->currentPresetId() : std::string();
}

// In the grid the preset goes to all selected photos; in the other views only to the most selected
// one, even if more are selected.
void BRController::PresetChanged(const std::string& presetPath, int32_t /*hint*/) {
  if (presetPath.empty()) return;
  QList<QString> guids;
  if (isGridView()) {
    // Folders among the selection are passed over: only photos take a preset.
    if (getSelectedGuidsForView(false, guids) != kZRNoErr) return;
  } else if (mGridController != nullptr) {
    const ZRExploreKey most = mGridController->mostSelectedKey();
    ZRExploreService* catalogue = mServices.explore();
    // A folder, or no selection at all, leaves the list empty, and the command ends quietly at the
    // check below.
    if (most.isValid() && !mGridController->isContainer(most) && catalogue != nullptr) {
      QString guid;
      const int32_t result = catalogue->guidForKey(most, guid);
      if (result != kZRNoErr) return report(result);
      if (!guid.isEmpty()) guids.append(guid);
    }
  }
  if (guids.isEmpty()) return;
  mServices.browsePlugin().pushUndoAction(new BRUndoCmdApplyPreset(
      mServices.photoSettingsAddRef, presetPath, guids, new BRNDProgressProvider(mServices.progress(), this), [this, guids] { updateOnUpdatePhotoSettings(guids); }));
  // Counted after the push, so the calls that ended early above are not tracked.
  mServices.browsePlugin().trackFeature(kZRAnalyticsBrowsePresetAssigned);
}

// Reads the settings of the most selected photo, asks for a name, a category and the parts to
// keep, and pushes a command that saves them as a preset. The photo itself is not changed.
void BRController::savePhotoSettingsAsPreset() {
  ZRHeldCore<ZRNDService> service(mServices.photoSettingsAddRef());
  KLSettings* settings = &mServices.settings();
  const ZRExploreKey most = mGridController != nullptr ? mGridController->mostSelectedKey() : ZRExploreKey();
  if (!service || !most.isValid()) return;
  ZRExploreService* catalogue = mServices.explore();
  if (catalogue == nullptr) return report(kZRNotFoundErr);
  ZRHeldCore<ZRNDPresetWrapper> record;
  int32_t result = settingsRecordOf(service.get(), catalogue, most, record);
  if (result != kZRNoErr) return report(result);
  ZRHeldCore<PCStackCtrlr> scratch(new PCStackCtrlr());
  result = scratch->loadArchive(record->data());
  if (result != kZRNoErr) return report(result);
  MavrelNDSavePresetDialog dialog;
  ZRHeldCore<PCStackSettings> summary(new PCStackSettings());
  // Without a summary the dialog keeps every part on offer.
  if (loggedUnlessCancelled(scratch->availableSettings(summary.get())) == kZRNoErr)
    dialog.setEnabledSettings(summary->parts());
  dialog.setSelectedSettings(settings != nullptr ? settings->mPhotoSettingsSelectionMask : 255);
  const QString category = settings != nullptr ? settings->mPhotoSettingsSaveCategory : QString();
  // With no remembered category the dialog keeps its own choice.
  if (!category.isEmpty()) dialog.setSelectedCategory(category);
  if (dialog.DoModal() != QDialog::Accepted) return;
  const int32_t chosen = dialog.selectedSettings();
  if (settings != nullptr) {
    // Remembered as soon as the dialog is accepted, so the choice stays even if writing the
    // archive fails below.
    settings->mPhotoSettingsSelectionMask = chosen;
    // An empty category does not overwrite the one remembered from an earlier save.
    if (!dialog.selectedCategory().isEmpty()) settings->mPhotoSettingsSaveCategory = dialog.selectedCategory();
  }
  // Only the chosen parts are written into the archive, though the temporary stack holds
  // everything the photo has.
  ZRHeldCore<PCStackSettings> parts(PCStackSettings::fromParts(chosen));
  ZRCFRef<CFDataRef> archive;
  result = scratch->createPresetArchive(parts.get(), *archive.out());
  if (result != kZRNoErr) return report(result);
  if (!archive.get()) return;
  mServices.browsePlugin().pushUndoAction(
      new ZRNDUndoCmdSaveSettings(dialog.presetName(), {pcbundle::qstring(kZRHBXPluginIDProcess)},
                                  dialog.selectedCategoryUUID(), archive.get(), dialog.identifier()));
}

// Overwrites a stored preset with settings from the first photo of the view's selection. This is
// done at once and not through an undo command, unlike the saving of a new preset.
void BRController::updatePresetWithCurrentSettings(const std::string& presetPath) {
  ZRHeldCore<ZRNDService> service(mServices.photoSettingsAddRef());
  KLSettings* settings = &mServices.settings();
  QList<QString> guids;
  int32_t result = getSelectedGuidsForView(false, guids);
  if (result != kZRNoErr) return report(result);
  if (guids.isEmpty()) return;
  // An empty argument means the preset selected in the preset browser; if that is empty too, there
  // is nothing to update.
  const std::string path = presetPath.empty() ? selectedPreset() : presetPath;
  if (path.empty()) return report(kZRNotFoundErr);
  if (!service) return report(kZRNotFoundErr);
  ZRHeldCore<ZRNDPresetWrapper> record;
  result = settingsRecordOf(service.get(), guids.first(), record);
  if (result != kZRNoErr) return report(result);
  ZRHeldCore<ZRNDPresetWrapper> preset;
  result = service->getPresetCopy(QString::fromStdString(path), *preset.out());
  // Success without a preset object counts as not found, so preset can be used freely below.
  if (result != kZRNoErr || !preset) return report(result != kZRNoErr ? result : kZRNotFoundErr);
  MavrelNDUpdatePresetDialog dialog;
  dialog.setPresetName(preset->name());
  ZRHeldCore<PCStackCtrlr> scratch(new PCStackCtrlr());
  result = scratch->loadArchive(record->data());
  if (result != kZRNoErr) return report(result);
  ZRHeldCore<PCStackSettings> summary(new PCStackSettings());
  if (loggedUnlessCancelled(scratch->availableSettings(summary.get())) == kZRNoErr)
    dialog.setEnabledSettings(summary->parts());
  dialog.setSelectedSettings(settings != nullptr ? settings->mPhotoSettingsSelectionMask : 255);
  if (dialog.DoModal() != QDialog::Accepted) return;
  const int32_t chosen = dialog.selectedSettings();
  if (settings != nullptr) settings->mPhotoSettingsSelectionMask = chosen;
  ZRHeldCore<PCStackSettings> parts(PCStackSettings::fromParts(chosen));
  ZRCFRef<CFDataRef> archive;
  result = scratch->createPresetArchive(parts.get(), *archive.out());
  // Without an archive the preset must keep its data, so this case becomes an error and skips the
  // block that overwrites it.
  if (result == kZRNoErr && !archive.get()) result = kZRNoResultErr;
  if (result == kZRNoErr) {
    // The new data goes into the held preset object first; savePreset() then stores it.
    preset->setData(archive.get());
    result = service->savePreset(preset.get(), true);
  }
  // The history stays when the preset was not saved: nothing changed under it.
  if (result != kZRNoErr) return report(result);
  mServices.browsePlugin().clearUndoStack();
}

// ---- Refresh after a change ---------------------------------------------------------------------------

void BRController::updateOnUpdatePhotoSettings(const QList<QString>& guids) {
  // The completions call this on the commands' worker threads; the grid is the main
  // thread's. A controller gone meanwhile drops the call.
  QMetaObject::invokeMethod(
      this,
      [this, guids] {
        // This part runs later on the main thread, so the catalogue and the grid are looked up
        // again here and not captured at the time of the call.
        ZRExploreService* catalogue = mServices.explore();
        if (catalogue == nullptr || mGridController == nullptr) return;
        QSet<QString> seen;
        for (const QString& guid : guids) {
          // A GUID listed twice is refreshed once: A, B, A leads to two catalogue reads.
          if (seen.contains(guid)) continue;
          seen.insert(guid);
          ZRExploreBaseItem* item = nullptr;
          loggedUnlessCancelled(catalogue->readCopy(guid, 0, item));
          // An item that could not be read is passed over, and the others are still refreshed.
          if (item == nullptr) continue;
          // The key is copied out, so it does not depend on the item released below.
          const ZRExploreKey key = item->key();
          if (item->type() == kExploreItemTypePhoto && key.isValid()) mGridController->updateItemMetaData(key);
          item->Release();
        }
        // The preset thumbnails show the new settings of the photo they are drawn on.
        updatePresetBrowserThumb(false);
      },
      Qt::QueuedConnection);
}

// ---- Availability -------------------------------------------------------------------------------------

int32_t BRController::availablePhotoSettingsForKey(const ZRExploreKey& key, PCStackSettings& settings) const {
  return KLPhotoSettingsLookup::availablePhotoSettingsForKey(key, settings);
}

bool BRController::photoHasSettings(const ZRExploreKey& key) const {
  if (!key.isValid() || mModel == nullptr) return false;
  // The type is tested first, so the settings lookup is not made for a folder.
  return mModel->getTypeByID(key) == kExploreItemTypePhoto &&
         mServices.photoSettingsLookup().lookupPhotoSettings(key) != 0;
}

bool BRController::mostSelectedPhotoHasSettings() const {
  return mGridController != nullptr && photoHasSettings(mGridController->mostSelectedKey());
}

// The counts are added to and not reset, so the context must be newly made, as menuItemState()
// does.
void BRController::makeMenuContext(NdeMenuContext& context) const {
  // Without a grid the most selected key stays as it was made, and the counting below depends on
  // it.
  if (mGridController != nullptr) mGridController->selectionKeys(context.mostSelected, context.selected);
  if (context.mostSelected.isValid() && mModel != nullptr) {
    ZRExploreService* catalogue = mServices.explore();
    for (const ZRExploreKey& key : context.selected) {
      const ExploreItemType type = mModel->getTypeByID(key);
      // The type is counted before the path is looked up, so an item whose path cannot be found
      // still counts as photo or folder.
      if (type == kExploreItemTypePhoto) ++context.photoCount;
      if (type == kExploreItemTypeFolder) ++context.folderCount;
      ZRQtPath path;
      if (catalogue == nullptr || catalogue->pathFromKey(key, path) != kZRNoErr || path.isEmpty()) continue;
      // These counts overlap with the ones above: a folder and two photos, one of them with a
      // Photoshop path, give folderCount 1, photoCount 2 and photoshopCount 1.
      if (path.isPhotoshop()) ++context.photoshopCount;
      if (KLUtils::isExtrasPath(path, false)) ++context.extrasCount;
    }
    // base describes the most selected photo alone. When a folder is the most selected item, base
    // keeps its starting values even if photos are selected too.
    if (mModel->getTypeByID(context.mostSelected) == kExploreItemTypePhoto)
      loggedUnlessCancelled(availablePhotoSettingsForKey(context.mostSelected, *context.base.get()));
  }
  context.hasSelectedPreset = !selectedPreset().empty();
}

namespace {

// Judges by the most selected photo, since base is filled from that one; the other selected photos
// are not looked at.
bool hasSettings(const NdeMenuContext& context) { return !context.base->hasDefaultSettings(); }

}  // namespace

bool BRController::canCopyPhotoSettings(const NdeMenuContext& c) { return c.photoCount != 0 && hasSettings(c); }
bool BRController::canSaveCurrentSettingsAsPreset(const NdeMenuContext& c) {
  return c.photoCount != 0 && hasSettings(c);
}
bool BRController::canUpdatePresetWithCurrentSettings(const NdeMenuContext& c) {
  return c.hasSelectedPreset && c.photoCount != 0 && hasSettings(c);
}
bool BRController::canPastePhotoSettings(const NdeMenuContext& c) {
  if (c.photoCount == 0) return false;
  // The rules are static and have no mServices to ask, so the shared buffer is fetched directly
  // and held for the length of the test.
  ZRHeldCore<KLCopyPasteBuffer> buffer(KLCopyPasteBuffer::sharedInstanceAddRef());
  return buffer && buffer->hasCopy();
}
// Takes a giver and at least one taker: one photo and three folders give photoCount 1, and the
// entry stays off.
bool BRController::canSyncPhotoSettings(const NdeMenuContext& c) { return c.photoCount >= 2 && hasSettings(c); }
// Does not ask for settings, so a full reset is on offer for photos at their defaults too. The
// narrower resets below also need their own part in base.
bool BRController::canResetAllSettings(const NdeMenuContext& c) { return c.photoCount != 0; }
bool BRController::canResetDevelopSettings(const NdeMenuContext& c) { return c.photoCount != 0 && c.base->develop; }
bool BRController::canResetEffectsSettings(const NdeMenuContext& c) { return c.photoCount != 0 && c.base->effects; }
bool BRController::canResetRetouchSettings(const NdeMenuContext& c) { return c.photoCount != 0 && c.base->retouch; }
bool BRController::canResetLocalAdjustments(const NdeMenuContext& c) {
  return c.photoCount != 0 && c.base->hasLocalAdjustments;
}
bool BRController::canResetCrop(const NdeMenuContext& c) { return c.photoCount != 0 && c.base->crop; }

// Sets the enabled state of the entries passed in. The context is built once and shared by all
// rules, so the entries are judged on the same selection.
void BRController::menuItemState(QMap<QString, HBXMenuItemStatus*>& states) const {
  NdeMenuContext context;
  makeMenuContext(context);
  // Each row ties an entry to its rule. An entry that gets no row here keeps the state it came
  // with, so a new settings command needs its row as well as its can... function.
  const QList<QPair<QString, bool (*)(const NdeMenuContext&)>> rules = {
      {IZRNDMenuProvider::kSaveSettingsAsPreset, &BRController::canSaveCurrentSettingsAsPreset},
      {IZRNDMenuProvider::kUpdatePresetWithCurrentSettings, &BRController::canUpdatePresetWithCurrentSettings},
      {IZRNDMenuProvider::kPasteSettings, &BRController::canPastePhotoSettings},
      {IZRNDMenuProvider::kSyncSettings, &BRController::canSyncPhotoSettings},
      {IZRNDMenuProvider::kResetAllSettings, &BRController::canResetAllSettings},
      {IZRNDMenuProvider::kResetDevelopSettings, &BRController::canResetDevelopSettings},
      {IZRNDMenuProvider::kResetEffectsSettings, &BRController::canResetEffectsSettings},
      {IZRNDMenuProvider::kResetCropSettings, &BRController::canResetCrop},
      {IZRNDMenuProvider::kResetLocalAdjustmentSettings, &BRController::canResetLocalAdjustments},
      {IZRNDMenuProvider::kResetRetouchSettings, &BRController::canResetRetouchSettings},
      {IZRNDMenuProvider::kCopySettings, &BRController::canCopyPhotoSettings},
  };
  for (auto it = states.begin(); it != states.end(); ++it) {
    HBXMenuItemStatus* status = it.value();
    if (status == nullptr) continue;
    // Deleting depends on the preset browser alone, not on any photo, so it is settled outside the
    // table.
    if (it.key() == IZRNDMenuProvider::kDeletePreset) {
      status->setEnabled(!selectedPreset().empty());
      continue;
    }
    for (const auto& rule : rules)
      if (rule.first == it.key()) status->setEnabled(rule.second(context));
  }
}
