// The ZRDoc flat interface: layered documents (handle __ZRDoc, the document object itself).
//
// A document holds its name and file location, the host's colour-mode code ("image mode")
// with the plane count and sample width that follow from it, bounds, densities, the host's
// tile sizes and filter rectangle, the layers with one target layer, the alpha group, the
// selections, a colour profile, the composite and preview images, the metadata record
// (ZRMetaData.h), options, a status and optional raw-development data (ZRDocRawData.h).
//
// Layer order: index 0 is the top-most layer.
//
// Ownership: Create and Copy functions hand out one reference (+1); Get functions lend what
// the document owns. Images, profiles, metadata, data and strings given to a Set function
// are borrowed and retained by the document.
//
// Handles: every function except those of the raw-development data takes a live document;
// a null document is the caller's mistake and is not tested.
//
// Threads: a document takes no locks and is used by one thread at a time. Only the list of
// files in progress is shared; its four functions may be called from any thread.
//
// Results are 0 or a code of <ZRCore/ZRErrors.h>, passed up unchanged from the image and
// colour functions below.
#pragma once

#include <ZRDocument/ZRDocTypes.h>
#include <ZRDocument/ZRDocumentExport.h>

#include <ZRCore/CBaseProgress.h>
#include <ZRCore/CColorProfileTypes.h>
#include <ZRCore/CColorTransformTypes.h>
#include <ZRCore/CImageBlitModes.h>
#include <ZRCore/ZRGeometry.h>

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFString.h>
#include <CoreFoundation/CFURL.h>

#include <stdint.h>

// ---- Creation, records and counting ----------------------------------------------------------

// +1: a new empty document: no mode (planes 0, so not valid), bounds 0, 72 pixels per inch,
// 512-pixel tiles, status 2, an empty colour profile and an empty metadata record. Null
// only without memory.
ZRDOCUMENT_EXPORT __ZRDoc* ZRDocCreate();
// +1: a new document in the mode of the colour space at the depth, with `planes` planes,
// the density unit and densities, and the bounds.
ZRDOCUMENT_EXPORT __ZRDoc* ZRDocCreateWithParams(ZRRect bounds, ZRColorSpaceType colorSpace, int32_t depth,
                                                 int32_t planes, int32_t densityUnit, double densityX,
                                                 double densityY);
// +1: a document built from a document-info record (borrowed), or null when the record is
// refused. The record may come from another process and is checked before it is used: a
// mode outside 0 .. 18, a width or height outside 0 .. kZRDocMaxDimension (here or in a
// layer, mask, group or channel), a bit depth the image store does not know, more than 56
// channels in a group, a value of the wrong kind where an array or dictionary belongs, or a
// "doc_path" that is not an absolute path of plain components refuses it (1006, logged).
// The location read from "doc_path" is the sender's word only: check it before writing
// anything there.
ZRDOCUMENT_EXPORT __ZRDoc* ZRDocCreateWithInfo(CFDictionaryRef record);
// The same with the reason: 0 and a new document (+1 in *doc), or the refusal's code and
// null.
ZRDOCUMENT_EXPORT int32_t ZRDocCreateWithInfo(CFDictionaryRef record, __ZRDoc** doc);
// +1: the document-info record ("doc_name", "doc_path", "doc_15_bit", "mode", "width",
// "height", densities, tile sizes, "have_mask", the filter rectangle, "layers", "alpha",
// "selection", "new_selection"); null without memory.
ZRDOCUMENT_EXPORT CFDictionaryRef ZRDocGetInfoCopy(__ZRDoc* doc);
ZRDOCUMENT_EXPORT int32_t ZRDocRetain(__ZRDoc* doc);  // the new count
ZRDOCUMENT_EXPORT void ZRDocRelease(__ZRDoc* doc);
// True when the document has planes (its mode was set).
ZRDOCUMENT_EXPORT bool ZRDocGetValid(__ZRDoc* doc);

// ---- Plain fields -----------------------------------------------------------------------------

