/*
 * Wraps one document layer for the layers list and the view: changes go to the document layer, to
 * the preview layer that the view draws, and to a data source that serves the pixels at reduced
 * sizes (mips). Initialize() must run first; it retains the document layer and builds the rest
 * from it. Masks sit in one slot per type, and the brush mask is tied to the document layer's own
 * mask. Changes of pixels drop the cached icons, which GetThumbnailIcon() rebuilds on demand.
 * Images handed out through a reference argument are the caller's to release.
 */
#include "KLLayer.h"

#include "KLLayerDocContext.h"
#include "KLLayersLog.h"
#include "KLUtils.h"

#include <ZRCore/ZRHeld.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRDocument/ZRLayerSmart.h>
#include <ZRDocument/ZRMask.h>
#include <ZREffects/ZREffects.h>
#include <ZREffects/ZREffectsKernels.h>
#include <ZRImaging/ZRImagingBugModelSelector.h>
#include <ZRImaging/ZRPreviewUtils.h>

#include <QImage>
#include <QPixmap>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Layers are made on the main thread; ids are unique within the run and never reused.
int32_t sPreviewLayerID = 0;

// The image's size placed at the origin, whatever its own bounds say: an image of 100 x 80 at (30,
// 40) gives {0, 0, 100, 80}. New masks are laid out in the layer's own pixels, not in canvas
// coordinates.
ZRRect layerRectOf(__ZRImage* image) { return ZRRect{0, 0, ZRImageGetWidth(image), ZRImageGetHeight(image)}; }

// The image as an RGBA QImage (grey spread over the colours, alpha opaque without one).
QImage toQImage(__ZRImage* image) {
  const int32_t width = ZRImageGetWidth(image), height = ZRImageGetHeight(image);
  const int32_t planes = ZRImageGetNumPlanes(image);
  QImage out(width, height, QImage::Format_RGBA8888);
  // Rows that are not read stay clear: a failed read ends the loop below, and the picture is
  // returned with the rows done so far.
  out.fill(Qt::transparent);
  if (width <= 0 || height <= 0 || planes <= 0) return out;
  std::vector<uint8_t> row(static_cast<size_t>(width) * planes * 4);
  const ZRRect bounds = ZRImageGetBounds(image);
  const bool alpha = ZRImageGetTransparency(image) != 0;
  // Alpha, where there is one, is the last plane, so `colors` is also its index: RGBA has 4
  // planes, 3 colours and alpha in plane 3; grey with alpha has 2 planes, 1 colour and alpha in
  // plane 1.
  const int32_t colors = planes - (alpha ? 1 : 0);
  for (int32_t y = 0; y < height; ++y) {
    std::vector<uint8_t> samples(static_cast<size_t>(width) * planes * (ZRImageGetDepth(image) / 8));
    if (ZRImageRead(image, ZRRect{bounds.x, bounds.y + y, width, 1}, 0, -1, samples.data(), 0) != kZRNoErr) break;
    uchar* line = out.scanLine(y);
    for (int32_t x = 0; x < width; ++x) {
      auto sample = [&](int32_t p) -> uint8_t {
        const size_t index = static_cast<size_t>(x) * planes + p;
        // Samples are brought to 8 bits: a 16-bit one keeps its high byte (0x80FF becomes 0x80), a
        // float is clamped to 0 .. 1 and rounded (0.5 gives 127.5 + 0.5, so 128).
        if (ZRImageGetDepth(image) == 16) return static_cast<uint8_t>(reinterpret_cast<const uint16_t*>(samples.data())[index] >> 8);
        if (ZRImageGetDepth(image) == 32)
          return static_cast<uint8_t>(std::clamp(reinterpret_cast<const float*>(samples.data())[index], 0.0f, 1.0f) * 255.0f + 0.5f);
        return samples[index];
      };
      for (int p = 0; p < 3; ++p) line[x * 4 + p] = sample(colors >= 3 ? p : 0);
      line[x * 4 + 3] = alpha ? sample(colors) : 255;
    }
  }
  return out;
}

}  // namespace

// The counter is raised before it is read, so the first layer of a run gets 1. The document and
// preview layers stay null until Initialize(), which is why the methods below test for them.
KLLayer::KLLayer() : mLayerID(++sPreviewLayerID), mEmitter(new KLLayerEmitter()) {}

KLLayer::~KLLayer() {
  if (mPreviewLayer) ZRPreviewLayerRelease(mPreviewLayer);
  if (mDataSource) {
    // The link back is cut before the release: RegisterFilter() makes this layer the data source's
    // event receiver, and another holder of a reference could keep the data source alive after the
    // layer is gone.
    mDataSource->SetEventSync(nullptr);
    mDataSource->Release();
  }
  if (mLayer) ZRLayerRelease(mLayer);
  if (mBaseImage) ZRImageRelease(mBaseImage);
  for (KLLayerSmartItem* item : mSmartItems) item->Release();
  delete mEmitter;
  for (KLMask*& mask : mMasks)
    if (mask) mask->Release();
  releaseIcons();
}

// ---- Set-up ----------------------------------------------------------------------------------

int32_t KLLayer::Initialize(__ZRLayer* layer, bool overlay, bool withPreviewLayer) {
  if (!layer) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  for (KLLayerSmartItem* item : mSmartItems) item->Release();
  mSmartItems.clear();
  // Retained before the old one is released, so that passing the layer already held does not drop
  // its last reference.
  ZRLayerRetain(layer);
  if (mLayer) ZRLayerRelease(mLayer);
  mLayer = layer;
  if (mBaseImage) ZRImageRelease(mBaseImage);
  mBaseImage = nullptr;
  mTransformMode = false;
  int32_t result = kZRNoErr;
  auto fail = [&](int32_t code) {
    KLLayersLogFailure("KLLayer::Initialize() ", code);
    // Code 1007 goes to the layers log only and raises no event; InitPreviewLayer() makes the same
    // exception.
    if (code != 1007) ZR_LOG_EVENT(code);
    return code;
  };
  // A layer without pixels gets an image now, because the data source, the preview layer and the
  // masks below take it or its size.
  if (!ZRLayerGetImage(layer) && (result = ZRLayerCreateImage(layer)) != kZRNoErr) return fail(result);
  if (!mDataSource) mDataSource = new ZRImageDataSource();
  mDataSource->SetName(ZRLayerGetName(layer));
  if ((result = mDataSource->initialize(kKLDataSourceLayer, nullptr, ZRLayerGetImage(layer))) != kZRNoErr)
    return fail(result);
  // The data source takes over the mips before the layer drops its own; cleared first, there would
  // be nothing to load.
  mDataSource->loadMips(ZRLayerGetMips(layer));
  ZRLayerClearMips(layer);
  // The preview layer comes before the masks, since storeMask() appends a mask to it only if it
  // exists by then.
  if (withPreviewLayer && (result = InitPreviewLayer(overlay)) != kZRNoErr) return fail(result);
  mInitialBounds = ZRLayerGetBounds(layer);
  mInitialTransform = OrientationToTransform(PlacedOrientation(mInitialBounds));
  if (ZRLayerGetLayerMask(layer)) {
    KLLayerDocContext* doc = KLLayerDocContext::current();
    // The document context decides on trimasks, with the constant as the default when no context
    // is current. An overlay never asks for one.
    const bool wantTrimask = (doc ? doc->wantTrimask() : KLLayerDocContext::kWantTrimask) && !overlay;
    KLMask* mask = nullptr;
    if ((result = CreateMaskWithType(kKLMaskTypeBrush, nullptr, mask, wantTrimask)) != kZRNoErr) return fail(result);
  }
  if (CFDictionaryRef settings = ZRLayerGetMaskBugSelectorDict(layer)) {
    KLMask* mask = nullptr;
    if ((result = CreateMaskWithType(kKLMaskTypeBug, nullptr, mask, false)) != kZRNoErr) return fail(result);
    // The bug mask itself is made new at the layer's size; its selector is rebuilt from the
    // layer's dictionary. The reference made here is released whether or not the dictionary could
    // be read.
    __ZRImagingBugModelSelector* selector = ZRImagingBugModelSelectorCreate();
    if (!selector) return fail(-1);
    result = ZRImagingBugModelSelectorInitWithDictionary(selector, settings);
    if (result == kZRNoErr && mask) mask->setBugModelSelectorRef(selector);
    ZRImagingBugModelSelectorRelease(selector);
    if (result != kZRNoErr) return fail(result);
  }
  // A copy that has to be released here. Null is fine: InitializeSmartItems() then just leaves the
  // list empty.
  __ZRLayerSmartInfo* info = ZRLayerGetSmartInfoCopy(layer);
  InitializeSmartItems(info);
  if (info) ZRLayerSmartInfoRelease(info);
  return kZRNoErr;
}

