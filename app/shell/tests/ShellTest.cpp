// The shell: launch arguments, the start-up table, the command server's dispatch, the close
// refusal, the configuration panes, the unit combo boxes, and crash tracking.
#include "AppTestSupport.h"
#include "AppServicesForTests.h"
#include "ZRTestSupport.h"

#include "BRController.h"
#include "BRPreview.h"
#include "BRAlbumsPane.h"
#include "BRRecentPane.h"
#include "KLBadFileTracker.h"
#include "KLConfigDlg.h"
#include "KLConfigPane.h"
#include "KLHostConfig.h"
#include "KLInstanceGuard.h"
#include "KLLaunchArguments.h"
#include "KLMainWindow.h"
#include "KLSettings.h"
#include "KLShutdownCmd.h"
#include "KLStartupSequence.h"
#include "KLUnitComboBoxes.h"
#include "KLUtils.h"

#include <ZRCore/ZRHttpMessage.h>
#include <ZRQtBase/ZRConfig.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRQtBase/ZRQtSysInfo.h>
#include <ZRWidgets/MavrelCheckBox.h>
#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/MavrelMessageBox.h>
#include <ZRWidgets/MavrelPaneBase.h>
#include <ZRWidgets/MavrelPanes.h>
#include <ZRWidgets/MavrelScrollArea.h>
#include <ZRWidgets/MavrelSmallBigSliderWidget.h>
#include <ZRWidgets/MavrelSortComboBox.h>

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QComboBox>
#include <QToolButton>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QSet>
#include <QWheelEvent>
#include <QTabWidget>
#include <QTest>
#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// dispatch() runs a reply's text keys, text values and refused paths through this, so the tests
// can compare them as QStrings.
QString q(CFStringRef s) { return ZRQtStringUtils::createQStringFromCFStringRef(s); }

// ---- Launch arguments ------------------------------------------------------------------------------

TEST(LaunchArgumentsTest, RecognisedArgumentsTable) {
  // A row is one argument list and the full record parse() must make of it. The last field holds
  // the arguments left to open, in the order they were given.
  struct Case {
    QStringList arguments;
    KLLaunchArguments::HostType host;
    QString plugin;
    bool onePlugin;
    bool noHighDPI;
    bool firstRun;
    QStringList open;
  };
  // Host names match in either letter case, and a host the parser does not know gives kStandalone.
  // An argument can be both read and kept: --plugin sets pluginID and --firstRun sets firstRun,
  // yet both stay in the open list. In the last row five arguments go in and two stay;
  // --disable-highdpi, --unknown and -lightroom are dropped.
  const Case cases[] = {
      {{QStringLiteral("--host=Photoshop")}, KLLaunchArguments::kPhotoshop, {}, false, false, false, {}},
      {{QStringLiteral("--HOST=adobe lightroom")}, KLLaunchArguments::kLightroom, {}, false, false, false, {}},
      {{QStringLiteral("--host=aperture")}, KLLaunchArguments::kAperture, {}, false, false, false, {}},
      {{QStringLiteral("--host=apple photos")}, KLLaunchArguments::kPhotos, {}, false, false, false, {}},
      {{QStringLiteral("--host=gimp")}, KLLaunchArguments::kStandalone, {}, false, false, false, {}},
      {{QStringLiteral("--plugin=com.mavrelsoftware.emptyplugin"), QStringLiteral("--one-plugin"),
        QStringLiteral("--host=photoshop")},
       KLLaunchArguments::kPhotoshop,
       QStringLiteral("com.mavrelsoftware.emptyplugin"),
       true,
       false,
       false,
       {QStringLiteral("--plugin=com.mavrelsoftware.emptyplugin")}},
      {{QStringLiteral("--disable-highdpi"), QStringLiteral("--firstRun"), QStringLiteral("/a.jpg"),
        QStringLiteral("--unknown"), QStringLiteral("-lightroom")},
       KLLaunchArguments::kStandalone,
       {},
       false,
       true,
       true,
       {QStringLiteral("--firstRun"), QStringLiteral("/a.jpg")}},
  };
  for (const Case& c : cases) {
    const KLLaunchArguments parsed = KLLaunchArguments::parse(c.arguments);
    // The trace names the row by its arguments. The checks are EXPECTs, so one wrong field does
    // not hide the others or the rows that follow.
    SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
    EXPECT_EQ(c.host, parsed.host);
    EXPECT_EQ(c.plugin, parsed.pluginID);
    EXPECT_EQ(c.onePlugin, parsed.onePlugin);
    EXPECT_EQ(c.noHighDPI, parsed.disableHighDPI);
    EXPECT_EQ(c.firstRun, parsed.firstRun);
    EXPECT_EQ(c.open, parsed.openArguments);
  }
}

// A path sent by another process is relative to that process's folder, not to the receiver's, so
// it must be joined before it is used here. Options and the empty string are not paths and pass
// through unchanged, and each entry keeps its place in the list.
TEST(LaunchArgumentsTest, HandedOverPathsAreMadeAbsoluteAgainstTheSendersFolder) {
  const QStringList sent = {QStringLiteral("a.jpg"), QStringLiteral("/abs/b.jpg"), QStringLiteral("sub/../c.jpg"),
                            QStringLiteral("--plugin=x"), QStringLiteral("-lightroom"), QString()};
  // Joining is plain: "sub/../c.jpg" becomes "/home/u/pics/sub/../c.jpg", with the ".." left in
  // rather than resolved.
  const QStringList expected = {QStringLiteral("/home/u/pics/a.jpg"), QStringLiteral("/abs/b.jpg"),
                                QStringLiteral("/home/u/pics/sub/../c.jpg"), QStringLiteral("--plugin=x"),
                                QStringLiteral("-lightroom"), QString()};
  EXPECT_EQ(expected, KLInstanceGuard::withAbsolutePaths(sent, QStringLiteral("/home/u/pics")));
}

TEST(LaunchArgumentsTest, ListsBeyondCommandLineLimitsAreRefused) {
  EXPECT_TRUE(KLLaunchArguments::isValid({QStringLiteral("/a.jpg")}));
  // 'x' takes one byte in UTF-8, so this argument is exactly one byte over the limit.
  EXPECT_FALSE(KLLaunchArguments::isValid({QString(QLatin1Char('x')).repeated(KLLaunchArguments::kMaxArgumentBytes + 1)}));
  // Command line arguments are C strings, which end at the first null character, so one with a
  // null inside cannot have come from a real command line.
  EXPECT_FALSE(KLLaunchArguments::isValid({QStringLiteral("a") + QChar(0) + QStringLiteral("b")}));
  QStringList many;
  // Forty arguments of 60,000 characters make 2,400,000 characters, to test the size of a whole
  // list rather than of one long argument.
  for (int i = 0; i < 40; ++i) many.append(QString(QLatin1Char('y')).repeated(60000));
  EXPECT_FALSE(KLLaunchArguments::isValid(many));
  // parse() gives nothing to open for a list that isValid() refuses, so a caller that did not ask
  // isValid() first does not get a part of it.
  EXPECT_TRUE(KLLaunchArguments::parse(many).openArguments.isEmpty());
}

