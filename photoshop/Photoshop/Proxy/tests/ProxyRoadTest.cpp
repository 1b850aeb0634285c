// The proxy road as a user walks it, on a private X server: pshost-run (the host program)
// loads the "Corvane Resize" bundle and plays its proxy automation on a layered 16-bit PSD
// with the alpha channel "Mask A"; the application this build makes is found running or
// started by the plug-in (from the program the bundle's record names), runs its resize
// module on the proxy document, and the resize comes back ("resize_doc") and is replayed in
// the host; the saved result is read by python3-psd-tools. Cancel in the host's wait window
// ends only an application the plug-in started, and an application busy with a document
// answers "in_use".
#include "PsdToolsReader.h"
#include "ResizePresetData.h"
#include "XvfbServer.h"
#include "ZRTestPaths.h"

#include <ProxyProtocol/CRemotePluginAPI.h>

#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRPresetManager.h>
#include <ZRCore/ZRProduct.h>
#include <ZRCore/ZRString.h>
#include <ZRCore/ZRUtils.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtCore/QUrl>

#include <csignal>
#include <functional>
#include <string>

namespace {

constexpr char kAutomation[] = "$com.mavrelsoftware.hbx.kestinresizestandalone.11.plugin";
const CFStringRef kHostKey = CFSTR("Corvane Lumex");

// Whether the process has gone (or is a zombie waiting for its parent).
bool Gone(int32_t pid) {
  QFile stat(QString("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return true;
  const QByteArray text = stat.readAll();
  const int close = text.lastIndexOf(')');
  return close < 0 || close + 2 >= text.size() || text.at(close + 2) == 'Z' || text.at(close + 2) == 'X';
}

class ProxyAcceptance : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!zrtest::XvfbInstalled()) GTEST_SKIP() << "no Xvfb";
    if (!psdtools::Installed()) GTEST_SKIP() << "python3-psd-tools is not installed";
    if (QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("command -v xdotool >/dev/null")}) != 0)
      GTEST_SKIP() << "no xdotool";
    mDisplay = QString::fromStdString(mXvfb.Start());
    ASSERT_FALSE(mDisplay.isEmpty());
    ASSERT_TRUE(mFolder.isValid());
    ZRUtilsDeleteServerData(kHostKey);
    // The application starts in its browser, which opens the first place the machine
    // offers and asks for a folder when there is none; this user has a cloud folder.
    ASSERT_TRUE(QDir().mkpath(QDir::homePath() + "/Dropbox"));
    mEnvironment = QProcessEnvironment::systemEnvironment();
    mEnvironment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    mEnvironment.insert(QStringLiteral("DISPLAY"), mDisplay);
    mInput = mFolder.filePath("alpha.psd");
    psdtools::Make(mInput);
  }

  void TearDown() override {
    for (QProcess* process : {&mHost, &mSecondHost, &mApplication})
      if (process->state() != QProcess::NotRunning) {
        process->kill();
        process->waitForFinished(10000);
      }
    // An application the plug-in started is pshost-run's child, not ours.
    if (mLaunched > 0 && !Gone(mLaunched)) ::kill(mLaunched, SIGKILL);
    ZRUtilsDeleteServerData(kHostKey);
  }

  // Writes the preset bytes as the preset `name` of the category in the user's store of the
  // resize product (made when missing); the file's path, empty when it could not be written.
  static QString WriteUserPreset(const char* category, const char* name, CFDataRef bytes) {
    ZRPresetManager store(ZRProductGetProduct(kZRProductKestinResize), kZRPresetManagerTypeUser);
    EXPECT_TRUE(store.addCategory(ZRString(category)));
    CFURLRef url = store.copyPresetURL(ZRString(category), ZRString(name));
    EXPECT_NE(url, nullptr);
    if (url == nullptr || bytes == nullptr) return QString();
    char path[2048] = {};
    CFURLGetFileSystemRepresentation(url, true, reinterpret_cast<UInt8*>(path), sizeof(path));
    CFRelease(url);
    QFile file(QString::fromUtf8(path));
    const bool written = file.open(QIODevice::WriteOnly) &&
                         file.write(reinterpret_cast<const char*>(CFDataGetBytePtr(bytes)), CFDataGetLength(bytes)) ==
                             CFDataGetLength(bytes);
    EXPECT_TRUE(written) << path;
    return written ? file.fileName() : QString();
  }

  // A descriptor file for the play: with `preset`, the 200 % preset of the user's store of
  // the resize product ('Path' and 'Type'), which the application applies without its
  // dialog; without, none, and the resize module waits for the user.
  QString Descriptor(bool preset) {
    QJsonArray entries;
    if (preset) {
      CFDataRef parameters = resizepreset::Create(10, 6, 2.0);
      EXPECT_NE(parameters, nullptr);
      const QString written = WriteUserPreset("Acceptance", "Twice", parameters);
      if (parameters) CFRelease(parameters);
      entries = QJsonArray{QJsonArray{"Path", QJsonObject{{"string", QString::fromUtf8(QUrl::fromLocalFile(written).toEncoded())}}},
                           QJsonArray{"Type", QJsonObject{{"int", kZRPresetManagerTypeUser}}}};
    }
    const QString name = mFolder.filePath(preset ? "preset.json" : "none.json");
    QFile file(name);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(entries).toJson(QJsonDocument::Compact));
    return name;
  }

  // The application as a user starts it for the plug-in, up once its server is published.
  void StartApplication() {
    mApplication.setProcessEnvironment(mEnvironment);
    mApplication.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    mApplication.start(QString::fromUtf8(zrTestPath("ZR_APP_PROGRAM")),
                       {QStringLiteral("--plugin=com.mavrelsoftware.emptyplugin"), QStringLiteral("--one-plugin"),
                        QStringLiteral("--host=photoshop")});
    ASSERT_TRUE(mApplication.waitForStarted(30000));
    ASSERT_TRUE(WaitFor([&] { return ServerPid() == static_cast<int32_t>(mApplication.processId()) || mApplication.state() != QProcess::Running; }, 60000));
    ASSERT_EQ(mApplication.state(), QProcess::Running) << "exit code " << mApplication.exitCode();
  }

  // pshost-run playing the proxy automation with its dialog (or the play option given),
  // saving to `output`.
  void StartHost(QProcess& host, const QString& descriptor, const QString& output, const char* options = "1") {
    host.setProcessEnvironment(mEnvironment);
    host.start(QString::fromUtf8(zrTestPath("PSHOST_RUN")),
               {"--bundle", QString::fromUtf8(zrTestPath("CORVANE_RESIZE_BUNDLE")), "--open", mInput, "--event", kAutomation,
                "--descriptor", descriptor, "--options", options, "--save", output});
    ASSERT_TRUE(host.waitForStarted(30000));
  }

  // Turns the event loop until `done` holds or `ms` pass; whether it held.
  static bool WaitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
      if (clock.hasExpired(ms)) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
      QThread::msleep(100);
    }
    return true;
  }

  static int32_t ServerPid() {
    int32_t port = 0, pid = 0;
    return ZRUtilsReadServerData(kHostKey, port, pid) == 0 && port > 0 ? pid : 0;
  }

  // Asks the application, as any client may, whether it holds a run or a document.
  static bool ApplicationInUse() {
    int32_t port = 0, pid = 0;
    if (ZRUtilsReadServerData(kHostKey, port, pid) != 0 || port <= 0) return false;
    auto* client = new CRemotePluginAPI();
    bool inUse = false, ready = false, nonRGB = false;
    const bool asked = client->ConnectToServer(CFSTR("localhost"), static_cast<uint16_t>(port)) == 0 &&
                       client->GetServerInfo(inUse, ready, nonRGB) == 0;
    client->Disconnect();
    client->Release();
    return asked && inUse;
  }

  // Presses Escape, as a user does, in the wait window of the host process (its Cancel):
  // the window is given the focus (and shows, as it does while its program is active) and
  // the key goes to the focus.
  void CancelInWaitWindow(const QProcess& host) {
    auto xdotool = [&](const QStringList& arguments) {
      QProcess process;
      process.setProcessEnvironment(mEnvironment);
      process.start(QStringLiteral("xdotool"), arguments);
      process.waitForFinished(30000);
      return process.exitCode() == 0 ? QString::fromUtf8(process.readAllStandardOutput()).trimmed() : QString();
    };
    // The window's title is the product's name.
    const QStringList windows = xdotool({"search", "--sync", "--onlyvisible", "--pid", QString::number(host.processId()),
                                         "--name", "^Corvane Resize"}).split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(windows.isEmpty()) << "no wait window";
    // Raised too, so that the screenshot shows it over the application's window.
    xdotool({"windowraise", windows.last()});
    xdotool({"windowfocus", "--sync", windows.last()});
    QThread::msleep(500);
    Screenshot("cancel");
    xdotool({"key", "Escape"});
  }

  // The whole screen, kept beside the test program for looking at afterwards.
  void Screenshot(const QString& name) {
    QProcess::execute(QStringLiteral("import"), {"-display", mDisplay, "-window", "root",
                                                 QString::fromUtf8(std::getenv("ZR_TEST_OUTPUT")) + "/proxy-road-" + name + ".png"});
  }

  // The saved document is the fixture at twice its size, its layers and "Mask A" with it.
  void ExpectTwiceTheFixture(const QString& output) {
    const QJsonObject read = psdtools::Dump(output);
    EXPECT_EQ(read["width"].toInt(), 20);
    EXPECT_EQ(read["height"].toInt(), 12);
    EXPECT_EQ(read["depth"].toInt(), 16);
    EXPECT_EQ(read["channels"].toInt(), 4);
    EXPECT_EQ(read["alpha_names"].toArray(), QJsonArray{"Mask A"});
    const QJsonArray layers = read["layers"].toArray();
    ASSERT_EQ(layers.size(), 2);
    EXPECT_EQ(layers[0].toObject()["name"].toString(), "Bottom");
    EXPECT_EQ(layers[1].toObject()["name"].toString(), "Top");
    const QJsonArray mask = read["merged"].toArray()[3].toArray();
    ASSERT_EQ(mask.size(), 20 * 12);
    EXPECT_GE(mask[2].toInt(), 65000);  // the nearly opaque left half
    EXPECT_LE(mask[17].toInt(), 500);   // the nearly clear right half
  }

  struct Outcome {
    int status = -1;
    QString output, errors;
  };
  static Outcome Finish(QProcess& host, int ms = 240000) {
    Outcome outcome;
    if (!WaitFor([&] { return host.state() == QProcess::NotRunning; }, ms)) return outcome;
    outcome.status = host.exitStatus() == QProcess::NormalExit ? host.exitCode() : -1;
    outcome.output = QString::fromUtf8(host.readAllStandardOutput());
    outcome.errors = QString::fromUtf8(host.readAllStandardError());
    return outcome;
  }

  zrtest::XvfbServer mXvfb{"1280x1024x24", true};
  QString mDisplay;
  QTemporaryDir mFolder;
  QProcessEnvironment mEnvironment;
  QString mInput;
  QProcess mApplication, mHost, mSecondHost;
  int32_t mLaunched = 0;  // an application the plug-in started
};

