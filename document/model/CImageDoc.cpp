// The document's fields, modes, layers, groups and previews. The document-info record is in
// CImageDocInfo.cpp, the whole-document operations in CImageDocCopy.cpp,
// CImageDocGeometry.cpp, CImageDocColor.cpp and CImageDocSmart.cpp.
#include "CImageDoc.h"

#include "DocModes.h"
#include "DocRefs.h"
#include "MetaData.h"

#include <ZRDocument/ZRMetaData.h>

#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRUtils.h>

#include <new>

namespace {

// Does no range check: the caller must pass an index inside the array.
CImageLayer* LayerAt(CFArrayRef layers, CFIndex index) {
  return static_cast<CImageLayer*>(const_cast<void*>(CFArrayGetValueAtIndex(layers, index)));
}

}  // namespace

// Each of the three creations can fail without stopping the constructor, so a new document is
// usable only once Constructed has returned true.
CImageDoc::CImageDoc()
    : mLayers(CFArrayCreateMutable(nullptr, 0, ZRUtilsGetArrayCallbacks())),
      mProfile(ZRColorProfileCreate()),
      mMetaData(ZRMetaDataCreate()) {}

CImageDoc::~CImageDoc() {
  docref::Clear(mName);
  docref::Clear(mLocation);
  docref::ClearCore(mAlpha);
  docref::ClearCore(mSelection);
  docref::ClearCore(mNewSelection);
  // Borrowed from the layer array, so it is dropped without a release before the array goes.
  mTarget = nullptr;
  docref::Clear(mLayers);
  docref::Clear(mSelectionPath);
  if (mProfile) ZRColorProfileRelease(mProfile);
  docref::ClearImage(mComposite);
  docref::ClearImage(mThumbnail);
  docref::ClearImage(mIntermediatePreview);
  docref::ClearImage(mFullSizePreview);
  if (mMetaData) ZRMetaDataRelease(mMetaData);
  docref::ClearCore(mRawData);
}

bool CImageDoc::Constructed() const { return mLayers && mProfile && mMetaData; }

CImageDoc* CImageDoc::CreateWithParams(ZRRect bounds, ZRColorSpaceType colorSpace, int32_t depth, int32_t planes,
                                       int32_t densityUnit, double densityX, double densityY) {
  auto* doc = new (std::nothrow) CImageDoc();
  if (!doc || !doc->Constructed()) {
    ZR_LOG_EVENT(kZRAllocationErr);
    if (doc) doc->Release();
    return nullptr;
  }
  // Has to come before the plane count: setting the mode derives mPlanes from the mode table, and
  // `planes` then replaces that value.
  doc->SetImageMode2(colorSpace, depth);
  doc->mPlanes = planes;
  doc->mDensityUnit = densityUnit;
  doc->mDensityX = densityX;
  doc->mDensityY = densityY;
  doc->mBounds = bounds;
  return doc;
}

// -- Plain fields ------------------------------------------------------------------------------

void CImageDoc::SetName(CFStringRef name) { docref::Assign(mName, name); }

void CImageDoc::SetPath(CFURLRef location) {
  docref::Assign(mLocation, location);
  if (!location) return;
  CFStringRef name = CFURLCopyLastPathComponent(location);
  SetName(name);
  if (name) CFRelease(name);
}

// Replaces any plane count or plane bytes set by hand, so SetImagePlanes and SetPlaneBytes only
// last when called after a mode change.
void CImageDoc::ApplyMode(int16_t mode) {
  mImageMode = mode;
  const docmodes::ModeInfo info = docmodes::InfoForMode(mode);
  mPlanes = info.planes;
  mPlaneBytes = info.planeBytes;
}

int32_t CImageDoc::SetImageMode(int16_t mode) {
  ApplyMode(mode);
  return mPlaneBytes;
}

void CImageDoc::SetImageMode2(ZRColorSpaceType colorSpace, int32_t depth) {
  ApplyMode(docmodes::ModeForColorSpace(colorSpace, depth));
}

// Looked up from the mode on each call, not stored, so depth and colour space follow mImageMode
// even when the planes were overridden.
int32_t CImageDoc::GetDepth() const { return docmodes::InfoForMode(mImageMode).depth; }

ZRColorSpaceType CImageDoc::GetColorSpaceType() const { return docmodes::InfoForMode(mImageMode).colorSpace; }

int32_t CImageDoc::GetOriginalDepth() const { return mOriginalDepth != 0 ? mOriginalDepth : GetDepth(); }

void CImageDoc::SetOptions(ZRDocOption options) {
  mOptions = options;
  // Compares the whole value, not a bit: any other option value is only stored.
  if (options != kZRDocOptionHandledAt16Bit) return;
  // The colour space is read from the old mode before the new one replaces it. The original depth
  // is then set to 8, so GetOriginalDepth answers 8 while GetDepth follows the new mode.
  SetImageMode2(GetColorSpaceType(), 16);
  mOriginalDepth = 8;
  const CFIndex count = CFArrayGetCount(mLayers);
  for (CFIndex i = 0; i < count; ++i) LayerAt(mLayers, i)->SetDepth(16);
}