// Makes the view's counterpart of the layer from the document's values; once there is one, a
// further call changes nothing. Each setting is made only while the earlier ones succeeded, so the
// code returned is that of the first failure.
int32_t KLLayer::InitPreviewLayer(bool overlay) {
  if (mPreviewLayer) return kZRNoErr;
  __ZRImage* image = mLayer ? ZRLayerGetImage(mLayer) : nullptr;
  if (!image) {
    ZR_LOG_EVENT(kZRObjectNotObtainedErr);
    return kZRObjectNotObtainedErr;
  }
  mPreviewLayer = ZRPreviewLayerCreate();
  if (!mPreviewLayer) return kZRAllocationErr;
  // An overlay is given no data source, so the view gets its size and image mode but no pixels
  // from here.
  int32_t result = ZRPreviewLayerInit(mPreviewLayer, mLayerID, ZRImageGetWidth(image), ZRImageGetHeight(image),
                                      ZRImageDataSource::ImageModeFromImage(image),
                                      overlay || !mDataSource ? nullptr : mDataSource->GetPreviewDataSource());
  const ZROrientation placed = PlacedOrientation(ZRLayerGetBounds(mLayer));
  if (result == kZRNoErr) result = ZRPreviewLayerSetName(mPreviewLayer, ZRLayerGetName(mLayer));
  if (result == kZRNoErr) result = ZRPreviewLayerSetOrientation(mPreviewLayer, &placed);
  if (result == kZRNoErr) result = ZRPreviewLayerSetBlendMode(mPreviewLayer, ZRLayerGetBlend(mLayer), -1);
  if (result == kZRNoErr) result = ZRPreviewLayerSetVisible(mPreviewLayer, ZRLayerGetVisible(mLayer) != 0, -1);
  // The document keeps opacity as 0 .. 255, the view as 0 .. 1: 128 becomes about 0.502, which
  // PreviewToPercent() reads as 50.
  if (result == kZRNoErr)
    result = ZRPreviewLayerSetOpacity(mPreviewLayer, static_cast<float>(ZRLayerGetOpacity(mLayer)) / 255.0f, -1);
  // A layer made before it was shown (a document read before its view existed) has its
  // masks already: the view composites them from the start, as it does those made later.
  for (KLMask* mask : mMasks)
    if (result == kZRNoErr && mask) result = ZRPreviewLayerAppendMask(mPreviewLayer, mask->getPreviewMask());
  if (result != kZRNoErr && result != 1007) ZR_LOG_EVENT(result);
  return result;
}

// Duplicates the document layer, wraps the duplicate with Initialize(), then replaces the masks
// that came with it by copies of this layer's masks. `copy` stays null on failure; on success the
// caller owns the new layer. It gets a preview layer only if this one has one.
int32_t KLLayer::CreateCopy(KLLayer*& copy) {
  copy = nullptr;
  __ZRLayer* layerCopy = nullptr;
  auto* layer = new KLLayer();
  int32_t result = ZRLayerCreateCopy(mLayer, &layerCopy);
  // Made for Initialize(), which hands them to the copy's data source and clears them from the
  // layer.
  if (result == kZRNoErr) result = ZRLayerCreateMips(layerCopy);
  if (result == kZRNoErr) result = layer->Initialize(layerCopy, false, mPreviewLayer != nullptr);
  for (int32_t type = 0; result == kZRNoErr && type < kKLMaskTypeCount; ++type) {
    if (!mMasks[type]) continue;
    // Initialize() may already have made a mask of this type from the copied document layer. The
    // slot is emptied so that it can take the copy of this layer's mask; an empty slot is no
    // error.
    if ((result = layer->RemoveMask(type)) != kZRNoErr) break;
    KLMask* mask = nullptr;
    if ((result = mMasks[type]->createCopy(mask)) != kZRNoErr) break;
    if (type == kKLMaskTypeBrush) {
      // Removing the slot dropped the copied document mask; the copy becomes the document
      // layer's mask again, so the duplicate saves with its mask.
      result = layer->AttachBrushMask(mask);
      // AttachBrushMask() takes a reference of its own, so the one from createCopy() is given up
      // here, also after a failure. The other types skip this: their slot simply takes over that
      // reference.
      mask->Release();
      continue;
    }
    layer->mMasks[type] = mask;
    if (layer->mPreviewLayer) result = ZRPreviewLayerAppendMask(layer->mPreviewLayer, mask->getPreviewMask());
  }
  // Initialize() retained the layer for itself, so this reference goes on success and on failure
  // alike.
  if (layerCopy) ZRLayerRelease(layerCopy);
  if (result != kZRNoErr) {
    layer->Release();
    KLLayersLogFailure("Failed to Create Layer in KLLayer::CreateCopy()", result);
    return result;
  }
  copy = layer;
  return kZRNoErr;
}

// ---- Identity --------------------------------------------------------------------------------

void KLLayer::SetLayerID(int32_t id) {
  // The number is kept in three places that have to agree. Filter messages and the composite mask
  // asked of the document context go by mLayerID, the document and the view by their own copies.
  mLayerID = id;
  if (mLayer) ZRLayerSetID(mLayer, id);
  if (mPreviewLayer) ZRPreviewLayerSetID(mPreviewLayer, id);
}

CFStringRef KLLayer::LayerName() const { return mLayer ? ZRLayerGetName(mLayer) : nullptr; }

// A null name is ignored and the old one stays. The view and the document each get the name; the
// data source keeps the one it was given in Initialize().
void KLLayer::SetLayerName(CFStringRef name) {
  if (!name) return;
  if (mPreviewLayer) ZRPreviewLayerSetName(mPreviewLayer, name);
  if (mLayer) ZRLayerSetName(mLayer, name);
}

QString KLLayer::displayName() const {
  CFStringRef name = LayerName();
  if (!name) return QString();
  const CFIndex length = CFStringGetLength(name);
  // The string is made at its full length first, because CFStringGetCharacters writes exactly
  // `length` UTF-16 units into the buffer and adds no end mark.
  QString out(static_cast<int>(length), QChar());
  CFStringGetCharacters(name, CFRangeMake(0, length), reinterpret_cast<UniChar*>(out.data()));
  return out;
}

// ---- Visibility, opacity, blend --------------------------------------------------------------

int KLLayer::PercentToDocument(int percent) {
  // 50 gives 127.5, rounded to 128; DocumentToPercent(128) is 50.2, so 50 again. Each whole
  // percent survives the round trip, because a document step is less than half a percent. The
  // reverse does not hold: 127 reads as 50 and would be written back as 128.
  return static_cast<int>(std::lround(std::clamp(percent, 0, 100) * 255.0 / 100.0));
}

int KLLayer::DocumentToPercent(int value) {
  return static_cast<int>(std::lround(std::clamp(value, 0, 255) * 100.0 / 255.0));
}

int KLLayer::PreviewToPercent(float opacity) {
  return static_cast<int>(std::lround(std::clamp(static_cast<double>(opacity), 0.0, 1.0) * 100.0));
}

bool KLLayer::GetVisible() const { return mLayer ? ZRLayerGetVisible(mLayer) != 0 : false; }

// The view can show a layer differently in each display facet, so its answer comes first; without
// a preview layer the document's single flag stands in.
bool KLLayer::IsVisible(ZRPreviewDisplayModeFacet facet) const {
  return mPreviewLayer ? ZRPreviewLayerIsVisible(mPreviewLayer, facet) : GetVisible();
}

