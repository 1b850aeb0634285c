// CProxyPluginAPI: the document's way in and out: the plug-in's document, its colour
// profile, and the images moved tile by tile in transactions.
#include <ProxyProtocol/CProxyPluginAPI.h>
#include <ProxyProtocol/ProxyDictionary.h>

#include "ProxyLayerComposite.h"

#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRProgress.h>
#include <ZRDocument/ZRAlpha.h>
#include <ZRDocument/ZRChannel.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRLayer.h>

#include <vector>

namespace {

// Returned when a reply arrives but cannot be used: a tile size out of range, or content that
// yields no colour profile.
constexpr int32_t kMalformedErr = 1006;
// The layer pixels' transparency parameter of the document library: channel kind 4 with
// argument 16.
constexpr int32_t kTransparencyChannelKind = 4;
constexpr int32_t kTransparencyChannelArgument = 16;

// GetInt gives 0 for a missing key, so the lower limit of 1 also refuses a reply that leaves a
// tile size out.
bool tileSideOK(int32_t side) { return side >= 1 && side <= kProxyMaxTileSide; }

int32_t gridFor(__ZRImage* image, int32_t tileWidth, int32_t tileHeight, std::vector<ProxyTileRect>& tiles) {
  const ZRRect bounds = ZRImageGetBounds(image);
  return ProxyTileGrid(bounds.width, bounds.height, tileWidth, tileHeight, tiles);
}

// +1: the channels of a document's group (channel objects of the document library) as the
// channel dictionaries the transaction request carries.
CFArrayRef channelInfoCopy(CFArrayRef channels) {
  CFMutableArrayRef out = CFArrayCreateMutable(kCFAllocatorDefault, 0, &kCFTypeArrayCallBacks);
  if (out == nullptr) return nullptr;
  // Null `channels` gives an empty array, so a null return means only that the array could not be
  // made; the callers turn that into -108.
  for (CFIndex i = 0; channels != nullptr && i < CFArrayGetCount(channels); ++i) {
    auto* channel = static_cast<CImageChannel*>(const_cast<void*>(CFArrayGetValueAtIndex(channels, i)));
    CFDictionaryRef info = channel != nullptr ? ZRChannelGetInfoCopy(channel) : nullptr;
    // A channel without info is left out, so the result can be shorter than the input.
    if (info == nullptr) continue;
    CFArrayAppendValue(out, info);
    CFRelease(info);
  }
  return out;
}

// Tile sizes or bounds that the grid refuses count as 0 tiles, so a total built from this carries
// no error. A 10 x 10 area with 4 x 4 tiles counts 9.
int32_t countTiles(const ZRRect& bounds, int32_t tileWidth, int32_t tileHeight) {
  std::vector<ProxyTileRect> tiles;
  return ProxyTileGrid(bounds.width, bounds.height, tileWidth, tileHeight, tiles) == 0
             ? static_cast<int32_t>(tiles.size())
             : 0;
}

}  // namespace

// On success the caller owns `doc`; on failure it stays null. The reply is needed only while
// DocFromReply reads it and is released on both outcomes.
int32_t CProxyPluginAPI::GetDocCopy(__ZRDoc*& doc) {
  doc = nullptr;
  CFDictionaryRef reply = nullptr;
  int32_t result = Exchange(CFSTR("get_image_info"), nullptr, nullptr, &reply);
  if (result == 0) result = DocFromReply(reply, doc);
  if (reply != nullptr) CFRelease(reply);
  return result;
}

int32_t CProxyPluginAPI::DocFromReply(CFDictionaryRef content, __ZRDoc*& doc) {
  doc = nullptr;
  // A missing "result" key reads as 0 and passes; a non-zero one, or no content at all, gives -1.
  if (content == nullptr || proxydict::GetInt(content, CFSTR("result")) != 0) return -1;
  // The tile sizes steer every later transfer: a size the grid cannot use is refused
  // here, before any image is made for it.
  for (CFStringRef key : {CFSTR("tile_width"), CFSTR("tile_height"), CFSTR("out_tile_width"), CFSTR("out_tile_height")}) {
    if (!tileSideOK(proxydict::GetInt(content, key))) {
      ZR_LOG_EVENT(kMalformedErr);
      return kMalformedErr;
    }
  }
  // The new document goes through a local, so `doc` is set only when creation reports success.
  __ZRDoc* made = nullptr;
  const int32_t result = ZRDocCreateWithInfo(content, &made);
  if (result == 0) doc = made;
  return result;
}

