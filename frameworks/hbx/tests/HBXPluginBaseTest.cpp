#include <HBX/HBXPluginBase.h>
#include <HBX/HBXPluginInfo.h>
#include <HBX/HBXRunInfo.h>
#include <HBX/HBXSettings.h>

#include <TestKit/FakeDoc.h>
#include <TestKit/FakeHost.h>

#include "HBXTestApplication.h"
#include "ZRTestSupport.h"

#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRPresetManager.h>
#include <ZRCore/ZRProduct.h>

#include <QAction>
#include <QFile>
#include <QMenu>

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

class TestModule : public HBXPluginBase {
 public:
  // Started with a host, a module watches the host's window: widgets need the application.
  explicit TestModule(QString pluginID = QString()) : HBXPluginBase(6), mPluginID(std::move(pluginID)) {
    HBXTestApplication();
  }
  int32_t info(HBXPluginInfo& info) override {
    info.name = QStringLiteral("Test Module");
    info.pluginID = mPluginID;
    return 0;
  }

 private:
  QString mPluginID;
};

// A store of the name; with `fresh`, without the file an earlier run of the tests left.
std::unique_ptr<HBXSettings> Store(const char* name, bool fresh = true) {
  if (fresh)
    QFile::remove(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Mavrel/") + QString::fromLatin1(name) +
                  QStringLiteral(".plist"));
  HBXSettings* settings = nullptr;
  EXPECT_EQ(0, HBXSettings::create(QString::fromLatin1(name), settings));
  return std::unique_ptr<HBXSettings>(settings);
}

TEST(HBXPluginBase, StartupKeepsHostAndSettingsAndNeedsAHost) {
  FakeHost host;
  auto settings = Store("BaseStartup");
  TestModule module;
  zrtest::LogCapture log;
  EXPECT_EQ(kZRBadArgumentErr, module.startup(nullptr, settings.get()));
  EXPECT_EQ(1, log.events(kZRBadArgumentErr));
  EXPECT_EQ(nullptr, module.host());
  ASSERT_EQ(0, module.startup(&host, settings.get()));
  EXPECT_EQ(&host, module.host());
  EXPECT_EQ(settings.get(), module.settings());
  EXPECT_EQ(6, module.groupButtons());
}

TEST(HBXPluginBase, ActivationTracksTheRunsSettings) {
  FakeHost host;
  TestModule module;
  ASSERT_EQ(0, module.startup(&host, nullptr));
  HBXRunInfo run;
  auto runSettings = Store("BaseRun");
  HBXSettings* lent = runSettings.get();
  run.setSettings(runSettings.release());
  ASSERT_EQ(0, module.activate(run));
  EXPECT_TRUE(module.isActive());
  EXPECT_EQ(lent, module.runSettings());
  ASSERT_EQ(0, module.deactivate(run, kHBXExitModeApply));
  EXPECT_FALSE(module.isActive());
  EXPECT_EQ(nullptr, module.runSettings());
}

struct SlotCase {
  const char* name;
  std::function<void(HBXPluginBase&)> slot;
  const char* hostCall;
};

TEST(HBXPluginBase, MenuSlotsReachTheHostsCommands) {
  const SlotCase cases[] = {
      {"export", [](HBXPluginBase& m) { m.onExport(); }, "exportActiveContent"},
      {"print", [](HBXPluginBase& m) { m.onPrint(); }, "printActiveContent"},
      {"preferences", [](HBXPluginBase& m) { m.onPreferences(); }, "doPreferences"},
      {"help", [](HBXPluginBase& m) { m.onBrowseOnlineHelp(); }, "doHelp"},
      {"tutorials", [](HBXPluginBase& m) { m.onVideoTutorials(); }, "doVideoTutorials"},
      {"updates", [](HBXPluginBase& m) { m.onCheckForUpdates(); }, "doCheckUpdate"},
      {"feedback", [](HBXPluginBase& m) { m.onProvideFeedback(); }, "doProvideFeedback"},
      {"improve", [](HBXPluginBase& m) { m.onHelpImproveMavrelProducts(); }, "doHelpImproveMavrelProducts"},
      {"log", [](HBXPluginBase& m) { m.onShowLog(); }, "doShowLog"},
      {"about", [](HBXPluginBase& m) { m.onAbout(); }, "doAbout"},
      {"minimise", [](HBXPluginBase& m) { m.toggleMinimizeScreen(); }, "toggleMinimizeScreen"},
      {"zoom", [](HBXPluginBase& m) { m.toggleZoomScreen(); }, "toggleZoomScreen"},
      {"full screen", [](HBXPluginBase& m) { m.toggleFullScreen(); }, "toggleFullScreen"},
  };
  for (const SlotCase& c : cases) {
    FakeHost host;
    TestModule module;
    {
      // Before startup there is no host: nothing happens, and that is logged.
      zrtest::LogCapture log;
      c.slot(module);
      EXPECT_EQ(1, log.events(kZRNoResultErr)) << c.name;
    }
    ASSERT_EQ(0, module.startup(&host, nullptr));
    c.slot(module);
    EXPECT_EQ(QStringList{QString::fromLatin1(c.hostCall)}, host.calls()) << c.name;
  }
}

