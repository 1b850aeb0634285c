// The ZRImageFormat flat interface: reading documents from image files and streams, writing
// them back, naming files, the format table, previews and the services of the raw readers.
//
// Ownership: a document, image, data, array or string handed out by a function whose name
// holds Create or ends in Copy carries the caller's reference (+1); Get functions lend.
// Every argument is borrowed for the call.
//
// Threads: every function may be called from any thread; each call builds its own format
// adapter. Only the format table (built once under its lock), the log level and the list
// of files in progress are shared. An options record is written to by reads (the reader
// implementation chosen and, for previews, the metadata-only and skip-thumbnail flags): one
// record serves one call at a time.
//
// Results are 0 or a code of <ZRCore/ZRErrors.h>: 1026 when no adapter serves the format
// (or a read ended without a document), -1 for a file of the wrong signature, version or
// depth and for an adapter asked to read a stream it cannot, 1006 for counts or lengths in
// a file that do not fit their block or the file, 1007 when the progress report cancelled.
#pragma once

#include <ZRDocument/ZRDocTypes.h>
#include <ZRDocument/ZRDocumentExport.h>
#include <ZRDocument/ZRImageFormatOptions.h>

#include <ZRCore/CBaseProgress.h>
#include <ZRCore/CBaseStream.h>
#include <ZRCore/ZRGeometry.h>
#include <ZRCore/ZRImageTypes.h>

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFString.h>
#include <CoreFoundation/CFURL.h>

#include <stdint.h>

class CImageFormat;
class CImageFormatDesc;
struct ZRDocRawParameters;

// ---- Reading and writing ---------------------------------------------------------------------

// Reads the file into a new document (+1 in *doc, cleared first). The reader is chosen by
// the file's extension through the format table and, for camera raw files, by the options'
// implementation, which is written back with the reader that served. Options and progress
// may be null.
ZRDOCUMENT_EXPORT int32_t ZRImageFormatCreateDocFromFile(CFURLRef location, __ZRProgress* progress,
                                                         __ZRImageFormatOptions* options, __ZRDoc** doc);
// Reads a stream of the format type into a new document (+1 in *doc).
ZRDOCUMENT_EXPORT int32_t ZRImageFormatCreateDocFromStream(__ZRStream* stream, ZRImageFormatType type,
                                                           __ZRProgress* progress, __ZRImageFormatOptions* options,
                                                           __ZRDoc** doc);
// Decodes the data as the format type and hands out the first layer's image (+1 in
// *image, cleared first; null when the document has no layer).
ZRDOCUMENT_EXPORT int32_t ZRImageFormatCreateImageFromData(CFDataRef data, ZRImageFormatType type, __ZRImage** image);
// Writes the document as the format type. The file is written beside the location under
// a temporary name and renamed over it only when the whole write succeeded: a failed or
// cancelled save leaves an existing file as it was.
ZRDOCUMENT_EXPORT int32_t ZRImageFormatSaveDoc(CFURLRef location, ZRImageFormatType type,
                                               __ZRImageFormatOptions* options, __ZRDoc* doc, __ZRProgress* progress);
// Writes the document into the (unopened) stream.
ZRDOCUMENT_EXPORT int32_t ZRImageFormatSaveDocToStream(__ZRStream* stream, ZRImageFormatType type,
                                                       __ZRImageFormatOptions* options, __ZRDoc* doc,
                                                       __ZRProgress* progress);
// Encodes the image as a one-layer document of the format type, without metadata (+1 in
// *data).
ZRDOCUMENT_EXPORT int32_t ZRImageFormatSaveImageToData(__ZRImage* image, ZRImageFormatType type, CFDataRef* data);
// A memory image (+1 in *thumbnail) of the image scaled to fit width x height, keeping its
// proportions (bilinear), carrying the image's colour profile.
ZRDOCUMENT_EXPORT int32_t ZRImageFormatCreateThumbnailFromImage(__ZRImage* image, int32_t width, int32_t height,
                                                                __ZRImage** thumbnail);
// The image stood upright as the EXIF orientation code says: for 2 to 8 a turned and
// mirrored copy (+1 in *oriented, cleared first) whose pixels live as `source` says; for
// any other code the image itself, retained. 1005 (logged) for a null argument.
ZRDOCUMENT_EXPORT int32_t ZRImageFormatCreateOrientedImage(__ZRImage* image, int32_t orientation,
                                                           ZRImageDataSourceType source, __ZRImage** oriented);

// A block of PSD image resources (as JPEG and TIFF files embed them) read into a new
// document (+1 in *doc, cleared first); a length of 0 gives 0 and no document.
ZRDOCUMENT_EXPORT int32_t ZRImageFormatCreateDocFromPSDResource(const void* bytes, uint32_t length, __ZRDoc** doc);
// The document's PSD image resources selected by the mask (0x01 all metadata, 0x02 the
// thumbnail, 0x04 EXIF, 0x08 XMP, 0x10 IPTC and its digest, 0x20 the IPTC digest) as new
// data (+1 in *data).
ZRDOCUMENT_EXPORT int32_t ZRImageFormatCreatePSDResource(__ZRDoc* doc, uint32_t mask, CFDataRef* data);

// ---- Kinds of files and their names --------------------------------------------------------------

