// EXIF blocks as JPEG APP1 segments and PSD resources carry them. Whatever loads is written
// back as a block, which must load again; the reader object answers its questions.
#include "CExifFormat.h"
#include "FuzzSupport.h"

#include <ZRDocument/ZRMetaData.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  metafuzz::InstallCodec();
  CFDataRef block = CFDataCreate(nullptr, bytes, static_cast<CFIndex>(size));
  __ZRMetaData* meta = ZRMetaDataCreate();
  if (ZRMetaDataLoadData(meta, block, kZRMetaDataKindExif, true) == 0) {
    CFDataRef written = nullptr;
    if (ZRMetaDataCreateExifData(meta, kZRMetaDataKindExif, &written) == 0 && written) {
      __ZRMetaData* again = ZRMetaDataCreate();
      if (ZRMetaDataLoadData(again, written, kZRMetaDataKindExif, true) != 0) __builtin_trap();
      ZRMetaDataRelease(again);
      CFRelease(written);
    }
    CFDataRef xmp = nullptr;
    if (ZRMetaDataGetXMP(meta, &xmp, 0) == 0 && xmp) CFRelease(xmp);
  }
  CExifFormat* format = new CExifFormat();
  if (format->LoadFromData(block) == 0) {
    format->GetColorProfileName();
    format->GetResUnit();
    format->GetResX();
    format->GetResY();
  }
  format->Release();
  ZRMetaDataRelease(meta);
  CFRelease(block);
  return 0;
}
