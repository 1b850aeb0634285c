// A stand-in for the Photoshop plug-in in its own process, built from the same protocol
// code: it connects to the application's server at the port given, asks whether it may
// run, sends "run_plugin" and then answers the application's commands on its listener
// stream for one RGB 8-bit document of 1030 x 700 pixels with 512-pixel tiles. Pixel
// (x, y) of plane p has the value (x + 2y + p) & 255. Written tiles are checked to be
// those values inverted. It prints what it saw on standard output and ends with
// "proxy_finished" or when the stream closes.
//
// The mode (second argument) shapes the document and the answers: "one" one layer;
// "layers" three layers; "zero_tiles" a document whose tile width is 0; "short_tile"
// tiles whose pixel data is one byte short; "bad_create" a "create_layer" that fails;
// "merge" three layers, and written tiles are not checked but gathered per host layer
// and printed as a hash of the whole picture ("merged=<layer>:<hash>").
#include <ProxyProtocol/CRemotePluginAPI.h>
#include <ProxyProtocol/CRunInfo.h>
#include <ProxyProtocol/ProxyDictionary.h>

#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRHttpMessage.h>
#include <ZRCore/ZRTile.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRLayer.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1030;
constexpr int kHeight = 700;
constexpr int kPlanes = 3;

std::string text(CFStringRef s) {
  char buffer[256];
  return s != nullptr && CFStringGetCString(s, buffer, sizeof(buffer), kCFStringEncodingUTF8) ? buffer : "";
}

uint8_t pixel(int x, int y, int p) { return static_cast<uint8_t>((x + 2 * y + p) & 255); }

struct Stats {
  std::string commands;
  int tilesSent = 0;
  int tilesReceived = 0;
  long mismatches = 0;
  int layersCreated = 0;
  int badChannels = 0;  // "channel" entries of a transaction that are no channel dictionaries
};

std::string gMode = "one";
int gLayerID = 0;  // the host layer of the open transaction
std::map<int, std::vector<uint8_t>> gReceived;  // host layer id -> colour planes, row-major

CFDictionaryRef documentInfo() {
  __ZRDoc* doc = ZRDocCreateWithParams(ZRRect{0, 0, kWidth, kHeight}, kZRColorSpaceRGB, 8, kPlanes, 2, 72.0, 72.0);
  ZRDocSetInTileWidth(doc, 512);
  ZRDocSetInTileHeight(doc, 512);
  ZRDocSetOutTileWidth(doc, 512);
  ZRDocSetOutTileHeight(doc, 512);
  ZRDocAddLayerParams(doc, CFSTR("Background"), ZRRect{0, 0, kWidth, kHeight}, gMode == "one", 0, 0, -1);
  if (gMode == "layers" || gMode == "bad_create" || gMode == "merge") {
    ZRDocAddLayerParams(doc, CFSTR("Middle"), ZRRect{0, 0, kWidth, kHeight}, false, 0, 0, -1);
    ZRDocAddLayerParams(doc, CFSTR("Top"), ZRRect{0, 0, kWidth, kHeight}, true, 0, 0, -1);
  }
  CFDictionaryRef info = ZRDocGetInfoCopy(doc);
  ZRDocRelease(doc);
  if (gMode == "zero_tiles") {
    CFMutableDictionaryRef changed = CFDictionaryCreateMutableCopy(kCFAllocatorDefault, 0, info);
    proxydict::SetInt(changed, CFSTR("tile_width"), 0);
    CFRelease(info);
    info = changed;
  }
  return info;
}

void answerTile(__ZRHttpMessage* request, __ZRHttpMessage* response, Stats& stats) {
  __ZRTile* wanted = ZRTileCreateWithInfo(ZRHttpMessageGetContent(request));
  if (wanted == nullptr) return;
  const ZRRect r = ZRTileGetBounds(wanted);
  __ZRTile* tile = ZRTileCreateWithParams(r.x, r.y, r.width, r.height, kPlanes, 8, true);
  auto* bytes = static_cast<uint8_t*>(ZRTileGetDataPtr(tile));
  for (int y = 0; y < r.height; ++y)
    for (int x = 0; x < r.width; ++x)
      for (int p = 0; p < kPlanes; ++p) bytes[(y * r.width + x) * kPlanes + p] = pixel(r.x + x, r.y + y, p);
  CFDictionaryRef info = ZRTileGetInfoCopy(tile);
  if (gMode == "short_tile") {
    CFMutableDictionaryRef changed = CFDictionaryCreateMutableCopy(kCFAllocatorDefault, 0, info);
    CFDataRef raw = static_cast<CFDataRef>(CFDictionaryGetValue(info, CFSTR("raw")));
    CFDataRef shorter = CFDataCreate(kCFAllocatorDefault, CFDataGetBytePtr(raw), CFDataGetLength(raw) - 1);
    CFDictionarySetValue(changed, CFSTR("raw"), shorter);
    CFRelease(shorter);
    CFRelease(info);
    info = changed;
  }
  ZRHttpMessageSetContent(response, info);
  CFRelease(info);
  ZRTileRelease(tile);
  ZRTileRelease(wanted);
  ++stats.tilesSent;
}

