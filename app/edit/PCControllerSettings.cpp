// The photo-settings commands of PCController: copy, paste and sync settings between
// photos, save them as a preset or into a preset, apply presets, reset them in whole or in
// part, reset the crop, and turn photos. The long work over catalogue photos is done by
// the undo commands pushed here; their completions run on the commands' worker threads and
// post what they do to the main thread.
#include "PCController.h"

#include "KLCopyPasteBuffer.h"
#include "PCBundleSupport.h"
#include "PCModel.h"
#include "PCNDProgressProvider.h"
#include "PCPlugin.h"
#include "PCStackCtrlr.h"
#include "PCStackSettings.h"
#include "PCUndoCmdApplyPreset.h"
#include "PCUndoCmdDeleteBundle.h"
#include "PCUndoCmdPaste.h"
#include "PCUndoCmdResetPhotoSettings.h"
#include "PCUndoCmdRotate.h"
#include "PCUndoCmdSupport.h"
#include "ZRCoreStackBundleOverallSettings.h"

#include <HBX/HBXDoc.h>
#include <HBX/HBXFilmstrip.h>
#include <HBX/HBXHost.h>
#include <HBX/HBXSettings.h>
#include <HBX/HBXUndoStack.h>

#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackGroup.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtNd/ZRNDPresetCategory.h>
#include <ZRQtNd/ZRNDPresetWrapper.h>
#include <ZRQtNd/ZRNDService.h>
#include <ZRQtNd/ZRNDUndoCmdSaveSettings.h>
#include <ZRQtBase/ZRPreferenceKeys.h>
#include <ZRQtBase/ZRQtPath.h>
#include <ZRWidgets/IZrPresetBrowser.h>
#include <ZRWidgets/MavrelNDPasteSettingsDialog.h>
#include <ZRWidgets/MavrelNDSavePresetDialog.h>
#include <ZRWidgets/MavrelNDUpdatePresetDialog.h>

#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRErrors.h>

#include <QGuiApplication>
#include <QPointer>

namespace {

// Reads the parts of a settings object as one bit set, the form the dialogs and the paste command
// take; settingsOf goes the other way.
int32_t partsOf(const PCStackSettings& settings) { return settings.parts(); }

// Returns a bare pointer to a new reference; callers put it straight into a ZRHeldCore, which
// releases it.
PCStackSettings* settingsOf(int32_t parts) { return PCStackSettings::fromParts(parts); }

// Parent window for the modal dialogs; without a host they get no parent.
QWidget* windowOf(HBXHost* host) { return host ? host->hostWindow() : nullptr; }

}  // namespace

// ---- The photos of a command ---------------------------------------------------------------------

int32_t PCController::selectedPhotoIds(bool appendMostSelected, QStringList& ids, bool& keyValid) {
  // Both outputs are reset first, so an early return never leaves the caller with ids from an
  // earlier call.
  ids.clear();
  keyValid = false;
  HBXFilmstrip* filmstrip = host() ? host()->filmstrip() : nullptr;
  if (!filmstrip) return PC_LOGGED(kZRNotFoundErr);
  ZRExploreKey key;
  QList<ZRExploreKey> keys;
  filmstrip->selectionKeys(key, keys);
  keyValid = key.isValid();
  // Having no most-selected photo is not an error here: the result is kZRNoErr with keyValid false
  // and no ids. Callers that need a selection must therefore test both the result and keyValid.
  if (!keyValid) return kZRNoErr;
  // The selection list need not contain the most-selected photo. With keys A and B and
  // most-selected C, the reset commands (true) ask for A, B and C, while paste and sync (false)
  // ask for A and B.
  if (appendMostSelected && !keys.contains(key)) keys.append(key);
  ZRHeldCore<ZRExploreService> catalogue(mServices.exploreAddRef());
  if (!catalogue) return PC_LOGGED(kZRNotFoundErr);
  QStringList guids;
  // A failure leaves the ids found so far; the command goes on with them.
  PC_LOGGED(catalogue->guidsForKeys(keys, guids));
  // Photos without an id are skipped and repeats are dropped while the order is kept: "a", "",
  // "a", "b" gives "a", "b". A photo therefore reaches a command at most once.
  for (const QString& guid : guids)
    if (!guid.isEmpty() && !ids.contains(guid)) ids.append(guid);
  return kZRNoErr;
}

