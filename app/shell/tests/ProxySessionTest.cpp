// Proxy sessions: the plug-in's preset parts in one block, the layer scan, who may start
// and end a run, and whole runs of the resize module on a document served by a stand-in
// plug-in on a thread of its own, speaking the protocol to the window's server.
#include "AppTestSupport.h"
#include "AppServicesForTests.h"
#include "ZRTestSupport.h"

#include "KLDoc.h"
#include "KLDocMgr.h"
#include "KLMainWindow.h"
#include "KLPlugin.h"
#include "KLPluginMgr.h"
#include "KLProxyMgr.h"
#include "KLSettings.h"
#include "KLShutdownCmd.h"

#include <HBX/HBXPreset.h>
#include <ProxyProtocol/CRemotePluginAPI.h>
#include <ProxyProtocol/CRunInfo.h>
#include <ProxyProtocol/ProxyDictionary.h>
#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRHttpMessage.h>
#include <ZRCore/ZRStream.h>
#include <ZRCore/ZRTile.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRLayer.h>
#include <ZRAppKit/ZRAlertAnswerer.h>
#include <ZRQtBase/ZRQtServerMsg.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <atomic>
#include <functional>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

QString q(CFStringRef s) { return ZRQtStringUtils::createQStringFromCFStringRef(s); }

// Makes a new CFData that the caller must CFRelease. The length comes from the string, so zero
// bytes inside the text are kept.
CFDataRef bytesOf(const std::string& text) {
  return CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(text.data()), static_cast<CFIndex>(text.size()));
}
// A missing part reads as "<null>" and an empty one as "", so the tests can tell a part that is
// absent from one that is there with no bytes.
std::string textOf(CFDataRef data) {
  return data != nullptr ? std::string(reinterpret_cast<const char*>(CFDataGetBytePtr(data)),
                                       static_cast<size_t>(CFDataGetLength(data)))
                         : std::string("<null>");
}
// Writes the value as eight bytes, lowest byte first, the way the block stores its lengths: 20
// becomes 0x14 followed by seven zero bytes. The cast keeps only the low byte of each shifted
// value.
std::string length64(uint64_t value) {
  std::string out;
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
  return out;
}

// ---- Both preset parts in one block -------------------------------------------------------------

TEST(ProxyCombinedData, BothPartsTravelAndComeBackUnchanged) {
  HBXPreset* preset = new HBXPreset();
  // The count is needed because the text holds a zero: 8 bytes of "settings", the zero, then 11
  // more make 20. Without it the string would end after "settings" and the test would no longer
  // show that lengths, not terminators, bound the parts.
  CFDataRef info = bytesOf(std::string("settings\0with a zero", 20));
  CFDataRef extended = bytesOf("recordings");
  preset->setInfo(info);
  preset->setInfoExtended(extended);
  CFDataRef block = KLProxyMgr::createCombinedDataFromPreset(preset);
  ASSERT_NE(nullptr, block);
  // The block is the 8-byte tag, then each part behind its own length: 8 + 8 + 20 + 8 + 10 = 54
  // bytes here, settings first and recordings second.
  EXPECT_EQ(std::string("combined") + length64(20) + std::string("settings\0with a zero", 20) + length64(10) +
                "recordings",
            textOf(block));
  HBXPreset* back = nullptr;
  EXPECT_EQ(0, KLProxyMgr::createPresetFromCombinedData(block, back));
  ASSERT_NE(nullptr, back);
  EXPECT_EQ(textOf(info), textOf(back->info()));
  EXPECT_EQ("recordings", textOf(back->infoExtended()));
  back->Release();
  // Without recordings the settings go alone, as they are.
  preset->setInfoExtended(nullptr);
  // With one part there is no tag and no length, just the settings' bytes. That is why the reader
  // has to accept a block without the tag as plain settings.
  CFDataRef alone = KLProxyMgr::createCombinedDataFromPreset(preset);
  EXPECT_EQ(textOf(info), textOf(alone));
  CFRelease(alone);
  CFRelease(block);
  CFRelease(info);
  CFRelease(extended);
  preset->Release();
}

