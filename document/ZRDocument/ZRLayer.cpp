// The ZRLayer flat interface over CImageLayer (see ZRLayer.h for the contract).
#include <ZRDocument/ZRLayer.h>

#include "CImageLayer.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <new>

// A null layer is the caller's mistake: reported where it arrives and answered with the
// function's neutral value.
#define ZR_LAYER_REQUIRE(layer, answer) \
  do {                                  \
    if (!(layer)) {                     \
      ZR_LOG_EVENT(kZRBadArgumentErr);  \
      return answer;                    \
    }                                   \
  } while (0)

namespace {

// Shared body of the deep and shallow copies. The out pointer is checked first so that it can be
// cleared before the layer is looked at; a null layer therefore leaves *copy null instead of a
// stale pointer.
int32_t Copy(__ZRLayer* layer, __ZRLayer** copy, bool shallow) {
  ZR_LAYER_REQUIRE(copy, kZRBadArgumentErr);
  *copy = nullptr;
  // The macro serves for any pointer, not just layers, and reports them all with the same code.
  ZR_LAYER_REQUIRE(layer, kZRBadArgumentErr);
  return layer->CreateCopy(*copy, shallow);
}

}  // namespace

__ZRLayer* ZRLayerCreate() {
  auto* layer = new (std::nothrow) CImageLayer();
  // Two failures meet here: no memory for the object, or an object that exists but reports that
  // its construction did not complete. The second still holds its creation reference, which has to
  // be released before null is returned.
  if (!layer || !layer->Constructed()) {
    ZR_LOG_EVENT(kZRAllocationErr);
    if (layer) layer->Release();
    return nullptr;
  }
  return layer;
}

// Nothing is checked or logged at this level; the arguments and the resulting pointer pass
// straight through.
__ZRLayer* ZRLayerCreateWithParams(CFStringRef name, ZRColorSpaceType colorSpace, int32_t depth, ZRRect bounds,
                                   int32_t transparencies, int32_t masks) {
  return CImageLayer::CreateWithParams(name, colorSpace, depth, bounds, transparencies, masks);
}

int32_t ZRLayerRetain(__ZRLayer* layer) {
  // A null layer answers 0, not an error code, because the return value otherwise carries what
  // AddRef gives.
  ZR_LAYER_REQUIRE(layer, 0);
  return layer->AddRef();
}

// A second name for ZRLayerRetain, with the same answer for null. Each call needs its own release.
int32_t ZRLayerAddRef(__ZRLayer* layer) { return ZRLayerRetain(layer); }

void ZRLayerRelease(__ZRLayer* layer) {
  // The empty second argument is deliberate: the macro then expands to a bare return, which a void
  // function needs.
  ZR_LAYER_REQUIRE(layer, );
  layer->Release();
}

int32_t ZRLayerCreateCopy(__ZRLayer* layer, __ZRLayer** copy) { return Copy(layer, copy, false); }
int32_t ZRLayerCreateShallowCopy(__ZRLayer* layer, __ZRLayer** copy) { return Copy(layer, copy, true); }

int32_t ZRLayerMakeMutable(__ZRLayer* layer) {
  ZR_LAYER_REQUIRE(layer, kZRBadArgumentErr);
  return layer->MakeMutable();
}

// ---- Channels ----------------------------------------------------------------------------------

void ZRLayerAddChannel(__ZRLayer* layer, CImageChannel* channel) {
  ZR_LAYER_REQUIRE(layer, );
  // A null channel is logged and dropped here, so AddChannel is not reached with one. The caller
  // gets no status either way.
  ZR_LAYER_REQUIRE(channel, );
  layer->AddChannel(channel);
}

void ZRLayerAddChannels(__ZRLayer* layer, CFArrayRef channels) {
  ZR_LAYER_REQUIRE(layer, );
  // Only the layer is checked; the array is handed on as it came, null included.
  layer->AddChannels(channels);
}

CImageChannel* ZRLayerAddChannelParams(__ZRLayer* layer, ZRChannelType type, int32_t hostType) {
  ZR_LAYER_REQUIRE(layer, nullptr);
  // This overload takes a type and host type instead of a finished channel, and its result is
  // returned so that the caller can go on working with the channel.
  return layer->AddChannel(type, hostType);
}

CFArrayRef ZRLayerGetChannels(__ZRLayer* layer) {
  ZR_LAYER_REQUIRE(layer, nullptr);
  return layer->GetChannels();
}

CFArrayRef ZRLayerGetImageChannels(__ZRLayer* layer) {
  ZR_LAYER_REQUIRE(layer, nullptr);
  return layer->GetImageChannels();
}