// Builds the completion callback for the reset and crop commands. It captures a QPointer to the
// plugin instead of the controller, so it does not depend on the controller's lifetime and does
// nothing once the plugin is gone.
std::function<void()> PCController::updateMetadataLater() {
  QPointer<PCPlugin> module(plugin());
  // The commands call this on their worker threads.
  return [module] {
    if (!module) return;
    // The queued call runs in the thread the module lives in, so the metadata update does not run
    // on the command's worker thread.
    QMetaObject::invokeMethod(
        module.data(),
        [module] {
          if (module) module->updateCurrentPhotoMetadata();
        },
        Qt::QueuedConnection);
  };
}

// ---- Copy, paste, sync --------------------------------------------------------------------------------

bool PCController::canCopyPhotoSettings() const { return true; }

// Tells only whether the buffer holds something; whether the archive can be loaded shows in
// pastePhotoSettings.
bool PCController::canPastePhotoSettings() const {
  ZRHeldCore<KLCopyPasteBuffer> buffer(mServices.copyBufferAddRef());
  return buffer && buffer->hasCopy();
}

// Looks at the selection alone. That the open photo has settings to give, and that the selected
// keys resolve to ids, is checked in syncPhotoSettings.
bool PCController::canSyncPhotoSettings() const {
  HBXFilmstrip* filmstrip = host() ? host()->filmstrip() : nullptr;
  if (!filmstrip) return false;
  ZRExploreKey key;
  QList<ZRExploreKey> keys;
  filmstrip->selectionKeys(key, keys);
  return key.isValid() && !keys.isEmpty();
}

// Archives all the settings the open photo has; the choice of parts is made at paste time. The
// buffer is written last, so a failure on the way leaves the previous copy in place.
void PCController::copyPhotoSettings() {
  ZRHeldCore<KLCopyPasteBuffer> buffer(mServices.copyBufferAddRef());
  if (!buffer) {
    PC_LOGGED(kZRAllocationErr);
    return;
  }
  PCStackCtrlr* stack = stackCtrlr();
  if (!stack) return;
  ZRHeldCore<PCStackSettings> settings(new PCStackSettings());
  int32_t result = stack->availableSettings(settings.get());
  if (result != kZRNoErr) {
    PC_LOGGED(result);
    return;
  }
  ZRCFRef<CFDataRef> archive;
  result = stack->createPresetArchive(settings.get(), *archive.out());
  if (result != kZRNoErr) {
    PC_LOGGED(result);
    return;
  }
  buffer->setCopyOfSettings(archive.get());
}

