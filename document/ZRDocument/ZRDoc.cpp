// The ZRDoc flat interface: creation, records, fields, layers, groups and previews (see
// ZRDoc.h for the contract). The whole-document operations are in ZRDocOperations.cpp.
#include <ZRDocument/ZRDoc.h>

#include "CImageDoc.h"
#include "DocModes.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

// ---- Creation, records and counting ----------------------------------------------------------

__ZRDoc* ZRDocCreate() {
  // Memory failure shows up as null and not as an exception, which suits a flat interface.
  auto* doc = new (std::nothrow) CImageDoc();
  // The null test guards the call to Constructed(), which tells whether the document's own set-up
  // worked.
  if (!doc || !doc->Constructed()) {
    ZR_LOG_EVENT(kZRAllocationErr);
    // A document that exists but is not usable is released like any other reference-counted
    // object, so the caller sees only null.
    if (doc) doc->Release();
    return nullptr;
  }
  return doc;
}

// The class's factory does the work, including any checking of the values; its result is returned
// unchanged.
__ZRDoc* ZRDocCreateWithParams(ZRRect bounds, ZRColorSpaceType colorSpace, int32_t depth, int32_t planes,
                               int32_t densityUnit, double densityX, double densityY) {
  return CImageDoc::CreateWithParams(bounds, colorSpace, depth, planes, densityUnit, densityX, densityY);
}

// The short form for callers that need no reason for a failure: the status is dropped, and only
// the pointer tells the outcome.
__ZRDoc* ZRDocCreateWithInfo(CFDictionaryRef record) {
  // Starts as null, so the return value is defined even if CreateWithInfo gives up without setting
  // it.
  CImageDoc* doc = nullptr;
  CImageDoc::CreateWithInfo(record, doc);
  return doc;
}

// The form that reports a status. It differs from the one above only in its parameters, so a call
// with one argument picks the pointer form and a call with two picks this one.
int32_t ZRDocCreateWithInfo(CFDictionaryRef record, __ZRDoc** doc) {
  // The check has to come before *doc is bound to a reference below. With no place for the result,
  // the record is not looked at.
  if (!doc) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  return CImageDoc::CreateWithInfo(record, *doc);
}

// Like nearly all calls in this interface, this uses the document without a check, so doc must not
// be null.
CFDictionaryRef ZRDocGetInfoCopy(__ZRDoc* doc) { return doc->GetInfoCopy(); }
int32_t ZRDocRetain(__ZRDoc* doc) { return doc->AddRef(); }
void ZRDocRelease(__ZRDoc* doc) { doc->Release(); }
// A document counts as valid once it has at least one image plane; 0 or a negative number means
// not valid. Nothing else, such as the bounds or the layers, is looked at.
bool ZRDocGetValid(__ZRDoc* doc) { return doc->GetImagePlanes() > 0; }

// ---- Plain fields -----------------------------------------------------------------------------