void CImageDoc::SetSelectionPath(CFDataRef path) { docref::Assign(mSelectionPath, path); }
void CImageDoc::SetColorProfile(__ZRColorProfile* profile) { docref::AssignProfile(mProfile, profile); }

void CImageDoc::SetMetaData(__ZRMetaData* meta) {
  // Retained before the old one is released: when both are the same object, releasing first could
  // free it.
  if (meta) ZRMetaDataRetain(meta);
  if (mMetaData) ZRMetaDataRelease(mMetaData);
  mMetaData = meta;
}

void CImageDoc::SetCompositeImage(__ZRImage* image) { docref::AssignImage(mComposite, image); }
void CImageDoc::SetThumbnail(__ZRImage* image) { docref::AssignImage(mThumbnail, image); }
void CImageDoc::SetIntermediatePreview(__ZRImage* image) { docref::AssignImage(mIntermediatePreview, image); }
void CImageDoc::SetFullSizePreview(__ZRImage* image) { docref::AssignImage(mFullSizePreview, image); }
void CImageDoc::SetAlphaGroup(CImageAlpha* alpha) { docref::AssignCore(mAlpha, alpha); }
void CImageDoc::SetSelection(CImageSelection* selection) { docref::AssignCore(mSelection, selection); }
void CImageDoc::SetNewSelection(CImageSelection* selection) { docref::AssignCore(mNewSelection, selection); }
void CImageDoc::SetRawData(CImageDocRawData* rawData) { docref::AssignCore(mRawData, rawData); }

// -- Layers ----------------------------------------------------------------------------------

CImageLayer* CImageDoc::GetLayerAtIndex(CFIndex index) const {
  if (index < 0 || index >= CFArrayGetCount(mLayers)) return nullptr;
  return LayerAt(mLayers, index);
}

CFIndex CImageDoc::GetIndexOfLayer(CImageLayer* layer) const {
  return CFArrayGetFirstIndexOfValue(mLayers, CFRangeMake(0, CFArrayGetCount(mLayers)), layer);
}

// Searches from the top, so the first of several layers with the same ID wins. AddLayer with
// `keepID` doesn't check for duplicates.
CImageLayer* CImageDoc::GetLayerWithID(int32_t id) const {
  const CFIndex count = CFArrayGetCount(mLayers);
  for (CFIndex i = 0; i < count; ++i)
    if (LayerAt(mLayers, i)->GetID() == id) return LayerAt(mLayers, i);
  return nullptr;
}

CImageLayer* CImageDoc::GetLayerWithPSID(int32_t psLayerID) const {
  const CFIndex count = CFArrayGetCount(mLayers);
  for (CFIndex i = 0; i < count; ++i)
    if (LayerAt(mLayers, i)->GetPSLayerID() == psLayerID) return LayerAt(mLayers, i);
  return nullptr;
}

void CImageDoc::AddLayer(CImageLayer* layer, CFIndex index, bool keepID) {
  if (layer->GetTarget()) mTarget = layer;
  if (!keepID) layer->SetID(GetNextLayerID());
  // Derived from the stored plane bytes, not from the mode: 2 bytes give 16 bits.
  layer->SetDepth(mPlaneBytes * 8);
  // Modes outside 1 to 18 give the layer colour space 0 without a table lookup.
  const ZRColorSpaceType colorSpace =
      (mImageMode >= 1 && mImageMode <= 18) ? docmodes::InfoForMode(mImageMode).colorSpace : 0;
  layer->SetColorSpaceType(colorSpace);
  const CFIndex count = CFArrayGetCount(mLayers);
  if (index < 0 || index >= count)
    CFArrayAppendValue(mLayers, layer);
  else
    CFArrayInsertValueAtIndex(mLayers, index, layer);
}

CImageLayer* CImageDoc::AddLayerParams(CFStringRef name, ZRRect bounds, bool target, int32_t transparencies,
                                       int32_t masks, CFIndex index) {
  CImageLayer* layer = CImageLayer::CreateWithParams(name, GetColorSpaceType(), GetDepth(), bounds, transparencies, masks);
  if (!layer) return nullptr;
  // Set before AddLayer, which makes a layer with this flag the target.
  layer->SetTarget(target ? 1 : 0);
  AddLayer(layer, index, false);
  layer->Release();  // the document holds the only reference
  return layer;
}

int32_t CImageDoc::CreateNewLayer(CFStringRef name, CImageLayer*& layer) {
  // Inserting at the target's index pushes the target down by one: with the target at 2, the new
  // layer takes 2 and the old target moves to 3. Without a target, -1 appends the layer at the
  // bottom.
  const CFIndex index = mTarget ? GetIndexOfLayer(mTarget) : -1;
  layer = AddLayerParams(name, mBounds, false, 1, 0, index);
  if (!layer) return kZRAllocationErr;
  int32_t result = layer->CreateImage();
  if (result != 0) return result;
  if ((result = ZRImageFillTransparent(layer->GetImage())) != 0) return result;
  // Left until the image exists and is filled, so a failure above leaves the previous target in
  // place.
  SetTargetLayer(layer);
  return 0;
}

