// The application's side of a proxy run against a stand-in plug-in in another process
// (tests/fake): the document comes over as its description and its tiles, changed layers
// go back tile by tile, and the plug-in checks every pixel it received. Hostile answers of
// the plug-in are refused.
#include "ZRTestPaths.h"
#include <ProxyProtocol/CProxyPluginAPI.h>
#include <ProxyProtocol/CRunInfo.h>

#include <ZRCore/ZRHttpMessage.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRProgress.h>
#include <ZRCore/ZRServer.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRLayer.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// The listener stream of the client that sent "run_plugin"; guarded by mutex.
struct Session {
  std::mutex mutex;
  std::condition_variable changed;
  __ZRStream* listener = nullptr;  // retained
};
Session gSession;

std::string text(CFStringRef s) {
  char buffer[256];
  return s != nullptr && CFStringGetCString(s, buffer, sizeof(buffer), kCFStringEncodingUTF8) ? buffer : "";
}

int32_t handle(__ZRServerConnection* connection, __ZRHttpMessage* request, void*) {
  __ZRHttpMessage* response = ZRHttpMessageCreateResponse();
  const std::string cmd = text(ZRHttpMessageGetParamCmd(request));
  if (cmd == "server_info") {
    ZRHttpMessageSetContentInt(response, CFSTR("in_use"), 0);
    ZRHttpMessageSetContentInt(response, CFSTR("ready_to_run"), 1);
    ZRHttpMessageSetContentInt(response, CFSTR("supports_non_RGB"), 1);
  }
  ZRHttpMessageSendResponse(request, response);
  ZRHttpMessageRelease(response);
  if (cmd == "run_plugin") {
    std::lock_guard<std::mutex> lock(gSession.mutex);
    gSession.listener = ZRServerConnectionGetListeningStream(connection);
    if (gSession.listener != nullptr) ZRStreamRetain(gSession.listener);
    gSession.changed.notify_all();
  }
  return 0;
}

int32_t create(__ZRServerConnection* connection, __ZRHttpMessage*, void*) {
  static const ZRServerConnectionCallbacks kCallbacks = {nullptr, &handle, nullptr};
  ZRServerConnectionSetCallbacks(connection, &kCallbacks, nullptr);
  return 0;
}

int32_t countUpdates(__ZRProgress* progress, ZRProgressCmdType command) {
  if (command == 2) ++*static_cast<int*>(ZRProgressGetContext(progress));
  return 0;
}

// One run: the server, the plug-in process in the given mode, and the application's API
// on the plug-in's listener stream once it sent "run_plugin".
class ProxyTwoProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mServer = ZRServerCreate();
    ASSERT_EQ(0, ZRServerInitialize(mServer));
    ZRServerSetConnectionCreateCB(mServer, &create, nullptr);
    ASSERT_EQ(0, ZRServerStartListening(mServer, kZRServerListenLoopback, 0));
  }
  void TearDown() override {
    finish();
    ZRServerShutdown(mServer);
    ZRServerSetConnectionCreateCB(mServer, nullptr, nullptr);
    ZRServerRelease(mServer);
  }
  void start(const std::string& mode) {
    const std::string command =
        std::string(zrTestPath("ZR_FAKE_PLUGIN")) + " " + std::to_string(ZRServerGetListeningPort(mServer)) + " " + mode;
    mPlugin = std::thread([this, command] {
      FILE* pipe = popen(command.c_str(), "r");
      if (pipe == nullptr) return;
      char buffer[512];
      size_t n = 0;
      while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0) mOutput.append(buffer, n);
      mStatus = pclose(pipe);
    });
    std::unique_lock<std::mutex> lock(gSession.mutex);
    gSession.changed.wait_for(lock, std::chrono::seconds(20), [] { return gSession.listener != nullptr; });
    if (gSession.listener == nullptr) return;
    mAPI = new CProxyPluginAPI();
    mAPI->SetStream(gSession.listener);
    ZRStreamRelease(gSession.listener);
    gSession.listener = nullptr;
  }
  // Ends the run (the plug-in ends with "proxy_finished" or when its stream closes) and
  // waits for the plug-in process.
  void finish(bool sendFinished = false) {
    if (mAPI != nullptr) {
      if (sendFinished) {
        // The plug-in disconnects as soon as it has answered, and the server then closes
        // its listener stream, so the answer may not be readable here; the plug-in's exit
        // status tells whether it received the command.
        auto* record = new CRunInfo();
        mAPI->ProxyFinished(record);
        record->Release();
      }
      mAPI->Release();
      mAPI = nullptr;
    }
    if (mPlugin.joinable()) mPlugin.join();
    if (mDoc != nullptr) ZRDocRelease(mDoc);
    mDoc = nullptr;
  }
  // Inverts the colour planes of the layer's image and marks it changed.
  static void invert(__ZRLayer* layer) {
    __ZRImage* image = ZRLayerGetImage(layer);
    ASSERT_NE(nullptr, image);
    const int planes = ZRImageGetNumPlanes(image);
    const ZRRect bounds = ZRImageGetBounds(image);
    std::vector<uint8_t> row(static_cast<size_t>(bounds.width * planes));
    for (int y = 0; y < bounds.height; ++y) {
      ASSERT_EQ(0, ZRImageRead(image, ZRRect{0, y, bounds.width, 1}, 0, planes - 1, row.data(), bounds.width * planes));
      for (int x = 0; x < bounds.width; ++x)
        for (int p = 0; p < 3; ++p) row[static_cast<size_t>(x * planes + p)] ^= 0xFF;
      ASSERT_EQ(0, ZRImageWrite(image, ZRRect{0, y, bounds.width, 1}, 0, planes - 1, row.data(), bounds.width * planes));
    }
    ZRLayerSetDirty(layer, true);
  }

  __ZRServer* mServer = nullptr;
  std::thread mPlugin;
  std::string mOutput;
  int mStatus = -1;
  CProxyPluginAPI* mAPI = nullptr;
  __ZRDoc* mDoc = nullptr;
};

