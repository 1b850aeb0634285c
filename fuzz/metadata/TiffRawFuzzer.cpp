// TIFF-structured files (TIFF, DNG and the raws built on TIFF): the directory walk, the
// record read from it, the check that the raw images' pixels lie inside the file, the embedded previews with every kind of request, and the probe for
// an embedded XMP packet. The first byte picks the request; the rest is the file.
#include "FuzzSupport.h"
#include "ImageXmpProbe.h"
#include "RawPreviews.h"
#include "TiffMetaData.h"
#include "TiffPreviews.h"

#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRMetaData.h>

#include <new>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size < 1) return 0;
  metafuzz::InstallCodec();
  const uint8_t choice = bytes[0];
  __ZRStream* stream = metafuzz::OpenStream(bytes + 1, size - 1);
  if (!stream) return 0;

  TiffDoc* doc = new TiffDoc();
  doc->SetStream(stream);
  const TiffTagBehavior behaviors[] = {{50718, -1, kTiffTagBehaviorReadAsLong}};
  if (choice & 0x80) doc->SetTagBehaviors(behaviors, 1);
  if (doc->Read() == 0) {
    __ZRMetaData* meta = ZRMetaDataCreate();
    tiffmeta::Load(*meta, *doc, kZRMetaDataNameSpaceTIFF);
    ZRMetaDataRelease(meta);
    tiffpreviews::RawPixelsInside(*doc);
  }
  doc->Release();

  rawpreview::Request request;
  const int32_t kinds[] = {0x001, 0x004, 0x008, 0x020, 0x100, 0x042, 0x02C, 0x001};
  request.previewTypes = kinds[choice & 7];
  request.requestedSize = (choice & 8) ? ZRSize{64, 48} : ZRSize{0, 0};
  request.skipThumbnail = choice & 0x10;
  __ZRDoc* previews = nullptr;
  rawpreview::ExtractFromStream(stream, request, nullptr, &previews);
  if (previews) ZRDocRelease(previews);

  xmpprobe::StreamHoldsXmp(stream);
  ZRStreamRelease(stream);
  return 0;
}
