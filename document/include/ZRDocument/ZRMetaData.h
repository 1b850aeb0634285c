// The ZRMetaData flat interface: the metadata record every document holds. A record is a
// field model of values keyed by namespace and key, the raw XMP packet and IPTC-IIM block
// read from a file, a thumbnail and the smart-object resource of the document's file.
// Readers load what a file carries (EXIF, TIFF directories, XMP, IPTC-IIM, XMP sidecars)
// and reconcile it into the Global namespace; the program reads and edits the Global
// fields; writers build EXIF blocks, XMP packets and IPTC-IIM blocks from the record.
//
// Null records: unless a comment says otherwise, every function logs a null record (1005)
// and then does nothing, returning 1005, false or null. Out arguments are pointers; a null
// one is logged (1005) and refused the same way.
//
// Ownership: functions named Create or ending in Copy hand out one reference (+1) that the
// caller releases; Get functions lend. Values passed in are borrowed; a record that keeps
// one retains it.
//
// Threads: a record is used by one thread at a time, like its document. The functions
// that take no record may be called from any thread.
#pragma once

#include <ZRDocument/ZRDocTypes.h>
#include <ZRDocument/ZRDocumentExport.h>

#include <ZRCore/ZRDate.h>
#include <ZRCore/ZRGeometry.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRUtils.h>

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFString.h>
#include <CoreFoundation/CFURL.h>

#include <stdint.h>

// The namespaces of the field model.
typedef int32_t ZRMetaDataNameSpace;
enum : ZRMetaDataNameSpace {
  kZRMetaDataNameSpaceUnknown = 0,
  kZRMetaDataNameSpaceGlobal = 1,
  kZRMetaDataNameSpaceEXIF = 2,
  kZRMetaDataNameSpaceTIFF = 3,
  kZRMetaDataNameSpaceIPTCIIM = 4,
  kZRMetaDataNameSpaceIPTC = 5,
  kZRMetaDataNameSpaceGPS = 6,
  kZRMetaDataNameSpaceXMP = 7,
  kZRMetaDataNameSpacePhotoshop = 8,
  kZRMetaDataNameSpacePhotomechanic = 9,
  kZRMetaDataNameSpaceMavrel = 10,
  kZRMetaDataNameSpaceCount = 11,
};

// An orientation code of the EXIF convention: 1 upright, 3 turned half round, 6 to be
// turned a quarter clockwise, 8 a quarter anticlockwise, 2, 4, 5 and 7 mirrored; 0 none.
typedef int32_t ZRMetaDataOrientation;

// What ZRMetaDataLoadData reads.
enum : int32_t {
  kZRMetaDataKindExif = 2,  // an EXIF block: a TIFF structure, optionally after "Exif\0\0"
};

// Flags of ZRMetaDataSetRawXMP and ZRMetaDataSetRawIptc.
enum : int32_t {
  kZRMetaDataParse = 1,         // also parse the block into the fields
  kZRMetaDataXMPNameSpaceOnly = 2,  // XMP: fill only the XMP namespace, not TIFF, EXIF and GPS
};

// ---- Record lifecycle ---------------------------------------------------------------------

