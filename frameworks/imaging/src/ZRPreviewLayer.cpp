// The flat interface of preview layers.
#include "ZRImaging/ZRPreviewLayer.h"

#include "Composite.h"
#include "ImagingCall.h"
#include "MaskSamples.h"
#include "PreviewLayer.h"

#include "ZRImaging/ZRPreviewUtils.h"

#include <ZRCore/ZRImage.h>

#include <algorithm>
#include <cmath>
#include <vector>

using zrimaging::CoreRef;
using Kind = CPreviewLayer::Kind;
using State = CPreviewLayer::State;

namespace {

// Gives callers a flat interface over preview layer handles: each call checks its pointers, then
// reads a state through Get or changes it by running a lambda in Update. A layer starts
// Uninitialised and takes its kind from one of the two init functions; the setters built on
// UpdateInitialised refuse it until then, while the name and shader attachments sit outside that
// state and need no init. The orientation is the only geometry held, and the transforms and point
// conversions are derived from it on demand. Size, image and mask changes gather in one `changed`
// rectangle. Pointers handed out by getters are lent, not retained for the caller.
int32_t Refuse(int32_t code) {
  ZR_LOG_EVENT(code);
  return code;
}

// Builds the matrix anew from the orientation each time, so nothing cached can go stale after
// ZRPreviewLayerSetOrientation. The image transform, the mask transform and both point conversions
// go through here, which keeps them in agreement.
ZRAffineTransform TransformOf(const ZROrientation& o) {
  return ZRAffineTransformMake(o.angle, o.scaleX, o.scaleY, o.centerX, o.centerY, o.offsetX, o.offsetY);
}

// Runs `change` on a layer that was initialised; 1026 for one that was not.
template <class Change>
int32_t UpdateInitialised(__ZRPreviewLayer* layer, Change change) {
  // Stops a null handle before Update is called through it.
  ZR_IMAGING_REQUIRE(layer, kZRBadArgumentErr);
  const int32_t result = layer->Update([&](State& state) -> int32_t {
    // The kind is tested inside the same Update as the change, so the check applies to the very
    // state that is then written.
    if (state.kind == Kind::Uninitialised) return kZRObjectNotObtainedErr;
    return change(state);
  });
  // Only the not-initialised refusal is logged here. Any other failure must be logged by `change`
  // itself, as the mask functions do through Refuse, or by the caller, as ZRPreviewLayerSetSize
  // does.
  if (result == kZRObjectNotObtainedErr) ZR_LOG_EVENT(result);
  return result;
}

}  // namespace

__ZRPreviewLayer* ZRPreviewLayerCreate() try {
  return new CPreviewLayer();
} ZR_IMAGING_CATCH_RETURN(nullptr)

__ZRPreviewLayer* ZRPreviewLayerRetain(__ZRPreviewLayer* layer) {
  return zrimaging::RetainHandle(layer);
}

void ZRPreviewLayerRelease(__ZRPreviewLayer* layer) {
  zrimaging::ReleaseHandle(layer);
}

