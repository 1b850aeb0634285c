// CProxyPluginAPI: the application's side of the document exchange with the Photoshop
// plug-in. It sends the application's commands on the plug-in's listener stream and reads
// each reply before the next. Everything the peer sends back is checked before use: tile
// dictionaries must describe exactly the rectangle asked for, with pixel data of exactly
// the size they state, and the results of "set_image_tile" and "create_layer" are read.
// Reference counted; one thread at a time.
#pragma once

#include <ProxyProtocol/CRunInfo.h>

#include <ZRCore/CBaseCore.h>
#include <ZRCore/ZRStream.h>
#include <ZRCore/ZRTile.h>

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFString.h>

#include <stdint.h>

typedef int32_t ImageTransactionType;
enum : ImageTransactionType { kImageTransactionLoad = 1, kImageTransactionSave = 2 };
typedef int32_t ZRProxyImageType;
enum : ZRProxyImageType {
  kProxyImageLayer = 1,
  kProxyImageSelection = 2,
  kProxyImageNewSelection = 3,
  kProxyImageAlpha = 4,
  kProxyImageLayerMask = 5,
};
typedef int32_t ProgressStage;

class CProxyPluginAPI : public CBaseCore {
 public:
  CProxyPluginAPI() = default;

  // Retains the new stream (borrowed, may be null), releases the old one.
  void SetStream(__ZRStream* stream);

  int32_t BeginImageTransaction(ImageTransactionType type, ZRProxyImageType imageType, CFArrayRef channels,
                                int32_t layerID);
  // +1 in `out`: the tile of the rectangle of `bounds` (borrowed) with its pixels; -1 for a
  // reply without content, 1006 for a tile that is malformed or of another rectangle.
  int32_t GetImageTileCopy(__ZRTile* bounds, __ZRTile*& out);
  // Sends the tile (borrowed); the peer's result.
  int32_t SetImageTile(__ZRTile* tile);
  int32_t EndImageTransaction();
  // The new layer's identifier in `layerID` (unchanged when the reply names none); the
  // peer's result.
  int32_t CreateLayer(CFStringRef name, int32_t& layerID);
  int32_t SetSelectionPath(CFDataRef path, int32_t treatment);
  int32_t ResizeDoc(int32_t resizeLayerData);
  int32_t Progress(ProgressStage stage, int32_t value);
  // +1 in `reply`: the record the plug-in answers with; -1 without content.
  int32_t RunCompleted(CRunInfo* record, CRunInfo*& reply);
  int32_t ProxyFinished(CRunInfo* record);

  // The checks GetImageTileCopy applies to a reply's content (borrowed): +1 tile in `out`.
  static int32_t TileFromReply(CFDictionaryRef content, const ZRRect& wanted, __ZRTile*& out);

 protected:
  ~CProxyPluginAPI() override;

 private:
  // Sends the command with the parameters and content (borrowed, may be null) and reads
  // the reply: 0 or the stream's code; `reply` (+1, may be null) gets the reply's content.
  int32_t Exchange(CFStringRef cmd, CFDictionaryRef params, CFDictionaryRef content, CFDictionaryRef* reply);

  __ZRStream* mStream = nullptr;  // retained
};