int32_t CProxyPluginAPI::GetColorProfileCopy(__ZRColorProfile*& profile) {
  profile = nullptr;
  CFDictionaryRef reply = nullptr;
  int32_t result = Exchange(CFSTR("get_color_profile"), nullptr, nullptr, &reply);
  // An exchange can succeed with a reply that has no content. That becomes -1 here, so the profile
  // is never built from a null dictionary.
  if (result == 0 && reply == nullptr) result = -1;
  if (result == 0) {
    profile = ZRColorProfileCreateWithInfo(reply);
    if (profile == nullptr) result = kMalformedErr;
  }
  if (reply != nullptr) CFRelease(reply);
  return result;
}

int32_t CProxyPluginAPI::LoadColorProfile(__ZRDoc* doc) {
  if (doc == nullptr) return 1005;
  __ZRColorProfile* profile = nullptr;
  const int32_t result = GetColorProfileCopy(profile);
  if (result == 0) {
    ZRDocSetColorProfile(doc, profile);
    // GetColorProfileCopy hands over an owned profile, so this function drops its reference once
    // the document has been given it.
    ZRColorProfileRelease(profile);
  }
  return result;
}

uint32_t CProxyPluginAPI::GetConversionFlagsForDoc(__ZRDoc* doc, ProxyOperation operation) {
  return doc != nullptr ? ProxyConversionFlags(ZRDocGetOptions(doc), operation) : 0u;
}

// Gives LoadDoc the total for its progress stage. It uses the incoming tile sizes, the same ones
// LoadImage cuts its grid with.
int32_t CProxyPluginAPI::DocTileCount(__ZRDoc* doc) {
  if (doc == nullptr) return 0;
  const int32_t tileWidth = ZRDocGetInTileWidth(doc);
  const int32_t tileHeight = ZRDocGetInTileHeight(doc);
  int32_t count = 0;
  for (int32_t i = 0; i < ZRDocGetLayerCount(doc); ++i)
    count += countTiles(ZRLayerGetBounds(ZRDocGetLayerAtIndex(doc, i)), tileWidth, tileHeight);
  if (CImageAlpha* alpha = ZRDocGetAlphaGroup(doc)) count += countTiles(ZRAlphaGetBounds(alpha), tileWidth, tileHeight);
  if (CImageSelection* selection = ZRDocGetSelection(doc))
    count += countTiles(ZRSelectionGetBounds(selection), tileWidth, tileHeight);
  return count;
}

