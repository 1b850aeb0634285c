// FTPlugin: the module object of the filter tester ("Tester"): it answers the module
// interface for the host, makes the filter tester's controller (FTCtrlr) at start-up and
// puts the module's File, Edit and Help menus into the host's menu bar while the module is
// active. It is a developer module: the application registers it (registerDeveloperModule)
// only while the developer switch is on (the ShowDebug setting, on in debug builds).
//
// The menus are made at the first activation and kept, so the analytics entry of the Help
// menu follows the analytics setting of that moment. Main thread only.
#pragma once

#include "FTServices.h"

#include <HBX/HBXPluginBase.h>

#include <QPointer>

class FTCtrlr;
class KLPluginMgr;
class QAction;
class QMenu;

class FTPlugin : public HBXPluginBase {
  Q_OBJECT

 public:
  // Hands a new module to the manager's built-in modules when the developer switch is on
  // and the manager does not hold one yet: whether it was added.
  static bool registerDeveloperModule(KLPluginMgr* manager);
  static bool developerSwitchOn(const KLAppContext& context);

  // `services` are made from the module manager's context; the module hands them to its
  // controller.
  explicit FTPlugin(const FTServices& services);
  ~FTPlugin() override;

  int32_t info(HBXPluginInfo& info) override;
  int32_t startup(HBXHost* host, HBXSettings* settings) override;
  int32_t shutdown() override;
  int32_t activate(HBXRunInfo& run) override;
  int32_t deactivate(HBXRunInfo& run, HBXExitMode mode) override;

  FTCtrlr* controller() const { return mController; }
  QMenu* fileMenu() const { return mFileMenu; }
  QMenu* editMenu() const { return mEditMenu; }
  QMenu* helpMenu() const { return mHelpMenu; }

 public slots:
  void openSlot();
  void exportSlot();
  void exitSlot();
  void undoSlot();
  void redoSlot();

 private:
  const FTServices mServices;

  void buildFileMenu();
  void buildEditMenu();
  void buildHelpMenu();

  FTCtrlr* mController = nullptr;  // owned; lives as long as the module
  QMenu* mFileMenu = nullptr;      // owned
  QMenu* mEditMenu = nullptr;      // owned
  QMenu* mHelpMenu = nullptr;      // owned
};
