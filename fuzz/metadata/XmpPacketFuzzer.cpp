// XMP packets as files, sidecars and DNGs carry them: parsed into a record, built back and
// parsed again, and merged with themselves.
#include "FuzzSupport.h"
#include "XmpPacket.h"

#include <ZRDocument/ZRMetaData.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  CFDataRef packet = CFDataCreate(nullptr, bytes, static_cast<CFIndex>(size));
  __ZRMetaData* meta = ZRMetaDataCreate();
  ZRMetaDataSetRawXMP(meta, packet, kZRMetaDataParse);
  ZRMetaDataReconcile(meta);
  CFDataRef built = nullptr;
  if (ZRMetaDataGetXMP(meta, &built, 0) == 0 && built) {
    __ZRMetaData* again = ZRMetaDataCreate();
    ZRMetaDataSetRawXMP(again, built, kZRMetaDataParse);
    ZRMetaDataRelease(again);
    CFRelease(built);
  }
  CFDataRef merged = nullptr;
  if (xmppacket::Merge(packet, packet, &merged) == 0 && merged) CFRelease(merged);
  CFDataRef exif = nullptr;
  if (ZRMetaDataCreateExifData(meta, kZRMetaDataKindExif, &exif) == 0 && exif) CFRelease(exif);
  CFDataRef iptc = ZRMetaDataGetIptcCopy(meta, true);
  if (iptc) CFRelease(iptc);
  ZRMetaDataRelease(meta);
  CFRelease(packet);
  return 0;
}
