// The proxy automation plug-in of the "Corvane Resize" bundle, loaded into our host and
// played on a layered 16-bit RGB document with an alpha channel, against a scripted
// application: it reads the document, answers with 200 % resize parameters, and the
// plug-in replays them through the engine automation as one history step.
#include "ProxyTestSupport.h"
#include "ResizePresetData.h"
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
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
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
  // QApplication keeps references to argc and argv for as long as it lives, so all three are
  // static rather than locals of SetUp. An application object that already exists is left alone,
  // because Qt allows one per process.
  void SetUp() override {
    if (!QCoreApplication::instance()) {
      static int argc = 1;
      static char name[] = "ps_proxy_tests";
      static char* argv[] = {name, nullptr};
      new QApplication(argc, argv);
    }
  }
};
// AddGlobalTestEnvironment takes ownership of the environment, so nothing deletes it here. The
// variable exists to run the registration during static initialisation, before the tests start.
const auto* const gWidgets = ::testing::AddGlobalTestEnvironment(new WidgetsEnvironment);

// The scripted application: what it saw, guarded by mutex.
struct App {
  std::mutex mutex;
  std::condition_variable changed;
  // Retained in OnAppRequest and released in TearDown. Null also means that no run has arrived
  // yet: a second "run_plugin" would be logged in commands but would not replace this connection
  // or leak the first record.
  __ZRServerConnection* connection = nullptr;
  CRunInfo* record = nullptr;  // the run record "run_plugin" brought
  // Each command is appended with a ";" in order of arrival, so comparing the whole string also
  // catches a repeated or unexpected request.
  std::string commands;
  // Set once the play has returned, so that the application thread stops waiting even if
  // "run_plugin" never came.
  bool over = false;
};
App gApp;

// Answers every request, including commands it doesn't know, which get a response with no content
// set. A request without a command leaves the zeroed buffer empty and is logged as a bare ";".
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
      // The connection is used by the application thread after this callback has returned, so it
      // needs a reference of its own.
      ZRServerConnectionRetain(connection);
      gApp.connection = connection;
      gApp.record = new CRunInfo();
      gApp.record->Load(ZRHttpMessageGetContent(request));
    }
  }
  // Called after the lock is gone, so the woken thread can take the mutex at once. It fires for
  // "server_info" too; the waiter's predicate sorts that out.
  gApp.changed.notify_all();
  ZRHttpMessageSendResponse(request, response);
  ZRHttpMessageRelease(response);
  return 0;
}

int32_t OnAppConnection(__ZRServerConnection* connection, __ZRHttpMessage*, void*) {
  // Static, because the connection is handed a pointer to the table and calls through it after
  // this function returns.
  static const ZRServerConnectionCallbacks kCallbacks = {nullptr, &OnAppRequest, nullptr};
  ZRServerConnectionSetCallbacks(connection, &kCallbacks, nullptr);
  return 0;
}

uint32_t Event(const char* id) {
  uint32_t event = 0;
  EXPECT_EQ(PSEmulatorHost::EventFromText(std::string("$") + id, &event), 0);
  return event;
}

class AutomationTest : public ::testing::Test {
 protected:
  // The order matters: the connection callback is in place before listening starts, and the port
  // can be published only after that. Port 0 lets the system pick a free one, which
  // ZRServerGetListeningPort then reports.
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
  // gApp is global and outlives the fixture, so it is put back to its initial state here;
  // otherwise the next test would find an old connection and commands. The retained connection is
  // let go before the server shuts down.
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
  // With 12 by 9 pixels the highest colour value is in plane 2 at x 11, y 8: 16000 + 9900 + 4000 =
  // 29900, which stays below 32768, Photoshop's full 16-bit value.
  const PSEmuContent original = Content(12, 9, 11, true, [](int32_t p, int32_t x, int32_t y) {
    return static_cast<uint32_t>(p * 8000 + x * 900 + y * 500);
  });
  int32_t documentID = 0;
  ASSERT_EQ(PSEmulatorHost::AddDocument(original, u"Layered", &documentID), 0);
  const size_t statesBefore = PSEmulatorHost::CurrentDocument()->history.size();

  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString presetFile = folder.filePath("Big.vtp");
  // The temporary QFile closes at the end of the statement and leaves an empty file. The test
  // checks that its path and type travel, not its contents.
  QFile(presetFile).open(QIODevice::WriteOnly);
  const std::string descriptor =
      QJsonDocument(QJsonArray{QJsonArray{"Path", QJsonObject{{"string", QString::fromUtf8(QUrl::fromLocalFile(presetFile).toEncoded())}}},
                               QJsonArray{"Type", QJsonObject{{"int", 2}}}})
          .toJson(QJsonDocument::Compact)
          .toStdString();