TEST(ProxyCombinedData, BlocksAreReadOnlyWhereTheirLengthsFit) {
  struct Case {
    const char* name;
    std::string block;
    int32_t result;
    std::string info;
    std::string extended;
  };
  // The largest 64-bit value makes a sum of offset and length wrap. The first part starts at byte
  // 16, and 16 + (2^64 - 1) comes out as 15, which looks as if it were inside the block. A bounds
  // check has to compare the length with the bytes that remain instead.
  const uint64_t huge = ~0ull;
  // A block without the whole tag is taken as settings and succeeds; once the tag is there, both
  // lengths must be present and fit. "First length one past the end" claims 4 bytes where 3
  // follow. In the last wrapping row the second part starts at byte 24, and 24 + (2^64 - 8) wraps
  // to 16, below the block's size of 24.
  const std::vector<Case> cases = {
      {"plain settings", "not combined", 0, "not combined", "<null>"},
      {"shorter than the tag", "comb", 0, "comb", "<null>"},
      {"empty parts", "combined" + length64(0) + length64(0), 0, "", ""},
      {"first length one past the end", "combined" + length64(4) + "abc", -1, "<null>", "<null>"},
      {"second length past the end", "combined" + length64(1) + "a" + length64(2) + "b", -1, "<null>", "<null>"},
      {"no second length", "combined" + length64(1) + "a", -1, "<null>", "<null>"},
      {"a length that wraps", "combined" + length64(huge) + "abc" + length64(0), -1, "<null>", "<null>"},
      {"a second length that wraps", "combined" + length64(0) + length64(huge - 7), -1, "<null>", "<null>"},
      {"only the tag", "combined", -1, "<null>", "<null>"},
  };
  for (const Case& c : cases) {
    CFDataRef block = bytesOf(c.block);
    HBXPreset* preset = nullptr;
    EXPECT_EQ(c.result, KLProxyMgr::createPresetFromCombinedData(block, preset)) << c.name;
    // A preset comes back even when the result is -1, only with neither part set, so the caller
    // has an object to release on failure as well.
    ASSERT_NE(nullptr, preset) << c.name;
    EXPECT_EQ(c.info, textOf(preset->info())) << c.name;
    EXPECT_EQ(c.extended, textOf(preset->infoExtended())) << c.name;
    preset->Release();
    CFRelease(block);
  }
}

// ---- The layers beside the target ---------------------------------------------------------------

TEST(ProxyLayerScan, TheLastLayerBeforeAndAfterTheTargetAreKept) {
  struct Case {
    const char* name;
    std::vector<bool> targets;  // bottom up
    int32_t below;              // indexes, -1 none
    int32_t above;
  };
  // "Below" is the last layer before the first target and "above" is the last layer of the
  // document after it, not the nearest one. With targets at 1 and 3 of five layers the answer is 0
  // and 4: layer 2 lies between the targets and is passed over. Without a target, the top layer
  // counts as below and nothing is above.
  const std::vector<Case> cases = {
      {"target in the middle", {false, false, true, false, false}, 1, 4},
      {"target at the bottom", {true, false, false}, -1, 2},
      {"target on top", {false, false, true}, 1, -1},
      {"only a target", {true}, -1, -1},
      {"no target", {false, false}, 1, -1},
      {"two targets", {false, true, false, true, false}, 0, 4},
  };
  for (const Case& c : cases) {
    __ZRDoc* doc = ZRDocCreateWithParams(ZRRect{0, 0, 8, 8}, kZRColorSpaceRGB, 8, 3, 2, 72.0, 72.0);
    for (bool target : c.targets) ZRDocAddLayerParams(doc, CFSTR("Layer"), ZRRect{0, 0, 8, 8}, target, 0, 0, -1);
    // The scan reports layer IDs while the table holds indexes, so the expected index is turned
    // into the ID of that layer in this document. -1 stands for "none" in both and passes through.
    auto id = [&](int32_t index) { return index < 0 ? -1 : ZRLayerGetID(ZRDocGetLayerAtIndex(doc, index)); };
    // Both start at 0 so that an expected -1 has to be written by the scan itself.
    int32_t below = 0, above = 0;
    KLProxyMgr::recordLayerAboveAndBelow(doc, below, above);
    EXPECT_EQ(id(c.below), below) << c.name;
    EXPECT_EQ(id(c.above), above) << c.name;
    ZRDocRelease(doc);
  }
}

// ---- Requests without a run ---------------------------------------------------------------------

struct Answer {
  bool hasContent = false;
  // -1 means the reply had no such entry, which keeps a missing answer apart from a real 0.
  int32_t inUse = -1;
  int32_t ready = -1;
};

