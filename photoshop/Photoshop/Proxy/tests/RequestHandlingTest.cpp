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
#include <ZRDocument/ZRChannel.h>
#include <ZRDocument/ZRLayer.h>

#include <QtCore/QEventLoop>
#include <QtCore/QTimer>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

using namespace proxytest;

namespace {

// The wait dialog of the tests: records what the handlers report and ends the loop.
class RecordingDialog : public CPSWaitDialog {
 public:
  void Stop(int32_t value) override {
    events.push_back("stop " + std::to_string(value));
    stopped = value;
    if (loop) loop->quit();
  }
  void BeginProgress(int32_t maximum) override { events.push_back("begin " + std::to_string(maximum)); }
  void UpdateProgress(int32_t value) override { events.push_back("update " + std::to_string(value)); }
  void EndProgress() override { events.push_back("end"); }
  std::vector<std::string> events;
  int32_t stopped = -1;
  QEventLoop* loop = nullptr;
};

// The application's end of the run: the server and, once the plug-in attached its
// listener, that connection. `mutex` guards `connection`.
struct Peer {
  std::mutex mutex;
  __ZRServerConnection* connection = nullptr;
};
Peer gPeer;

int32_t OnRequest(__ZRServerConnection* connection, __ZRHttpMessage* request, void*) {
  __ZRHttpMessage* response = ZRHttpMessageCreateResponse();
  CFStringRef cmd = ZRHttpMessageGetParamCmd(request);
  if (cmd && CFStringCompare(cmd, CFSTR("run_plugin"), 0) == kCFCompareEqualTo) {
    std::lock_guard<std::mutex> lock(gPeer.mutex);
    ZRServerConnectionRetain(connection);
    gPeer.connection = connection;
  }
  ZRHttpMessageSendResponse(request, response);
  ZRHttpMessageRelease(response);
  return 0;
}

int32_t OnCreate(__ZRServerConnection* connection, __ZRHttpMessage*, void*) {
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
  bool ok = ZRHttpMessageWrite(request, stream) == 0 && ZRHttpMessageRead(response, stream) == 0;
  CFDictionaryRef body = ok ? ZRHttpMessageGetContent(response) : nullptr;
  if (body) CFRetain(body);
  ZRHttpMessageRelease(request);
  ZRHttpMessageRelease(response);
  if (sent) *sent = ok;
  return body;
}

int32_t ResultOf(CFDictionaryRef reply) {
  const int32_t result = reply ? proxydict::GetInt(reply, CFSTR("result")) : -9999;
  if (reply) CFRelease(reply);
  return result;
}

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
  if (rawBytes >= 0) {
    std::vector<uint8_t> bytes(static_cast<size_t>(rawBytes), fill);
    CFDataRef raw = CFDataCreate(nullptr, bytes.data(), static_cast<CFIndex>(bytes.size()));
    CFDictionarySetValue(info, CFSTR("raw"), raw);
    CFRelease(raw);
  }
  return info;
}

CFMutableDictionaryRef Transaction(int32_t transaction, int32_t type, int32_t layerID, CFArrayRef channels) {
  CFMutableDictionaryRef content = proxydict::CreateMutable();
  proxydict::SetInt(content, CFSTR("transaction_type"), transaction);
  proxydict::SetInt(content, CFSTR("type"), type);
  proxydict::SetInt(content, CFSTR("layer_id"), layerID);
  if (channels) CFDictionarySetValue(content, CFSTR("channel"), channels);
  return content;
}

uint64_t HashOf(const PSEmuContent& content) {
  uint64_t hash = 1469598103934665603ull;
  auto mix = [&hash](const PSEmuPlane& plane) {
    for (uint8_t byte : plane.bytes) hash = (hash ^ byte) * 1099511628211ull;
  };
  for (const PSEmuLayer& layer : content.layers) {
    for (const PSEmuPlane& plane : layer.colour) mix(plane);
    mix(layer.transparency);
    mix(layer.mask);
    hash = (hash ^ static_cast<uint64_t>(layer.hasMask)) * 1099511628211ull;
  }
  for (const PSEmuAlpha& alpha : content.alphas) mix(alpha.plane);
  return hash ^ (static_cast<uint64_t>(content.mode) << 56) ^ content.layers.size();
}

class RequestHandlingTest : public HiddenPluginFixture {
 protected:
  void SetUp() override {
    HiddenPluginFixture::SetUp();
    mServer = ZRServerCreate();
    ASSERT_EQ(ZRServerInitialize(mServer), 0);
    ZRServerSetConnectionCreateCB(mServer, &OnCreate, nullptr);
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
  }
  void TearDown() override {
    mCtrlr->Release();
    mRecord->Release();
    {
      std::lock_guard<std::mutex> lock(gPeer.mutex);
      if (gPeer.connection) ZRServerConnectionRelease(gPeer.connection);
      gPeer.connection = nullptr;
    }
    ZRServerShutdown(mServer);
    ZRServerSetConnectionCreateCB(mServer, nullptr, nullptr);
    ZRServerRelease(mServer);
    HiddenPluginFixture::TearDown();
  }