// Fills `image` from the host, one tile at a time, inside one load transaction. `counter` belongs
// to the caller and runs on across images, so LoadDoc can report one continuous progress for the
// whole document.
int32_t CProxyPluginAPI::LoadImage(__ZRDoc* doc, __ZRImage* image, ZRProxyImageType type, CFArrayRef channels,
                                   int32_t layerID, __ZRProgress* progress, int32_t& counter) {
  if (doc == nullptr || image == nullptr) return 1005;
  std::vector<ProxyTileRect> tiles;
  // The grid and the channel list are made before the transaction begins, so a failure in either
  // returns with nothing to close.
  int32_t result = gridFor(image, ZRDocGetInTileWidth(doc), ZRDocGetInTileHeight(doc), tiles);
  if (result != 0) return result;
  CFArrayRef channelInfo = channelInfoCopy(channels);
  if (channelInfo == nullptr) return -108;
  result = BeginImageTransaction(kImageTransactionLoad, type, channelInfo, layerID);
  CFRelease(channelInfo);
  const ZRRect bounds = ZRImageGetBounds(image);
  const uint32_t flags = GetConversionFlagsForDoc(doc, kProxyOperationLoad);
  const int32_t planes = ZRImageGetNumPlanes(image);
  for (size_t i = 0; result == 0 && i < tiles.size(); ++i) {
    const ProxyTileRect& rect = tiles[i];
    // `wanted` holds no pixels to use; it tells GetImageTileCopy which area, plane count and depth
    // to ask for. Its position is in document coordinates: for an image at x 100, a grid rectangle
    // at x 256 becomes 356.
    __ZRTile* wanted = ZRTileCreateWithParams(bounds.x + rect.x, bounds.y + rect.y, rect.width, rect.height, planes,
                                              ZRImageGetDepth(image), false);
    if (wanted == nullptr) {
      result = -108;
      // Leaves only the loop, so the transaction is still ended below.
      break;
    }
    __ZRTile* tile = nullptr;
    result = GetImageTileCopy(wanted, tile);
    ZRTileRelease(wanted);
    if (result == 0) {
      // The last plane index is inclusive, hence planes - 1. The flags come from the document's
      // options and the load direction.
      result = ZRImageSetImageTile2(image, tile, 0, planes - 1, static_cast<ZRImageIOFlags>(flags));
      ZRTileRelease(tile);
    }
    // A non-zero result from the progress call stops the loop just as a failed tile does, and
    // LoadImage returns it.
    if (result == 0 && progress != nullptr) result = ZRProgressDoProgressUpdateStage(progress, counter);
    ++counter;
  }
  const int32_t ended = EndImageTransaction();
  // The first failure wins; the end request's result is returned only when all tiles went through.
  return result != 0 ? result : ended;
}

// The counterpart of LoadImage: it cuts the grid with the outgoing tile sizes, which may differ
// from the incoming ones, and takes the flags for the save direction. It reports no progress.
int32_t CProxyPluginAPI::SaveImage(__ZRDoc* doc, __ZRImage* image, ZRProxyImageType type, CFArrayRef channels,
                                   int32_t layerID) {
  if (doc == nullptr || image == nullptr) return 1005;
  std::vector<ProxyTileRect> tiles;
  int32_t result = gridFor(image, ZRDocGetOutTileWidth(doc), ZRDocGetOutTileHeight(doc), tiles);
  if (result != 0) return result;
  CFArrayRef channelInfo = channelInfoCopy(channels);
  if (channelInfo == nullptr) return -108;
  result = BeginImageTransaction(kImageTransactionSave, type, channelInfo, layerID);
  CFRelease(channelInfo);
  const ZRRect bounds = ZRImageGetBounds(image);
  const uint32_t flags = GetConversionFlagsForDoc(doc, kProxyOperationSave);
  const int32_t planes = ZRImageGetNumPlanes(image);
  for (size_t i = 0; result == 0 && i < tiles.size(); ++i) {
    const ProxyTileRect& rect = tiles[i];
    __ZRTile* tile = ZRTileCreateWithParams(bounds.x + rect.x, bounds.y + rect.y, rect.width, rect.height, planes,
                                            ZRImageGetDepth(image), false);
    if (tile == nullptr) {
      result = -108;
      break;
    }
    // The tile is filled from the image first and sent only if that worked. It is released in
    // either case, before the loop tests `result`.
    result = ZRImageGetImageTile2(image, tile, 0, planes - 1, static_cast<ZRImageIOFlags>(flags));
    if (result == 0) result = SetImageTile(tile);
    ZRTileRelease(tile);
  }
  // The end request's own result only matters when everything before it worked.
  const int32_t ended = EndImageTransaction();
  (void)ended;
  return result;
}