CFArrayRef ZRLayerGetTransparencies(__ZRLayer* layer) {
  ZR_LAYER_REQUIRE(layer, nullptr);
  return layer->GetTransparencies();
}

CFArrayRef ZRLayerGetLayerMasks(__ZRLayer* layer) {
  ZR_LAYER_REQUIRE(layer, nullptr);
  // Reads GetLayerMaskChannels, whereas ZRLayerGetMasks reads GetMasks; the two lists are not
  // interchangeable.
  return layer->GetLayerMaskChannels();
}

// ---- Attributes ----------------------------------------------------------------------------------

void ZRLayerSetName(__ZRLayer* layer, CFStringRef name) {
  // As in the other void setters, a null layer is logged and the value dropped, with nothing
  // returned to tell the caller.
  ZR_LAYER_REQUIRE(layer, );
  layer->SetName(name);
}

CFStringRef ZRLayerGetName(__ZRLayer* layer) {
  ZR_LAYER_REQUIRE(layer, nullptr);
  return layer->GetName();
}

void ZRLayerSetID(__ZRLayer* layer, int32_t id) {
  ZR_LAYER_REQUIRE(layer, );
  layer->SetID(id);
}

int32_t ZRLayerGetID(__ZRLayer* layer) { return layer->GetID(); }

void ZRLayerSetPSLayerID(__ZRLayer* layer, int32_t psLayerID) {
  ZR_LAYER_REQUIRE(layer, );
  layer->SetPSLayerID(psLayerID);
}

int32_t ZRLayerGetPSLayerID(__ZRLayer* layer) { return layer->GetPSLayerID(); }

void ZRLayerSetTarget(__ZRLayer* layer, int32_t target) {
  ZR_LAYER_REQUIRE(layer, );
  layer->SetTarget(target);
}

int32_t ZRLayerGetTarget(__ZRLayer* layer) {
  ZR_LAYER_REQUIRE(layer, 0);
  return layer->GetTarget();
}

int32_t ZRLayerGetVisible(__ZRLayer* layer) {
  // A null layer reads as visible, so the neutral answer here is 1 where most integer getters use
  // 0.
  ZR_LAYER_REQUIRE(layer, 1);
  return layer->GetVisible();
}

void ZRLayerSetVisible(__ZRLayer* layer, int32_t visible) {
  ZR_LAYER_REQUIRE(layer, );
  layer->SetVisible(visible);
}

int32_t ZRLayerGetOpacity(__ZRLayer* layer) {
  // The neutral opacity is 100, not 0; a caller that gets 100 cannot tell a null layer from a
  // layer holding that value.
  ZR_LAYER_REQUIRE(layer, 100);
  return layer->GetOpacity();
}

void ZRLayerSetOpacity(__ZRLayer* layer, int32_t opacity) {
  ZR_LAYER_REQUIRE(layer, );
  layer->SetOpacity(opacity);
}

int32_t ZRLayerGetBackground(__ZRLayer* layer) {
  // Null answers 1 here, unlike ZRLayerGetTarget or ZRLayerGetLayerType, which answer 0.
  ZR_LAYER_REQUIRE(layer, 1);
  return layer->GetBackground();
}

void ZRLayerSetBackground(__ZRLayer* layer, int32_t background) {
  ZR_LAYER_REQUIRE(layer, );
  layer->SetBackground(background);
}

int32_t ZRLayerGetLayerType(__ZRLayer* layer) {
  ZR_LAYER_REQUIRE(layer, 0);
  return layer->GetLayerType();
}

void ZRLayerSetLayerType(__ZRLayer* layer, int32_t layerType) {
  ZR_LAYER_REQUIRE(layer, );
  layer->SetLayerType(layerType);
}

void ZRLayerSetCreateEmpty(__ZRLayer* layer, int32_t createEmpty) {
  ZR_LAYER_REQUIRE(layer, );
  layer->SetCreateEmpty(createEmpty);
}

int32_t ZRLayerGetCreateEmpty(__ZRLayer* layer) {
  ZR_LAYER_REQUIRE(layer, 0);
  return layer->GetCreateEmpty();
}

ZRBlendMode ZRLayerGetBlend(__ZRLayer* layer) {
  // Returning a plain 0 works only while ZRBlendMode is an integer type; a C++ enum would need a
  // cast here.
  ZR_LAYER_REQUIRE(layer, 0);
  return layer->GetBlend();
}

void ZRLayerSetBlend(__ZRLayer* layer, ZRBlendMode blend) {
  ZR_LAYER_REQUIRE(layer, );
  layer->SetBlend(blend);
}