// +1: a new empty record; null only without memory.
ZRDOCUMENT_EXPORT __ZRMetaData* ZRMetaDataCreate();
// The new count. A null record is logged and must not be passed.
ZRDOCUMENT_EXPORT int32_t ZRMetaDataRetain(__ZRMetaData* meta);
// Destroys the record with its last reference.
ZRDOCUMENT_EXPORT void ZRMetaDataRelease(__ZRMetaData* meta);
// *out is set to null, then to a new record (+1) holding copies of the fields, the raw XMP
// packet and the IPTC block; the copy holds no thumbnail and no smart-object resource.
ZRDOCUMENT_EXPORT int32_t ZRMetaDataCreateCopy(__ZRMetaData* meta, __ZRMetaData** out);
// Merges the fields of `source` into `target` (the source's value wins where both hold a
// key); raw blocks and the thumbnail are taken where the target has none, and two raw XMP
// packets are merged property by property. 0, or 1002 without memory.
ZRDOCUMENT_EXPORT int32_t ZRMetaDataMerge(__ZRMetaData* target, __ZRMetaData* source);
// After new data was read: promotes each Global field from the namespaces that hold it, in
// a fixed order of preference (XMP, then IPTC-IIM, then the EXIF and TIFF directories).
ZRDOCUMENT_EXPORT int32_t ZRMetaDataReconcile(__ZRMetaData* meta);
// True when the record holds at least one entry in the namespace.
ZRDOCUMENT_EXPORT bool ZRMetaDataHasNameSpaceTags(__ZRMetaData* meta, ZRMetaDataNameSpace nameSpace);
// +1: the value of the key (borrowed) in the namespace, in the record's value forms (a
// string for text, rationals as "numerator/denominator" and dates as "YYYY:MM:DD
// HH:MM:SS"; a number; an array of them; data), or null when the record holds none. Keys
// are the Global field names, the standard tag names of EXIF, TIFF and GPS, the dataset
// names of IPTC-IIM and "prefix:Property" in XMP. A null key or an unknown namespace gives
// null, logged (1005).
ZRDOCUMENT_EXPORT CFTypeRef ZRMetaDataGetValueCopy(__ZRMetaData* meta, ZRMetaDataNameSpace nameSpace, CFStringRef key);
// Loads a dictionary of values (string keys; strings, numbers, data, dates as EXIF text and
// lists of them) into one namespace; the Global fields those keys feed take the values.
// 1005 for a null dictionary or an unknown namespace.
ZRDOCUMENT_EXPORT int32_t ZRMetaDataLoadCFDictionary(__ZRMetaData* meta, CFDictionaryRef values,
                                                     ZRMetaDataNameSpace nameSpace);

// ---- Smart-object resource and thumbnail --------------------------------------------------

// The record's smart-object resource, lent, or null.
ZRDOCUMENT_EXPORT __ZRSmartRSRC* ZRMetaDataGetSmartRSRC(__ZRMetaData* meta);
// Retains the new resource (may be null) and releases the one held.
ZRDOCUMENT_EXPORT void ZRMetaDataSetSmartRSRC(__ZRMetaData* meta, __ZRSmartRSRC* resource);
// The thumbnail, lent, or null.
ZRDOCUMENT_EXPORT __ZRImage* ZRMetaDataGetThumbnail(__ZRMetaData* meta);
// Stores the thumbnail (retained, the earlier one released; null clears it).
ZRDOCUMENT_EXPORT void ZRMetaDataSetThumbnail(__ZRMetaData* meta, __ZRImage* image);

// ---- XMP, IPTC and EXIF blocks ------------------------------------------------------------

