// Writing an XMP packet into an image file in place, without decoding or re-encoding its
// pixels: JPEG, TIFF and PSD files keep every image byte; only their metadata segments are
// written anew. The photo is written as a copy beside it and the copy replaces it in one
// rename, so a failed write leaves the file as it was.
#pragma once

#include <ZRDocument/ZRDocumentExport.h>

#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFURL.h>

#include <stdint.h>

// The file's own XMP packet takes every property of `packet` (added or replacing its own);
// a file without a packet gets `packet`. 0; 1005 for a null argument (logged); 1006 for a
// packet that is not XMP; 1025 for a file this writer cannot keep whole (any format but
// JPEG, TIFF and PSD, a large-document PSB among them); the file's code when it cannot be
// read or written.
ZRDOCUMENT_EXPORT int32_t ZRMetaDataEmbedXMPPacket(CFURLRef image, CFDataRef packet);
