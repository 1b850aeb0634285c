// The proxy automation plug-in of the "Corvane Resize" bundle, loaded into our host and
// played on a layered 16-bit RGB document with an alpha channel, against a scripted
// application: it reads the document, answers with 200 % resize parameters, and the
// plug-in replays them through the engine automation as one history step.
#include "ProxyTestSupport.h"
#include "XvfbServer.h"
#include "ZRTestPaths.h"

#include <PSEngine/VTPSFilterRecordDataSource.h>
#include <PSEngine/VTRecords.h>
#include <PSEngine/VTUtils.h>
#include <ResizeSettings/ScaleDialogModel.h>

#include <ProxyProtocol/CProxyPluginAPI.h>
#include <ProxyProtocol/CRunInfo.h>

#include <ZRCore/BaseProduct.h>
#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRHttpMessage.h>
#include <ZRCore/ZRProduct.h>
#include <ZRCore/ZRServer.h>
#include <ZRCore/ZRStream.h>
#include <ZRCore/ZRPresetManager.h>
#include <ZRCore/ZRString.h>
#include <ZRCore/ZRUtils.h>

#include <CoreFoundation/CFPropertyList.h>

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtWidgets/QApplication>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

using namespace proxytest;

namespace {

// The wait dialog needs a widgets application; it is made before any test runs.
class WidgetsEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (!QCoreApplication::instance()) {
      static int argc = 1;
      static char name[] = "ps_proxy_tests";
      static char* argv[] = {name, nullptr};
      new QApplication(argc, argv);
    }
  }
};
const auto* const gWidgets = ::testing::AddGlobalTestEnvironment(new WidgetsEnvironment);

// The scripted application: what it saw, guarded by mutex.
struct App {
  std::mutex mutex;
  std::condition_variable changed;
  __ZRServerConnection* connection = nullptr;
  CRunInfo* record = nullptr;  // the run record "run_plugin" brought
  std::string commands;
  bool over = false;
};
App gApp;

int32_t OnAppRequest(__ZRServerConnection* connection, __ZRHttpMessage* request, void*) {
  __ZRHttpMessage* response = ZRHttpMessageCreateResponse();
  char cmd[64] = {};
  if (ZRHttpMessageGetParamCmd(request)) CFStringGetCString(ZRHttpMessageGetParamCmd(request), cmd, sizeof(cmd), kCFStringEncodingUTF8);
  {
    std::lock_guard<std::mutex> lock(gApp.mutex);
    gApp.commands += std::string(cmd) + ";";
    if (std::string(cmd) == "server_info") {
      ZRHttpMessageSetContentInt(response, CFSTR("in_use"), 0);
      ZRHttpMessageSetContentInt(response, CFSTR("ready_to_run"), 1);
    } else if (std::string(cmd) == "run_plugin" && !gApp.connection) {
      ZRServerConnectionRetain(connection);
      gApp.connection = connection;
      gApp.record = new CRunInfo();
      gApp.record->Load(ZRHttpMessageGetContent(request));
    }
  }
  gApp.changed.notify_all();
  ZRHttpMessageSendResponse(request, response);
  ZRHttpMessageRelease(response);
  return 0;
}

int32_t OnAppConnection(__ZRServerConnection* connection, __ZRHttpMessage*, void*) {
  static const ZRServerConnectionCallbacks kCallbacks = {nullptr, &OnAppRequest, nullptr};
  ZRServerConnectionSetCallbacks(connection, &kCallbacks, nullptr);
  return 0;
}

CFDataRef ResizeParameters(int32_t width, int32_t height, double mag) {
  VTPSFilterRecordDataSource source;
  ScaleDialogModel model;
  EXPECT_EQ(model.Init(&source, width, height, 72.0, 3, 30000), 0);
  model.WidthD(mag * 100.0, DU_PERCENT);
  CFMutableDictionaryRef dict = CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  EXPECT_EQ(model.SavePreset(dict), 0);
  VTUtils::CFDictionaryAddReal(dict, CFSTR("WidthMagPref"), mag);
  VTUtils::CFDictionaryAddReal(dict, CFSTR("HeightMagPref"), mag);
  VTUtils::CFDictionaryAddReal(dict, CFSTR("LeftUnscaledPref"), 0);
  VTUtils::CFDictionaryAddReal(dict, CFSTR("TopUnscaledPref"), 0);
  VTUtils::CFDictionaryAddReal(dict, CFSTR("WidthUnscaledPref"), width);
  VTUtils::CFDictionaryAddReal(dict, CFSTR("HeightUnscaledPref"), height);
  CFDataRef xml = CFPropertyListCreateData(nullptr, dict, kCFPropertyListXMLFormat_v1_0, 0, nullptr);
  CFRelease(dict);
  return xml;
}

