/*
 * Translates between the settings service's menu interface and the browse controller: selections
 * go out as GUIDs, controller operations as callbacks, and entry states are copied from one status
 * type to another. A callback takes the controller from the context it is called with, at the time
 * of the call, so one that is still held after detach() does nothing. Methods that read from the
 * controller check it for null first and then answer with an empty or null value.
 */
#include "BRNDMenuContext.h"

#include "BRController.h"
#include "BRGridController.h"
#include "BRNDProgressProvider.h"
#include "BRPlugin.h"
#include "KLImportPresetCmd.h"
#include "KLSettingsWrapper.h"

#include <HBX/HBXMenuItemStatus.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtExplore/ZRExploreService.h>

#include <QUndoCommand>

QList<QString> BRNDMenuContext::photos() {
  QList<QString> guids;
  if (mController == nullptr) return guids;
  const int32_t result = mController->getSelectedGuidsForView(false, guids);
  // A cancel by the user is no error and is not logged. Either way the caller gets whatever the
  // list holds by then.
  if (result != 0 && result != kUserCancelledErr) ZR_LOG_EVENT(result);
  return guids;
}

QString BRNDMenuContext::mostSelectedPhoto() {
  BRGridController* grid = mController != nullptr ? mController->gridController() : nullptr;
  ZRExploreService* catalogue = mServices.explore();
  if (grid == nullptr || catalogue == nullptr) return QString();
  const ZRExploreKey key = grid->mostSelectedKey();
  // An invalid key ends here, so the catalogue is asked only about a valid one.
  if (!key.isValid()) return QString();
  QString guid;
  const int32_t result = catalogue->guidForKey(key, guid);
  if (result != 0) {
    if (result != kUserCancelledErr) ZR_LOG_EVENT(result);
    return QString();
  }
  return guid;
}

QWidget* BRNDMenuContext::parent() { return mController != nullptr ? mController->hostWindow() : nullptr; }

void BRNDMenuContext::pushUndoCommand(QUndoCommand* command) {
  if (mController == nullptr) {
    delete command;
    return;
  }
  mServices.browsePlugin().pushUndoAction(command);
}

IZRNDProgressProvider* BRNDMenuContext::makeProgressProvider() { return new BRNDProgressProvider(mServices.progress(), mController); }

IZRPreferences* BRNDMenuContext::makePreferences() { return new KLSettingsWrapper(); }

std::string BRNDMenuContext::selectedPreset() {
  return mController != nullptr ? mController->selectedPreset() : std::string();
}

void BRNDMenuContext::menuItemState(QMap<QString, NDMenuItemStatus*>& statuses) {
  QMap<QString, HBXMenuItemStatus*> states;
  // The controller fills its own status type, so each key gets a temporary object of that type.
  // Without a controller the service's entries receive the state of a freshly made
  // HBXMenuItemStatus.
  for (auto it = statuses.cbegin(); it != statuses.cend(); ++it) states.insert(it.key(), new HBXMenuItemStatus());
  if (mController != nullptr) mController->menuItemState(states);
  for (auto it = statuses.begin(); it != statuses.end(); ++it) {
    HBXMenuItemStatus* state = states.value(it.key());
    // Only the state is carried over. The temporary is deleted below even when the service's entry
    // for the key is null.
    if (it.value() != nullptr && state != nullptr) it.value()->state = state->state;
    delete state;
  }
}

namespace {

// Runs the controller operation on the controller of the context the service calls it
// with; nothing once the context has let go of its controller.
IZRNDPluginMenuContext::Callback run(void (BRController::*operation)()) {
  // Captures just the member pointer, so the callback does not depend on the lifetime of the
  // context that made it. A null context, or one of another class, casts to null and nothing runs.
  return [operation](IZRNDPluginMenuContext* context) {
    auto* own = dynamic_cast<BRNDMenuContext*>(context);
    if (BRController* controller = own != nullptr ? own->controller() : nullptr) (controller->*operation)();
  };
}

}  // namespace

// Nothing is reset here: the returned callback, once called with a context, gets that context's
// controller and calls resetAllPhotoSettings() on it. The getters below that use run() work the
// same way.
IZRNDPluginMenuContext::Callback BRNDMenuContext::resetAllCallback() { return run(&BRController::resetAllPhotoSettings); }
IZRNDPluginMenuContext::Callback BRNDMenuContext::resetDevelopCallback() {
  return run(&BRController::resetDevelopPhotoSettings);
}
IZRNDPluginMenuContext::Callback BRNDMenuContext::resetEffectsCallback() {
  return run(&BRController::resetEffectsPhotoSettings);
}
IZRNDPluginMenuContext::Callback BRNDMenuContext::resetRetouchCallback() {
  return run(&BRController::resetRetouchingPhotoSettings);
}
IZRNDPluginMenuContext::Callback BRNDMenuContext::resetLocalAdjustmentsCallback() {
  return run(&BRController::resetLocalAdjustments);
}
IZRNDPluginMenuContext::Callback BRNDMenuContext::resetCropCallback() { return run(&BRController::resetCrop); }
IZRNDPluginMenuContext::Callback BRNDMenuContext::copySettingsCallback() { return run(&BRController::copyPhotoSettings); }
IZRNDPluginMenuContext::Callback BRNDMenuContext::pasteSettingsCallback() {
  return run(&BRController::pastePhotoSettings);
}
IZRNDPluginMenuContext::Callback BRNDMenuContext::syncSettingsCallback() { return run(&BRController::syncPhotoSettings); }
IZRNDPluginMenuContext::Callback BRNDMenuContext::saveSettingsAsPresetCallback() {
  return run(&BRController::savePhotoSettingsAsPreset);
}

IZRNDPluginMenuContext::Callback BRNDMenuContext::updateWithCurrentSettingsCallback() {
  // run() accepts only operations without parameters; this one takes a string, so it has its own
  // lambda with the same null checks.
  return [](IZRNDPluginMenuContext* context) {
    auto* own = dynamic_cast<BRNDMenuContext*>(context);
    if (BRController* controller = own != nullptr ? own->controller() : nullptr)
      controller->updatePresetWithCurrentSettings(std::string());
  };
}

IZRNDPluginMenuContext::Callback BRNDMenuContext::importPresetCallback() {
  return [](IZRNDPluginMenuContext* context) {
    auto* own = dynamic_cast<BRNDMenuContext*>(context);
    if (own == nullptr || own->controller() == nullptr) return;
    // Importing is no step of the browse history: the command runs once, here.
    const BRServices& services = own->controller()->services();
    // The command lives on the stack and is destroyed when the callback returns, so it must not be
    // handed to pushUndoCommand().
    KLImportPresetCmd command(services.dialogParent, services.progress, services.photoSettingsAddRef());
    command.redo();
  };
}