TEST_F(ProxyTwoProcessTest, DocumentTravelsBothWaysTileByTile) {
  start("one");
  ASSERT_NE(nullptr, mAPI) << "the plug-in did not start a run";
  ASSERT_EQ(0, mAPI->GetDocCopy(mDoc));
  ASSERT_EQ(1, ZRDocGetLayerCount(mDoc));
  EXPECT_EQ(1030, ZRDocGetBounds(mDoc).width);
  EXPECT_EQ(700, ZRDocGetBounds(mDoc).height);
  EXPECT_EQ(6, CProxyPluginAPI::DocTileCount(mDoc));

  __ZRProgress* progress = ZRProgressCreate();
  int updates = 0;
  ZRProgressSetCB(progress, &countUpdates, &updates);
  EXPECT_EQ(0, mAPI->LoadDoc(mDoc, progress));
  ZRProgressRelease(progress);
  EXPECT_EQ(6, updates);
  EXPECT_NE(nullptr, ZRDocGetColorProfile(mDoc));

  // The pixels arrived where they belong, at the tiles' edges too.
  __ZRLayer* layer = ZRDocGetLayerAtIndex(mDoc, 0);
  __ZRImage* image = ZRLayerGetImage(layer);
  ASSERT_NE(nullptr, image);
  const int planes = ZRImageGetNumPlanes(image);
  ASSERT_GE(planes, 3);
  std::vector<uint8_t> row(static_cast<size_t>(1030 * planes));
  for (int y : {0, 511, 512, 699}) {
    ASSERT_EQ(0, ZRImageRead(image, ZRRect{0, y, 1030, 1}, 0, planes - 1, row.data(), 1030 * planes));
    for (int x : {0, 511, 512, 1024, 1029})
      for (int p = 0; p < 3; ++p)
        EXPECT_EQ((x + 2 * y + p) & 255, row[static_cast<size_t>(x * planes + p)]) << x << "," << y << "," << p;
  }
  invert(layer);
  ASSERT_EQ(0, mAPI->SaveDoc(mDoc, 1, ZRLayerGetID(layer), -1, false));
  finish(true);

  EXPECT_EQ(0, mStatus) << mOutput;
  EXPECT_NE(std::string::npos, mOutput.find("sent=6 received=6 mismatches=0 layers=0 badchannels=0")) << mOutput;
  EXPECT_NE(std::string::npos,
            mOutput.find("commands=get_image_info;begin_image_transaction;get_image_tile;get_image_tile;get_image_tile;"
                         "get_image_tile;get_image_tile;get_image_tile;end_image_transaction;get_color_profile;"
                         "begin_image_transaction;set_image_tile;set_image_tile;set_image_tile;set_image_tile;"
                         "set_image_tile;set_image_tile;end_image_transaction;proxy_finished;"))
      << mOutput;
}

