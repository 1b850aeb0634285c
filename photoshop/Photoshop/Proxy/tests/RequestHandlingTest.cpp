// The application's requests during a proxy run, from a scripted peer: a request server
// of our own stands in for the application, the controller connects to it, and the
// peer sends requests on the controller's listener connection while the main thread
// turns a modal loop as the wait dialog would.
#include "ProxyTestSupport.h"

#include <PSProxy/CPSCtrlr.h>

#include <ProxyProtocol/ProxyDictionary.h>

#include <ZRCore/ZRHttpMessage.h>
#include <ZRCore/ZRServer.h>
#include <ZRCore/ZRStream.h>
#include <ZRCore/ZRTile.h>
#include <ZRCore/ZRUtils.h>
#include <ZRDocument/ZRChannel.h>
#include <ZRDocument/ZRLayer.h>

#include <QtCore/QEventLoop>
#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

using namespace proxytest;

namespace {

// The wait dialog of the tests: runs a loop, records what the handlers report, and lets a
// test press Cancel from inside the loop.
class RecordingDialog : public CPSWaitDialog {
 public:
  // Queues `shown` with a zero timer, so it runs only once exec() turns the loop. `loop` is set
  // before that, so a Stop or Cancel made from inside `shown` already finds a loop to quit.
  int32_t Run(const char*, const std::function<void()>& shown) override {
    QEventLoop running;
    loop = &running;
    value = 0;
    QTimer::singleShot(0, &running, shown);
    running.exec();
    loop = nullptr;
    return value;
  }
  // Records the call before it quits the loop, so the event list keeps the order in which the
  // controller acted. With no loop running only the event and the value are kept, and the next Run
  // resets the value to 0.
  void Stop(int32_t stopValue) override {
    events.push_back("stop " + std::to_string(stopValue));
    value = stopValue;
    if (loop) loop->quit();
  }
  // The user's Cancel: the loop ends with 0.
  void Cancel() {
    events.push_back("cancel");
    value = 0;
    if (loop) loop->quit();
  }
  void BeginProgress(int32_t maximum) override { events.push_back("begin " + std::to_string(maximum)); }
  void UpdateProgress(int32_t progress) override { events.push_back("update " + std::to_string(progress)); }
  void EndProgress() override { events.push_back("end"); }
  std::vector<std::string> events;
  int32_t value = 0;
  // Points at a local of Run, so it is non-null only while that call is on the stack.
  QEventLoop* loop = nullptr;
};

// The application's end of the run: the server and, once the plug-in attached its
// listener, that connection. `mutex` guards `connection`.
struct Peer {
  // OnRequest runs on the server's thread and takes this lock for `commands`, `inUse` and the hook
  // as well, not just for the connection.
  std::mutex mutex;
  std::condition_variable changed;
  __ZRServerConnection* connection = nullptr;
  bool abandoned = false;     // the run ended without reaching the peer
  std::string commands;       // what the plug-in sent on its command connection
  std::function<void()> onRunPlugin;  // run on the server's thread at "run_plugin"
  bool inUse = false;         // "server_info" says a document is open
};
// Global because the server callbacks are plain functions registered with a null context. TearDown
// puts its fields back, so one test's commands or hook do not reach the next.
Peer gPeer;

// Logs every command with a trailing semicolon, so a test can compare a whole conversation as one
// string, such as "server_info;run_plugin;proxy_cancel;". A request without a command adds just
// ";". Commands other than "server_info" get a response with no content set here.
int32_t OnRequest(__ZRServerConnection* connection, __ZRHttpMessage* request, void*) {
  __ZRHttpMessage* response = ZRHttpMessageCreateResponse();
  CFStringRef cmd = ZRHttpMessageGetParamCmd(request);
  char text[64] = {};
  if (cmd) CFStringGetCString(cmd, text, sizeof(text), kCFStringEncodingUTF8);
  std::function<void()> hook;
  {
    std::lock_guard<std::mutex> lock(gPeer.mutex);
    gPeer.commands += std::string(text) + ";";
    if (std::string(text) == "server_info") {
      ZRHttpMessageSetContentInt(response, CFSTR("in_use"), gPeer.inUse ? 1 : 0);
      ZRHttpMessageSetContentInt(response, CFSTR("ready_to_run"), 1);
    }
    // Only the first "run_plugin" is taken: it keeps the connection with a reference that TearDown
    // gives back, and a later one neither replaces it nor runs the hook again.
    if (std::string(text) == "run_plugin" && !gPeer.connection) {
      ZRServerConnectionRetain(connection);
      gPeer.connection = connection;
      hook = gPeer.onRunPlugin;
    }
  }
  gPeer.changed.notify_all();
  // Called on a copy after the lock is released, so a hook may take the mutex itself. The plug-in
  // has no answer to "run_plugin" yet at this point, because the response goes out afterwards.
  if (hook) hook();
  ZRHttpMessageSendResponse(request, response);
  ZRHttpMessageRelease(response);
  return 0;
}

int32_t OnCreate(__ZRServerConnection* connection, __ZRHttpMessage*, void*) {
  // Static, so the table outlives this call and can serve every connection.
  static const ZRServerConnectionCallbacks kCallbacks = {nullptr, &OnRequest, nullptr};
  ZRServerConnectionSetCallbacks(connection, &kCallbacks, nullptr);
  return 0;
}

// One request of the peer: the reply's content (+1, may be null); `sent` is false when
// the exchange failed.
CFDictionaryRef Send(__ZRStream* stream, const char* cmd, const std::map<std::string, int32_t>& params,
                     CFDictionaryRef content, bool* sent = nullptr) {
  CFStringRef command = CFStringCreateWithCString(nullptr, cmd, kCFStringEncodingUTF8);
  __ZRHttpMessage* request = ZRHttpMessageCreateRequest(CFSTR("plugin_proxy"), command);
  CFRelease(command);
  for (const auto& [name, value] : params) {
    CFStringRef key = CFStringCreateWithCString(nullptr, name.c_str(), kCFStringEncodingUTF8);
    ZRHttpMessageAddParamInt(request, key, value);
    CFRelease(key);
  }
  if (content) ZRHttpMessageSetContent(request, content);
  __ZRHttpMessage* response = ZRHttpMessageCreate();
  // A failed write skips the read, which would otherwise wait for a reply to a request that never
  // went out.
  bool ok = ZRHttpMessageWrite(request, stream) == 0 && ZRHttpMessageRead(response, stream) == 0;
  CFDictionaryRef body = ok ? ZRHttpMessageGetContent(response) : nullptr;
  // The content belongs to the response released just below, so the caller's reference has to be
  // taken first.
  if (body) CFRetain(body);
  ZRHttpMessageRelease(request);
  ZRHttpMessageRelease(response);
  if (sent) *sent = ok;
  return body;
}

// Consumes the reply. A failed exchange or an empty reply gives -9999, which matches none of the
// codes the tests expect (0, -1, 1005, 1006) and so shows up as a failure.
int32_t ResultOf(CFDictionaryRef reply) {
  const int32_t result = reply ? proxydict::GetInt(reply, CFSTR("result")) : -9999;
  if (reply) CFRelease(reply);
  return result;
}

// Builds a tile description, +1 to the caller, whose row and column sizes agree with its width and
// depth unless `rowBytesDelta` skews them. For 4 planes of 8 bits and width 2, colbytes is 4 and
// rowbytes 8; for 16 bits and width 5 they are 8 and 40.
CFMutableDictionaryRef TileInfo(int32_t x, int32_t y, int32_t width, int32_t height, int32_t depth, int32_t planes,
                                int64_t rawBytes, int32_t rowBytesDelta = 0, uint8_t fill = 0) {
  CFMutableDictionaryRef info = proxydict::CreateMutable();
  proxydict::SetInt(info, CFSTR("tile_x"), x);
  proxydict::SetInt(info, CFSTR("tile_y"), y);
  proxydict::SetInt(info, CFSTR("tile_width"), width);
  proxydict::SetInt(info, CFSTR("tile_height"), height);
  proxydict::SetInt(info, CFSTR("depth"), depth);
  proxydict::SetInt(info, CFSTR("colbytes"), depth / 8 * planes);
  proxydict::SetInt(info, CFSTR("rowbytes"), depth / 8 * planes * width + rowBytesDelta);
  // A negative count leaves "raw" out altogether, as for a request that reads a tile; 0 still adds
  // the key with empty data.
  if (rawBytes >= 0) {
    std::vector<uint8_t> bytes(static_cast<size_t>(rawBytes), fill);
    CFDataRef raw = CFDataCreate(nullptr, bytes.data(), static_cast<CFIndex>(bytes.size()));
    CFDictionarySetValue(info, CFSTR("raw"), raw);
    CFRelease(raw);
  }
  return info;
}

// The content of a "begin_image_transaction", +1 to the caller. With null `channels` the "channel"
// key is absent rather than empty.
CFMutableDictionaryRef Transaction(int32_t transaction, int32_t type, int32_t layerID, CFArrayRef channels) {
  CFMutableDictionaryRef content = proxydict::CreateMutable();
  proxydict::SetInt(content, CFSTR("transaction_type"), transaction);
  proxydict::SetInt(content, CFSTR("type"), type);
  proxydict::SetInt(content, CFSTR("layer_id"), layerID);
  if (channels) CFDictionarySetValue(content, CFSTR("channel"), channels);
  return content;
}

// A fingerprint for comparing the host document before and after a run. It covers the plane bytes
// in order, the mask flags, the mode and the number of layers; a change to anything else in the
// document does not show in it.
uint64_t HashOf(const PSEmuContent& content) {
  uint64_t hash = 1469598103934665603ull;
  auto mix = [&hash](const PSEmuPlane& plane) {
    for (uint8_t byte : plane.bytes) hash = (hash ^ byte) * 1099511628211ull;
  };
  for (const PSEmuLayer& layer : content.layers) {
    for (const PSEmuPlane& plane : layer.colour) mix(plane);
    mix(layer.transparency);
    mix(layer.mask);
    // The flag is mixed in by itself, so a layer that gains a mask without any bytes still changes
    // the hash.
    hash = (hash ^ static_cast<uint64_t>(layer.hasMask)) * 1099511628211ull;
  }
  for (const PSEmuAlpha& alpha : content.alphas) mix(alpha.plane);
  return hash ^ (static_cast<uint64_t>(content.mode) << 56) ^ content.layers.size();
}

// A test opens a document, lets RunWithPeer do the whole run and then looks at the host, the
// dialog's events and the commands the peer saw. SetUp leaves the controller configured but not
// started, so a test can still replace its timing, launcher or owner lookup before the run.
class RequestHandlingTest : public HiddenPluginFixture {
 protected:
  void SetUp() override {
    HiddenPluginFixture::SetUp();
    mServer = ZRServerCreate();
    ASSERT_EQ(ZRServerInitialize(mServer), 0);
    ZRServerSetConnectionCreateCB(mServer, &OnCreate, nullptr);
    // The port is not fixed here; RunWithPeer asks the server for the one it listens on and
    // publishes that.
    ASSERT_EQ(ZRServerStartListening(mServer, kZRServerListenLoopback, 0), 0);
    mRecord = new CRunInfo();
    mRecord->SetHostKey(CFSTR("Corvane Lumex"));
    CFStringRef filter = CFStringCreateWithCString(nullptr, kHiddenFilterID, kCFStringEncodingUTF8);
    CFStringRef selection = CFStringCreateWithCString(nullptr, kHiddenSelectionID, kCFStringEncodingUTF8);
    mRecord->SetHiddenFilterID(filter);
    mRecord->SetHiddenSelectionID(selection);
    CFRelease(filter);
    CFRelease(selection);
    mRecord->mSelectionDoc = 1;
    mRecord->mProductType = 8;
    mRecord->AddPlugin(nullptr, CFSTR("com.mavrelsoftware.hbx.kestinresizestandalone.11.plugin"), 3);
    mCtrlr = new CPSCtrlr();
    // Short waits and few attempts, so that a test in which no application can be reached ends in
    // milliseconds instead of holding up the suite.
    CPSCtrlr::Timing fast;
    fast.attemptMs = 1;
    fast.attempts = 3;
    fast.pollMs = 1;
    fast.readyLimitMs = 1000;
    mCtrlr->SetTiming(fast);
    // Removes server data an earlier run left under this host key. Without this, a test that
    // publishes no server could still find one.
    ZRUtilsDeleteServerData(CFSTR("Corvane Lumex"));
  }
  void TearDown() override {
    // The controller goes first, while the server it may be connected to still exists; the peer's
    // connection follows and the server itself comes last.
    mCtrlr->Release();
    mRecord->Release();
    {
      std::lock_guard<std::mutex> lock(gPeer.mutex);
      if (gPeer.connection) ZRServerConnectionRelease(gPeer.connection);
      gPeer.connection = nullptr;
      gPeer.abandoned = false;
      gPeer.commands.clear();
      gPeer.onRunPlugin = nullptr;
      gPeer.inUse = false;
    }
    ZRServerShutdown(mServer);
    ZRServerSetConnectionCreateCB(mServer, nullptr, nullptr);
    ZRServerRelease(mServer);
    HiddenPluginFixture::TearDown();
  }

