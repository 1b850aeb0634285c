// BLPlugin: the small start module of the resize product. The module manager makes it,
// next to the other built-in modules, when the product starts in it. It shows a drop zone
// and offers three commands through its File menu and its view: open photos, export and
// quit. Its two menus are built at the first activation and kept; each activation puts
// them into the menu bar and each deactivation takes them out. The module manager keeps it
// until its shutdown. Main thread.
#pragma once

#include "BLCtrlr.h"
#include "BLView.h"

#include <HBX/HBXPluginBase.h>

#include <QMenu>
#include <QPointer>


class KLHostConfig;
class KLPluginMgr;
class QAction;

class BLPlugin : public HBXPluginBase {
  Q_OBJECT

 public:
  // The module reads the product from `config` and switches modules through `modules`, the
  // manager that keeps it; both outlive it.
  BLPlugin(const KLHostConfig& config, KLPluginMgr& modules);
  ~BLPlugin() override;

  int32_t info(HBXPluginInfo& info) override;
  int32_t startup(HBXHost* host, HBXSettings* settings) override;
  int32_t shutdown() override;
  int32_t activate(HBXRunInfo& run) override;
  int32_t deactivate(HBXRunInfo& run, HBXExitMode mode) override;

  BLView* view() const { return mView; }
  BLCtrlr& commands() { return mCommands; }
  QMenu* fileMenu() const { return mFileMenu; }
  QMenu* helpMenu() const { return mHelpMenu; }

 public slots:
  void openSlot();
  void exportSlot();
  void exitSlot();

 private:
  void buildFileMenu();
  void buildHelpMenu();

  const KLHostConfig& mConfig;
  BLCtrlr mCommands;
  QPointer<BLView> mView;  // the host's environment holds it
  QPointer<QMenu> mFileMenu;  // owned (no parent)
  QPointer<QMenu> mHelpMenu;  // owned (no parent)
  QPointer<QAction> mExport, mExit, mPreferences, mAbout;
};