// Loads the layers with their masks, then the alpha group, the selection and the colour profile.
// Each step runs only while `result` is 0, so the first failure skips the rest and is returned.
// Images filled before the failure are not undone.
int32_t CProxyPluginAPI::LoadDoc(__ZRDoc* doc, __ZRProgress* progress) {
  if (doc == nullptr) return 1005;
  const int32_t total = DocTileCount(doc);
  if (progress != nullptr) ZRProgressDoProgressBeginStage(progress, 0, CFSTR(""), total);
  int32_t counter = 0;
  int32_t result = 0;
  for (int32_t i = 0; result == 0 && i < ZRDocGetLayerCount(doc); ++i) {
    __ZRLayer* layer = ZRDocGetLayerAtIndex(doc, i);
    result = ZRLayerCreateImage(layer);
    if (result != 0) break;
    const int32_t layerID = ZRLayerGetID(layer);
    // A layer marked as created empty has no pixels fetched: its image is reset locally. The mark
    // is then cleared, so another load would fetch it.
    if (ZRLayerGetCreateEmpty(layer) != 0) {
      result = ZRLayerResetImage(layer);
      ZRLayerSetCreateEmpty(layer, 0);
    } else {
      result = LoadImage(doc, ZRLayerGetImage(layer), kProxyImageLayer, ZRLayerGetImageChannels(layer), layerID,
                         progress, counter);
      // An image without transparency gets the channel only after its own pixels are in, because
      // LoadImage takes the plane count and channel list as they stand. The transparency flag is
      // set last, once ZRLayerUpdateImage has succeeded.
      if (result == 0 && ZRImageGetTransparency(ZRLayerGetImage(layer)) == 0) {
        ZRLayerAddChannelParams(layer, kTransparencyChannelKind, kTransparencyChannelArgument);
        result = ZRLayerUpdateImage(layer);
        if (result == 0) ZRImageSetTransparency(ZRLayerGetImage(layer), 1);
      }
    }
    // No mask image means the layer has no mask, which is not an error. Empty layers pass through
    // here too.
    __ZRImage* mask = result == 0 ? ZRDocGetImage(doc, kProxyImageLayerMask, layerID) : nullptr;
    if (mask != nullptr)
      result = LoadImage(doc, mask, kProxyImageLayerMask, ZRDocGetChannels(doc, kProxyImageLayerMask, layerID), layerID,
                         progress, counter);
  }
  if (result == 0) {
    if (CImageAlpha* alpha = ZRDocGetAlphaGroup(doc)) {
      result = ZRAlphaCreateImage(alpha);
      if (result == 0)
        result = LoadImage(doc, ZRAlphaGetImage(alpha), kProxyImageAlpha, ZRAlphaGetChannels(alpha), 0, progress, counter);
      // Made after the alpha pixels have arrived. SaveDoc sends this destination image, not the
      // one loaded here.
      if (result == 0) result = ZRAlphaCreateDstImage(alpha);
    }
  }
  if (result == 0) {
    if (CImageSelection* selection = ZRDocGetSelection(doc)) {
      result = ZRSelectionCreateImage(selection);
      if (result == 0)
        result = LoadImage(doc, ZRSelectionGetImage(selection), kProxyImageSelection, ZRSelectionGetChannels(selection),
                           0, progress, counter);
    }
  }
  if (result == 0) {
    // The new selection only gets an image to write into; nothing is fetched for it.
    if (CImageSelection* created = ZRDocGetNewSelection(doc)) result = ZRSelectionCreateImage(created);
  }
  if (result == 0) result = LoadColorProfile(doc);
  // Reached after a failure as well, since the steps above do not return early, so a stage that
  // was begun is ended.
  if (progress != nullptr) ZRProgressDoProgressEndStage(progress);
  return result;
}