ZRDOCUMENT_EXPORT void ZRDocSetName(__ZRDoc* doc, CFStringRef name);
ZRDOCUMENT_EXPORT CFStringRef ZRDocGetName(__ZRDoc* doc);
// Also names the document after the location's last path component; null leaves the name.
ZRDOCUMENT_EXPORT void ZRDocSetPath(__ZRDoc* doc, CFURLRef location);
ZRDOCUMENT_EXPORT CFURLRef ZRDocGetPath(__ZRDoc* doc);
ZRDOCUMENT_EXPORT void ZRDocSetImageFormat(__ZRDoc* doc, ZRImageFormatType type);
ZRDOCUMENT_EXPORT ZRImageFormatType ZRDocGetImageFormat(__ZRDoc* doc);

// Image modes: the host's colour-mode code, 0 .. 18. Each gives a plane count, bytes per
// plane sample, a depth and a colour-space type (1 grey, 2 RGB, 3 CMYK, 8 Lab); codes
// outside the range count as three one-byte planes without colour space.
ZRDOCUMENT_EXPORT int16_t ZRDocGetImageMode(__ZRDoc* doc);
// Stores the mode with its planes and plane bytes; returns the plane bytes.
ZRDOCUMENT_EXPORT int32_t ZRDocSetImageMode(__ZRDoc* doc, int16_t mode);
// The mode of the colour space at the depth (8, 16 or 32), with its planes and plane bytes.
ZRDOCUMENT_EXPORT void ZRDocSetImageMode2(__ZRDoc* doc, ZRColorSpaceType colorSpace, int32_t depth);
ZRDOCUMENT_EXPORT int32_t ZRDocGetImagePlanes(__ZRDoc* doc);
ZRDOCUMENT_EXPORT void ZRDocSetImagePlanes(__ZRDoc* doc, int32_t planes);
ZRDOCUMENT_EXPORT int32_t ZRDocGetImagePlanesFromMode(int32_t mode);
ZRDOCUMENT_EXPORT int32_t ZRDocGetPlaneBytesFromMode(int32_t mode);
ZRDOCUMENT_EXPORT int32_t ZRDocGetPlaneBytes(__ZRDoc* doc);
ZRDOCUMENT_EXPORT void ZRDocSetPlaneBytes(__ZRDoc* doc, int32_t bytes);
ZRDOCUMENT_EXPORT int32_t ZRDocGetDepth(__ZRDoc* doc);
ZRDOCUMENT_EXPORT ZRColorSpaceType ZRDocGetColorSpaceType(__ZRDoc* doc);
// The bits per channel the file had; the mode's depth while none was recorded.
ZRDOCUMENT_EXPORT int32_t ZRDocGetOriginalDepth(__ZRDoc* doc);
ZRDOCUMENT_EXPORT void ZRDocSetOriginalDepth(__ZRDoc* doc, int32_t depth);
ZRDOCUMENT_EXPORT int32_t ZRDocGetColBytes(__ZRDoc* doc);
ZRDOCUMENT_EXPORT void ZRDocSetColBytes(__ZRDoc* doc, int32_t bytes);
ZRDOCUMENT_EXPORT int32_t ZRDocGetRowBytes(__ZRDoc* doc);
ZRDOCUMENT_EXPORT void ZRDocSetRowBytes(__ZRDoc* doc, int32_t bytes);
ZRDOCUMENT_EXPORT void ZRDocSetBounds(__ZRDoc* doc, ZRRect bounds);
ZRDOCUMENT_EXPORT ZRRect ZRDocGetBounds(__ZRDoc* doc);
// Density units: 0 none, 1 pixels per inch, 2 pixels per centimetre.
ZRDOCUMENT_EXPORT int32_t ZRDocGetDensityUnit(__ZRDoc* doc);
ZRDOCUMENT_EXPORT void ZRDocSetDensityUnit(__ZRDoc* doc, int32_t unit);
// EXIF resolution unit 2 (inches) gives 1, 3 (centimetres) gives 2, anything else 0; and
// back: 1 gives 2, 2 gives 3, anything else 1.
ZRDOCUMENT_EXPORT int32_t ZRDocExifToLocalDensityUnits(int32_t exifUnit);
ZRDOCUMENT_EXPORT int32_t ZRDocLocalToExifDensityUnits(int32_t unit);
ZRDOCUMENT_EXPORT double ZRDocGetDensityX(__ZRDoc* doc);
ZRDOCUMENT_EXPORT void ZRDocSetDensityX(__ZRDoc* doc, double density);
ZRDOCUMENT_EXPORT double ZRDocGetDensityY(__ZRDoc* doc);
ZRDOCUMENT_EXPORT void ZRDocSetDensityY(__ZRDoc* doc, double density);
// Kept for the caller; no meaning inside the library.
ZRDOCUMENT_EXPORT int8_t ZRDocGetSizeUnitX(__ZRDoc* doc);
ZRDOCUMENT_EXPORT void ZRDocSetSizeUnitX(__ZRDoc* doc, int8_t unit);
ZRDOCUMENT_EXPORT int8_t ZRDocGetSizeUnitY(__ZRDoc* doc);
ZRDOCUMENT_EXPORT void ZRDocSetSizeUnitY(__ZRDoc* doc, int8_t unit);
// The tiles in which the host delivers pixels (in) and takes them back (out).
ZRDOCUMENT_EXPORT int32_t ZRDocGetInTileWidth(__ZRDoc* doc);
ZRDOCUMENT_EXPORT void ZRDocSetInTileWidth(__ZRDoc* doc, int32_t width);
ZRDOCUMENT_EXPORT int32_t ZRDocGetInTileHeight(__ZRDoc* doc);
ZRDOCUMENT_EXPORT void ZRDocSetInTileHeight(__ZRDoc* doc, int32_t height);
ZRDOCUMENT_EXPORT int32_t ZRDocGetOutTileWidth(__ZRDoc* doc);
ZRDOCUMENT_EXPORT void ZRDocSetOutTileWidth(__ZRDoc* doc, int32_t width);
ZRDOCUMENT_EXPORT int32_t ZRDocGetOutTileHeight(__ZRDoc* doc);
ZRDOCUMENT_EXPORT void ZRDocSetOutTileHeight(__ZRDoc* doc, int32_t height);
ZRDOCUMENT_EXPORT void ZRDocSetFilterRect(__ZRDoc* doc, ZRRect rect);
ZRDOCUMENT_EXPORT ZRRect ZRDocGetFilterRect(__ZRDoc* doc);
ZRDOCUMENT_EXPORT int16_t ZRDocGetHaveMask(__ZRDoc* doc);
ZRDOCUMENT_EXPORT void ZRDocSetHaveMask(__ZRDoc* doc, int16_t haveMask);
// Set by readers: 1 means the file holds content the layers do not represent.
ZRDOCUMENT_EXPORT void ZRDocSetStatus(__ZRDoc* doc, int32_t status);
ZRDOCUMENT_EXPORT int32_t ZRDocGetStatus(__ZRDoc* doc);
// Set by its creator when the document covers only the host selection's bounds.
ZRDOCUMENT_EXPORT int32_t ZRDocGetSelectionDoc(__ZRDoc* doc);
ZRDOCUMENT_EXPORT void ZRDocSetSelectionDoc(__ZRDoc* doc, int32_t flag);
ZRDOCUMENT_EXPORT ZRDocOption ZRDocGetOptions(__ZRDoc* doc);
// Stores the options; 2 also sets the mode and every layer to 16 bits per channel (no
// pixels are converted) and records 8 as the original depth.
ZRDOCUMENT_EXPORT void ZRDocSetOptions(__ZRDoc* doc, ZRDocOption options);
// How the file the document was read from stored its pixels: the format's compression and
// predictor codes (TIFF tags 259 and 317), 0 when the file did not say. Copies keep them.
ZRDOCUMENT_EXPORT uint16_t ZRDocGetFileCompression(__ZRDoc* doc);
ZRDOCUMENT_EXPORT void ZRDocSetFileCompression(__ZRDoc* doc, uint16_t compression, uint16_t predictor);
ZRDOCUMENT_EXPORT uint16_t ZRDocGetFilePredictor(__ZRDoc* doc);

