/*
 * Connects the start module to its host: startup registers the view, activation adds the menus and
 * deactivation removes them. Menu entries and view buttons end in the same command object, a
 * member of the plugin, so both behave alike. Menus are held through QPointer and built when the
 * pointer is null, which keeps them across activations and rebuilds one that was destroyed
 * elsewhere.
 */
#include "BLPlugin.h"

#include "BLCtrlr.h"
#include "BLView.h"
#include "KLHostConfig.h"

#include <HBX/HBXHost.h>
#include <HBX/HBXPluginInfo.h>
#include <HBX/HBXTypes.h>
#include <ZRCore/CBaseProductConstants.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRToolbox/ZRAnalyticsKeys.h>

#include <QAction>

namespace {

QString q(CFStringRef s) { return ZRQtStringUtils::createQStringFromCFStringRef(s); }

}  // namespace

BLPlugin::BLPlugin(const KLHostConfig& config, KLPluginMgr& modules)
    : HBXPluginBase(0), mConfig(config), mCommands(config, modules) {}

BLPlugin::~BLPlugin() {
  // The menus have no parent to delete them. A QPointer reads null once its menu is gone, so
  // deleting twice cannot happen; the actions go with their menus.
  delete mFileMenu.data();
  delete mHelpMenu.data();
}

int32_t BLPlugin::info(HBXPluginInfo& info) {
  info.name = tr("Browse Light");
  info.pluginID = q(kZRHBXPluginIDBrowseLight);
  info.environment = QString::fromLatin1(kHBXPluginEnvironmentBrowseLight);
  info.documentModule = false;
  info.staysActiveWhenDocumentCloses = true;
  return 0;
}

int32_t BLPlugin::startup(HBXHost* host, HBXSettings* settings) {
  const int32_t result = HBXPluginBase::startup(host, settings);
  // Made once, even if startup runs again. The view keeps a plain pointer to mCommands, so it must
  // not use it after the plugin is gone.
  if (mView == nullptr) mView = new BLView(&mCommands);
  // The commands get the host before the view is registered with it, so a button press finds a
  // window to act on.
  mCommands.setHost(host);
  if (host != nullptr) host->registerEnvironment(QString::fromLatin1(kHBXPluginEnvironmentBrowseLight), mView);
  return result;
}

int32_t BLPlugin::shutdown() { return 0; }

int32_t BLPlugin::activate(HBXRunInfo& run) {
  HBXPluginBase::activate(run);
  // The guard also keeps the signal connections single, as they are made while building.
  if (mFileMenu == nullptr) buildFileMenu();
  if (mHelpMenu == nullptr) buildHelpMenu();
  if (host() != nullptr) {
    host()->addMenu(mFileMenu);
    host()->addMenu(mHelpMenu);
    host()->trackFeature(kZRAnalyticsBrowseModule);
  }
  return 0;
}

int32_t BLPlugin::deactivate(HBXRunInfo& run, HBXExitMode mode) {
  HBXPluginBase::deactivate(run, mode);
  if (host() != nullptr) {
    host()->removeMenu(mFileMenu);
    host()->removeMenu(mHelpMenu);
  }
  return 0;
}

void BLPlugin::buildFileMenu() {
  mFileMenu = new QMenu(tr("File"));
  QAction* open = mFileMenu->addAction(tr("Open..."));
  open->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
  connect(open, &QAction::triggered, this, &BLPlugin::openSlot);
  // In other products the entry is left out and mExport stays null, so code using it must test it
  // first.
  if (mConfig.isProduct(q(kZRProductKestinResize))) {
    mFileMenu->addSeparator();
    mExport = mFileMenu->addAction(tr("Export..."));
    connect(mExport, &QAction::triggered, this, &BLPlugin::exportSlot);
  }
  mExit = mFileMenu->addAction(tr("Exit"));
  mExit->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
  // On macOS, Qt moves entries with the quit, preferences and about roles into the application
  // menu, whatever their place here. Qt also maps Ctrl in a shortcut to the Command key there.
  mExit->setMenuRole(QAction::QuitRole);
  connect(mExit, &QAction::triggered, this, &BLPlugin::exitSlot);
  // The start module has no preferences of its own: the entry only holds the place the
  // system gives it.
  mPreferences = mFileMenu->addAction(tr("Preferences..."));
  mPreferences->setMenuRole(QAction::PreferencesRole);
  mPreferences->setEnabled(false);
}

void BLPlugin::buildHelpMenu() {
  mHelpMenu = new QMenu(tr("Help"));
  const QString product = mConfig.productKey();
  connect(mHelpMenu->addAction(tr("%1 Online Help...").arg(product)), &QAction::triggered, this,
          &BLPlugin::onBrowseOnlineHelp);
  connect(mHelpMenu->addAction(tr("Video Tutorials")), &QAction::triggered, this, &BLPlugin::onVideoTutorials);
  mHelpMenu->addSeparator();
  connect(mHelpMenu->addAction(tr("Check for Updates")), &QAction::triggered, this, &BLPlugin::onCheckForUpdates);
  connect(mHelpMenu->addAction(tr("Provide Feedback...")), &QAction::triggered, this, &BLPlugin::onProvideFeedback);
  // Asked once, when the menu is built at the first activation. A later change of the analytics
  // setting does not add or remove the entry while this menu exists.
  if (host() != nullptr && host()->analyticsEnabled())
    connect(mHelpMenu->addAction(tr("Help Improve Corvane Products...")), &QAction::triggered, this,
            &BLPlugin::onHelpImproveMavrelProducts);
  mHelpMenu->addSeparator();
  // The product key fills the %1 marker after translation, so translators can place it where their
  // language needs it.
  mAbout = mHelpMenu->addAction(tr("About %1").arg(product));
  mAbout->setMenuRole(QAction::AboutRole);
  connect(mAbout, &QAction::triggered, this, &BLPlugin::onAbout);
}

void BLPlugin::openSlot() { mCommands.open(); }

void BLPlugin::exportSlot() { mCommands.exportBatch(); }

void BLPlugin::exitSlot() { mCommands.quit(); }
