// ZRXmpKit's DNG half: DNG files opened from a stream, parsed, rendered into a composite
// and a thumbnail, their camera metadata reported, XMP packets merged into them, and
// documents written as linear DNG files. It is loaded at run time and bound by name by the
// document library's DNG adapter; the entry points below are its whole interface.
//
// The structure is read and written with libtiff; the pixels (colour-filter-array and
// linear data alike) are rendered by LibRaw; XMP is merged with exiv2.
//
// Results are the system's 32-bit codes: 0 for success, 1005 for a missing argument, 1007
// when the progress report cancelled, 1006 for bytes that are no DNG this layer reads,
// 1002 when memory ran out. No exception leaves an entry point. One thread uses a handle
// at a time; different handles may be used on different threads.
#pragma once

#include <ZRXmpKit/ZRXmpKitExport.h>

#include <ZRCore/CBaseProgress.h>
#include <ZRCore/CBaseStream.h>
#include <ZRCore/ZRGeometry.h>
#include <ZRCore/ZRImageTypes.h>
#include <ZRCore/ZRUtils.h>

#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFString.h>
#include <CoreFoundation/CFURL.h>

#include <stddef.h>
#include <stdint.h>

struct ZRDNG;  // a DNG handle
class CImageDoc;

// The camera metadata of a DNG. Object references are owned by the record and freed with
// ZRDNGMetadataRelease; absent values are null or zero.
struct ZRDNGMetadata {
  int32_t orientation;        // 0: the TIFF orientation, 0 when absent
  int32_t reserved4;
  CFStringRef make;           // 8
  CFStringRef model;          // 16
  CFStringRef dateTimeOriginal;  // 24: the EXIF capture time as the file writes it
  CFStringRef artist;         // 32
  CFStringRef copyright;      // 40
  CFStringRef userComment;    // 48
  uint32_t colorSpace;        // 56: EXIF colour space (1 sRGB, 65535 uncalibrated)
  uint32_t reserved60[2];
  ZRRational aperture;        // 68: f-number
  ZRRational exposureTime;    // 76
  uint32_t reserved84[2];
  ZRRational exposureBias;    // 92
  ZRRational focalLength;     // 100
  uint32_t iso;               // 108
  uint32_t reserved112[6];
  CFStringRef lensMake;       // 136
  CFStringRef lensModel;      // 144
  int16_t exposureProgram;    // 152
  int16_t reserved154;
  int16_t meteringMode;       // 156
  int16_t reserved158[3];
  int16_t flash;              // 164
  int16_t reserved166;
  int16_t whiteBalance;       // 168
  int16_t reserved170[3];
  CFDataRef xmp;              // 176: the XMP packet of the file
};
static_assert(sizeof(ZRDNGMetadata) == 184 && offsetof(ZRDNGMetadata, make) == 8 && offsetof(ZRDNGMetadata, dateTimeOriginal) == 24 &&
                  offsetof(ZRDNGMetadata, artist) == 32 && offsetof(ZRDNGMetadata, colorSpace) == 56 &&
                  offsetof(ZRDNGMetadata, aperture) == 68 && offsetof(ZRDNGMetadata, exposureTime) == 76 &&
                  offsetof(ZRDNGMetadata, exposureBias) == 92 && offsetof(ZRDNGMetadata, focalLength) == 100 &&
                  offsetof(ZRDNGMetadata, iso) == 108 && offsetof(ZRDNGMetadata, lensMake) == 136 &&
                  offsetof(ZRDNGMetadata, exposureProgram) == 152 && offsetof(ZRDNGMetadata, meteringMode) == 156 &&
                  offsetof(ZRDNGMetadata, flash) == 164 && offsetof(ZRDNGMetadata, whiteBalance) == 168 &&
                  offsetof(ZRDNGMetadata, xmp) == 176,
              "callers read the record at fixed offsets");

extern "C" {

// Nothing to set up; may be called any number of times.
ZRXMPKIT_EXPORT int32_t ZRDNGInit(void);
// Replaces the XMP packet of the DNG file at `file` with `xmp`.
ZRXMPKIT_EXPORT int32_t ZRDNGMergeSidecar(CFURLRef file, CFDataRef xmp);
// A new handle (count 1) on an opened stream (retained): its bytes are taken for reading,
// and a document saved with the handle is written to it. Null without memory or stream.
ZRXMPKIT_EXPORT ZRDNG* ZRDNGOpen(__ZRStream* stream);
// Parses the bytes taken at the open. `reserved` is 0.
ZRXMPKIT_EXPORT int32_t ZRDNGRead2(ZRDNG* dng, int32_t reserved, int32_t threads, __ZRProgress* progress);
// The rendered image's rectangle, (0, 0, 0, 0) before a successful read.
ZRXMPKIT_EXPORT int32_t ZRDNGGetDimensions(ZRDNG* dng, ZRRect* rect);
// The rendered image's colour planes: 3 (RGB) or 1 (grey); 0 before a successful read.
ZRXMPKIT_EXPORT int32_t ZRDNGGetPlanes(ZRDNG* dng);
// An 8-bit thumbnail of at most 256 pixels a side (+1 in *image).
ZRXMPKIT_EXPORT int32_t ZRDNGMakeThumbnail(ZRDNG* dng, __ZRImage** image);
// Fills the record (which the caller zeroes) with the file's camera metadata.
ZRXMPKIT_EXPORT int32_t ZRDNGGetMetadata(ZRDNG* dng, ZRDNGMetadata* metadata);
// Frees what the record holds and zeroes its references; null is ignored.
ZRXMPKIT_EXPORT void ZRDNGMetadataRelease(ZRDNGMetadata* metadata);
// The rendered image (+1 in *image) of `depth` bits (8 or 16) in the file's colour space
// (Adobe RGB for an uncalibrated EXIF colour space, else sRGB), not turned, with an opaque
// transparency plane when asked.
ZRXMPKIT_EXPORT int32_t ZRDNGCreateComposite(ZRDNG* dng, int32_t depth, bool addTransparency, __ZRImage** image);
// Writes the document's composite (or first layer) as a linear DNG with its camera
// metadata and XMP packet to the handle's stream.
ZRXMPKIT_EXPORT int32_t ZRDNGSave(ZRDNG* dng, CImageDoc* doc);
ZRXMPKIT_EXPORT void ZRDNGRetain(ZRDNG* dng);
ZRXMPKIT_EXPORT void ZRDNGRelease(ZRDNG* dng);

}  // extern "C"