void PCController::pastePhotoSettings() {
  ZRHeldCore<KLCopyPasteBuffer> buffer(mServices.copyBufferAddRef());
  if (!buffer) {
    PC_LOGGED(kZRAllocationErr);
    return;
  }
  // This reference is held until the method returns, so the archive stays alive while the modal
  // dialog runs.
  ZRCFRef<CFDataRef> copied(buffer->getCopyOfSettings());
  if (!copied.get()) {
    PC_LOGGED(kZRNotFoundErr);
    return;
  }
  QStringList ids;
  bool keyValid = false;
  if (selectedPhotoIds(false, ids, keyValid) != kZRNoErr) return;
  if (!keyValid) {
    PC_LOGGED(kZRNotFoundErr);
    return;
  }
  // The copied archive is loaded into a throwaway stack controller just to learn which parts it
  // holds. The open photo's stack is not touched before the command runs.
  ZRHeldCore<PCStackCtrlr> scratch(new PCStackCtrlr());
  int32_t result = scratch->loadArchive(copied.get());
  ZRHeldCore<PCStackSettings> available(new PCStackSettings());
  if (result == kZRNoErr) result = scratch->availableSettings(available.get());
  if (result != kZRNoErr) {
    PC_LOGGED(result);
    return;
  }
  const int32_t parts = partsOf(*available.get());
  MavrelNDPasteSettingsDialog dialog(windowOf(host()));
  // Only parts present in the copy can be chosen, and all of them start out selected.
  dialog.setEnabledSettings(parts);
  dialog.setSelectedSettings(parts);
  if (dialog.DoModal() != QDialog::Accepted) return;
  // The command gets the whole archive together with the chosen parts; the archive is not cut down
  // to the choice. It also gets the open photo's stack controller, and an empty completion because
  // no metadata update is requested here.
  undoStack().push(new PCUndoCmdPaste(mServices.photoSettingsAddRef, copied.get(), true,
                                      dialog.selectedSettings(), stackCtrlr(), ids, makeProgressProvider(), {}));
}

// Sends the open photo's settings to the selected photos without a dialog and without using the
// copy buffer, so an earlier copy can still be pasted afterwards.
void PCController::syncPhotoSettings() {
  PCStackCtrlr* stack = stackCtrlr();
  if (!stack) return;
  ZRHeldCore<PCStackSettings> available(new PCStackSettings());
  int32_t result = stack->availableSettings(available.get());
  if (result != kZRNoErr) PC_LOGGED(result);
  // A failed query counts as no parts, so one test ends the command both for an error and for a
  // photo with nothing to sync.
  const int32_t parts = result == kZRNoErr ? partsOf(*available.get()) : 0;
  if (parts == 0) return;
  if (!mServices.explore()) {
    PC_LOGGED(kZRNotFoundErr);
    return;
  }
  QStringList ids;
  bool keyValid = false;
  if (selectedPhotoIds(false, ids, keyValid) != kZRNoErr) return;
  // Unlike paste, sync needs at least one id: it passes no stack controller, so the catalogue
  // photos are its only targets.
  if (!keyValid || ids.isEmpty()) {
    PC_LOGGED(kZRNotFoundErr);
    return;
  }
  ZRCFRef<CFDataRef> archive;
  result = stack->createPresetArchive(available.get(), *archive.out());
  if (result != kZRNoErr) {
    PC_LOGGED(result);
    return;
  }
  // The null stack controller leaves the open photo, the source of these settings, out of the
  // command as an open stack. All available parts are passed, since there was no dialog to narrow
  // them.
  undoStack().push(new PCUndoCmdPaste(mServices.photoSettingsAddRef, archive.get(), false,
                                      parts, nullptr, ids, makeProgressProvider(), {}));
}

// ---- Presets -------------------------------------------------------------------------------------------