// Gives a layer its identity once. The source decides the kind: with one the layer is Plain,
// without one it is an Overlay. For example, id 7, 640 by 480 and a null source give an Overlay of
// that size with a scene change count of 0. Arguments are checked before Update, so a refused call
// leaves the layer uninitialised and it can be tried again.
int32_t ZRPreviewLayerInit(__ZRPreviewLayer* layer, int32_t id, int32_t width, int32_t height, ZRPreviewImageMode mode,
                           __ZRPreviewDataSource* source) try {
  ZR_IMAGING_REQUIRE(layer, kZRBadArgumentErr);
  if (width <= 0 || height <= 0) return Refuse(kZRBadArgumentErr);
  // A mode without a pixel size cannot describe an image, so it gets its own error rather than the
  // bad argument code.
  if (ZRPreviewImageModeGetPixelBytes(mode) == 0) return Refuse(kZRUnsupportedDepthErr);
  const int32_t result = layer->Update([&](State& state) -> int32_t {
    // Kind leaves Uninitialised on the first success, so a second init of either sort is refused
    // and a layer never turns from one kind into another.
    if (state.kind != Kind::Uninitialised) return kZRBadArgumentErr;
    state.kind = source ? Kind::Plain : Kind::Overlay;
    state.id = id;
    state.size = ZRSize{width, height};
    state.mode = mode;
    // The layer takes its own reference, so the caller may release the source after this call.
    state.source = CoreRef<CPreviewDataSource>::Retain(source);
    // The source's count as it stands at this moment is stored, so later counts can be compared
    // with it; 0 is used when there is no source to ask.
    state.sourceSceneChanges = source ? source->FullSceneChanges() : 0;
    return kZRNoErr;
  });
  if (result != kZRNoErr) ZR_LOG_EVENT(result);
  return result;
} ZR_IMAGING_CATCH_RESULT

int32_t ZRPreviewLayerInitAsGroup(__ZRPreviewLayer* layer, int32_t id) try {
  ZR_IMAGING_REQUIRE(layer, kZRBadArgumentErr);
  const int32_t result = layer->Update([&](State& state) -> int32_t {
    if (state.kind != Kind::Uninitialised) return kZRBadArgumentErr;
    // A group receives only a kind and an id. Size, mode and source keep their starting values,
    // and ZRPreviewLayerSetSize refuses groups later on.
    state.kind = Kind::Group;
    state.id = id;
    return kZRNoErr;
  });
  if (result != kZRNoErr) ZR_LOG_EVENT(result);
  return result;
} ZR_IMAGING_CATCH_RESULT

bool ZRPreviewLayerIsGroup(__ZRPreviewLayer* layer) try {
  return layer && layer->Get().kind == Kind::Group;
} ZR_IMAGING_CATCH_RETURN(false)

bool ZRPreviewLayerIsOverlay(__ZRPreviewLayer* layer) try {
  return layer && layer->Get().kind == Kind::Overlay;
} ZR_IMAGING_CATCH_RETURN(false)

int32_t ZRPreviewLayerGetID(__ZRPreviewLayer* layer) try {
  // Init accepts any id, so -1 marks a null handle only where the caller does not use -1 as an id.
  return layer ? layer->Get().id : -1;
} ZR_IMAGING_CATCH_RETURN(-1)

int32_t ZRPreviewLayerSetID(__ZRPreviewLayer* layer, int32_t id) try {
  return UpdateInitialised(layer, [&](State& state) {
    state.id = id;
    return kZRNoErr;
  });
} ZR_IMAGING_CATCH_RESULT

CFStringRef ZRPreviewLayerGetName(__ZRPreviewLayer* layer) try {
  return layer ? layer->Name() : nullptr;
} ZR_IMAGING_CATCH_RETURN(nullptr)

int32_t ZRPreviewLayerSetName(__ZRPreviewLayer* layer, CFStringRef name) try {
  ZR_IMAGING_REQUIRE(layer, kZRBadArgumentErr);
  CFStringRef copy = nullptr;
  if (name) {
    // The name is copied so that a caller who passed a mutable string cannot alter the layer's
    // name afterwards.
    copy = CFStringCreateCopy(nullptr, name);
    // A null copy here means that allocation failed. It must not reach SetName, where null is what
    // a caller passes for no name.
    if (!copy) return Refuse(kZRAllocationErr);
  }
  // The reference that CFStringCreateCopy returned is not released here; it is handed over with
  // this call.
  layer->SetName(copy);
  return kZRNoErr;
} ZR_IMAGING_CATCH_RESULT

ZRSize ZRPreviewLayerGetSize(__ZRPreviewLayer* layer) try {
  return layer ? layer->Get().size : ZRSize{0, 0};
} ZR_IMAGING_CATCH_RETURN((ZRSize{0, 0}))