// The document has one visibility flag, written only for the document facets or for -1. A change
// meant for another facet reaches the view alone, as does any change with `previewOnly`.
void KLLayer::SetIsVisible(bool visible, ZRPreviewDisplayModeFacet facet, bool previewOnly) {
  if (!previewOnly && mLayer && (facet == kDocumentFacets || facet == -1)) ZRLayerSetVisible(mLayer, visible ? 1 : 0);
  if (mPreviewLayer) ZRPreviewLayerSetVisible(mPreviewLayer, visible, facet);
}

// In percent, as the view has it for this facet. The document's value is used only without a
// preview layer, and is 0 without a document layer.
int KLLayer::GetOpacity(ZRPreviewDisplayModeFacet facet) const {
  if (mPreviewLayer) return PreviewToPercent(ZRPreviewLayerGetOpacity(mPreviewLayer, facet));
  return getLayerOpacity();
}

// Unlike SetIsVisible(), the facet limits only the view's part: without `previewOnly` the
// document's opacity is written for any facet.
void KLLayer::SetOpacity(int percent, ZRPreviewDisplayModeFacet facet, bool previewOnly) {
  if (!previewOnly) setLayerOpacity(percent);
  setPreviewOpacity(percent, facet);
}

void KLLayer::setLayerOpacity(int percent) {
  if (mLayer) ZRLayerSetOpacity(mLayer, PercentToDocument(percent));
}

void KLLayer::setPreviewOpacity(int percent, ZRPreviewDisplayModeFacet facet) {
  if (mPreviewLayer) ZRPreviewLayerSetOpacity(mPreviewLayer, PercentToPreview(percent), facet);
}

int KLLayer::getLayerOpacity() const { return mLayer ? DocumentToPercent(ZRLayerGetOpacity(mLayer)) : 0; }

ZRBlendMode KLLayer::GetBlendMode() const { return mLayer ? ZRLayerGetBlend(mLayer) : 0; }

// The two halves can also be called on their own, so a mode can be tried in the view while the
// document keeps its own. The view's mode is set with -1 in place of a facet.
void KLLayer::SetBlendMode(ZRBlendMode mode, bool previewOnly) {
  if (!previewOnly) setLayerBlendMode(mode);
  setPreviewBlendMode(mode);
}

void KLLayer::setLayerBlendMode(ZRBlendMode mode) {
  if (mLayer) ZRLayerSetBlend(mLayer, mode);
}

void KLLayer::setPreviewBlendMode(ZRBlendMode mode) {
  if (mPreviewLayer) ZRPreviewLayerSetBlendMode(mPreviewLayer, mode, -1);
}

// ---- Geometry --------------------------------------------------------------------------------

ZRRect KLLayer::GetImageBounds() const {
  __ZRImage* image = mLayer ? ZRLayerGetImage(mLayer) : nullptr;
  return image ? ZRImageGetBounds(image) : ZRRect{0, 0, 0, 0};
}

// The orientation of a layer lying unscaled and unrotated at its bounds, with the centre relative
// to its corner: {10, 20, 300, 200} gives offset (10, 20), scale 1, centre (150, 100) and angle 0.
ZROrientation KLLayer::PlacedOrientation(ZRRect bounds) {
  return ZROrientation{static_cast<float>(bounds.x), static_cast<float>(bounds.y), 1.0f, 1.0f,
                       bounds.width / 2.0f, bounds.height / 2.0f, 0.0f};
}

ZROrientation KLLayer::GetOrientation() const {
  ZROrientation orientation{};
  ZRPreviewIdentityOrientation(&orientation);
  if (!mPreviewLayer) return orientation;
  // Read into a second variable, so that a failed call still returns the untouched identity
  // orientation.
  ZROrientation read{};
  if (ZRPreviewLayerGetOrientation(mPreviewLayer, &read) != kZRNoErr) {
    ZRLogUTF8("KLLayer::GetOrientation() couldn't get the origin of the preview layer\n");
    return orientation;
  }
  return read;
}

void KLLayer::SetOrientation(const ZROrientation& orientation) {
  if (mPreviewLayer && ZRPreviewLayerSetOrientation(mPreviewLayer, &orientation) != kZRNoErr)
    ZRLogUTF8("KLLayer::SetOrigin() couldn't set the origin of the preview layer\n");
}

// Whole pixels, cut towards zero: an offset of 10.7 gives 10. Without a preview layer the answer
// is (0, 0) and a log line, not the document layer's place.
ZRPoint KLLayer::GetOrigin() const {
  ZROrientation orientation{};
  if (!mPreviewLayer || ZRPreviewLayerGetOrientation(mPreviewLayer, &orientation) != kZRNoErr) {
    ZRLogUTF8("KLLayer::GetOrigin() couldn't get the origin of the preview layer\n");
    return ZRPoint{0, 0};
  }
  return ZRPoint{static_cast<int32_t>(orientation.offsetX), static_cast<int32_t>(orientation.offsetY)};
}

// Moves the view's layer first and the document's after it. If the view refuses, the method
// returns before the document is touched, so the two stay together. Only the offset is replaced;
// scale, angle and centre are kept.
void KLLayer::SetOrigin(ZRPoint point) {
  if (mPreviewLayer) {
    ZROrientation orientation{};
    if (ZRPreviewLayerGetOrientation(mPreviewLayer, &orientation) != kZRNoErr) {
      ZRLogUTF8("KLLayer::SetOrigin() couldn't set the origin of the preview layer\n");
      return;
    }
    orientation.offsetX = static_cast<float>(point.x);
    orientation.offsetY = static_cast<float>(point.y);
    if (ZRPreviewLayerSetOrientation(mPreviewLayer, &orientation) != kZRNoErr) {
      ZRLogUTF8("KLLayer::SetOrigin() couldn't set the origin of the preview layer\n");
      return;
    }
  }
  if (mLayer) {
    const ZRRect bounds = ZRLayerGetBounds(mLayer);
    SetBounds(ZRRect{point.x, point.y, bounds.width, bounds.height});
  }
}

// Setting the bounds goes through here so that the document mask moves with the layer; calling
// ZRLayerSetBounds alone would leave the mask behind.
void KLLayer::SetBounds(ZRRect bounds) {
  if (!mLayer) return;
  const ZRRect before = ZRLayerGetBounds(mLayer);
  ZRLayerSetBounds(mLayer, bounds);
  moveNativeMaskAlong(before);
}

void KLLayer::moveNativeMaskAlong(ZRRect before) {
  __ZRMask* native = mLayer ? ZRLayerGetLayerMask(mLayer) : nullptr;
  if (!native) return;
  const ZRRect after = ZRLayerGetBounds(mLayer);
  // Only a move matters; a change of size alone leaves the mask where it is. A layer going from
  // (0, 0) to (15, 5) takes a mask at (3, 4) to (18, 9).
  if (after.x == before.x && after.y == before.y) return;
  const ZRRect mask = ZRMaskGetBounds(native);
  ZRMaskSetBounds(native, ZRRect{mask.x + (after.x - before.x), mask.y + (after.y - before.y), mask.width, mask.height});
  // A mask shared with a copy of the document is made the layer's own by the move: the
  // brush mask paints and shows that one from now on.
  KLMask* brush = mMasks[kKLMaskTypeBrush];
  if (brush && ZRMaskGetImage(native) != brush->getMaskImage()) brush->MakeMutable();
}

// From canvas to layer coordinates by the document bounds alone, without scale or rotation: for a
// layer at (10, 20), the point (15, 50) becomes (5, 30).
ZRPoint KLLayer::GetLocalPoint(ZRPoint point) const {
  const ZRRect bounds = mLayer ? ZRLayerGetBounds(mLayer) : ZRRect{0, 0, 0, 0};
  return ZRPoint{point.x - bounds.x, point.y - bounds.y};
}

// The angle goes first here but last in the orientation as PlacedOrientation() fills it; mind the
// order when changing either.
ZRAffineTransform KLLayer::OrientationToTransform(const ZROrientation& o) {
  return ZRAffineTransformMake(o.angle, o.scaleX, o.scaleY, o.centerX, o.centerY, o.offsetX, o.offsetY);
}

