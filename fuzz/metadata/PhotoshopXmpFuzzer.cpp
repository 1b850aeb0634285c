// The image resource walk of a Photoshop file's head, as the in-place XMP writer does it:
// the layout read from the input, the resource section written anew with a packet, and the
// new head read back, which must hold exactly that packet and end where the old one did
// plus the change in length.
#include "PhotoshopXmpResource.h"

#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  psdxmp::Layout layout;
  uint64_t needed = 0;
  // The input is the whole file; a head that says it needs more than the file holds fails.
  if (psdxmp::ParseLayout(bytes, size, size, &layout, &needed) != 0) return 0;
  static const char kPacket[] = "<x:xmpmeta xmlns:x='adobe:ns:meta/'/>";
  const std::vector<uint8_t> section = psdxmp::RewriteResources(
      bytes, layout, reinterpret_cast<const uint8_t*>(kPacket), sizeof(kPacket) - 1);
  std::vector<uint8_t> head(bytes, bytes + layout.resourcesAt);
  head.insert(head.end(), section.begin(), section.end());
  psdxmp::Layout again;
  if (psdxmp::ParseLayout(head.data(), head.size(), head.size(), &again, &needed) != 0) std::abort();
  if (!again.hasXmp || again.xmpDataLength != sizeof(kPacket) - 1 ||
      std::memcmp(head.data() + again.xmpDataStart, kPacket, sizeof(kPacket) - 1) != 0 || again.resourcesEnd != head.size())
    std::abort();
  return 0;
}