// Hands the request straight to the manager, without a socket. With the default null connection it
// comes from no attached client, which is how the tests play a stranger to the run. The reply is
// written to memory and read back as a client would read it.
Answer ask(KLProxyMgr& manager, const char* cmd, __ZRServerConnection* connection = nullptr,
           CFDictionaryRef content = nullptr) {
  CFStringRef command = CFStringCreateWithCString(nullptr, cmd, kCFStringEncodingUTF8);
  __ZRHttpMessage* request = ZRHttpMessageCreateRequest(CFSTR("plugin_proxy"), command);
  CFRelease(command);
  if (content != nullptr) ZRHttpMessageSetContent(request, content);
  __ZRHttpMessage* response = ZRHttpMessageCreateResponse();
  manager.handleRequest(ZRQtServerMsg(request, response, connection));
  // The reply's entries become its content as it is written.
  CFMutableDataRef bytes = CFDataCreateMutable(nullptr, 0);
  __ZRStream* written = ZRStreamCreateForData(bytes);
  ZRStreamOpen(written);
  ZRHttpMessageWrite(response, written);
  ZRStreamRelease(written);
  __ZRStream* read = ZRStreamCreateForData(bytes);
  ZRStreamOpen(read);
  __ZRHttpMessage* answer = ZRHttpMessageCreate();
  ZRHttpMessageRead(answer, read);
  ZRStreamRelease(read);
  // The buffer goes after both streams made on it have been released.
  CFRelease(bytes);
  Answer out;
  CFDictionaryRef reply = ZRHttpMessageGetContent(answer);
  // An empty dictionary counts as no content, so a bare reply to a refused or unknown command
  // gives false.
  out.hasContent = reply != nullptr && CFDictionaryGetCount(reply) > 0;
  // The entry is looked up before it is read, so a reply without it leaves -1 in place.
  if (reply != nullptr && CFDictionaryGetValue(reply, CFSTR("in_use")) != nullptr)
    out.inUse = proxydict::GetInt(reply, CFSTR("in_use"));
  if (reply != nullptr && CFDictionaryGetValue(reply, CFSTR("ready_to_run")) != nullptr)
    out.ready = proxydict::GetInt(reply, CFSTR("ready_to_run"));
  ZRHttpMessageRelease(answer);
  ZRHttpMessageRelease(response);
  ZRHttpMessageRelease(request);
  return out;
}

TEST(ProxyRequests, WithoutARunNothingButServerInfoAnswersAndNothingEndsTheApplication) {
  apptest::App();
  // A manager of the test's own, apart from the one among the application's services, so that no
  // run or client of another test can show here.
  KLProxyMgr manager{apptest::context()};
  int quits = 0;
  manager.setQuitHandler([&] { ++quits; });
  const Answer info = ask(manager, "server_info");
  EXPECT_EQ(0, info.inUse);
  EXPECT_EQ(0, info.ready);  // no window has finished launching
  // A run record from a client whose listener is not attached is refused.
  CRunInfo* record = new CRunInfo();
  CFDictionaryRef dictionary = record->GetInfoCopy();
  // in_use of 1 is the refusal: the record itself is complete, but the request has no connection
  // behind it to which a listener could belong.
  EXPECT_EQ(1, ask(manager, "run_plugin", nullptr, dictionary).inUse);
  CFRelease(dictionary);
  record->Release();
  EXPECT_FALSE(manager.isRunActive());
  // Commands that need a run and a command nobody knows are treated alike: the reply is empty and
  // no state changes.
  for (const char* cmd : {"proxy_finished", "proxy_cancel", "apply_changes", "get_image_tile", "nonsense"})
    EXPECT_FALSE(ask(manager, cmd).hasContent) << cmd;
  // Gives a quit that was queued, not called directly, the chance to run before the count is
  // checked.
  QCoreApplication::processEvents();
  EXPECT_EQ(0, quits);
  EXPECT_FALSE(manager.isRunActive());
  EXPECT_EQ(1, manager.hostSupportsResize());
  EXPECT_FALSE(manager.applyToTargetLayer());
}

// ---- Whole runs against a stand-in plug-in ------------------------------------------------------

constexpr int kWidth = 70;
constexpr int kHeight = 45;
// Sets how many tiles the load asks for: 70 pixels need columns of 32, 32 and 6, and 45 need rows
// of 32 and 13, so 3 x 2 = 6. Changing the sizes changes the "get_image_tile*6" in the expected
// logs.
constexpr int kTile = 32;

// A pattern that differs by column, row and plane, cut to a byte: x = 10, y = 4, p = 2 gives 30 +
// 20 + 80 = 130, and a sum of 256 starts again at 0.
uint8_t pixel(int x, int y, int p) { return static_cast<uint8_t>((3 * x + 5 * y + 40 * p) & 255); }

// Gives "" for null and for a string that does not fit in 256 bytes with its terminator. An empty
// command matches no branch in plugin() and gets an empty reply.
std::string cString(CFStringRef s) {
  char buffer[256];
  return s != nullptr && CFStringGetCString(s, buffer, sizeof(buffer), kCFStringEncodingUTF8) ? buffer : "";
}

// What the plug-in saw of the run.
struct PluginLog {
  // Held by the plug-in's thread while it writes and by joined(), which tests may call during a
  // run for their failure messages. The plain fields below are read without it, but only after the
  // plug-in's thread has been joined.
  std::mutex mutex;
  std::vector<std::string> commands;  // consecutive repeats folded: "get_image_tile*6"
  // Stays 1 when "proxy_finished" never came, so a run that ended without it differs from success
  // (0) and from a cancel.
  int32_t finishedResult = 1;         // "plugin_result" of "proxy_finished"
  bool completedWithParams = false;   // "run_completed" carried scripting parameters
  int32_t resizeLayerData = -1;