void PCController::savePhotoSettingsAsPreset() {
  PCStackCtrlr* stack = stackCtrlr();
  HBXSettings* store = settings();
  // Host, settings store, plugin and stack are all required; if one is missing the command ends
  // without a log entry.
  if (!host() || !store || !plugin() || !stack) return;
  ZRHeldCore<PCStackSettings> available(new PCStackSettings());
  const int32_t result = stack->availableSettings(available.get());
  if (result != kZRNoErr) {
    PC_LOGGED(result);
    return;
  }
  const int32_t parts = partsOf(*available.get());
  MavrelNDSavePresetDialog dialog(windowOf(host()));
  // Without the service the dialog still opens, only with no categories to offer. The service
  // reference ends with this block, before the dialog starts its own event loop.
  if (ZRHeldCore<ZRNDService> service{mServices.photoSettingsAddRef()}) {
    QList<ZRNDPresetCategory*> categories;
    PC_LOGGED(service->categoriesByTypeCopy(pcbundle::qstring(kZRHBXPluginIDProcess), categories));
    QMap<QString, QString> names;
    for (ZRNDPresetCategory* category : categories) {
      names.insert(category->uuid(), category->name());
      // The list hands over one reference per category. Uuid and name are already in the map, so
      // the category can be released at once.
      category->Release();
    }
    dialog.setCategories(names);
  }
  dialog.setEnabledSettings(parts);
  dialog.setSelectedSettings(parts);
  const QString key = QString::fromLatin1(ZRPreferenceKeys::kPhotoSettingsSaveCategory);
  const QString remembered = store->value(key).toString();
  // An empty value means no category has been remembered yet, and the dialog keeps its own
  // default.
  if (!remembered.isEmpty()) dialog.setSelectedCategory(remembered);
  if (dialog.DoModal() != QDialog::Accepted) return;
  // Stored as soon as the dialog is accepted, so the choice is remembered even if archiving fails
  // below. An empty category does not overwrite the one remembered before.
  if (!dialog.selectedCategory().isEmpty()) store->setValue(key, dialog.selectedCategory());
  // Here the archive is made from the chosen parts only, in contrast to copy, which archives
  // everything and filters later.
  ZRHeldCore<PCStackSettings> chosen(settingsOf(dialog.selectedSettings()));
  ZRCFRef<CFDataRef> archive;
  const int32_t archived = stack->createPresetArchive(chosen.get(), *archive.out());
  // Success without data is treated as a failure too and logged as kZRNoResultErr, so no preset is
  // created from an empty archive.
  if (archived != kZRNoErr || !archive.get()) {
    PC_LOGGED(archived != kZRNoErr ? archived : kZRNoResultErr);
    return;
  }
  undoStack().push(new ZRNDUndoCmdSaveSettings(dialog.presetName(), {pcbundle::qstring(kZRHBXPluginIDProcess)},
                                               dialog.selectedCategoryUUID(), archive.get(), dialog.identifier()));
}

// Overwrites an existing preset with the open photo's chosen settings. An empty id stands for the
// preset browser's current one; if that is empty as well, the command stops.
void PCController::updateCurrentPreset(const std::string& presetId) {
  std::string id = presetId;
  if (id.empty()) {
    IZrPresetBrowser* presets = presetBrowser();
    id = presets ? presets->currentPresetId() : std::string();
  }
  if (id.empty()) {
    PC_LOGGED(kZRNotFoundErr);
    return;
  }
  PCStackCtrlr* stack = stackCtrlr();
  if (!stack) return;
  MavrelNDUpdatePresetDialog dialog(windowOf(host()));
  ZRHeldCore<PCStackSettings> available(new PCStackSettings());
  // If the available settings cannot be read, parts stays 0: the dialog still opens, with nothing
  // selected and its enabled parts left at their default.
  int32_t parts = 0;
  const int32_t result = stack->availableSettings(available.get());
  if (result == kZRNoErr) {
    parts = partsOf(*available.get());
    dialog.setEnabledSettings(parts);
  } else {
    PC_LOGGED(result);
  }
  dialog.setSelectedSettings(parts);
  ZRHeldCore<ZRNDService> service(mServices.photoSettingsAddRef());
  if (!service) {
    PC_LOGGED(kZRNotFoundErr);
    return;
  }
  // The preset is fetched before the dialog, both to show its name and to stop early when the id
  // no longer leads to a preset.
  ZRHeldCore<ZRNDPresetWrapper> preset;
  const int32_t read = service->getPresetCopy(id, *preset.out());
  if (read != kZRNoErr || !preset) {
    PC_LOGGED(read != kZRNoErr ? read : kZRNotFoundErr);
    return;
  }
  dialog.setPresetName(preset->name());
  if (dialog.DoModal() != QDialog::Accepted) return;
  ZRHeldCore<PCStackSettings> chosen(settingsOf(dialog.selectedSettings()));
  ZRCFRef<CFDataRef> archive;
  // One result runs through archiving and saving: setData and savePreset are reached only with a
  // finished archive, and the check below covers both steps.
  int32_t saved = stack->createPresetArchive(chosen.get(), *archive.out());
  if (saved == kZRNoErr) {
    preset->setData(archive.get());
    saved = service->savePreset(preset.get(), true);
  }
  // The history stays when the preset could not be saved: nothing happened to undo around.
  if (saved != kZRNoErr) {
    PC_LOGGED(saved);
    return;
  }
  // The preset was overwritten directly, not through an undo command, so this step cannot be
  // undone, and the earlier commands are dropped with it.
  undoStack().clear();
}