void CImageDoc::RemoveLayer(CImageLayer* layer) {
  const CFIndex index = GetIndexOfLayer(layer);
  // Cleared before the removal, which may free the layer and leave mTarget dangling.
  if (layer == mTarget) mTarget = nullptr;
  if (index >= 0) CFArrayRemoveValueAtIndex(mLayers, index);
}

void CImageDoc::RemoveAllLayers() {
  const CFIndex count = CFArrayGetCount(mLayers);
  for (CFIndex i = 0; i < count; ++i) RemoveLayer(LayerAt(mLayers, 0));
}

void CImageDoc::MoveLayer(CFIndex from, CFIndex to) {
  CImageLayer* layer = GetLayerAtIndex(from);
  if (!layer) return;
  // Keeps the layer alive while the array no longer holds it.
  layer->AddRef();
  // From here `to` counts in the shortened list. Moving A from 0 to 1 in A, B, C gives B, A, C;
  // moving it to 2 finds only two layers left and appends it, giving B, C, A.
  CFArrayRemoveValueAtIndex(mLayers, from);
  // Added back with its id kept: a layer whose target flag is set stays the target.
  AddLayer(layer, to, true);
  layer->Release();
}

CImageLayer* CImageDoc::SetTargetLayer(CImageLayer* layer) {
  CImageLayer* previous = mTarget;
  // Clearing the old flag comes first, so that setting the current target again leaves its flag at
  // 1.
  if (previous) previous->SetTarget(0);
  mTarget = layer;
  if (layer) layer->SetTarget(1);
  return previous;
}

CFComparisonResult CImageDoc::LayerIDComparatorFunction(const void* a, const void* b, void*) {
  auto* first = static_cast<CImageLayer*>(const_cast<void*>(a));
  auto* second = static_cast<CImageLayer*>(const_cast<void*>(b));
  // Negating turns -1 into 1 and the reverse and keeps 0, so the order CompareByID gives is
  // reversed.
  return static_cast<CFComparisonResult>(-first->CompareByID(second));
}

// -- Groups ----------------------------------------------------------------------------------

CChannelGroup* CImageDoc::GetGroup(ZRImageType type, int32_t layerID) const {
  switch (type) {
    case kZRImageTypeLayer: return GetLayerWithID(layerID);
    case kZRImageTypeSelection: return mSelection;
    case kZRImageTypeNewSelection: return mNewSelection;
    case kZRImageTypeAlphaGroup: return mAlpha;
    case kZRImageTypeLayerMask: {
      CImageLayer* layer = GetLayerWithID(layerID);
      return layer ? layer->GetLayerMask() : nullptr;
    }
    default: return nullptr;
  }
}

int32_t CImageDoc::GetImageCount() const {
  return static_cast<int32_t>(CFArrayGetCount(mLayers)) + (mSelection ? 1 : 0) + (mAlpha ? 1 : 0);
}

// Columns and rows are summed separately, so their product is not the number of tiles: two groups
// of 2 by 3 tiles give 4 and 6, while there are 12 tiles.
void CImageDoc::GetTileInfo(int32_t& columns, int32_t& rows) const {
  columns = 0;
  rows = 0;
  auto add = [&](CChannelGroup* group) {
    int32_t groupColumns = 0;
    int32_t groupRows = 0;
    group->GetTileInfo(mInTileWidth, mInTileHeight, groupColumns, groupRows);
    columns += groupColumns;
    rows += groupRows;
  };
  const CFIndex count = CFArrayGetCount(mLayers);
  for (CFIndex i = 0; i < count; ++i) add(LayerAt(mLayers, i));
  if (mAlpha) add(mAlpha);
  if (mSelection) add(mSelection);
}

// -- Previews --------------------------------------------------------------------------------

CFArrayRef CImageDoc::GetAllPreviews() const {
  // Null callbacks make the array hold bare pointers. The images stay the document's, so the array
  // must not be used after the document has dropped them. Without previews it is empty, not null.
  CFMutableArrayRef previews = CFArrayCreateMutable(nullptr, 0, nullptr);
  if (!previews) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return nullptr;
  }
  for (__ZRImage* image : {mThumbnail, mIntermediatePreview, mFullSizePreview})
    if (image) CFArrayAppendValue(previews, image);
  return previews;
}

__ZRImage* CImageDoc::GetCompositeOrFirstLayerImage() const {
  if (mComposite) return mComposite;
  CImageLayer* first = GetLayerAtIndex(0);
  return first ? first->GetImage() : nullptr;
}

__ZRImage* CImageDoc::GetBestPreview() const {
  // A top layer that has no image gives null here too, and the search goes on from the full-size
  // preview down to the thumbnail. The result is null if none of them is set.
  if (__ZRImage* image = GetCompositeOrFirstLayerImage()) return image;
  if (mFullSizePreview) return mFullSizePreview;
  if (mIntermediatePreview) return mIntermediatePreview;
  return mThumbnail;
}