  void add(const std::string& cmd) {
    std::lock_guard<std::mutex> lock(mutex);
    // A plain prefix test would fold "get_image" into "get_image_info", so the character after the
    // prefix must be the end or the '*' of an earlier fold.
    if (!commands.empty() && commands.back().rfind(cmd, 0) == 0 &&
        (commands.back().size() == cmd.size() || commands.back()[cmd.size()] == '*')) {
      // An entry without a star stands for one call. Three tile requests in a row go from
      // "get_image_tile" to "get_image_tile*2" and then "get_image_tile*3".
      const size_t star = commands.back().find('*');
      const int n = star == std::string::npos ? 1 : std::stoi(commands.back().substr(star + 1));
      commands.back() = cmd + "*" + std::to_string(n + 1);
    } else {
      commands.push_back(cmd);
    }
  }
  // Each entry is followed by ';', the last one too, so the expected strings end with it.
  std::string joined() {
    std::lock_guard<std::mutex> lock(mutex);
    std::string out;
    for (const std::string& c : commands) out += c + ";";
    return out;
  }
};

// kCancelDuringLoad: the document, with the plug-in's Cancel sent while the last request of
// the load waits for its answer.
// kHugeDocument: a document of 300000 x 300000 at 16 bits, more than the machine holds.
enum class Serve { kDocument, kNoDocument, kCancelDuringLoad, kHugeDocument };