// ---- Start-up table ------------------------------------------------------------------------------------

TEST(StartupSequenceTest, RunsInOrderAndStopsAtTheFirstFailure) {
  // The steps capture this list by reference and write their names to it as they run, so it holds
  // what really ran and in which order. It is declared before both sequences and so outlives them.
  QStringList calls;
  KLStartupSequence ok;
  ok.add(QStringLiteral("one"), __LINE__, [&] { calls << QStringLiteral("one"); return 0; });
  ok.add(QStringLiteral("two"), __LINE__, [&] { calls << QStringLiteral("two"); return 0; });
  EXPECT_EQ(0, ok.run());
  EXPECT_EQ((QStringList{QStringLiteral("one"), QStringLiteral("two")}), calls);
  EXPECT_TRUE(ok.failedStep().isEmpty());

  // The second sequence logs to the same list, so the names from the first must go before it runs.
  calls.clear();
  KLStartupSequence failing;
  failing.add(QStringLiteral("one"), __LINE__, [&] { calls << QStringLiteral("one"); return 0; });
  // The step logs its name before it fails, which is why "two" is in the list although it failed,
  // while "three" is not.
  failing.add(QStringLiteral("two"), __LINE__, [&] { calls << QStringLiteral("two"); return 1063; });
  failing.add(QStringLiteral("three"), __LINE__, [&] { calls << QStringLiteral("three"); return 0; });
  // run() hands back the failing step's own code unchanged, and failedStep() gives the name the
  // step was added under. After a run without failure that name is empty.
  EXPECT_EQ(1063, failing.run());
  EXPECT_EQ((QStringList{QStringLiteral("one"), QStringLiteral("two")}), calls);
  EXPECT_EQ(QStringLiteral("two"), failing.failedStep());
}

TEST(HostConfigTest, ProductRecords) {
  struct Case {
    const char* key;
    bool layers;
    bool browse;
    bool resize;
    bool smart;
    bool cloud;
  };
  // The "Unknown" row has the same answers as the first row: a key without a record of its own is
  // not refused but gets that full set.
  const Case cases[] = {
      {"Corvane Lumex", true, true, false, true, true },
      {"Corvane Browse", false, true, false, false, true },
      {"Corvane Layers", true, false, false, true, true },
      {"Corvane Resize", false, true, true, false, true },
      {"Unknown", true, true, false, true, true },
  };
  for (const Case& c : cases) {
    KLHostConfig config{QString::fromLatin1(c.key)};
    SCOPED_TRACE(c.key);
    EXPECT_EQ(c.layers, config.includesLayers());
    EXPECT_EQ(c.browse, config.includesBrowse());
    EXPECT_EQ(c.resize, config.resizeStandalone());
    EXPECT_EQ(c.smart, config.smartPhotos());
    EXPECT_EQ(c.cloud, config.offersCloudServices);
  }
  // The second argument changes the display name alone. isProduct() still answers to the plain key
  // without " Beta", and it compares with regard to letter case.
  KLHostConfig beta{QStringLiteral("Corvane Layers"), true};
  EXPECT_EQ(QStringLiteral("Corvane Layers Beta"), beta.productName());
  EXPECT_TRUE(beta.isProduct(QStringLiteral("Corvane Layers")));
  EXPECT_FALSE(beta.isProduct(QStringLiteral("corvane layers")));
  EXPECT_FALSE(KLHostConfig(QStringLiteral("Corvane Browse")).offersSmartPhotos);
  EXPECT_FALSE(KLHostConfig(QStringLiteral("Corvane Browse")).offersHostPlugins);
}

// ---- Main window: dispatch and closing -----------------------------------------------------------

class MainWindowTest : public ::testing::Test {
 protected:
  // The stored files and the settings instance go before the window is built, so the window starts
  // from defaults and not from what an earlier test left. If initialize() fails here, the test
  // body is skipped but TearDown() still runs.
  void SetUp() override {
    apptest::App();
    apptest::clearProductFiles();
    KLSettings::destroySharedInstance();
    mWindow = std::make_unique<KLMainWindow>(apptest::context());
    ASSERT_EQ(0, mWindow->initialize());
  }
  void TearDown() override {
    // The window goes as at the application's quit: its modules and services shut down first.
    if (mWindow != nullptr) {
      // A test may have reset mWindow itself, as the one for settings written on close does; then
      // there is nothing left to shut down.
      KLShutdownCmd command;
      mWindow->addShutdownSteps(command);
      command.execute();
    }
    // The window goes while the settings instance it used is still there. The instance goes last,
    // so the next test loads its own.
    mWindow.reset();
    KLSettings::destroySharedInstance();
  }
  // Sends one request to the window's server over loopback, pumping the main thread while
  // the client waits; the reply's "Output" and its entry count.
  QVariantMap dispatch(CFStringRef uri, CFStringRef cmd, const QStringList& args = {}) {
    // The client thread sets this and the main thread polls it, hence the atomic. The reply itself
    // is a plain pointer, written before the flag is set and read after the join.
    std::atomic<bool> done{false};
    CFDictionaryRef content = nullptr;
    // The port is read before the thread starts, so the client thread does not touch the window.
    const uint16_t port = mWindow->serverPort();
    // The request blocks until its reply comes, and the window answers from the main thread's
    // event loop. Sent from the main thread it would wait for an answer that this same wait holds
    // up, so it goes out on a thread of its own.
    std::thread client([&] {
      content = KLInstanceGuard::sendRequestCopy(port, uri, cmd, args, 5);
      done = true;
    });
    while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    client.join();
    QVariantMap out;
    // A request without a reply thus reads as a count of 0, which the tests use for "empty
    // answer".
    out.insert(QStringLiteral("count"), 0);
    if (content != nullptr) {
      // Every text entry under its key ("Output" among them).
      const CFIndex count = CFDictionaryGetCount(content);
      // CFDictionaryGetKeysAndValues fills plain arrays that the caller must size. The pointers it
      // puts there are borrowed from the dictionary and hold no references of their own.
      std::vector<const void*> keys(static_cast<size_t>(count)), values(static_cast<size_t>(count));
      CFDictionaryGetKeysAndValues(content, keys.data(), values.data());
      for (CFIndex i = 0; i < count; ++i) {
        auto key = static_cast<CFTypeRef>(keys[static_cast<size_t>(i)]);
        auto value = static_cast<CFTypeRef>(values[static_cast<size_t>(i)]);
        // A CFDictionary can hold any type, so both types are checked before the casts. Entries
        // that are not text are left out of the map.
        if (CFGetTypeID(key) == CFStringGetTypeID() && CFGetTypeID(value) == CFStringGetTypeID())
          out.insert(q(static_cast<CFStringRef>(key)), q(static_cast<CFStringRef>(value)));
      }
      // The count is of the reply's own entries, those that are not text included, so it can be
      // higher than the number of texts copied above. It is written after the loop, so a text
      // entry called "count" could not replace it.
      out.insert(QStringLiteral("count"), static_cast<int>(CFDictionaryGetCount(content)));
      // The list of refused paths is an array, which the loop above passes over. When the reply
      // has no such entry the key stays out of the map, so contains() tells whether anything was
      // refused.
      auto refused = static_cast<CFTypeRef>(CFDictionaryGetValue(content, CFSTR("Refused")));
      if (refused != nullptr && CFGetTypeID(refused) == CFArrayGetTypeID()) {
        QStringList paths;
        for (CFIndex i = 0; i < CFArrayGetCount(static_cast<CFArrayRef>(refused)); ++i)
          paths.append(q(static_cast<CFStringRef>(CFArrayGetValueAtIndex(static_cast<CFArrayRef>(refused), i))));
        out.insert(QStringLiteral("Refused"), paths);
      }
      // The reply belongs to this helper, as the "Copy" in the request's name says. It is released
      // after the last use of the keys, values and array borrowed from it.
      CFRelease(content);
    }
    return out;
  }
  // Null once a test has let the window go; TearDown() allows for that.
  std::unique_ptr<KLMainWindow> mWindow;
};