ZRPreviewImageMode ZRPreviewLayerGetImageMode(__ZRPreviewLayer* layer) try {
  return layer ? layer->Get().mode : 0;
} ZR_IMAGING_CATCH_RETURN(0)

__ZRPreviewDataSource* ZRPreviewLayerGetDataSource(__ZRPreviewLayer* layer) try {
  // Lent: the layer keeps its own reference.
  return layer ? layer->Get().source.get() : nullptr;
} ZR_IMAGING_CATCH_RETURN(nullptr)

int32_t ZRPreviewLayerGetOrientation(__ZRPreviewLayer* layer, ZROrientation* orientation) try {
  ZR_IMAGING_REQUIRE(layer, kZRBadArgumentErr);
  ZR_IMAGING_REQUIRE(orientation, kZRBadArgumentErr);
  *orientation = layer->Get().orientation;
  return kZRNoErr;
} ZR_IMAGING_CATCH_RESULT

int32_t ZRPreviewLayerSetOrientation(__ZRPreviewLayer* layer, const ZROrientation* orientation) try {
  ZR_IMAGING_REQUIRE(layer, kZRBadArgumentErr);
  ZR_IMAGING_REQUIRE(orientation, kZRBadArgumentErr);
  // A NaN or infinite field would spread through TransformOf into every transform and converted
  // point, so it is stopped before it is stored.
  if (!zrimaging::IsFiniteOrientation(*orientation)) return Refuse(kZRBadArgumentErr);
  return UpdateInitialised(layer, [&](State& state) {
    state.orientation = *orientation;
    return kZRNoErr;
  });
} ZR_IMAGING_CATCH_RESULT

int32_t ZRPreviewLayerGetImageTransform(__ZRPreviewLayer* layer, ZRAffineTransform* transform) try {
  ZR_IMAGING_REQUIRE(layer, kZRBadArgumentErr);
  ZR_IMAGING_REQUIRE(transform, kZRBadArgumentErr);
  *transform = TransformOf(layer->Get().orientation);
  return kZRNoErr;
} ZR_IMAGING_CATCH_RESULT

int32_t ZRPreviewLayerGetMaskTransform(__ZRPreviewLayer* layer, int32_t maskID, ZRAffineTransform* transform) try {
  ZR_IMAGING_REQUIRE(layer, kZRBadArgumentErr);
  ZR_IMAGING_REQUIRE(transform, kZRBadArgumentErr);
  // One snapshot supplies both the mask list and the orientation, so the transform belongs to the
  // same state in which the mask was found.
  const State state = layer->Get();
  for (const CoreRef<CPreviewMask>& mask : state.masks) {
    if (mask->Get().id == maskID) {
      // Masks share their layer's image space.
      *transform = TransformOf(state.orientation);
      return kZRNoErr;
    }
  }
  return Refuse(kZRNotFoundErr);
} ZR_IMAGING_CATCH_RESULT

int32_t ZRPreviewLayerImageToCanvasPoint(__ZRPreviewLayer* layer, ZRPointF point, ZRPointF* out) try {
  ZR_IMAGING_REQUIRE(layer, kZRBadArgumentErr);
  ZR_IMAGING_REQUIRE(out, kZRBadArgumentErr);
  *out = ZRAffineTransformTransformPointF(point, TransformOf(layer->Get().orientation));
  return kZRNoErr;
} ZR_IMAGING_CATCH_RESULT