// Changed layers next to the current one: a new host layer for each.
TEST_F(ProxyTwoProcessTest, ChangedLayersBelowTheCurrentOne) {
  struct Case {
    const char* mode;
    bool createLayers;
    int32_t result;
    const char* seen;
  };
  const Case cases[] = {
      {"layers", true, 0, "sent=18 received=18 mismatches=0 layers=2 badchannels=0"},
      {"bad_create", true, -1, "sent=18 received=6 mismatches=0 layers=1 badchannels=0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + (c.createLayers ? " new layers" : " one layer"));
    mOutput.clear();
    start(c.mode);
    ASSERT_NE(nullptr, mAPI);
    ASSERT_EQ(0, mAPI->GetDocCopy(mDoc));
    ASSERT_EQ(3, ZRDocGetLayerCount(mDoc));
    ASSERT_EQ(0, mAPI->LoadDoc(mDoc, nullptr));
    for (int i = 0; i < 3; ++i) invert(ZRDocGetLayerAtIndex(mDoc, i));
    // The current layer is the top one (index 2); the two below changed too.
    __ZRLayer* top = ZRDocGetLayerAtIndex(mDoc, 2);
    EXPECT_EQ(c.result, mAPI->SaveDoc(mDoc, 7, ZRLayerGetID(top), -1, c.createLayers));
    finish(true);
    EXPECT_EQ(0, mStatus) << mOutput;
    EXPECT_NE(std::string::npos, mOutput.find(c.seen)) << mOutput;
  }
}

// Without new host layers, the changed layers are blended over the current layer's pixels
// and the host layer receives that one picture once, not each layer in turn.
TEST_F(ProxyTwoProcessTest, ChangedLayersAreMergedIntoTheOneHostLayer) {
  constexpr int kW = 1030, kH = 700;
  const ZRRect maskBounds{100, 50, 600, 600};
  auto base = [](int x, int y, int p) { return (x + 2 * y + p) & 255; };
  auto middle = [&](int x, int y, int p) { return 255 - base(x, y, p); };
  auto maskAt = [&](int x, int y) {
    const bool inside = x >= maskBounds.x && x < maskBounds.x + maskBounds.width && y >= maskBounds.y &&
                        y < maskBounds.y + maskBounds.height;
    return inside ? (x ^ y) & 255 : 255;
  };
  auto top = [](int x, int y, int p) { return (3 * x + y + 40 * p) & 255; };
  auto topAlpha = [](int x, int y) { return (x + y) & 255; };
  struct Case {
    const char* name;
    bool topVisible;
    ZRBlendMode topBlend;
    int32_t result;
    const char* seen;
  };
  const Case cases[] = {
      {"two layers over the host's", true, kZRBlendModeNormal, 0, "sent=18 received=6 mismatches=0 layers=0"},
      {"hidden top layer", false, kZRBlendModeNormal, 0, "sent=18 received=6 mismatches=0 layers=0"},
      {"multiply is not blended", true, 0x6D756C20 /* "mul " */, 1025, "sent=18 received=0 mismatches=0 layers=0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mOutput.clear();
    start("merge");
    ASSERT_NE(nullptr, mAPI);
    ASSERT_EQ(0, mAPI->GetDocCopy(mDoc));
    ASSERT_EQ(3, ZRDocGetLayerCount(mDoc));
    ASSERT_EQ(0, mAPI->LoadDoc(mDoc, nullptr));
    // Index 0 is the top of the stack; the current layer (index 2) keeps the host's pixels.
    __ZRLayer* current = ZRDocGetLayerAtIndex(mDoc, 2);
    __ZRLayer* mid = ZRDocGetLayerAtIndex(mDoc, 1);
    __ZRLayer* upper = ZRDocGetLayerAtIndex(mDoc, 0);
    invert(mid);
    ZRLayerSetOpacity(mid, 128);
    __ZRImage* mask = nullptr;
    ASSERT_EQ(0, ZRImageCreateWithParams(maskBounds, 8, 1, &mask));
    std::vector<uint8_t> maskRow(static_cast<size_t>(maskBounds.width));
    for (int y = maskBounds.y; y < maskBounds.y + maskBounds.height; ++y) {
      for (int x = 0; x < maskBounds.width; ++x)
        maskRow[static_cast<size_t>(x)] = static_cast<uint8_t>(maskAt(maskBounds.x + x, y));
      ASSERT_EQ(0, ZRImageWrite(mask, ZRRect{maskBounds.x, y, maskBounds.width, 1}, 0, 0, maskRow.data(), maskBounds.width));
    }
    ASSERT_EQ(0, ZRLayerCreateLayerMask2(mid, mask));
    ZRImageRelease(mask);
    ASSERT_EQ(maskBounds.x, ZRImageGetBounds(ZRDocGetImage(mDoc, kZRImageTypeLayerMask, ZRLayerGetID(mid))).x);

    __ZRImage* upperImage = ZRLayerGetImage(upper);
    const int planes = ZRImageGetNumPlanes(upperImage);
    ASSERT_EQ(4, planes);  // colour and the transparency added by the load
    std::vector<uint8_t> row(static_cast<size_t>(kW * planes));
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        for (int p = 0; p < 3; ++p) row[static_cast<size_t>(x * planes + p)] = static_cast<uint8_t>(top(x, y, p));
        row[static_cast<size_t>(x * planes + 3)] = static_cast<uint8_t>(topAlpha(x, y));
      }
      ASSERT_EQ(0, ZRImageWrite(upperImage, ZRRect{0, y, kW, 1}, 0, planes - 1, row.data(), kW * planes));
    }
    ZRLayerSetOpacity(upper, 200);
    ZRLayerSetVisible(upper, c.topVisible ? 1 : 0);
    ZRLayerSetBlend(upper, c.topBlend);
    ZRLayerSetDirty(upper, true);

    EXPECT_EQ(c.result, mAPI->SaveDoc(mDoc, 7, ZRLayerGetID(current), -1, false));
    finish(true);
    EXPECT_EQ(0, mStatus) << mOutput;
    EXPECT_NE(std::string::npos, mOutput.find(c.seen)) << mOutput;
    if (c.result != 0) {
      EXPECT_EQ(std::string::npos, mOutput.find("merged=")) << mOutput;
      continue;
    }
    // The reference: the opaque host pixels, then each visible layer bottom to top with
    // weight transparency x opacity x mask.
    uint64_t hash = 1469598103934665603ull;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        for (int p = 0; p < 3; ++p) {
          double value = base(x, y, p) / 255.0;
          const double aMid = (128 / 255.0) * (maskAt(x, y) / 255.0);
          value = value * (1.0 - aMid) + (middle(x, y, p) / 255.0) * aMid;
          if (c.topVisible) {
            const double aTop = (topAlpha(x, y) / 255.0) * (200 / 255.0);
            value = value * (1.0 - aTop) + (top(x, y, p) / 255.0) * aTop;
          }
          hash = (hash ^ static_cast<uint8_t>(std::lround(value * 255.0))) * 1099511628211ull;
        }
    char expected[64];
    std::snprintf(expected, sizeof(expected), "merged=7:%016llx\n", static_cast<unsigned long long>(hash));
    EXPECT_NE(std::string::npos, mOutput.find(expected)) << mOutput;
    // One picture for the one host layer, sent in one transaction.
    EXPECT_EQ(mOutput.find("merged="), mOutput.rfind("merged=")) << mOutput;
    EXPECT_EQ(mOutput.find("begin_image_transaction;set_image_tile"),
              mOutput.rfind("begin_image_transaction;set_image_tile"))
        << mOutput;
  }
}

TEST_F(ProxyTwoProcessTest, HostileAnswersAreRefused) {
  start("zero_tiles");
  ASSERT_NE(nullptr, mAPI);
  EXPECT_EQ(1006, mAPI->GetDocCopy(mDoc));
  EXPECT_EQ(nullptr, mDoc);
  finish(true);
  EXPECT_EQ(0, mStatus) << mOutput;

  mOutput.clear();
  start("short_tile");
  ASSERT_NE(nullptr, mAPI);
  ASSERT_EQ(0, mAPI->GetDocCopy(mDoc));
  EXPECT_EQ(1006, mAPI->LoadDoc(mDoc, nullptr));
  finish(true);
  EXPECT_EQ(0, mStatus) << mOutput;
  // The first tile was refused; the transaction was still ended.
  EXPECT_NE(std::string::npos,
            mOutput.find("commands=get_image_info;begin_image_transaction;get_image_tile;end_image_transaction;"
                         "proxy_finished;"))
      << mOutput;
}

}  // namespace
