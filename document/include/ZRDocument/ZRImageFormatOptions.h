// The options record of image-format reads and writes (handle __ZRImageFormatOptions) and
// the lens identification handed through it to the raw engine (CImageFormatLensData).
//
// An options record tells a format adapter what a read or write is asked to do; the caller
// creates it, sets what it cares about and passes it to the ZRImageFormat functions. Some
// reads write results back into it (the reader implementation chosen, the metadata-only
// flag of a preview read), so one record serves one read at a time.
//
// Ownership: Create hands out one reference (+1); Get functions lend. The reference image
// and the lens data are retained by the record; the camera make and model strings are
// borrowed and not retained: the caller keeps them alive while the record is in use.
// The plain accessors do not test their handle.
#pragma once

#include <ZRDocument/ZRDocTypes.h>
#include <ZRDocument/ZRDocumentExport.h>

#include <ZRCore/CColorProfileTypes.h>
#include <ZRCore/ZRGeometry.h>

#include <CoreFoundation/CFString.h>

#include <stdint.h>

class CImageFormatOptions;
typedef CImageFormatOptions __ZRImageFormatOptions;
class CImageFormatLensData;

// Which reader serves a camera raw file.
typedef int32_t ZRImageFormatImplementation;
enum : ZRImageFormatImplementation {
  kZRImageFormatImplDefault = 0,   // the raw engine when it supports the camera, else LibRaw
  kZRImageFormatImplLibRaw = 1,
  kZRImageFormatImplImageIO = 2,   // the platform image reader
  kZRImageFormatImplLumex = 3,     // the in-house raw engine
  kZRImageFormatImplDNG = 4,       // the DNG wrapper
  kZRImageFormatImplPreview = 5,   // written back when the embedded-preview extractor served
};

// Bits of the preview-type mask.
enum : int32_t {
  kZRPreviewTypeIntermediate = 0x001,
  kZRPreviewTypeMetaDataPart = 0x002,
  kZRPreviewTypeRequestedSize = 0x004,
  kZRPreviewTypeThumbnail = 0x008,
  kZRPreviewTypeFullSize = 0x020,
  kZRPreviewTypeEmbeddedOnly = 0x040,
  kZRPreviewTypeMetaDataOnly = 0x100,
  kZRPreviewTypeRawProxy = 0x200,
  kZRPreviewTypeNoSidecar = 0x400,
};

// +1: quality 100, one thread, implementation 0, colour profile 'srgb', every flag 0.
// Null only without memory.
ZRDOCUMENT_EXPORT __ZRImageFormatOptions* ZRImageFormatOptionsCreate();
ZRDOCUMENT_EXPORT int32_t ZRImageFormatOptionsRetain(__ZRImageFormatOptions* options);  // the new count
ZRDOCUMENT_EXPORT void ZRImageFormatOptionsRelease(__ZRImageFormatOptions* options);

