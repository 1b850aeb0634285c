// KLWindowMenus: the main window's menu bar. It builds the window's own menus (File, Edit,
// View, Window, Help) and puts the modules' menus in the bar and takes them out again: a
// module's menu stands in for the window's menu of the same title while it is in the bar,
// and a key both hold runs the module's entry. Main thread.
#pragma once

#include <QHash>
#include <QList>

class KLMainWindow;
class QAction;
class QMenu;

class KLWindowMenus {
 public:
  explicit KLWindowMenus(KLMainWindow& window);

  // The window's own menus, once, at start-up.
  int32_t build();
  // Adding "Help" binds its "Debug..." entry in a debug build or with ShowDebug set, and
  // drops "Check for Updates" from a product without an update check.
  void add(QMenu* menu);
  void remove(QMenu* menu);

 private:
  KLMainWindow& mWindow;
  QList<QMenu*> mOwnMenus;  // the window's (its children), shown while no module menu has their title
  QHash<QAction*, QMenu*> mYieldedEntries;  // own entries whose keys a module's menu in the bar holds, and that menu
};
