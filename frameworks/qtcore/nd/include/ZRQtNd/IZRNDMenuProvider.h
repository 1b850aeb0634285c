// IZRNDMenuProvider: builds the Settings menu of a module from its menu context
// (IZRNDPluginMenuContext). The service owns the entries, their texts and their order; the
// context says which are enabled (asked each time the menu is about to show, with every
// key of the menu in the map) and what runs when one is chosen. An entry whose callback
// the context leaves empty is not in the menu.
//
// Entry keys, in menu order: kCopySettings, kPasteSettings, kSyncSettings;
// kSaveSettingsAsPreset, kUpdatePresetWithCurrentSettings, kRenamePreset, kDeletePreset,
// kImportPresets; kResetAllSettings, kResetDevelopSettings, kResetEffectsSettings,
// kResetRetouchSettings, kResetLocalAdjustmentSettings, kResetCropSettings. Each action's
// data is its key. Main thread only.
#pragma once

#include <ZRQtNd/IZRNDPluginMenuContext.h>
#include <ZRQtNd/ZRQtNdExport.h>

#include <QString>

class QMenu;
class QWidget;

class ZRQTND_EXPORT IZRNDMenuProvider {
 public:
  static const QString kCopySettings;
  static const QString kPasteSettings;
  static const QString kSyncSettings;
  static const QString kSaveSettingsAsPreset;
  static const QString kUpdatePresetWithCurrentSettings;
  static const QString kRenamePreset;
  static const QString kDeletePreset;
  static const QString kImportPresets;
  static const QString kResetAllSettings;
  static const QString kResetDevelopSettings;
  static const QString kResetEffectsSettings;
  static const QString kResetRetouchSettings;
  static const QString kResetLocalAdjustmentSettings;
  static const QString kResetCropSettings;

  virtual ~IZRNDMenuProvider();
  // A new menu titled "Settings" for the context (the caller owns the menu; the menu holds
  // a reference to the context). Null for a null context.
  virtual QMenu* createSettingsMenu(IZRNDPluginMenuContext* context, QWidget* parent = nullptr) = 0;
};
