// IZRPreviewSvcDecoder: how the preview service turns a file into pictures, in two steps:
// readEmbedded reads what is cheap (metadata and the pictures the file carries), decode
// reads the photo itself at a size. The service decides between them by the rule of
// preview/PreviewKinds.md. The document library serves by default
// (ZRPreviewSvc::createDocumentDecoder); tests and tools install another through
// ZRPreviewSvcConfig.
//
// Called on the service's worker threads, several at once for different files. Reference
// counted (CBaseCore).
#pragma once

#include <ZRQtPreview/ZRQtPreviewExport.h>
#include <ZRQtBase/ZRQtPath.h>

#include <ZRCore/CBaseCore.h>
#include <ZRCore/CBaseProgress.h>
#include <ZRCore/ZRGeometry.h>
#include <ZRDocument/ZRDocTypes.h>
#include <ZRDocument/ZRImageFormatOptions.h>

#include <QString>

#include <stdint.h>

// One file to read, as a job of the service asks.
struct ZRPreviewSvcDecodeRequest {
  ZRQtPath path;
  int32_t kindFlags = 0;         // kPreviewSvcKind* of the step
  ZRSize size{0, 0};             // the box the picture is fitted into later; 0 x 0: full size
  int32_t orientation = 0;       // the orientation to turn to; 0: the file's own
  int32_t threads = 1;
  bool raw = false;              // a camera raw file
  QString cameraMake;            // when known, so the raw reader is chosen by name
  QString cameraModel;
  CImageFormatLensData* lens = nullptr;  // borrowed; may be null
};

class ZRQTPREVIEW_EXPORT IZRPreviewSvcDecoder : public CBaseCore {
 public:
  // +1 in `doc` (or null when the file carries nothing): the file's metadata with the
  // pictures it embeds as the document's thumbnail and intermediate preview, upright.
  // `implementation` receives the reader that served.
  virtual int32_t readEmbedded(const ZRPreviewSvcDecodeRequest& request, __ZRProgress* progress, __ZRDoc*& doc,
                               ZRImageFormatImplementation& implementation) = 0;
  // +1 in `doc`: the photo read for the request, upright: a document whose composite (or
  // first layer) is the picture, at the request's size or larger, or the whole photo for a
  // full-size request. The progress reports 1007 when the job is cancelled.
  virtual int32_t decode(const ZRPreviewSvcDecodeRequest& request, __ZRProgress* progress, __ZRDoc*& doc,
                         ZRImageFormatImplementation& implementation) = 0;
};