// The type of the format-table row holding the name's (or location's last component's)
// extension, ignoring case; 0 when none does.
ZRDOCUMENT_EXPORT ZRImageFormatType ZRImageFormatGetTypeFromPath(CFURLRef location);
ZRDOCUMENT_EXPORT ZRImageFormatType ZRImageFormatGetTypeFromName(CFStringRef name);
// +1: the name with a known format's extension cut and the type's extension appended
// ("jpg", "tif", "psd", "jpf", "psb", "png"); other types get "jpg" and *type becomes 2.
ZRDOCUMENT_EXPORT CFStringRef ZRImageFormatCreateValidFileName(CFStringRef name, ZRImageFormatType* type);
// +1: the location with its last component made valid the same way.
ZRDOCUMENT_EXPORT CFURLRef ZRImageFormatCreateValidPath(CFURLRef location, ZRImageFormatType* type);
// True for a camera raw extension of the format table, and for a DNG that still holds
// colour-filter-array data.
ZRDOCUMENT_EXPORT bool ZRImageFormatIsRawFile(CFURLRef location);
// *isRaw: the DNG still holds colour-filter-array data. 1005 for a null argument.
ZRDOCUMENT_EXPORT int32_t ZRImageFormatIsDNGRaw(CFURLRef location, bool* isRaw);

// ---- The format table ------------------------------------------------------------------------

// The table's rows (CImageFormatDesc) in order; lent, alive until the process ends.
ZRDOCUMENT_EXPORT CFArrayRef ZRImageFormatGetImageFormatDescs();
ZRDOCUMENT_EXPORT CFArrayRef ZRImageFormatGetAll();
// +1: the rows that can be written, in table order.
ZRDOCUMENT_EXPORT CFArrayRef ZRImageFormatGetWriteDescsCopy();
// Row accessors (the row must not be null); strings and arrays lent.
ZRDOCUMENT_EXPORT ZRImageFormatType ZRImageFormatDescGetType(CImageFormatDesc* row);
ZRDOCUMENT_EXPORT CFStringRef ZRImageFormatDescGetDisplayName(CImageFormatDesc* row);
ZRDOCUMENT_EXPORT CFArrayRef ZRImageFormatDescGetExtensions(CImageFormatDesc* row);
ZRDOCUMENT_EXPORT bool ZRImageFormatDescGetWrite(CImageFormatDesc* row);
ZRDOCUMENT_EXPORT bool ZRImageFormatDescGetTransparency(CImageFormatDesc* row);
// The extensions of the first row of the type, or null.
ZRDOCUMENT_EXPORT CFArrayRef ZRImageFormatDescGetExtensionsByType(ZRImageFormatType type);
ZRDOCUMENT_EXPORT int32_t ZRImageFormatDescRetain(CImageFormatDesc* row);
ZRDOCUMENT_EXPORT void ZRImageFormatDescRelease(CImageFormatDesc* row);

// ---- Adapter handles -------------------------------------------------------------------------

ZRDOCUMENT_EXPORT void ZRImageFormatRelease(CImageFormat* adapter);
ZRDOCUMENT_EXPORT int32_t ZRImageFormatClose(CImageFormat* adapter);
// The adapter's format variant: 7 for the PSB variant of the PSD adapter, else 0.
ZRDOCUMENT_EXPORT ZRImageFormatType ZRImageFormatGetType(CImageFormat* adapter);

// ---- Log level of the preview extractors ----------------------------------------------------

ZRDOCUMENT_EXPORT void ZRImageFormatSetLogLevel(int32_t level);
ZRDOCUMENT_EXPORT int32_t ZRImageFormatGetLogLevel();

// ---- Previews, raw proxies and raw-reader services ----------------------------------------

// A preview read with a new options record holding the types and, when given, the size.
// 1 (logged as event 1) for a null location or doc.
ZRDOCUMENT_EXPORT int32_t ZRImageFormatGetPreviews(CFURLRef location, int32_t previewTypes, const ZRSize* size,
                                                   __ZRProgress* progress, __ZRDoc** doc);
// The cheapest picture of the file the options ask for: the raw engine's proxy, embedded
// previews, else the adapter in metadata-only or composite-only mode (+1 in *doc, or null).
// The options are written to: metadata-only is set, and the implementation that served.
ZRDOCUMENT_EXPORT int32_t ZRImageFormatGetPreviews2(CFURLRef location, __ZRImageFormatOptions* options,
                                                    __ZRProgress* progress, __ZRDoc** doc);
// +1: the smart-object resource of a PSD or PSB file, or null.
ZRDOCUMENT_EXPORT __ZRSmartRSRC* ZRImageFormatGetSmartRSRCCopy(CFURLRef location);
// A raw-development proxy image (+1 in *proxy) from the document's raw-development data.
ZRDOCUMENT_EXPORT int32_t ZRImageFormatBuildRawProxyFromData(CImageDocRawData* rawData, int32_t threads,
                                                             const ZRDocRawParameters* parameters,
                                                             __ZRProgress* progress, __ZRImage** proxy);
ZRDOCUMENT_EXPORT void ZRImageFormatSetRawConfigFiles(CFURLRef first, CFURLRef second);
// *supported: the raw engine develops the file's camera. 1005 (logged) for a null argument.
ZRDOCUMENT_EXPORT int32_t ZRImageFormatGetRequiresRefImage(CFURLRef location, bool* supported);
// *supported: the raw engine develops the camera of that make and model.
ZRDOCUMENT_EXPORT int32_t ZRImageFormatIsTier1(CFStringRef make, CFStringRef model, bool* supported);
// The cameras the LibRaw reader supports (+1 in *list).
ZRDOCUMENT_EXPORT int32_t ZRImageFormatGetRawCameraListCopy(CFArrayRef* list);
// +1: LibRaw's version text; null when no LibRaw reader is present.
ZRDOCUMENT_EXPORT CFStringRef ZRImageFormatGetLibRawVersion();
// +1: the raw engine's version number; null when no raw engine is present.
ZRDOCUMENT_EXPORT CFStringRef ZRImageFormatGetZRRawVersion();
// Whether the embedded-preview extractors serve the file.
ZRDOCUMENT_EXPORT bool ZRImageFormatGetSupportedForPreviewExtraction(CFURLRef location);
