// BRNDMenuContext: the browse module's context of the settings service's Settings menu.
// The service owns the menu's entries, texts and order; the context says which photos an
// entry concerns (the view-dependent selection), which window parents the dialogs, which
// entries are enabled (the controller's availability rules) and turns each choice into
// the controller operation of the same name, which reads the selection when it runs. It
// only forwards: it holds the controller and nothing else. The controller makes one at
// construction and releases it with itself (detach first, so that a menu that still holds
// a reference reaches nothing). Reference counted; main thread.
#pragma once

#include "BRServices.h"

#include <ZRQtNd/IZRNDPluginMenuContext.h>

class BRController;

class BRNDMenuContext : public IZRNDPluginMenuContext {
 public:
  BRNDMenuContext(const BRServices& services, BRController* controller) : mServices(services), mController(controller) {}

  BRController* controller() const { return mController; }
  void detach() { mController = nullptr; }

  QList<QString> photos() override;
  QString mostSelectedPhoto() override;
  QWidget* parent() override;
  // Without a controller nothing keeps the command: it is deleted.
  void pushUndoCommand(QUndoCommand* command) override;
  int32_t menuContextID() override { return 1; }
  // +1: the caller owns them.
  IZRNDProgressProvider* makeProgressProvider() override;
  IZRPreferences* makePreferences() override;
  std::string selectedPreset() override;
  void menuItemState(QMap<QString, NDMenuItemStatus*>& statuses) override;
  Callback resetAllCallback() override;
  Callback resetDevelopCallback() override;
  Callback resetEffectsCallback() override;
  Callback resetRetouchCallback() override;
  Callback resetLocalAdjustmentsCallback() override;
  Callback resetCropCallback() override;
  Callback copySettingsCallback() override;
  Callback pasteSettingsCallback() override;
  Callback syncSettingsCallback() override;
  Callback saveSettingsAsPresetCallback() override;
  Callback updateWithCurrentSettingsCallback() override;
  // The preset browser offers no delete or rename command to its modules yet: without a
  // callback the service leaves the two entries out.
  Callback deletePresetCallback() override { return Callback(); }
  Callback renamePresetCallback() override { return Callback(); }
  Callback importPresetCallback() override;

 protected:
  ~BRNDMenuContext() override = default;

 private:
  const BRServices mServices;
  BRController* mController;  // borrowed; null once detached
};
