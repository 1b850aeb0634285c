#include <HBX/HBXDoc.h>
#include <HBX/HBXHost.h>
#include <HBX/HBXPluginBase.h>
#include <HBX/HBXPluginInfo.h>
#include <HBX/HBXRunInfo.h>
#include <HBX/HBXSettings.h>

#include <CoreFoundation/ZRCFRef.h>
#include "HBXCFString.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRProduct.h>

#include <QAction>
#include <QMenu>
#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <csignal>
#include <cstdlib>

namespace {

const char kLeftGroupButtonKey[] = "LeftGroupButton";

}  // namespace

HBXPluginBase::HBXPluginBase(int32_t groupButtons, QObject* parent) : QObject(parent), mGroupButtons(groupButtons) {}

HBXPluginBase::~HBXPluginBase() {
  setFactoryPresetsManager(nullptr);
  setUserPresetsManager(nullptr);
  setFavoritesPresetsManager(nullptr);
}

namespace {

// Retains the new store before releasing the old one, so that setting a store again keeps it.
void Replace(ZRPresetManager*& slot, ZRPresetManager* manager) {
  if (manager) manager->AddRef();
  if (slot) slot->Release();
  slot = manager;
}

}  // namespace

void HBXPluginBase::setFactoryPresetsManager(ZRPresetManager* manager) { Replace(mFactoryPresets, manager); }
void HBXPluginBase::setUserPresetsManager(ZRPresetManager* manager) { Replace(mUserPresets, manager); }
void HBXPluginBase::setFavoritesPresetsManager(ZRPresetManager* manager) { Replace(mFavoritePresets, manager); }

int32_t HBXPluginBase::startup(HBXHost* host, HBXSettings* settings) {
  if (!host) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  mHost = host;
  mSettings = settings;
  // A module outlives the window it was started with when a window is made again (a test
  // run, a restart of the shell): the host goes with its window, and the module must not
  // call it afterwards.
  disconnect(mHostWindowWatch);
  // Windows exist only under a widget application; without one there is none to watch
  // (and asking the host for its window would make one).
  QWidget* window = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr ? host->hostWindow() : nullptr;
  if (window != nullptr)
    mHostWindowWatch = connect(window, &QObject::destroyed, this, [this] { mHost = nullptr; });
  return 0;
}

int32_t HBXPluginBase::activate(HBXRunInfo& run) {
  mActive = true;
  mRunSettings = run.settings();
  return 0;
}

int32_t HBXPluginBase::deactivate(HBXRunInfo&, HBXExitMode) {
  // The run's settings object goes with the run record: forget it before the record does.
  mActive = false;
  mRunSettings = nullptr;
  return 0;
}

QString HBXPluginBase::productName() {
  HBXPluginInfo description;
  if (info(description) != 0) return QString();
  if (!description.pluginID.isEmpty()) {
    ZRCFRef<CFStringRef> pluginID(HBXCreateCFString(description.pluginID));
    if (__ZRProduct* product = pluginID ? ZRProductGetProductWithHBXPluginID(pluginID.get()) : nullptr) {
      const QString name = HBXQString(ZRProductGetDisplayName(product));
      if (!name.isEmpty()) return name;
    }
  }
  return description.name;
}

QString HBXPluginBase::windowMenuItemString() {
  HBXDoc* doc = mHost ? mHost->targetDoc() : nullptr;
  return doc ? doc->displayName() : QString();
}

QVariant HBXPluginBase::getSettingsValue(const QString& key, const QVariant& defaultValue) const {
  return mSettings ? mSettings->value(key, defaultValue) : defaultValue;
}

void HBXPluginBase::setSettingsValue(const QString& key, const QVariant& value) {
  if (!mSettings) {
    ZR_LOG_EVENT(kZRNoResultErr);
    return;
  }
  mSettings->setValue(key, value);
}

int32_t HBXPluginBase::leftGroupButtonSetting() {
  if (mLeftGroupButton < 0) mLeftGroupButton = getSettingsValue(QLatin1String(kLeftGroupButtonKey), 0).toInt();
  return mLeftGroupButton;
}

void HBXPluginBase::onLeftGroupButtonClicked(int button) {
  mLeftGroupButton = button;
  if (mSettings) mSettings->setValue(QLatin1String(kLeftGroupButtonKey), button);
}