// The welcome page: the Help entry always asks the host for it; a run's start asks for the
// launch page and the module hears when it is over, also when there is no host to show it.
TEST(HBXPluginBase, TheWelcomeGoesThroughTheHostAndItsEndReachesTheModule) {
  struct WelcomeModule : TestModule {
    void showWelcomeOnFirstLaunchFinished() override { ++finished; }
    int finished = 0;
  };
  WelcomeModule module;
  module.showWelcomeOnFirstLaunch();
  EXPECT_EQ(1, module.finished) << "without a host";
  FakeHost host;
  ASSERT_EQ(0, module.startup(&host, nullptr));
  const QString product = module.productName();
  module.onShowWelcome();
  EXPECT_EQ(1, module.finished) << "the Help entry is not the launch page";
  module.showWelcomeOnFirstLaunch();
  EXPECT_EQ(2, module.finished);
  EXPECT_EQ((QStringList{QStringLiteral("doShowWelcome:%1:menu").arg(product),
                         QStringLiteral("doShowWelcome:%1:launch").arg(product)}),
            host.calls());
}

TEST(HBXPluginBase, PanelTogglesFollowThePanelsState) {
  struct PanelCase {
    bool left, right;
    std::function<void(HBXPluginBase&)> slot;
    bool leftAfter, rightAfter;
  };
  const PanelCase cases[] = {
      {true, true, [](HBXPluginBase& m) { m.onShowHideLeftPanel(); }, false, true},
      {false, true, [](HBXPluginBase& m) { m.onShowHideLeftPanel(); }, true, true},
      {true, true, [](HBXPluginBase& m) { m.onShowHideRightPanel(); }, true, false},
      // "Hide Panels": either panel shown hides both; none shown shows both.
      {true, false, [](HBXPluginBase& m) { m.onShowAndHideLeftAndRightPanels(); }, false, false},
      {false, true, [](HBXPluginBase& m) { m.onShowAndHideLeftAndRightPanels(); }, false, false},
      {false, false, [](HBXPluginBase& m) { m.onShowAndHideLeftAndRightPanels(); }, true, true},
  };
  int index = 0;
  for (const PanelCase& c : cases) {
    FakeHost host;
    host.setLeftSidePanelExpanded(c.left);
    host.setRightSidePanelExpanded(c.right);
    TestModule module;
    ASSERT_EQ(0, module.startup(&host, nullptr));
    c.slot(module);
    EXPECT_EQ(c.leftAfter, host.isLeftSidePanelExpanded()) << index;
    EXPECT_EQ(c.rightAfter, host.isRightSidePanelExpanded()) << index;
    ++index;
  }
}

TEST(HBXPluginBase, WindowMenuShowsTheCurrentDocument) {
  FakeHost host;
  TestModule module;
  ASSERT_EQ(0, module.startup(&host, nullptr));
  EXPECT_EQ(QString(), module.windowMenuItemString());
  FakeDoc doc;
  doc.setDisplayName(QStringLiteral("IMG_0042.CR2"));
  host.target = &doc;
  EXPECT_EQ(QStringLiteral("IMG_0042.CR2"), module.windowMenuItemString());
}

TEST(HBXPluginBase, ProductNameComesFromTheModulesProduct) {
  TestModule unknown(QStringLiteral("com.mavrelsoftware.test.unknown"));
  EXPECT_EQ(QStringLiteral("Test Module"), unknown.productName());

  const QString resizeID = QString::fromStdString(zrtest::Utf8(kZRHBXPluginIDKestinResize));
  __ZRProduct* product = ZRProductGetProductWithHBXPluginID(kZRHBXPluginIDKestinResize);
  ASSERT_NE(nullptr, product);
  TestModule resize(resizeID);
  EXPECT_EQ(QString::fromStdString(zrtest::Utf8(ZRProductGetDisplayName(product))), resize.productName());
  EXPECT_NE(QStringLiteral("Test Module"), resize.productName());
}

