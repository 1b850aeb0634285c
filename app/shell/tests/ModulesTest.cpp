// The module registry: bundles found in module folders (at any depth, links that loop end),
// accepted or refused with their messages, the product restriction, the toolbar buttons,
// lookups and preset routing.
#include "ZRTestPaths.h"
#include "AppServicesForTests.h"
#include "AppTestSupport.h"

#include "KLMainWindow.h"
#include "KLPluginMgr.h"
#include "KLSettings.h"

#include <TestKit/FakeHost.h>
#include <TestKit/FakeNDService.h>
#include <ZRQtNd/ZRNDService.h>
#include <ZRWidgets/MavrelMessageBox.h>
#include <ZRWidgets/MavrelModuleButton.h>
#include <ZRWidgets/MavrelVToolbar.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kBundles = QString::fromUtf8(zrTestPath("KL_TEST_BUNDLES_DIR"));
const QString kResizeID = QStringLiteral("com.mavrelsoftware.hbx.kestinresizeplugin");

class ModulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    ASSERT_TRUE(mFolder.isValid());
  }
  // Puts a link to the built bundle into the module folder (optionally in a sub-folder).
  void install(const QString& bundle, const QString& sub = QString(), const QString& as = QString()) {
    const QString folder = sub.isEmpty() ? mFolder.path() : mFolder.path() + QLatin1Char('/') + sub;
    QDir().mkpath(folder);
    ASSERT_TRUE(QFile::link(kBundles + QLatin1Char('/') + bundle + QStringLiteral(".hbxplugin"),
                            folder + QLatin1Char('/') + (as.isEmpty() ? bundle + QStringLiteral(".hbxplugin") : as)));
  }
  QTemporaryDir mFolder;
};

TEST_F(ModulesTest, LoadingTable) {
  install(QStringLiteral("KLResizeModule"), QStringLiteral("deep/er"));
  install(QStringLiteral("KLOldModule"));
  install(QStringLiteral("KLNoIDModule"));
  // A real bundle folder whose complete suffix is longer than "hbxplugin" is not a bundle.
  const QString copy = mFolder.path() + QStringLiteral("/Other.v2.hbxplugin");
  QDir().mkpath(copy);
  for (const QString& name : QDir(kBundles + QStringLiteral("/KLOtherModule.hbxplugin")).entryList(QDir::Files))
    ASSERT_TRUE(QFile::copy(kBundles + QStringLiteral("/KLOtherModule.hbxplugin/") + name, copy + QLatin1Char('/') + name));
  // A bundle whose program file is missing: refused with the reason beside the code.
  const QString empty = mFolder.path() + QStringLiteral("/Empty.hbxplugin");
  QDir().mkpath(empty);
  ASSERT_TRUE(QFile::copy(kBundles + QStringLiteral("/KLOtherModule.hbxplugin/Info.plist"), empty + QStringLiteral("/Info.plist")));
  // A link back to the top folder must not make the scan run for ever.
  ASSERT_TRUE(QFile::link(mFolder.path(), mFolder.path() + QStringLiteral("/deep/loop")));

  KLPluginMgr manager{apptest::context()};
  manager.setProductRestriction(QString(), kResizeID);
  manager.addPluginFolder(mFolder.path());
  ASSERT_EQ(0, manager.loadPlugins());
  ASSERT_EQ(1, manager.plugins().size());
  EXPECT_EQ(kResizeID, manager.plugins().first()->info().pluginID);
  EXPECT_EQ(308, manager.plugins().first()->apiVersion());
  EXPECT_EQ(manager.plugins().first(), manager.hostPlugin());

  const QString errors = manager.loadErrors();
  EXPECT_TRUE(errors.contains(QStringLiteral("could not be loaded because the api version is 307.  The host api version is 308")))
      << errors.toStdString();
  EXPECT_TRUE(errors.contains(QStringLiteral("KLNoIDModule.hbxplugin could not be loaded because no plugin id was supplied.")));
  EXPECT_FALSE(errors.contains(QStringLiteral("Other.v2")));
  const int at = errors.indexOf(QStringLiteral("Empty.hbxplugin\n\n"));
  ASSERT_GE(at, 0) << errors.toStdString();
  EXPECT_TRUE(errors.mid(at).startsWith(QStringLiteral("Empty.hbxplugin\n\nIts program file is missing or cannot be opened.")))
      << errors.toStdString();
  {
    apptest::ScopedAnswerer answerer({MavrelMessageBox::Ok});
    manager.reportPluginLoadFailure();
    ASSERT_EQ(1u, answerer.requests.size());
    EXPECT_EQ(errors, answerer.requests[0].text);
    manager.reportPluginLoadFailure();  // shown once
    EXPECT_EQ(1u, answerer.requests.size());
  }
}