TEST_F(MainWindowTest, AModuleMenuStandsInForTheWindowsMenuOfItsTitle) {
  // Titles that are hidden are left out, so a window menu that gives way to a module's counts as
  // gone even if its action is still in the bar.
  auto visibleTitles = [this] {
    QStringList titles;
    for (QAction* action : mWindow->menuBar()->actions())
      if (action->isVisible()) titles << action->text();
    return titles;
  };
  const QStringList own = visibleTitles();
  ASSERT_TRUE(own.contains(QStringLiteral("Edit")));
  // Both menus live on the stack and are taken out of the window before the test ends; the
  // fixture's window outlives them.
  QMenu edit(QStringLiteral("Edit")), settings(QStringLiteral("Settings"));
  mWindow->host()->addMenu(&edit);
  mWindow->host()->addMenu(&settings);
  EXPECT_EQ(1, visibleTitles().count(QStringLiteral("Edit"))) << "the module's Edit, not both";
  EXPECT_TRUE(edit.menuAction()->isVisible());
  EXPECT_TRUE(visibleTitles().contains(QStringLiteral("Settings")));
  mWindow->host()->removeMenu(&settings);
  // Taking out Settings must not bring the window's own Edit back, since the module's Edit is
  // still in. A count of 2 here would mean both were showing.
  EXPECT_EQ(1, visibleTitles().count(QStringLiteral("Edit")));
  mWindow->host()->removeMenu(&edit);
  // The whole list is compared, so a menu that came back in another place or twice would fail too.
  EXPECT_EQ(own, visibleTitles()) << "the window's own menus are back";
}

TEST_F(MainWindowTest, TheWindowsOwnEntryGivesItsKeysToTheModulesWhileItsMenuIsIn) {
  // Finds an entry by the title of its menu and its own text. It is used before the module's menu
  // goes in: after that two menus are titled "Window", and the search could return the module's
  // entry.
  auto ownEntry = [this](const QString& menu, const QString& text) -> QAction* {
    for (QAction* title : mWindow->menuBar()->actions()) {
      if (title->menu() == nullptr || title->text() != menu) continue;
      for (QAction* action : title->menu()->actions())
        if (action->text() == text) return action;
    }
    return nullptr;
  };
  QAction* minimize = ownEntry(QStringLiteral("Window"), QStringLiteral("Minimize"));
  QAction* maximize = ownEntry(QStringLiteral("Window"), QStringLiteral("Maximize"));
  ASSERT_NE(nullptr, minimize);
  ASSERT_NE(nullptr, maximize);
  // The window manager minimises on Linux; Ctrl+M is the editing modules' Show Mask.
  EXPECT_TRUE(minimize->shortcut().isEmpty()) << minimize->shortcut().toString().toStdString();
  // Two own entries with keys (as the platform's quit keys, where it has some), and a
  // module's entry with the keys of one of them.
  const QKeySequence keys(QStringLiteral("Ctrl+Alt+F12"));
  minimize->setShortcut(keys);
  maximize->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+F11")));
  QMenu window(QStringLiteral("Window"));
  window.addAction(QStringLiteral("Minimize"))->setShortcut(keys);
  // What counts is the keys. Ctrl+Alt+F12 is now on both Minimize entries, so the window's own is
  // disabled; Ctrl+Alt+F11 is on no module entry, so Maximize stays enabled.
  mWindow->host()->addMenu(&window);
  // Two enabled entries with the same keys would leave both deaf to them.
  EXPECT_FALSE(minimize->isEnabled());
  EXPECT_TRUE(maximize->isEnabled()) << "entries whose keys no module entry holds stay the window's";
  mWindow->host()->removeMenu(&window);
  EXPECT_TRUE(minimize->isEnabled());
}

