// KRPluginMenus: the resize module's menus in the host's menu bar during a visit (File,
// Edit, Preset, View, Window, Help, in this order) and the actions whose state the menus
// bring up to date as they open. The menus have no Qt parent: built at the visit's start,
// handed to the host, taken back at its end and deleted, so each visit builds them anew.
//
// Every entry runs a command of the plug-in (its own slots, and those of the module base it
// inherits); the menus keep no state of the commands, only of their own entries. Main thread.
#pragma once

#include <array>
#include <vector>

class HBXHost;
class KRPlugin;
class QAction;
class QMenu;
class QString;

class KRPluginMenus {
 public:
  explicit KRPluginMenus(KRPlugin& plugin);
  // Menus still built are deleted (the plug-in takes them back from its host first).
  ~KRPluginMenus();
  KRPluginMenus(const KRPluginMenus&) = delete;
  KRPluginMenus& operator=(const KRPluginMenus&) = delete;

  bool built() const { return mBuilt; }
  // Marks the menus built; the builders below then append to the list in call order.
  void setBuilt() { mBuilt = true; }
  // `applyText`: the run's text of the apply command.
  int buildFileMenu(const QString& applyText);
  int buildEditMenu();
  int buildPresetMenu();
  int buildViewMenu();
  int buildWindowMenu();
  // `familyHost`: the host is the product family's application, whose name the About entry
  // then carries.
  int buildHelpMenu(bool familyHost);
  // Gives the menus to the host (none: they are only made ready), every entry enabled, with
  // Zoom In's two shortcuts.
  void handToHost(HBXHost* host);
  // Takes the menus back from the host (if any) and deletes them with their actions once the
  // event loop turns; the next visit builds them anew.
  void takeBack(HBXHost* host);

  // Each brings its menu's entries up to date; nothing while the menu is not built.
  void validateEditMenu();
  void validatePresetMenu();
  void validateViewMenu();
  void validateWindowMenu();

  const std::vector<QMenu*>& menus() const { return mMenus; }
  QMenu* helpMenu() const { return mHelpMenu; }

 private:
  QMenu* newMenu(const QString& title);

  KRPlugin& mPlugin;
  // Owned (no Qt parent); the background submenu is the View menu's child.
  std::vector<QMenu*> mMenus;
  QMenu* mHelpMenu = nullptr;
  QMenu* mBackgroundMenu = nullptr;
  bool mBuilt = false;
  // The entries a check, an enabling or a shortcut change touches (their menus').
  QAction* mUndoAction = nullptr;
  QAction* mRedoAction = nullptr;
  QAction* mCutAction = nullptr;
  QAction* mCopyAction = nullptr;
  QAction* mPasteAction = nullptr;
  QAction* mZoomInAction = nullptr;
  QAction* mZoomOutAction = nullptr;
  QAction* mFitAction = nullptr;
  QAction* mActualPixelsAction = nullptr;
  QAction* mClippingAction = nullptr;
  std::array<QAction*, 4> mBackgroundActions{};
  QAction* mDeletePresetAction = nullptr;
  QAction* mEditPresetAction = nullptr;
  QAction* mUpdatePresetAction = nullptr;
  QAction* mSoloAction = nullptr;
  QAction* mShowPanelAction = nullptr;
  QAction* mHidePanelsAction = nullptr;
  QAction* mPhotoAction = nullptr;
};