void ZRDocSetName(__ZRDoc* doc, CFStringRef name) { doc->SetName(name); }
CFStringRef ZRDocGetName(__ZRDoc* doc) { return doc->GetName(); }
void ZRDocSetPath(__ZRDoc* doc, CFURLRef location) { doc->SetPath(location); }
CFURLRef ZRDocGetPath(__ZRDoc* doc) { return doc->GetPath(); }
void ZRDocSetImageFormat(__ZRDoc* doc, ZRImageFormatType type) { doc->SetImageFormat(type); }
ZRImageFormatType ZRDocGetImageFormat(__ZRDoc* doc) { return doc->GetImageFormat(); }
int16_t ZRDocGetImageMode(__ZRDoc* doc) { return doc->GetImageMode(); }
// This setter returns a status, which the caller should look at; the form below, by colour space
// and depth, returns nothing.
int32_t ZRDocSetImageMode(__ZRDoc* doc, int16_t mode) { return doc->SetImageMode(mode); }
void ZRDocSetImageMode2(__ZRDoc* doc, ZRColorSpaceType colorSpace, int32_t depth) {
  doc->SetImageMode2(colorSpace, depth);
}
int32_t ZRDocGetImagePlanes(__ZRDoc* doc) { return doc->GetImagePlanes(); }
void ZRDocSetImagePlanes(__ZRDoc* doc, int32_t planes) { doc->SetImagePlanes(planes); }
// Needs no document: the answer comes from the mode table alone. It can therefore differ from
// ZRDocGetImagePlanes, which asks a document for its own value.
int32_t ZRDocGetImagePlanesFromMode(int32_t mode) { return docmodes::InfoForMode(mode).planes; }
// Reads the same table entry as the call above, so planes and bytes for one mode belong together.
int32_t ZRDocGetPlaneBytesFromMode(int32_t mode) { return docmodes::InfoForMode(mode).planeBytes; }
int32_t ZRDocGetPlaneBytes(__ZRDoc* doc) { return doc->GetPlaneBytes(); }
void ZRDocSetPlaneBytes(__ZRDoc* doc, int32_t bytes) { doc->SetPlaneBytes(bytes); }
int32_t ZRDocGetDepth(__ZRDoc* doc) { return doc->GetDepth(); }
ZRColorSpaceType ZRDocGetColorSpaceType(__ZRDoc* doc) { return doc->GetColorSpaceType(); }
// Kept apart from the depth returned by ZRDocGetDepth and set through its own call, so the two can
// differ.
int32_t ZRDocGetOriginalDepth(__ZRDoc* doc) { return doc->GetOriginalDepth(); }
void ZRDocSetOriginalDepth(__ZRDoc* doc, int32_t depth) { doc->SetOriginalDepth(depth); }
int32_t ZRDocGetColBytes(__ZRDoc* doc) { return doc->GetColBytes(); }
void ZRDocSetColBytes(__ZRDoc* doc, int32_t bytes) { doc->SetColBytes(bytes); }
int32_t ZRDocGetRowBytes(__ZRDoc* doc) { return doc->GetRowBytes(); }
void ZRDocSetRowBytes(__ZRDoc* doc, int32_t bytes) { doc->SetRowBytes(bytes); }
void ZRDocSetBounds(__ZRDoc* doc, ZRRect bounds) { doc->SetBounds(bounds); }
ZRRect ZRDocGetBounds(__ZRDoc* doc) { return doc->GetBounds(); }
// One unit serves both densities, while the size units further down are held for X and Y
// separately.
int32_t ZRDocGetDensityUnit(__ZRDoc* doc) { return doc->GetDensityUnit(); }
void ZRDocSetDensityUnit(__ZRDoc* doc, int32_t unit) { doc->SetDensityUnit(unit); }

// Translates the resolution unit of Exif, where 2 is inches and 3 is centimetres. Everything else
// becomes no unit: 1, which is Exif's own value for none, but also a missing or damaged value such
// as 0 or 7.
int32_t ZRDocExifToLocalDensityUnits(int32_t exifUnit) {
  switch (exifUnit) {
    case 2: return kZRDocDensityUnitInch;
    case 3: return kZRDocDensityUnitCentimetre;
    default: return kZRDocDensityUnitNone;
  }
}

// The way back, for writing Exif. Inches and centimetres survive the round trip (3 becomes
// centimetres, then 3 again), but an unknown value does not: 7 becomes no unit and comes back as
// 1.
int32_t ZRDocLocalToExifDensityUnits(int32_t unit) {
  switch (unit) {
    case kZRDocDensityUnitInch: return 2;
    case kZRDocDensityUnitCentimetre: return 3;
    // Exif has a number of its own for no unit, so an unknown local unit is written as 1 and not
    // as 0.
    default: return 1;
  }
}