// Stores the packet as the record's raw XMP (retained, replacing the earlier one). With
// kZRMetaDataParse it is also parsed into the fields (all namespaces, or only XMP with
// kZRMetaDataXMPNameSpaceOnly) and the parse result is returned (1006 for a packet that is
// not XMP), else 0. A null packet gives 1005, logged.
ZRDOCUMENT_EXPORT int32_t ZRMetaDataSetRawXMP(__ZRMetaData* meta, CFDataRef packet, int32_t flags);
// The stored raw XMP packet, lent, or null.
ZRDOCUMENT_EXPORT CFDataRef ZRMetaDataGetRawXMP(__ZRMetaData* meta);
// *packet is set to null, then to a new XMP packet (+1) built from the raw packet (when
// any) updated with the fields; it stays null when the record has nothing to write. Only
// flags 0 are accepted (others give 1005, logged). A build failure is logged and returned.
ZRDOCUMENT_EXPORT int32_t ZRMetaDataGetXMP(__ZRMetaData* meta, CFDataRef* packet, int32_t flags);
// Stores the IPTC-IIM block (retained). With kZRMetaDataParse it is also parsed into the
// fields, its MD5 digest becomes the IPTC digest, and the parse result is returned (1006
// for a block that is not IPTC-IIM), else 0. A null block gives 1005, logged.
ZRDOCUMENT_EXPORT int32_t ZRMetaDataSetRawIptc(__ZRMetaData* meta, CFDataRef block, int32_t flags);
// The stored raw IPTC block, lent, or null.
ZRDOCUMENT_EXPORT CFDataRef ZRMetaDataGetRawIptc(__ZRMetaData* meta);
// +1: an IPTC-IIM block built from the raw block updated with the fields; built only when a
// raw block is stored, when `force` is set, or when the record holds IPTC fields; null
// otherwise or when it cannot be built (logged).
ZRDOCUMENT_EXPORT CFDataRef ZRMetaDataGetIptcCopy(__ZRMetaData* meta, bool force);
// The 16-byte digest stored as Global "IptcDigest", lent, or null.
ZRDOCUMENT_EXPORT CFDataRef ZRMetaDataGetIptcDigest(__ZRMetaData* meta);
// Stores Global "IptcDigest". A digest that is not exactly 16 bytes gives 1005 without a
// log entry; a null digest gives 1005, logged.
ZRDOCUMENT_EXPORT int32_t ZRMetaDataSetIptcDigest(__ZRMetaData* meta, CFDataRef digest);
// The digest a file stored with its IPTC block (Photoshop resource 0x0425), as the last
// ZRMetaDataSetIptcDigest gave it, lent; null when none was set. Unlike Global "IptcDigest",
// it is not replaced by the digest computed for a block read after it.
ZRDOCUMENT_EXPORT CFDataRef ZRMetaDataGetStoredIptcDigest(__ZRMetaData* meta);
// Reads a block into the record. Only kZRMetaDataKindExif is read: a block that begins with
// "Exif" has its first 6 bytes skipped and the rest is parsed as a TIFF-structured EXIF
// block (IFD0 into TIFF, its EXIF and GPS sub-directories into EXIF and GPS); with
// `loadThumbnail` the block's thumbnail becomes the record's thumbnail. Another kind or a
// null block gives 1005, logged; -1 for a block that is not an EXIF structure.
ZRDOCUMENT_EXPORT int32_t ZRMetaDataLoadData(__ZRMetaData* meta, CFDataRef block, int32_t kind, bool loadThumbnail);
// *out is set to null, then to a new EXIF block (+1) built from the record and its
// thumbnail. Kind 2 is the form JPEG's APP1 and the PSD resource use: "Exif", two zero
// bytes, then the TIFF structure. Other kinds give 1005, logged.
ZRDOCUMENT_EXPORT int32_t ZRMetaDataCreateExifData(__ZRMetaData* meta, int32_t kind, CFDataRef* out);

// ---- TIFF files ---------------------------------------------------------------------------

// Reads the TIFF file's own directories: IFD0 into the namespace, the EXIF sub-directory
// (tag 34665) into EXIF and the GPS sub-directory (tag 34853) into GPS. A null location
// gives 1005, logged; 1006 for a file that is not TIFF; the file's code when it cannot be
// read.
ZRDOCUMENT_EXPORT int32_t ZRMetaDataLoadFromTiff(__ZRMetaData* meta, ZRMetaDataNameSpace nameSpace, CFURLRef location);
// Completes a TIFF file the TIFF writer has closed: for the EXIF (34665) and GPS (34853)
// pointer tags of its IFD0, writes the directory built from the record at the end of the
// file and points the tag to it; a pointer the record has nothing for is taken out of IFD0.
// The IPTC tag (33723) becomes LONG, its count counted in 4-byte values, when its bytes
// fill whole values. On failure the file keeps no pointer to a placeholder and the
// failure is returned (logged). A null location gives 1005, logged.
ZRDOCUMENT_EXPORT int32_t ZRMetaDataAppendToTiffFile(__ZRMetaData* meta, CFURLRef location);