  // Starts the run on the open document and runs it with the wait dialog: the
  // controller finds our server through the server-data file; `peer` talks on the
  // listener connection from its own thread once "run_plugin" came. Run's result.
  int32_t RunWithPeer(const std::function<void(__ZRStream*)>& peer, bool publishServer = true) {
    // Stays -9999 when the run never gets as far as Run, so a failed start cannot pass for a
    // result of 0 or -128.
    int32_t ended = -9999;
    if (publishServer) {
      EXPECT_EQ(ZRUtilsWriteServerData(CFSTR("Corvane Lumex"), ZRServerGetListeningPort(mServer)), 0);
    }
    PSEmulatorHost::RunOnMainThread([&] {
      bool go = false;
      EXPECT_EQ(mCtrlr->Startup(mRecord, go), 0);
      EXPECT_TRUE(go);
      // Leaves before the thread exists, so there is nothing to wake or join on this path.
      if (HasFailure()) return;
      Prepare();
      mCtrlr->SetWaitDialog(&mDialog);
      // The peer needs a thread of its own because Run keeps the main thread inside the dialog's
      // loop until the run is over.
      std::thread application([&] {
        __ZRStream* stream = nullptr;
        {
          std::unique_lock<std::mutex> lock(gPeer.mutex);
          // Waits for whichever comes first: the listener connection, or the end of a run that
          // never sent "run_plugin". The predicate is tested under the lock, so a notification
          // sent before the wait began is not missed.
          gPeer.changed.wait(lock, [] { return gPeer.connection || gPeer.abandoned; });
          // Our own reference: the connection drops its stream when the plug-in goes.
          if (gPeer.connection) stream = ZRServerConnectionGetListeningStream(gPeer.connection);
          if (stream) ZRStreamRetain(stream);
        }
        if (stream) {
          peer(stream);
          ZRStreamRelease(stream);
        }
      });
      ended = mCtrlr->Run();
      {
        // Set after every run, but it matters only when no connection came: it then wakes the
        // thread, which finds no stream and returns without calling `peer`.
        std::lock_guard<std::mutex> lock(gPeer.mutex);
        gPeer.abandoned = true;
      }
      gPeer.changed.notify_all();
      // The thread uses `peer` and the test's locals by reference, so it must end before this
      // returns. After the join a test can read what its peer collected without a lock.
      application.join();
    });
    return ended;
  }

