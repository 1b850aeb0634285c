// BREditInMenu: the File menu's "Edit in …" entries: one for every other module, or one per
// personality of a module that has personalities, in the order of the modules' names
// (case-sensitive) and of each module's personality list. Choosing one hands the browse
// selection to that module. The entries are made disabled; the menu's refresh enables them
// through the action map. Main thread.
#pragma once

#include <HBX/HBXPluginInfo.h>

#include <QList>
#include <QString>

#include <functional>

class BRActionMap;
class QMenu;

class BREditInMenu {
 public:
  struct Entry {
    QString name;  // as shown, before "&" is doubled
    QString pluginID;
    QString personalityID;  // empty for a module without personalities
  };
  // Switches to the module (and personality) with the browse selection.
  typedef std::function<void(const QString& pluginID, const QString& personalityID)> SwitchTo;

  // The entries of the modules, the browse module left out.
  static QList<Entry> entries(QList<HBXPluginInfo> modules);
  // Adds the entries' actions to the menu and registers them in the map.
  static void build(QMenu* menu, BRActionMap& actions, const QList<HBXPluginInfo>& modules, const SwitchTo& switchTo);
};