// The density is a bare number that means something only together with the density unit. Nothing
// is converted here, so a caller changing the unit has to set both densities to match.
double ZRDocGetDensityX(__ZRDoc* doc) { return doc->GetDensityX(); }
void ZRDocSetDensityX(__ZRDoc* doc, double density) { doc->SetDensityX(density); }
double ZRDocGetDensityY(__ZRDoc* doc) { return doc->GetDensityY(); }
void ZRDocSetDensityY(__ZRDoc* doc, double density) { doc->SetDensityY(density); }
int8_t ZRDocGetSizeUnitX(__ZRDoc* doc) { return doc->GetSizeUnitX(); }
void ZRDocSetSizeUnitX(__ZRDoc* doc, int8_t unit) { doc->SetSizeUnitX(unit); }
int8_t ZRDocGetSizeUnitY(__ZRDoc* doc) { return doc->GetSizeUnitY(); }
void ZRDocSetSizeUnitY(__ZRDoc* doc, int8_t unit) { doc->SetSizeUnitY(unit); }
int32_t ZRDocGetInTileWidth(__ZRDoc* doc) { return doc->GetInTileWidth(); }
void ZRDocSetInTileWidth(__ZRDoc* doc, int32_t width) { doc->SetInTileWidth(width); }
int32_t ZRDocGetInTileHeight(__ZRDoc* doc) { return doc->GetInTileHeight(); }
void ZRDocSetInTileHeight(__ZRDoc* doc, int32_t height) { doc->SetInTileHeight(height); }
int32_t ZRDocGetOutTileWidth(__ZRDoc* doc) { return doc->GetOutTileWidth(); }
void ZRDocSetOutTileWidth(__ZRDoc* doc, int32_t width) { doc->SetOutTileWidth(width); }
int32_t ZRDocGetOutTileHeight(__ZRDoc* doc) { return doc->GetOutTileHeight(); }
void ZRDocSetOutTileHeight(__ZRDoc* doc, int32_t height) { doc->SetOutTileHeight(height); }
void ZRDocSetFilterRect(__ZRDoc* doc, ZRRect rect) { doc->SetFilterRect(rect); }
ZRRect ZRDocGetFilterRect(__ZRDoc* doc) { return doc->GetFilterRect(); }
int16_t ZRDocGetHaveMask(__ZRDoc* doc) { return doc->GetHaveMask(); }
void ZRDocSetHaveMask(__ZRDoc* doc, int16_t haveMask) { doc->SetHaveMask(haveMask); }
void ZRDocSetStatus(__ZRDoc* doc, int32_t status) { doc->SetStatus(status); }
int32_t ZRDocGetStatus(__ZRDoc* doc) { return doc->GetStatus(); }
int32_t ZRDocGetSelectionDoc(__ZRDoc* doc) { return doc->GetSelectionDoc(); }
void ZRDocSetSelectionDoc(__ZRDoc* doc, int32_t flag) { doc->SetSelectionDoc(flag); }
ZRDocOption ZRDocGetOptions(__ZRDoc* doc) { return doc->GetOptions(); }
void ZRDocSetOptions(__ZRDoc* doc, ZRDocOption options) { doc->SetOptions(options); }
uint16_t ZRDocGetFileCompression(__ZRDoc* doc) { return doc->GetFileCompression(); }
uint16_t ZRDocGetFilePredictor(__ZRDoc* doc) { return doc->GetFilePredictor(); }
// Takes compression and predictor in one call, since a predictor has meaning only for the
// compression it is used with. Reading them back takes two calls.
void ZRDocSetFileCompression(__ZRDoc* doc, uint16_t compression, uint16_t predictor) {
  doc->SetFileCompression(compression);
  doc->SetFilePredictor(predictor);
}

// ---- Layers ------------------------------------------------------------------------------------

void ZRDocAddLayer(__ZRDoc* doc, __ZRLayer* layer, int32_t index, bool keepID) { doc->AddLayer(layer, index, keepID); }

// Returns the layer that the document hands back, where ZRDocAddLayer takes a ready-made one and
// returns nothing.
__ZRLayer* ZRDocAddLayerParams(__ZRDoc* doc, CFStringRef name, ZRRect bounds, bool target, int32_t transparencies,
                               int32_t masks, int32_t index) {
  return doc->AddLayerParams(name, bounds, target, transparencies, masks, index);
}