  // The document's first layer and its channels as dirty channel dictionaries, read on
  // the main thread before the peer starts.
  void Prepare() {
    __ZRLayer* layer = ZRDocGetLayerAtIndex(mCtrlr->GetDocument(), 0);
    ASSERT_NE(layer, nullptr);
    mLayerID = ZRLayerGetID(layer);
    CFMutableArrayRef infos = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
    CFArrayRef channels = ZRLayerGetChannels(layer);
    for (CFIndex i = 0; i < CFArrayGetCount(channels); ++i) {
      auto* channel = static_cast<CImageChannel*>(const_cast<void*>(CFArrayGetValueAtIndex(channels, i)));
      // The channel is dirty only while its description is copied, so the dictionary says dirty
      // but the document's own channel is clean again when the run starts.
      ZRChannelSetDirty(channel, true);
      CFDictionaryRef info = ZRChannelGetInfoCopy(channel);
      CFArrayAppendValue(infos, info);
      CFRelease(info);
      ZRChannelSetDirty(channel, false);
    }
    // Passes the array's one reference to the member; the tests release it as their last step.
    mDirtyChannels = infos;
  }

  // Content for "proxy_finished", taken from a throwaway run record so that it has the layout
  // GetInfoCopy gives a real one. +1 to the caller.
  CFDictionaryRef Finished(int32_t pluginResult) {
    CRunInfo* record = new CRunInfo();
    record->mPluginResult = pluginResult;
    CFDictionaryRef info = record->GetInfoCopy();
    record->Release();
    return info;
  }