// Sends back what changed: layers first, then the alpha group, the new selection and the selection
// path, stopping at the first failure. The current layer goes to `targetLayerID`. The other
// changed layers get host layers of their own if `createLayers` is set; otherwise everything must
// fit into the target layer.
int32_t CProxyPluginAPI::SaveDoc(__ZRDoc* doc, int32_t targetLayerID, int32_t currentLayerID, int32_t excludedLayerID,
                                 bool createLayers) {
  if (doc == nullptr) return 1005;
  __ZRLayer* current = ZRDocGetLayerWithID(doc, currentLayerID);
  // Without a current layer the index is -1, so the loop below does not run, `below` stays empty
  // and the merge branch cannot be reached. That branch can therefore use `current` without a null
  // check.
  const int32_t currentIndex = current != nullptr ? ZRDocGetIndexOfLayer(doc, current) : -1;
  std::vector<__ZRLayer*> below;
  // The walk runs from the index next to the current layer down to 0, and that order is the
  // blending order. With the current layer at index 3 it visits 2, 1 and 0, so layer 0 is blended
  // last and ends on top.
  for (int32_t i = currentIndex - 1; i >= 0; --i) {
    __ZRLayer* layer = ZRDocGetLayerAtIndex(doc, i);
    if (layer != nullptr && ZRLayerGetDirty(layer) && ZRLayerGetID(layer) != excludedLayerID) below.push_back(layer);
  }
  const bool currentDirty = current != nullptr && ZRLayerGetDirty(current);
  // Sends a layer's image and then its mask, if it has one, to the same host layer. The mask is
  // looked up by the document's layer ID, while the host ID only says where the pixels go.
  auto saveLayer = [this, doc](__ZRLayer* layer, int32_t hostLayerID) {
    int32_t result = SaveImage(doc, ZRLayerGetImage(layer), kProxyImageLayer, ZRLayerGetImageChannels(layer), hostLayerID);
    const int32_t layerID = ZRLayerGetID(layer);
    __ZRImage* mask = result == 0 ? ZRDocGetImage(doc, kProxyImageLayerMask, layerID) : nullptr;
    if (mask != nullptr)
      result = SaveImage(doc, mask, kProxyImageLayerMask, ZRDocGetChannels(doc, kProxyImageLayerMask, layerID), hostLayerID);
    return result;
  };
  int32_t result = 0;
  // Without new host layers, writing several layers one after the other into the one host
  // layer would leave only the last: they are merged over the current layer's pixels (the
  // host layer's) and sent once.
  if (!createLayers && below.size() + (currentDirty ? 1 : 0) > 1) {
    // One changed layer needs no merge, but two do, even when the current layer itself is
    // unchanged: its pixels are still the base.
    __ZRImage* merged = nullptr;
    result = ProxyCompositeLayers(doc, current, below, merged);
    if (result == 0) {
      result = SaveImage(doc, merged, kProxyImageLayer, ZRLayerGetImageChannels(current), targetLayerID);
      ZRImageRelease(merged);
    }
    // The masks of the layers in `below` are already blended into the pixels. The current layer's
    // mask is not, so it is sent on its own.
    const int32_t currentID = ZRLayerGetID(current);
    __ZRImage* mask = result == 0 ? ZRDocGetImage(doc, kProxyImageLayerMask, currentID) : nullptr;
    if (mask != nullptr)
      result =
          SaveImage(doc, mask, kProxyImageLayerMask, ZRDocGetChannels(doc, kProxyImageLayerMask, currentID), targetLayerID);
    // These layers are now part of the merged image; emptying the list keeps the loop below from
    // sending them again.
    below.clear();
  } else if (currentDirty) {
    result = saveLayer(current, targetLayerID);
  }
  for (size_t i = 0; result == 0 && i < below.size(); ++i) {
    // Without `createLayers` at most one layer is left here, and then the current layer was not
    // sent, so the target layer is written only once.
    int32_t hostLayerID = targetLayerID;
    if (createLayers) result = CreateLayer(ZRLayerGetName(below[i]), hostLayerID);
    if (result != 0) break;
    ZRLayerSetDirty(below[i], true);
    result = saveLayer(below[i], hostLayerID);
  }
  if (result == 0) {
    CImageAlpha* alpha = ZRDocGetAlphaGroup(doc);
    if (alpha != nullptr && ZRAlphaGetDirty(alpha))
      result = SaveImage(doc, ZRAlphaGetDstImage(alpha), kProxyImageAlpha, ZRAlphaGetChannels(alpha), 0);
  }
  if (result == 0) {
    CImageSelection* created = ZRDocGetNewSelection(doc);
    if (created != nullptr && ZRSelectionGetDirty(created))
      result = SaveImage(doc, ZRSelectionGetImage(created), kProxyImageNewSelection, ZRSelectionGetChannels(created), 0);
  }
  if (result == 0) {
    CFDataRef path = ZRDocGetSelectionPath(doc);
    // The path is sent whenever the document has one; unlike the images above, it has no dirty
    // check.
    if (path != nullptr) result = SetSelectionPath(path, ZRDocGetSelectionPathTreatment(doc));
  }
  return result;
}