TEST_F(MainWindowTest, DispatchTable) {
  EXPECT_EQ(QStringLiteral("Pong"), dispatch(CFSTR("layers"), CFSTR("ping")).value(QStringLiteral("Output")).toString());
  // A known address with this command and an unknown address with a good command both give an
  // empty reply. That differs from an unknown command, whose reply has two entries, as the test of
  // logged request text shows.
  EXPECT_EQ(0, dispatch(CFSTR("layers"), CFSTR("open_layers")).value(QStringLiteral("count")).toInt());
  EXPECT_EQ(0, dispatch(CFSTR("elsewhere"), CFSTR("ping")).value(QStringLiteral("count")).toInt());
  // The functional-test endpoint answers, and runs nothing without the token.
  const QVariantMap test = dispatch(CFSTR("test"), CFSTR("run"));
  EXPECT_EQ(QStringLiteral("0"), test.value(QStringLiteral("Authorized")).toString());
  EXPECT_EQ(QStringLiteral("0"), test.value(QStringLiteral("Success")).toString());

  QTemporaryDir dir;
  const QString photo = dir.path() + QStringLiteral("/x.jpg");
  // Opening the temporary QFile creates an empty file, which closes at the end of the statement.
  // An empty .jpg is enough to be accepted here, so the refusal does not depend on the picture's
  // content; notes.txt exists as well and is still refused.
  QFile(photo).open(QIODevice::WriteOnly);
  zrtest::LogCapture log;
  const QString missing = dir.path() + QStringLiteral("/missing.jpg");
  const QString text = dir.path() + QStringLiteral("/notes.txt");
  QFile(text).open(QIODevice::WriteOnly);
  const QVariantMap reply =
      dispatch(CFSTR("layers"), CFSTR("instance"), {photo, QStringLiteral("--bogus"), missing, text});
  EXPECT_GT(reply.value(QStringLiteral("count")).toInt(), 0);
  // What it cannot open is named in the reply (options are not paths); the rest opens.
  EXPECT_EQ((QStringList{missing, text}), reply.value(QStringLiteral("Refused")).toStringList());
  EXPECT_FALSE(dispatch(CFSTR("layers"), CFSTR("instance"), {photo}).contains(QStringLiteral("Refused")));
  // The files open after the reply has left (the helper pumped the event loop since).
  QCoreApplication::processEvents();
  const std::string received = "fileOpen() received " + photo.toStdString();
  // The photo went out in two requests, once among the four arguments and once alone, and the
  // capture started before both. The refused paths do not enter into this count.
  EXPECT_EQ(2, log.count(received));

  // While the window closes every request gets an empty answer.
  mWindow->close();
  EXPECT_TRUE(mWindow->isClosing());
  EXPECT_EQ(0, dispatch(CFSTR("layers"), CFSTR("ping")).value(QStringLiteral("count")).toInt());
  // A request that was already on its way when the window closed is ignored.
  __ZRHttpMessage* request = ZRHttpMessageCreateRequest(CFSTR("layers"), CFSTR("instance"));
  __ZRHttpMessage* response = ZRHttpMessageCreateResponse();
  CFStringRef path = ZRQtStringUtils::createCFStringRefFromQString(photo);
  ZRHttpMessageAddParamString(request, CFSTR("arg"), path);
  CFRelease(path);
  // The slot is called directly because a request sent through the server would now get its empty
  // answer before reaching this point. The count of 2 below shows that the photo was not opened a
  // third time.
  mWindow->serverRequestSlot(ZRQtServerMsg(request, response, nullptr));
  QCoreApplication::processEvents();
  EXPECT_EQ(2, log.count(received));
  // The test owns both messages from their create calls and lets them go after the event loop has
  // turned, so work queued by the slot would still find them.
  ZRHttpMessageRelease(request);
  ZRHttpMessageRelease(response);
}

TEST_F(MainWindowTest, RequestTextIsLoggedShortOnOneLine) {
  zrtest::LogCapture log;
  // A command holding a forged log line and 200,000 characters.
  const QString forged = QStringLiteral("bogus\nEvent (0) on line 1 of forged.cpp\n") + QString(200000, QLatin1Char('x'));
  CFStringRef cmd = ZRQtStringUtils::createCFStringRefFromQString(forged);
  // Refused: the answer holds its result and what it means.
  EXPECT_EQ(2, dispatch(CFSTR("layers"), cmd).value(QStringLiteral("count")).toInt());
  // dispatch() returns after its client thread has ended, so nothing in the client still uses the
  // command text here.
  CFRelease(cmd);
  EXPECT_EQ(0, log.count("\nEvent (0) on line 1 of forged.cpp"));  // never at the start of a line
  ASSERT_EQ(1, log.count("unknown command bogus\\nEvent (0)"));
  for (const std::string& line : log.lines()) {
    if (line.find("unknown command") == std::string::npos) continue;
    EXPECT_LT(line.size(), 1000u);
    // lines() keeps the line break at the end. find() gives the first break in the line, so
    // finding it at the last position proves there is no other.
    EXPECT_EQ(line.find('\n'), line.size() - 1);  // the line's own end only
  }
}

TEST_F(MainWindowTest, PathsFromSecondStartsStayBounded) {
  QTemporaryDir dir;
  QStringList photos;
  for (int i = 0; i < 300; ++i) {
    const QString photo = dir.path() + QStringLiteral("/p%1.jpg").arg(i);
    QFile(photo).open(QIODevice::WriteOnly);
    photos.append(photo);
  }
  zrtest::LogCapture log;
  // The slot is called directly, with no server in between, so the 1,500 paths reach the logging
  // as five lists of 300.
  for (int request = 0; request < 5; ++request) mWindow->fileOpenSlot(photos);
  // Each request names a few paths in the log and counts the rest.
  EXPECT_EQ(5 * KLUtils::kLoggedEntries, log.count("fileOpen() received /"));
  // 300 paths less 290 leaves 10 named for a request, so this text holds for a kLoggedEntries of
  // 10 and must change along with it. The count above looks for "received /", which the summary
  // line does not match.
  EXPECT_EQ(5, log.count("received 290 more paths"));
}

TEST_F(MainWindowTest, LocalServerAnswersPingOverLoopback) {
  ASSERT_NE(0, mWindow->serverPort());
  // The guard's own client: an instance request answered non-empty.
  bool done = false;
  bool taken = false;
  std::thread client([&] {
    // The answer is what counts, not whether the file opens: the server also replies to a request
    // whose paths it refuses, and sendInstance() takes a reply with content as success.
    taken = KLInstanceGuard::sendInstance(mWindow->serverPort(), {QStringLiteral("/nothing.jpg")}, 5);
    done = true;
  });
  while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  client.join();
  EXPECT_TRUE(taken);
}

TEST_F(MainWindowTest, CloseRefusalTable) {
  struct Case {
    bool wizard, batch, proxy, doc, closes;
  };
  // A running wizard or batch refuses the close by itself. A proxy run refuses it only together
  // with an open document; either of those two alone lets the window close.
  const Case cases[] = {
      {true, false, false, false, false}, {false, true, false, false, false}, {false, false, true, true, false},
      {false, false, true, false, true},  {false, false, false, true, true},
  };
  for (const Case& c : cases) {
    // The four states are set again for each row because the rows share one window, and a state
    // left from the row before would change the result.
    mWindow->setModuleWizardRunning(c.wizard);
    mWindow->setBatchRunning(c.batch);
    mWindow->setProxyRunActive(c.proxy);
    mWindow->setDocumentOpen(c.doc);
    apptest::ScopedAnswerer answerer({MavrelMessageBox::Ok});
    EXPECT_EQ(c.closes, mWindow->canClose());
    // A refusal shows exactly one message and a permitted close shows none. This is an ASSERT
    // because requests[0] is read next and must exist.
    ASSERT_EQ(c.closes ? 0u : 1u, answerer.requests.size());
    if (!c.closes) {
      EXPECT_EQ(QStringLiteral("You cannot quit the application while processing. Finish processing the selected "
                               "photos and try again."),
                answerer.requests[0].text);
      EXPECT_EQ(KLHostConfig::sharedInstance()->productName(), answerer.requests[0].title);
    }
  }
}