// ---- XMP sidecar files ---------------------------------------------------------------------
// A sidecar is named after its image: the image's path up to the last "." of its name,
// then ".xmp" (IMG_1.CR2 and IMG_1.JPG share IMG_1.xmp).

// Reads the image's sidecar into the record: its properties into the fields, its packet
// merged into the record's raw packet; *found says whether one was read. A missing sidecar
// is no failure (false, 0). A null image or out argument or non-zero flags give 1005; a
// path that cannot be built is logged and returned (1005); a sidecar that is not XMP gives
// 1006, logged.
ZRDOCUMENT_EXPORT int32_t ZRMetaDataReadXMPSidecarForImage(__ZRMetaData* meta, CFURLRef image, int32_t flags,
                                                           bool* found);
// Reads an XMP file's contents into the record as above. A null location, non-zero flags
// or a null `found` give 1005; a parse failure is logged and returned.
ZRDOCUMENT_EXPORT int32_t ZRMetaDataReadXMPSidecar(__ZRMetaData* meta, CFURLRef sidecar, int32_t flags,
                                                   bool* found);
// After the image was written: deletes its sidecar only when the sidecar is not tied to
// another image extension (XMP "photoshop:SidecarForExtension"), no other file of the
// folder has the image's base name (xmp, corvane and cvx sidecars aside), and the image
// file now holds an XMP packet of its own; otherwise a save could delete another photo's
// only metadata. 0 when there is nothing to remove or the sidecar stays; the delete's
// error number when it fails. A null image or non-zero flags give 1005.
ZRDOCUMENT_EXPORT int32_t ZRMetaDataRemoveXMPSidecarForImage(__ZRMetaData* meta, CFURLRef image, int32_t flags);
// Writes the record's XMP packet as the file at the URL (replacing it whole) and its size in
// *size. Flags other than 0 give 1005; the file's error number when it cannot be written.
ZRDOCUMENT_EXPORT int32_t ZRMetaDataWriteXMPSidecar2(__ZRMetaData* meta, CFURLRef sidecar, int32_t flags,
                                                     int32_t options, int64_t* size);

// Merges an XMP packet (a sidecar's data) into the DNG file at the URL, in place: the
// file's own packet takes the new packet's properties and is written anew at the end of the
// file; the image data is not touched. A null argument gives 1005, logged; 1006 for a file
// that is not TIFF or a packet that is not XMP; the file's code when it cannot be written.
ZRDOCUMENT_EXPORT int32_t ZRMetaDataMergeDng(CFURLRef dng, CFDataRef packet);

// ---- Orientation --------------------------------------------------------------------------

// The Global "Orientation" (or "CameraOrientation") value and true when present; the out
// value is 0 and the result false otherwise.
ZRDOCUMENT_EXPORT bool ZRMetaDataGetOrientation(__ZRMetaData* meta, ZRMetaDataOrientation* orientation);
ZRDOCUMENT_EXPORT bool ZRMetaDataGetCameraOrientation(__ZRMetaData* meta, ZRMetaDataOrientation* orientation);
// Stores Global "Orientation"; only 0, 1, 3, 6 and 8 are accepted, any other value gives
// 1005 without a log entry and stores nothing.
ZRDOCUMENT_EXPORT int32_t ZRMetaDataSetOrientation(__ZRMetaData* meta, ZRMetaDataOrientation orientation);
// Stores Global "CameraOrientation"; only 1, 3, 6 and 8 are accepted (1005 otherwise,
// without a log entry).
ZRDOCUMENT_EXPORT int32_t ZRMetaDataSetCameraOrientation(__ZRMetaData* meta, ZRMetaDataOrientation orientation);
// True for 1, 3, 6 and 8 only.
ZRDOCUMENT_EXPORT bool ZRMetaDataCheckOrientationValid(int32_t orientation);