  // Starts the run on the open document, connects, lets `peer` talk on the listener
  // connection while the main thread turns the loop, and ends the run: EndRun's result.
  int32_t RunWithPeer(const std::function<void(__ZRStream*)>& peer) {
    int32_t ended = -9999;
    PSEmulatorHost::RunOnMainThread([&] {
      bool go = false;
      EXPECT_EQ(mCtrlr->Startup(mRecord, go), 0);
      EXPECT_TRUE(go);
      if (HasFailure()) return;
      Prepare();
      EXPECT_EQ(mCtrlr->Remote()->ConnectToServer(CFSTR("localhost"), ZRServerGetListeningPort(mServer)), 0);
      mCtrlr->SetWaitDialog(&mDialog);
      EXPECT_EQ(mCtrlr->StartListener(), 0);
      EXPECT_EQ(mCtrlr->Remote()->RunPlugin(mRecord), 0);
      __ZRStream* stream = nullptr;
      {
        std::lock_guard<std::mutex> lock(gPeer.mutex);
        stream = gPeer.connection ? ZRServerConnectionGetListeningStream(gPeer.connection) : nullptr;
      }
      EXPECT_NE(stream, nullptr);
      QEventLoop loop;
      mDialog.loop = &loop;
      std::thread application([&] { if (stream) peer(stream); });
      if (stream) loop.exec();
      mDialog.loop = nullptr;
      ended = mCtrlr->EndRun(mDialog.stopped == 1 ? 1 : 0);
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
      ZRChannelSetDirty(channel, true);
      CFDictionaryRef info = ZRChannelGetInfoCopy(channel);
      CFArrayAppendValue(infos, info);
      CFRelease(info);
      ZRChannelSetDirty(channel, false);
    }
    mDirtyChannels = infos;
  }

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
  int32_t mLayerID = 0;
  CFArrayRef mDirtyChannels = nullptr;
};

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
      const int64_t raw = int64_t{c.depth / 8 * 4} * c.width * c.height + c.rawDelta;
      CFMutableDictionaryRef tile = TileInfo(c.x, c.y, c.width, c.height, c.depth, 4, raw, c.rowBytesDelta, 250);
      if (ResultOf(Send(stream, "set_image_tile", {}, tile)) != 1006) failures.push_back(c.what);
      CFRelease(tile);
    }
    CFMutableDictionaryRef good = TileInfo(1, 1, 2, 2, 8, 4, 16, 0, 200);
    if (ResultOf(Send(stream, "set_image_tile", {}, good)) != 0) failures.push_back("good tile");
    CFRelease(good);
    if (ResultOf(Send(stream, "end_image_transaction", {}, nullptr)) != 0) failures.push_back("end");
    CFDictionaryRef finished = Finished(0);
    Send(stream, "proxy_finished", {}, finished);
    CFRelease(finished);
  });
  EXPECT_EQ(failures, std::vector<std::string>{});
  EXPECT_EQ(ended, 0);
  EXPECT_NE(HashOf(Host()), before);
  // Only the good tile reached the host's target layer: red at (1..2, 1..2) is 200.
  const std::vector<uint32_t> red = HostPlane(Host(), Host().LayerWithID(2)->colour[0]);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 6; ++x) {
      const bool inside = x >= 1 && x <= 2 && y >= 1 && y <= 2;
      if (inside) {
        EXPECT_EQ(red[static_cast<size_t>(y * 6 + x)], 200u) << x << "," << y;
      } else {
        EXPECT_NE(red[static_cast<size_t>(y * 6 + x)], 250u) << x << "," << y;
      }
    }
  EXPECT_EQ(mDialog.events, std::vector<std::string>{"stop 1"});
  if (mDirtyChannels) CFRelease(mDirtyChannels);
}