// ---- Layers ------------------------------------------------------------------------------------

// Adds the layer (the document takes a reference) at the index; -1 or an index beyond the
// end appends. A layer whose target flag is set becomes the target; the layer takes the
// document's depth and colour space, and the next layer id unless `keepID`.
ZRDOCUMENT_EXPORT void ZRDocAddLayer(__ZRDoc* doc, __ZRLayer* layer, int32_t index, bool keepID);
// A new layer in the document's colour space and depth (no image), added with a new id;
// lent: the document holds the only reference. Null without memory.
ZRDOCUMENT_EXPORT __ZRLayer* ZRDocAddLayerParams(__ZRDoc* doc, CFStringRef name, ZRRect bounds, bool target,
                                                 int32_t transparencies, int32_t masks, int32_t index);
// A new fully transparent layer of the document's size at the target's place, made the
// target; *layer lends it. A failure to make or clear its image is returned, and the layer
// then stays in the document.
ZRDOCUMENT_EXPORT int32_t ZRDocCreateNewLayer(__ZRDoc* doc, CFStringRef name, __ZRLayer** layer);
// Removes the layer (clearing the target when it was the target).
ZRDOCUMENT_EXPORT void ZRDocRemoveLayer(__ZRDoc* doc, __ZRLayer* layer);
ZRDOCUMENT_EXPORT void ZRDocRemoveAllLayers(__ZRDoc* doc);
// Moves the layer at `from` to `to`, keeping its id and target; a `from` outside the list
// does nothing.
ZRDOCUMENT_EXPORT void ZRDocMoveLayer(__ZRDoc* doc, int32_t from, int32_t to);
ZRDOCUMENT_EXPORT CFArrayRef ZRDocGetLayers(__ZRDoc* doc);
ZRDOCUMENT_EXPORT int32_t ZRDocGetLayerCount(__ZRDoc* doc);
// Null for an index outside the list.
ZRDOCUMENT_EXPORT __ZRLayer* ZRDocGetLayerAtIndex(__ZRDoc* doc, int32_t index);
// -1 for a layer that is not in the document.
ZRDOCUMENT_EXPORT int32_t ZRDocGetIndexOfLayer(__ZRDoc* doc, __ZRLayer* layer);
// The first layer with that layer id, or host layer id; null when none.
ZRDOCUMENT_EXPORT __ZRLayer* ZRDocGetLayerWithID(__ZRDoc* doc, int32_t id);
ZRDOCUMENT_EXPORT __ZRLayer* ZRDocGetLayerWithPSID(__ZRDoc* doc, int32_t psLayerID);
ZRDOCUMENT_EXPORT __ZRLayer* ZRDocGetTargetLayer(__ZRDoc* doc);
// Makes the layer (or null: none) the target and returns the previous target; the previous
// target's flag is cleared and the new one's set.
ZRDOCUMENT_EXPORT __ZRLayer* ZRDocSetTargetLayer(__ZRDoc* doc, __ZRLayer* layer);