// ---- Image description --------------------------------------------------------------------

// The Global "ColorSpace" value (a standard profile code such as 'srgb', or 1 for another
// profile): true and the value when present; false and 0 otherwise.
ZRDOCUMENT_EXPORT bool ZRMetaDataGetColorSpace(__ZRMetaData* meta, uint32_t* code);
// Stores Global "ColorSpace" as a 32-bit integer.
ZRDOCUMENT_EXPORT void ZRMetaDataSetColorSpace(__ZRMetaData* meta, uint32_t code);
// Whether the record holds pixel dimensions, and them (0 × 0 otherwise).
ZRDOCUMENT_EXPORT bool ZRMetaDataGetDimensions(__ZRMetaData* meta, ZRSize* size);
// Stores the width and height as the Global dimensions and removes the EXIF entries
// "PixelXDimension" and "PixelYDimension". A null size gives 1005, logged.
ZRDOCUMENT_EXPORT int32_t ZRMetaDataSetDimensions(__ZRMetaData* meta, const ZRSize* size);
// Global "XResolution" and "YResolution" as unsigned numerators and denominators (both set
// to 0/0 first); true only when both were read.
ZRDOCUMENT_EXPORT bool ZRMetaDataGetResolution(__ZRMetaData* meta, ZRRational* x, ZRRational* y);
ZRDOCUMENT_EXPORT int32_t ZRMetaDataSetResolution(__ZRMetaData* meta, ZRRational x, ZRRational y);
// Global "ResolutionUnit": 0 none, 1 inch, 2 centimetre (the document's density unit).
ZRDOCUMENT_EXPORT bool ZRMetaDataGetResolutionUnits(__ZRMetaData* meta, int32_t* unit);
// A unit above 2 gives 1005 without a log entry and stores nothing.
ZRDOCUMENT_EXPORT int32_t ZRMetaDataSetResolutionUnits(__ZRMetaData* meta, uint32_t unit);
// Stores Global "BitsPerSample" and updates the same key in the other namespaces that hold it.
ZRDOCUMENT_EXPORT int32_t ZRMetaDataSetBitsPerSample(__ZRMetaData* meta, uint32_t bits);
ZRDOCUMENT_EXPORT int32_t ZRMetaDataSetSamplesPerPixel(__ZRMetaData* meta, uint32_t count);
ZRDOCUMENT_EXPORT int32_t ZRMetaDataSetCompressedBitsPerPixel(__ZRMetaData* meta, uint32_t bits);
// Stores Global "ScaleFactor35efl" as a float.
ZRDOCUMENT_EXPORT int32_t ZRMetaDataSet35mmScaleFactor(__ZRMetaData* meta, float factor);

// ---- Camera and exposure ------------------------------------------------------------------

