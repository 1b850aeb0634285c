// IPTC-IIM blocks as PSD resources and TIFF tags carry them: parsed into a record, built
// back, and the built block must parse again.
#include "FuzzSupport.h"

#include <ZRDocument/ZRMetaData.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  CFDataRef block = CFDataCreate(nullptr, bytes, static_cast<CFIndex>(size));
  __ZRMetaData* meta = ZRMetaDataCreate();
  if (ZRMetaDataSetRawIptc(meta, block, kZRMetaDataParse) == 0) {
    ZRMetaDataReconcile(meta);
    if (CFDataRef built = ZRMetaDataGetIptcCopy(meta, false)) {
      __ZRMetaData* again = ZRMetaDataCreate();
      if (ZRMetaDataSetRawIptc(again, built, kZRMetaDataParse) != 0) __builtin_trap();
      ZRMetaDataRelease(again);
      CFRelease(built);
    }
  }
  ZRMetaDataRelease(meta);
  CFRelease(block);
  return 0;
}