// ---- Image content ---------------------------------------------------------------------------

int32_t KLLayer::UpdateWithNewImage(__ZRImage* image, ZRRect rect) {
  // The layer is shown unscaled and unrotated at `rect`. To keep the orientation the view has now,
  // use UpdateImageInPlace().
  return UpdateWithNewImageAndOrientation(image, rect, PlacedOrientation(rect));
}

int32_t KLLayer::UpdateWithNewImageAndOrientation(__ZRImage* image, ZRRect rect, const ZROrientation& orientation) {
  if (mLayer) {
    ZRLayerSetImage(mLayer, image);
    // Set through SetBounds(), so a document mask follows if the new rectangle starts at another
    // place.
    SetBounds(rect);
  }
  SetOrientation(orientation);
  // Without this the data source would go on serving the old picture. A null image is passed to
  // the document layer but not here.
  if (mDataSource && image) mDataSource->updateImage(image);
  // The view measures the layer by the size it was given: an image of another size (a
  // resize, a crop) would otherwise be shown and asked for at the old one.
  if (mPreviewLayer && image && !ZRPreviewLayerIsGroup(mPreviewLayer)) {
    const ZRSize shown = ZRPreviewLayerGetSize(mPreviewLayer);
    // The pixels are the layer's already; a view that cannot follow logs it and keeps the old size.
    if (shown.width != ZRImageGetWidth(image) || shown.height != ZRImageGetHeight(image))
      ZRPreviewLayerSetSize(mPreviewLayer, ZRImageGetWidth(image), ZRImageGetHeight(image));
  }
  ClearThumbnail();
  return kZRNoErr;
}

// Swaps the pixels while the layer keeps its corner and, in the view, its scale and rotation. The
// size comes from the image: a layer at (30, 40) given an image of 50 x 40 ends up with {30, 40,
// 50, 40}.
int32_t KLLayer::UpdateImageInPlace(__ZRImage* image) {
  if (!image) return kZRBadArgumentErr;
  // An image's own bounds start at its corner, not at the layer's place on the canvas.
  const ZRRect now = mLayer ? ZRLayerGetBounds(mLayer) : GetImageBounds();
  const ZRRect rect{now.x, now.y, ZRImageGetWidth(image), ZRImageGetHeight(image)};
  return UpdateWithNewImageAndOrientation(image, rect, mPreviewLayer ? GetOrientation() : PlacedOrientation(rect));
}

int32_t KLLayer::MakeMutable() {
  if (!mLayer) return kZRNoErr;
  const int32_t result = ZRLayerMakeMutable(mLayer);
  if (result != kZRNoErr) return result;
  // Fetched only after the call above, so that the base image and mip level 0 both take the image
  // the layer holds now. It is retained before the old base image is released, since the two may
  // be the same.
  __ZRImage* image = ZRLayerGetImage(mLayer);
  if (image) ZRImageRetain(image);
  if (mBaseImage) ZRImageRelease(mBaseImage);
  mBaseImage = image;
  if (mDataSource && image) mDataSource->loadMip(0, image);
  return kZRNoErr;
}

// Fills the layer's existing image in place. Opaque white takes the short way, with 255 for the
// fill; other colours, translucent white among them, are passed as four values of 0 .. 1.
int32_t KLLayer::setLayerColor(const QColor& color) {
  __ZRImage* image = mLayer ? ZRLayerGetImage(mLayer) : nullptr;
  if (!image) return kZRBadArgumentErr;
  int32_t result;
  if (color == QColor(Qt::white)) {
    result = ZRImageFill(image, 255);
  } else {
    const float values[4] = {static_cast<float>(color.redF()), static_cast<float>(color.greenF()),
                             static_cast<float>(color.blueF()), static_cast<float>(color.alphaF())};
    result = ZREffectsFillColor(image, ZRImageGetBounds(image), values);
  }
  ClearThumbnail();
  // The fill changed the full-size pixels behind the data source's back, so its reduced levels
  // have to be built again.
  if (mDataSource) mDataSource->MarkAllMipsForRebuild();
  return result;
}

// For edits painted straight into the layer's image: call it with the touched rectangle, or the
// smaller levels and the icons keep showing the old pixels. MarkAllImageMipsForRebuild() does the
// same for the whole image.
void KLLayer::RebuildImageRectInMips(const ZRRect& rect) {
  if (mDataSource) mDataSource->RebuildRectInMips(rect);
  ClearThumbnail();
}

void KLLayer::MarkAllImageMipsForRebuild() {
  if (mDataSource) mDataSource->MarkAllMipsForRebuild();
  ClearThumbnail();
}

// `image` is null on entry to the data source, and what comes back is the caller's to release; the
// callers here hold it in a ZRHeld.
int32_t KLLayer::GetImageForMipLevel(int32_t level, int32_t flag, __ZRImage*& image) {
  image = nullptr;
  return mDataSource ? mDataSource->GetImageAtLevel(level, flag, image) : kZRObjectNotObtainedErr;
}

// ---- Masks -----------------------------------------------------------------------------------

int32_t KLLayer::storeMask(KLMaskType type, KLMask* mask) {
  // The view comes first and the slot is filled only when it accepted the mask. On failure the
  // slot stays empty and the method that made the mask releases it; on success the slot takes over
  // that reference.
  if (mPreviewLayer) {
    const int32_t result = ZRPreviewLayerAppendMask(mPreviewLayer, mask->getPreviewMask());
    if (result != kZRNoErr) return result;
  }
  mMasks[type] = mask;
  return kZRNoErr;
}

// Answers the mask in the slot and makes one only if the slot is empty; for an existing mask,
// `image` and `wantTrimask` have no effect. The slot keeps the reference, so the caller must not
// release `mask`. A type out of range gives null and -1.
int32_t KLLayer::CreateMaskWithType(KLMaskType type, __ZRImage* image, KLMask*& mask, bool wantTrimask) {
  int32_t result = kZRNoErr;
  if (type < 0 || type >= kKLMaskTypeCount) {
    mask = nullptr;
    return -1;
  }
  if (!mMasks[type]) {
    __ZRImage* layerImage = mLayer ? ZRLayerGetImage(mLayer) : nullptr;
    const ZRRect rect = layerRectOf(layerImage);
    const int32_t depth = ZRImageGetDepth(layerImage);
    switch (type) {
      case kKLMaskTypeBrush: result = CreateBrushMask(rect, depth, image, wantTrimask); break;
      case kKLMaskTypeBug: result = CreateBugMask(rect, depth); break;
      default: result = CreateHiddenMask(rect, depth); break;
    }
    if (result != kZRNoErr) ZRLogUTF8("KLLayer::CreateMaskWithType(type: %d)\n", static_cast<int>(type));
  }
  mask = mMasks[type];
  return result;
}

// Ties a new mask object to the document layer's mask, which is created first if there is none.
// The mask object works on the document mask's own image, so what is painted is what the document
// saves. Rectangle and depth are unused, because both come from that image.
int32_t KLLayer::CreateBrushMask(ZRRect, int32_t, __ZRImage* image, bool wantTrimask) {
  if (!mLayer) return kZRBadArgumentErr;
  auto* mask = new KLMask();
  int32_t result = kZRNoErr;
  if (!ZRLayerGetLayerMask(mLayer)) {
    result = image ? ZRLayerCreateLayerMask2(mLayer, image) : ZRLayerCreateLayerMask(mLayer);
    // With a picture given, only the flag is set: the pixels are taken to be in the wanted form
    // already. The conversion below then finds the flag set and leaves them alone.
    if (result == kZRNoErr && image) ZRMaskSetTrimask(ZRLayerGetLayerMask(mLayer), wantTrimask);
  }
  __ZRMask* native = ZRLayerGetLayerMask(mLayer);
  if (result == kZRNoErr && !native) result = kZRObjectNotObtainedErr;
  __ZRImage* maskImage = native ? ZRMaskGetImage(native) : nullptr;
  if (result == kZRNoErr && !maskImage && (result = ZRMaskCreateImage(native)) == kZRNoErr)
    maskImage = ZRMaskGetImage(native);
  // An ordinary mask is converted in place, and the flag is set only after that worked. Testing
  // the flag first keeps a mask from being converted twice.
  if (result == kZRNoErr && maskImage && wantTrimask && !ZRMaskGetTrimask(native)) {
    result = ZRPreviewMaskConvertNormalMaskImageToTrimask(maskImage);
    if (result == kZRNoErr) ZRMaskSetTrimask(native, true);
  }
  if (result == kZRNoErr) result = mask->initWithImage(maskImage, kKLMaskTypeBrush, wantTrimask);
  if (result == kZRNoErr) {
    mask->setNativeMask(native);
    result = storeMask(kKLMaskTypeBrush, mask);
  }
  if (result != kZRNoErr) {
    KLLayersLogFailure("KLLayer::CreateBrushMask() ", result);
    mask->Release();
  }
  return result;
}