ZRDOCUMENT_EXPORT void ZRMetaDataSetMake(__ZRMetaData* meta, CFStringRef make);
ZRDOCUMENT_EXPORT void ZRMetaDataSetModel(__ZRMetaData* meta, CFStringRef model);
ZRDOCUMENT_EXPORT void ZRMetaDataSetLensMake(__ZRMetaData* meta, CFStringRef make);
ZRDOCUMENT_EXPORT void ZRMetaDataSetLensModel(__ZRMetaData* meta, CFStringRef model);
// +1 strings, or null when absent.
ZRDOCUMENT_EXPORT CFStringRef ZRMetaDataGetMakeCopy(__ZRMetaData* meta);
ZRDOCUMENT_EXPORT CFStringRef ZRMetaDataGetModelCopy(__ZRMetaData* meta);
ZRDOCUMENT_EXPORT CFStringRef ZRMetaDataGetLensMakeCopy(__ZRMetaData* meta);
ZRDOCUMENT_EXPORT CFStringRef ZRMetaDataGetLensModelCopy(__ZRMetaData* meta);
// Stores Global "DateTime". A null date is logged (1005).
ZRDOCUMENT_EXPORT int32_t ZRMetaDataSetDateTime(__ZRMetaData* meta, __ZRDate* date);
// +1: the Global date and time, or null when absent.
ZRDOCUMENT_EXPORT __ZRDate* ZRMetaDataGetDateTimeCopy(__ZRMetaData* meta);
ZRDOCUMENT_EXPORT int32_t ZRMetaDataSetISO(__ZRMetaData* meta, uint32_t iso);
ZRDOCUMENT_EXPORT int32_t ZRMetaDataSetAperture(__ZRMetaData* meta, ZRRational fNumber);
ZRDOCUMENT_EXPORT int32_t ZRMetaDataSetShutterSpeed(__ZRMetaData* meta, ZRRational exposureTime);
// The bias is signed: -2/3 stays -2/3.
ZRDOCUMENT_EXPORT int32_t ZRMetaDataSetExposureBias(__ZRMetaData* meta, ZRRational bias);
// Stores EXIF "FocalLength".
ZRDOCUMENT_EXPORT int32_t ZRMetaDataSetFocalLength(__ZRMetaData* meta, ZRRational focalLength);
// Store EXIF "ExposureProgram", "MeteringMode", "Flash", "WhiteBalance"; 0.
ZRDOCUMENT_EXPORT int32_t ZRMetaDataSetExposureProgram(__ZRMetaData* meta, int16_t value);
ZRDOCUMENT_EXPORT int32_t ZRMetaDataSetMeteringMode(__ZRMetaData* meta, int16_t value);
ZRDOCUMENT_EXPORT int32_t ZRMetaDataSetFlash(__ZRMetaData* meta, int16_t value);
ZRDOCUMENT_EXPORT int32_t ZRMetaDataSetWhiteBalance(__ZRMetaData* meta, int16_t value);
// Stores EXIF "UserComment"; 0.
ZRDOCUMENT_EXPORT int32_t ZRMetaDataSetUserComments(__ZRMetaData* meta, CFStringRef comment);
// Stores Global "Copyright"; 0.
ZRDOCUMENT_EXPORT int32_t ZRMetaDataSetCopyright(__ZRMetaData* meta, CFStringRef copyright);
// Stores the list of strings as Global "Artist".
ZRDOCUMENT_EXPORT int32_t ZRMetaDataSetArtists(__ZRMetaData* meta, CFArrayRef artists);
// Numbers, 0 when absent: the f-number, the focal length in millimetres, and the 35 mm
// equivalent focal length (EXIF "FocalLengthIn35mmFilm", else the focal length times the
// 35 mm scale factor).
ZRDOCUMENT_EXPORT float ZRMetaDataGetAperture(__ZRMetaData* meta);
ZRDOCUMENT_EXPORT float ZRMetaDataGetFocalLength(__ZRMetaData* meta);
ZRDOCUMENT_EXPORT float ZRMetaDataGet35mmFocalLengthEquivalent(__ZRMetaData* meta);

// ---- GPS ----------------------------------------------------------------------------------

