// The small start module: its menus, kept across activations, its commands and its view.
#include "AppTestSupport.h"
#include "AppServicesForTests.h"

#include "BLCtrlr.h"
#include "BLPlugin.h"
#include "BLView.h"
#include "BRPlugin.h"
#include "KLBatchParams.h"
#include "SupportedImageTypes.h"

#include <HBX/HBXPluginInfo.h>
#include <HBX/HBXRunInfo.h>
#include <TestKit/FakeHost.h>
#include <ZRCore/CBaseProductConstants.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRWidgets/MavrelButton.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>

#include <memory>

namespace {

// Folds text, order and enabled state into one list, so a single comparison checks all three. A
// disabled "Preferences..." comes out as "-Preferences...", and separators are dropped.
QStringList entriesOf(QMenu* menu) {
  QStringList out;
  for (QAction* action : menu->actions())
    if (!action->isSeparator()) out << (action->isEnabled() ? QString() : QStringLiteral("-")) + action->text();
  return out;
}

// Each test gets its own module and host. mModule is declared after mHost and so is destroyed
// first, while the host it was started with still exists.
class browse_light : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    // A failure here is fatal: the test body is skipped, but TearDown still runs.
    ASSERT_EQ(0, plugin()->startup(&mHost, nullptr));
  }
  void TearDown() override {
    HBXRunInfo run;
    // This also reaches modules that were never activated, as in the open and export tests, so
    // deactivate has to cope with that state.
    plugin()->deactivate(run, kHBXExitModeCancel);
    plugin()->shutdown();
    // The application's environment page would hold the view; the fake host only notes it.
    delete plugin()->view();
    // Both hooks are static and hold lambdas that capture locals of the test body by reference.
    // They are emptied here because those locals are gone by now.
    BLCtrlr::setFileChooser({});
    BRPlugin::setBatchRunner({});
  }
  BLPlugin* plugin() const { return mModule.get(); }
  FakeHost mHost;
  std::unique_ptr<BLPlugin> mModule = std::make_unique<BLPlugin>(apptest::context().hostConfig(), apptest::context().pluginMgr());
};

TEST_F(browse_light, ActivationsPutTheSameTwoMenusIntoTheBarAndTakeThemOut) {
  HBXPluginInfo info;
  ASSERT_EQ(0, plugin()->info(info));
  EXPECT_EQ(ZRQtStringUtils::createQStringFromCFStringRef(kZRHBXPluginIDBrowseLight), info.pluginID);
  EXPECT_EQ(QStringLiteral("Browse Light"), info.name);
  EXPECT_FALSE(info.documentModule);
  EXPECT_TRUE(info.staysActiveWhenDocumentCloses);
  EXPECT_EQ(plugin()->view(), mHost.registeredEnvironment(info.environment));

  HBXRunInfo run;
  ASSERT_EQ(0, plugin()->activate(run));
  QMenu* file = plugin()->fileMenu();
  QMenu* help = plugin()->helpMenu();
  ASSERT_NE(nullptr, file);
  ASSERT_NE(nullptr, help);
  // Compares the pointers, in order. The same check after the second activation would fail for
  // rebuilt menus even if they had equal titles.
  EXPECT_EQ((QList<QMenu*>{file, help}), mHost.menus());
  ASSERT_EQ(0, plugin()->deactivate(run, kHBXExitModeCancel));
  EXPECT_TRUE(mHost.menus().isEmpty());
  ASSERT_EQ(0, plugin()->activate(run));
  EXPECT_EQ((QList<QMenu*>{file, help}), mHost.menus()) << "the menus are not built again";

  // Outside the resize product there is nothing to export; the preferences entry holds
  // the system's place only. Without analytics there is no invitation to help.
  EXPECT_EQ((QStringList{QStringLiteral("Open..."), QStringLiteral("Exit"), QStringLiteral("-Preferences...")}),
            entriesOf(file));
  EXPECT_EQ(QKeySequence(QStringLiteral("Ctrl+O")), file->actions().first()->shortcut());
  // Only the start of the text is matched, so whatever follows "Help Improve" makes no difference.
  for (const QString& entry : entriesOf(help)) EXPECT_FALSE(entry.startsWith(QStringLiteral("Help Improve")));
  EXPECT_EQ(QAction::AboutRole, help->actions().last()->menuRole());
}

TEST_F(browse_light, OpenAsksForPhotosAndHandsOnlyTheFirstToTheProductsModule) {
  QStringList asked;
  BLCtrlr::setFileChooser([&](QWidget*, const QString& title, const QString&, const QString& filter) {
    asked << title << filter;
    // An empty list stands for a dialog closed without a choice, so the command ends with nothing
    // to open. The test then only has to look at what was asked.
    return QStringList();
  });
  plugin()->commands().open();
  // The list must hold exactly one title and one filter, so asking twice would fail as well.
  EXPECT_EQ((QStringList{QStringLiteral("Open Photos"), SupportedImageTypes::filterString()}), asked);

  const KLPluginSwitchInfo request =
      BLCtrlr::switchRequest(apptest::context().hostConfig(),
                             {QStringLiteral("/p/a.jpg"), QStringLiteral("/p/b.jpg"), QStringLiteral("/p/c.jpg")});
  // Of the three paths a.jpg, b.jpg and c.jpg, only the first is handed over, and none moves to
  // filesToOpen instead.
  EXPECT_EQ(QStringList{QStringLiteral("/p/a.jpg")}, request.filesToHand);
  EXPECT_TRUE(request.filesToOpen.isEmpty());
}

TEST_F(browse_light, ExportRunsTheBatchUnderTheMainWindowAndTheButtonsReachTheCommands) {
  QWidget* parent = nullptr;
  // Starts as true, the opposite of what is expected, so a runner that is never called cannot pass
  // the check below.
  bool exportFlag = true;
  BRPlugin::setBatchRunner([&](KLBatchParams* params, QWidget* window) {
    parent = window;
    exportFlag = params->isExport;
    return 0;
  });
  plugin()->exportSlot();
  EXPECT_EQ(mHost.hostWindow(), parent);
  EXPECT_FALSE(exportFlag) << "default batch parameters";

  BLView* view = plugin()->view();
  ASSERT_NE(nullptr, view);
  EXPECT_EQ(QStringLiteral("BLView"), view->objectName());
  EXPECT_EQ(QStringLiteral("QUIT"), view->form().btnQuit->text());
  EXPECT_EQ(QStringLiteral("OPEN"), view->form().btnOpen->text());
  EXPECT_FALSE(view->form().label->pixmap(Qt::ReturnByValue).isNull());
  int asked = 0;
  BLCtrlr::setFileChooser([&](QWidget*, const QString&, const QString&, const QString&) {
    ++asked;
    return QStringList();
  });
  view->form().btnOpen->click();
  EXPECT_EQ(1, asked);
  // A picture of the view is saved only when the environment variable names a folder; otherwise
  // this step does nothing.
  const QString shots = qEnvironmentVariable("ZR_TEST_OUTPUT");
  if (!shots.isEmpty()) view->grab().save(shots + QStringLiteral("/browse_light_view.png"));
  // The window has to be visible first. If it had never been shown, the check after the click
  // would hold without Quit doing anything.
  mHost.hostWindow()->show();
  view->form().btnQuit->click();
  EXPECT_FALSE(mHost.hostWindow()->isVisible()) << "Quit closes the main window";
}

}  // namespace
