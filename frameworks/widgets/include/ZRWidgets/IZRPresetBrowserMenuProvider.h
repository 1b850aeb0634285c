// IZRPresetBrowserMenuProvider: the names of the entries of a preset browser's context
// menu, as a menu context (IZRPresetBrowserMenuContext::menuItemState) is asked about them.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <QString>

#include <stdint.h>

// What menuItemState is asked: whether the entry is enabled (0) or shown (1).
typedef int32_t EZRBrowserPresetMenuState;
enum : EZRBrowserPresetMenuState {
  kZRBrowserPresetMenuStateEnabled = 0,
  kZRBrowserPresetMenuStateVisible = 1,
};

class ZRWIDGETS_EXPORT IZRPresetBrowserMenuProvider {
 public:
  IZRPresetBrowserMenuProvider() = delete;

  static const QString kUsePreset;             // "UsePreset"
  static const QString kInsertPreset;          // "InsertPreset"
  static const QString kUpdatePreset;          // "UpdatePreset"
  static const QString kRenamePreset;          // "RenamePreset"
  static const QString kMovePreset;            // "MovePreset"
  static const QString kDeletePreset;          // "DeletePreset"
  static const QString kExportPreset;          // "ExportPreset"
  static const QString kImportPreset;          // "ImportPreset"
  static const QString kExportPresetCategory;  // "ExportPresetCategory"
};
