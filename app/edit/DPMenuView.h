// DPMenuView: the menu view both personalities of the editing module use. It builds the
// Edit and Window menus itself (ids 1000 and 1002; Undo, Redo, the always disabled Cut,
// Copy and Paste, Preferences, and the window entries under action ids 1000 to 1021),
// takes File, Photo, Mask, Settings, View and Help from PCMenuView in that order, puts
// all of them into the host's menu bar and
// takes them out, and keeps the entries' enabled and checked states current: Undo and
// Redo follow the module's undo stack at once, without waiting for the menu to open.
//
// While the menus are in the host they are connected and enabled; once removed they are
// disconnected and the Edit and Window entries disabled. Zoom In answers Ctrl++ and Ctrl+=
// from the building of the menus until their removal. Main thread.
#pragma once

#include "PCMenuView.h"

#include <QList>
#include <QMetaObject>

class QUndoCommand;

class DPMenuView : public PCMenuView {
  Q_OBJECT

 public:
  enum : int {
    kMenuEdit = 1000,
    kMenuDPWindow = 1002,
    kActionPreferences = 1000,
    kActionUndo = 1001,
    kActionRedo = 1002,
    kActionCut = 1003,
    kActionCopy = 1004,
    kActionPaste = 1005,
    kActionNavigatorPane = 1012,
    kActionSoloMode = 1013,
    kActionQuickViewBrowser = 1014,
    kActionShowBrowserPanel = 1015,
    kActionShowControlPanel = 1016,
    kActionHideAllPanels = 1017,
    kActionMinimizeWindow = 1018,
    kActionMaximizeWindow = 1019,
    kActionFullScreenWindow = 1020,
    kActionPhotoName = 1021,
  };

  DPMenuView(PCMenuController* menuController, PCController* controller);

  // Builds File, Edit, Photo, Mask, Settings, View, Window and Help; the OR of the
  // builders' codes.
  int32_t initializeMenus() override;
  int32_t addMenus() override;
  int32_t removeMenus() override;
  int32_t validateEditMenu() override;
  int32_t validateWindowMenu() override;
  int32_t buildWindowMenu() override;
  int32_t buildEditMenu();
  // Enables the entries, then connects the menus' validators.
  void connectMenus();
  // Disables the Edit and Window entries, then drops the connections.
  void disconnectMenus();
  // Menus 1000 to 1002 and actions 1000 to 1021 that exist.
  void enableMenusAndActions(bool enable);
  void validatePresetMenu() {}

 public slots:
  void onUndoCommandPushedSlot(QUndoCommand* command);

 private:
  void dropConnections();

  QList<QMetaObject::Connection> mConnections;
};