// ---- Channel groups -------------------------------------------------------------------------

ZRDOCUMENT_EXPORT void ZRDocSetAlphaGroup(__ZRDoc* doc, CImageAlpha* alpha);
ZRDOCUMENT_EXPORT CImageAlpha* ZRDocGetAlphaGroup(__ZRDoc* doc);
ZRDOCUMENT_EXPORT void ZRDocSetSelection(__ZRDoc* doc, CImageSelection* selection);
ZRDOCUMENT_EXPORT CImageSelection* ZRDocGetSelection(__ZRDoc* doc);
ZRDOCUMENT_EXPORT void ZRDocSetNewSelection(__ZRDoc* doc, CImageSelection* selection);
ZRDOCUMENT_EXPORT CImageSelection* ZRDocGetNewSelection(__ZRDoc* doc);
// The image, destination image or channel array of the group of the image type: the layer
// with the id (1), the selection (2), the new selection (3), the alpha group (4), the layer
// mask of the layer with the id (5). Null when the document has no such group.
ZRDOCUMENT_EXPORT __ZRImage* ZRDocGetImage(__ZRDoc* doc, ZRImageType type, int32_t layerID);
ZRDOCUMENT_EXPORT __ZRImage* ZRDocGetDstImage(__ZRDoc* doc, ZRImageType type, int32_t layerID);
ZRDOCUMENT_EXPORT CFArrayRef ZRDocGetChannels(__ZRDoc* doc, ZRImageType type, int32_t layerID);
// Layers, plus 1 with a selection, plus 1 with an alpha group.
ZRDOCUMENT_EXPORT int32_t ZRDocGetImageCount(__ZRDoc* doc);
// Tile columns and rows of the input tile size summed over the layers, the alpha group and
// the selection.
ZRDOCUMENT_EXPORT void ZRDocGetTileInfo(__ZRDoc* doc, int32_t* columns, int32_t* rows);
// The host's selection path and how it is to be treated, opaque here.
ZRDOCUMENT_EXPORT void ZRDocSetSelectionPath(__ZRDoc* doc, CFDataRef path);
ZRDOCUMENT_EXPORT CFDataRef ZRDocGetSelectionPath(__ZRDoc* doc);
ZRDOCUMENT_EXPORT void ZRDocSetSelectionPathTreatment(__ZRDoc* doc, int32_t treatment);
ZRDOCUMENT_EXPORT int32_t ZRDocGetSelectionPathTreatment(__ZRDoc* doc);

