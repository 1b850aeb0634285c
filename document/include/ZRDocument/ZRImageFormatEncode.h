// Encoding one image into the bytes of a file format with the caller's options (a JPEG's
// quality among them), for stores that keep pictures as files of a format.
#pragma once

#include <ZRDocument/ZRDocTypes.h>
#include <ZRDocument/ZRDocumentExport.h>
#include <ZRDocument/ZRImageFormatOptions.h>

#include <ZRCore/ZRImageTypes.h>

#include <CoreFoundation/CFData.h>

#include <stdint.h>

// As ZRImageFormatSaveImageToData, with the writer's options (borrowed; null for the
// defaults). The bytes carry no metadata: the options' no-metadata switch is set (+1 in
// *data).
ZRDOCUMENT_EXPORT int32_t ZRImageFormatSaveImageToDataWithOptions(__ZRImage* image, ZRImageFormatType type,
                                                                  __ZRImageFormatOptions* options, CFDataRef* data);