int32_t ZRPreviewLayerCanvasToImagePoint(__ZRPreviewLayer* layer, ZRPointF point, ZRPointF* out) try {
  ZR_IMAGING_REQUIRE(layer, kZRBadArgumentErr);
  ZR_IMAGING_REQUIRE(out, kZRBadArgumentErr);
  const ZRAffineTransform t = TransformOf(layer->Get().orientation);
  // The determinant tells whether the transform can be inverted. Scales of 2 and 3 with no
  // rotation give 6 and pass; a scale of 0 on either axis gives 0 and is refused, as do two scales
  // of 1e-7, whose product is 1e-14. The products are taken in double, and the test below is
  // written as a negated comparison so that a NaN is refused as well.
  const double determinant = static_cast<double>(t.a) * t.d - static_cast<double>(t.b) * t.c;
  // A layer scaled to nothing has no image point for a canvas point.
  if (!(std::fabs(determinant) > 1e-12) || !std::isfinite(determinant)) return Refuse(kZRBadArgumentErr);
  *out = ZRAffineTransformTransformPointF(point, ZRAffineTransformInvert(t));
  return kZRNoErr;
} ZR_IMAGING_CATCH_RESULT

namespace {

// Common path for image and mask changes. A null `maskID` means the layer's own image; otherwise
// the id must belong to an attached mask. Both end in the same `changed` rectangle, which does not
// record which of the two caused it.
int32_t AddChanged(__ZRPreviewLayer* layer, ZRRect rect, const int32_t* maskID) {
  ZR_IMAGING_REQUIRE(layer, kZRBadArgumentErr);
  // Negative sizes are errors, while a zero width or height is accepted and later adds nothing.
  if (rect.width < 0 || rect.height < 0) return Refuse(kZRBadArgumentErr);
  const int32_t result = layer->Update([&](State& state) -> int32_t {
    if (state.kind == Kind::Uninitialised) return kZRObjectNotObtainedErr;
    if (maskID) {
      bool found = false;
      // The id is looked up only to validate it. A mask attached to a group passes here, since the
      // group refusal below concerns image changes alone.
      for (const CoreRef<CPreviewMask>& mask : state.masks) found = found || mask->Get().id == *maskID;
      if (!found) return kZRNotFoundErr;
    } else if (state.kind == Kind::Group) {
      return kZRNotSupportedErr;  // a group has no pixels of its own
    }
    // The result is the bounding rectangle of old and new, so it may cover untouched pixels: (0,
    // 0, 10, 10) joined with (20, 20, 10, 10) becomes (0, 0, 30, 30). Empty rectangles are skipped
    // so that their origin cannot stretch it.
    if (!ZRRectEmpty(rect)) state.changed = ZRRectSupersect(state.changed, rect);
    return kZRNoErr;
  });
  // This path calls Update directly instead of UpdateInitialised, so every refusal is logged here,
  // once.
  if (result != kZRNoErr) ZR_LOG_EVENT(result);
  return result;
}

}  // namespace

// Resizes an initialised layer that is not a group and marks the larger extent on each axis as
// changed. Going from 100 by 50 to 60 by 80 marks (0, 0, 100, 80), which takes in both the area
// given up and the area gained.
int32_t ZRPreviewLayerSetSize(__ZRPreviewLayer* layer, int32_t width, int32_t height) try {
  if (width <= 0 || height <= 0) return Refuse(kZRBadArgumentErr);
  const int32_t result = UpdateInitialised(layer, [&](State& state) -> int32_t {
    if (state.kind == Kind::Group) return kZRNotSupportedErr;
    // Tiles drawn for the old size are of no use: what either size covered is redrawn.
    const ZRRect covered{0, 0, std::max(width, state.size.width), std::max(height, state.size.height)};
    // Changes already waiting are kept by joining them with the new area; with none waiting, the
    // new area is taken as it is.
    state.changed = ZRRectEmpty(state.changed) ? covered : ZRRectSupersect(state.changed, covered);
    // Assigned after `covered` is worked out, because that needs the old size.
    state.size = ZRSize{width, height};
    return kZRNoErr;
  });
  // UpdateInitialised has already logged the not-initialised case, so logging only the group
  // refusal avoids a double entry.
  if (result == kZRNotSupportedErr) ZR_LOG_EVENT(result);
  return result;
} ZR_IMAGING_CATCH_RESULT