// Applies the preset to the open photo through an undo command, or inserts it among the effects
// when the request and the current target both allow it.
void PCController::PresetChanged(const std::string& presetId, EPresetChangedHint hint) {
  if (presetId.empty()) {
    PC_LOGGED(kZRNotFoundErr);
    return;
  }
  PCStackCtrlr* stack = stackCtrlr();
  if (!stack) return;
  // A drop, an insert request or a held Alt key only asks for insertion; the parent group tested
  // below decides.
  const bool candidate = hint == kPresetChangedHintDropped || hint == kPresetChangedHintInsert ||
                         QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier);
  ZRCoreStackBundle* oldTarget = stack->targetBundle();
  // When the overall settings are the target, the target moves to the first effect, or to none if
  // there is no effects group, before the command is built.
  if (oldTarget && oldTarget == static_cast<ZRCoreStackBundle*>(stack->overallSettingsBundle())) {
    ZRCoreStackGroup* effects = stack->effectsGroup();
    stack->setTargetBundle(effects ? effects->bundleAtIndex(0) : nullptr);
  }
  // This uses the target found on entry, not the one just set. Moving the target off the overall
  // settings therefore does not by itself turn an apply into an insert.
  ZRCoreStackGroup* parent = oldTarget ? ZRCoreStackGroupFromBundle(oldTarget) : nullptr;
  const bool insert = candidate && parent && parent->classID() == PCModel::kGroupEffects;
  undoStack().push(new PCUndoCmdApplyPreset(stack, mServices.photoSettingsAddRef(), presetId, insert));
}

// The browsers' preview thumbnails refresh with the preset browsers (not in this module).
void PCController::PresetsChanged(EPresetChangedHint hint) {
  if (mPlugin) mPlugin->updatePresetBrowserThumbnail(false, false, hint == kPresetChangedHintEffectsChanged);
}

bool PCController::isInsertPresetContextMenuAvailable() const {
  PCStackCtrlr* stack = stackCtrlr();
  ZRCoreStackGroup* effects = stack ? stack->effectsGroup() : nullptr;
  // Insertion is offered only in the effects personality, and only when the effects group already
  // has a bundle; an empty group gets no menu entry.
  return personalityID() == pcbundle::qstring(kZRHBXPluginIDKestinEffects) && effects && effects->bundleCount() > 0;
}

// ---- Reset ---------------------------------------------------------------------------------------------

void PCController::resetStack(PCUndoCmdResetPhotoSettingsType type) {
  // The common path of all the reset slots. The filmstrip is tested here because the result of
  // selectedPhotoIds is not looked at below.
  if (!host() || !host()->filmstrip()) {
    PC_LOGGED(kZRNotFoundErr);
    return;
  }
  QStringList ids;
  bool keyValid = false;
  // If the ids cannot be found the list is empty and the command is still pushed with the open
  // photo's stack controller.
  selectedPhotoIds(true, ids, keyValid);
  undoStack().push(new PCUndoCmdResetPhotoSettings(mServices.photoSettingsAddRef, type,
                                                   stackCtrlr(), ids, makeProgressProvider(), updateMetadataLater()));
}

