// The Settings menu the settings service builds for a module's menu context.
#include <ZRQtNd/IZRNDMenuProvider.h>
#include <ZRQtNd/ZRNDService.h>

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

#include <vector>

// Builds a module's Settings menu from a fixed table and keeps its entries enabled or disabled to
// suit the context. The table pairs a key, a text and a getter on the context; an entry appears
// only when its getter yields a callback at build time. Each action carries its key, and the same
// key later indexes the status map the context fills in, so both sides must use these constants.
// The menu holds a reference on the context until it is destroyed, because its signal handlers use
// the context's bare pointer. States are read once on building and again each time the menu is
// about to show.
const QString IZRNDMenuProvider::kCopySettings = QStringLiteral("copySettings");
const QString IZRNDMenuProvider::kPasteSettings = QStringLiteral("pasteSettings");
const QString IZRNDMenuProvider::kSyncSettings = QStringLiteral("syncSettings");
const QString IZRNDMenuProvider::kSaveSettingsAsPreset = QStringLiteral("saveSettingsAsPreset");
const QString IZRNDMenuProvider::kUpdatePresetWithCurrentSettings = QStringLiteral("updatePresetWithCurrentSettings");
const QString IZRNDMenuProvider::kRenamePreset = QStringLiteral("renamePreset");
const QString IZRNDMenuProvider::kDeletePreset = QStringLiteral("deletePreset");
const QString IZRNDMenuProvider::kImportPresets = QStringLiteral("importPresets");
const QString IZRNDMenuProvider::kResetAllSettings = QStringLiteral("resetAllSettings");
const QString IZRNDMenuProvider::kResetDevelopSettings = QStringLiteral("resetDevelopSettings");
const QString IZRNDMenuProvider::kResetEffectsSettings = QStringLiteral("resetEffectsSettings");
const QString IZRNDMenuProvider::kResetRetouchSettings = QStringLiteral("resetRetouchSettings");
const QString IZRNDMenuProvider::kResetLocalAdjustmentSettings = QStringLiteral("resetLocalAdjustmentSettings");
const QString IZRNDMenuProvider::kResetCropSettings = QStringLiteral("resetCropSettings");

