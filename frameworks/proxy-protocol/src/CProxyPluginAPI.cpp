/*
 * Sends requests to the plug-in over one retained stream: image tiles, layers, the selection,
 * progress and the end of a run. They all pass through Exchange, and a method that builds a
 * dictionary for one releases it whatever Exchange returns. Codes made here are -108 when a
 * dictionary or record cannot be created, 1005 for a null argument, 1006 for a reply tile that is
 * malformed or does not match, and -1 for a reply without content. Nothing here tracks an open
 * transaction, so beginning one before moving tiles and ending it afterwards is up to the caller.
 */
#include <ProxyProtocol/CProxyPluginAPI.h>
#include <ProxyProtocol/ProxyDictionary.h>

#include "ProxyExchange.h"

#include <ZRCore/ZRLog.h>

#include <new>

CProxyPluginAPI::~CProxyPluginAPI() { SetStream(nullptr); }

void CProxyPluginAPI::SetStream(__ZRStream* stream) {
  // The new stream is retained before the old one is released, so setting the stream already held
  // cannot drop its last reference.
  if (stream != nullptr) ZRStreamRetain(stream);
  if (mStream != nullptr) ZRStreamRelease(mStream);
  mStream = stream;
}

int32_t CProxyPluginAPI::Exchange(CFStringRef cmd, CFDictionaryRef params, CFDictionaryRef content,
                                  CFDictionaryRef* reply) {
  return ProxyExchange(mStream, cmd, params, content, reply);
}

int32_t CProxyPluginAPI::BeginImageTransaction(ImageTransactionType type, ZRProxyImageType imageType,
                                               CFArrayRef channels, int32_t layerID) {
  CFMutableDictionaryRef content = proxydict::CreateMutable();
  if (content == nullptr) return -108;
  proxydict::SetInt(content, CFSTR("transaction_type"), type);
  proxydict::SetInt(content, CFSTR("layer_id"), layerID);
  // SetValue skips null, so null channels leave the key out of the request.
  proxydict::SetValue(content, CFSTR("channel"), channels);
  proxydict::SetInt(content, CFSTR("type"), imageType);
  const int32_t result = Exchange(CFSTR("begin_image_transaction"), nullptr, content, nullptr);
  CFRelease(content);
  return result;
}

// On success the caller owns the tile and must release it; on failure out stays null.
int32_t CProxyPluginAPI::TileFromReply(CFDictionaryRef content, const ZRRect& wanted, __ZRTile*& out) {
  out = nullptr;
  if (content == nullptr) return -1;
  // Malformed dictionaries (sizes, depth, row and column bytes, raw length) are refused here.
  __ZRTile* tile = ZRTileCreateWithInfo(content);
  if (tile == nullptr) return 1006;
  const ZRRect got = ZRTileGetBounds(tile);
  // The tile must cover exactly the rectangle asked for: if 256 x 256 at 0, 0 was wanted, a
  // well-formed tile of 256 x 200 at 0, 0 is released and gives 1006.
  if (got.x != wanted.x || got.y != wanted.y || got.width != wanted.width || got.height != wanted.height) {
    ZR_LOG_EVENT(1006);
    ZRTileRelease(tile);
    return 1006;
  }
  out = tile;
  return 0;
}

// The tile passed as bounds describes what is wanted: its info is the request, and its rectangle
// then judges the reply.
int32_t CProxyPluginAPI::GetImageTileCopy(__ZRTile* bounds, __ZRTile*& out) {
  out = nullptr;
  if (bounds == nullptr) return 1005;
  CFDictionaryRef wanted = ZRTileGetInfoCopy(bounds);
  if (wanted == nullptr) return -108;
  CFDictionaryRef reply = nullptr;
  int32_t result = Exchange(CFSTR("get_image_tile"), nullptr, wanted, &reply);
  CFRelease(wanted);
  if (result == 0) result = TileFromReply(reply, ZRTileGetBounds(bounds), out);
  if (reply != nullptr) CFRelease(reply);
  return result;
}

// Success takes two zeros, the exchange's own code and the "result" in the reply: an exchange that
// gives 0 with a reply result of 1006 returns 1006.
int32_t CProxyPluginAPI::SetImageTile(__ZRTile* tile) {
  if (tile == nullptr) return 1005;
  CFDictionaryRef content = ZRTileGetInfoCopy(tile);
  if (content == nullptr) return -108;
  CFDictionaryRef reply = nullptr;
  int32_t result = Exchange(CFSTR("set_image_tile"), nullptr, content, &reply);
  CFRelease(content);
  // A tile the plug-in could not write must not count as written.
  if (result == 0) result = proxydict::GetInt(reply, CFSTR("result"));
  if (reply != nullptr) CFRelease(reply);
  return result;
}