TEST_F(ProxyAcceptance, TheApplicationFoundRunningResizesTheDocumentAndEndsWithTheRun) {
  StartApplication();
  const QString output = mFolder.filePath("twice.psd");
  StartHost(mHost, Descriptor(true), output);
  const Outcome run = Finish(mHost);
  ASSERT_EQ(run.status, 0) << run.errors.toStdString();
  EXPECT_TRUE(run.output.startsWith("result 0 ")) << run.output.toStdString();
  // The step recorded with the action keeps the resize the application returned.
  EXPECT_TRUE(run.output.contains("\"PrSt\"")) << run.output.toStdString();
  ExpectTwiceTheFixture(output);
  // Started for the run, the application ends with it, by itself.
  ASSERT_TRUE(WaitFor([&] { return mApplication.state() == QProcess::NotRunning; }, 60000));
  EXPECT_EQ(mApplication.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(mApplication.exitCode(), 0);
}

TEST_F(ProxyAcceptance, ThePlugInStartsTheApplicationWhenNoneRuns) {
  const QString output = mFolder.filePath("twice.psd");
  StartHost(mHost, Descriptor(true), output);
  // The program the bundle names comes up and publishes its server.
  WaitFor([&] { return (mLaunched = ServerPid()) > 0 || mHost.state() != QProcess::Running; }, 120000);
  EXPECT_GT(mLaunched, 0) << "no application came up";
  const Outcome run = Finish(mHost);
  ASSERT_EQ(run.status, 0) << run.errors.toStdString();
  EXPECT_TRUE(run.output.startsWith("result 0 ")) << run.output.toStdString();
  ExpectTwiceTheFixture(output);
  EXPECT_TRUE(WaitFor([&] { return Gone(mLaunched); }, 60000)) << "the application stayed";
}

TEST_F(ProxyAcceptance, CancelEndsTheApplicationThePlugInStarted) {
  const QString output = mFolder.filePath("never.psd");
  StartHost(mHost, Descriptor(false), output);
  // The application came up and holds the run, its resize module waiting for the user.
  ASSERT_TRUE(WaitFor([&] { return ((mLaunched = ServerPid()) > 0 && ApplicationInUse()) || mHost.state() != QProcess::Running; }, 120000));
  ASSERT_EQ(mHost.state(), QProcess::Running) << mHost.readAllStandardError().toStdString();
  Screenshot("launched-waiting");
  CancelInWaitWindow(mHost);
  const Outcome run = Finish(mHost, 60000);
  EXPECT_EQ(run.status, 1) << run.errors.toStdString();
  EXPECT_TRUE(run.output.startsWith("result -128 ")) << run.output.toStdString();
  EXPECT_TRUE(run.errors.contains("cancelled by the user")) << run.errors.toStdString();
  EXPECT_FALSE(QFile::exists(output));
  EXPECT_TRUE(WaitFor([&] { return Gone(mLaunched); }, 30000)) << "the application the plug-in started stayed";
}

TEST_F(ProxyAcceptance, CancelLeavesARunningApplicationToEndItsRunItself) {
  StartApplication();
  const QString output = mFolder.filePath("never.psd");
  StartHost(mHost, Descriptor(false), output);
  ASSERT_TRUE(WaitFor([&] { return ApplicationInUse() || mHost.state() != QProcess::Running; }, 120000));
  ASSERT_EQ(mHost.state(), QProcess::Running) << mHost.readAllStandardError().toStdString();
  Screenshot("running-waiting");
  CancelInWaitWindow(mHost);
  const Outcome run = Finish(mHost, 60000);
  EXPECT_EQ(run.status, 1) << run.errors.toStdString();
  EXPECT_TRUE(run.output.startsWith("result -128 ")) << run.output.toStdString();
  EXPECT_FALSE(QFile::exists(output));
  // Told "proxy_cancel", the application leaves the run's module and ends as a run ends:
  // by itself, not killed.
  ASSERT_TRUE(WaitFor([&] { return mApplication.state() == QProcess::NotRunning; }, 60000));
  EXPECT_EQ(mApplication.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(mApplication.exitCode(), 0);
}

// The last used settings (on by default) were made on another photo, 1200 x 900 at 200 %
// with a crop: a run without a preset and without the dialog resizes the whole document to
// 200 %, none of the other photo's crop cut from it.
TEST_F(ProxyAcceptance, TheLastUsedSettingsOfAnotherPhotoResizeTheWholeDocument) {
  CFDataRef made = resizepreset::Create(1200, 900, 2.0);
  ASSERT_NE(made, nullptr);
  CFPropertyListRef list = CFPropertyListCreateWithData(nullptr, made, kCFPropertyListMutableContainersAndLeaves, nullptr, nullptr);
  CFRelease(made);
  ASSERT_NE(list, nullptr);
  auto* dict = static_cast<CFMutableDictionaryRef>(const_cast<void*>(list));
  // Sized in percent, and cropped to 1000 x 800 from (100, 50) of that photo.
  const bool versioned = CFDictionaryContainsKey(dict, CFSTR("Version"));
  VTUtils::CFDictionaryAddInteger(
      dict, CFSTR("UnitsPref"), DimUnitsToStored(DU_PERCENT, versioned ? VTUnitNumbering::kCurrent : VTUnitNumbering::kEngine));
  VTUtils::CFDictionaryAddReal(dict, CFSTR("WidthPref"), 2000);
  VTUtils::CFDictionaryAddReal(dict, CFSTR("HeightPref"), 1600);
  VTUtils::CFDictionaryAddReal(dict, CFSTR("LeftUnscaledPref"), 100);
  VTUtils::CFDictionaryAddReal(dict, CFSTR("TopUnscaledPref"), 50);
  VTUtils::CFDictionaryAddReal(dict, CFSTR("WidthUnscaledPref"), 1000);
  VTUtils::CFDictionaryAddReal(dict, CFSTR("HeightUnscaledPref"), 800);
  CFDataRef xml = CFPropertyListCreateData(nullptr, dict, kCFPropertyListXMLFormat_v1_0, 0, nullptr);
  CFRelease(list);
  ASSERT_NE(xml, nullptr);
  const QString written = WriteUserPreset("Recently Used", "Recently Used 1", xml);
  CFRelease(xml);
  ASSERT_FALSE(written.isEmpty());

  StartApplication();
  const QString output = mFolder.filePath("last-used.psd");
  StartHost(mHost, Descriptor(false), output, "2");
  const Outcome run = Finish(mHost);
  ASSERT_EQ(run.status, 0) << run.errors.toStdString();
  ExpectTwiceTheFixture(output);
}

TEST_F(ProxyAcceptance, AnApplicationWithADocumentOpenAnswersInUse) {
  StartApplication();
  StartHost(mHost, Descriptor(false), mFolder.filePath("first.psd"));
  // The first run's document is open in the application.
  ASSERT_TRUE(WaitFor([&] { return ApplicationInUse() || mHost.state() != QProcess::Running; }, 120000));
  ASSERT_EQ(mHost.state(), QProcess::Running) << mHost.readAllStandardError().toStdString();
  const QString second = mFolder.filePath("second.psd");
  StartHost(mSecondHost, Descriptor(false), second);
  const Outcome refused = Finish(mSecondHost, 120000);
  EXPECT_EQ(refused.status, 1) << refused.errors.toStdString();
  EXPECT_TRUE(refused.output.startsWith("result -128 ")) << refused.output.toStdString();
  EXPECT_TRUE(refused.errors.contains("This plug-in is in use by another application. Please close it and try again."))
      << refused.errors.toStdString();
  // The user cancelled nothing: the refusal is all the host reports.
  EXPECT_FALSE(refused.errors.contains("cancelled")) << refused.errors.toStdString();
  EXPECT_FALSE(QFile::exists(second));
  // Neither the application nor the first run noticed.
  EXPECT_EQ(mApplication.state(), QProcess::Running);
  EXPECT_EQ(mHost.state(), QProcess::Running);
  EXPECT_TRUE(ApplicationInUse());
  CancelInWaitWindow(mHost);
  EXPECT_EQ(Finish(mHost, 60000).status, 1);
}

// Without a display the wait window, in whose modal loop the whole road runs, cannot be
// shown: the play fails at once, says why, and does not claim that the user cancelled;
// no application is started and nothing is saved.
TEST(ProxyRoadWithoutDisplay, ThePlaySaysItsWindowCouldNotBeShown) {
  if (!psdtools::Installed()) GTEST_SKIP() << "python3-psd-tools is not installed";
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  ZRUtilsDeleteServerData(kHostKey);
  const QString input = folder.filePath("alpha.psd"), output = folder.filePath("never.psd");
  psdtools::Make(input);
  QFile descriptor(folder.filePath("none.json"));
  ASSERT_TRUE(descriptor.open(QIODevice::WriteOnly));
  descriptor.write("[]");
  descriptor.close();
  QProcess host;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove(QStringLiteral("DISPLAY"));
  environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
  host.setProcessEnvironment(environment);
  host.start(QString::fromUtf8(zrTestPath("PSHOST_RUN")),
             {"--bundle", QString::fromUtf8(zrTestPath("CORVANE_RESIZE_BUNDLE")), "--open", input, "--event", kAutomation,
              "--descriptor", descriptor.fileName(), "--options", "1", "--save", output});
  ASSERT_TRUE(host.waitForFinished(60000));
  const QString errors = QString::fromUtf8(host.readAllStandardError());
  EXPECT_EQ(host.exitCode(), 1) << errors.toStdString();
  EXPECT_TRUE(QString::fromUtf8(host.readAllStandardOutput()).startsWith("result 1026 "));
  EXPECT_FALSE(errors.contains("cancelled")) << errors.toStdString();
  EXPECT_TRUE(errors.contains("no display is set, so the plug-in's window could not be shown")) << errors.toStdString();
  EXPECT_FALSE(QFile::exists(output));
  int32_t port = 0, pid = 0;
  EXPECT_NE(ZRUtilsReadServerData(kHostKey, port, pid) == 0 && port > 0, true) << "an application was started";
}

}  // namespace
