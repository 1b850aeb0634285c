// CProxyPluginAPI: the application's side of the document exchange with the Photoshop
// plug-in. It sends the application's commands on the plug-in's listener stream and reads
// each reply before the next. Everything the peer sends back is checked before use: tile
// dictionaries must describe exactly the rectangle asked for, with pixel data of exactly
// the size they state, and the results of "set_image_tile" and "create_layer" are read.
// Reference counted; one thread at a time.
#pragma once

#include <ProxyProtocol/CRunInfo.h>
#include <ProxyProtocol/ProxyTiles.h>

#include <ZRCore/CBaseCore.h>
#include <ZRCore/CBaseProgress.h>
#include <ZRCore/CColorProfileTypes.h>
#include <ZRCore/ZRImageTypes.h>
#include <ZRCore/ZRStream.h>
#include <ZRCore/ZRTile.h>
#include <ZRDocument/ZRDocTypes.h>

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

  // +1 in `doc`: the plug-in's document from its document-information dictionary; -1 for
  // a reply without content or with a non-zero "result", 1006 for a dictionary the
  // document library refuses or whose tile sizes lie outside 1..kProxyMaxTileSide.
  int32_t GetDocCopy(__ZRDoc*& doc);
  // +1 in `profile`: -1 when the document has none (a reply without content), 1006 for a
  // profile dictionary that makes no profile.
  int32_t GetColorProfileCopy(__ZRColorProfile*& profile);
  // GetColorProfileCopy, and on success the document takes the profile.
  int32_t LoadColorProfile(__ZRDoc* doc);

  // Loads every image of a document that GetDocCopy returned: the layers (pixels, then
  // the mask of a layer that has one), the alpha group, the selection, an empty new
  // selection, then the colour profile. The first failure ends the load; a progress that
  // answers 1007 cancels it. `progress` (borrowed) may be null.
  int32_t LoadDoc(__ZRDoc* doc, __ZRProgress* progress);
  // Writes the changed images back: the current layer into the host layer targetLayerID,
  // then the changed layers below it (not excludedLayerID) into new host layers when
  // createLayers is true. Without new layers, when more than one layer changed, the
  // changed layers above the current one are blended over the current layer's pixels
  // (normal blending with opacity, transparency and layer mask; hidden layers left out)
  // and that one image goes to the host layer, followed by the current layer's mask;
  // a layer in another blend mode or depth is refused (1025) before anything is written.
  // Then the alpha group, the new selection and the selection path.
  int32_t SaveDoc(__ZRDoc* doc, int32_t targetLayerID, int32_t currentLayerID, int32_t excludedLayerID,
                  bool createLayers);
  // One image in one transaction, tile by tile in the document's input (load) or output
  // (save) tile size; `channels` are the document's channel objects of the image, sent as
  // channel dictionaries. `counter` (load) counts tiles across a document's images for the
  // progress.
  int32_t LoadImage(__ZRDoc* doc, __ZRImage* image, ZRProxyImageType type, CFArrayRef channels, int32_t layerID,
                    __ZRProgress* progress, int32_t& counter);
  int32_t SaveImage(__ZRDoc* doc, __ZRImage* image, ZRProxyImageType type, CFArrayRef channels, int32_t layerID);

  // The number of tiles LoadDoc fetches.
  static int32_t DocTileCount(__ZRDoc* doc);
  static uint32_t GetConversionFlagsForDoc(__ZRDoc* doc, ProxyOperation operation);

  // The checks GetDocCopy applies to a reply's content (borrowed): +1 document in `doc`.
  static int32_t DocFromReply(CFDictionaryRef content, __ZRDoc*& doc);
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
