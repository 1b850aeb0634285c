// Completing a TIFF file with the record's EXIF and GPS directories and merging XMP into a
// DNG, on files whose structure is the input: both write into the file they walk. The file
// lives in memory (memfd), reached by its /proc path.
#include "FuzzSupport.h"

#include <ZRDocument/ZRMetaData.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

__ZRMetaData* Record() {
  static __ZRMetaData* meta = [] {
    __ZRMetaData* record = ZRMetaDataCreate();
    ZRMetaDataSetMake(record, CFSTR("Acme"));
    ZRMetaDataSetExposureBias(record, ZRRational{-1, 3});
    const ZRGPSCoordinate latitude{{1, 1}, {2, 1}, {3, 1}};
    ZRMetaDataSetGPSLatitude(record, &latitude);
    return record;
  }();
  return meta;
}

CFURLRef FileOf(int fd) {
  char path[64];
  std::snprintf(path, sizeof(path), "/proc/self/fd/%d", fd);
  return CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(path),
                                                 static_cast<CFIndex>(std::strlen(path)), false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  const int fd = memfd_create("tiff", MFD_CLOEXEC);
  if (fd < 0) return 0;
  if (write(fd, bytes, size) == static_cast<ssize_t>(size)) {
    CFURLRef url = FileOf(fd);
    ZRMetaDataAppendToTiffFile(Record(), url);
    static const char kPacket[] =
        "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
        "<rdf:Description rdf:about='' xmlns:xmp='http://ns.adobe.com/xap/1.0/' xmp:Rating='3'/></rdf:RDF></x:xmpmeta>";
    CFDataRef packet = CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(kPacket), sizeof(kPacket) - 1);
    ZRMetaDataMergeDng(url, packet);
    __ZRMetaData* read = ZRMetaDataCreate();
    ZRMetaDataLoadFromTiff(read, kZRMetaDataNameSpaceTIFF, url);
    ZRMetaDataRelease(read);
    CFRelease(packet);
    CFRelease(url);
  }
  close(fd);
  return 0;
}
