// The functional-test endpoint: who may run a script (token rules, foreign hosts), what the
// reply says about a run, the script globals that matter to a harness, one run at a time,
// nothing of a run left behind, and the token kept out of the log and private on disk.
#include "AppTestSupport.h"
#include "AppServicesForTests.h"

#include "BRPlugin.h"
#include "KLFunctionalTestProvider.h"
#include "KLHostConfig.h"
#include "KLMainWindow.h"
#include "KLPluginMgr.h"
#include "KLSettings.h"
#include "KLShutdownCmd.h"
#include "TLFileTest.h"

#include <ZRCore/ZRHttpMessage.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRTestSupport.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScriptEngine>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

const QString kToken = QStringLiteral("0123456789abcdef0123456789abcdef");

QString q(CFStringRef s) { return ZRQtStringUtils::createQStringFromCFStringRef(s); }

// One request through the handler: the reply's entries by key.
struct Reply {
  int32_t result = 0;
  QVariantMap entries;
  bool has(const char* key) const { return entries.contains(QString::fromLatin1(key)); }
  QString operator[](const char* key) const { return entries.value(QString::fromLatin1(key)).toString(); }
};

class test_endpoint_Run : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    mProvider = std::make_unique<KLFunctionalTestProvider>(BRServices(apptest::context()), [this] { return mConfigured; },
                                                           [] { return BRPlugin::existingInstance(); });
  }

  // A script file of the given text in the test's folder.
  QString script(const QByteArray& text, const QString& name = QStringLiteral("t.js")) {
    const QString path = mDir.path() + QLatin1Char('/') + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(text);
    return path;
  }

  Reply send(const QString& file, const QString& auth, const QString& host = QString()) {
    __ZRHttpMessage* request = ZRHttpMessageCreateRequest(CFSTR("test"), nullptr);
    auto add = [&](CFStringRef name, const QString& value) {
      if (value.isNull()) return;
      CFStringRef text = ZRQtStringUtils::createCFStringRefFromQString(value);
      ZRHttpMessageAddParamString(request, name, text);
      CFRelease(text);
    };
    add(CFSTR("file"), file);
    add(CFSTR("auth"), auth);
    if (!host.isNull()) {
      CFStringRef text = ZRQtStringUtils::createCFStringRefFromQString(host);
      request->SetHost(text);
      CFRelease(text);
    }
    __ZRHttpMessage* reply = ZRHttpMessageCreateResponse();
    Reply out;
    out.result = mProvider->handleRequest(request, reply);
    CFDictionaryRef content = reply->CreateContentInfo();
    const CFIndex count = CFDictionaryGetCount(content);
    std::vector<const void*> keys(static_cast<size_t>(count)), values(static_cast<size_t>(count));
    CFDictionaryGetKeysAndValues(content, keys.data(), values.data());
    for (CFIndex i = 0; i < count; ++i)
      out.entries.insert(q(static_cast<CFStringRef>(keys[static_cast<size_t>(i)])),
                         q(static_cast<CFStringRef>(values[static_cast<size_t>(i)])));
    ZRHttpMessageRelease(reply);
    ZRHttpMessageRelease(request);
    return out;
  }
  Reply run(const QByteArray& text) { return send(script(text), kToken); }

  QTemporaryDir mDir;
  QString mConfigured = kToken;
  std::unique_ptr<KLFunctionalTestProvider> mProvider;
};