// The plug-in: connects, asks, sends the record and answers on its listener until
// "proxy_finished" or the end of the stream.
void plugin(uint16_t port, CRunInfo* record, Serve serve, PluginLog& log, std::atomic<int>& state,
            std::atomic<CRemotePluginAPI*>& published, const std::function<void()>& beforeDisconnect) {
  auto* client = new CRemotePluginAPI();
  if (client->ConnectToServer(CFSTR("localhost"), port) != 0) {
    state = -1;
    client->Release();
    return;
  }
  bool inUse = true, ready = false, nonRGB = false;
  // The order matters: the record is sent only when the server says it is free and ready. A
  // failure leaves the client unpublished, so nobody else can be using it when it is released
  // here.
  if (client->GetServerInfo(inUse, ready, nonRGB) != 0 || inUse || !ready || client->RunPlugin(record) != 0) {
    state = -2;
    client->Disconnect();
    client->Release();
    return;
  }
  // Set before the first request is answered. The module cannot become current until the document
  // has been served below, so a test that sees it current also finds this pointer.
  published = client;
  state = 1;
  __ZRStream* listener = client->GetMsgStream();
  for (bool finished = false; !finished;) {
    __ZRHttpMessage* request = ZRHttpMessageCreateRequest(CFSTR(""), CFSTR(""));
    // The end of the stream leaves the loop for the same cleanup as "proxy_finished", so the state
    // reaches 2 either way and the tests tell the two apart by the log.
    if (ZRHttpMessageRead(request, listener) != 0) {
      ZRHttpMessageRelease(request);
      break;
    }
    const std::string cmd = cString(ZRHttpMessageGetParamCmd(request));
    log.add(cmd);
    __ZRHttpMessage* response = ZRHttpMessageCreateResponse();
    CFDictionaryRef content = ZRHttpMessageGetContent(request);
    // With kNoDocument this condition fails and the command falls through to the second
    // "get_image_info" branch further down, which gives no content and stops.
    if (cmd == "get_image_info" && serve != Serve::kNoDocument) {
      const bool huge = serve == Serve::kHugeDocument;
      // At 16 bits in three channels, one full layer of the huge document would take 300000 x
      // 300000 x 6 bytes, about 540 GB. Only its description is sent.
      const int32_t width = huge ? kZRDocMaxDimension : kWidth, height = huge ? kZRDocMaxDimension : kHeight;
      __ZRDoc* doc = ZRDocCreateWithParams(ZRRect{0, 0, width, height}, kZRColorSpaceRGB, huge ? 16 : 8, 3, 2, 72.0, 72.0);
      ZRDocSetInTileWidth(doc, kTile);
      ZRDocSetInTileHeight(doc, kTile);
      ZRDocSetOutTileWidth(doc, kTile);
      ZRDocSetOutTileHeight(doc, kTile);
      ZRDocAddLayerParams(doc, CFSTR("Background"), ZRRect{0, 0, width, height}, true, huge ? 1 : 0, 0, -1);
      CFDictionaryRef info = ZRDocGetInfoCopy(doc);
      ZRHttpMessageSetContent(response, info);
      CFRelease(info);
      ZRDocRelease(doc);
      // The application refuses such a document and ends; this plug-in stops listening
      // (the real one would wait for the application to go).
      if (huge) finished = true;
    } else if (cmd == "get_image_tile") {
      // The request's content describes the tile that is wanted. If it cannot be read, the reply
      // goes out without a tile.
      __ZRTile* wanted = ZRTileCreateWithInfo(content);
      if (wanted != nullptr) {
        const ZRRect r = ZRTileGetBounds(wanted);
        __ZRTile* tile = ZRTileCreateWithParams(r.x, r.y, r.width, r.height, 3, 8, true);
        // Rows are packed without padding and the three planes are interleaved: in a tile 6 wide,
        // plane 0 at x = 2, y = 1 is byte (6 + 2) * 3 = 24. The colour is taken at the document's
        // position, not the tile's, so neighbouring tiles join into one picture.
        auto* bytes = static_cast<uint8_t*>(ZRTileGetDataPtr(tile));
        for (int y = 0; y < r.height; ++y)
          for (int x = 0; x < r.width; ++x)
            for (int p = 0; p < 3; ++p) bytes[(y * r.width + x) * 3 + p] = pixel(r.x + x, r.y + y, p);
        CFDictionaryRef info = ZRTileGetInfoCopy(tile);
        ZRHttpMessageSetContent(response, info);
        CFRelease(info);
        ZRTileRelease(tile);
        ZRTileRelease(wanted);
      }
    } else if (cmd == "get_color_profile") {
      if (serve == Serve::kCancelDuringLoad) {
        std::atomic<int32_t> sent{1};
        std::thread cancel([client, &sent] { sent = client->ProxyCancel(); });
        // Joining before the reply below makes sure the cancel has gone out while the application
        // still waits for the profile. It also fixes the place of "(cancel sent)" in the log,
        // right after "get_color_profile".
        cancel.join();
        log.add(sent.load() == 0 ? "(cancel sent)" : "(cancel failed)");
      }
      __ZRColorProfile* profile = ZRColorProfileCreateStandard(kZRColorProfileSRGB);
      CFDictionaryRef info = profile != nullptr ? ZRColorProfileGetInfoCopy(profile) : nullptr;
      if (info != nullptr) {
        ZRHttpMessageSetContent(response, info);
        CFRelease(info);
      }
      if (profile != nullptr) ZRColorProfileRelease(profile);
    } else if (cmd == "run_completed" && content != nullptr) {
      // This lock is held to the end of the branch. log.add() takes the same mutex, which is not
      // recursive, so it must not be called from here.
      std::lock_guard<std::mutex> lock(log.mutex);
      log.completedWithParams = CFDictionaryGetValue(content, CFSTR("plugin_scripting_params")) != nullptr;
      // The scripting parameters are returned in the reply, as the application sent them.
      ZRHttpMessageSetContent(response, content);
    } else if (cmd == "resize_doc") {
      std::lock_guard<std::mutex> lock(log.mutex);
      log.resizeLayerData = ZRHttpMessageGetParamInt(request, CFSTR("resize_layer_data"));
    } else if (cmd == "get_image_info") {
      // Without a document to give, this plug-in stops listening (the real one would wait
      // for the application to go).
      finished = true;
    } else if (cmd == "proxy_finished") {
      std::lock_guard<std::mutex> lock(log.mutex);
      log.finishedResult = content != nullptr ? proxydict::GetInt(content, CFSTR("plugin_result")) : 1;
      finished = true;
    }
    // Every request that was read gets a reply, even one with no branch above, such as
    // "begin_image_transaction", and also the one that ends the loop. The application waits for
    // each answer.
    ZRHttpMessageWrite(response, listener);
    ZRHttpMessageRelease(response);
    ZRHttpMessageRelease(request);
  }
  // Cleared first, so that no new user picks up the client. One that already holds it is waited
  // for by beforeDisconnect, and only then is the client disconnected and released.
  published = nullptr;
  // Whoever else used the client is done with it before it goes.
  beforeDisconnect();
  client->Disconnect();
  client->Release();
  // Set last, so a test that sees 2 knows the client is gone and that joining the thread will not
  // block on the server.
  state = 2;
}