// ---- Colour ------------------------------------------------------------------------------------

ZRDOCUMENT_EXPORT __ZRColorProfile* ZRDocGetColorProfile(__ZRDoc* doc);
ZRDOCUMENT_EXPORT void ZRDocSetColorProfile(__ZRDoc* doc, __ZRColorProfile* profile);
// ZRDocConvertColorProfile2 with the perceptual intent (1).
ZRDOCUMENT_EXPORT int32_t ZRDocConvertColorProfile(__ZRDoc* doc, __ZRColorProfile* profile, __ZRProgress* progress);
// Converts every layer's image (its mip images when it has them) and the composite from the
// document's profile to the profile in place, then adopts the profile. Reports one stage
// "Color Profile" with a step per image. A null profile, or a document without one, only
// adopts the profile. On a failure (1007 when the progress cancelled) the document keeps
// its profile, and the images converted before the failure stay converted. Masks, alpha
// group, selections, thumbnail and previews are not converted.
ZRDOCUMENT_EXPORT int32_t ZRDocConvertColorProfile2(__ZRDoc* doc, __ZRColorProfile* profile,
                                                    ZRColorProfileRenderIntent intent, __ZRProgress* progress);
// ZRDocConvertColorProfileName2 with the perceptual intent (1).
ZRDOCUMENT_EXPORT int32_t ZRDocConvertColorProfileName(__ZRDoc* doc, CFStringRef name, __ZRProgress* progress);
// Converts to the profile of that display name (ZRColorProfileCreateWithName) when the
// document has a profile, then adopts the named profile whatever the conversion returned
// and records its standard code as the metadata's colour space. 1003 when no profile was
// made.
ZRDOCUMENT_EXPORT int32_t ZRDocConvertColorProfileName2(__ZRDoc* doc, CFStringRef name,
                                                        ZRColorProfileRenderIntent intent, __ZRProgress* progress);

// ---- Metadata, composite and previews ------------------------------------------------------

