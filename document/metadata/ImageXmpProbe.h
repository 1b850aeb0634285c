// Whether an image file carries an XMP packet of its own: in a JPEG APP1 segment, a TIFF
// or DNG IFD0 XMP tag (700), a PSD or PSB image resource (1060) or an uncompressed PNG
// iTXt chunk "XML:com.adobe.xmp". A sidecar is removed after a save only when the file
// written carries the XMP itself. Every container is walked with each length checked
// against the file; other formats answer no.
//
// Stateless; callable from any thread.
#pragma once

#include <ZRCore/ZRStream.h>

#include <CoreFoundation/CFURL.h>

namespace xmpprobe {

// The stream is open and borrowed.
bool StreamHoldsXmp(__ZRStream* stream);
// False when the file cannot be opened.
bool FileHoldsXmp(CFURLRef location);

}  // namespace xmpprobe