  __ZRServer* mServer = nullptr;
  CRunInfo* mRecord = nullptr;
  CPSCtrlr* mCtrlr = nullptr;
  RecordingDialog mDialog;
  // The ID in the controller's document, set by Prepare. The host's own layer is looked up
  // separately, as ID 2.
  int32_t mLayerID = 0;
  CFArrayRef mDirtyChannels = nullptr;
};

// Sends one malformed tile after another inside an open transaction, then a valid one, and expects
// the refusals to leave the transaction usable. A tile request before the transaction begins gets
// 1005, while a bad tile gets 1006.
TEST_F(RequestHandlingTest, PeerTilesAreCheckedBeforeAnythingIsWritten) {
  Open(Content(6, 4, 3, true, [](int32_t p, int32_t x, int32_t y) { return static_cast<uint32_t>(p * 40 + x + y); }));
  struct Case {
    const char* what;
    int32_t x, y, width, height, depth;
    int64_t rawDelta;
    int32_t rowBytesDelta;
  };
  // The composite has 4 planes (colour and transparency) of 8 bits.
  const Case bad[] = {
      {"raw one byte short", 0, 0, 2, 2, 8, -1, 0},
      {"rowbytes off by one", 0, 0, 2, 2, 8, 0, 1},
      {"width 0", 0, 0, 0, 2, 8, 0, 0},
      {"width 16385", 0, 0, 16385, 1, 8, 0, 0},
      {"outside the image", 5, 3, 2, 2, 8, 0, 0},
      {"16 bits on an 8-bit image", 0, 0, 2, 2, 16, 0, 0},
  };
  // The peer's findings are collected as text on its thread and checked on the test's thread after
  // the join.
  std::vector<std::string> failures;
  std::vector<uint32_t> afterBad, afterGood;
  const uint64_t before = HashOf(Host());
  const int32_t ended = RunWithPeer([&](__ZRStream* stream) {
    CFMutableDictionaryRef early = TileInfo(0, 0, 2, 2, 8, 4, -1);
    if (ResultOf(Send(stream, "get_image_tile", {}, early)) != 1005) failures.push_back("tile before begin");
    CFRelease(early);
    CFMutableDictionaryRef begin = Transaction(2, 1, mLayerID, mDirtyChannels);
    if (ResultOf(Send(stream, "begin_image_transaction", {}, begin)) != 0) failures.push_back("begin");
    CFRelease(begin);
    for (const Case& c : bad) {
      // The raw size follows the case's own geometry, so that a case breaks just the rule it
      // names. Width 16385 brings its full 4 * 16385 = 65540 bytes, the 16-bit case 8 * 2 * 2 =
      // 32, and only the first case is short, with 15 instead of 16.
      const int64_t raw = int64_t{c.depth / 8 * 4} * c.width * c.height + c.rawDelta;
      // Refused tiles are filled with 250 and the accepted one with 200, so the red plane tells
      // afterwards which of them was written.
      CFMutableDictionaryRef tile = TileInfo(c.x, c.y, c.width, c.height, c.depth, 4, raw, c.rowBytesDelta, 250);
      if (ResultOf(Send(stream, "set_image_tile", {}, tile)) != 1006) failures.push_back(c.what);
      CFRelease(tile);
    }
    CFMutableDictionaryRef good = TileInfo(1, 1, 2, 2, 8, 4, 16, 0, 200);
    if (ResultOf(Send(stream, "set_image_tile", {}, good)) != 0) failures.push_back("good tile");
    CFRelease(good);
    if (ResultOf(Send(stream, "end_image_transaction", {}, nullptr)) != 0) failures.push_back("end");
    CFDictionaryRef finished = Finished(0);
    // The result does not matter here; ResultOf is called because it releases the reply.
    ResultOf(Send(stream, "proxy_finished", {}, finished));
    CFRelease(finished);
  });
  EXPECT_EQ(failures, std::vector<std::string>{});
  EXPECT_EQ(ended, 0);
  EXPECT_NE(HashOf(Host()), before);
  // Only the good tile reached the host's target layer: red at (1..2, 1..2) is 200.
  const std::vector<uint32_t> red = HostPlane(Host(), Host().LayerWithID(2)->colour[0]);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 6; ++x) {
      // The good tile starts at (1, 1) and is 2 x 2, so it covers indices 7, 8, 13 and 14 of the
      // 6-wide plane.
      const bool inside = x >= 1 && x <= 2 && y >= 1 && y <= 2;
      if (inside) {
        EXPECT_EQ(red[static_cast<size_t>(y * 6 + x)], 200u) << x << "," << y;
      } else {
        EXPECT_NE(red[static_cast<size_t>(y * 6 + x)], 250u) << x << "," << y;
      }
    }
  // A run that finishes with result 0 stops the dialog with 1; the failed and broken-off runs
  // below stop it with 0.
  EXPECT_EQ(mDialog.events, std::vector<std::string>{"stop 1"});
  if (mDirtyChannels) CFRelease(mDirtyChannels);
}

