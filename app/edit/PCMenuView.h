// PCMenuView: the menus the editing module puts into the host's menu bar while one of its
// personalities is active. Each item is a QAction connected to an operation of the
// personality's controller or view; each menu's aboutToShow is connected (by the
// subclass) to its validator, which enables and checks items just before it opens. The
// subclass (DPMenuView) chooses which builders run and in which order and adds its own
// menus and items under ids from 1000.
//
// Menu ids: 0 File, 2 Photo, 3 View, 4 Settings, 5 Browser Mode, 6 Window, 7 Help, 8 Mask,
// 9 mask View Mode, 26 Preview Background Color. Action ids are those of the item tables
// (File 0-5, Photo 12-13, View 14-30, preview modes 31-35 (built by a subclass), Window
// 36-44, Help 45-56, Mask 57-64). Optional items (Apply and Cancel, Filmstrip View, Help
// Improve, the debug items) are simply absent from the action map when not built, and
// every validator looks an item up before it touches it.
//
// The menus are owned by the view; destroyMenus forgets every menu and item at once, so
// that no validator or enableMenusAndActions can reach a deleted item before the menus are
// built again, and deletes the menus once the event loop turns (an entry's own click may
// be what destroys them). Main thread.
#pragma once

#include <QKeySequence>
#include <QMap>
#include <QObject>
#include <QString>

#include <stdint.h>

class PCController;
class PCMenuController;
class PCView;
class QAction;
class QMenu;

class PCMenuView : public QObject {
  Q_OBJECT

 public:
  enum MenuID : int {
    kMenuFile = 0,
    kMenuPhoto = 2,
    kMenuView = 3,
    kMenuSettings = 4,
    kMenuBrowserMode = 5,
    kMenuWindow = 6,
    kMenuHelp = 7,
    kMenuMask = 8,
    kMenuMaskViewMode = 9,
    kMenuBackground = 26,
  };
  enum ActionID : int {
    kActionApply = 0,
    kActionCancel = 1,
    kActionQuickExport = 2,
    kActionExport = 3,
    kActionPrint = 4,
    kActionExit = 5,
    kActionRotateCW = 12,
    kActionRotateCCW = 13,
    kActionZoomIn = 14,
    kActionZoomOut = 15,
    kActionFit = 16,
    kActionActualPixels = 17,
    kActionBrowserOne = 18,
    kActionBrowserTwo = 19,
    kActionBrowserThree = 20,
    kActionPhotoView = 21,
    kActionFilmstripView = 22,
    kActionShowClipping = 23,
    kActionShowPreview = 24,
    kActionCompare = 25,
    kActionBlack = 27,
    kActionDarkGray = 28,
    kActionLightGray = 29,
    kActionWhite = 30,
    kActionPreviewSingle = 31,
    kActionPreviewSideBySideH = 32,
    kActionPreviewSplitH = 33,
    kActionPreviewSideBySideV = 34,
    kActionPreviewSplitV = 35,
    kActionMinimize = 36,
    kActionZoomWindow = 37,
    kActionFullScreen = 38,
    kActionNavigator = 39,
    kActionQuickView = 40,
    kActionShowBrowser = 41,
    kActionShowControls = 42,
    kActionHidePanels = 43,
    kActionDocumentName = 44,
    kActionOnlineHelp = 45,
    kActionVideoTutorials = 46,
    kActionWelcome = 47,
    kActionCheckUpdates = 48,
    kActionFeedback = 50,
    kActionHelpImprove = 51,
    kActionShowLog = 52,
    kActionAbout = 53,
    kActionDebug = 54,
    kActionDebugUndoView = 55,
    kActionTestCrash = 56,
    kActionInvertMask = 57,
    kActionResetMask = 58,
    kActionCopyMask = 59,
    kActionPasteMask = 60,
    kActionLuminosityMask = 61,
    kActionShowMask = 62,
    kActionRedOverlay = 63,
    kActionGrayscale = 64,
  };

  PCMenuView(PCMenuController* menuController, PCController* controller);
  ~PCMenuView() override;

  PCController* controller() const { return mController; }
  PCMenuController* menuController() const { return mMenuController; }
  QMenu* menu(int id) const { return mMenus.value(id); }
  QAction* action(int id) const { return mActions.value(id); }
  const QMap<int, QMenu*>& menus() const { return mMenus; }
  const QMap<int, QAction*>& actions() const { return mActions; }

  virtual int32_t initializeMenus() = 0;
  // Forgets every menu and deletes it once the event loop turns (its items go with it): 0.
  virtual int32_t destroyMenus();
  virtual int32_t addMenus() { return 0; }
  // "Filmstrip View" shows and works only while the module manager allows the filmstrip.
  void offerFilmstripView();
  virtual int32_t removeMenus() { return 0; }
  virtual int32_t validateEditMenu() = 0;
  virtual int32_t validateViewMenu();
  virtual int32_t validateWindowMenu();
  virtual int32_t validateHelpMenu();
  virtual int32_t validatePreviewMenu();
  virtual int32_t validateBackgroundMenu();
  virtual int32_t validateMaskMenu();
  virtual int32_t validateMaskViewModeMenu();
  virtual int32_t validatePhotoMenu();
  virtual int32_t buildFileMenu();
  virtual int32_t buildSettingsMenu();
  virtual int32_t buildViewMenu();
  virtual int32_t buildWindowMenu();
  virtual int32_t buildHelpMenu();
  virtual int32_t buildMaskMenu();
  virtual int32_t buildPhotoMenu();
  // The editing module's menus manage no presets of the browser.
  virtual bool canSavePreset(const QString& presetPath) const;
  virtual bool canEditPreset(const QString& presetPath) const;
  virtual bool canUpdatePreset(const QString& presetPath) const;
  virtual bool canDeletePreset(const QString& presetPath) const;

  // Into and out of the host's menu bar.
  void addMenu(QMenu* menu);
  void removeMenu(QMenu* menu);
  void enableMenusAndActions(bool enabled);
  QMenu* getMaskMenu() const { return mMenus.value(kMenuMask); }

 protected:
  // A shortcut of modifiers and a key.
  static QKeySequence keys(Qt::KeyboardModifiers modifiers, Qt::Key key) {
    return QKeySequence(static_cast<int>(modifiers) | static_cast<int>(key));
  }
  // A new menu stored under the id (an older one of the id is deleted).
  QMenu* makeMenu(int id, const QString& title);
  // A new item of the menu stored under the id.
  QAction* makeAction(QMenu* menu, int id, const QString& text);
  // The Window menu's item that names the photo (the validator sets its text and checks it).
  QAction* makePhotoNameAction(QMenu* menu, int id, const QString& text);
  PCView* view() const;

  QMap<int, QMenu*> mMenus;      // owned
  QMap<int, QAction*> mActions;  // owned by their menus

 private:
  // Forgets the menus and deletes them, at once or when the event loop next turns.
  void releaseMenus(bool later);

  PCMenuController* mMenuController;
  PCController* mController;
};