// Starts from an empty slot at the layer's size and never touches the document layer. The mask is
// marked as the bug target before storeMask() shows it to the view.
int32_t KLLayer::CreateBugMask(ZRRect rect, int32_t depth) {
  auto* mask = new KLMask();
  int32_t result = mask->initWithRect(rect, depth, kKLMaskTypeBug, false);
  if (result == kZRNoErr) {
    mask->setAsBugTarget(true);
    result = storeMask(kKLMaskTypeBug, mask);
  }
  if (result != kZRNoErr) {
    KLLayersLogFailure("KLLayer::CreateBugMask() ", result);
    mask->Release();
  }
  return result;
}

int32_t KLLayer::CreateHiddenMask(ZRRect rect, int32_t depth) {
  auto* mask = new KLMask();
  int32_t result = mask->initWithRect(rect, depth, kKLMaskTypeHidden, false);
  if (result == kZRNoErr) result = storeMask(kKLMaskTypeHidden, mask);
  if (result != kZRNoErr) {
    KLLayersLogFailure("KLLayer::CreateHiddenMask() ", result);
    mask->Release();
  }
  return result;
}

// Puts an existing mask into the brush slot and makes it the document layer's mask. If the layer
// has none, one is made from the mask's image and takes over its trimask flag; otherwise the mask
// is tied to the one there. The slot adds a reference, so the caller keeps its own and still has
// to release it.
int32_t KLLayer::AttachBrushMask(KLMask* mask) {
  if (!mask || !mLayer) return kZRBadArgumentErr;
  int32_t result = kZRNoErr;
  if (!ZRLayerGetLayerMask(mLayer)) {
    result = ZRLayerCreateLayerMask2(mLayer, mask->getMaskImage());
    if (result == kZRNoErr && mask->isTrimask() && mask->getMaskImage())
      ZRMaskSetTrimask(ZRLayerGetLayerMask(mLayer), true);
  }
  if (result != kZRNoErr) return result;
  mask->setNativeMask(ZRLayerGetLayerMask(mLayer));
  if (mPreviewLayer && (result = ZRPreviewLayerAppendMask(mPreviewLayer, mask->getPreviewMask())) != kZRNoErr)
    return result;
  if (mMasks[kKLMaskTypeBrush]) mMasks[kKLMaskTypeBrush]->Release();
  mMasks[kKLMaskTypeBrush] = mask;
  mask->AddRef();
  return kZRNoErr;
}

// True only when the mask's image has the same depth, size and corner as the layer's, so that
// their pixels match one to one. AttachBrushMask() does not check this itself.
bool KLLayer::CanAttachBrushMask(KLMask* mask) const {
  __ZRImage* layerImage = mLayer ? ZRLayerGetImage(mLayer) : nullptr;
  __ZRImage* maskImage = mask ? mask->getMaskImage() : nullptr;
  if (!layerImage || !maskImage) return false;
  const ZRRect a = ZRImageGetBounds(layerImage), b = ZRImageGetBounds(maskImage);
  return ZRImageGetDepth(layerImage) == ZRImageGetDepth(maskImage) && a.x == b.x && a.y == b.y &&
         a.width == b.width && a.height == b.height;
}

// Empties one slot; an empty slot or an unknown type counts as success. If the view fails to drop
// the mask, the slot and the document stay as they were.
int32_t KLLayer::RemoveMask(KLMaskType type) {
  if (type < 0 || type >= kKLMaskTypeCount || !mMasks[type]) return kZRNoErr;
  // The document context caches selector results by layer id; they go first, so that a later bug
  // mask does not meet those of this one.
  if (type == kKLMaskTypeBug) {
    if (KLLayerDocContext* doc = KLLayerDocContext::current()) doc->resetMaskBugSelectorCache(mLayerID);
  }
  if (mPreviewLayer) {
    const int32_t result = ZRPreviewLayerRemoveMask(mPreviewLayer, mMasks[type]->getPreviewMask());
    if (result != kZRNoErr) return result;
  }
  mMasks[type]->Release();
  mMasks[type] = nullptr;
  // Only the brush mask has a counterpart in the document. CreateCopy() relies on this: with the
  // document mask gone, AttachBrushMask() makes a new one from the copied mask.
  if (type == kKLMaskTypeBrush && mLayer) ZRLayerRemoveLayerMask(mLayer);
  return kZRNoErr;
}

// With the document option the layer's own mask goes first, even if the brush slot is empty, and a
// failure there leaves the slots untouched. Without it, the document mask still goes when the
// brush slot is filled, through RemoveMask().
int32_t KLLayer::RemoveMasks(KLRemoveMasks option) {
  if (option == kKLRemoveMasksWithDocumentMask && mLayer) {
    const int32_t result = ZRLayerRemoveLayerMask(mLayer);
    if (result != kZRNoErr) {
      KLLayersLogFailure("KLLayer::RemoveAllMasks() ", result);
      return result;
    }
  }
  for (int32_t type = 0; type < kKLMaskTypeCount; ++type) RemoveMask(type);
  return kZRNoErr;
}

KLMask* KLLayer::GetMaskWithType(KLMaskType type) const {
  return type >= 0 && type < kKLMaskTypeCount ? mMasks[type] : nullptr;
}

// The mask stays owned by its slot: do not release it, and do not keep it past a RemoveMask().
// Null if no slot holds the id.
KLMask* KLLayer::GetMaskWithID(int32_t id) const {
  for (KLMask* mask : mMasks)
    if (mask && mask->getID() == id) return mask;
  return nullptr;
}

int32_t KLLayer::MaskCount() const {
  return static_cast<int32_t>(std::count_if(std::begin(mMasks), std::end(mMasks), [](KLMask* m) { return m; }));
}

QList<int> KLLayer::GetMaskIDs() const {
  QList<int> ids;
  for (KLMask* mask : mMasks)
    if (mask) ids.append(mask->getID());
  return ids;
}

std::deque<int> KLLayer::GetMaskIDsToDeque() const {
  std::deque<int> ids;
  for (KLMask* mask : mMasks)
    if (mask) ids.push_back(mask->getID());
  return ids;
}

// Does nothing for an empty slot or a null image; it never creates a mask.
void KLLayer::UpdateMaskWithNewImage(KLMaskType type, __ZRImage* image) {
  KLMask* mask = GetMaskWithType(type);
  if (!mask || !image) return;
  // A mask image holds the layer's own pixels, whatever its bounds say (the layer's place,
  // or the origin): the document mask lies where the layer lies.
  const ZRRect layer = mLayer ? ZRLayerGetBounds(mLayer) : ZRImageGetBounds(image);
  mask->UpdateWithNewImage(image, ZRRect{layer.x, layer.y, ZRImageGetWidth(image), ZRImageGetHeight(image)});
  ClearThumbnail();
}

void KLLayer::RebuildMaskRectInMipsFromMip(const ZRRect& rect, int32_t maskID, int32_t level) {
  if (KLMask* mask = GetMaskWithID(maskID)) {
    mask->RebuildRectInMipsFromMip(rect, level);
    ClearThumbnail();
  }
}

void KLLayer::MarkAllMaskMipsForRebuild(int32_t maskID) {
  if (KLMask* mask = GetMaskWithID(maskID)) {
    mask->MarkAllMipsForRebuild();
    ClearThumbnail();
  }
}