void checkTile(__ZRHttpMessage* request, Stats& stats) {
  __ZRTile* tile = ZRTileCreateWithInfo(ZRHttpMessageGetContent(request));
  if (tile == nullptr) {
    ++stats.mismatches;
    return;
  }
  const ZRRect r = ZRTileGetBounds(tile);
  const auto* bytes = static_cast<const uint8_t*>(ZRTileGetDataPtr(tile));
  // The layer may come back with its transparency plane after the colour planes.
  const int stride = ZRTileGetColBytes(tile);
  if (ZRTileGetDepth(tile) != 8 || stride < kPlanes) ++stats.mismatches;
  if (gMode == "merge") {
    std::vector<uint8_t>& picture = gReceived[gLayerID];
    picture.resize(static_cast<size_t>(kWidth * kHeight * kPlanes));
    for (int y = 0; stride >= kPlanes && y < r.height; ++y)
      for (int x = 0; x < r.width; ++x)
        for (int p = 0; p < kPlanes; ++p)
          if (r.x + x < kWidth && r.y + y < kHeight)
            picture[static_cast<size_t>(((r.y + y) * kWidth + r.x + x) * kPlanes + p)] =
                bytes[static_cast<size_t>(y) * ZRTileGetRowBytes(tile) + x * stride + p];
    ZRTileRelease(tile);
    ++stats.tilesReceived;
    return;
  }
  for (int y = 0; stride >= kPlanes && y < r.height; ++y)
    for (int x = 0; x < r.width; ++x)
      for (int p = 0; p < kPlanes; ++p)
        if (bytes[static_cast<size_t>(y) * ZRTileGetRowBytes(tile) + x * stride + p] != 255 - pixel(r.x + x, r.y + y, p))
          ++stats.mismatches;
  ZRTileRelease(tile);
  ++stats.tilesReceived;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  if (argc > 2) gMode = argv[2];
  const uint16_t port = static_cast<uint16_t>(std::atoi(argv[1]));
  auto* client = new CRemotePluginAPI();
  if (client->ConnectToServer(CFSTR("localhost"), port) != 0) return 3;
  bool inUse = true, ready = false, nonRGB = false;
  if (client->GetServerInfo(inUse, ready, nonRGB) != 0 || inUse || !ready) return 4;
  auto* record = new CRunInfo();
  record->SetHBXPluginID(CFSTR("com.mavrelsoftware.hbx.kestinresizeplugin"));
  if (client->RunPlugin(record) != 0) return 5;
  record->Release();

  Stats stats;
  __ZRStream* listener = client->GetMsgStream();
  bool finished = false;
  while (!finished) {
    // A message made as a request reads a request line.
    __ZRHttpMessage* request = ZRHttpMessageCreateRequest(CFSTR(""), CFSTR(""));
    if (ZRHttpMessageRead(request, listener) != 0) {
      ZRHttpMessageRelease(request);
      break;
    }
    const std::string cmd = text(ZRHttpMessageGetParamCmd(request));
    stats.commands += cmd + ";";
    __ZRHttpMessage* response = ZRHttpMessageCreateResponse();
    if (cmd == "get_image_info") {
      CFDictionaryRef info = documentInfo();
      ZRHttpMessageSetContent(response, info);
      CFRelease(info);
    } else if (cmd == "begin_image_transaction") {
      CFDictionaryRef content = ZRHttpMessageGetContent(request);
      gLayerID = content != nullptr ? proxydict::GetInt(content, CFSTR("layer_id")) : 0;
      auto channels = content != nullptr ? static_cast<CFArrayRef>(CFDictionaryGetValue(content, CFSTR("channel"))) : nullptr;
      if (channels == nullptr || CFGetTypeID(channels) != CFArrayGetTypeID() || CFArrayGetCount(channels) == 0) {
        ++stats.badChannels;
      } else {
        for (CFIndex i = 0; i < CFArrayGetCount(channels); ++i) {
          auto entry = static_cast<CFTypeRef>(CFArrayGetValueAtIndex(channels, i));
          if (CFGetTypeID(entry) != CFDictionaryGetTypeID() ||
              CFDictionaryGetValue(static_cast<CFDictionaryRef>(entry), CFSTR("channel_id")) == nullptr)
            ++stats.badChannels;
        }
      }
    } else if (cmd == "get_image_tile") {
      answerTile(request, response, stats);
    } else if (cmd == "set_image_tile") {
      checkTile(request, stats);
      ZRHttpMessageSetContentInt(response, CFSTR("result"), 0);
    } else if (cmd == "get_color_profile") {
      __ZRColorProfile* profile = ZRColorProfileCreateStandard(kZRColorProfileSRGB);
      CFDictionaryRef info = profile != nullptr ? ZRColorProfileGetInfoCopy(profile) : nullptr;
      if (info != nullptr) {
        ZRHttpMessageSetContent(response, info);
        CFRelease(info);
      }
      if (profile != nullptr) ZRColorProfileRelease(profile);
    } else if (cmd == "create_layer") {
      ++stats.layersCreated;
      if (gMode == "bad_create")
        ZRHttpMessageSetContentInt(response, CFSTR("result"), -1);
      else
        ZRHttpMessageSetContentInt(response, CFSTR("layer_id"), 100 + stats.layersCreated);
    } else if (cmd == "proxy_finished") {
      finished = true;
    }
    ZRHttpMessageWrite(response, listener);
    ZRHttpMessageRelease(response);
    ZRHttpMessageRelease(request);
  }
  client->Disconnect();
  client->Release();
  std::printf("commands=%s\nsent=%d received=%d mismatches=%ld layers=%d badchannels=%d\n", stats.commands.c_str(),
              stats.tilesSent, stats.tilesReceived, stats.mismatches, stats.layersCreated, stats.badChannels);
  for (const auto& [layer, picture] : gReceived) {
    // FNV-1a over the picture, the test computes the same over its reference.
    uint64_t hash = 1469598103934665603ull;
    for (uint8_t byte : picture) hash = (hash ^ byte) * 1099511628211ull;
    std::printf("merged=%d:%016llx\n", layer, static_cast<unsigned long long>(hash));
  }
  return finished ? 0 : 6;
}