// What a window stores when it closes comes back at the next start; a size wider or taller
// than the screen (stored on a bigger screen, or by a window that once grew past its own)
// comes back no bigger than the screen, so the window opens wholly on it.
TEST_F(MainWindowTest, SettingsWrittenOnCloseComeBackAtTheNextStart) {
  const QSize room = QGuiApplication::primaryScreen()->availableGeometry().size();
  struct Case {
    QSize closed, reopened;
  };
  // On a screen with 800 x 600 available, the first row closes at 720 x 540 and reopens so. The
  // second closes at 900 x 640 and reopens at 800 x 600.
  const Case cases[] = {
      {room - QSize(80, 60), room - QSize(80, 60)},
      {room + QSize(100, 40), room},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.closed.width());
    // The first row uses the fixture's window. The loop lets that go, so the second row must build
    // its own.
    if (mWindow == nullptr) {
      mWindow = std::make_unique<KLMainWindow>(apptest::context());
      ASSERT_EQ(0, mWindow->initialize());
    }
    mWindow->resize(c.closed);
    mWindow->host()->setLeftSidePanelExpanded(false);
    KLSettings::sharedInstance()->setRedEyeToolSize(33);
    // The event is sent by hand so that the test can ask whether the window accepted it.
    // sendEvent() returns after the handler has run, so the settings are written by then.
    QCloseEvent event;
    QCoreApplication::sendEvent(mWindow.get(), &event);
    EXPECT_TRUE(event.isAccepted());
    mWindow.reset();
    // With the window and the settings instance both gone, the values checked next must come from
    // storage and not from memory.
    KLSettings::destroySharedInstance();

    KLSettings* settings = KLSettings::sharedInstance();
    EXPECT_EQ(33, settings->redEyeToolSize());
    settings->readWindowSettings();
    // The size is stored as it was at closing, even when it is larger than the screen. The limit
    // is applied when the next window is initialized, which again.size() below shows.
    EXPECT_EQ(c.closed, settings->mainWindowSize());
    EXPECT_FALSE(settings->isLeftSidePanelExpanded());
    KLMainWindow again{apptest::context()};
    ASSERT_EQ(0, again.initialize());
    EXPECT_EQ(c.reopened, again.size());
  }
}

// The View menu's action of that text (the menu refreshes its ticks before it shows).
QAction* viewAction(KLMainWindow& window, const QString& text) {
  for (QAction* menu : window.menuBar()->actions()) {
    if (menu->menu() == nullptr || menu->text() != QLatin1String("View")) continue;
    // A tick may be out of date until this signal is sent. After changing a panel, call
    // viewAction() again before reading isChecked(), as the last check of the next test does.
    emit menu->menu()->aboutToShow();
    for (QAction* action : menu->menu()->actions())
      if (action->text() == text) return action;
  }
  return nullptr;
}

// A panel hidden when the window closed comes back at a usable width when shown again
// after a restart, and the ticks of the View menu follow the panels.
TEST_F(MainWindowTest, HiddenPanelComesBackAtAUsableWidthAfterARestart) {
  struct Case {
    const char* panel;
    const char* show;
  };
  const Case cases[] = {{"LeftTabs", "Show Left Panel"}, {"RightTabs", "Show Right Panel"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.panel);
    // Each panel starts from empty storage, so the left panel hidden in the first row is not still
    // hidden when the right one is tested.
    apptest::clearProductFiles();
    KLSettings::destroySharedInstance();
    auto window = std::make_unique<KLMainWindow>(apptest::context());
    ASSERT_EQ(0, window->initialize());
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QAction* show = viewAction(*window, QString::fromLatin1(c.show));
    ASSERT_NE(nullptr, show);
    EXPECT_TRUE(show->isChecked());
    show->trigger();
    // isHidden() reports the panel's own state, while isVisible() would also be false if merely a
    // parent were hidden.
    EXPECT_TRUE(window->findChild<QTabWidget*>(QString::fromLatin1(c.panel))->isHidden());
    window->close();
    window.reset();
    KLSettings::destroySharedInstance();

    KLMainWindow again{apptest::context()};
    ASSERT_EQ(0, again.initialize());
    again.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
    QAction* showAgain = viewAction(again, QString::fromLatin1(c.show));
    ASSERT_NE(nullptr, showAgain);
    EXPECT_FALSE(showAgain->isChecked());
    showAgain->trigger();
    // The layout gives the panel its width while events are processed, so the width is not read
    // before that.
    QCoreApplication::processEvents();
    auto* panel = again.findChild<QTabWidget*>(QString::fromLatin1(c.panel));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_GE(panel->width(), panel->minimumSizeHint().width());
    // A fixed lower bound beside the panel's own hint, since a small hint would let a very narrow
    // panel pass the check above.
    EXPECT_GE(panel->width(), 200);
    EXPECT_TRUE(viewAction(again, QString::fromLatin1(c.show))->isChecked());
    again.close();
  }
}

