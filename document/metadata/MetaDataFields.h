// The fields of the Global namespace: for each, the kind of value it holds, where
// reconciliation looks for it (in order of preference), and where it goes when the record
// is written as XMP, as an EXIF block and as IPTC-IIM.
//
// Order of preference when a file's blocks disagree (they do when one program updated one
// block and left the others): the properties of an XMP sidecar first (it is read after the
// file and holds the latest edits of programs that do not rewrite the file), then the EXIF
// and TIFF directories, then XMP, then IPTC-IIM; IPTC-IIM comes before XMP when the file's
// stored IPTC digest no longer matches its IPTC block (a program that does not know XMP
// changed the block after the XMP was last written). Within one kind of block the table's
// order holds, and a source marked as a fallback (a modification or digitising time for the
// capture time) is taken only when no other source has the field. Fields that readers
// decide from the pixels or the file (colour space, camera orientation, 35 mm scale
// factor) are never reconciled.
//
// The table is constant; any thread may read it.
#pragma once

#include "ExifTagTable.h"

#include <ZRDocument/ZRMetaData.h>

#include <CoreFoundation/CFString.h>

#include <stddef.h>
#include <stdint.h>

namespace metafields {

enum class Kind : uint8_t {
  Text,            // a string
  TextList,        // a list of strings
  Integer,         // a whole number
  Rational,        // "n/d", the sign kept
  Date,            // EXIF form "YYYY:MM:DD HH:MM:SS"
  ResolutionUnit,  // the document's density unit: 0 none, 1 inch, 2 centimetre
};

struct Source {
  ZRMetaDataNameSpace nameSpace;
  const char* key;        // XMP keys are "prefix:Property"
  bool fallback = false;  // taken only when no source without this mark has the field
};

struct GlobalField {
  const char* key;
  Kind kind;
  Source sources[9];        // ends at the first null key
  const char* xmpProperty;  // where XMP packets hold it; null: not written to XMP
  exiftags::Directory exifDirectory;
  uint16_t exifTag;         // where EXIF blocks hold it; 0 with kNoExif: not written
  bool hasExif;
  const char* iptcDataset;  // the IPTC-IIM dataset of record 2; null: none
  bool search;              // listed among the search fields
};

const GlobalField* Begin();
const GlobalField* End();
const GlobalField* Find(const char* key);

// The key as a constant string (the table's names only: such strings are never freed).
CFStringRef Key(const char* name);

// Keys of the Global namespace that the interface functions name.
inline constexpr char kOrientation[] = "Orientation";
inline constexpr char kCameraOrientation[] = "CameraOrientation";
inline constexpr char kColorSpace[] = "ColorSpace";
inline constexpr char kPixelWidth[] = "PixelXDimension";
inline constexpr char kPixelHeight[] = "PixelYDimension";
inline constexpr char kXResolution[] = "XResolution";
inline constexpr char kYResolution[] = "YResolution";
inline constexpr char kResolutionUnit[] = "ResolutionUnit";
inline constexpr char kBitsPerSample[] = "BitsPerSample";
inline constexpr char kSamplesPerPixel[] = "SamplesPerPixel";
inline constexpr char kCompressedBitsPerPixel[] = "CompressedBitsPerPixel";
inline constexpr char kScaleFactor35efl[] = "ScaleFactor35efl";
inline constexpr char kMake[] = "Make";
inline constexpr char kModel[] = "Model";
inline constexpr char kLensMake[] = "LensMake";
inline constexpr char kLensModel[] = "LensModel";
inline constexpr char kDateTime[] = "DateTime";
inline constexpr char kISO[] = "ISOSpeedRatings";
inline constexpr char kFNumber[] = "FNumber";
inline constexpr char kExposureTime[] = "ExposureTime";
inline constexpr char kExposureBias[] = "ExposureBiasValue";
inline constexpr char kCopyright[] = "Copyright";
inline constexpr char kArtist[] = "Artist";
inline constexpr char kIptcDigest[] = "IptcDigest";
// The EXIF namespace's key of an ISO speed a camera kept only in its maker notes (no tag of
// the EXIF directory: it is written out as the ISO field's own tag).
inline constexpr char kMakerNoteISO[] = "MakerNoteISOSpeed";

// The XMP property that ties a sidecar to the extension of the image it was written for.
inline constexpr char kSidecarForExtension[] = "photoshop:SidecarForExtension";

// Converts a source value into the field's kind (+1), or null when it cannot be.
CFTypeRef CreateFieldValue(const GlobalField& field, ZRMetaDataNameSpace nameSpace, CFTypeRef value);

// The IPTC-IIM time dataset that completes a date dataset ("TimeCreated" for
// "DateCreated"), or null for keys that are no IPTC date.
const char* IptcTimeOf(const char* dateKey);

// An IPTC-IIM date ("CCYYMMDD") with its time ("HHMMSS±HHMM", may be null) in the EXIF form
// (+1), or null when the date is not one.
CFTypeRef CreateIptcDate(CFTypeRef date, CFTypeRef time);

}  // namespace metafields