TEST_F(ModulesTest, ASecondBundleOfOneModuleIsNotLoaded) {
  install(QStringLiteral("KLResizeModule"), QString(), QStringLiteral("A.hbxplugin"));
  install(QStringLiteral("KLResizeModule"), QString(), QStringLiteral("B.hbxplugin"));
  KLPluginMgr manager{apptest::context()};
  manager.addPluginFolder(mFolder.path());
  ASSERT_EQ(0, manager.loadPlugins());
  ASSERT_EQ(1, manager.plugins().size());
  EXPECT_EQ(kResizeID, manager.plugins().first()->info().pluginID);
}

TEST_F(ModulesTest, ProductRestrictionKeepsOnlyItsModule) {
  install(QStringLiteral("KLResizeModule"));
  install(QStringLiteral("KLAnyModule"));
  install(QStringLiteral("KLOtherModule"));
  KLPluginMgr manager{apptest::context()};
  manager.setProductRestriction(kResizeID, kResizeID);
  manager.addPluginFolder(mFolder.path());
  manager.loadPlugins();
  QStringList ids;
  for (KLPlugin* plugin : manager.plugins()) ids.append(plugin->info().pluginID);
  ids.sort();
  EXPECT_EQ((QStringList{kResizeID, QStringLiteral("com.mavrelsoftware.test.any")}), ids);
}

TEST_F(ModulesTest, StartupButtonsLookupsAndPresets) {
  install(QStringLiteral("KLResizeModule"));
  install(QStringLiteral("KLOtherModule"));
  install(QStringLiteral("KLAnyModule"));
  KLSettings::sharedInstance()->setHostPluginID(QStringLiteral("com.missing"));
  KLPluginMgr manager{apptest::context()};
  manager.setProductRestriction(QString(), kResizeID);
  manager.addPluginFolder(mFolder.path());
  manager.loadPlugins();
  ASSERT_EQ(3, manager.plugins().size());
  // A host module that is not loaded gives way to the product's default.
  EXPECT_EQ(kResizeID, KLSettings::sharedInstance()->hostPluginID());

  FakeHost host;
  MavrelVToolbar toolbar;
  manager.startupPlugins(&host, &toolbar);
  // Only modules of the toolbar's fixed list get buttons there; one without a button name
  // has none at all.
  EXPECT_EQ((QMap<QString, QString>{{kResizeID, kResizeID}}), manager.buttonKeys());
  ASSERT_EQ(2, toolbar.count());  // the button and its separator line
  auto* button = qobject_cast<MavrelModuleButton*>(toolbar.widgetAt(0));
  ASSERT_NE(nullptr, button);
  EXPECT_EQ(QStringLiteral("RESIZE"), button->text());
  EXPECT_EQ(QStringLiteral("Switch to Test Resize"), button->toolTip());
  QSignalSpy clicked(&manager, &KLPluginMgr::moduleButtonClicked);
  button->click();
  ASSERT_EQ(1, clicked.count());
  EXPECT_EQ(kResizeID, clicked.at(0).at(0).toString());

  EXPECT_EQ(QStringLiteral("Test Any"), manager.pluginNameForID(QStringLiteral("com.mavrelsoftware.test.any")));
  EXPECT_EQ(QStringLiteral("???"), manager.pluginNameForID(QStringLiteral("nope")));
  EXPECT_EQ(nullptr, manager.pluginForID(QStringLiteral("nope")));
  QStringList extensions = manager.presetExtensions();
  extensions.sort();
  EXPECT_EQ((QStringList{QStringLiteral("zrany"), QStringLiteral("zrresize"), QStringLiteral("zrresize.other")}), extensions);
  ASSERT_EQ(3, manager.batchPlugins().size());
  EXPECT_EQ(QStringLiteral("Test "), manager.batchPlugins().first()->info().name);  // sorted by name

  // Presets go to the module whose extension is theirs exactly.
  qunsetenv("KL_TEST_IMPORTED_kestinresizeplugin");
  qunsetenv("KL_TEST_IMPORTED_any");
  qunsetenv("KL_TEST_IMPORTED_other");
  manager.importLegacyPresets({QStringLiteral("/p/a.ZRResize"), QStringLiteral("/p/b.zrresize.other"),
                               QStringLiteral("/p/zrresize-named.txt"), QStringLiteral("/p/c.zrany")});
  EXPECT_EQ(QByteArray("/p/a.ZRResize"), qgetenv("KL_TEST_IMPORTED_kestinresizeplugin"));
  EXPECT_EQ(QByteArray("/p/c.zrany"), qgetenv("KL_TEST_IMPORTED_any"));
  EXPECT_EQ(QByteArray("/p/b.zrresize.other"), qgetenv("KL_TEST_IMPORTED_other"));
}