// The status is the return value and the layer is optional output. Passing null for layer still
// adds the new layer to the document; it only means that the caller does not get the pointer.
int32_t ZRDocCreateNewLayer(__ZRDoc* doc, CFStringRef name, __ZRLayer** layer) {
  // The document's method needs a real variable to fill, even when the caller wants no pointer.
  CImageLayer* made = nullptr;
  const int32_t result = doc->CreateNewLayer(name, made);
  // Written whatever the status, so after a failure the caller's pointer does not keep an old
  // value: it is null unless the document set it.
  if (layer) *layer = made;
  return result;
}

void ZRDocRemoveLayer(__ZRDoc* doc, __ZRLayer* layer) { doc->RemoveLayer(layer); }
void ZRDocRemoveAllLayers(__ZRDoc* doc) { doc->RemoveAllLayers(); }
void ZRDocMoveLayer(__ZRDoc* doc, int32_t from, int32_t to) { doc->MoveLayer(from, to); }
CFArrayRef ZRDocGetLayers(__ZRDoc* doc) { return doc->GetLayers(); }
// The cast gives callers a fixed 32-bit count, whatever integer type the document uses for it.
int32_t ZRDocGetLayerCount(__ZRDoc* doc) { return static_cast<int32_t>(doc->GetLayerCount()); }
__ZRLayer* ZRDocGetLayerAtIndex(__ZRDoc* doc, int32_t index) { return doc->GetLayerAtIndex(index); }
// Narrowed in the same way as the count, so that it can be passed straight to the calls that take
// a layer index.
int32_t ZRDocGetIndexOfLayer(__ZRDoc* doc, __ZRLayer* layer) { return static_cast<int32_t>(doc->GetIndexOfLayer(layer)); }
// Two kinds of layer number exist, and each has its own lookup. An id for this call must not be
// handed to the next one, which searches by the separate PS number.
__ZRLayer* ZRDocGetLayerWithID(__ZRDoc* doc, int32_t id) { return doc->GetLayerWithID(id); }
__ZRLayer* ZRDocGetLayerWithPSID(__ZRDoc* doc, int32_t psLayerID) { return doc->GetLayerWithPSID(psLayerID); }
__ZRLayer* ZRDocGetTargetLayer(__ZRDoc* doc) { return doc->GetTargetLayer(); }
// Hands back the layer that the document's setter returns, which need not be the one passed in;
// callers should not assume that it is.
__ZRLayer* ZRDocSetTargetLayer(__ZRDoc* doc, __ZRLayer* layer) { return doc->SetTargetLayer(layer); }

// ---- Channel groups -------------------------------------------------------------------------

void ZRDocSetAlphaGroup(__ZRDoc* doc, CImageAlpha* alpha) { doc->SetAlphaGroup(alpha); }
CImageAlpha* ZRDocGetAlphaGroup(__ZRDoc* doc) { return doc->GetAlphaGroup(); }
void ZRDocSetSelection(__ZRDoc* doc, CImageSelection* selection) { doc->SetSelection(selection); }
CImageSelection* ZRDocGetSelection(__ZRDoc* doc) { return doc->GetSelection(); }
// The new selection has its own setter and getter beside the current one, so setting it through
// this call does not go through SetSelection.
void ZRDocSetNewSelection(__ZRDoc* doc, CImageSelection* selection) { doc->SetNewSelection(selection); }
CImageSelection* ZRDocGetNewSelection(__ZRDoc* doc) { return doc->GetNewSelection(); }

// The type and the layer number together choose a channel group, and the image is then asked of
// that group. This lets one call serve layers, alpha groups and selections alike.
__ZRImage* ZRDocGetImage(__ZRDoc* doc, ZRImageType type, int32_t layerID) {
  CChannelGroup* group = doc->GetGroup(type, layerID);
  // Null has two meanings here: there is no such group, or the group has no image yet. A caller
  // that must tell them apart has to look at the group itself.
  return group ? group->GetImage() : nullptr;
}