TEST(HBXPluginBase, ModuleSettingsAndTheLeftGroupButtonPersist) {
  FakeHost host;
  {
    auto settings = Store("BaseModuleSettings");
    TestModule module;
    EXPECT_EQ(QVariant(true), module.getSettingsValue(QStringLiteral("BrowseTabSelected"), true));
    ASSERT_EQ(0, module.startup(&host, settings.get()));
    EXPECT_EQ(0, module.leftGroupButtonSetting());
    module.onLeftGroupButtonClicked(4);
    EXPECT_EQ(4, module.leftGroupButtonSetting());
    module.setSettingsValue(QStringLiteral("BrowseTabSelected"), false);
    ASSERT_EQ(0, settings->sync());
  }
  auto settings = Store("BaseModuleSettings", false);
  TestModule module;
  ASSERT_EQ(0, module.startup(&host, settings.get()));
  EXPECT_EQ(4, module.leftGroupButtonSetting());
  EXPECT_EQ(QVariant(false), module.getSettingsValue(QStringLiteral("BrowseTabSelected"), true));
}

// The module's browser goes to the host's left group stack under the module's group
// buttons; a click on one of them, or selecting it, reaches the module as the chosen group,
// and a module that has gone hears nothing.
TEST(HBXPluginBase, TheLeftGroupStackCarriesTheModulesButtonsAndClicksBack) {
  HBXTestApplication();
  FakeHost host;
  QWidget browser;
  {
    TestModule module;
    module.addBrowserToLeftGroupStack(&browser);
    EXPECT_TRUE(host.leftGroupStack().isEmpty()) << "no host before startup";
    ASSERT_EQ(0, module.startup(&host, nullptr));
    module.addBrowserToLeftGroupStack(&browser);
    EXPECT_EQ(QList<QWidget*>({&browser}), host.leftGroupStack());
    EXPECT_TRUE(host.calls().contains(QStringLiteral("addBrowserToLeftGroupStack:6")));
    host.clickLeftGroupButton(4);
    EXPECT_EQ(4, module.leftGroupButtonSetting());
    module.selectLeftGroupButton(2);
    EXPECT_EQ(2, module.leftGroupButtonSetting());
    host.clickLeftGroupButton(8);  // not one of the module's
    EXPECT_EQ(2, module.leftGroupButtonSetting());
  }
  host.clickLeftGroupButton(4);  // the module went first: nothing to call
  host.removeBrowserFromLeftGroupStack(&browser);
  EXPECT_TRUE(host.leftGroupStack().isEmpty());
}

TEST(HBXPluginBase, HoldsThePresetStoresItIsGiven) {
  auto* user = new ZRPresetManager();
  auto* factory = new ZRPresetManager();
  {
    TestModule module;
    module.setUserPresetsManager(user);
    module.setUserPresetsManager(user);  // the same store again
    module.setFactoryPresetsManager(factory);
    module.setFavoritesPresetsManager(user);
    EXPECT_EQ(3, user->GetRefCount());
    EXPECT_EQ(user, module.userPresetsManager());
    EXPECT_EQ(factory, module.factoryPresetsManager());
    module.setFactoryPresetsManager(nullptr);
    EXPECT_EQ(1, factory->GetRefCount());
    EXPECT_EQ(nullptr, module.factoryPresetsManager());
  }
  EXPECT_EQ(1, user->GetRefCount());
  user->Release();
  factory->Release();
}

// Builds the Help menu with the crash entries and triggers one; ends the process with 3 when
// the menu is not as expected and with 4 when the entry returns. Runs in the death tests'
// child processes only, so that the test process itself makes no widgets (whose font
// libraries keep caches to the end of the process).
void TriggerCrashEntry(int entry) {
  HBXTestApplication();
  TestModule module;
  QMenu help(QStringLiteral("Help"));
  module.addTestCrashReportMenu(&help);
  QMenu* crash = help.actions().size() == 1 ? help.actions().first()->menu() : nullptr;
  if (!crash || crash->title() != QStringLiteral("Test Crash Report") || crash->actions().size() != 2) std::_Exit(3);
  crash->actions().at(entry)->trigger();
  std::_Exit(4);
}

TEST(HBXPluginBase, TestCrashReportMenuCrashesOnPurpose) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Under the address sanitizer its own handler takes the segmentation fault and aborts.
  const auto crashed = [](int status) {
    return WIFSIGNALED(status) && (WTERMSIG(status) == SIGSEGV || WTERMSIG(status) == SIGABRT);
  };
  EXPECT_EXIT(TriggerCrashEntry(0), crashed, "");
  EXPECT_EXIT(TriggerCrashEntry(1), testing::KilledBySignal(SIGABRT), "");
}

}  // namespace