// Runs several independent requests through one connection, so it also shows that a refused
// request does not end the run: the later ones are still answered and the run finishes with 0.
TEST_F(RequestHandlingTest, ProgressUnknownCommandsAndMaskTransactions) {
  Open(Content(4, 3, 3, true, [](int32_t, int32_t, int32_t) { return 5u; }));
  std::vector<std::string> failures;
  const int32_t ended = RunWithPeer([&](__ZRStream* stream) {
    // Stage 0 opens the progress display with the value as its maximum, stage 1 moves it and stage
    // 2 closes it. The expected events "begin 12", "update 3" and "end" come from these three
    // requests.
    ResultOf(Send(stream, "progress", {{"progress_stage", 0}, {"progress_value", 12}}, nullptr));
    ResultOf(Send(stream, "progress", {{"progress_stage", 1}, {"progress_value", 3}}, nullptr));
    ResultOf(Send(stream, "progress", {{"progress_stage", 2}}, nullptr));
    // A command the controller does not know gets a reply with -1; the connection stays open for
    // the next request.
    if (ResultOf(Send(stream, "ping", {}, nullptr)) != -1) failures.push_back("ping");
    CFDictionaryRef info = Send(stream, "get_image_info", {}, nullptr);
    if (!info || CFDictionaryGetCount(info) == 0) failures.push_back("info");
    if (info) CFRelease(info);
    // A mask transaction gives the layer a mask here and in the host.
    CFMutableDictionaryRef begin = Transaction(2, 5, mLayerID, nullptr);
    if (ResultOf(Send(stream, "begin_image_transaction", {}, begin)) != 0) failures.push_back("begin mask");
    CFRelease(begin);
    // Both refusals arrive while the mask transaction is still open, and the mask must survive
    // them. No "end_image_transaction" is sent either: finishing with 0 is enough for the mask to
    // stay in the host.
    CFMutableDictionaryRef badType = Transaction(3, 1, mLayerID, nullptr);
    if (ResultOf(Send(stream, "begin_image_transaction", {}, badType)) != 1006) failures.push_back("transaction 3");
    CFRelease(badType);
    CFMutableDictionaryRef noLayer = Transaction(1, 1, 999, nullptr);
    if (ResultOf(Send(stream, "begin_image_transaction", {}, noLayer)) != 1006) failures.push_back("no such layer");
    CFRelease(noLayer);
    CFDictionaryRef finished = Finished(0);
    ResultOf(Send(stream, "proxy_finished", {}, finished));
    CFRelease(finished);
  });
  EXPECT_EQ(failures, std::vector<std::string>{});
  EXPECT_EQ(mDialog.events, (std::vector<std::string>{"begin 12", "update 3", "end", "stop 1"}));
  EXPECT_EQ(ended, 0);
  EXPECT_NE(ZRLayerGetLayerMask(ZRDocGetLayerAtIndex(mCtrlr->GetDocument(), 0)), nullptr);
  EXPECT_TRUE(Host().LayerWithID(2)->hasMask);
  // The work on the mask must not leave another layer selected in the host.
  EXPECT_EQ(Host().TargetID(), 2);
  EXPECT_TRUE(PSEmulatorHost::CurrentDocument()->snapshots.empty());
  if (mDirtyChannels) CFRelease(mDirtyChannels);
}