// Same choice of group as ZRDocGetImage, but for the group's destination image; equal arguments to
// both calls therefore give the two images of one group.
__ZRImage* ZRDocGetDstImage(__ZRDoc* doc, ZRImageType type, int32_t layerID) {
  CChannelGroup* group = doc->GetGroup(type, layerID);
  return group ? group->GetDstImage() : nullptr;
}

// Null means that no group matched, which is not the same as a group with an empty channel array.
CFArrayRef ZRDocGetChannels(__ZRDoc* doc, ZRImageType type, int32_t layerID) {
  CChannelGroup* group = doc->GetGroup(type, layerID);
  return group ? group->GetChannels() : nullptr;
}

int32_t ZRDocGetImageCount(__ZRDoc* doc) { return doc->GetImageCount(); }

// Both counts are always worked out, and each is stored only if its pointer is not null, so a
// caller may ask for columns alone.
void ZRDocGetTileInfo(__ZRDoc* doc, int32_t* columns, int32_t* rows) {
  // The locals start at 0 and give the document's method the references it needs.
  int32_t tileColumns = 0;
  int32_t tileRows = 0;
  doc->GetTileInfo(tileColumns, tileRows);
  if (columns) *columns = tileColumns;
  if (rows) *rows = tileRows;
}

void ZRDocSetSelectionPath(__ZRDoc* doc, CFDataRef path) { doc->SetSelectionPath(path); }
CFDataRef ZRDocGetSelectionPath(__ZRDoc* doc) { return doc->GetSelectionPath(); }
// Stored through a call of its own, so setting a path does not pass a treatment along; a caller
// that needs a certain one has to set both.
void ZRDocSetSelectionPathTreatment(__ZRDoc* doc, int32_t treatment) { doc->SetSelectionPathTreatment(treatment); }
int32_t ZRDocGetSelectionPathTreatment(__ZRDoc* doc) { return doc->GetSelectionPathTreatment(); }

// ---- Colour, metadata, composite and previews ---------------------------------------------------

__ZRColorProfile* ZRDocGetColorProfile(__ZRDoc* doc) { return doc->GetColorProfile(); }
void ZRDocSetColorProfile(__ZRDoc* doc, __ZRColorProfile* profile) { doc->SetColorProfile(profile); }
__ZRMetaData* ZRDocGetMetaData(__ZRDoc* doc) { return doc->GetMetaData(); }
void ZRDocSetMetaData(__ZRDoc* doc, __ZRMetaData* meta) { doc->SetMetaData(meta); }
void ZRDocSetCompositeImage(__ZRDoc* doc, __ZRImage* image) { doc->SetCompositeImage(image); }
__ZRImage* ZRDocGetCompositeImage(__ZRDoc* doc) { return doc->GetCompositeImage(); }
void ZRDocSetThumbnail(__ZRDoc* doc, __ZRImage* image) { doc->SetThumbnail(image); }
__ZRImage* ZRDocGetThumbnail(__ZRDoc* doc) { return doc->GetThumbnail(); }
void ZRDocSetIntermediatePreview(__ZRDoc* doc, __ZRImage* image) { doc->SetIntermediatePreview(image); }
__ZRImage* ZRDocGetIntermediatePreview(__ZRDoc* doc) { return doc->GetIntermediatePreview(); }
void ZRDocSetFullSizePreview(__ZRDoc* doc, __ZRImage* image) { doc->SetFullSizePreview(image); }
__ZRImage* ZRDocGetFullSizePreview(__ZRDoc* doc) { return doc->GetFullSizePreview(); }
CFArrayRef ZRDocGetAllPreviews(__ZRDoc* doc) { return doc->GetAllPreviews(); }
// The choice between the composite and a layer's image is made inside the document, so a caller
// that needs to know which one it got should ask ZRDocGetCompositeImage first.
__ZRImage* ZRDocGetCompositeOrFirstLayerImage(__ZRDoc* doc) { return doc->GetCompositeOrFirstLayerImage(); }
// Unlike the getters for a single preview above, this leaves the choice to the document, and the
// caller is not told which preview it was.
__ZRImage* ZRDocGetBestPreview(__ZRDoc* doc) { return doc->GetBestPreview(); }