TEST_F(MainWindowTest, BrowseToolBarAndRecentPaneServeTheBrowseController) {
  // The host finds its views by number. qobject_cast gives null for a view of another type, so a
  // changed order of views stops the test here.
  auto* preview = qobject_cast<BRPreview*>(mWindow->host()->getViewByIndex(6));
  ASSERT_NE(nullptr, preview);
  MavrelSmallBigSliderWidget* slider = mWindow->host()->smallBigSliderWidget();
  MavrelSortComboBox* sort = mWindow->host()->sortComboBox();
  ASSERT_NE(nullptr, slider);
  ASSERT_NE(nullptr, sort);
  // These are stored before the controller is activated, because activation reads them to set up
  // the slider and the sort box.
  KLSettings::sharedInstance()->setLastBrowseGridSetting(6);
  KLSettings::sharedInstance()->setBrowseSortType(ZRExploreSortParams::kSortDateModified);
  KLSettings::sharedInstance()->setBrowseSortAscending(false);
  auto controller = std::make_unique<BRController>(mWindow->host(), BRControllerServices(mWindow->context()));
  controller->startup(preview->gridView(), preview);
  controller->activate();

  // Activation sets the slider up for the grid and shows the stored order.
  EXPECT_EQ(slider, controller->zoom()->zoomSlider());
  EXPECT_EQ(3, slider->minimum());
  EXPECT_EQ(12, slider->maximum());
  // The value is the number of columns, from 3 to 12, and fewer columns mean bigger thumbnails.
  // Inverted, the slider has its big thumbnails at the end where high values normally are.
  EXPECT_TRUE(slider->invertedAppearance());
  EXPECT_EQ(6, slider->value());
  EXPECT_EQ(ZRExploreSortParams::kSortDateModified, sort->typeComboBox()->currentData().toInt());
  EXPECT_FALSE(sort->sortParams().ascending());
  // The recent folders pane sits in the browse tab of the left panel, filled.
  BRRecentPane* recent = controller->recentPane();
  ASSERT_NE(nullptr, recent);
  EXPECT_TRUE(mWindow->host()->browsePanes()->isAncestorOf(recent));
  // The pane shows one row even without recent folders, so rowCount() is not the number of recent
  // folders; ask hasRecentItems() instead.
  EXPECT_EQ(1, recent->rowCount());
  EXPECT_FALSE(recent->hasRecentItems());
  // The albums pane sits there too, active with the module.
  BRAlbumsPane* albums = controller->albumsPane();
  ASSERT_NE(nullptr, albums);
  EXPECT_TRUE(mWindow->host()->browsePanes()->isAncestorOf(albums));
  EXPECT_TRUE(albums->isActive());

  // The user's slider moves reach the grid and the store.
  slider->setValue(4);
  EXPECT_EQ(4, controller->gridController()->requestedColumns());
  EXPECT_EQ(4, KLSettings::sharedInstance()->lastBrowseGridSetting());
  controller->onBiggerGridViewThumbnails();
  // Bigger thumbnails take one column away, from 4 to 3. That is the slider's minimum, so a
  // further step is not possible.
  EXPECT_EQ(3, controller->gridController()->requestedColumns());
  EXPECT_FALSE(controller->biggerGridViewThumbnailsPossible());

  // The user's sort choices re-sort through the controller; a menu command shows in the box.
  QComboBox* types = sort->typeComboBox();
  // The entry is found by the sort type kept as its data, not by position, so the test does not
  // depend on the order of the list.
  types->setCurrentIndex(types->findData(static_cast<int>(ZRExploreSortParams::kSortFileSize)));
  EXPECT_EQ(ZRExploreSortParams::kSortFileSize, controller->sortParams().sortType());
  EXPECT_EQ(ZRExploreSortParams::kSortFileSize, KLSettings::sharedInstance()->browseSortType());
  sort->directionButton()->click();
  EXPECT_TRUE(controller->sortParams().ascending());
  EXPECT_TRUE(KLSettings::sharedInstance()->browseSortAscending());
  controller->setSortType(ZRExploreSortParams::kSortFileType);
  EXPECT_EQ(ZRExploreSortParams::kSortFileType, types->currentData().toInt());
  // This value goes through setSortType() but changes the direction and not the type:
  // kSortFileType is still the sort type when it is checked after the controller is deactivated.
  controller->setSortType(ZRExploreSortParams::kSortDescendingCommand);
  EXPECT_FALSE(sort->sortParams().ascending());

  // A module that is not active no longer follows the tool bar.
  controller->deactivate();
  slider->setValue(9);
  types->setCurrentIndex(types->findData(static_cast<int>(ZRExploreSortParams::kSortRating)));
  // The slider now stands at 9, but the stored value is still the 3 from the last step taken while
  // the controller was active.
  EXPECT_EQ(3, KLSettings::sharedInstance()->lastBrowseGridSetting());
  EXPECT_EQ(ZRExploreSortParams::kSortFileType, controller->sortParams().sortType());
  EXPECT_FALSE(mWindow->host()->browsePanes()->isAncestorOf(recent));
  controller->activate();
  // The pane leaves the browse tab on deactivation but is not destroyed; the same pointer is back
  // in place when the controller is activated again.
  EXPECT_TRUE(mWindow->host()->browsePanes()->isAncestorOf(recent));
  controller->deactivate();
  controller->shutdown();
}

TEST_F(MainWindowTest, HelpMenuBindsDebugOnlyWhenAllowed) {
  auto* help = new QMenu(QStringLiteral("Help"), mWindow.get());
  QAction* debug = help->addAction(QStringLiteral("Debug..."));
  KLSettings::sharedInstance()->mShowDebug = 0;
  mWindow->host()->addMenu(help);
  // disconnect() returns true if there was a connection to remove, so it shows whether the entry
  // was bound without opening the dialog. It also removes the connection, so it can be asked once
  // per entry.
  const bool bound = QObject::disconnect(debug, &QAction::triggered, mWindow.get(), &KLMainWindow::showDebugDialog);
  // With mShowDebug at 0 the build decides: a debug build binds the entry and another build does
  // not. With 1, as below, it is bound in either.
  EXPECT_EQ(ZRQtSysInfo::isDebugBuild(), bound);

  auto* help2 = new QMenu(QStringLiteral("Help"), mWindow.get());
  QAction* debug2 = help2->addAction(QStringLiteral("Debug..."));
  // Differs from the bound entry in one letter's case, to show that the text must match exactly.
  QAction* other = help2->addAction(QStringLiteral("debug..."));
  KLSettings::sharedInstance()->mShowDebug = 1;
  mWindow->host()->addMenu(help2);
  EXPECT_TRUE(QObject::disconnect(debug2, &QAction::triggered, mWindow.get(), &KLMainWindow::showDebugDialog));
  EXPECT_FALSE(QObject::disconnect(other, &QAction::triggered, mWindow.get(), &KLMainWindow::showDebugDialog));
}

// ---- Configuration panes --------------------------------------------------------------------------------

class ConfigPaneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    // Three bundles for the tests, at indexes 0 to 2. "level" has a value that none of its choices
    // has, and two choices that share the value 2. "Odd" has an item of type 5, which the model
    // accepts but the pane refuses.
    const QByteArray description = R"({"class_id":"model","version":1,"children":[
      {"display_name":"Switches","class_id":"sw","items":[
        {"name":"flag","display_name":"Flag","value_type":1,"value":true},
        {"name":"level","display_name":"Level","value_type":2,"value":7,
         "values":[{"display_name":"A","value":1},{"display_name":"B","value":2},{"display_name":"B again","value":2}]}]},
      {"display_name":"Empty","class_id":"empty","items":[]},
      {"display_name":"Odd","class_id":"odd","items":[
        {"name":"first","display_name":"First","value_type":1,"value":false},
        {"name":"strange","display_name":"Strange","value_type":5,"value":0},
        {"name":"after","display_name":"After","value_type":1,"value":false}]}]})";
    ASSERT_EQ(0, mModel.initialize(QStringLiteral("Corvane Lumex"), description));
  }
  // A model of the fixture's own and not the shared instance, so what the panes write here does
  // not reach other tests.
  ZRConfig mModel;
};