// A main window's toolbar deletes the module buttons with it: the next window's toolbar
// gets buttons again, and they still switch.
TEST_F(ModulesTest, TheNextWindowsToolbarGetsTheModuleButtonsAgain) {
  install(QStringLiteral("KLResizeModule"));
  KLPluginMgr manager{apptest::context()};
  manager.setProductRestriction(QString(), kResizeID);
  manager.addPluginFolder(mFolder.path());
  manager.loadPlugins();
  FakeHost host;
  {
    MavrelVToolbar first;
    manager.startupPlugins(&host, &first);
    ASSERT_EQ(2, first.count());
  }
  MavrelVToolbar second;
  manager.startupPlugins(&host, &second);
  EXPECT_EQ((QMap<QString, QString>{{kResizeID, kResizeID}}), manager.buttonKeys());
  ASSERT_EQ(2, second.count());
  auto* button = qobject_cast<MavrelModuleButton*>(second.widgetAt(0));
  ASSERT_NE(nullptr, button);
  EXPECT_EQ(QStringLiteral("RESIZE"), button->text());
  QSignalSpy clicked(&manager, &KLPluginMgr::moduleButtonClicked);
  button->click();
  ASSERT_EQ(1, clicked.count());
  EXPECT_EQ(kResizeID, clicked.at(0).at(0).toString());
}

// Dropped or opened preset files: the settings service's own presets are imported into the
// category the user picks, every other file goes to the module whose extension it has, and
// without the service only the modules' files are taken.
TEST_F(ModulesTest, PresetFilesGoToTheSettingsServiceOrToTheirModule) {
  install(QStringLiteral("KLResizeModule"));
  install(QStringLiteral("KLAnyModule"));
  KLPluginMgr manager{apptest::context()};
  manager.setProductRestriction(QString(), kResizeID);
  manager.addPluginFolder(mFolder.path());
  manager.loadPlugins();
  QTemporaryDir files;
  ASSERT_TRUE(files.isValid());
  const QString raw = files.filePath(QStringLiteral("Warm.ZRP"));
  QFile file(raw);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();

  for (const bool withService : {true, false}) {
    SCOPED_TRACE(withService ? "with the settings service" : "without it");
    FakeNDService* service = nullptr;
    if (withService) {
      service = new FakeNDService();
      auto* category = new ZRNDPresetCategory();
      category->setName(QStringLiteral("Mine"));
      category->setType("User");
      category->setUsage(2);
      category->setVisibleToUser(true);
      ASSERT_EQ(0, service->saveCategory(category));
      category->Release();
      service->setIngestResult(0, 1);
      ZRNDService::setSharedInstance(service);
    }
    qunsetenv("KL_TEST_IMPORTED_kestinresizeplugin");
    qunsetenv("KL_TEST_IMPORTED_any");
    {
      apptest::ScopedAnswerer answers({0});  // the category "Mine", then the summary's OK
      manager.importPresets({raw, QStringLiteral("/p/a.ZRResize")});
      EXPECT_EQ(withService ? 2u : 0u, answers.requests.size());
    }
    EXPECT_EQ(QByteArray("/p/a.ZRResize"), qgetenv("KL_TEST_IMPORTED_kestinresizeplugin"));
    EXPECT_TRUE(qgetenv("KL_TEST_IMPORTED_any").isEmpty());
    if (service) {
      ASSERT_EQ(1, service->calls().filter(QStringLiteral("ingestPreset:")).size());
      EXPECT_TRUE(service->calls().filter(QStringLiteral("ingestPreset:")).first().contains(raw));
      ZRNDService::setSharedInstance(nullptr);
      service->Release();
    }
  }
}

// A bundle in the modules folder shows as a module button of the running window and its
// module activates when the button is clicked; a bundle of the old interface is reported.
TEST_F(ModulesTest, BundleInTheModulesFolderRunsFromItsButton) {
  install(QStringLiteral("KLResizeModule"));
  install(QStringLiteral("KLOldModule"));
  apptest::clearProductFiles();
  KLSettings::destroySharedInstance();
  qunsetenv("KL_TEST_ACTIVATED_kestinresizeplugin");
  KLPluginMgr manager{apptest::context()};
  manager.addPluginFolder(mFolder.path());
  apptest::ScopedAnswerer answerer({MavrelMessageBox::Ok});
  {
    KLMainWindow window{apptest::context()};
    window.setPluginMgr(&manager);
    ASSERT_EQ(0, window.initialize());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The refusal is reported once the window shows.
    QTRY_COMPARE(answerer.requests.size(), size_t(1));
    EXPECT_TRUE(answerer.requests[0].text.contains(
        QStringLiteral("could not be loaded because the api version is 307.  The host api version is 308")));

    MavrelModuleButton* button = nullptr;
    for (QAbstractButton* b : window.moduleToolbar()->buttons())
      if (b->text() == QLatin1String("RESIZE")) button = qobject_cast<MavrelModuleButton*>(b);
    ASSERT_NE(nullptr, button);
    EXPECT_TRUE(button->isVisible());
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(nullptr, manager.currentPlugin());
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_COMPARE(manager.currentPlugin(), manager.pluginForID(kResizeID));
    EXPECT_EQ(QByteArray("1"), qgetenv("KL_TEST_ACTIVATED_kestinresizeplugin"));
    EXPECT_TRUE(button->isChecked());
    EXPECT_EQ(5, window.viewIndex());
  }
  KLSettings::destroySharedInstance();
}

}  // namespace
