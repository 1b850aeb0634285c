// The walks over containers that look for an embedded XMP packet (JPEG segments, PSD image
// resources, PNG chunks) and the JPEG marker probe of embedded previews.
#include "FuzzSupport.h"
#include "ImageXmpProbe.h"
#include "JpegProbe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  __ZRStream* stream = metafuzz::OpenStream(bytes, size);
  if (!stream) return 0;
  xmpprobe::StreamHoldsXmp(stream);
  StreamBytes file(stream);
  jpegprobe::Info info;
  jpegprobe::Probe(file, 0, file.Length(), &info);
  jpegprobe::ProbeBytes(bytes, size, &info);
  ZRStreamRelease(stream);
  return 0;
}