// Store GPS "GPSLatitude" and "GPSLongitude" (degrees, minutes, seconds); a null
// coordinate is logged as 1005.
ZRDOCUMENT_EXPORT int32_t ZRMetaDataSetGPSLatitude(__ZRMetaData* meta, const ZRGPSCoordinate* latitude);
ZRDOCUMENT_EXPORT int32_t ZRMetaDataSetGPSLongitude(__ZRMetaData* meta, const ZRGPSCoordinate* longitude);
// Store GPS "GPSLatitudeRef" ("N" or "S") and "GPSLongitudeRef" ("E" or "W"); a null
// reference is logged as 1005.
ZRDOCUMENT_EXPORT void ZRMetaDataSetGPSLatitudeRef(__ZRMetaData* meta, CFStringRef reference);
ZRDOCUMENT_EXPORT void ZRMetaDataSetGPSLongitudeRef(__ZRMetaData* meta, CFStringRef reference);
ZRDOCUMENT_EXPORT int32_t ZRMetaDataSetGPSAltitude(__ZRMetaData* meta, ZRRational altitude);
// Only 0 (above sea level) and 1 (below) are accepted; 1005 without a log entry otherwise.
ZRDOCUMENT_EXPORT int32_t ZRMetaDataSetGPSAltitudeRef(__ZRMetaData* meta, uint32_t reference);
// Store GPS "GPSMapDatum" and "GPSDateStamp"; a null text is logged as 1005.
ZRDOCUMENT_EXPORT void ZRMetaDataSetGPSMapDatum(__ZRMetaData* meta, CFStringRef datum);
ZRDOCUMENT_EXPORT void ZRMetaDataSetGPSDateStamp(__ZRMetaData* meta, CFStringRef date);
// Stores GPS "GPSTimeStamp" from three rationals (hours, minutes, seconds); a null
// pointer is logged as 1005.
ZRDOCUMENT_EXPORT int32_t ZRMetaDataSetGPSTimeStamp(__ZRMetaData* meta, const ZRRational* time);

// ---- Text and tables ----------------------------------------------------------------------

// +1 display strings of the Global fields, null when absent: the focal length ("35 mm"),
// the ISO ("400"), the shutter speed ("1/250 s", "2 s"), the aperture ("f/2.8") and the
// exposure bias ("-0.67 EV").
ZRDOCUMENT_EXPORT CFStringRef ZRMetaDataGetFocalLengthCopy(__ZRMetaData* meta);
ZRDOCUMENT_EXPORT CFStringRef ZRMetaDataGetISOCopy(__ZRMetaData* meta);
ZRDOCUMENT_EXPORT CFStringRef ZRMetaDataGetShutterSpeedCopy(__ZRMetaData* meta);
ZRDOCUMENT_EXPORT CFStringRef ZRMetaDataGetApertureCopy(__ZRMetaData* meta);
ZRDOCUMENT_EXPORT CFStringRef ZRMetaDataGetExposureBiasCopy(__ZRMetaData* meta);
// +1: the GPS position, format 0 in decimal degrees ("48.856767, -2.294533"), format 1 in
// degrees, minutes and seconds ("48° 51' 24.36" N, 2° 17' 40.32" W"); null for other formats
// or without a latitude and longitude.
ZRDOCUMENT_EXPORT CFStringRef ZRMetaDataGetGPSCopy(__ZRMetaData* meta, int32_t format);
// +1: the record's fields as text, one "Key: value" line each; flags 1 lists the search
// fields of Global, 2 and 3 every field under its namespace's name. Null for other flags.
ZRDOCUMENT_EXPORT CFStringRef ZRMetaDataShowCopy(__ZRMetaData* meta, int32_t flags);
// Fills red, green, blue and alpha (0 to 255) of a label name (compared without regard
// to case; "Red", "Rot", "Yellow" ... "Trash") into color[0..3] and answers true; false for
// other names.
ZRDOCUMENT_EXPORT bool ZRMetaDataGetColorFromString(CFStringRef name, float* color);
// Looks the camera model up, without regard to case, in the library's table of corrected
// names: when found, *correctedModel and *make (null where the make needs no correction)
// receive lent constants and *corrected is set; otherwise *corrected is false and the
// others untouched. 0; 1005, logged, for a null argument.
ZRDOCUMENT_EXPORT int32_t ZRMetaDataCorrectCameraModel(__ZRMetaData* meta, CFStringRef model, CFStringRef* make,
                                                       CFStringRef* correctedModel, bool* corrected);
// The same for lens names.
ZRDOCUMENT_EXPORT int32_t ZRMetaDataCorrectLensModel(__ZRMetaData* meta, CFStringRef lensModel,
                                                     CFStringRef* correctedLens, bool* corrected);