ZRRect ZRLayerGetBounds(__ZRLayer* layer) {
  // The parentheses around the rectangle are required: the preprocessor would otherwise split it
  // at its commas and see too many macro arguments. ZRLayerFitLayerMask takes empty bounds as
  // nothing to do.
  ZR_LAYER_REQUIRE(layer, (ZRRect{0, 0, 0, 0}));
  return layer->GetBounds();
}

int32_t ZRLayerSetBounds(__ZRLayer* layer, ZRRect bounds) {
  ZR_LAYER_REQUIRE(layer, kZRBadArgumentErr);
  // Changing bounds can fail, so unlike the plain attribute setters this one returns the status of
  // the call.
  return layer->SetBounds(bounds);
}

int32_t ZRLayerAdjustBounds(__ZRLayer* layer, ZRRect bounds) {
  ZR_LAYER_REQUIRE(layer, kZRBadArgumentErr);
  // Goes through AdjustBoundsWithMasks, a different path from the SetBounds call behind
  // ZRLayerSetBounds.
  return layer->AdjustBoundsWithMasks(bounds);
}

void ZRLayerSetDepth(__ZRLayer* layer, int32_t depth) {
  ZR_LAYER_REQUIRE(layer, );
  layer->SetDepth(depth);
}

bool ZRLayerGetDirty(__ZRLayer* layer) {
  ZR_LAYER_REQUIRE(layer, false);
  return layer->GetDirty();
}

void ZRLayerSetDirty(__ZRLayer* layer, bool dirty) {
  ZR_LAYER_REQUIRE(layer, );
  layer->SetDirty(dirty);
}

void ZRLayerGetTileInfo(__ZRLayer* layer, int32_t tileWidth, int32_t tileHeight, int32_t* columns, int32_t* rows) {
  ZR_LAYER_REQUIRE(layer, );
  // Locals take both results because GetTileInfo wants two variables, while the caller may pass
  // null for either pointer. Asking for columns alone means passing null for rows. With a null
  // layer neither output is written, so callers should set their own starting values.
  int32_t tileColumns = 0;
  int32_t tileRows = 0;
  layer->GetTileInfo(tileWidth, tileHeight, tileColumns, tileRows);
  if (columns) *columns = tileColumns;
  if (rows) *rows = tileRows;
}

// ---- Images ------------------------------------------------------------------------------------

void ZRLayerSetImage(__ZRLayer* layer, __ZRImage* image) {
  ZR_LAYER_REQUIRE(layer, );
  layer->SetImage(image);
}

__ZRImage* ZRLayerGetImage(__ZRLayer* layer) {
  ZR_LAYER_REQUIRE(layer, nullptr);
  return layer->GetImage();
}

int32_t ZRLayerCreateImage(__ZRLayer* layer) {
  ZR_LAYER_REQUIRE(layer, kZRBadArgumentErr);
  // Only a status comes back; the image is read separately with ZRLayerGetImage.
  return layer->CreateImage();
}

int32_t ZRLayerUpdateImage(__ZRLayer* layer) {
  ZR_LAYER_REQUIRE(layer, kZRBadArgumentErr);
  return layer->UpdateImage();
}

int32_t ZRLayerResetImage(__ZRLayer* layer) {
  ZR_LAYER_REQUIRE(layer, kZRBadArgumentErr);
  return layer->ResetImage();
}

int32_t ZRLayerCreateDstImage(__ZRLayer* layer) {
  ZR_LAYER_REQUIRE(layer, kZRBadArgumentErr);
  // Returns a status as well; ZRLayerGetDstImage is the call that hands out the image.
  return layer->CreateDstImage();
}

__ZRImage* ZRLayerGetDstImage(__ZRLayer* layer) {
  ZR_LAYER_REQUIRE(layer, nullptr);
  return layer->GetDstImage();
}

int32_t ZRLayerCreateMips(__ZRLayer* layer) {
  ZR_LAYER_REQUIRE(layer, kZRBadArgumentErr);
  // The mip list is not returned here but read through ZRLayerGetMips.
  return layer->CreateLayerMips();
}

void ZRLayerClearMips(__ZRLayer* layer) {
  ZR_LAYER_REQUIRE(layer, );
  layer->ClearLayerMips();
}

CFArrayRef ZRLayerGetMips(__ZRLayer* layer) {
  ZR_LAYER_REQUIRE(layer, nullptr);
  return layer->GetMips();
}

void ZRLayerSetThumbnail(__ZRLayer* layer, __ZRImage* image) {
  ZR_LAYER_REQUIRE(layer, );
  layer->SetThumbnail(image);
}