// These slots come in pairs that push the same command: resetDevelop and
// resetDevelopPhotoSettings, for example, both pass kPCResetDevelop.
void PCController::resetAdjustment() { resetStack(kPCResetLocalAdjustments); }
void PCController::resetDevelop() { resetStack(kPCResetDevelop); }
void PCController::resetEffects() { resetStack(kPCResetEffects); }
void PCController::resetRetouch() { resetStack(kPCResetRetouch); }
void PCController::resetLocalAdjustments() { resetStack(kPCResetLocalAdjustments); }
void PCController::resetDevelopPhotoSettings() { resetStack(kPCResetDevelop); }
void PCController::resetEffectsPhotoSettings() { resetStack(kPCResetEffects); }
void PCController::resetRetouchingPhotoSettings() { resetStack(kPCResetRetouch); }

void PCController::resetCrop() {
  if (!host() || !host()->filmstrip()) {
    PC_LOGGED(kZRNotFoundErr);
    return;
  }
  QStringList ids;
  bool keyValid = false;
  selectedPhotoIds(true, ids, keyValid);
  // Resetting the crop means deleting the crop bundle from the develop group, so it has its own
  // command; photos, progress and metadata update are handled as in resetStack.
  undoStack().push(new PCUndoCmdDeleteBundle(mServices.photoSettingsAddRef,
                                             PCModel::kGroupDevelop, PCModel::kBundleCrop, tr("Crop"), stackCtrlr(),
                                             ids, makeProgressProvider(), updateMetadataLater()));
}

// ---- Rotate --------------------------------------------------------------------------------------------

void PCController::rotateOpenPhoto(ZRCoreRotateDirection direction) {
  if (!plugin() || !plugin()->canRotate() || !stackCtrlr()) return;
  auto* command = new PCUndoCmdRotate(mServices);
  // The command is initialised before it is pushed, so a rotation that cannot start never enters
  // the history. As the stack has not taken it, it is deleted here.
  if (command->initialize(stackCtrlr(), direction) != kZRNoErr) {
    delete command;
    return;
  }
  undoStack().push(command);
}

void PCController::rotate90CW() { rotateOpenPhoto(kZRCoreRotate90); }
void PCController::rotate90CCW() { rotateOpenPhoto(kZRCoreRotateMinus90); }

void PCController::rotate(const QList<ZRExploreKey>& keys, bool clockwise) {
  // Takes exactly one photo: an empty list and a list of two are both refused.
  if (keys.size() != 1) {
    PC_LOGGED(kZRBadArgumentErr);
    return;
  }
  ZRHeldCore<ZRExploreService> catalogue(mServices.exploreAddRef());
  QString id;
  const int32_t found = catalogue ? catalogue->guidForKey(keys.first(), id) : kZRNotFoundErr;
  if (found != kZRNoErr) {
    PC_LOGGED(found);
    return;
  }
  const ZRCoreRotateDirection direction = clockwise ? kZRCoreRotate90 : kZRCoreRotateMinus90;
  auto* command = new PCUndoCmdRotate(mServices);
  // The empty test matters: without it, a photo with no id would match an open photo that has no
  // catalogue id either.
  const bool open = plugin() && !id.isEmpty() && id == plugin()->catalogueID();
  // The open photo is turned through its live stack controller; another photo is turned by its
  // key, with no stack.
  const int32_t result =
      open ? command->initialize(stackCtrlr(), direction) : command->initialize(nullptr, keys, direction);
  if (result != kZRNoErr) {
    PC_LOGGED(result);
    delete command;
    return;
  }
  undoStack().push(command);
}

QString PCController::currentPhotoGlobalID() const {
  ZRHeldCore<ZRExploreService> catalogue(mServices.exploreAddRef());
  if (!catalogue || !doc()) return QString();
  QString id;
  // The id is looked up by the document's path. A failed lookup is logged and what the call left
  // in id, initially empty, is returned.
  PC_LOGGED(catalogue->guidFromPath(ZRQtPath(doc()->docPath(), false), id));
  return id;
}
