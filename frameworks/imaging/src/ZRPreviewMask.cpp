// The flat interface of preview masks (the pixel rules of mask images are in
// ZRPreviewMaskImage.cpp).
#include "ZRImaging/ZRPreviewMask.h"

#include "ImagingCall.h"
#include "PreviewMask.h"

using zrimaging::CoreRef;

// Gives callers a flat interface over preview mask handles: checked setters change the mask's
// state through Update, and getters read it through Get with a fixed answer for null. Unlike a
// layer, a mask has no initialised check, so its setters work before or after
// ZRPreviewMaskInitWithDataSource. The data source and the bug model selector are held by
// reference and lent out by their getters, so a caller who keeps one must retain it.
__ZRPreviewMask* ZRPreviewMaskCreate() try {
  return new CPreviewMask();
} ZR_IMAGING_CATCH_RETURN(nullptr)

__ZRPreviewMask* ZRPreviewMaskRetain(__ZRPreviewMask* mask) {
  return zrimaging::RetainHandle(mask);
}

void ZRPreviewMaskRelease(__ZRPreviewMask* mask) {
  zrimaging::ReleaseHandle(mask);
}

int32_t ZRPreviewMaskInitWithDataSource(__ZRPreviewMask* mask, ZRPreviewMaskKind kind, int32_t id,
                                        __ZRPreviewDataSource* source) try {
  ZR_IMAGING_REQUIRE(mask, kZRBadArgumentErr);
  // A mask must have a source, whereas a layer without one becomes an overlay.
  ZR_IMAGING_REQUIRE(source, kZRBadArgumentErr);
  // Only these two kinds are accepted, and the check comes before Update so that a refused call
  // leaves the mask as it was.
  if (kind != kZRPreviewMaskKindNormal && kind != kZRPreviewMaskKindHidden) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  // A repeated call is allowed and replaces the kind, id and source together. The trimask flag,
  // bug target flag and selector are not touched.
  mask->Update([&](CPreviewMask::State& state) {
    state.kind = kind;
    state.id = id;
    state.source = CoreRef<CPreviewDataSource>::Retain(source);
  });
  return kZRNoErr;
} ZR_IMAGING_CATCH_RESULT

ZRPreviewMaskKind ZRPreviewMaskGetKind(__ZRPreviewMask* mask) try {
  return mask ? mask->Get().kind : 0;
} ZR_IMAGING_CATCH_RETURN(0)

__ZRPreviewDataSource* ZRPreviewMaskGetDataSource(__ZRPreviewMask* mask) try {
  // Lent: the mask keeps its own reference.
  return mask ? mask->Get().source.get() : nullptr;
} ZR_IMAGING_CATCH_RETURN(nullptr)

int32_t ZRPreviewMaskGetID(__ZRPreviewMask* mask) try {
  return mask ? mask->Get().id : -1;
} ZR_IMAGING_CATCH_RETURN(-1)

int32_t ZRPreviewMaskSetID(__ZRPreviewMask* mask, int32_t id) try {
  ZR_IMAGING_REQUIRE(mask, kZRBadArgumentErr);
  // The id is changed on the mask alone. Layers compare ids when a mask is appended, so a later
  // change does not pass through that check.
  mask->Update([&](CPreviewMask::State& state) { state.id = id; });
  return kZRNoErr;
} ZR_IMAGING_CATCH_RESULT

bool ZRPreviewMaskGetTrimask(__ZRPreviewMask* mask) try {
  return mask && mask->Get().trimask;
} ZR_IMAGING_CATCH_RETURN(false)

int32_t ZRPreviewMaskSetTrimask(__ZRPreviewMask* mask, bool trimask) try {
  ZR_IMAGING_REQUIRE(mask, kZRBadArgumentErr);
  mask->Update([&](CPreviewMask::State& state) { state.trimask = trimask; });
  return kZRNoErr;
} ZR_IMAGING_CATCH_RESULT

bool ZRPreviewMaskIsBugTarget(__ZRPreviewMask* mask) try {
  return mask && mask->Get().bugTarget;
} ZR_IMAGING_CATCH_RETURN(false)

int32_t ZRPreviewMaskSetBugTarget(__ZRPreviewMask* mask, bool target) try {
  ZR_IMAGING_REQUIRE(mask, kZRBadArgumentErr);
  mask->Update([&](CPreviewMask::State& state) { state.bugTarget = target; });
  return kZRNoErr;
} ZR_IMAGING_CATCH_RESULT

__ZRImagingBugModelSelector* ZRPreviewMaskGetBugModelSelector(__ZRPreviewMask* mask) try {
  // Lent like the data source: the mask's reference keeps it alive, and setting another selector
  // may end that.
  return mask ? mask->Get().selector.get() : nullptr;
} ZR_IMAGING_CATCH_RETURN(nullptr)

int32_t ZRPreviewMaskSetBugModelSelector(__ZRPreviewMask* mask, __ZRImagingBugModelSelector* selector) try {
  ZR_IMAGING_REQUIRE(mask, kZRBadArgumentErr);
  // The mask takes its own reference to the new selector, and the assignment gives up the one it
  // held to the former.
  mask->Update([&](CPreviewMask::State& state) { state.selector = CoreRef<CBugModelSelector>::Retain(selector); });
  return kZRNoErr;
} ZR_IMAGING_CATCH_RESULT
