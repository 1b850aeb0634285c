// The shell's services: the update check and analytics at launch, the shut-down command,
// the settings reset asked for at launch, the command server's publication for discovery,
// and an older catalogue that cannot be converted at start.
#include "AppTestSupport.h"
#include "AppServicesForTests.h"
#include "FreshSettingsTest.h"
#include "BRFoldersPaneModel.h"
#include "BRFoldersPublishHooks.h"

#include "../../../core/Base/tests/AvahiTestFixture.h"

#include "KLApplication.h"
#include "KLHostConfig.h"
#include "KLMainWindow.h"
#include "KLSettings.h"
#include "KLShutdownCmd.h"
#include "KLToolbox.h"

#include <ZRAppKit/ZRAlertAnswerer.h>
#include <ZRAppKit/ZRWelcomeWindow.h>
#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRNetService.h>
#include <ZRCore/ZRProduct.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtPreview/ZRImageCache.h>
#include <ZRQtPreview/ZRImageCacheMgr.h>
#include <ZRQtPreview/ZRImageCacheParams.h>
#include <ZRQtBase/ZRQtPathUtils.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRToolbox/ZRAnalytics.h>
#include <ZRWidgets/MavrelMessageBox.h>

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

namespace {

class ShellServicesTest : public apptest::FreshSettingsTest {};

TEST_F(ShellServicesTest, UpdateCheckRunsOnlyWhenDue) {
  const QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
  struct Case {
    const char* name;
    bool checkOnLaunch;
    qint64 nextOffsetSecs;  // next check time relative to now
    bool runs;
  };
  const Case cases[] = {
      {"checking off", false, -3600, false},
      {"next check ahead", true, 3600, false},
      {"next check now", true, 0, false},
      {"next check passed", true, -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KLSettings* settings = KLSettings::sharedInstance();
    settings->setCheckForUpdatesOnLaunch(c.checkOnLaunch);
    settings->setNextUpdateCheckDateTime(now.addSecs(c.nextOffsetSecs));
    settings->writeUpdateSettings(QStringLiteral("1.2"), QStringLiteral("mod"), QStringLiteral("pub"));
    KLToolbox toolbox{KLServiceAsk{apptest::context(), &KLAppContext::settings}};
    EXPECT_EQ(c.runs, toolbox.start(now));
    EXPECT_FALSE(toolbox.updateAvailable());
    // A check moves the next one a day on; the stored feed values survive either way.
    EXPECT_EQ(c.runs ? now.addDays(1) : now.addSecs(c.nextOffsetSecs), settings->nextUpdateCheckDateTime());
    QString version, modified, published;
    settings->readUpdateSettings(version, modified, published);
    EXPECT_EQ((QStringList{QStringLiteral("1.2"), QStringLiteral("mod"), QStringLiteral("pub")}),
              (QStringList{version, modified, published}));
  }
}

TEST_F(ShellServicesTest, AnalyticsFollowTheSetting) {
  // Release builds always report usage; debug builds follow "AnalyticsEnabled".
  for (bool stored : {false, true}) {
    KLSettings::sharedInstance()->store()->setValue(QStringLiteral("AnalyticsEnabled"), stored);
    const bool expected = KLSettings::sharedInstance()->analyticsEnabled();
    ZRAnalytics::setEnabled(!expected);
    KLToolbox toolbox{KLServiceAsk{apptest::context(), &KLAppContext::settings}};
    toolbox.start(QDateTime::currentDateTimeUtc());
    EXPECT_EQ(expected, toolbox.analyticsEnabled());
  }
  ZRAnalytics::setEnabled(false);
}

TEST(ShutdownCmdTest, ThreadStepsThenMainThreadStepsWhileTheMainThreadTurns) {
  apptest::App();
  KLShutdownCmd command;
  command.setWaitStepMs(5);
  QThread* main = QThread::currentThread();
  QThread* firstStepThread = nullptr;
  bool mainCallRan = false;
  QObject receiver;
  command.addThreadStep(QStringLiteral("one"), [&] {
    firstStepThread = QThread::currentThread();
    // A step that needs the main thread only finishes because the main thread keeps
    // processing its events while it waits.
    QMetaObject::invokeMethod(&receiver, [&] { mainCallRan = true; }, Qt::BlockingQueuedConnection);
  });
  command.addThreadStep(QStringLiteral("two"), [] {});
  QThread* mainStepThread = nullptr;
  command.addMainThreadStep(QStringLiteral("three"), [&] { mainStepThread = QThread::currentThread(); });
  command.execute();
  EXPECT_TRUE(mainCallRan);
  EXPECT_NE(main, firstStepThread);
  EXPECT_EQ(main, mainStepThread);
  EXPECT_EQ((QStringList{QStringLiteral("thread: one"), QStringLiteral("thread: two"), QStringLiteral("main: three")}),
            command.ran());
  command.execute();  // once only
  EXPECT_EQ(3, command.ran().size());
}

TEST_F(ShellServicesTest, ShutdownStopsTheWindowsServer) {
  KLMainWindow window{apptest::context()};
  ASSERT_EQ(0, window.initialize());
  ASSERT_NE(0, window.serverPort());
  // The folders tree publishes through the controller while the window runs.
  EXPECT_TRUE(BRFoldersPublishHooks::hooks().updatePublishState);
  KLShutdownCmd command;
  window.addShutdownSteps(command);
  // A picture cache a module used and let go: its index stays open in write-ahead mode.
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  auto* params = new ZRImageCacheParams();
  params->setCacheFolder(ZRQtPath(folder.path() + QStringLiteral("/FastBrowse"), true));
  params->setDatabaseFile(ZRQtPath(folder.path() + QStringLiteral("/FastBrowse.db")));
  ZRImageCache* cache = nullptr;
  ASSERT_EQ(0, ZRImageCacheMgr::getCacheCopy(params, cache));
  cache->Release();
  params->Release();
  const QString journal = folder.path() + QStringLiteral("/FastBrowse.db-wal");
  ASSERT_TRUE(QFileInfo::exists(journal));
  command.execute();
  EXPECT_EQ(0, window.serverPort());
  EXPECT_FALSE(window.isServicePublished());
  EXPECT_FALSE(BRFoldersPublishHooks::hooks().updatePublishState);
  // Closed on the way out: the last connection folds the journal into the index.
  EXPECT_FALSE(QFileInfo::exists(journal));
}

// The welcome page: at launch it shows once per run while the user wants it, and whoever
// asked hears when it closes; its box is kept as the launch setting. The Help entry shows
// it whatever the setting; an answered page shows nothing and keeps the answer.
TEST_F(ShellServicesTest, TheWelcomeShowsOnceAtLaunchWhileWantedAndKeepsItsBox) {
  KLSettings* settings = KLSettings::sharedInstance();
  ASSERT_TRUE(settings->showWelcome());
  int firstClosed = 0;
  int secondClosed = 0;
  {
    KLMainWindow window{apptest::context()};
    window.host()->doShowWelcome(QStringLiteral("<i>Lumex</i>"), true, [&] { ++firstClosed; });
    ZRWelcomeWindow* page = window.welcomeWindow();
    ASSERT_NE(nullptr, page);
    EXPECT_TRUE(page->isVisible());
    EXPECT_FALSE(page->isModal());
    EXPECT_EQ(QStringLiteral("Welcome to <i>Lumex</i>"), page->windowTitle());
    EXPECT_TRUE(page->pageText().contains(QStringLiteral("Welcome to <i>Lumex</i>"))) << "the name is text, not markup";
    EXPECT_TRUE(page->showAtLaunch());
    page->grab().save(qEnvironmentVariable("ZR_TEST_OUTPUT") + QStringLiteral("/welcome-page.png"));
    // Another module's run in the same launch: no second page, and it need not wait.
    window.host()->doShowWelcome(QStringLiteral("<i>Lumex</i>"), true, [&] { ++secondClosed; });
    EXPECT_EQ(1, secondClosed);
    EXPECT_EQ(page, window.welcomeWindow());
    EXPECT_EQ(0, firstClosed);

    QCheckBox* box = page->findChild<QCheckBox*>();
    ASSERT_NE(nullptr, box);
    box->setChecked(false);
    page->reject();
    EXPECT_EQ(1, firstClosed);
    EXPECT_FALSE(settings->showWelcome());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(nullptr, window.welcomeWindow());
  }
  {
    // The next launch: not wanted, so nothing shows and the module goes on at once.
    KLMainWindow window{apptest::context()};
    int closed = 0;
    window.host()->doShowWelcome(QStringLiteral("Lumex"), true, [&] { ++closed; });
    EXPECT_EQ(1, closed);
    EXPECT_EQ(nullptr, window.welcomeWindow());
    // From the Help menu it shows all the same, with its box as the setting is.
    window.host()->doShowWelcome(QStringLiteral("Lumex"), false, {});
    ASSERT_NE(nullptr, window.welcomeWindow());
    EXPECT_FALSE(window.welcomeWindow()->showAtLaunch());
    window.welcomeWindow()->reject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  for (const int answer : {0, 1}) {
    settings->setShowWelcome(true);
    KLMainWindow window{apptest::context()};
    apptest::ScopedAnswerer answers({answer});
    int closed = 0;
    window.host()->doShowWelcome(QStringLiteral("Lumex"), true, [&] { ++closed; });
    EXPECT_EQ(1, closed);
    EXPECT_EQ(nullptr, window.welcomeWindow());
    ASSERT_EQ(1u, answers.requests.size());
    EXPECT_EQ(QStringLiteral("welcome"), answers.requests[0].kind);
    EXPECT_EQ(QStringLiteral("Welcome to Lumex"), answers.requests[0].title);
    EXPECT_EQ(answer == 0, settings->showWelcome()) << answer;
  }
}

// Holding a modifier key when launching finishes asks to delete the settings; Yes resets them.
TEST_F(ShellServicesTest, ModifierAtLaunchOffersToResetTheSettings) {
  struct Case {
    Qt::KeyboardModifiers held;
    int answer;  // index of the button pressed: 0 Yes, 1 No
    bool asked;
    bool reset;
  };
  const Case cases[] = {
      {Qt::NoModifier, 0, false, false},
      {Qt::MetaModifier, 0, false, false},
      {Qt::ShiftModifier, 1, true, false},
      {Qt::ShiftModifier, 0, true, true},
      {Qt::AltModifier, 0, true, true},
      {Qt::ControlModifier, 0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.held));
    KLSettings::sharedInstance()->setRedEyeToolSize(33);
    apptest::ScopedAnswerer answerer({c.answer});
    EXPECT_EQ(c.reset, KLApplication::clearSettingsIfAsked(apptest::context(), c.held, nullptr));
    ASSERT_EQ(c.asked ? 1u : 0u, answerer.requests.size());
    if (c.asked) {
      EXPECT_EQ(QStringLiteral("Delete the Corvane Lumex Settings File?"), answerer.requests[0].text);
    }
    EXPECT_EQ(c.reset, KLSettings::sharedInstance()->redEyeToolSize() != 33);
  }
}

// The running window can be found by discovery, as peers look a product up.
class PublishedServerTest : public AvahiDaemonTest {};

TEST_F(PublishedServerTest, DiscoveryFindsTheWindowsServer) {
  apptest::App();
  apptest::clearProductFiles();
  KLSettings::destroySharedInstance();
  // Windows of other test processes hold the product's display name at times, so this one
  // publishes under a name of its own and is looked up as peers look a product up.
  {
    KLMainWindow::setServiceName(QStringLiteral("Corvane Lumex test %1").arg(QCoreApplication::applicationPid()));
    KLMainWindow window{apptest::context()};
    ASSERT_EQ(0, window.initialize());
    EXPECT_TRUE(window.isServicePublished());
    __ZRNetService* browser = ZRNetServiceCreate();
    CFStringRef name = ZRQtStringUtils::createCFStringRefFromQString(
        QStringLiteral("Corvane Lumex test %1").arg(QCoreApplication::applicationPid()));
    ASSERT_EQ(0, ZRNetServiceInitialize(browser, CFSTR("local"), name, CFSTR("_mavrel._tcp."), 0, true));
    __ZRNetServiceRec* found = nullptr;
    for (int attempt = 0; attempt < 20 && found == nullptr; ++attempt) {
      ZRNetServiceBrowse(browser);
      found = ZRNetServiceFindServiceWithName(browser, name);
    }
    ASSERT_NE(nullptr, found);
    ZRNetServiceSetCurrentServiceRec(browser, found);
    ASSERT_EQ(0, ZRNetServiceResolve(browser));
    EXPECT_EQ(window.serverPort(), ZRNetServiceRecGetPort(found));
    CFRelease(name);
    ZRNetServiceRelease(browser);
    KLMainWindow::setServiceName(QString());
  }
  KLSettings::destroySharedInstance();
}

TEST_F(ShellServicesTest, ACatalogueThatCannotBeConvertedEndsTheStartWithItsMessage) {
  // A catalogue that says it is of the first version but already holds what the
  // conversion's first step adds: the conversion fails.
  ASSERT_EQ(0, ZRExploreService::startService());
  ZRExploreService::shutdownService();
  const QString database =
      ZRQtPathUtils::getUserAppDataPathForProduct(kZRProductKestinPhotoTessary).text() + "/" + ZRExploreService::kDatabaseFileName;
  auto storedVersion = [&](const char* set) {
    QString version;
    {
      QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("version"));
      connection.setDatabaseName(database);
      EXPECT_TRUE(connection.open());
      QSqlQuery query(connection);
      if (set) {
        EXPECT_TRUE(query.exec(QStringLiteral("UPDATE meta SET value = '%1' WHERE name = 'schema_version'").arg(set)));
      }
      EXPECT_TRUE(query.exec(QStringLiteral("SELECT value FROM meta WHERE name = 'schema_version'")));
      if (query.next()) version = query.value(0).toString();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("version"));
    return version;
  };
  ASSERT_EQ(QStringLiteral("1"), storedVersion("1"));
  QStringList alerts;
  ZRAlertAnswerer::setAnswerer([&](const ZRAlertRequest& request) {
    alerts << request.kind + ": " + request.text;
    return 0;
  });
  {
    KLMainWindow window{apptest::context()};
    EXPECT_EQ(ZRExploreService::kDatabaseConversionErr, window.initialize());
    EXPECT_EQ(nullptr, ZRExploreService::sharedInstance());
  }
  ZRAlertAnswerer::setAnswerer({});
  EXPECT_EQ(QStringList{QStringLiteral("critical: Photo Database Conversion Error")}, alerts);
  EXPECT_EQ(QStringLiteral("1"), storedVersion(nullptr));
}

}  // namespace