__ZRImage* ZRLayerGetThumbnail(__ZRLayer* layer) {
  ZR_LAYER_REQUIRE(layer, nullptr);
  return layer->GetThumbnail();
}

// ---- Masks ---------------------------------------------------------------------------------------

void ZRLayerAddMask(__ZRLayer* layer, __ZRMask* mask) {
  ZR_LAYER_REQUIRE(layer, );
  // A null mask is treated like a null layer: logged, then ignored.
  ZR_LAYER_REQUIRE(mask, );
  layer->AddMask(mask);
}

CFArrayRef ZRLayerGetMasks(__ZRLayer* layer) {
  ZR_LAYER_REQUIRE(layer, nullptr);
  return layer->GetMasks();
}

__ZRMask* ZRLayerGetLayerMask(__ZRLayer* layer) {
  ZR_LAYER_REQUIRE(layer, nullptr);
  // ZRLayerFitLayerMask reads a null answer as a layer without a mask and returns 0, so null must
  // keep that meaning.
  return layer->GetLayerMask();
}

int32_t ZRLayerCreateLayerMask(__ZRLayer* layer) {
  ZR_LAYER_REQUIRE(layer, kZRBadArgumentErr);
  // Null stands for no source image. ZRLayerCreateLayerMask2 uses the same method, so calling it
  // with a null image has the same effect as this function.
  return layer->CreateLayerMask(nullptr);
}

int32_t ZRLayerCreateLayerMask2(__ZRLayer* layer, __ZRImage* image) {
  ZR_LAYER_REQUIRE(layer, kZRBadArgumentErr);
  return layer->CreateLayerMask(image);
}

int32_t ZRLayerRemoveLayerMask(__ZRLayer* layer) {
  ZR_LAYER_REQUIRE(layer, kZRBadArgumentErr);
  // RemoveLayerMask is called without reading a result, so 0 means only that the layer was not
  // null, not that a mask was there to remove.
  layer->RemoveLayerMask();
  return 0;
}

CFDictionaryRef ZRLayerGetMaskBugSelectorDict(__ZRLayer* layer) {
  ZR_LAYER_REQUIRE(layer, nullptr);
  return layer->GetMaskBugSelectorDict();
}

void ZRLayerSetMaskBugSelectorDict(__ZRLayer* layer, CFDictionaryRef settings) {
  ZR_LAYER_REQUIRE(layer, );
  layer->SetMaskBugSelectorDict(settings);
}

// ---- Smart state ---------------------------------------------------------------------------------

int32_t ZRLayerGetSmart(__ZRLayer* layer) {
  ZR_LAYER_REQUIRE(layer, 0);
  return layer->GetSmart();
}

void ZRLayerInsertSmartItem(__ZRLayer* layer, __ZRLayerSmartItem* item, int32_t index) {
  ZR_LAYER_REQUIRE(layer, );
  ZR_LAYER_REQUIRE(item, );
  // The index is not range-checked at this level; it reaches InsertSmartItem unchanged, negative
  // values included.
  layer->InsertSmartItem(item, index);
}

void ZRLayerRemoveSmartItemAtIndex(__ZRLayer* layer, int32_t index) {
  ZR_LAYER_REQUIRE(layer, );
  // The index is passed on unchanged here too.
  layer->RemoveSmartItemAtIndex(index);
}

CFArrayRef ZRLayerGetSmartItems(__ZRLayer* layer) {
  ZR_LAYER_REQUIRE(layer, nullptr);
  return layer->GetSmartItems();
}

__ZRImage* ZRLayerGetSmartImage(__ZRLayer* layer) {
  ZR_LAYER_REQUIRE(layer, nullptr);
  return layer->GetSmartImage();
}

void ZRLayerSetSmartImage(__ZRLayer* layer, __ZRImage* image) {
  ZR_LAYER_REQUIRE(layer, );
  layer->SetSmartImage(image);
}

int32_t ZRLayerResetWithSmartImage(__ZRLayer* layer) {
  ZR_LAYER_REQUIRE(layer, kZRBadArgumentErr);
  // Unlike ZRLayerSetSmartImage, which returns nothing, this step can fail, and its status goes to
  // the caller.
  return layer->ResetWithSmartImage();
}

__ZRLayerSmartInfo* ZRLayerGetSmartInfoCopy(__ZRLayer* layer) {
  ZR_LAYER_REQUIRE(layer, nullptr);
  // The pointer is passed on with no extra retain at this level.
  return layer->GetSmartInfoCopy();
}

void ZRLayerSetSmartInfo(__ZRLayer* layer, __ZRLayerSmartInfo* info) {
  ZR_LAYER_REQUIRE(layer, );
  layer->SetSmartInfo(info);
}