// The mask transaction and the announced resize come before the failure, so there is something to
// undo. The application's own code, -128, becomes the result of Run.
TEST_F(RequestHandlingTest, ApplicationReportingFailureLeavesTheHostAsItWas) {
  Open(Content(4, 3, 3, true, [](int32_t, int32_t, int32_t) { return 5u; }));
  const uint64_t before = HashOf(Host());
  const int32_t ended = RunWithPeer([&](__ZRStream* stream) {
    CFMutableDictionaryRef begin = Transaction(2, 5, mLayerID, nullptr);
    ResultOf(Send(stream, "begin_image_transaction", {}, begin));
    CFRelease(begin);
    ResultOf(Send(stream, "resize_doc", {{"resize_layer_data", 1}}, nullptr));
    CFDictionaryRef finished = Finished(-128);
    ResultOf(Send(stream, "proxy_finished", {}, finished));
    CFRelease(finished);
  });
  EXPECT_EQ(mDialog.events, std::vector<std::string>{"stop 0"});
  EXPECT_EQ(ended, -128);
  EXPECT_EQ(HashOf(Host()), before);
  EXPECT_TRUE(PSEmulatorHost::CurrentDocument()->snapshots.empty());
  if (mDirtyChannels) CFRelease(mDirtyChannels);
}

// The tile is accepted work in an open transaction when the stream closes, so the restore has to
// take back a half-done change, not just an untouched document.
TEST_F(RequestHandlingTest, ApplicationGoneMidTransactionCancelsAndRestores) {
  Open(Content(5, 3, 11, true, [](int32_t p, int32_t x, int32_t) { return static_cast<uint32_t>(p * 1000 + x); }));
  const uint64_t before = HashOf(Host());
  const size_t layersBefore = Host().layers.size();
  const int32_t ended = RunWithPeer([&](__ZRStream* stream) {
    CFMutableDictionaryRef begin = Transaction(2, 1, mLayerID, mDirtyChannels);
    ResultOf(Send(stream, "begin_image_transaction", {}, begin));
    CFRelease(begin);
    // Covers the whole 5 x 3 image: 4 planes of 2 bytes make 8 bytes a pixel, 120 in all.
    CFMutableDictionaryRef tile = TileInfo(0, 0, 5, 3, 16, 4, 5 * 3 * 8, 0, 7);
    ResultOf(Send(stream, "set_image_tile", {}, tile));
    CFRelease(tile);
    ZRStreamClose(stream);  // the application quits
  });
  EXPECT_EQ(ended, -128);
  EXPECT_EQ(mDialog.events, std::vector<std::string>{"stop 0"});
  // Tells this end apart from a user's Cancel, which gives the same -128 but leaves "cancel" in
  // the dialog's events.
  EXPECT_NE(mCtrlr->ListenerError(), 0);
  EXPECT_EQ(Host().layers.size(), layersBefore);
  EXPECT_EQ(HashOf(Host()), before);
  EXPECT_TRUE(PSEmulatorHost::CurrentDocument()->snapshots.empty());
  if (mDirtyChannels) CFRelease(mDirtyChannels);
}

// ---- finding, starting and cancelling the application -----------------------------------------------

ZRProcessChild LaunchSleeper() {
  ZRProcessChild child;
  CFURLRef sleep = CFURLCreateWithFileSystemPath(nullptr, CFSTR("/bin/sleep"), kCFURLPOSIXPathStyle, false);
  // Sleeps for 30 seconds, longer than the 10 that EndsWithin10s waits, so an end seen there
  // cannot be the child running out by itself. A child that is not killed still goes away later.
  const void* values[] = {CFSTR("30")};
  CFArrayRef items = CFArrayCreate(nullptr, values, 1, &kCFTypeArrayCallBacks);
  EXPECT_EQ(ZRProcessLaunchChild(sleep, items, &child), 0);
  CFRelease(items);
  CFRelease(sleep);
  return child;
}

// True once the descriptor has something to read or is hung up; a timeout and a failed poll both
// give false.
bool EndsWithin10s(int descriptor) {
  pollfd wait = {descriptor, POLLIN, 0};
  return poll(&wait, 1, 10000) == 1;
}

