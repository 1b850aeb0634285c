// PCNDMenuContext: the editing module's context of the settings service's Settings menu.
// The service owns the menu's entries, texts and order; the context says which photos an
// entry concerns (the filmstrip's most-selected photo first, then its selection in
// filmstrip order), which window parents the dialogs, which entries are enabled (the
// personality controller's menuItemState), and turns each choice into an operation of
// the controller. The menu controller that holds it makes it and keeps it.
//
// Results of the catalogue are logged where they fail (never a cancel); 1016 is logged
// when the catalogue, the controller, the host or the filmstrip is missing. Reference
// counted. Main thread.
#pragma once

#include <ZRQtNd/IZRNDPluginMenuContext.h>

class PCController;
class PCMenuController;

class PCNDMenuContext : public IZRNDPluginMenuContext {
 public:
  // `menuController` is the holder, borrowed.
  explicit PCNDMenuContext(PCMenuController* menuController) : mMenuController(menuController) {}

  // The module controller a context works on, or null.
  static PCController* getPCController(IZRNDPluginMenuContext* context);

  QList<QString> photos() override;
  QString mostSelectedPhoto() override;
  QWidget* parent() override;
  void pushUndoCommand(QUndoCommand* command) override;
  int32_t menuContextID() override { return 2; }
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
  PresetCallback applyPresetCallback() override;
  Callback updateWithCurrentSettingsCallback() override;
  Callback deletePresetCallback() override;
  Callback renamePresetCallback() override;
  Callback importPresetCallback() override;

  PCController* controller() const;

 protected:
  ~PCNDMenuContext() override = default;

 private:
  PCMenuController* mMenuController;
};