int32_t ZRPreviewLayerImageChangedInRect(__ZRPreviewLayer* layer, ZRRect rect) try {
  return AddChanged(layer, rect, nullptr);
} ZR_IMAGING_CATCH_RESULT

int32_t ZRPreviewLayerMaskChangedInRect(__ZRPreviewLayer* layer, int32_t maskID, ZRRect rect) try {
  return AddChanged(layer, rect, &maskID);
} ZR_IMAGING_CATCH_RESULT

bool ZRPreviewLayerIsVisible(__ZRPreviewLayer* layer, ZRPreviewDisplayModeFacet facet) try {
  ZR_IMAGING_REQUIRE(layer, false);
  // A facet value can name several facets but the answer is a single value, so FacetToRead settles
  // which one is read. The opacity and blend mode getters choose in the same way.
  return layer->Get().facets[static_cast<size_t>(zrimaging::FacetToRead(facet))].visible;
} ZR_IMAGING_CATCH_RETURN(false)

float ZRPreviewLayerGetOpacity(__ZRPreviewLayer* layer, ZRPreviewDisplayModeFacet facet) try {
  ZR_IMAGING_REQUIRE(layer, 0.0f);
  return layer->Get().facets[static_cast<size_t>(zrimaging::FacetToRead(facet))].opacity;
} ZR_IMAGING_CATCH_RETURN(0.0f)

ZRBlendMode ZRPreviewLayerGetBlendMode(__ZRPreviewLayer* layer, ZRPreviewDisplayModeFacet facet) try {
  ZR_IMAGING_REQUIRE(layer, 0);
  return layer->Get().facets[static_cast<size_t>(zrimaging::FacetToRead(facet))].blend;
} ZR_IMAGING_CATCH_RETURN(0)

namespace {

// Writes the facets a facet value names; 1005 for a value that names none.
template <class Write>
int32_t SetFacets(__ZRPreviewLayer* layer, ZRPreviewDisplayModeFacet facet, Write write) {
  ZR_IMAGING_REQUIRE(layer, kZRBadArgumentErr);
  std::vector<int> indexes;
  // The facet value is decoded before Update, so one that names no facet is refused with no facet
  // written.
  if (!zrimaging::FacetIndexes(facet, indexes)) return Refuse(kZRBadArgumentErr);
  return UpdateInitialised(layer, [&](State& state) {
    // Every named facet receives the same write within one Update, so they change together.
    for (int i : indexes) write(state.facets[static_cast<size_t>(i)]);
    return kZRNoErr;
  });
}

}  // namespace

int32_t ZRPreviewLayerSetVisible(__ZRPreviewLayer* layer, bool visible, ZRPreviewDisplayModeFacet facet) try {
  return SetFacets(layer, facet, [&](CPreviewLayer::Facet& f) { f.visible = visible; });
} ZR_IMAGING_CATCH_RESULT

int32_t ZRPreviewLayerSetOpacity(__ZRPreviewLayer* layer, float opacity, ZRPreviewDisplayModeFacet facet) try {
  // NaN compares false with both limits, so the clamp below would let it through into the facets.
  if (std::isnan(opacity)) return Refuse(kZRBadArgumentErr);
  // Values outside 0 to 1 are clamped rather than refused: 1.7 is stored as 1, -0.2 as 0.
  const float held = opacity < 0.0f ? 0.0f : opacity > 1.0f ? 1.0f : opacity;
  return SetFacets(layer, facet, [&](CPreviewLayer::Facet& f) { f.opacity = held; });
} ZR_IMAGING_CATCH_RESULT

int32_t ZRPreviewLayerSetBlendMode(__ZRPreviewLayer* layer, ZRBlendMode mode, ZRPreviewDisplayModeFacet facet) try {
  return SetFacets(layer, facet, [&](CPreviewLayer::Facet& f) { f.blend = mode; });
} ZR_IMAGING_CATCH_RESULT