// Merges the filled slots into one ordinary mask at the given level. No masks is not an error: the
// result is kZRNoErr with a null image, which callers have to test for.
int32_t KLLayer::CreateCompositeMaskImage(int32_t level, __ZRImage*& image) {
  image = nullptr;
  __ZRImage* composite = nullptr;
  for (KLMask* mask : mMasks) {
    if (!mask || !mask->getDataSource()) continue;
    ZRHeld<__ZRImage, ZRImageRelease> levelImage;
    int32_t result = mask->getDataSource()->GetImageAtLevel(level, 0, *levelImage.out());
    if (result != kZRNoErr) {
      if (composite) ZRImageRelease(composite);
      return result;
    }
    if (!composite) {
      // The first mask is copied, because the later ones are merged into this image and must not
      // write into the one the data source handed out. The copy becomes an ordinary mask at once,
      // so a merge always has an ordinary mask as its target.
      result = ZRImageCreateCopy(levelImage.get(), &composite);
      if (result == kZRNoErr && mask->isTrimask()) result = ZRPreviewMaskConvertTrimaskMaskImageToNormal(composite);
    } else {
      result =
          ZRPreviewMaskMergeMaskImages(levelImage.get(), mask->isTrimask(), composite, ZRImageGetBounds(composite));
    }
    if (result != kZRNoErr) {
      if (composite) ZRImageRelease(composite);
      return result;
    }
  }
  image = composite;
  return kZRNoErr;
}

// The combined mask as an opaque RGBA picture, the form the thumbnails are drawn from. As with the
// composite, kZRNoErr with a null `out` means the layer has no mask.
int32_t KLLayer::CreateRGBMaskImageForMipLevel(int32_t level, __ZRImage*& out) {
  out = nullptr;
  ZRHeld<__ZRImage, ZRImageRelease> layerImage;
  int32_t result = GetImageForMipLevel(level, 0, *layerImage.out());
  if (result != kZRNoErr) return result;
  ZRHeld<__ZRImage, ZRImageRelease> mask;
  // A current document context builds the composite itself, for the bounds of the layer's image at
  // this level; the slots are merged here only when there is none.
  if (KLLayerDocContext* doc = KLLayerDocContext::current())
    result = doc->createCompositeMask(mLayerID, level, ZRImageGetBounds(layerImage.get()), *mask.out());
  else result = CreateCompositeMaskImage(level, *mask.out());
  if (result != kZRNoErr || !mask.get()) return result;
  const ZRRect bounds = ZRImageGetBounds(mask.get());
  const int32_t depth = ZRImageGetDepth(mask.get());
  // Counted in 64 bits, since width times height times 4 planes can pass the 32-bit range on a
  // large image.
  const int64_t count = int64_t{bounds.width} * bounds.height;
  const int32_t bytes = depth / 8;
  std::vector<uint8_t> grey(static_cast<size_t>(count * bytes));
  if ((result = ZRImageRead(mask.get(), bounds, 0, 0, grey.data(), 0)) != kZRNoErr) return result;
  __ZRImage* rgb = nullptr;
  if ((result = ZRImageCreateWithParams2(bounds, depth, 4, kZRColorSpaceRGB, 1, kZRImageDataSourceMemory, &rgb)) !=
      kZRNoErr)
    return result;
  std::vector<uint8_t> pixels(static_cast<size_t>(count * 4 * bytes));
  // The grey sample goes into the three colours byte by byte, so one loop serves all depths. At 8
  // bits, the greys 40 and 200 become 40 40 40 255 and 200 200 200 255.
  for (int64_t i = 0; i < count; ++i) {
    for (int p = 0; p < 3; ++p)
      std::copy_n(&grey[static_cast<size_t>(i * bytes)], bytes, &pixels[static_cast<size_t>((i * 4 + p) * bytes)]);
    uint8_t* alpha = &pixels[static_cast<size_t>((i * 4 + 3) * bytes)];
    // Bytes of 0xFF are full opacity for 8 and 16 bits, but as a float they are not a number, so
    // 1.0 is written instead.
    if (depth == 32) {
      const float one = 1.0f;
      std::memcpy(alpha, &one, 4);
    } else {
      std::fill_n(alpha, bytes, 0xFF);
    }
  }
  result = ZRImageWrite(rgb, bounds, 0, 3, pixels.data(), 0);
  if (result != kZRNoErr) {
    ZRImageRelease(rgb);
    return result;
  }
  out = rgb;
  return kZRNoErr;
}

// ---- Smart items -----------------------------------------------------------------------------

bool KLLayer::isSmart() const { return mLayer && ZRLayerGetSmart(mLayer) == 1; }

__ZRLayerSmartInfo* KLLayer::GetSmartInfoCopy() const { return mLayer ? ZRLayerGetSmartInfoCopy(mLayer) : nullptr; }

// Rebuilds the list from the document's items in the same order, so an index means the same item
// in both. The array belongs to `info` and is not released here. Null info empties the list.
void KLLayer::InitializeSmartItems(__ZRLayerSmartInfo* info) {
  for (KLLayerSmartItem* item : mSmartItems) item->Release();
  mSmartItems.clear();
  CFArrayRef items = info ? ZRLayerSmartInfoGetItems(info) : nullptr;
  const CFIndex count = items ? CFArrayGetCount(items) : 0;
  for (CFIndex i = 0; i < count; ++i) {
    auto* item = new KLLayerSmartItem();
    item->initialize(static_cast<__ZRLayerSmartItem*>(const_cast<void*>(CFArrayGetValueAtIndex(items, i))));
    item->setParent(this);
    mSmartItems.append(item);
  }
}

// The document takes the info first, then the items here are made new from it. Item pointers
// fetched earlier no longer belong to this layer.
void KLLayer::setSmart(__ZRLayerSmartInfo* info) {
  if (mLayer) ZRLayerSetSmartInfo(mLayer, info);
  InitializeSmartItems(info);
}

// Keeps a copy of the present pixels in the smart info, so that later changes to the layer's image
// leave it intact. A layer that is smart already is left alone and reported as success.
int32_t KLLayer::makeSmart() {
  if (!mLayer || isSmart()) return kZRNoErr;
  __ZRImage* copy = nullptr;
  const int32_t result = ZRImageCreateCopy(ZRLayerGetImage(mLayer), &copy);
  if (result != kZRNoErr) return result;
  __ZRLayerSmartInfo* info = ZRLayerSmartInfoCreateWithParams(1, copy);
  ZRImageRelease(copy);
  if (!info) return kZRAllocationErr;
  setSmart(info);
  ZRLayerSmartInfoRelease(info);
  return kZRNoErr;
}

// Changes only the list here, not the document; insertSmartItem() does both. The list adds a
// reference, so the caller keeps its own. An index out of range appends.
void KLLayer::InsertItem(KLLayerSmartItem* item, int index) {
  if (!item) return;
  item->setParent(this);
  item->AddRef();
  if (index < 0 || index > mSmartItems.size()) mSmartItems.append(item);
  else mSmartItems.insert(index, item);
}

void KLLayer::insertSmartItem(KLLayerSmartItem* item, int index) {
  if (!item) return;
  // The place is settled once, so that list and document insert at the same index: with three
  // items, both -1 and 7 become 3.
  const int at = index < 0 || index > mSmartItems.size() ? mSmartItems.size() : index;
  InsertItem(item, at);
  if (mLayer && item->smartItem()) ZRLayerInsertSmartItem(mLayer, item->smartItem(), at);
}

void KLLayer::removeSmartItemAtIndex(int index) {
  if (index < 0 || index >= mSmartItems.size()) return;
  KLLayerSmartItem* item = mSmartItems.takeAt(index);
  // Cleared before the release, because another holder may keep the item alive and it would go on
  // pointing to this layer.
  item->setParent(nullptr);
  item->Release();
  if (mLayer) ZRLayerRemoveSmartItemAtIndex(mLayer, index);
}

void KLLayer::setSmartItemVisible(int index, bool visible) {
  if (KLLayerSmartItem* item = GetSmartItemAtIndex(index)) item->setVisible(visible);
}