TEST_F(ConfigPaneTest, RowsBindingsAndHeights) {
  KLConfigPane pane;
  ASSERT_EQ(0, pane.initialize(mModel.bundleAtIndex(0)));
  EXPECT_EQ(QStringLiteral("Switches"), pane.windowTitle());
  // 20 for the pane and 28 for a row: two items make 76, and the empty bundle below makes 20.
  // Minimum and maximum are equal, so the pane's height is fixed.
  EXPECT_EQ(20 + 28 * 2, pane.minimumHeight());
  EXPECT_EQ(20 + 28 * 2, pane.maximumHeight());
  auto* check = pane.findChild<MavrelCheckBox*>(QStringLiteral("checkboxflag"));
  // The pane names its controls "checkbox" plus the item's name whatever their type, so a combo
  // box is found under this prefix too.
  auto* combo = pane.findChild<MavrelComboBox*>(QStringLiteral("checkboxlevel"));
  ASSERT_NE(nullptr, check);
  ASSERT_NE(nullptr, combo);
  EXPECT_EQ(Qt::Checked, check->checkState());
  // A value that no choice names shows the first choice and stays in the item.
  EXPECT_EQ(0, combo->currentIndex());
  int32_t level = 0;
  ASSERT_EQ(0, mModel.valueInt(QStringLiteral("sw"), QStringLiteral("level"), level));
  // Building the pane does not write the shown choice back. If it did, merely opening the dialog
  // would turn the 7 into a 1.
  EXPECT_EQ(7, level);
  // Picking a choice writes its value; the later of two equal values is shown on reload.
  combo->setCurrentIndex(1);
  ASSERT_EQ(0, mModel.valueInt(QStringLiteral("sw"), QStringLiteral("level"), level));
  EXPECT_EQ(2, level);
  KLConfigPane reloaded;
  ASSERT_EQ(0, reloaded.initialize(mModel.bundleAtIndex(0)));
  // The value 2 belongs to the choices at indexes 1 and 2. The user picked index 1, but a pane
  // built from the stored value shows index 2, so the choice shown can differ while the value
  // stays the same.
  EXPECT_EQ(2, reloaded.findChild<MavrelComboBox*>(QStringLiteral("checkboxlevel"))->currentIndex());
  // A partly checked box counts as false.
  check->setCheckState(Qt::PartiallyChecked);
  // Starts as true, so the false below must have come from the model.
  bool flag = true;
  ASSERT_EQ(0, mModel.valueBool(QStringLiteral("sw"), QStringLiteral("flag"), flag));
  EXPECT_FALSE(flag);

  KLConfigPane empty;
  ASSERT_EQ(0, empty.initialize(mModel.bundleAtIndex(1)));
  EXPECT_EQ(20, empty.maximumHeight());
}

TEST_F(ConfigPaneTest, UnknownValueTypeStopsThePane) {
  KLConfigPane pane;
  // The pane stops at the second of three items. The binding made for "first" stays, "after" gets
  // no control, and the title is still empty, so a pane that failed must not be taken for a
  // complete one.
  EXPECT_EQ(1029, pane.initialize(mModel.bundleAtIndex(2)));
  EXPECT_EQ(1, pane.bindingCount());
  EXPECT_TRUE(pane.windowTitle().isEmpty());
  EXPECT_EQ(nullptr, pane.findChild<MavrelCheckBox*>(QStringLiteral("checkboxafter")));
}

TEST(ConfigDialogTest, ShippedModelGivesTwelvePanesWithTheirControlsInOneColumn) {
  apptest::App();
  ASSERT_EQ(0, ZRConfig::sharedInstance()->initialize(QStringLiteral("Corvane Lumex")));
  KLConfigDlg dialog{apptest::services().config()};
  EXPECT_EQ(0, dialog.createPanes());
  EXPECT_EQ(12, dialog.panes()->paneCount());
  EXPECT_EQ(QSize(572, 453), dialog.size());
  EXPECT_EQ(QStringLiteral("Configuration"), dialog.windowTitle());
  // Positions are final only once the layout has run, so the dialog is shown and exposed before
  // they are measured.
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  // Every control of every pane starts at one x, and sits on its label's centre line.
  const QList<KLConfigPane*> panes = dialog.findChildren<KLConfigPane*>();
  ASSERT_EQ(12, panes.size());
  QSet<int> columns;
  for (KLConfigPane* pane : panes) {
    for (QWidget* control : pane->findChildren<QWidget*>()) {
      if (!control->objectName().startsWith(QLatin1String("checkbox"))) continue;
      // Panes have their own coordinates, so positions are compared in the dialog's. The set keeps
      // distinct x values, and one column therefore leaves a single entry.
      columns.insert(control->mapTo(&dialog, QPoint(0, 0)).x());
      // "checkbox" has eight letters: "checkboxflag" gives "flag", and its label is "labelflag".
      auto* label = pane->findChild<QWidget*>(QStringLiteral("label") + control->objectName().mid(8));
      ASSERT_NE(nullptr, label) << control->objectName().toStdString();
      EXPECT_EQ(label->mapTo(&dialog, label->rect().center()).y(), control->mapTo(&dialog, control->rect().center()).y())
          << control->objectName().toStdString();
    }
  }
  // This also fails when no control was found at all, since the set would then be empty.
  EXPECT_EQ(1, columns.size());
}