uint32_t Event(const char* id) {
  uint32_t event = 0;
  EXPECT_EQ(PSEmulatorHost::EventFromText(std::string("$") + id, &event), 0);
  return event;
}

class AutomationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PSEmulatorHost::Reset();
    std::string error;
    ASSERT_EQ(PSEmulatorHost::LoadBundle(zrTestPath("CORVANE_RESIZE_BUNDLE"), error), 0) << error;
    mServer = ZRServerCreate();
    ASSERT_EQ(ZRServerInitialize(mServer), 0);
    ZRServerSetConnectionCreateCB(mServer, &OnAppConnection, nullptr);
    ASSERT_EQ(ZRServerStartListening(mServer, kZRServerListenLoopback, 0), 0);
    ASSERT_EQ(ZRUtilsWriteServerData(CFSTR("Corvane Lumex"), ZRServerGetListeningPort(mServer)), 0);
  }
  void TearDown() override {
    {
      std::lock_guard<std::mutex> lock(gApp.mutex);
      if (gApp.connection) ZRServerConnectionRelease(gApp.connection);
      if (gApp.record) gApp.record->Release();
      gApp.connection = nullptr;
      gApp.record = nullptr;
      gApp.commands.clear();
      gApp.over = false;
    }
    ZRUtilsDeleteServerData(CFSTR("Corvane Lumex"));
    ZRServerShutdown(mServer);
    ZRServerSetConnectionCreateCB(mServer, nullptr, nullptr);
    ZRServerRelease(mServer);
    PSEmulatorHost::Reset();
  }
  __ZRServer* mServer = nullptr;
};