bool KLLayer::smartItemVisible(int index) const {
  KLLayerSmartItem* item = GetSmartItemAtIndex(index);
  return item && item->visible();
}

int KLLayer::GetSmartItemCount() const { return mSmartItems.size(); }

KLLayerSmartItem* KLLayer::GetSmartItemAtIndex(int index) const {
  return index >= 0 && index < mSmartItems.size() ? mSmartItems.at(index) : nullptr;
}

// Changes the document layer alone; the data source, the view and the cached icons are not touched
// here.
int32_t KLLayer::resetWithSmartImage() { return mLayer ? ZRLayerResetWithSmartImage(mLayer) : kZRBadArgumentErr; }

__ZRImage* KLLayer::smartImage() const { return mLayer ? ZRLayerGetSmartImage(mLayer) : nullptr; }

// With several items of the same plug-in, the first in list order is returned. The list keeps the
// reference.
KLLayerSmartItem* KLLayer::smartItemWithPluginID(const QString& moduleID) const {
  for (KLLayerSmartItem* item : mSmartItems)
    if (item->pluginID() == moduleID) return item;
  return nullptr;
}

// Compares pointers, not contents. `found` may be null; -1 says the same.
int KLLayer::indexOfChild(const KLTreeItem* item, bool* found) const {
  for (int i = 0; i < mSmartItems.size(); ++i) {
    if (mSmartItems.at(i) == item) {
      if (found) *found = true;
      return i;
    }
  }
  if (found) *found = false;
  return -1;
}

// ---- Thumbnails ------------------------------------------------------------------------------

void KLLayer::releaseIcons() {
  // Nulling the slots matters as much as deleting: GetThumbnailIcon() takes a null slot as the
  // sign to draw anew.
  for (QIcon*& icon : mIcons) {
    delete icon;
    icon = nullptr;
  }
}

void KLLayer::ClearThumbnail() {
  // The transform tool's live edits keep the thumbnail it started with.
  if (!mTransformMode) releaseIcons();
}

// Keeps one icon for the layer alone and one for the layer on its canvas, each drawn at first use.
// A failure returns an empty icon without caching it, so the next call tries again.
QIcon KLLayer::GetThumbnailIcon(bool canvas) {
  QIcon*& cached = mIcons[canvas ? 1 : 0];
  if (!cached) {
    ZRHeld<__ZRImage, ZRImageRelease> thumbnail;
    const ZRSize size{kThumbnailSide, kThumbnailSide};
    const int32_t result = canvas ? CreateCanvasThumbnail(size, nullptr, nullptr, *thumbnail.out())
                                  : CreateThumbnail(size, *thumbnail.out());
    if (result != kZRNoErr || !thumbnail.get()) return QIcon();
    const QPixmap pixmap = QPixmap::fromImage(toQImage(thumbnail.get()));
    cached = new QIcon();
    cached->addPixmap(pixmap, QIcon::Normal, QIcon::Off);
    // The same picture is given for the selected state, since Qt would otherwise derive a tinted
    // one for a selected row.
    cached->addPixmap(pixmap, QIcon::Selected, QIcon::Off);
  }
  return *cached;
}

namespace {

// Copies `source` (placed by its own bounds) into `destination` where they meet, through
// RGBA so that grey, RGB and mask pictures mix.
int32_t copyPicture(__ZRImage* source, __ZRImage* destination, ZRRect clip = ZRRect{INT32_MIN / 2, INT32_MIN / 2,
                                                                                  INT32_MAX, INT32_MAX}) {
  // Only the common part is copied, and none at all is a success. The default clip starts at half
  // the lowest value and is INT32_MAX wide, so its far edge stays inside 32 bits.
  const ZRRect part = zreffects::intersectRects(
      zreffects::intersectRects(ZRImageGetBounds(source), ZRImageGetBounds(destination)), clip);
  if (zreffects::isEmptyRect(part)) return kZRNoErr;
  std::vector<float> pixels(static_cast<size_t>(zreffects::pixelCount(part) * 4));
  zreffects::FloatView view{pixels.data(), part, 4, int64_t{part.width} * 4};
  int32_t result = zreffects::readPixelsRGBA(source, ZRImageGetNumPlanes(source), view);
  if (result == kZRNoErr) result = zreffects::writePixelsRGBA(destination, ZRImageGetNumPlanes(destination), view);
  return result;
}

int32_t createLike(__ZRImage* model, ZRRect bounds, bool alpha, __ZRImage** out) {
  // Colour planes without the model's alpha: an RGBA model gives 3, so the new image has 4 planes
  // with alpha and 3 without; a grey model gives 2 and 1.
  const int32_t colors = ZRImageGetNumPlanes(model) - (ZRImageGetTransparency(model) ? 1 : 0);
  return ZRImageCreateWithParams2(bounds, ZRImageGetDepth(model), colors + (alpha ? 1 : 0),
                                  ZRImageGetColorSpaceType(model), alpha ? 1 : 0, kZRImageDataSourceMemory, out);
}

}  // namespace

// The layer's picture and, if there is a mask, the mask's to the right of it. Without a mask the
// scaled layer is returned by itself, in whatever size it came out; with one, the picture is 2 *
// width + 5 by height.
int32_t KLLayer::CreateThumbnail(ZRSize size, __ZRImage*& out) {
  out = nullptr;
  const ZRRect bounds = GetImageBounds();
  if (bounds.width <= 0 || bounds.height <= 0 || size.width <= 0 || size.height <= 0) return kZRBadArgumentErr;
  // The larger of the two ratios picks the mip level to scale from: 4000 x 3000 into 40 x 40 gives
  // 0.0133, not 0.01. Levels below 0 do not exist, so an image smaller than the thumbnail uses the
  // full size.
  const float mag = std::max(float(size.width) / bounds.width, float(size.height) / bounds.height);
  const int32_t level = std::max(0, ZRPreviewMagToLevel(mag));
  ZRHeld<__ZRImage, ZRImageRelease> mask, layerImage, layerThumb, maskThumb;
  int32_t result = CreateRGBMaskImageForMipLevel(level, *mask.out());
  if (result == kZRNoErr) result = GetImageForMipLevel(level, 0, *layerImage.out());
  if (result == kZRNoErr) result = KLUtils::CreateThumbnailImage(size, layerImage.get(), *layerThumb.out(), false);
  if (result == kZRNoErr && mask.get())
    result = KLUtils::CreateThumbnailImage(size, mask.get(), *maskThumb.out(), false);
  if (result != kZRNoErr) return result;
  if (!maskThumb.get()) {
    out = layerThumb.release();
    return kZRNoErr;
  }
  ZRHeld<__ZRImage, ZRImageRelease> both;
  __ZRImage* model = layerImage.get();
  result = ZRImageCreateWithParams2(ZRRect{0, 0, 2 * size.width + 5, size.height}, ZRImageGetDepth(model),
                                    ZRImageGetNumPlanes(model), ZRImageGetColorSpaceType(model),
                                    ZRImageGetTransparency(model), kZRImageDataSourceMemory, both.out());
  if (result == kZRNoErr) result = ZRImageFillTransparent(both.get());
  const ZRRect lt = ZRImageGetBounds(layerThumb.get()), mt = ZRImageGetBounds(maskThumb.get());
  // Moving the origins places the pictures, as copyPicture() goes by bounds. For 40 x 40, a layer
  // 30 high starts at y = 5, and a mask whose bounds start at 0 begins at x = 45, after a gap of
  // 5.
  ZRImageAdjustOrigin(layerThumb.get(), ZRPoint{lt.x, (size.height - lt.height) / 2});
  ZRImageAdjustOrigin(maskThumb.get(), ZRPoint{size.width + mt.x + 5, (size.height - mt.height) / 2});
  if (result == kZRNoErr) result = copyPicture(layerThumb.get(), both.get());
  if (result == kZRNoErr) result = copyPicture(maskThumb.get(), both.get());
  if (result != kZRNoErr) return result;
  out = both.release();
  return kZRNoErr;
}