ZRDOCUMENT_EXPORT int32_t ZRImageFormatOptionsGetJpegQuality(__ZRImageFormatOptions* options);
ZRDOCUMENT_EXPORT void ZRImageFormatOptionsSetJpegQuality(__ZRImageFormatOptions* options, int32_t quality);
// Read only the flattened composite of a PSD, not its layers.
ZRDOCUMENT_EXPORT int32_t ZRImageFormatOptionsGetCompositeOnly(__ZRImageFormatOptions* options);
ZRDOCUMENT_EXPORT void ZRImageFormatOptionsSetCompositeOnly(__ZRImageFormatOptions* options, int32_t flag);
// Read 16-bit files into a document holding the 15-bit range.
ZRDOCUMENT_EXPORT int32_t ZRImageFormatOptionsGetLoad15Bit(__ZRImageFormatOptions* options);
ZRDOCUMENT_EXPORT void ZRImageFormatOptionsSetLoad15Bit(__ZRImageFormatOptions* options, int32_t flag);
// Give read images a transparency channel when the file has none.
ZRDOCUMENT_EXPORT int32_t ZRImageFormatOptionsGetAddTransparency(__ZRImageFormatOptions* options);
ZRDOCUMENT_EXPORT void ZRImageFormatOptionsSetAddTransparency(__ZRImageFormatOptions* options, int32_t flag);
// Resize every PSD layer mask to its layer's bounds on reading.
ZRDOCUMENT_EXPORT int32_t ZRImageFormatOptionsGetNormalizePSDLayerMasks(__ZRImageFormatOptions* options);
ZRDOCUMENT_EXPORT void ZRImageFormatOptionsSetNormalizePSDLayerMasks(__ZRImageFormatOptions* options, int32_t flag);
ZRDOCUMENT_EXPORT int32_t ZRImageFormatOptionsGetMetaDataOnly(__ZRImageFormatOptions* options);
ZRDOCUMENT_EXPORT void ZRImageFormatOptionsSetMetaDataOnly(__ZRImageFormatOptions* options, int32_t flag);
// Writing: leave metadata out; reading PSD resources: leave the metadata resources unread.
ZRDOCUMENT_EXPORT int32_t ZRImageFormatOptionsGetNoMetaData(__ZRImageFormatOptions* options);
ZRDOCUMENT_EXPORT void ZRImageFormatOptionsSetNoMetaData(__ZRImageFormatOptions* options, int32_t flag);
// Read 8-bit files into a 16-bit document.
ZRDOCUMENT_EXPORT int32_t ZRImageFormatOptionsGetLoad16Bit(__ZRImageFormatOptions* options);
ZRDOCUMENT_EXPORT void ZRImageFormatOptionsSetLoad16Bit(__ZRImageFormatOptions* options, int32_t flag);
ZRDOCUMENT_EXPORT int32_t ZRImageFormatOptionsGetPreviewTypes(__ZRImageFormatOptions* options);
ZRDOCUMENT_EXPORT void ZRImageFormatOptionsSetPreviewTypes(__ZRImageFormatOptions* options, int32_t types);
ZRDOCUMENT_EXPORT int32_t ZRImageFormatOptionsGetAlwaysLoadComposite(__ZRImageFormatOptions* options);
ZRDOCUMENT_EXPORT void ZRImageFormatOptionsSetAlwaysLoadComposite(__ZRImageFormatOptions* options, int32_t flag);
// Reading a layered PSD or PSB: its layers, and beside them the file's own merged picture as
// the composite when the file says it holds one. A file that holds none, or whose merged
// picture cannot be read, gives the layers without a composite: the caller composites them.
ZRDOCUMENT_EXPORT int32_t ZRImageFormatOptionsGetLoadMergedImage(__ZRImageFormatOptions* options);
ZRDOCUMENT_EXPORT void ZRImageFormatOptionsSetLoadMergedImage(__ZRImageFormatOptions* options, int32_t flag);
ZRDOCUMENT_EXPORT int32_t ZRImageFormatOptionsGetSkipThumbnail(__ZRImageFormatOptions* options);
ZRDOCUMENT_EXPORT void ZRImageFormatOptionsSetSkipThumbnail(__ZRImageFormatOptions* options, int32_t flag);
// Reading a layered PSD or PSB: its layers without their reduced-size levels, for a reader
// that takes the pixels out and never draws the document at a reduced size.
ZRDOCUMENT_EXPORT int32_t ZRImageFormatOptionsGetSkipMips(__ZRImageFormatOptions* options);
ZRDOCUMENT_EXPORT void ZRImageFormatOptionsSetSkipMips(__ZRImageFormatOptions* options, int32_t flag);
// EXIF orientation codes 1 .. 8, 0 for none.
ZRDOCUMENT_EXPORT int32_t ZRImageFormatOptionsGetOrientation(__ZRImageFormatOptions* options);
ZRDOCUMENT_EXPORT void ZRImageFormatOptionsSetOrientation(__ZRImageFormatOptions* options, int32_t orientation);
ZRDOCUMENT_EXPORT int32_t ZRImageFormatOptionsGetCameraOrientation(__ZRImageFormatOptions* options);
ZRDOCUMENT_EXPORT void ZRImageFormatOptionsSetCameraOrientation(__ZRImageFormatOptions* options, int32_t orientation);
ZRDOCUMENT_EXPORT int32_t ZRImageFormatOptionsGetThreadCount(__ZRImageFormatOptions* options);
ZRDOCUMENT_EXPORT void ZRImageFormatOptionsSetThreadCount(__ZRImageFormatOptions* options, int32_t count);
ZRDOCUMENT_EXPORT ZRImageFormatImplementation ZRImageFormatOptionsGetImplementation(__ZRImageFormatOptions* options);
ZRDOCUMENT_EXPORT void ZRImageFormatOptionsSetImplementation(__ZRImageFormatOptions* options,
                                                             ZRImageFormatImplementation implementation);
