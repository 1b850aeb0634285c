// KLWindowPlacement: the main window's size, place and state and its side panels — shown
// or hidden, and the splitter's widths — read back at start-up and written when the
// window closes. The panels are kept per module: the settings keep them in a group named
// after the current module, a module shows its panels as they were left in it when it
// starts, and the widths are stored when the user drags the splitter. Main thread.
#pragma once

#include "KLAppContext.h"

#include <QPointer>

class KLPluginMgr;
class QMainWindow;
class QSplitter;
class QTimer;
class QWidget;

class KLWindowPlacement {
 public:
  // The splitter's places of the side panels; the module area is between them.
  static constexpr int kLeftPanelIndex = 0;
  static constexpr int kRightPanelIndex = 2;

  // The settings of `context` (copied) keep the panels.
  KLWindowPlacement(QMainWindow& window, const KLAppContext& context);

  // The splitter and the panels in it, once the window has made them (borrowed; the right
  // panel may be null, and then the right tabs alone show or hide).
  void setPanels(QSplitter* splitter, QWidget* leftTabs, QWidget* rightTabs, QWidget* rightPanel);

  // Whether a panel is meant to show (also while the window itself is hidden).
  bool isLeftPanelExpanded() const;
  bool isRightPanelExpanded() const;
  // Shows or hides a panel and keeps the choice in the settings; a panel that shows gets
  // a usable width.
  void setLeftPanelExpanded(bool expanded);
  void setRightPanelExpanded(bool expanded);

  // The window's size (no bigger than its screen), place, state and panels as stored.
  void read();
  void write();

  // The settings' group follows the manager's current module, a switch restores the
  // module's panels, and a splitter drag stores the widths after a pause.
  void followModules(KLPluginMgr* manager);
  void restoreModulePanels();
  void storeModulePanelWidths();

 private:
  // A shown panel without width gets its stored (or default) width back.
  void givePanelUsableWidth(int index);

  QMainWindow& mWindow;
  const KLAppContext mContext;
  QSplitter* mSplitter = nullptr;
  QWidget* mLeftTabs = nullptr;
  QWidget* mRightTabs = nullptr;
  QWidget* mRightPanel = nullptr;
  QTimer* mWidthsTimer = nullptr;  // a child of the window; stores the widths after a drag
  QPointer<KLPluginMgr> mModules;
};
