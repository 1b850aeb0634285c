// The plug-in proxy's readers of a peer's reply contents: the input is a property list;
// a dictionary goes through the document, tile and run-record readers, and a document
// that is accepted is walked as the loader would (its tile count and grids).
#include <ProxyProtocol/CProxyPluginAPI.h>
#include <ProxyProtocol/CRunInfo.h>
#include <ProxyProtocol/ProxyTiles.h>

#include <ZRDocument/ZRDoc.h>

#include <CoreFoundation/CFPropertyList.h>

#include <stddef.h>
#include <stdint.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CFDataRef bytes = CFDataCreate(kCFAllocatorDefault, data, static_cast<CFIndex>(size));
  if (bytes == nullptr) return 0;
  CFPropertyListRef list = CFPropertyListCreateWithData(kCFAllocatorDefault, bytes, kCFPropertyListImmutable, nullptr, nullptr);
  CFRelease(bytes);
  if (list == nullptr) return 0;
  if (CFGetTypeID(list) == CFDictionaryGetTypeID()) {
    auto content = static_cast<CFDictionaryRef>(list);
    __ZRDoc* doc = nullptr;
    if (CProxyPluginAPI::DocFromReply(content, doc) == 0 && doc != nullptr) {
      CProxyPluginAPI::DocTileCount(doc);
      std::vector<ProxyTileRect> tiles;
      const ZRRect bounds = ZRDocGetBounds(doc);
      ProxyTileGrid(bounds.width, bounds.height, ZRDocGetInTileWidth(doc), ZRDocGetInTileHeight(doc), tiles);
      ZRDocRelease(doc);
    }
    __ZRTile* tile = nullptr;
    if (CProxyPluginAPI::TileFromReply(content, ZRRect{0, 0, 16, 16}, tile) == 0) ZRTileRelease(tile);
    auto* record = new CRunInfo();
    record->Load(content);
    CFDictionaryRef again = record->GetInfoCopy();
    if (again != nullptr) CFRelease(again);
    record->Release();
  }
  CFRelease(list);
  return 0;
}
