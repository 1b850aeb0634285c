/*
 * Fills in the string ids of the provider's menu commands and the context's default answers, so a
 * subclass overrides just the commands it handles. By default menuItemState answers true whatever
 * the item and state, while each callback getter hands back a default-constructed callback.
 */
#include <ZRWidgets/IZRPresetBrowserMenuContext.h>
#include <ZRWidgets/IZRPresetBrowserMenuProvider.h>

// These are static objects built at load time in the order written, so static initialisers in
// other source files must not count on them being filled in yet.
const QString IZRPresetBrowserMenuProvider::kUsePreset = QStringLiteral("UsePreset");
const QString IZRPresetBrowserMenuProvider::kInsertPreset = QStringLiteral("InsertPreset");
const QString IZRPresetBrowserMenuProvider::kUpdatePreset = QStringLiteral("UpdatePreset");
const QString IZRPresetBrowserMenuProvider::kRenamePreset = QStringLiteral("RenamePreset");
const QString IZRPresetBrowserMenuProvider::kMovePreset = QStringLiteral("MovePreset");
const QString IZRPresetBrowserMenuProvider::kDeletePreset = QStringLiteral("DeletePreset");
const QString IZRPresetBrowserMenuProvider::kExportPreset = QStringLiteral("ExportPreset");
const QString IZRPresetBrowserMenuProvider::kImportPreset = QStringLiteral("ImportPreset");
const QString IZRPresetBrowserMenuProvider::kExportPresetCategory = QStringLiteral("ExportPresetCategory");

// Both arguments are ignored, so a context that wants an item's state to depend on the selection
// has to override this.
bool IZRPresetBrowserMenuContext::menuItemState(const QString&, EZRBrowserPresetMenuState) { return true; }

// An item can therefore report true above and still have just a default-constructed callback
// behind it.
IZRPresetBrowserMenuContext::PresetCallback IZRPresetBrowserMenuContext::deletePresetCallback() { return {}; }
IZRPresetBrowserMenuContext::PresetCallback IZRPresetBrowserMenuContext::updatePresetCallback() { return {}; }
IZRPresetBrowserMenuContext::PresetCallback IZRPresetBrowserMenuContext::usePresetCallback() { return {}; }
IZRPresetBrowserMenuContext::PresetCallback IZRPresetBrowserMenuContext::insertPresetCallback() { return {}; }
IZRPresetBrowserMenuContext::PresetCallback IZRPresetBrowserMenuContext::renamePresetCallback() { return {}; }
IZRPresetBrowserMenuContext::PresetCallback IZRPresetBrowserMenuContext::movePresetCallback() { return {}; }
IZRPresetBrowserMenuContext::ImportCallback IZRPresetBrowserMenuContext::importPresetCallback() { return {}; }
IZRPresetBrowserMenuContext::PresetCallback IZRPresetBrowserMenuContext::exportPresetCallback() { return {}; }
IZRPresetBrowserMenuContext::CategoryExportCallback IZRPresetBrowserMenuContext::exportPresetCategoryCallback() {
  return {};
}