int32_t ZRPreviewLayerAppendMask(__ZRPreviewLayer* layer, __ZRPreviewMask* mask) try {
  ZR_IMAGING_REQUIRE(mask, kZRBadArgumentErr);
  // The new mask's id is read once, before the layer's Update begins, and every attached mask is
  // compared with that value.
  const int32_t id = mask->Get().id;
  return UpdateInitialised(layer, [&](State& state) -> int32_t {
    for (const CoreRef<CPreviewMask>& held : state.masks) {
      // Refuses the same mask twice and also another mask with an equal id, because lookups by id
      // stop at the first match and would not reach the second. Refuse logs here since
      // UpdateInitialised does not log this code.
      if (held.get() == mask || held->Get().id == id) return Refuse(kZRBadArgumentErr);
    }
    // Masks go to the end of the list, so indexes follow the order of appending.
    state.masks.push_back(CoreRef<CPreviewMask>::Retain(mask));
    return kZRNoErr;
  });
} ZR_IMAGING_CATCH_RESULT

int32_t ZRPreviewLayerRemoveMask(__ZRPreviewLayer* layer, __ZRPreviewMask* mask) try {
  ZR_IMAGING_REQUIRE(mask, kZRBadArgumentErr);
  return UpdateInitialised(layer, [&](State& state) -> int32_t {
    for (auto at = state.masks.begin(); at != state.masks.end(); ++at) {
      if (at->get() != mask) continue;
      // Erasing invalidates the iterator, which is why the loop returns from this branch and never
      // steps on.
      state.masks.erase(at);
      // The selection holds its own reference and would outlive the removal. Clearing it keeps the
      // selected mask one of the attached masks. `mask` is only compared as a pointer here, so it
      // need not still be alive.
      if (state.selectedMask.get() == mask) state.selectedMask = CoreRef<CPreviewMask>();
      return kZRNoErr;
    }
    return Refuse(kZRNotFoundErr);
  });
} ZR_IMAGING_CATCH_RESULT

int32_t ZRPreviewLayerGetMaskCount(__ZRPreviewLayer* layer) try {
  return layer ? static_cast<int32_t>(layer->Get().masks.size()) : 0;
} ZR_IMAGING_CATCH_RETURN(0)

int32_t ZRPreviewLayerRenderCompositeMask(__ZRPreviewLayer* layer, __ZRImage* image) try {
  ZR_IMAGING_REQUIRE(layer, kZRBadArgumentErr);
  ZR_IMAGING_REQUIRE(image, kZRBadArgumentErr);
  // The coverage is written as one sample per pixel, which takes an image with exactly one plane.
  if (ZRImageGetNumPlanes(image) != 1) return Refuse(kZRUnsupportedDepthErr);
  // All strips are computed from this one snapshot, so a change to the layer's mask list during
  // rendering cannot make the top and bottom of the image disagree.
  const State state = layer->Get();
  if (state.kind == Kind::Uninitialised) return Refuse(kZRObjectNotObtainedErr);
  if (state.kind == Kind::Group) return Refuse(kZRNotSupportedErr);
  const ZRRect bounds = ZRImageGetBounds(image);
  // The strip callback returns nothing, so its error leaves through this variable. Once it is set,
  // the remaining strips are skipped; strips finished earlier may already be in the image.
  int32_t failed = 0;
  // Strip by strip, so a large layer never needs its whole mask as floats at once.
  const int32_t result = zrimaging::ChangeMaskImage(
      image, bounds, [&](const zrimaging::MaskFormat& format, zrimaging::MaskStrip& strip) {
        if (failed != 0) return;
        // Strips are placed in the image's coordinates, while the product is asked for relative to
        // the image's top left corner. With bounds starting at (10, 20), a strip at (10, 84)
        // becomes (0, 64).
        const ZRRect own{strip.rect.x - bounds.x, strip.rect.y - bounds.y, strip.rect.width, strip.rect.height};
        std::vector<float> product;
        bool any = false;
        failed = zrimaging::LayerMaskProduct(state, own, product, any);
        if (failed != 0) return;
        // When `any` stays false no mask contributed, and each sample is written as 1.0, full
        // coverage. `product` is not read in that case, so it may be empty.
        for (size_t i = 0; i < strip.count; ++i)
          strip.samples[i] = zrimaging::UnitToSample(format, any ? product[i] : 1.0);
      });
  // An error from walking the image takes precedence over one raised inside a strip.
  return result != 0 ? result : failed;
}
ZR_IMAGING_CATCH_RESULT