int32_t CProxyPluginAPI::EndImageTransaction() { return Exchange(CFSTR("end_image_transaction"), nullptr, nullptr, nullptr); }

int32_t CProxyPluginAPI::CreateLayer(CFStringRef name, int32_t& layerID) {
  CFMutableDictionaryRef params = proxydict::CreateMutable();
  if (params == nullptr) return -108;
  proxydict::SetValue(params, CFSTR("name"), name != nullptr ? name : CFSTR(""));
  CFDictionaryRef reply = nullptr;
  int32_t result = Exchange(CFSTR("create_layer"), params, nullptr, &reply);
  CFRelease(params);
  if (result == 0 && reply != nullptr) {
    result = proxydict::GetInt(reply, CFSTR("result"));
    // The key is looked up first because GetInt gives 0 for a missing one, which would pass for a
    // layer ID. Without the key, layerID keeps the caller's value.
    if (result == 0 && CFDictionaryGetValue(reply, CFSTR("layer_id")) != nullptr)
      layerID = proxydict::GetInt(reply, CFSTR("layer_id"));
  }
  if (reply != nullptr) CFRelease(reply);
  return result;
}

int32_t CProxyPluginAPI::SetSelectionPath(CFDataRef path, int32_t treatment) {
  CFMutableDictionaryRef content = proxydict::CreateMutable();
  if (content == nullptr) return -108;
  proxydict::SetInt(content, CFSTR("selection_path_treatment"), treatment);
  proxydict::SetValue(content, CFSTR("raw"), path);
  const int32_t result = Exchange(CFSTR("set_selection_path"), nullptr, content, nullptr);
  CFRelease(content);
  return result;
}

int32_t CProxyPluginAPI::ResizeDoc(int32_t resizeLayerData) {
  CFMutableDictionaryRef params = proxydict::CreateMutable();
  if (params == nullptr) return -108;
  proxydict::SetInt(params, CFSTR("resize_layer_data"), resizeLayerData);
  CFDictionaryRef reply = nullptr;  // read and ignored
  // The code returned is the exchange's alone; unlike in SetImageTile and CreateLayer, a "result"
  // in the reply does not change it.
  const int32_t result = Exchange(CFSTR("resize_doc"), params, nullptr, &reply);
  CFRelease(params);
  if (reply != nullptr) CFRelease(reply);
  return result;
}

int32_t CProxyPluginAPI::Progress(ProgressStage stage, int32_t value) {
  CFMutableDictionaryRef params = proxydict::CreateMutable();
  if (params == nullptr) return -108;
  proxydict::SetInt(params, CFSTR("progress_stage"), stage);
  proxydict::SetInt(params, CFSTR("progress_value"), value);
  const int32_t result = Exchange(CFSTR("progress"), params, nullptr, nullptr);
  CFRelease(params);
  return result;
}

// The record is borrowed and only read. On success reply is a new record that the caller must
// release; on failure it is null.
int32_t CProxyPluginAPI::RunCompleted(CRunInfo* record, CRunInfo*& reply) {
  reply = nullptr;
  if (record == nullptr) return 1005;
  CFDictionaryRef content = record->GetInfoCopy();
  if (content == nullptr) return -108;
  CFDictionaryRef answer = nullptr;
  int32_t result = Exchange(CFSTR("run_completed"), nullptr, content, &answer);
  CFRelease(content);
  // An answer is required here, so an exchange that succeeds without one counts as a failure.
  if (result == 0 && answer == nullptr) result = -1;
  if (result == 0) {
    reply = new (std::nothrow) CRunInfo();
    if (reply == nullptr)
      result = -108;
    else
      reply->Load(answer);
  }
  if (answer != nullptr) CFRelease(answer);
  return result;
}

int32_t CProxyPluginAPI::ProxyFinished(CRunInfo* record) {
  if (record == nullptr) return 1005;
  CFDictionaryRef content = record->GetInfoCopy();
  if (content == nullptr) return -108;
  const int32_t result = Exchange(CFSTR("proxy_finished"), nullptr, content, nullptr);
  CFRelease(content);
  return result;
}