ZRDOCUMENT_EXPORT __ZRMetaData* ZRDocGetMetaData(__ZRDoc* doc);
ZRDOCUMENT_EXPORT void ZRDocSetMetaData(__ZRDoc* doc, __ZRMetaData* meta);
// The flattened image as a reader read it or a caller set it; never computed here.
ZRDOCUMENT_EXPORT void ZRDocSetCompositeImage(__ZRDoc* doc, __ZRImage* image);
ZRDOCUMENT_EXPORT __ZRImage* ZRDocGetCompositeImage(__ZRDoc* doc);
ZRDOCUMENT_EXPORT void ZRDocSetThumbnail(__ZRDoc* doc, __ZRImage* image);
ZRDOCUMENT_EXPORT __ZRImage* ZRDocGetThumbnail(__ZRDoc* doc);
ZRDOCUMENT_EXPORT void ZRDocSetIntermediatePreview(__ZRDoc* doc, __ZRImage* image);
ZRDOCUMENT_EXPORT __ZRImage* ZRDocGetIntermediatePreview(__ZRDoc* doc);
ZRDOCUMENT_EXPORT void ZRDocSetFullSizePreview(__ZRDoc* doc, __ZRImage* image);
ZRDOCUMENT_EXPORT __ZRImage* ZRDocGetFullSizePreview(__ZRDoc* doc);
// +1: an array (it does not retain its elements) of the thumbnail, the intermediate preview
// and the full-size preview, in that order, where present.
ZRDOCUMENT_EXPORT CFArrayRef ZRDocGetAllPreviews(__ZRDoc* doc);
// The composite, else the image of the layer at index 0, else null.
ZRDOCUMENT_EXPORT __ZRImage* ZRDocGetCompositeOrFirstLayerImage(__ZRDoc* doc);
// The first present of: composite or first layer image, full-size preview, intermediate
// preview, thumbnail.
ZRDOCUMENT_EXPORT __ZRImage* ZRDocGetBestPreview(__ZRDoc* doc);

// ---- Derived documents -------------------------------------------------------------------------

// A deep copy (+1 in *copy): images, composite, metadata and selections duplicated, the
// layers numbered on from the source's next layer id; no name or location. On failure
// *copy is null.
ZRDOCUMENT_EXPORT int32_t ZRDocCreateCopy(__ZRDoc* doc, __ZRDoc** copy);
// A shallow copy (+1 in *copy): the name, location and layer ids kept, the images, composite
// and metadata shared until one side changes a group (copy on write). On failure *copy is
// null.
ZRDOCUMENT_EXPORT int32_t ZRDocCreateShallowCopy(__ZRDoc* doc, __ZRDoc** copy);
// A document like this one (size, mode, planes, densities, name, location, profile and
// metadata shared, options, original depth, raw-development data) without layers (+1).
ZRDOCUMENT_EXPORT int32_t ZRDocCreateEmptyLayerDoc(__ZRDoc* doc, __ZRDoc** out);
// Without `force`, a document with layers and a status other than 1, or any document
// without a composite, is handed out itself (retained). Otherwise a new document with one
// target layer named after the file, holding the composite (shared when it has extra
// planes, else a copy with one transparency plane added). When the copy fails its code is
// returned and *out holds the incomplete document, which the caller releases.
ZRDOCUMENT_EXPORT int32_t ZRDocCreateNormalizedDoc(__ZRDoc* doc, bool force, __ZRDoc** out);

// ---- Size ----------------------------------------------------------------------------------