  CFDataRef parameters = resizepreset::Create(12, 9, 2.0);
  ASSERT_NE(parameters, nullptr);
  std::string presetPathSeen;
  int32_t presetTypeSeen = -1;
  int32_t loaded = -1;
  // Plays the application's side while the main thread is busy inside the plug-in. The captured
  // locals are written here and read by the test after join, which makes that access ordered
  // without a lock.
  std::thread application([&] {
    __ZRStream* stream = nullptr;
    {
      std::unique_lock<std::mutex> lock(gApp.mutex);
      gApp.changed.wait(lock, [] { return gApp.connection || gApp.over; });
      // Leaves loaded at -1, so a run that never reached the application shows up as a failed
      // expectation instead of a hang.
      if (!gApp.connection) return;
      stream = ZRServerConnectionGetListeningStream(gApp.connection);
      if (stream) ZRStreamRetain(stream);  // the connection drops its own when the plug-in goes
      char path[1024] = {};
      if (gApp.record->GetPresetPath()) CFStringGetCString(gApp.record->GetPresetPath(), path, sizeof(path), kCFStringEncodingUTF8);
      presetPathSeen = path;
      presetTypeSeen = gApp.record->mPresetType;
    }
    // From here on the mutex is free. Holding it through these calls would block OnAppRequest if
    // another request arrived.
    auto* api = new CProxyPluginAPI();
    api->SetStream(stream);
    __ZRDoc* doc = nullptr;
    loaded = api->GetDocCopy(doc);
    // Loading is tried only after a successful copy, so loaded keeps the first error code.
    if (loaded == 0) loaded = api->LoadDoc(doc, nullptr);
    if (doc) ZRDocRelease(doc);
    auto* record = new CRunInfo();
    record->mProductType = 8;
    record->SetScriptingParams(parameters);
    CRunInfo* reply = nullptr;
    api->RunCompleted(record, reply);
    if (reply) reply->Release();
    api->ResizeDoc(1);
    // The same record serves RunCompleted and ProxyFinished, so it is released after both.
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
    // Changed under the mutex so that the waiting thread cannot miss it between testing its
    // predicate and going to sleep.
    gApp.over = true;
  }
  gApp.changed.notify_all();
  // The join comes before the next fatal assertion. Such an assertion returns from the test, and
  // destroying a thread that is still joinable terminates the process.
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
  // The replay gets a fresh copy of the unresized content, so its result can be compared with the
  // first one byte for byte.
  ASSERT_EQ(PSEmulatorHost::AddDocument(original, u"Again", &copyID), 0);
  int32_t replayed = -1;
  PSEmulatorHost::RunOnMainThread([&] { replayed = PSEmulatorHost::ReplayAction(PSEmulatorHost::RecordedActionCount() - 1, plugInDialogSilent); });
  EXPECT_EQ(replayed, 0);
  {
    std::lock_guard<std::mutex> lock(gApp.mutex);
    // The server is still listening during the replay, so any contact would have lengthened this
    // string.
    EXPECT_EQ(gApp.commands, "server_info;run_plugin;");
  }
  const PSEmuContent& again = PSEmulatorHost::CurrentDocument()->content;
  ASSERT_EQ(again.layers.size(), first.layers.size());
  for (size_t l = 0; l < first.layers.size(); ++l) {
    EXPECT_EQ(again.layers[l].colour.size(), first.layers[l].colour.size());
    // Bounded by both sizes, because the size check above is not fatal and a mismatch must not
    // index past the shorter list.
    for (size_t c = 0; c < first.layers[l].colour.size() && c < again.layers[l].colour.size(); ++c)
      EXPECT_EQ(again.layers[l].colour[c].bytes, first.layers[l].colour[c].bytes) << l << " " << c;
  }
  EXPECT_FALSE(QFile::exists(QDir(supportPath).filePath("ProxyPreset.vtp")));
  CFRelease(parameters);
}

}  // namespace