TEST_F(test_endpoint_Run, OnlyTheConfiguredWellFormedTokenRunsAScript) {
  const QString path = script("testlog('ran'); success = true;");
  struct Case {
    const char* what;
    QString configured;
    QString auth;
    QString host;
    bool runs;
  };
  const Case cases[] = {
      {"the token", kToken, kToken, QString(), true},
      {"the token, loopback host with port", kToken, kToken, QStringLiteral("127.0.0.1:5000"), true},
      {"the token, localhost", kToken, kToken, QStringLiteral("localhost"), true},
      {"no auth", kToken, QString(), QString(), false},
      {"empty auth", kToken, QStringLiteral(""), QString(), false},
      {"wrong token", kToken, QStringLiteral("fedcba9876543210fedcba9876543210"), QString(), false},
      {"a prefix of the token", kToken, kToken.left(31), QString(), false},
      {"the token and more", kToken, kToken + QLatin1Char('0'), QString(), false},
      {"upper-case spelling", kToken, kToken.toUpper(), QString(), false},
      {"nothing configured", QString(), QString(), QString(), false},
      {"nothing configured, empty auth", QString(), QStringLiteral(""), QString(), false},
      {"31 digits configured", kToken.left(31), kToken.left(31), QString(), false},
      {"upper case configured", kToken.toUpper(), kToken.toUpper(), QString(), false},
      {"non-hex configured", QString(32, QLatin1Char('g')), QString(32, QLatin1Char('g')), QString(), false},
      {"a web page's host", kToken, kToken, QStringLiteral("evil.example:80"), false},
      {"a name ending in the loopback address", kToken, kToken, QStringLiteral("127.0.0.1.evil.example"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mConfigured = c.configured;
    const Reply reply = send(path, c.auth, c.host);
    EXPECT_EQ(0, reply.result);
    EXPECT_EQ(c.runs ? QStringLiteral("1") : QStringLiteral("0"), reply["Authorized"]);
    EXPECT_EQ(c.runs ? QStringLiteral("2") : QStringLiteral("0"), reply["Success"]);
    EXPECT_EQ(c.runs, reply.has("Test Message"));
    if (!c.runs) {
      EXPECT_EQ(QStringLiteral("0"), reply["Memory Delta"]);
    }
    EXPECT_FALSE(reply.has("Message"));
    EXPECT_FALSE(reply.has("Error"));
    EXPECT_TRUE(reply.has("Time"));
  }
}

TEST_F(test_endpoint_Run, RepliesForWhatTheScriptLeavesBehind) {
  struct Case {
    const char* what;
    QByteArray script;
    QString success;
    QString testCase;  // null: no entry
    QString message;   // null: no entry
  };
  const Case cases[] = {
      {"success true", "success = true;", "2", QString(), QString()},
      {"success false", "success = false;", "1", QString(), QString()},
      {"success as text", "success = 'true';", "0", QString(), QString()},
      {"success never set", "var x = 1;", "0", QString(), QString()},
      {"test case null", "kTestCase = null; success = true;", "2", QString(), QString()},
      {"test case a number", "kTestCase = 7;", "0", QStringLiteral("7"), QString()},
      {"test case text", "kTestCase = 'grid';", "0", QStringLiteral("grid"), QString()},
      {"uncaught exception on line 3", "success = true;\nkTestCase = 'x';\nthrow new Error('no');", "0", QString(),
       QStringLiteral("Uncaught exception at line: 3")},
      {"text after a NUL byte never runs", QByteArray("success = true;\0success = false;", 32), "2", QString(),
       QString()},
      {"a NUL byte first runs nothing", QByteArray("\0success = true;", 16), "0", QString(), QString()},
      {"empty file", "", "0", QString(), QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Reply reply = run(c.script);
    EXPECT_EQ(QStringLiteral("1"), reply["Authorized"]);
    EXPECT_EQ(c.success, reply["Success"]);
    EXPECT_EQ(!c.testCase.isNull(), reply.has("Test Case"));
    EXPECT_EQ(c.testCase, reply["Test Case"]);
    EXPECT_EQ(!c.message.isNull(), reply.has("Message"));
    EXPECT_EQ(c.message, reply["Message"]);
  }
}

// With the browse module running, a script reaches its objects, the folders and albums
// panes among them, by their names.
TEST_F(test_endpoint_Run, ScriptsReachTheRunningBrowseModulesObjects) {
  apptest::clearProductFiles();
  KLSettings::destroySharedInstance();
  // The first start's questions (the folder to browse) take what they offer.
  apptest::ScopedAnswerer answerer({0});
  auto window = std::make_unique<KLMainWindow>(apptest::context());
  ASSERT_EQ(0, window->initialize());
  KLPluginMgr::sharedInstance()->switchToDefaultPlugin();
  ASSERT_TRUE(apptest::waitUntil([] { return KLPluginMgr::sharedInstance()->pendingEventCount() == 0; }));
  ASSERT_NE(nullptr, BRPlugin::existingInstance());
  const Reply reply = run(
      "var names = ['BRPlugin', 'BRController', 'BRFoldersPane', 'BRAlbumsPane', 'BRPreview', 'BRGridController',\n"
      "             'Model', 'BRTestingUtils'];\n"
      "var missing = [];\n"
      "for (var i = 0; i < names.length; ++i) if (typeof this[names[i]] !== 'object') missing.push(names[i]);\n"
      "kTestCase = missing.join(',');\n"
      "success = missing.length == 0;");
  EXPECT_EQ(QStringLiteral("2"), reply["Success"]) << "missing: " << reply["Test Case"].toStdString();
  KLShutdownCmd command;
  window->addShutdownSteps(command);
  command.execute();
  window.reset();
  KLSettings::destroySharedInstance();
}

TEST_F(test_endpoint_Run, ScriptsThatCannotRunAreNamedInTheMessage) {
  const QString missing = mDir.path() + QStringLiteral("/missing.js");
  const QString folder = mDir.path() + QStringLiteral("/folder.js");
  QDir().mkpath(folder);
  const QString large = script(QByteArray(KLFunctionalTestProvider::kMaxScriptBytes + 1, ' '), QStringLiteral("big.js"));
  for (const QString& path : {missing, folder, large}) {
    SCOPED_TRACE(path.toStdString());
    const Reply reply = send(path, kToken);
    EXPECT_EQ(QStringLiteral("1"), reply["Authorized"]);
    EXPECT_EQ(QStringLiteral("0"), reply["Success"]);
    EXPECT_EQ(QStringLiteral("Could not open test script ") + path, reply["Message"]);
  }
  // A script of exactly the bound still runs.
  QByteArray exact = "success = true;";
  exact.append(QByteArray(KLFunctionalTestProvider::kMaxScriptBytes - exact.size(), ' '));
  EXPECT_EQ(QStringLiteral("2"), run(exact)["Success"]);

  const Reply none = send(QString(), kToken);
  EXPECT_EQ(QStringLiteral("1"), none["Authorized"]);
  EXPECT_EQ(QStringLiteral("No test was specified."), none["Message"]);
  EXPECT_EQ(QStringLiteral("0"), none["Success"]);
  EXPECT_EQ(QStringLiteral("0"), none["Memory Delta"]);
}

TEST_F(test_endpoint_Run, TestMessageIsTheLastTestlogOfThisRequestOnly) {
  EXPECT_EQ(QStringLiteral("second"), run("testlog('first'); testlog('second');")["Test Message"]);
  EXPECT_FALSE(run("success = true;").has("Test Message"));
  EXPECT_EQ(QStringLiteral("undefined"), run("testlog();")["Test Message"]);
}

TEST_F(test_endpoint_Run, ZRLogWritesTextAsWrittenAndTheTokenNeverReachesTheLog) {
  zrtest::LogCapture log;
  run("ZRLog('count %d of %@ %s'); success = true;");
  EXPECT_EQ(1, log.count("count %d of %@ %s"));
  for (const std::string& line : log.lines()) EXPECT_EQ(std::string::npos, line.find(kToken.toStdString()));
  // A refused token is not logged either.
  send(script("success = true;"), QStringLiteral("fedcba9876543210fedcba9876543210"));
  for (const std::string& line : log.lines()) EXPECT_EQ(std::string::npos, line.find("fedcba9876543210"));
}

TEST_F(test_endpoint_Run, SleepWaitsWholeMillisecondsWithinBounds) {
  struct Case {
    double requested;
    int ms;
  };
  const Case cases[] = {{2.9, 2}, {0.0, 0}, {0.99, 0}, {-5.0, 0}, {600000.0, 600000}, {1e12, 600000},
                        {std::nan(""), 0}, {-std::numeric_limits<double>::infinity(), 0},
                        {std::numeric_limits<double>::infinity(), 600000}};
  for (const Case& c : cases) EXPECT_EQ(c.ms, KLFunctionalTestProvider::sleepInterval(c.requested)) << c.requested;
  // The main loop keeps running while a script sleeps.
  bool tickSeen = false;
  QTimer::singleShot(5, [&] { tickSeen = true; });
  EXPECT_EQ(QStringLiteral("2"), run("sleep(30); sleep(); sleep('x'); success = true;")["Success"]);
  EXPECT_TRUE(tickSeen);
}

TEST_F(test_endpoint_Run, ASecondRequestDuringASleepIsBusyAndLeavesTheRunAlone) {
  Reply during;
  QTimer::singleShot(5, [&] { during = run("success = true; testlog('intruder');"); });
  const Reply first = run("testlog('mine'); sleep(60); success = true;");
  EXPECT_EQ(KLFunctionalTestProvider::kBusyResult, during.result);
  EXPECT_EQ(QStringLiteral("1"), during["Authorized"]);
  EXPECT_EQ(QStringLiteral("0"), during["Success"]);
  EXPECT_EQ(QString::number(KLFunctionalTestProvider::kBusyResult), during["Error"]);
  EXPECT_FALSE(during.has("Test Message"));
  // The waiting run finished as it would have alone.
  EXPECT_EQ(QStringLiteral("2"), first["Success"]);
  EXPECT_EQ(QStringLiteral("mine"), first["Test Message"]);
  EXPECT_FALSE(first.has("Error"));
  // Afterwards the endpoint is free again.
  EXPECT_EQ(QStringLiteral("2"), run("success = true;")["Success"]);
}

TEST_F(test_endpoint_Run, AlertGoesToTheAnswererAndBlocksOtherRuns) {
  Reply during;
  std::vector<ZRAlertRequest> asked;
  // The answerer runs inside the alert, as a person's click would.
  ZRAlertAnswerer::setAnswerer([&](const ZRAlertRequest& request) {
    asked.push_back(request);
    during = run("success = true;");
    return 0;
  });
  const Reply reply = run("alert('look'); success = true;");
  ZRAlertAnswerer::setAnswerer({});
  EXPECT_EQ(QStringLiteral("2"), reply["Success"]);
  ASSERT_EQ(1u, asked.size());
  EXPECT_EQ(QStringLiteral("Functional Test Alert"), asked[0].title);
  EXPECT_EQ(QStringLiteral("look"), asked[0].text);
  EXPECT_EQ(KLFunctionalTestProvider::kBusyResult, during.result);
}

TEST_F(test_endpoint_Run, NothingOfARunOutlivesIt) {
  auto settle = [] { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); };
  run("success = true;");
  settle();
  const int before = mProvider->children().size();
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(QStringLiteral("2"), run("var p = new ZRQtPath('/tmp/a.txt', false); "
                                       "success = p.suffix() == 'txt' && p.filename() == 'a.txt';")["Success"]);
    settle();
  }
  EXPECT_EQ(before, mProvider->children().size());
  // Globals of one run are gone in the next.
  run("leftover = 1;");
  EXPECT_EQ(QStringLiteral("1"), run("success = (typeof leftover) != 'undefined';")["Success"]);
}

TEST_F(test_endpoint_Run, RequestWithoutMessagesRunsNothing) {
  __ZRHttpMessage* reply = ZRHttpMessageCreateResponse();
  EXPECT_EQ(1029, mProvider->handleRequest(nullptr, reply));
  EXPECT_EQ(0, CFDictionaryGetCount(reply->CreateContentInfo()));
  ZRHttpMessageRelease(reply);
}

TEST(test_endpoint_Store, TokenStoreIsPrivateToTheUser) {
  apptest::App();
  apptest::clearProductFiles();
  KLHostConfig config(QStringLiteral("Corvane Lumex"));
  {
    KLSettings settings(&config);
    settings.readSettings();
    settings.writeSettingsIfNecessary();
    const QString file = settings.store()->fileName();
    ASSERT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(QFileDevice::ReadOwner | QFileDevice::WriteOwner,
              QFile::permissions(file) & (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                          QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther));
    // A store made readable by others (an older version, a copy) is closed again at start
    // and stays closed through later saves.
    QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::ReadGroup | QFileDevice::ReadOther);
  }
  KLSettings settings(&config);
  settings.readSettings();
  settings.setFunctionalTestToken(kToken);
  settings.saveToDisk();
  const QString file = settings.store()->fileName();
  EXPECT_FALSE(QFile::permissions(file) & (QFileDevice::ReadGroup | QFileDevice::ReadOther));
  EXPECT_EQ(kToken, settings.functionalTestToken());
}

TEST(test_endpoint_FileFixture, ListsTheCallersSourceFolder) {
  QTemporaryDir dir;
  QDir().mkpath(dir.path() + QStringLiteral("/src/sub"));
  QFile(dir.path() + QStringLiteral("/src/a.jpg")).open(QIODevice::WriteOnly);
  TLFileTest fixture(dir.path() + QStringLiteral("/src"), dir.path() + QStringLiteral("/dst"));
  fixture.run();
  QStringList entries = fixture.sourceEntries();
  entries.sort();
  EXPECT_EQ((QStringList{dir.path() + QStringLiteral("/src/a.jpg"), dir.path() + QStringLiteral("/src/sub")}), entries);
  TLFileTest missing(dir.path() + QStringLiteral("/none"), QString());
  missing.initialize();
  EXPECT_TRUE(missing.sourceEntries().isEmpty());
}

}  // namespace
