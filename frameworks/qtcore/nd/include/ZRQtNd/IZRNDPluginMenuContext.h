// IZRNDPluginMenuContext: what a module tells the settings service's Settings menu
// (IZRNDMenuProvider): which photos an entry concerns, the parent of its dialogs, which
// entries are enabled, and what runs when an entry is chosen. The browse module's context
// answers menuContextID 1, the editing module's 2.
//
// A callback is a callable taking the context; an empty one leaves its entry out of the
// menu. The operations that keep a body here are defaults a module need not replace.
// Called on the main thread. Reference counted (CBaseCore): a menu holds one reference to
// its context for as long as it lives.
#pragma once

#include <ZRQtNd/IZRNDProgressProvider.h>
#include <ZRQtBase/IZRPreferences.h>
#include <ZRQtNd/ZRNDTypes.h>
#include <ZRQtNd/ZRQtNdExport.h>

#include <ZRCore/CBaseCore.h>

#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <stdint.h>
#include <string>

class QUndoCommand;
class QWidget;

class ZRQTND_EXPORT IZRNDPluginMenuContext : public CBaseCore {
 public:
  typedef std::function<void(IZRNDPluginMenuContext*)> Callback;
  typedef std::function<void(IZRNDPluginMenuContext*, const std::string&)> PresetCallback;

  // The guids of the photos an entry applies to.
  virtual QList<QString> photos() = 0;
  virtual QString mostSelectedPhoto() = 0;
  // The parent of dialogs (lent; may be null).
  virtual QWidget* parent() = 0;
  // Pushes the command on the module's undo stack (which runs its redo).
  virtual void pushUndoCommand(QUndoCommand* command) = 0;
  virtual int32_t menuContextID() = 0;
  // +1 or null: the progress of the commands the menu starts.
  virtual IZRNDProgressProvider* makeProgressProvider() { return nullptr; }
  // +1: the preferences.
  virtual IZRPreferences* makePreferences() = 0;
  // The preset the module has selected (its id), empty for none.
  virtual std::string selectedPreset() = 0;
  // Fills the state of each entry of the map (keys of IZRNDMenuProvider); entries the
  // module does not know keep the state they came with.
  virtual void menuItemState(QMap<QString, NDMenuItemStatus*>& statuses) = 0;

  virtual Callback resetAllCallback() = 0;
  virtual Callback resetDevelopCallback() = 0;
  virtual Callback resetEffectsCallback() = 0;
  virtual Callback resetRetouchCallback() = 0;
  virtual Callback resetLocalAdjustmentsCallback() = 0;
  virtual Callback resetCropCallback() = 0;
  virtual Callback copySettingsCallback() = 0;
  virtual Callback pasteSettingsCallback() = 0;
  virtual Callback pasteSettingsFromPreviewCallback() { return Callback(); }
  virtual Callback syncSettingsCallback() = 0;
  virtual Callback saveSettingsAsPresetCallback() = 0;
  virtual PresetCallback applyPresetCallback() { return PresetCallback(); }
  virtual Callback updateWithCurrentSettingsCallback() = 0;
  virtual Callback deletePresetCallback() = 0;
  virtual Callback renamePresetCallback() = 0;
  virtual Callback importPresetCallback() = 0;
  virtual Callback exportPresetCallback() { return Callback(); }

 protected:
  ~IZRNDPluginMenuContext() override;
};