// Draws the whole canvas scaled into `size`, with the layer where it lies on it and the mask
// beside it. `image` and `maskImage` replace the layer's own pictures when given. Without a
// document context, the layer's bounds serve as the canvas.
int32_t KLLayer::CreateCanvasThumbnail(ZRSize size, __ZRImage* image, __ZRImage* maskImage, __ZRImage*& out) {
  out = nullptr;
  KLLayerDocContext* doc = KLLayerDocContext::current();
  const ZRRect layerBounds = mLayer ? ZRLayerGetBounds(mLayer) : ZRRect{0, 0, 0, 0};
  const ZRRect canvas = doc ? doc->canvasRect() : layerBounds;
  if (canvas.width <= 0 || canvas.height <= 0 || size.width <= 0 || size.height <= 0) return kZRBadArgumentErr;
  // The smaller ratio fits the whole canvas: 400 x 200 into 40 x 40 gives 0.1 and a box of 40 x
  // 20, centred at offset (0, 10). A layer at (100, 50) on a canvas starting at the origin is
  // shifted by (10, 5) inside that box.
  const float s = std::min(float(size.width) / canvas.width, float(size.height) / canvas.height);
  const ZRRect box{0, 0, std::max(1, static_cast<int32_t>(canvas.width * s + 0.5f)),
                   std::max(1, static_cast<int32_t>(canvas.height * s + 0.5f))};
  const int32_t level =
      std::max(0, ZRPreviewMagToLevel(std::max(float(size.width) / canvas.width, float(size.height) / canvas.height)));
  const int32_t offsetX = static_cast<int32_t>((size.width - box.width + 0.5f) * 0.5f);
  const int32_t offsetY = static_cast<int32_t>((size.height - box.height + 0.5f) * 0.5f);
  const ZRPoint shift{static_cast<int32_t>((layerBounds.x - canvas.x) * s + 0.5f),
                      static_cast<int32_t>((layerBounds.y - canvas.y) * s + 0.5f)};
  ZRHeld<__ZRImage, ZRImageRelease> layerImage, maskPicture, layerThumb, maskThumb, board, both;
  int32_t result = kZRNoErr;
  // The caller's images are retained, because the holders release whatever they hold at the end.
  if (image) layerImage.reset(ZRImageRetain(image));
  else result = GetImageForMipLevel(level, 0, *layerImage.out());
  if (result == kZRNoErr) {
    if (maskImage) maskPicture.reset(ZRImageRetain(maskImage));
    else result = CreateRGBMaskImageForMipLevel(level, *maskPicture.out());
  }
  // At least one pixel each way: a layer that scales to nothing, say 3 pixels at 0.1, is still
  // drawn.
  const ZRSize layerSize{std::max(1, static_cast<int32_t>(layerBounds.width * s + 0.5f)),
                         std::max(1, static_cast<int32_t>(layerBounds.height * s + 0.5f))};
  if (result == kZRNoErr) result = KLUtils::CreateThumbnailImage(layerSize, layerImage.get(), *layerThumb.out(), false);
  if (result == kZRNoErr && maskPicture.get())
    result = KLUtils::CreateThumbnailImage(layerSize, maskPicture.get(), *maskThumb.out(), false);
  const int32_t width = maskThumb.get() ? 2 * size.width + 5 : size.width;
  __ZRImage* model = layerImage.get();
  if (result == kZRNoErr) result = createLike(model, ZRRect{0, 0, width, size.height}, true, both.out());
  if (result == kZRNoErr) result = ZRImageFillTransparent(both.get());
  // The canvas: a checkerboard, with the layer blended over it where it lies.
  if (result == kZRNoErr) result = createLike(model, box, true, board.out());
  // Squares of 5 pixels, white and light grey (0.8 in every colour), as transparency is
  // shown everywhere in the application.
  const float white[4] = {1, 1, 1, 1}, grey[4] = {0.8f, 0.8f, 0.8f, 1};
  if (result == kZRNoErr) result = ZREffectsFillColor(board.get(), box, white);
  for (int32_t y = 0; result == kZRNoErr && y < box.height; y += 5)
    for (int32_t x = ((y / 5) % 2) * 5; result == kZRNoErr && x < box.width; x += 10)
      result = ZREffectsFillColor(board.get(), ZRRect{x, y, 5, 5}, grey);
  if (result == kZRNoErr) {
    // The board was painted at the origin and is moved only now; from here on, coordinates are
    // those of the whole thumbnail.
    ZRImageAdjustOrigin(board.get(), ZRPoint{offsetX, offsetY});
    result = copyPicture(board.get(), both.get());
  }
  const ZRRect canvasBox{offsetX, offsetY, box.width, box.height};
  if (result == kZRNoErr) {
    ZRImageAdjustOrigin(layerThumb.get(), ZRPoint{offsetX + shift.x, offsetY + shift.y});
    // A layer may reach past the canvas. It is cut at the canvas box, so it cannot spill into the
    // margin or the mask's half.
    const ZRRect part = zreffects::intersectRects(ZRImageGetBounds(layerThumb.get()), canvasBox);
    if (!zreffects::isEmptyRect(part))
      result = ZREffectsBlendImagesWithOpacitiesAndMasks(layerThumb.get(), nullptr, both.get(), nullptr, both.get(),
                                                         ZRFourCharCode("norm"), 1.0f, 1.0f, part);
  }
  if (result == kZRNoErr && maskThumb.get()) {
    // The mask's half starts as a white canvas, so the area the layer does not cover stays white.
    // The mask is cut to this box just as the layer is to its own.
    const ZRRect white{size.width + offsetX + 5, offsetY, box.width, box.height};
    const float opaqueWhite[4] = {1, 1, 1, 1};
    result = ZREffectsFillColor(both.get(), white, opaqueWhite);
    ZRImageAdjustOrigin(maskThumb.get(), ZRPoint{white.x + shift.x, white.y + shift.y});
    if (result == kZRNoErr) result = copyPicture(maskThumb.get(), both.get(), white);
  }
  if (result != kZRNoErr) {
    // The list never shows an empty icon: at worst the bare canvas.
    __ZRImage* fallback = nullptr;
    // This picture is only the size of the canvas box, not of the full thumbnail. The first error
    // is returned only if even this cannot be made; a bad size was turned away above and does not
    // get here.
    if (ZRImageCreateWithParams2(box, 8, 4, kZRColorSpaceRGB, 1, kZRImageDataSourceMemory, &fallback) != kZRNoErr)
      return result;
    ZRImageFillCheckerboard(fallback, 5);
    out = fallback;
    return kZRNoErr;
  }
  out = both.release();
  return kZRNoErr;
}

// ---- Live layer filters ----------------------------------------------------------------------

int32_t KLLayer::RegisterFilter(QObject* receiver, const char* slot) {
  // Makes the layer the receiver of the data source's block events and passes them on to `slot`,
  // given in the SLOT() form. The direct connection runs the slot in the thread that asks for the
  // block, before the emit returns. Needs the data source, so Initialize() comes first.
  if (!mDataSource || !receiver || !slot) return -1;
  mDataSource->SetEventSync(this);
  return QObject::connect(mEmitter, SIGNAL(filterMsg(KLLayerFilterMsg)), receiver, slot, Qt::DirectConnection) ? 0
                                                                                                              : -1;
}

int32_t KLLayer::UnregisterFilter(QObject* receiver, const char* slot) {
  // The events stop for the whole layer, also for other receivers still connected, and even when
  // the arguments are null and the answer is -1.
  if (mDataSource) mDataSource->SetEventSync(nullptr);
  if (!receiver || !slot) return -1;
  return QObject::disconnect(mEmitter, SIGNAL(filterMsg(KLLayerFilterMsg)), receiver, slot) ? 0 : -1;
}

// Called by the data source for a block at `level`. With the direct connection the filter is done
// with `image` when this returns, so a slot must not put the work off.
void KLLayer::WillGetBlock(__ZRImage* image, int level, ZRRect rect) {
  KLLayerFilterMsg msg;
  msg.layerID = mLayerID;
  msg.rect = rect;
  msg.level = level;
  msg.setImage(image);
  mEmitter->emitFilterMsg(msg);
}
