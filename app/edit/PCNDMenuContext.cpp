/*
 * Serves a Settings menu by walking afresh, on every query, from the borrowed menu controller to
 * the module controller and on to its host, filmstrip, catalogue or preset browser. Nothing found
 * on the way is kept, so a controller that goes away shows up as null at the next call and the
 * query falls back to an empty or null answer. Choices travel the other way: the callback getters
 * hand out function objects that hold no context or controller, and each finds its controller from
 * the context passed in when it runs.
 */
#include "PCNDMenuContext.h"

#include "KLSettingsWrapper.h"
#include "PCController.h"
#include "PCMenuController.h"

#include <HBX/HBXFilmstrip.h>
#include <HBX/HBXHost.h>
#include <HBX/HBXMenuItemStatus.h>
#include <HBX/HBXUndoStack.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRWidgets/IZrPresetBrowser.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

namespace {

// The photo id of a catalogue key: 0, or the first failing step's code (logged unless a
// cancel).
int32_t photoIDForKey(ZRExploreService* catalogue, const ZRExploreKey& key, QString& id) {
  ZRQtPath path;
  int32_t result = catalogue->pathFromKey(key, path);
  // The path is looked up only after the key resolved, so the code returned belongs to the first
  // step that failed. A cancel is returned like a failure, which makes callers stop although
  // nothing is logged.
  if (result == kZRNoErr) result = catalogue->guidFromPath(path, id);
  if (result != kZRNoErr && result != kUserCancelledErr) ZR_LOG_EVENT(result);
  return result;
}

}  // namespace

// The cast gives null for a null context and for one of another class alike, so a callback handed
// either does nothing.
PCController* PCNDMenuContext::getPCController(IZRNDPluginMenuContext* context) {
  auto* own = dynamic_cast<PCNDMenuContext*>(context);
  return own ? own->controller() : nullptr;
}

PCController* PCNDMenuContext::controller() const { return mMenuController ? mMenuController->controller() : nullptr; }

// With B most selected and A, C as the other keys, the result is B, A, C. The walk ends at the
// first key without an id but keeps those already found: if A fails, the list is B alone.
QList<QString> PCNDMenuContext::photos() {
  QList<QString> ids;
  PCController* pc = controller();
  ZRExploreService* catalogue = pc ? pc->services().explore() : nullptr;
  HBXHost* host = pc ? pc->host() : nullptr;
  HBXFilmstrip* filmstrip = host ? host->filmstrip() : nullptr;
  if (!catalogue || !filmstrip) {
    ZR_LOG_EVENT(kZRNotFoundErr);
    return ids;
  }
  ZRExploreKey most;
  QList<ZRExploreKey> keys;
  filmstrip->selectionKeys(most, keys);
  // An invalid most-selected key ends the query with an empty list and no log entry, whatever the
  // key list holds.
  if (!most.isValid()) return ids;
  keys.prepend(most);
  for (const ZRExploreKey& key : keys) {
    QString id;
    if (photoIDForKey(catalogue, key, id) != kZRNoErr) break;
    ids.append(id);
  }
  return ids;
}

QString PCNDMenuContext::mostSelectedPhoto() {
  PCController* pc = controller();
  ZRExploreService* catalogue = pc ? pc->services().explore() : nullptr;
  HBXHost* host = pc ? pc->host() : nullptr;
  HBXFilmstrip* filmstrip = host ? host->filmstrip() : nullptr;
  if (!catalogue || !filmstrip) {
    ZR_LOG_EVENT(kZRNotFoundErr);
    return QString();
  }
  const ZRExploreKey most = filmstrip->mostSelectedKey();
  QString id;
  // The validity test comes first so that the catalogue is not asked about an invalid key. On
  // failure a null string is returned instead of whatever the lookup left in the id.
  if (!most.isValid() || photoIDForKey(catalogue, most, id) != kZRNoErr) return QString();
  return id;
}

QWidget* PCNDMenuContext::parent() {
  PCController* pc = controller();
  return pc && pc->host() ? pc->host()->hostWindow() : nullptr;
}

void PCNDMenuContext::pushUndoCommand(QUndoCommand* command) {
  PCController* pc = controller();
  if (!pc) {
    // Nothing keeps a command that cannot be pushed: it goes here.
    delete command;
    return;
  }
  pc->undoStack().push(command);
}