__ZRPreviewMask* ZRPreviewLayerGetMaskAtIndex(__ZRPreviewLayer* layer, int32_t index) try {
  if (!layer) return nullptr;
  const State state = layer->Get();
  // The negative test comes before the cast to size_t below, where -1 would become a huge index.
  if (index < 0 || index >= static_cast<int32_t>(state.masks.size())) return nullptr;
  return state.masks[static_cast<size_t>(index)].get();  // lent: the layer keeps it
} ZR_IMAGING_CATCH_RETURN(nullptr)

__ZRPreviewMask* ZRPreviewLayerGetMaskWithID(__ZRPreviewLayer* layer, int32_t maskID) try {
  if (!layer) return nullptr;
  for (const CoreRef<CPreviewMask>& mask : layer->Get().masks) {
    if (mask->Get().id == maskID) return mask.get();
  }
  return nullptr;
} ZR_IMAGING_CATCH_RETURN(nullptr)

int32_t ZRPreviewLayerSelectMask(__ZRPreviewLayer* layer, __ZRPreviewMask* mask) try {
  return UpdateInitialised(layer, [&](State& state) -> int32_t {
    // A null mask is a valid request here: it clears the selection.
    if (!mask) {
      state.selectedMask = CoreRef<CPreviewMask>();
      return kZRNoErr;
    }
    for (const CoreRef<CPreviewMask>& held : state.masks) {
      if (held.get() == mask) {
        // Copies the layer's reference, so the selection counts separately from the list. Only
        // attached masks get this far; others end in the refusal below.
        state.selectedMask = held;
        return kZRNoErr;
      }
    }
    return Refuse(kZRNotFoundErr);
  });
} ZR_IMAGING_CATCH_RESULT

__ZRPreviewMask* ZRPreviewLayerGetSelectedMask(__ZRPreviewLayer* layer) try {
  return layer ? layer->Get().selectedMask.get() : nullptr;
} ZR_IMAGING_CATCH_RETURN(nullptr)

__ZRPreviewShaderAttachment* ZRPreviewLayerGetShaderAttachment(__ZRPreviewLayer* layer,
                                                              ZRPreviewShaderAttachPoint point) try {
  return layer ? layer->Attachment(point) : nullptr;
} ZR_IMAGING_CATCH_RETURN(nullptr)

int32_t ZRPreviewLayerSetShaderAttachment(__ZRPreviewLayer* layer, __ZRPreviewShaderAttachment* attachment,
                                          ZRPreviewShaderAttachPoint point) try {
  ZR_IMAGING_REQUIRE(layer, kZRBadArgumentErr);
  // A null attachment is passed on as it is, which is how ZRPreviewLayerRemoveShaderAttachment
  // empties a point.
  layer->SetAttachment(point, attachment);
  return kZRNoErr;
} ZR_IMAGING_CATCH_RESULT

int32_t ZRPreviewLayerRemoveShaderAttachment(__ZRPreviewLayer* layer, ZRPreviewShaderAttachPoint point) try {
  return ZRPreviewLayerSetShaderAttachment(layer, nullptr, point);
} ZR_IMAGING_CATCH_RESULT