TEST_F(RequestHandlingTest, NoApplicationLaunchesItWithTheThreeArgumentsAndCancelKillsIt) {
  Open(Content(3, 2, 3, true, [](int32_t, int32_t, int32_t) { return 4u; }));
  const uint64_t before = HashOf(Host());
  std::vector<std::string> arguments;
  mCtrlr->SetLauncher([&](CFArrayRef items, ZRProcessChild* child) {
    for (CFIndex i = 0; i < CFArrayGetCount(items); ++i) {
      char text[128] = {};
      CFStringGetCString(static_cast<CFStringRef>(CFArrayGetValueAtIndex(items, i)), text, sizeof(text), kCFStringEncodingUTF8);
      arguments.push_back(text);
    }
    *child = LaunchSleeper();
    // The user gives up while the plug-in waits for the application.
    QTimer::singleShot(0, [this] { mDialog.Cancel(); });
    return 0;
  });
  // Replaces the short timing from SetUp, with which the attempts could run out before the Cancel
  // is handled.
  CPSCtrlr::Timing slow;
  slow.attemptMs = 60000;  // the next attempt would come much later than the Cancel
  mCtrlr->SetTiming(slow);
  // Nothing is published, so the controller finds no server and turns to the launcher. The peer is
  // never called.
  const int32_t ended = RunWithPeer([](__ZRStream*) {}, false);
  EXPECT_EQ(ended, -128);
  EXPECT_EQ(arguments, (std::vector<std::string>{"--plugin=com.mavrelsoftware.emptyplugin", "--one-plugin", "--host=photoshop"}));
  // An assertion, because the child's descriptor below means something only if a child was
  // launched.
  ASSERT_TRUE(mCtrlr->Launched());
  EXPECT_TRUE(EndsWithin10s(mCtrlr->Child().descriptor));
  // The loop was ended by the user alone; the controller adds no stop of its own.
  EXPECT_EQ(mDialog.events, std::vector<std::string>{"cancel"});
  EXPECT_EQ(HashOf(Host()), before);
  EXPECT_TRUE(PSEmulatorHost::CurrentDocument()->snapshots.empty());
  if (mDirtyChannels) CFRelease(mDirtyChannels);
}

TEST_F(RequestHandlingTest, RunningApplicationIsFoundAndOnCancelAskedToStopNotKilled) {
  Open(Content(3, 2, 3, true, [](int32_t, int32_t, int32_t) { return 4u; }));
  bool launched = false;
  // Must not be called: the published server is there to be found. If it were, the flag would show
  // it and the -1 would start no process.
  mCtrlr->SetLauncher([&](CFArrayRef, ZRProcessChild*) {
    launched = true;
    return -1;
  });
  // The hook runs on the server's thread. Naming qApp as the context makes the Cancel run on the
  // application's thread, where the dialog's loop is turning.
  gPeer.onRunPlugin = [this] { QTimer::singleShot(0, qApp, [this] { mDialog.Cancel(); }); };
  const int32_t ended = RunWithPeer([](__ZRStream*) {});
  EXPECT_EQ(ended, -128);
  EXPECT_FALSE(launched);
  EXPECT_FALSE(mCtrlr->Launched());
  // The server is still up until TearDown and its thread writes `commands`, so reading them needs
  // the lock.
  std::lock_guard<std::mutex> lock(gPeer.mutex);
  EXPECT_EQ(gPeer.commands, "server_info;run_plugin;proxy_cancel;");
  if (mDirtyChannels) CFRelease(mDirtyChannels);
}

TEST_F(RequestHandlingTest, ServerOfAnotherUserIsNeverSpokenTo) {
  Open(Content(3, 2, 3, true, [](int32_t, int32_t, int32_t) { return 4u; }));
  // Reports an owner one above our own user ID, so the server is published and reachable but never
  // passes as ours.
  mCtrlr->SetOwnerLookup([](__ZRSocket*, uint32_t* uid) {
    *uid = static_cast<uint32_t>(::geteuid()) + 1;
    return 0;
  });
  mCtrlr->SetLauncher([](CFArrayRef, ZRProcessChild*) { return -1; });
  const int32_t ended = RunWithPeer([](__ZRStream*) {});
  EXPECT_EQ(ended, -128);
  // The three come from `attempts` in SetUp's timing. They are made even though the launcher
  // returned -1.
  EXPECT_EQ(mCtrlr->FailedAttempts(), 4);  // the first attempt and the three after the launch
  EXPECT_EQ(mDialog.events, std::vector<std::string>{"stop 0"});
  std::lock_guard<std::mutex> lock(gPeer.mutex);
  EXPECT_EQ(gPeer.commands, "");
  if (mDirtyChannels) CFRelease(mDirtyChannels);
}

// File-wide because the message box handler is a plain function with no context argument; the test
// clears it before the run.
std::string gMessage;
void RecordMessage(CFStringRef, CFStringRef text) {
  char buffer[256] = {};
  CFStringGetCString(text, buffer, sizeof(buffer), kCFStringEncodingUTF8);
  gMessage = buffer;
}