// Width and height; 0 in either means none.
ZRDOCUMENT_EXPORT ZRSize ZRImageFormatOptionsGetRequestedPreviewSize(__ZRImageFormatOptions* options);
ZRDOCUMENT_EXPORT void ZRImageFormatOptionsSetRequestedPreviewSize(__ZRImageFormatOptions* options, ZRSize size);
ZRDOCUMENT_EXPORT bool ZRImageFormatOptionsGetLoadGPUData(__ZRImageFormatOptions* options);
ZRDOCUMENT_EXPORT void ZRImageFormatOptionsSetLoadGPUData(__ZRImageFormatOptions* options, bool flag);
// Raw-development parameters for the raw engine's proxy builder; borrowed, never owned.
ZRDOCUMENT_EXPORT void* ZRImageFormatOptionsGetRawParams(__ZRImageFormatOptions* options);
ZRDOCUMENT_EXPORT void ZRImageFormatOptionsSetRawParams(__ZRImageFormatOptions* options, void* params);
ZRDOCUMENT_EXPORT ZRImageDataSourceType ZRImageFormatOptionsGetDataSourceType(__ZRImageFormatOptions* options);
ZRDOCUMENT_EXPORT void ZRImageFormatOptionsSetDataSourceType(__ZRImageFormatOptions* options,
                                                             ZRImageDataSourceType type);
// A four-character standard profile code.
ZRDOCUMENT_EXPORT ZRColorProfileStandardProfile ZRImageFormatOptionsGetColorProfile(__ZRImageFormatOptions* options);
ZRDOCUMENT_EXPORT void ZRImageFormatOptionsSetColorProfile(__ZRImageFormatOptions* options,
                                                           ZRColorProfileStandardProfile code);
// Borrowed strings (see above).
ZRDOCUMENT_EXPORT CFStringRef ZRImageFormatOptionsGetCameraMake(__ZRImageFormatOptions* options);
ZRDOCUMENT_EXPORT void ZRImageFormatOptionsSetCameraMake(__ZRImageFormatOptions* options, CFStringRef make);
ZRDOCUMENT_EXPORT CFStringRef ZRImageFormatOptionsGetCameraModel(__ZRImageFormatOptions* options);
ZRDOCUMENT_EXPORT void ZRImageFormatOptionsSetCameraModel(__ZRImageFormatOptions* options, CFStringRef model);

// Null options: nothing. Else retains the new image, then releases the old one.
ZRDOCUMENT_EXPORT void ZRImageFormatOptionsSetRefImage(__ZRImageFormatOptions* options, __ZRImage* image);
// Lent; null for null options.
ZRDOCUMENT_EXPORT __ZRImage* ZRImageFormatOptionsGetRefImage(__ZRImageFormatOptions* options);
// Null options: 1005, logged. Else retains the new record, releases the old one, 0.
ZRDOCUMENT_EXPORT int32_t ZRImageFormatOptionsSetLensCorrectionData(__ZRImageFormatOptions* options,
                                                                    CImageFormatLensData* lens);
// Lent; null for null options.
ZRDOCUMENT_EXPORT CImageFormatLensData* ZRImageFormatOptionsGetLensCorrectionData(__ZRImageFormatOptions* options);

// ---- Lens data -----------------------------------------------------------------------------------

// A new record (+1 in *out) retaining the non-null strings. 1005 (logged, *out untouched)
// for a null out or a correction value equal to 0.
ZRDOCUMENT_EXPORT int32_t ZRImageFormatCreateLensCorrectionData2(CFStringRef cameraMake, CFStringRef cameraModel,
                                                                 CFStringRef lensMake, CFStringRef lensModel,
                                                                 float first, float second, float third,
                                                                 CImageFormatLensData** out);
// The same without camera make and model.
ZRDOCUMENT_EXPORT int32_t ZRImageFormatCreateLensCorrectionData(CFStringRef lensMake, CFStringRef lensModel,
                                                                float first, float second, float third,
                                                                CImageFormatLensData** out);
// Fills the outputs (strings lent); the camera outputs may be null and are then skipped.
// 1005 (logged) for a null record.
ZRDOCUMENT_EXPORT int32_t ZRImageFormatGetLensCorrectionData2(CImageFormatLensData* lens, CFStringRef* cameraMake,
                                                              CFStringRef* cameraModel, CFStringRef* lensMake,
                                                              CFStringRef* lensModel, float* first, float* second,
                                                              float* third);
ZRDOCUMENT_EXPORT int32_t ZRImageFormatGetLensCorrectionData(CImageFormatLensData* lens, CFStringRef* lensMake,
                                                             CFStringRef* lensModel, float* first, float* second,
                                                             float* third);
// A null record is ignored.
ZRDOCUMENT_EXPORT void ZRImageFormatRetainLensCorrectionData(CImageFormatLensData* lens);
ZRDOCUMENT_EXPORT void ZRImageFormatReleaseLensCorrectionData(CImageFormatLensData* lens);