// The wheel over a combo box that has not been clicked scrolls the dialog and leaves the
// value alone; once the box has the focus, the wheel changes it.
TEST(ConfigDialogTest, WheelChangesAValueOnlyOverTheFocusedControl) {
  apptest::App();
  ASSERT_EQ(0, ZRConfig::sharedInstance()->initialize(QStringLiteral("Corvane Lumex")));
  KLConfigDlg dialog{apptest::services().config()};
  ASSERT_EQ(0, dialog.createPanes());
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  auto* combo = dialog.findChild<MavrelComboBox*>(QStringLiteral("checkboxcore_scaling_passes"));
  ASSERT_NE(nullptr, combo);
  QScrollBar* bar = dialog.scrollArea()->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  dialog.scrollArea()->ensureWidgetVisible(combo);
  ASSERT_GT(bar->value(), 0);  // room to scroll either way
  QCoreApplication::processEvents();
  // Sends the event straight to the combo box, wherever the real pointer is. A step of 120 is one
  // notch of a common wheel, and a negative one turns it toward the user, which moves a combo box
  // to its next entry.
  auto wheel = [combo](int steps) {
    const QPoint at = combo->rect().center();
    QWheelEvent event(at, combo->mapToGlobal(at), QPoint(), QPoint(0, 120 * steps), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(combo, &event);
  };
  const int index = combo->currentIndex();
  int32_t passes = 0;
  ASSERT_EQ(0, ZRConfig::sharedInstance()->valueInt(QStringLiteral("core_image_utils"),
                                                     QStringLiteral("core_scaling_passes"), passes));
  const int scrolled = bar->value();
  wheel(-1);
  EXPECT_EQ(index, combo->currentIndex());
  // The box must pass the event on and not merely ignore it, or the dialog would stop scrolling
  // whenever the pointer crossed a combo box.
  EXPECT_NE(scrolled, bar->value());
  int32_t after = 0;
  ASSERT_EQ(0, ZRConfig::sharedInstance()->valueInt(QStringLiteral("core_image_utils"),
                                                     QStringLiteral("core_scaling_passes"), after));
  EXPECT_EQ(passes, after);
  // The wheel must not give the box the focus either, or the next notch would change the value.
  EXPECT_FALSE(combo->hasFocus());

  combo->setFocus(Qt::MouseFocusReason);
  dialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  // A widget has the focus only while its window is active, and activation may itself move the
  // focus, so it is set again once the window is active.
  combo->setFocus(Qt::MouseFocusReason);
  ASSERT_TRUE(combo->hasFocus());
  wheel(-1);
  EXPECT_EQ(index + 1, combo->currentIndex());
  // Leave the shared model as the other tests expect it.
  combo->setCurrentIndex(index);
}

// ---- Unit combo boxes ---------------------------------------------------------------------------------

TEST(UnitComboBoxTest, CodesAndSignals) {
  apptest::App();
  KLSizeUnitComboBox size;
  EXPECT_EQ(QStringLiteral("inches"), size.currentText());
  EXPECT_EQ(1, size.sizeUnit());
  QSignalSpy sizeSpy(&size, &KLSizeUnitComboBox::sizeUnitChanged);
  size.setSizeUnit(3);
  EXPECT_EQ(QStringLiteral("pixels"), size.currentText());
  ASSERT_EQ(1, sizeSpy.count());
  // The signal carries the unit's code as a char, so it must be read as one.
  EXPECT_EQ(3, sizeSpy.at(0).at(0).value<char>());
  size.setSizeUnit(3);
  size.setSizeUnit(7);
  // Still one signal: setting 3 again changes nothing, and 7 is no unit's code and is ignored.
  EXPECT_EQ(1, sizeSpy.count());
  // With an argument the call answers for that entry and not for the current one: 2 for entry 1,
  // while the current code is 3.
  EXPECT_EQ(2, size.sizeUnit(1));

  KLDensityUnitComboBox density;
  EXPECT_EQ(1, density.densityUnit());
  QSignalSpy densitySpy(&density, &KLDensityUnitComboBox::densityUnitChanged);
  density.setDensityUnit(2);
  EXPECT_EQ(QStringLiteral("pixels/cm"), density.currentText());
  ASSERT_EQ(1, densitySpy.count());
  EXPECT_EQ(2, densitySpy.at(0).at(0).value<char>());
}

// ---- Crash tracking ----------------------------------------------------------------------------------

TEST(BadFileTrackerTest, CrashWhileDecodingIsRememberedAndExcluded) {
  QTemporaryDir dir;
  const QString list = dir.path() + QStringLiteral("/crashed.txt");
  {
    KLBadFileTracker tracker(list);
    ASSERT_EQ(0, tracker.startSession());
    tracker.installCrashHandlers();
    const int slot = tracker.noteDecoding(QStringLiteral("/photos/bad.jpg"));
    ASSERT_GE(slot, 0);
    // This file is begun and finished before the crash, so it must not end up on the list; bad.jpg
    // is still being decoded at that time.
    const int done = tracker.noteDecoding(QStringLiteral("/photos/fine.jpg"));
    tracker.doneDecoding(done);
    // The child gets a copy of the tracker's memory and of the signal handlers, so it can crash as
    // the application would while the test process lives on to read the result.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      raise(SIGSEGV);
      // Reached only if the signal did not end the child. _exit() leaves without running the test
      // program's exit handlers a second time, and the normal exit then fails the WIFSIGNALED
      // check.
      _exit(3);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    EXPECT_TRUE(WIFSIGNALED(status));
    // The handler records the file but does not swallow the crash: the process still dies of the
    // same signal.
    EXPECT_EQ(SIGSEGV, WTERMSIG(status));
    tracker.doneDecoding(slot);
    // Signal handlers belong to the whole process, so they are put back before this tracker goes;
    // a crash in a later test must not run them.
    signal(SIGSEGV, SIG_DFL);
    signal(SIGBUS, SIG_DFL);
  }
  // A second tracker on the same file stands for the next launch. It knows what the child wrote to
  // disk and shares no memory with the first.
  KLBadFileTracker next(list);
  ASSERT_EQ(0, next.startSession());
  EXPECT_EQ(QStringList{QStringLiteral("/photos/bad.jpg")}, next.badFiles());
  EXPECT_TRUE(next.isBadFile(QStringLiteral("/photos/bad.jpg")));
  apptest::App();
  {
    apptest::ScopedAnswerer answerer({MavrelMessageBox::Ok});
    next.warnUser(QStringLiteral("Corvane Lumex"));
    ASSERT_EQ(1u, answerer.requests.size());
    EXPECT_TRUE(answerer.requests[0].text.contains(QStringLiteral("/photos/bad.jpg")));
  }
  next.removeBadFile(QStringLiteral("/photos/bad.jpg"));
  // Removing an entry rewrites the file at once, so a file taken off the list does not come back
  // at the next start.
  EXPECT_TRUE(apptest::readFile(list).isEmpty());
}

TEST(BadFileTrackerTest, ListIsReadTolerantly) {
  QTemporaryDir dir;
  const QString list = dir.path() + QStringLiteral("/crashed.txt");
  QFile file(list);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("/ok/one.jpg\nrelative.jpg\n\n");
  // With the slash this path has 5,001 characters, and it is dropped as a whole rather than cut
  // short.
  file.write(QByteArray(5000, 'a').prepend('/') + "\n");
  // The length is given because the text has a null inside, where QByteArray would otherwise stop:
  // 4 characters, the null, 10 more and the line break make 16.
  file.write(QByteArray("/nul\0inside.jpg\n", 16));
  for (int i = 0; i < 100; ++i) file.write(QStringLiteral("/many/%1.jpg\n").arg(i).toUtf8());
  file.close();
  KLBadFileTracker tracker(list);
  ASSERT_EQ(0, tracker.startSession());
  // More valid paths are written than the list may hold. The first ones are kept and the rest left
  // out.
  ASSERT_EQ(KLBadFileTracker::kMaxEntries, tracker.badFiles().size());
  EXPECT_EQ(QStringLiteral("/ok/one.jpg"), tracker.badFiles().first());
  // The second entry is the first of the many, so the relative path, the empty line, the overlong
  // path and the one with a null are all gone without leaving a gap.
  EXPECT_EQ(QStringLiteral("/many/0.jpg"), tracker.badFiles().at(1));
}

}  // namespace