// The document takes the rectangle's width and height (its origin stays); the rectangle is
// on the canvas, and every layer becomes the rectangle at the canvas's origin, holding the
// pixels it had there wherever it lay (transparent where it had none). Masks, composite,
// alpha group and selections are not cropped.
// The progress is not used.
ZRDOCUMENT_EXPORT int32_t ZRDocCrop(__ZRDoc* doc, ZRRect rect, __ZRProgress* progress);
// The document takes the rectangle's width and height; every layer's image and layer-mask
// image are resized in place to the new bounds in the mode, and the layer takes its image's
// bounds. The progress is not used.
ZRDOCUMENT_EXPORT int32_t ZRDocResize(__ZRDoc* doc, ZRRect rect, ZRResizeMode mode, __ZRProgress* progress);
// Rescales to the new size: both densities become `density`, every layer's bounds (and its
// masks') are scaled by the size ratio with each edge rounded to the nearest pixel, and its
// image and layer-mask image are scaled into them (bilinear). The progress is not used.
ZRDOCUMENT_EXPORT int32_t ZRDocResizeImage(__ZRDoc* doc, ZRSize size, double density, __ZRProgress* progress);
// An estimate, in bytes, of what the document occupies.
ZRDOCUMENT_EXPORT int64_t ZRDocGetUncompressedSize(__ZRDoc* doc);

// ---- Smart layers --------------------------------------------------------------------------

// True when any layer's smart state is non-zero.
ZRDOCUMENT_EXPORT bool ZRDocIsSmart(__ZRDoc* doc);
// +1: the distinct plug-in ids of the smart items of the smart layers, in order.
ZRDOCUMENT_EXPORT CFArrayRef ZRDocGetAllSmartItemPluginIDsCopy(__ZRDoc* doc);
// Removes every layer's smart state; with `restore`, a layer's smart source image first
// becomes its image again.
ZRDOCUMENT_EXPORT void ZRDocSimplifyAllLayers(__ZRDoc* doc, bool restore);
// Gives the target layer smart state 1 with a copy of its image as smart source; nothing
// without a target or for a target that is smart already.
ZRDOCUMENT_EXPORT int32_t ZRDocMakeTargetLayerSmart(__ZRDoc* doc);
// +1: a smart-object resource describing the smart layers, or null when none is smart.
ZRDOCUMENT_EXPORT __ZRSmartRSRC* ZRDocCreateSmartRSRC(__ZRDoc* doc);

// ---- Raw-development data ------------------------------------------------------------------

// *rawData lends the document's raw-development data (null when none). 1005 (logged) for a
// null document or out argument.
ZRDOCUMENT_EXPORT int32_t ZRDocGetRawData(__ZRDoc* doc, CImageDocRawData** rawData);
// Attaches the data (retained; the previous one released). 1005 (logged) for a null
// document or data.
ZRDOCUMENT_EXPORT int32_t ZRDocSetRawData(__ZRDoc* doc, CImageDocRawData* rawData);
// *staged: raw-development data is present with both its proxy and its source. 1005
// (logged) for a null document or out argument.
ZRDOCUMENT_EXPORT int32_t ZRDocGetStagedForGPU(__ZRDoc* doc, bool* staged);

// ---- Files being read (process-wide, thread-safe) -------------------------------------------

// Records that the thread is reading the file; paths of any length are kept.
ZRDOCUMENT_EXPORT void ZRDocAddInProgress(CFURLRef file, int32_t threadID);
// Removes the first entry of the thread for that file.
ZRDOCUMENT_EXPORT void ZRDocRemoveInProgress(CFURLRef file, int32_t threadID);
ZRDOCUMENT_EXPORT int32_t ZRDocGetInProgressCount();
// True and the entry for an index within the list (the path lent: valid while the entry
// stays); false, null and 0 otherwise.
ZRDOCUMENT_EXPORT bool ZRDocGetInProgress(int32_t index, CFStringRef* path, int32_t* threadID);

// ---- Debugging -------------------------------------------------------------------------------

// Writes the composite ("ZRDoc Composite Image") and each layer image ("ZRDoc Layer Image
// <index>") as raw pixel dumps into the folder (a path).
ZRDOCUMENT_EXPORT void ZRDocDumpImages(__ZRDoc* doc, CFStringRef folder);
// Logs every smart item of every layer.
ZRDOCUMENT_EXPORT void ZRDocDumpSmartItemData(__ZRDoc* doc);