// Runs the event loop between checks, for up to 20 ms at a time. The window's server is served
// from this thread, so a plain blocking wait would leave the plug-in without answers. A condition
// that already holds returns at once, without handling events.
template <typename Condition>
bool waitUntil(Condition condition, int milliseconds = 60000) {
  QElapsedTimer clock;
  clock.start();
  while (!condition()) {
    if (clock.hasExpired(milliseconds)) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// Each test gets a window with its server on this thread, the plug-in on mClient and, where
// needed, a second sender on mCancel. Tests wait with waitUntil() or pluginEnded() before they
// join, because the plug-in needs this thread's events to get to its end.
class ProxySession : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    apptest::clearProductFiles();
    KLSettings::destroySharedInstance();
    mWindow = std::make_unique<KLMainWindow>(apptest::context());
    ASSERT_EQ(0, mWindow->initialize());
    ASSERT_NE(0, mWindow->serverPort());
    // Without this, "server_info" reports that the application is not ready and the plug-in gives
    // up with state -2.
    mWindow->setLaunchFinished(true);
    // Counts the quits in place of ending the test process.
    apptest::services().proxyMgr().setQuitHandler([this] { ++mQuits; });
  }
  void TearDown() override {
    // The plug-in's thread goes first because it may itself join mCancel before it disconnects;
    // joining the two the other way round could have two threads join mCancel at once.
    if (mClient.joinable()) mClient.join();
    if (mCancel.joinable()) mCancel.join();
    // The handler captures this fixture, so it is taken out before the fixture goes. Documents are
    // then closed without a save question, and the window's shutdown steps run while the window
    // still exists.
    apptest::services().proxyMgr().setQuitHandler({});
    apptest::services().docMgr().closeAll(kKLCloseWithoutSaving);
    KLShutdownCmd command;
    mWindow->addShutdownSteps(command);
    command.execute();
    mWindow.reset();
    KLSettings::destroySharedInstance();
  }
  // A record for the resize product's module, as the automation plug-in sends it.
  static CRunInfo* resizeRecord() {
    // The caller owns the record. plugin() uses it without a reference of its own, so it is
    // released only after the plug-in's thread has been joined.
    auto* record = new CRunInfo();
    record->SetHBXPluginID(kZRHBXPluginIDKestinResize);
    record->mProductType = 8;
    return record;
  }
  void start(CRunInfo* record, Serve serve) {
    // mClient must not be joinable here, since assigning to a running std::thread ends the
    // process; tests with several cases join it at the end of each. The record and the mode are
    // captured by value because start() returns while the thread is still working.
    mClient = std::thread([this, record, serve] { plugin(mWindow->serverPort(), record, serve, mLog, mState, mPlugin, [this] {
        if (mCancel.joinable()) mCancel.join();
      });
    });
  }
  // A module counts as started only when no plug-in events are pending, so a test does not act in
  // the middle of a switch.
  static bool resizeCurrent() {
    KLPlugin* current = KLPluginMgr::sharedInstance()->currentPlugin();
    return current != nullptr && current->info().pluginID == q(kZRHBXPluginIDKestinResize) &&
           KLPluginMgr::sharedInstance()->pendingEventCount() == 0;
  }
  // Waits for the plug-in's end, serving the window meanwhile.
  bool pluginEnded() { return waitUntil([this] { return mState.load() == 2 || mState.load() < 0; }); }

  std::unique_ptr<KLMainWindow> mWindow;
  std::thread mClient;
  PluginLog mLog;
  // 0 before the start, 1 once the run is accepted, 2 when the client is gone; -1 when there was
  // no connection and -2 when the server was busy, not ready or the run could not be sent.
  std::atomic<int> mState{0};
  std::atomic<CRemotePluginAPI*> mPlugin{nullptr};  // the plug-in's client while it runs
  std::thread mCancel;  // sends the plug-in's "proxy_cancel"; joined before the client goes
  int mQuits = 0;
};

const char* kLoad =
    "get_image_info;begin_image_transaction;get_image_tile*6;end_image_transaction;get_color_profile;";