namespace {

// Pointer to the context's member function that returns a callback, not to the callback itself.
// The table can thus be shared by all contexts, and the builder asks the one at hand.
typedef IZRNDPluginMenuContext::Callback (IZRNDPluginMenuContext::*CallbackGetter)();

struct Entry {
  // Points at the constant rather than holding a copy; the builder dereferences it when it sets
  // the action's data.
  const QString* key;
  // Untranslated source text. The macro only marks it for the translation tools; the lookup
  // happens at build time, and its context name must equal the one in the macro or the text stays
  // untranslated.
  const char* text;
  CallbackGetter callback;
};

// The menu in sections; a separator stands between sections that have entries.
const std::vector<std::vector<Entry>>& sections() {
  // Built on the first call and shared by every menu after that. The order here is the order on
  // screen, and each inner list is one section.
  static const std::vector<std::vector<Entry>> kSections = {
      {
          {&IZRNDMenuProvider::kCopySettings, QT_TRANSLATE_NOOP("ZRNDMenuProvider", "Copy Settings"),
           &IZRNDPluginMenuContext::copySettingsCallback},
          {&IZRNDMenuProvider::kPasteSettings, QT_TRANSLATE_NOOP("ZRNDMenuProvider", "Paste Settings..."),
           &IZRNDPluginMenuContext::pasteSettingsCallback},
          {&IZRNDMenuProvider::kSyncSettings, QT_TRANSLATE_NOOP("ZRNDMenuProvider", "Sync Settings"),
           &IZRNDPluginMenuContext::syncSettingsCallback},
      },
      {
          {&IZRNDMenuProvider::kSaveSettingsAsPreset, QT_TRANSLATE_NOOP("ZRNDMenuProvider", "Save Settings as Preset..."),
           &IZRNDPluginMenuContext::saveSettingsAsPresetCallback},
          {&IZRNDMenuProvider::kUpdatePresetWithCurrentSettings,
           QT_TRANSLATE_NOOP("ZRNDMenuProvider", "Update Preset with Current Settings..."),
           &IZRNDPluginMenuContext::updateWithCurrentSettingsCallback},
          {&IZRNDMenuProvider::kRenamePreset, QT_TRANSLATE_NOOP("ZRNDMenuProvider", "Rename Preset..."),
           &IZRNDPluginMenuContext::renamePresetCallback},
          {&IZRNDMenuProvider::kDeletePreset, QT_TRANSLATE_NOOP("ZRNDMenuProvider", "Delete Preset"),
           &IZRNDPluginMenuContext::deletePresetCallback},
          {&IZRNDMenuProvider::kImportPresets, QT_TRANSLATE_NOOP("ZRNDMenuProvider", "Import Presets..."),
           &IZRNDPluginMenuContext::importPresetCallback},
      },
      {
          {&IZRNDMenuProvider::kResetAllSettings, QT_TRANSLATE_NOOP("ZRNDMenuProvider", "Reset All Settings"),
           &IZRNDPluginMenuContext::resetAllCallback},
          {&IZRNDMenuProvider::kResetDevelopSettings, QT_TRANSLATE_NOOP("ZRNDMenuProvider", "Reset Develop Settings"),
           &IZRNDPluginMenuContext::resetDevelopCallback},
          {&IZRNDMenuProvider::kResetEffectsSettings, QT_TRANSLATE_NOOP("ZRNDMenuProvider", "Reset Effects Settings"),
           &IZRNDPluginMenuContext::resetEffectsCallback},
          {&IZRNDMenuProvider::kResetRetouchSettings, QT_TRANSLATE_NOOP("ZRNDMenuProvider", "Reset Retouch Settings"),
           &IZRNDPluginMenuContext::resetRetouchCallback},
          {&IZRNDMenuProvider::kResetLocalAdjustmentSettings,
           QT_TRANSLATE_NOOP("ZRNDMenuProvider", "Reset Local Adjustments"),
           &IZRNDPluginMenuContext::resetLocalAdjustmentsCallback},
          {&IZRNDMenuProvider::kResetCropSettings, QT_TRANSLATE_NOOP("ZRNDMenuProvider", "Reset Crop"),
           &IZRNDPluginMenuContext::resetCropCallback},
      },
  };
  return kSections;
}

// Asks the context for the state of every entry of the menu and enables them to match.
void refreshStates(QMenu* menu, IZRNDPluginMenuContext* context) {
  QMap<QString, NDMenuItemStatus*> statuses;
  const QList<QAction*> actions = menu->actions();
  // Separators have no key, so both loops pass over them. Keys must differ between entries, since
  // the map holds one status object per key.
  for (QAction* action : actions)
    if (!action->isSeparator()) statuses.insert(action->data().toString(), new NDMenuItemStatus());
  // The context changes the status objects through the pointers in the map. They belong to this
  // function, which deletes them once the actions are set.
  context->menuItemState(statuses);
  for (QAction* action : actions)
    if (!action->isSeparator()) action->setEnabled(statuses.value(action->data().toString())->isEnabled());
  qDeleteAll(statuses);
}

class NDMenuBuilder : public IZRNDMenuProvider {
 public:
  // Returns null for a null context. Otherwise the parent, if given, owns the menu; without one
  // the caller must delete it, and the context stays referenced until then. A context without
  // callbacks yields a menu with no entries, not null.
  QMenu* createSettingsMenu(IZRNDPluginMenuContext* context, QWidget* parent) override {
    if (!context) return nullptr;
    auto* menu = new QMenu(QCoreApplication::translate("ZRNDMenuProvider", "Settings"), parent);
    context->AddRef();
    // Pairs with the AddRef above. Tying the release to the menu's destruction covers deletion by
    // the caller as well as by the parent.
    QObject::connect(menu, &QObject::destroyed, [context]() { context->Release(); });
    for (const std::vector<Entry>& section : sections()) {
      // True while nothing has been added, so no separator leads the menu. If the first section
      // gives no entries, the second starts without one; if the first gives two, the second puts a
      // separator before its own first entry.
      bool separated = menu->actions().isEmpty();
      for (const Entry& entry : section) {
        // Fetched once and captured by the action below, so a callback the context would return
        // later does not reach a menu already built.
        IZRNDPluginMenuContext::Callback callback = (context->*entry.callback)();
        if (!callback) continue;
        // Done only when a section turns out to have an entry, so an empty section leaves no
        // doubled or trailing separator.
        if (!separated) {
          menu->addSeparator();
          separated = true;
        }
        QAction* action = menu->addAction(QCoreApplication::translate("ZRNDMenuProvider", entry.text));
        action->setData(*entry.key);
        QObject::connect(action, &QAction::triggered, [context, callback]() { callback(context); });
      }
    }
    QObject::connect(menu, &QMenu::aboutToShow, [menu, context]() { refreshStates(menu, context); });
    // Sets the states at once as well, for a caller that looks at the actions before the menu is
    // first shown.
    refreshStates(menu, context);
    return menu;
  }
};

}  // namespace

// One builder without state serves the whole process, created on the first call. The caller gets a
// plain pointer to a static object, with no reference added for it.
IZRNDMenuProvider* ZRNDService::menuProvider() {
  static NDMenuBuilder sBuilder;
  return &sBuilder;
}