TEST_F(RequestHandlingTest, ProgressUnknownCommandsAndMaskTransactions) {
  Open(Content(4, 3, 3, true, [](int32_t, int32_t, int32_t) { return 5u; }));
  std::vector<std::string> failures;
  const int32_t ended = RunWithPeer([&](__ZRStream* stream) {
    ResultOf(Send(stream, "progress", {{"progress_stage", 0}, {"progress_value", 12}}, nullptr));
    ResultOf(Send(stream, "progress", {{"progress_stage", 1}, {"progress_value", 3}}, nullptr));
    ResultOf(Send(stream, "progress", {{"progress_stage", 2}}, nullptr));
    if (ResultOf(Send(stream, "ping", {}, nullptr)) != -1) failures.push_back("ping");
    CFDictionaryRef info = Send(stream, "get_image_info", {}, nullptr);
    if (!info || CFDictionaryGetCount(info) == 0) failures.push_back("info");
    if (info) CFRelease(info);
    // A mask transaction gives the layer a mask here and in the host.
    CFMutableDictionaryRef begin = Transaction(2, 5, mLayerID, nullptr);
    if (ResultOf(Send(stream, "begin_image_transaction", {}, begin)) != 0) failures.push_back("begin mask");
    CFRelease(begin);
    CFMutableDictionaryRef badType = Transaction(3, 1, mLayerID, nullptr);
    if (ResultOf(Send(stream, "begin_image_transaction", {}, badType)) != 1006) failures.push_back("transaction 3");
    CFRelease(badType);
    CFMutableDictionaryRef noLayer = Transaction(1, 1, 999, nullptr);
    if (ResultOf(Send(stream, "begin_image_transaction", {}, noLayer)) != 1006) failures.push_back("no such layer");
    CFRelease(noLayer);
    CFDictionaryRef finished = Finished(0);
    Send(stream, "proxy_finished", {}, finished);
    CFRelease(finished);
  });
  EXPECT_EQ(failures, std::vector<std::string>{});
  EXPECT_EQ(mDialog.events, (std::vector<std::string>{"begin 12", "update 3", "end", "stop 1"}));
  EXPECT_EQ(ended, 0);
  EXPECT_NE(ZRLayerGetLayerMask(ZRDocGetLayerAtIndex(mCtrlr->GetDocument(), 0)), nullptr);
  EXPECT_TRUE(Host().LayerWithID(2)->hasMask);
  EXPECT_EQ(Host().TargetID(), 2);
  EXPECT_TRUE(PSEmulatorHost::CurrentDocument()->snapshots.empty());
  if (mDirtyChannels) CFRelease(mDirtyChannels);
}

TEST_F(RequestHandlingTest, ApplicationReportingFailureLeavesTheHostAsItWas) {
  Open(Content(4, 3, 3, true, [](int32_t, int32_t, int32_t) { return 5u; }));
  const uint64_t before = HashOf(Host());
  const int32_t ended = RunWithPeer([&](__ZRStream* stream) {
    CFMutableDictionaryRef begin = Transaction(2, 5, mLayerID, nullptr);
    ResultOf(Send(stream, "begin_image_transaction", {}, begin));
    CFRelease(begin);
    ResultOf(Send(stream, "resize_doc", {{"resize_layer_data", 1}}, nullptr));
    CFDictionaryRef finished = Finished(-128);
    Send(stream, "proxy_finished", {}, finished);
    CFRelease(finished);
  });
  EXPECT_EQ(mDialog.events, std::vector<std::string>{"stop 0"});
  EXPECT_EQ(ended, -128);
  EXPECT_EQ(HashOf(Host()), before);
  EXPECT_TRUE(PSEmulatorHost::CurrentDocument()->snapshots.empty());
  if (mDirtyChannels) CFRelease(mDirtyChannels);
}

TEST_F(RequestHandlingTest, ApplicationGoneMidTransactionCancelsAndRestores) {
  Open(Content(5, 3, 11, true, [](int32_t p, int32_t x, int32_t) { return static_cast<uint32_t>(p * 1000 + x); }));
  const uint64_t before = HashOf(Host());
  const size_t layersBefore = Host().layers.size();
  const int32_t ended = RunWithPeer([&](__ZRStream* stream) {
    CFMutableDictionaryRef begin = Transaction(2, 1, mLayerID, mDirtyChannels);
    ResultOf(Send(stream, "begin_image_transaction", {}, begin));
    CFRelease(begin);
    CFMutableDictionaryRef tile = TileInfo(0, 0, 5, 3, 16, 4, 5 * 3 * 8, 0, 7);
    ResultOf(Send(stream, "set_image_tile", {}, tile));
    CFRelease(tile);
    ZRStreamClose(stream);  // the application quits
  });
  EXPECT_EQ(ended, -128);
  EXPECT_EQ(mDialog.events, std::vector<std::string>{"stop 0"});
  EXPECT_NE(mCtrlr->ListenerError(), 0);
  EXPECT_EQ(Host().layers.size(), layersBefore);
  EXPECT_EQ(HashOf(Host()), before);
  EXPECT_TRUE(PSEmulatorHost::CurrentDocument()->snapshots.empty());
  if (mDirtyChannels) CFRelease(mDirtyChannels);
}

}  // namespace