IZRPreferences* PCNDMenuContext::makePreferences() { return new KLSettingsWrapper(); }

std::string PCNDMenuContext::selectedPreset() {
  PCController* pc = controller();
  IZrPresetBrowser* presets = pc ? pc->presetBrowser() : nullptr;
  return presets ? presets->currentPresetId() : std::string();
}

// Translates between two status types: the controller fills temporary HBXMenuItemStatus objects
// under the same keys, and their state is then copied into the caller's objects. Without a
// controller the temporaries keep their initial state, and that is what gets copied.
void PCNDMenuContext::menuItemState(QMap<QString, NDMenuItemStatus*>& statuses) {
  QMap<QString, HBXMenuItemStatus*> states;
  for (auto it = statuses.cbegin(); it != statuses.cend(); ++it) states.insert(it.key(), new HBXMenuItemStatus());
  if (PCController* pc = controller()) pc->menuItemState(states);
  for (auto it = statuses.begin(); it != statuses.end(); ++it) {
    HBXMenuItemStatus* state = states.value(it.key());
    if (it.value() && state) it.value()->state = state->state;
    // Deletion stands outside the test so that an entry whose status pointer is null still frees
    // its temporary.
    delete state;
  }
}

namespace {

// A callback that runs the controller operation on the controller of the context it gets.
IZRNDPluginMenuContext::Callback run(void (PCController::*operation)()) {
  // The member pointer is captured by value, so the callback stays usable after this function has
  // returned.
  return [operation](IZRNDPluginMenuContext* context) {
    if (PCController* pc = PCNDMenuContext::getPCController(context)) (pc->*operation)();
  };
}

}  // namespace

IZRNDPluginMenuContext::Callback PCNDMenuContext::resetAllCallback() { return run(&PCController::resetAll); }
IZRNDPluginMenuContext::Callback PCNDMenuContext::resetDevelopCallback() { return run(&PCController::resetDevelop); }
IZRNDPluginMenuContext::Callback PCNDMenuContext::resetEffectsCallback() { return run(&PCController::resetEffects); }
IZRNDPluginMenuContext::Callback PCNDMenuContext::resetRetouchCallback() { return run(&PCController::resetRetouch); }
IZRNDPluginMenuContext::Callback PCNDMenuContext::resetLocalAdjustmentsCallback() {
  return run(&PCController::resetLocalAdjustments);
}
IZRNDPluginMenuContext::Callback PCNDMenuContext::resetCropCallback() { return run(&PCController::resetCrop); }
IZRNDPluginMenuContext::Callback PCNDMenuContext::copySettingsCallback() { return run(&PCController::copyPhotoSettings); }
IZRNDPluginMenuContext::Callback PCNDMenuContext::pasteSettingsCallback() {
  return run(&PCController::pastePhotoSettings);
}
IZRNDPluginMenuContext::Callback PCNDMenuContext::syncSettingsCallback() { return run(&PCController::syncPhotoSettings); }
IZRNDPluginMenuContext::Callback PCNDMenuContext::saveSettingsAsPresetCallback() {
  return run(&PCController::savePhotoSettingsAsPreset);
}

IZRNDPluginMenuContext::PresetCallback PCNDMenuContext::applyPresetCallback() {
  return [](IZRNDPluginMenuContext* context, const std::string& id) {
    if (PCController* pc = getPCController(context)) pc->PresetChanged(id, kPresetChangedHintUse);
  };
}

IZRNDPluginMenuContext::Callback PCNDMenuContext::updateWithCurrentSettingsCallback() {
  return [](IZRNDPluginMenuContext* context) {
    if (PCController* pc = getPCController(context)) pc->updateCurrentPreset(std::string());
  };
}

// Renaming and deleting are commands of the preset browser, which offers none to its
// modules yet: without a callback the service leaves the two entries out of the menu.
IZRNDPluginMenuContext::Callback PCNDMenuContext::deletePresetCallback() { return Callback(); }
IZRNDPluginMenuContext::Callback PCNDMenuContext::renamePresetCallback() { return Callback(); }

IZRNDPluginMenuContext::Callback PCNDMenuContext::importPresetCallback() {
  return [](IZRNDPluginMenuContext* context) {
    PCController* pc = getPCController(context);
    // Import goes to the host, not the controller, so both must exist for the choice to have an
    // effect.
    if (pc && pc->host()) pc->host()->importPresets();
  };
}