TEST_F(ProxySession, DoneInTheResizeModuleSendsTheRecordAndTheResizeThenEndsTheApplication) {
  CRunInfo* record = resizeRecord();
  start(record, Serve::kDocument);
  ASSERT_TRUE(waitUntil([this] { return resizeCurrent() || mState.load() < 0; })) << mLog.joined();
  ASSERT_TRUE(resizeCurrent()) << "state " << mState.load();
  KLProxyMgr* proxy = &apptest::services().proxyMgr();
  EXPECT_TRUE(proxy->isRunActive());
  EXPECT_TRUE(mWindow->isProxyRunActive());
  EXPECT_EQ(1, apptest::services().docMgr().count());
  KLDoc* doc = apptest::services().docMgr().current();
  ASSERT_NE(nullptr, doc);
  EXPECT_EQ(kWidth, doc->canvasRect().width);
  EXPECT_EQ(kHeight, doc->canvasRect().height);

  // While the run lasts, nobody else starts one, ends it or is told the application is free.
  CFDictionaryRef other = record->GetInfoCopy();
  EXPECT_EQ(1, ask(*proxy, "run_plugin", nullptr, other).inUse);
  CFRelease(other);
  EXPECT_EQ(1, ask(*proxy, "server_info").inUse);
  ask(*proxy, "proxy_finished");
  ask(*proxy, "proxy_cancel");
  // Another client of this user, connected as the plug-in is, is refused the same way.
  CRunInfo* const running = proxy->runRecord();
  std::atomic<int> intruded{0};
  const uint16_t port = mWindow->serverPort();
  // On a thread of its own, because this one has to serve the window while the second client waits
  // for replies.
  std::thread intruder([&intruded, port] {
    auto* second = new CRemotePluginAPI();
    if (second->ConnectToServer(CFSTR("localhost"), port) == 0) {
      CRunInfo* another = resizeRecord();
      // A 0 from these calls does not mean they were granted. The refusal shows in the checks
      // below: no quit, the module still current and the same run record.
      const bool sent = second->ProxyFinished() == 0 && second->ProxyCancel() == 0 &&
                        second->ProxyApplyChanges() == 0 && second->RunPlugin(another) == 0;
      another->Release();
      second->Disconnect();
      intruded = sent ? 1 : -1;
    } else {
      intruded = -1;
    }
    second->Release();
  });
  EXPECT_TRUE(waitUntil([&intruded] { return intruded.load() != 0; }));
  intruder.join();
  EXPECT_EQ(1, intruded.load());
  QCoreApplication::processEvents();
  EXPECT_EQ(0, mQuits);
  EXPECT_TRUE(resizeCurrent());
  EXPECT_EQ(running, proxy->runRecord());

  // Starts the same path as Done: the settings go back first, then the resize, then the result, in
  // the order the log must show.
  KLPluginMgr::sharedInstance()->exitPlugin(kHBXExitModeApply);
  ASSERT_TRUE(pluginEnded());
  mClient.join();
  EXPECT_EQ(std::string(kLoad) + "run_completed;resize_doc;proxy_finished;", mLog.joined());
  EXPECT_EQ(0, mLog.finishedResult);
  EXPECT_EQ(1, mLog.resizeLayerData);
  EXPECT_TRUE(mLog.completedWithParams) << "the module's settings go back for the replay";
  // The plug-in can be done before the module's exit is fully handled here, so the remaining
  // events are run before the quit and the closed document are checked.
  EXPECT_TRUE(waitUntil([] { return KLPluginMgr::sharedInstance()->pendingEventCount() == 0; }));
  EXPECT_EQ(1, mQuits);
  EXPECT_EQ(0, apptest::services().docMgr().count());
  EXPECT_FALSE(proxy->isRunActive());
  EXPECT_FALSE(mWindow->isProxyRunActive());
  EXPECT_TRUE(proxy->runModuleID().isEmpty());
  record->Release();
}

TEST_F(ProxySession, ThePluginsCancelAndApplyRequestsEndTheRunAsAsked) {
  struct Case {
    const char* name;
    bool apply;           // "apply_changes", else "proxy_cancel"
    const char* answer;   // the button pressed in the save question
    std::string ends;     // what the plug-in hears after the load
    int32_t finished;
  };
  // A cancel ends the run with no question. Apply asks whether to save: "Save" sends the same
  // sequence as Done, and "Cancel" in that question gives the run up with the canceled result.
  const std::vector<Case> cases = {
      {"cancel", false, "", "proxy_finished;", CRunInfo::kCanceledResult},
      {"apply, saved", true, "Save", "run_completed;resize_doc;proxy_finished;", 0},
      {"apply, not saved", true, "Cancel", "proxy_finished;", CRunInfo::kCanceledResult},
  };
  for (const Case& c : cases) {
    std::vector<ZRAlertRequest> questions;
    // Finds the button by its text; a question without that button gets -1. The lambda refers to
    // this case's variables, so it is removed again before the case ends.
    ZRAlertAnswerer::setAnswerer([&](const ZRAlertRequest& request) {
      questions.push_back(request);
      return static_cast<int>(request.buttons.indexOf(QString::fromLatin1(c.answer)));
    });
    // The cases share one window and one log, so the traces of the case before are cleared. No
    // lock is needed, as no plug-in thread is running at this point.
    mLog.commands.clear();
    mLog.finishedResult = 1;
    mState = 0;
    mQuits = 0;
    CRunInfo* record = resizeRecord();
    start(record, Serve::kDocument);
    ASSERT_TRUE(waitUntil([this] { return resizeCurrent() || mState.load() < 0; })) << c.name << ": " << mLog.joined();
    // The plug-in's request comes on its command stream while its listener waits.
    CRemotePluginAPI* client = mPlugin.load();
    ASSERT_NE(nullptr, client) << c.name;
    std::atomic<int32_t> sent{1};
    const bool apply = c.apply;
    mCancel = std::thread([client, apply, &sent] { sent = apply ? client->ProxyApplyChanges() : client->ProxyCancel(); });
    ASSERT_TRUE(pluginEnded()) << c.name;
    // Before it disconnects, plugin() joins mCancel, so after this join both threads are done and
    // `sent`, a local they refer to, holds its final value.
    mClient.join();
    ZRAlertAnswerer::setAnswerer({});
    EXPECT_EQ(0, sent.load()) << c.name;
    EXPECT_EQ(std::string(kLoad) + c.ends, mLog.joined()) << c.name;
    EXPECT_EQ(c.finished, mLog.finishedResult) << c.name;
    // (The module's own welcome on its first start is answered too.)
    size_t saveQuestions = 0;
    for (const ZRAlertRequest& question : questions)
      if (question.text.startsWith(QStringLiteral("Do you want to save changes you made in the document"))) ++saveQuestions;
    EXPECT_EQ(c.apply ? 1u : 0u, saveQuestions) << c.name;
    EXPECT_TRUE(waitUntil([] { return KLPluginMgr::sharedInstance()->pendingEventCount() == 0; })) << c.name;
    EXPECT_EQ(1, mQuits) << c.name;
    EXPECT_EQ(0, apptest::services().docMgr().count()) << c.name;
    EXPECT_FALSE(apptest::services().proxyMgr().isRunActive()) << c.name;
    record->Release();
  }
}