TEST_F(AutomationTest, ResizeThroughTheApplicationIsOneStepAndReplaysWithoutIt) {
  const PSEmuContent original = Content(12, 9, 11, true, [](int32_t p, int32_t x, int32_t y) {
    return static_cast<uint32_t>(p * 8000 + x * 900 + y * 500);
  });
  int32_t documentID = 0;
  ASSERT_EQ(PSEmulatorHost::AddDocument(original, u"Layered", &documentID), 0);
  const size_t statesBefore = PSEmulatorHost::CurrentDocument()->history.size();

  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString presetFile = folder.filePath("Big.vtp");
  QFile(presetFile).open(QIODevice::WriteOnly);
  const std::string descriptor =
      QJsonDocument(QJsonArray{QJsonArray{"Path", QJsonObject{{"string", QString::fromUtf8(QUrl::fromLocalFile(presetFile).toEncoded())}}},
                               QJsonArray{"Type", QJsonObject{{"int", 2}}}})
          .toJson(QJsonDocument::Compact)
          .toStdString();

  CFDataRef parameters = ResizeParameters(12, 9, 2.0);
  ASSERT_NE(parameters, nullptr);
  std::string presetPathSeen;
  int32_t presetTypeSeen = -1;
  int32_t loaded = -1;
  std::thread application([&] {
    __ZRStream* stream = nullptr;
    {
      std::unique_lock<std::mutex> lock(gApp.mutex);
      gApp.changed.wait(lock, [] { return gApp.connection || gApp.over; });
      if (!gApp.connection) return;
      stream = ZRServerConnectionGetListeningStream(gApp.connection);
      if (stream) ZRStreamRetain(stream);  // the connection drops its own when the plug-in goes
      char path[1024] = {};
      if (gApp.record->GetPresetPath()) CFStringGetCString(gApp.record->GetPresetPath(), path, sizeof(path), kCFStringEncodingUTF8);
      presetPathSeen = path;
      presetTypeSeen = gApp.record->mPresetType;
    }
    auto* api = new CProxyPluginAPI();
    api->SetStream(stream);
    __ZRDoc* doc = nullptr;
    loaded = api->GetDocCopy(doc);
    if (loaded == 0) loaded = api->LoadDoc(doc, nullptr);
    if (doc) ZRDocRelease(doc);
    auto* record = new CRunInfo();
    record->mProductType = 8;
    record->SetScriptingParams(parameters);
    CRunInfo* reply = nullptr;
    api->RunCompleted(record, reply);
    if (reply) reply->Release();
    api->ResizeDoc(1);
    api->ProxyFinished(record);
    record->Release();
    api->Release();
    if (stream) ZRStreamRelease(stream);
  });

  std::string result, error;
  int32_t played = -1;
  PSEmulatorHost::RunOnMainThread([&] {
    played = PSEmulatorHost::PlayJson(Event("com.mavrelsoftware.hbx.kestinresizestandalone.11.plugin"), descriptor,
                                      plugInDialogDisplay, result, error);
  });
  {
    std::lock_guard<std::mutex> lock(gApp.mutex);
    gApp.over = true;
  }
  gApp.changed.notify_all();
  application.join();
  ASSERT_EQ(played, 0) << error;
  EXPECT_EQ(loaded, 0);
  EXPECT_EQ(presetPathSeen, presetFile.toStdString());
  EXPECT_EQ(presetTypeSeen, 2);
  {
    std::lock_guard<std::mutex> lock(gApp.mutex);
    EXPECT_EQ(gApp.commands, "server_info;run_plugin;");
  }
  const PSEmuDocument& resized = *PSEmulatorHost::CurrentDocument();
  EXPECT_EQ(resized.content.width, 24);
  EXPECT_EQ(resized.content.height, 18);
  ASSERT_EQ(resized.content.layers.size(), original.layers.size());
  ASSERT_EQ(resized.content.alphas.size(), 1u);
  EXPECT_EQ(resized.content.alphas[0].plane.bytes.size(), resized.content.PlaneBytes());
  EXPECT_EQ(resized.history.size(), statesBefore + 1);  // one step named after the plug-in
  EXPECT_TRUE(resized.snapshots.empty());
  // The recorded step keeps the parameters and forgets the preset file.
  EXPECT_NE(result.find("\"PrSt\""), std::string::npos) << result;
  EXPECT_EQ(result.find("\"Path\""), std::string::npos) << result;
  // No preset file is left behind.
  CFURLRef support = nullptr;
  ASSERT_EQ(ZRProductGetSupportURLCopy(ZRProductGetProduct(kZRProductKestinResize), true, 1, nullptr, false, support), 0);
  char supportPath[1024] = {};
  CFURLGetFileSystemRepresentation(support, true, reinterpret_cast<UInt8*>(supportPath), sizeof(supportPath));
  CFRelease(support);
  EXPECT_FALSE(QFile::exists(QDir(supportPath).filePath("ProxyPreset.vtp")));

  // The recorded action replayed without its dialog resizes the same way with no
  // application at all.
  const PSEmuContent first = resized.content;
  int32_t copyID = 0;
  ASSERT_EQ(PSEmulatorHost::AddDocument(original, u"Again", &copyID), 0);
  int32_t replayed = -1;
  PSEmulatorHost::RunOnMainThread([&] { replayed = PSEmulatorHost::ReplayAction(PSEmulatorHost::RecordedActionCount() - 1, plugInDialogSilent); });
  EXPECT_EQ(replayed, 0);
  {
    std::lock_guard<std::mutex> lock(gApp.mutex);
    EXPECT_EQ(gApp.commands, "server_info;run_plugin;");
  }
  const PSEmuContent& again = PSEmulatorHost::CurrentDocument()->content;
  ASSERT_EQ(again.layers.size(), first.layers.size());
  for (size_t l = 0; l < first.layers.size(); ++l) {
    EXPECT_EQ(again.layers[l].colour.size(), first.layers[l].colour.size());
    for (size_t c = 0; c < first.layers[l].colour.size() && c < again.layers[l].colour.size(); ++c)
      EXPECT_EQ(again.layers[l].colour[c].bytes, first.layers[l].colour[c].bytes) << l << " " << c;
  }
  EXPECT_FALSE(QFile::exists(QDir(supportPath).filePath("ProxyPreset.vtp")));
  CFRelease(parameters);
}

