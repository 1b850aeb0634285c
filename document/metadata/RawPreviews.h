// Embedded previews of camera raw files, taken without decoding the raw data: a new
// document holds the previews the request asks for (thumbnail, intermediate, full size),
// turned upright by the file's orientation, with the file's metadata and its raw image's
// pixel dimensions. TIFF-structured raws are walked by TiffDoc; CRW, RAF and MRW files, and
// TIFF raws whose previews hide in maker notes, through LibRaw's preview reader. Previews
// are decoded by the installed JPEG codec (MetaDataImageCodec.h).
//
// Thread-safe: each call builds its own readers; several may run at once.
#pragma once

#include <ZRDocument/ZRDocTypes.h>
#include <ZRDocument/ZRImageFormatOptions.h>
#include <ZRDocument/ZRMetaData.h>

#include <ZRCore/ZRGeometry.h>
#include <ZRCore/ZRProgress.h>
#include <ZRCore/ZRStream.h>

#include <CoreFoundation/CFURL.h>

#include <stdint.h>

namespace rawpreview {

// The preview-type bits of a preview request (the format options' preview types).
enum : int32_t {
  kPreviewIntermediate = 0x001,   // also asks for the thumbnail, the requested size and full size
  kPreviewMetaDataPair = 0x002,   // with 0x040: metadata only
  kPreviewRequestedSize = 0x004,
  kPreviewThumbnail = 0x008,
  kPreviewFullSize = 0x020,
  kPreviewEmbeddedOnly = 0x040,   // set on the options of a request the extractor served
  kPreviewMetaDataOnly = 0x100,
  kPreviewSkipSidecar = 0x400,
};

struct Request {
  int32_t previewTypes = 0;
  ZRSize requestedSize{0, 0};  // 0 in either: none
  bool skipThumbnail = false;
};

// True when the lower-cased extension contains one of the raw extensions the extractor
// serves ("nef", "nrw", "cr2", "crw", "arw", "raf", "rw2", "orf", "srw", "pef", "dng",
// "rwl", "mrw"); false for a null location or one without extension.
bool IsSupported(CFURLRef location);

// Reads the file's previews, pixel dimensions and metadata into a new document (+1 in
// *doc, null on failure). `meta`, when given (borrowed), becomes the document's record and
// is filled; otherwise the document gets a new one. The XMP sidecar is read unless the
// request has kPreviewSkipSidecar. 0; 1007 when the progress cancels; 1026 when previews
// are wanted and present but no JPEG codec is installed; 1006 when the file is neither a
// TIFF structure nor a raw LibRaw reads; the file's code when it cannot be opened.
int32_t Extract(CFURLRef location, const Request& request, __ZRProgress* progress, __ZRMetaData* meta,
                __ZRDoc** doc);

// The same for a TIFF-structured raw held in an open stream (borrowed): no LibRaw and no
// sidecar. Used where there is no file (tests, fuzzing).
int32_t ExtractFromStream(__ZRStream* stream, const Request& request, __ZRMetaData* meta, __ZRDoc** doc);

}  // namespace rawpreview

// The extractor as the format framework calls it (installed by MetaDataServices.cpp).
// Whether the extractors serve the file (rawpreview::IsSupported).
bool isFormatSupportedForPreviewExtraction(CFURLRef location);
// rawpreview::Extract with the request taken from the options (borrowed): their preview
// types, requested size and skip-thumbnail flag. The options' preview types gain 0x040
// (embedded previews only). Null location, options or out argument: 1005, logged.
int32_t extractPreviews(CFURLRef location, __ZRImageFormatOptions* options, __ZRProgress* progress,
                        __ZRMetaData* meta, __ZRDoc** doc);