TEST_F(ProxySession, ACancelWhileTheDocumentLoadsEndsTheRunOnceItHasLoaded) {
  CRunInfo* record = resizeRecord();
  start(record, Serve::kCancelDuringLoad);
  ASSERT_TRUE(pluginEnded()) << mLog.joined();
  mClient.join();
  // The cancel does not break the load off: the profile is still answered, and then the run ends
  // without "run_completed" or "resize_doc".
  EXPECT_EQ("get_image_info;begin_image_transaction;get_image_tile*6;end_image_transaction;get_color_profile;"
            "(cancel sent);proxy_finished;",
            mLog.joined());
  EXPECT_EQ(CRunInfo::kCanceledResult, mLog.finishedResult);
  EXPECT_TRUE(waitUntil([] { return KLPluginMgr::sharedInstance()->pendingEventCount() == 0; }));
  EXPECT_FALSE(resizeCurrent());
  EXPECT_EQ(1, mQuits);
  EXPECT_EQ(0, apptest::services().docMgr().count());
  EXPECT_FALSE(apptest::services().proxyMgr().isRunActive());
  record->Release();
}

TEST_F(ProxySession, ARunThatCannotStartItsModuleEndsTheApplication) {
  struct Case {
    const char* name;
    Serve serve;
    std::string params;  // scripting parameters, none when empty
    std::string commands;
    int32_t finished;  // the result "proxy_finished" carries; 1 when it is not sent
    size_t alerts;
  };
  // The first two rows fail on the document: one alert, and no "proxy_finished", so the result
  // stays 1. In the last row the document loads, but the parameters claim 99 bytes where one
  // follows, so the run is canceled without an alert.
  const std::vector<Case> cases = {
      {"no document", Serve::kNoDocument, "", "get_image_info;", 1, 1},
      // Refused before any image is made for it: no tile is ever asked for.
      {"a document more than the machine holds", Serve::kHugeDocument, "", "get_image_info;", 1, 1},
      {"unreadable scripting parameters", Serve::kDocument, "combined" + length64(99) + "x",
       std::string(kLoad) + "proxy_finished;", CRunInfo::kCanceledResult, 0},
  };
  for (const Case& c : cases) {
    apptest::ScopedAnswerer answerer({0});
    mLog.commands.clear();
    mLog.finishedResult = 1;
    mState = 0;
    mQuits = 0;
    CRunInfo* record = resizeRecord();
    if (!c.params.empty()) {
      CFDataRef params = bytesOf(c.params);
      record->SetScriptingParams(params);
      CFRelease(params);
      record->mDisplayOption = 2;
      // Kept only when runs may start from the last used settings.
      KLSettings::sharedInstance()->setPhotoshopStartWithLastUsedSettings(true);
    }
    start(record, c.serve);
    // Waits for the quit, not for the module, which never becomes current in these cases.
    ASSERT_TRUE(waitUntil([this] { return mQuits > 0 || mState.load() < 0; })) << c.name << ": " << mLog.joined();
    // Protects the read of the first request; a missing alert is reported by the count below.
    if (c.alerts > 0 && !answerer.requests.empty()) {
      EXPECT_EQ(QStringLiteral("The document failed to load."), answerer.requests[0].text) << c.name;
    }
    ASSERT_TRUE(pluginEnded()) << c.name;
    mClient.join();
    EXPECT_EQ(c.commands, mLog.joined()) << c.name;
    EXPECT_EQ(c.finished, mLog.finishedResult) << c.name;
    EXPECT_EQ(c.alerts, answerer.requests.size()) << c.name;
    EXPECT_EQ(1, mQuits) << c.name;
    EXPECT_EQ(0, apptest::services().docMgr().count()) << c.name;
    EXPECT_FALSE(apptest::services().proxyMgr().isRunActive()) << c.name;
    EXPECT_FALSE(resizeCurrent()) << c.name;
    record->Release();
  }
}

}  // namespace