// The whole road on a private X server: the application itself (the program this build
// makes, started as the plug-in starts it, with its shipped resize module) is found by the
// proxy automation through its server-data file, runs the resize module on the document
// the plug-in hands over with a 200 % preset of the user's store, and sends "run_completed",
// "resize_doc" and "proxy_finished"; the plug-in replays the resize in the host as one
// step, and the application, started for the run, ends with it.
TEST(ProxyAcceptance, TheApplicationResizesTheHostDocumentThroughItsResizeModule) {
  if (!zrtest::XvfbInstalled()) GTEST_SKIP() << "no Xvfb";
  zrtest::XvfbServer xserver("1280x1024x24");
  const std::string display = xserver.Start();
  ASSERT_FALSE(display.empty());
  PSEmulatorHost::Reset();
  std::string error;
  ASSERT_EQ(PSEmulatorHost::LoadBundle(zrTestPath("CORVANE_RESIZE_BUNDLE"), error), 0) << error;
  ZRUtilsDeleteServerData(CFSTR("Corvane Lumex"));

  // The preset the action names, in the user's store of the resize product.
  CFDataRef parameters = ResizeParameters(12, 9, 2.0);
  ASSERT_NE(parameters, nullptr);
  ZRPresetManager store(ZRProductGetProduct(kZRProductKestinResize), kZRPresetManagerTypeUser);
  ASSERT_TRUE(store.addCategory(ZRString("Acceptance")));
  CFURLRef url = store.copyPresetURL(ZRString("Acceptance"), ZRString("Twice"));
  ASSERT_NE(url, nullptr);
  char presetPath[2048] = {};
  ASSERT_TRUE(CFURLGetFileSystemRepresentation(url, true, reinterpret_cast<UInt8*>(presetPath), sizeof(presetPath)));
  CFRelease(url);
  QFile preset(QString::fromUtf8(presetPath));
  ASSERT_TRUE(preset.open(QIODevice::WriteOnly));
  preset.write(reinterpret_cast<const char*>(CFDataGetBytePtr(parameters)), CFDataGetLength(parameters));
  preset.close();
  CFRelease(parameters);

  // The application starts in its browser, which opens the first place the machine offers
  // and asks for a folder when there is none; this user has a cloud folder.
  ASSERT_TRUE(QDir().mkpath(QDir::homePath() + "/Dropbox"));

  QProcess application;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
  environment.insert(QStringLiteral("DISPLAY"), QString::fromStdString(display));
  application.setProcessEnvironment(environment);
  application.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  application.start(QString::fromUtf8(zrTestPath("ZR_APP_PROGRAM")),
                    {QStringLiteral("--plugin=com.mavrelsoftware.emptyplugin"), QStringLiteral("--one-plugin"),
                     QStringLiteral("--host=photoshop")});
  ASSERT_TRUE(application.waitForStarted(30000));
  // Its server is up once it has published its port; a program that ends first has failed.
  int32_t port = 0, pid = 0;
  QElapsedTimer clock;
  clock.start();
  while ((ZRUtilsReadServerData(CFSTR("Corvane Lumex"), port, pid) != 0 || port <= 0 ||
          pid != static_cast<int32_t>(application.processId())) &&
         application.state() == QProcess::Running && !clock.hasExpired(60000))
    application.waitForFinished(100);
  ASSERT_EQ(application.state(), QProcess::Running) << "exit code " << application.exitCode();
  ASSERT_GT(port, 0);

  const PSEmuContent original = Content(12, 9, 11, true, [](int32_t p, int32_t x, int32_t y) {
    return static_cast<uint32_t>(p * 8000 + x * 900 + y * 500);
  });
  int32_t documentID = 0;
  ASSERT_EQ(PSEmulatorHost::AddDocument(original, u"Layered", &documentID), 0);
  const size_t statesBefore = PSEmulatorHost::CurrentDocument()->history.size();
  const std::string descriptor =
      QJsonDocument(QJsonArray{QJsonArray{"Path", QJsonObject{{"string", QString::fromUtf8(QUrl::fromLocalFile(QString::fromUtf8(presetPath)).toEncoded())}}},
                               QJsonArray{"Type", QJsonObject{{"int", kZRPresetManagerTypeUser}}}})
          .toJson(QJsonDocument::Compact)
          .toStdString();
  std::string result;
  int32_t played = -1;
  PSEmulatorHost::RunOnMainThread([&] {
    played = PSEmulatorHost::PlayJson(Event("com.mavrelsoftware.hbx.kestinresizestandalone.11.plugin"), descriptor,
                                      plugInDialogDisplay, result, error);
  });
  EXPECT_EQ(played, 0) << error;
  const PSEmuDocument& resized = *PSEmulatorHost::CurrentDocument();
  EXPECT_EQ(resized.content.width, 24);
  EXPECT_EQ(resized.content.height, 18);
  EXPECT_EQ(resized.content.layers.size(), original.layers.size());
  EXPECT_EQ(resized.history.size(), statesBefore + 1);
  EXPECT_TRUE(resized.snapshots.empty());
  EXPECT_NE(result.find("\"PrSt\""), std::string::npos) << result;
  // Started for the run, the application ends with it.
  EXPECT_TRUE(application.waitForFinished(60000));
  EXPECT_EQ(application.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(application.exitCode(), 0);
  if (application.state() != QProcess::NotRunning) {
    application.kill();
    application.waitForFinished(10000);
  }
  ZRUtilsDeleteServerData(CFSTR("Corvane Lumex"));
  PSEmulatorHost::Reset();
}

}  // namespace