void HBXPluginBase::addBrowserToLeftGroupStack(QWidget* browser) {
  HBXHost* host = requireHost();
  if (host == nullptr || browser == nullptr) return;
  // The stack may outlive the module's run; the module may go first.
  QPointer<HBXPluginBase> self(this);
  host->addBrowserToLeftGroupStack(browser, mGroupButtons, [self](int button) {
    if (self) self->onLeftGroupButtonClicked(button);
  });
}

void HBXPluginBase::removeBrowserFromLeftGroupStack(QWidget* browser) {
  if (HBXHost* host = requireHost(); host != nullptr && browser != nullptr) host->removeBrowserFromLeftGroupStack(browser);
}

void HBXPluginBase::selectLeftGroupButton(int32_t button) {
  if (HBXHost* host = requireHost()) host->selectLeftGroupButton(button);
}

void HBXPluginBase::addTestCrashReportMenu(QMenu* menu) {
  if (!menu) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return;
  }
  QMenu* crashMenu = menu->addMenu(tr("Test Crash Report"));
  // Each entry ends the process the way a real crash would, so that the crash handler and
  // the damaged-file tracking can be tried on purpose.
  connect(crashMenu->addAction(tr("Crash (Segmentation Fault)")), &QAction::triggered, this,
          [] { std::raise(SIGSEGV); });
  connect(crashMenu->addAction(tr("Crash (Abort)")), &QAction::triggered, this, [] { std::abort(); });
}

HBXHost* HBXPluginBase::requireHost() const {
  if (!mHost) ZR_LOG_EVENT(kZRNoResultErr);
  return mHost;
}

void HBXPluginBase::onExport() {
  if (HBXHost* host = requireHost()) host->exportActiveContent();
}

void HBXPluginBase::onPrint() {
  if (HBXHost* host = requireHost()) host->printActiveContent();
}

void HBXPluginBase::onPreferences() {
  if (HBXHost* host = requireHost()) host->doPreferences();
}

void HBXPluginBase::onBrowseOnlineHelp() {
  if (HBXHost* host = requireHost()) host->doHelp();
}

void HBXPluginBase::onVideoTutorials() {
  if (HBXHost* host = requireHost()) host->doVideoTutorials();
}

void HBXPluginBase::onCheckForUpdates() {
  if (HBXHost* host = requireHost()) host->doCheckUpdate();
}

void HBXPluginBase::onProvideFeedback() {
  if (HBXHost* host = requireHost()) host->doProvideFeedback();
}

void HBXPluginBase::onHelpImproveMavrelProducts() {
  if (HBXHost* host = requireHost()) host->doHelpImproveMavrelProducts();
}

void HBXPluginBase::onShowLog() {
  if (HBXHost* host = requireHost()) host->doShowLog();
}

void HBXPluginBase::onAbout() {
  if (HBXHost* host = requireHost()) host->doAbout();
}

void HBXPluginBase::onShowWelcome() {
  if (HBXHost* host = requireHost()) host->doShowWelcome(productName(), false, {});
}

void HBXPluginBase::showWelcomeOnFirstLaunch() {
  if (mHost == nullptr) {
    showWelcomeOnFirstLaunchFinished();
    return;
  }
  // The page may outlive the module's run, and the module may go before the page closes.
  QPointer<HBXPluginBase> self(this);
  mHost->doShowWelcome(productName(), true, [self] {
    if (self) self->showWelcomeOnFirstLaunchFinished();
  });
}

void HBXPluginBase::showWelcomeOnFirstLaunchFinished() {}

void HBXPluginBase::onShowHideLeftPanel() {
  if (HBXHost* host = requireHost()) host->setLeftSidePanelExpanded(!host->isLeftSidePanelExpanded());
}

void HBXPluginBase::onShowHideRightPanel() {
  if (HBXHost* host = requireHost()) host->setRightSidePanelExpanded(!host->isRightSidePanelExpanded());
}

void HBXPluginBase::onShowAndHideLeftAndRightPanels() {
  if (HBXHost* host = requireHost())
    host->setLeftAndRightPanelExpanded(!host->isLeftSidePanelExpanded() && !host->isRightSidePanelExpanded());
}

void HBXPluginBase::toggleMinimizeScreen() {
  if (HBXHost* host = requireHost()) host->toggleMinimizeScreen();
}

void HBXPluginBase::toggleZoomScreen() {
  if (HBXHost* host = requireHost()) host->toggleZoomScreen();
}

void HBXPluginBase::toggleFullScreen() {
  if (HBXHost* host = requireHost()) host->toggleFullScreen();
}
