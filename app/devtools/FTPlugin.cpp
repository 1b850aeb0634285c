/*
 * Connects the filter tester to its host by registering the module, describing it, and turning
 * menu actions into calls on the controller. The controller is made at the first start-up and the
 * menus at the first activation; both then stay until the destructor. Activation and deactivation
 * just add the same menus to the host and take them out again, while the module keeps owning them.
 */
#include "FTPlugin.h"

#include "FTCtrlr.h"
#include "KLHostConfig.h"
#include "KLPluginMgr.h"
#include "KLSettings.h"

#include <HBX/HBXHost.h>
#include <HBX/HBXPluginInfo.h>
#include <ZRCore/CBaseProductConstants.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRToolbox/ZRAnalyticsKeys.h>

#include <QAction>
#include <QMenu>

#include <memory>

bool FTPlugin::developerSwitchOn(const KLAppContext& context) { return context.settings().mShowDebug != 0; }

bool FTPlugin::registerDeveloperModule(KLPluginMgr* manager) {
  // The null test has to come first, because the switch is read through the manager's context.
  if (!manager || !developerSwitchOn(manager->context())) return false;
  const QString id = ZRQtStringUtils::createQStringFromCFStringRef(kZRHBXPluginIDFilterTest);
  // A repeated call ends here, so the manager does not get a second module with this ID.
  if (manager->pluginForID(id)) return false;
  return manager->addBuiltInPlugin(std::make_unique<FTPlugin>(FTServices(manager->context()))) == 0;
}

FTPlugin::FTPlugin(const FTServices& services) : HBXPluginBase(0), mServices(services) {}

// The menus are created without a parent, so they are deleted here. Members still null, as in a
// module that was never started or activated, are harmless to delete.
FTPlugin::~FTPlugin() {
  delete mController;
  delete mFileMenu;
  delete mEditMenu;
  delete mHelpMenu;
}

int32_t FTPlugin::info(HBXPluginInfo& info) {
  info.name = tr("Filter Tester");
  info.buttonName = QStringLiteral("Tester");
  info.pluginID = ZRQtStringUtils::createQStringFromCFStringRef(kZRHBXPluginIDFilterTest);
  info.environment = QString::fromLatin1(FTCtrlr::kFilterTesterEnvironment);
  // The two flags after the environment.
  info.documentModule = false;
  info.staysActiveWhenDocumentCloses = true;
  return 0;
}

int32_t FTPlugin::startup(HBXHost* host, HBXSettings* settings) {
  const int32_t result = HBXPluginBase::startup(host, settings);
  // A second start-up keeps the existing controller, and with it the loaded photo and chain.
  if (!mController) {
    mController = new FTCtrlr(mServices);
    mController->startup(host);
  }
  return result;
}

// Nothing is torn down here; the controller and menus wait for the destructor, so a later start-up
// finds them again.
int32_t FTPlugin::shutdown() { return 0; }

int32_t FTPlugin::activate(HBXRunInfo& run) {
  HBXPluginBase::activate(run);
  if (!mFileMenu) buildFileMenu();
  if (!mHelpMenu) buildHelpMenu();
  if (!mEditMenu) buildEditMenu();
  // Without a host the menus are still built, but they are not shown and no feature is tracked.
  if (HBXHost* h = host()) {
    for (QMenu* menu : {mFileMenu, mEditMenu, mHelpMenu}) h->addMenu(menu);
    h->trackFeature(kZRAnalyticsBrowseModule);
  }
  return 0;
}

int32_t FTPlugin::deactivate(HBXRunInfo& run, HBXExitMode mode) {
  HBXPluginBase::deactivate(run, mode);
  if (HBXHost* h = host())
    for (QMenu* menu : {mFileMenu, mEditMenu, mHelpMenu}) h->removeMenu(menu);
  return 0;
}

void FTPlugin::buildFileMenu() {
  mFileMenu = new QMenu(tr("File"));
  QAction* open = mFileMenu->addAction(tr("Open..."));
  open->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
  connect(open, &QAction::triggered, this, &FTPlugin::openSlot);
  connect(mFileMenu->addAction(tr("Export...")), &QAction::triggered, this, &FTPlugin::exportSlot);
  QAction* exit = mFileMenu->addAction(tr("Exit"));
  exit->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
  // On macOS, Qt uses the menu roles to move such entries into the application menu, whichever
  // menu they were added to.
  exit->setMenuRole(QAction::QuitRole);
  connect(exit, &QAction::triggered, this, &FTPlugin::exitSlot);
  QAction* preferences = mFileMenu->addAction(tr("Preferences..."));
  preferences->setEnabled(false);
  preferences->setMenuRole(QAction::PreferencesRole);
}

void FTPlugin::buildEditMenu() {
  mEditMenu = new QMenu(tr("Edit"));
  QAction* undo = mEditMenu->addAction(tr("Undo"));
  undo->setShortcut(QKeySequence(QStringLiteral("Ctrl+Z")));
  connect(undo, &QAction::triggered, this, &FTPlugin::undoSlot);
  QAction* redo = mEditMenu->addAction(tr("Redo"));
  redo->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+Z")));
  connect(redo, &QAction::triggered, this, &FTPlugin::redoSlot);
}

void FTPlugin::buildHelpMenu() {
  // Read once, while the menu is built; the entries keep this text for the life of the module.
  const QString product = mServices.hostConfig().productKey();
  mHelpMenu = new QMenu(tr("Help"));
  connect(mHelpMenu->addAction(tr("%1 Online Help...").arg(product)), &QAction::triggered, this,
          &HBXPluginBase::onBrowseOnlineHelp);
  connect(mHelpMenu->addAction(tr("Video Tutorials")), &QAction::triggered, this, &HBXPluginBase::onVideoTutorials);
  mHelpMenu->addSeparator();
  connect(mHelpMenu->addAction(tr("Check for Updates")), &QAction::triggered, this, &HBXPluginBase::onCheckForUpdates);
  connect(mHelpMenu->addAction(tr("Provide Feedback...")), &QAction::triggered, this, &HBXPluginBase::onProvideFeedback);
  // The host may be null here, and then the entry is left out just as with analytics switched off.
  if (host() && host()->analyticsEnabled())
    connect(mHelpMenu->addAction(tr("Help Improve Corvane Products...")), &QAction::triggered, this,
            &HBXPluginBase::onHelpImproveMavrelProducts);
  mHelpMenu->addSeparator();
  QAction* about = mHelpMenu->addAction(tr("About %1").arg(product));
  about->setMenuRole(QAction::AboutRole);
  connect(about, &QAction::triggered, this, &HBXPluginBase::onAbout);
}

void FTPlugin::openSlot() {
  // The controller is null until start-up, so an action triggered earlier does nothing. The result
  // code is dropped here, as in exportSlot.
  if (mController) mController->open();
}

void FTPlugin::exportSlot() {
  if (mController) mController->save();
}

void FTPlugin::exitSlot() {
  if (mController) mController->quit();
}

void FTPlugin::undoSlot() {
  if (mController) mController->undo();
}

void FTPlugin::redoSlot() {
  if (mController) mController->redo();
}