TEST_F(RequestHandlingTest, ApplicationWithADocumentOpenIsInUse) {
  Open(Content(3, 2, 3, true, [](int32_t, int32_t, int32_t) { return 4u; }));
  const uint64_t before = HashOf(Host());
  // "server_info" now answers in_use 1 while ready_to_run stays 1, so being in use is what ends
  // the run.
  gPeer.inUse = true;
  gMessage.clear();
  ZRUtilsSetMessageBoxHandler(&RecordMessage);
  const int32_t ended = RunWithPeer([](__ZRStream*) {});
  // Taken out right after the run, so later tests do not record their messages here.
  ZRUtilsSetMessageBoxHandler(nullptr);
  EXPECT_EQ(ended, -128);
  EXPECT_EQ(gMessage, "This plug-in is in use by another application. Please close it and try again.");
  EXPECT_EQ(HashOf(Host()), before);
  std::lock_guard<std::mutex> lock(gPeer.mutex);
  // Asked once, told nothing, asked to cancel nothing: the other run goes on.
  EXPECT_EQ(gPeer.commands, "server_info;");
  if (mDirtyChannels) CFRelease(mDirtyChannels);
}

// Cancelled after the application announced a resize: nothing is replayed and the
// document is back as it was, with no snapshot left.
TEST_F(RequestHandlingTest, CancelAfterResizeDocRestoresTheDocumentAndReplaysNothing) {
  Open(Content(4, 3, 3, true, [](int32_t p, int32_t x, int32_t) { return static_cast<uint32_t>(p * 20 + x + 100); }));
  const uint64_t before = HashOf(Host());
  const int32_t ended = RunWithPeer([&](__ZRStream* stream) {
    auto* record = new CRunInfo();
    record->mProductType = 8;
    const UInt8 bytes[] = {'<', 'p', '/', '>'};
    CFDataRef params = CFDataCreate(nullptr, bytes, sizeof(bytes));
    record->SetScriptingParams(params);
    CFRelease(params);
    CFDictionaryRef info = record->GetInfoCopy();
    record->Release();
    ResultOf(Send(stream, "run_completed", {}, info));
    CFRelease(info);
    ResultOf(Send(stream, "resize_doc", {{"resize_layer_data", 1}}, nullptr));
    // Posted from the peer's thread to the application's, after both replies have come back, so
    // the controller has handled the resize before the Cancel arrives.
    QTimer::singleShot(0, qApp, [this] { mDialog.Cancel(); });
  });
  EXPECT_EQ(ended, -128);
  // Shows that the parameters did arrive, so the empty recording below is due to the Cancel and
  // not to a resize that was never announced.
  EXPECT_NE(mCtrlr->GetResizeDocParams(), nullptr);
  for (const std::string& line : PSEmulatorHost::Recording())
    EXPECT_EQ(line.find("engine.automation"), std::string::npos) << line;
  EXPECT_EQ(HashOf(Host()), before);
  EXPECT_TRUE(PSEmulatorHost::CurrentDocument()->snapshots.empty());
  if (mDirtyChannels) CFRelease(mDirtyChannels);
}

}  // namespace

namespace {

// A Lab document goes to the application as RGB: a cancelled run gives it back in Lab with
// its layers as they were; a finished one keeps no snapshot of the run.
class LabRunTest : public RequestHandlingTest {
 protected:
  // One run for both outcomes: the peer does nothing but finish with `pluginResult`, which Run
  // must return. Any change to the host therefore comes from the conversion to RGB and its
  // undoing, not from tiles.
  void RunLab(int32_t pluginResult) {
    Open(Content(4, 3, 9, true, [](int32_t p, int32_t x, int32_t y) { return static_cast<uint32_t>(40 + 50 * p + 10 * x + y); }));
    const uint64_t before = HashOf(Host());
    const size_t layersBefore = Host().layers.size();
    const int32_t ended = RunWithPeer([&](__ZRStream* stream) {
      CFDictionaryRef finished = Finished(pluginResult);
      ResultOf(Send(stream, "proxy_finished", {}, finished));
      CFRelease(finished);
    });
    EXPECT_EQ(ended, pluginResult);
    // What the application was given was RGB.
    EXPECT_EQ(ZRDocGetColorSpaceType(mCtrlr->GetDocument()), kZRColorSpaceRGB);
    // Only a cancelled run promises the old mode, layers and pixels; after a finished one just the
    // absence of snapshots is checked.
    if (pluginResult != 0) {
      EXPECT_EQ(Host().mode, 9);
      EXPECT_EQ(Host().layers.size(), layersBefore);
      EXPECT_EQ(HashOf(Host()), before);
    }
    EXPECT_TRUE(PSEmulatorHost::CurrentDocument()->snapshots.empty());
    if (mDirtyChannels) CFRelease(mDirtyChannels);
  }
};

TEST_F(LabRunTest, CancelledRunGivesTheLabDocumentBackAsItWas) { RunLab(-128); }

TEST_F(LabRunTest, FinishedRunKeepsNoSnapshot) { RunLab(0); }

}  // namespace
