/*
 * Keeps a small layered document in memory and answers a large document interface from it. Layers
 * sit in mLayers, top first, each owning its image, its masks and a cache of reduced images, while
 * a native document mirrors the list in the same order. Pixel replacements go through
 * setLayerImage, which keeps cache and mirror in step with the new image; edits to the document
 * mark it dirty. Calls with no real behaviour here go to record or unsupported, which leave the
 * call's name behind. Lookups by id run through find and findMask, and images are retained and
 * released by hand throughout.
 */
#include <TestKit/FakeDoc.h>

#include "TestKitStrings.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRLayer.h>

#include <algorithm>
#include <cmath>
#include <map>

// A plain value that a vector may move about freely, so it has no destructor of its own. Its image
// is released by ~Layer or by whichever method replaces or removes the mask; erasing a Mask
// without that release leaks the image.
struct FakeDoc::Mask {
  int32_t id;
  HBXMaskType type;
  __ZRImage* image;  // retained
  bool trimask;
};

// Held through unique_ptr, so a Layer pointer stays valid while the list around it grows or is
// reordered. A Layer must not be copied, because both copies would release the same images.
struct FakeDoc::Layer {
  int32_t id = 0;
  ZRString name;
  bool visible = true;
  int32_t opacity = 100;
  ZRBlendMode blendMode = kZRBlendModeNormal;
  ZROrientation orientation{0, 0, 1, 1, 0, 0, 0};
  bool smart = false;
  __ZRImage* image = nullptr;  // retained
  std::vector<Mask> masks;
  // Belongs to the native document, so ~Layer leaves it alone. It is null when there is no native
  // document, and code that uses it has to test for that.
  __ZRLayer* native = nullptr;               // the native document's mirror (lent)
  // Filled on demand by layerPixels2 for levels above 0; level 0 is the image itself and has no
  // entry here.
  std::map<int32_t, __ZRImage*> mips;        // level -> image, retained

  // Has to run whenever the image is replaced or resized, since the cached levels were computed
  // from the earlier pixels. Pointers handed out for those levels may die with this call.
  void dropMips() {
    for (auto& [level, mip] : mips) ZRImageRelease(mip);
    mips.clear();
  }
  ~Layer() {
    dropMips();
    if (image) ZRImageRelease(image);
    for (Mask& mask : masks) ZRImageRelease(mask.image);
  }
};

namespace {

constexpr int32_t kTileSize = 512;
const ZROrientation kIdentityOrientation{0, 0, 1, 1, 0, 0, 0};

// The bounds at a mip level (magnification 1/2^level): x and y rounded half away from zero,
// width and height rounded up from a half.
ZRRect ScaleToMip(ZRRect bounds, int32_t mipLevel) {
  // Level 0 gives 1, level 1 gives 0.5, level 2 gives 0.25. At level 1 the bounds {-3, 5, 101, 50}
  // become {-2, 3, 51, 25}: -1.5 and 2.5 round away from zero, 50.5 rounds up and 25 stays.
  const double mag = std::ldexp(1.0, -mipLevel);
  return ZRRect{static_cast<int32_t>(std::round(bounds.x * mag)), static_cast<int32_t>(std::round(bounds.y * mag)),
                static_cast<int32_t>(bounds.width * mag + 0.5), static_cast<int32_t>(bounds.height * mag + 0.5)};
}

// Right and bottom edges are exclusive, so rectangles that merely touch have no overlap and give
// the all-zero rectangle. {0, 0, 100, 100} and {60, 80, 100, 100} give {60, 80, 40, 20}. Callers
// test the width and height for emptiness, not the position.
ZRRect Intersection(ZRRect a, ZRRect b) {
  const int32_t left = std::max(a.x, b.x);
  const int32_t top = std::max(a.y, b.y);
  const int32_t right = std::min(a.x + a.width, b.x + b.width);
  const int32_t bottom = std::min(a.y + a.height, b.y + b.height);
  return right > left && bottom > top ? ZRRect{left, top, right - left, bottom - top} : ZRRect{0, 0, 0, 0};
}

}  // namespace

// Plane counts of 2 and 4 are taken to include a transparency plane: 4 gives 3 colours, 2 gives 1,
// while 3 and 1 stay as they are. One colour selects the gray space, anything else RGB.
FakeDoc::FakeDoc(ZRRect canvas, int32_t depth, int32_t planes) : mCanvas(canvas), mDepth(depth), mPlanes(planes) {
  // The colour planes of the native document: the layers' planes without transparency.
  const int32_t colors = planes == 4 || planes == 2 ? planes - 1 : planes;
  mNative = ZRDocCreateWithParams(canvas, colors == 1 ? kZRColorSpaceGray : kZRColorSpaceRGB, depth, colors, 1, 72.0, 72.0);
}

// The layers go first, so that no Layer is left holding a native pointer into a document that has
// been released.
FakeDoc::~FakeDoc() {
  mLayers.clear();
  if (mNative) ZRDocRelease(mNative);
}

void FakeDoc::setDensity(double x, double y, int32_t unit) {
  if (!mNative) return;
  ZRDocSetDensityX(mNative, x);
  ZRDocSetDensityY(mNative, y);
  ZRDocSetDensityUnit(mNative, unit);
}

// The image is lent, not retained for the caller; it stays the layer's until setLayerImage
// replaces it or the layer is deleted. An unknown id gives null.
__ZRImage* FakeDoc::layerImage(int32_t layerID) {
  const Layer* layer = find(layerID);
  return layer ? layer->image : nullptr;
}

// The one place that swaps a layer's image. The layer takes its own reference, so a caller that
// created the image still has to release its own. The cached mip levels are dropped, and the
// native layer receives the image and its bounds.
void FakeDoc::setLayerImage(Layer& layer, __ZRImage* image) {
  // Retaining before releasing matters when both are the same image, as resizeCanvas passes it:
  // released first, the image could be freed while still in use.
  ZRImageRetain(image);
  if (layer.image) ZRImageRelease(layer.image);
  layer.image = image;
  layer.dropMips();
  if (layer.native) {
    ZRLayerSetImage(layer.native, image);
    ZRLayerSetBounds(layer.native, ZRImageGetBounds(image));
  }
}

FakeDoc::Layer* FakeDoc::find(int32_t layerID) {
  for (auto& layer : mLayers)
    if (layer->id == layerID) return layer.get();
  return nullptr;
}

// The pointer leads into the layer's vector, so adding or erasing a mask on that layer can
// invalidate it.
FakeDoc::Mask* FakeDoc::findMask(Layer& layer, int32_t maskID) {
  for (Mask& mask : layer.masks)
    if (mask.id == maskID) return &mask;
  return nullptr;
}

// The shared answer for calls that have no behaviour here: the name is recorded and
// kZRNotSupportedErr returned. Methods with an output parameter set it before coming here, so a
// caller that ignores the error finds no stale value.
int32_t FakeDoc::unsupported(const char* call) {
  record(QString::fromLatin1(call));
  return kZRNotSupportedErr;
}

// The caller owns the result and releases it. Depth comes from the document, so new layers and
// masks match it; failure is reported as null, which callers turn into an allocation error.
__ZRImage* FakeDoc::createImage(ZRRect bounds, int32_t planes, bool transparent) {
  __ZRImage* image = nullptr;
  if (ZRImageCreateWithParams2(bounds, mDepth, planes, 0, transparent ? 1 : 0, 0, &image) != 0) return nullptr;
  return image;
}

void FakeDoc::setDisplayName(const QString& name) {
  mDisplayName = name;
  if (!mNative) return;
  // QString stores UTF-16, the same unit as UniChar, so the characters pass without conversion and
  // the length counts 16-bit units, not whole characters. The created string is ours to release
  // below.
  CFStringRef text = CFStringCreateWithCharacters(nullptr, reinterpret_cast<const UniChar*>(name.utf16()), name.size());
  ZRDocSetName(mNative, text);
  CFRelease(text);
}

void FakeDoc::setLayerSmart(int32_t layerID, bool smart) {
  if (Layer* layer = find(layerID)) layer->smart = smart;
}

// ---- Identity, names and paths ----

void FakeDoc::dumpLayerInfo() { record(QStringLiteral("dumpLayerInfo")); }
QString FakeDoc::exploreGlobalID() { return mExploreKey.show(); }
ZRExploreKey FakeDoc::exploreKey() { return mExploreKey; }
void FakeDoc::setStackCtrlr(ZRCoreStackCtrlr* controller) { mStackCtrlr = controller; }
ZRCoreStackCtrlr* FakeDoc::stackCtrlr() { return mStackCtrlr; }
QString FakeDoc::displayNameWithInfo() { return mDisplayName; }
QString FakeDoc::displayName() { return mDisplayName; }
ZRString FakeDoc::displayNameZRString() { return TestKitZRString(mDisplayName); }
QString FakeDoc::docPath() { return mDocPath; }
QString FakeDoc::originalPath() { return mOriginalPath; }

// Without lens data the caller's structure is left untouched, so its contents mean something only
// when 0 is returned.
int32_t FakeDoc::lensData(HBXLensData& data) {
  if (!mHasLensData) return kZRNotFoundErr;
  data = mLensData;
  return 0;
}

// Lent without an extra reference; it lives no longer than this object, whose destructor releases
// it.
__ZRDoc* FakeDoc::nativeDoc() { return mNative; }
CImageDocRawData* FakeDoc::rawData() const { return nullptr; }
bool FakeDoc::stagedForGPU() const { return staged; }

// ---- Size ----

int32_t FakeDoc::resizeImage(ZRSize, double) { return unsupported("resizeImage"); }
// The rectangle is in canvas coordinates. Cropping to {100, 50, 200, 100} leaves a canvas of {0,
// 0, 200, 100}, with the same rectangle applied to each layer image and mask so that they stay
// aligned.
int32_t FakeDoc::cropImage(ZRRect rect) {
  record(QStringLiteral("cropImage"));
  if (rect.width <= 0 || rect.height <= 0) return kZRBadArgumentErr;
  // Every image cut to the rectangle and moved to the origin, masks with their layers.
  for (auto& layer : mLayers) {
    __ZRImage* cut = nullptr;
    int32_t result = ZRImageCreateCrop(layer->image, rect, &cut);
    if (result != 0) return result;
    setLayerImage(*layer, cut);
    // setLayerImage has taken its own reference, so the one from the creation is given up here.
    // The masks below differ: the new image moves straight into the mask, and it is the old one
    // that is released.
    ZRImageRelease(cut);
    for (Mask& mask : layer->masks) {
      __ZRImage* cutMask = nullptr;
      if ((result = ZRImageCreateCrop(mask.image, rect, &cutMask)) != 0) return result;
      ZRImageRelease(mask.image);
      mask.image = cutMask;
    }
  }
  mCanvas = ZRRect{0, 0, rect.width, rect.height};
  if (mNative) ZRDocSetBounds(mNative, mCanvas);
  mDirty = true;
  return 0;
}

int32_t FakeDoc::resizeCanvas(ZRRect& rect, ZRResizeMode mode, HBXResizeOptions) {
  record(QStringLiteral("resizeCanvas"));
  if (rect.width <= 0 || rect.height <= 0) return kZRBadArgumentErr;
  // Only the size of the request counts; its position is ignored. A request of {10, 20, 300, 200}
  // gives the canvas {0, 0, 300, 200}.
  const ZRRect canvas{0, 0, rect.width, rect.height};
  for (auto& layer : mLayers) {
    int32_t result = ZRImageResize(layer->image, canvas, mode);
    if (result != 0) return result;
    // The image object stays the same, but its pixels and bounds have changed. Setting it again
    // drops the outdated mip levels and passes the new bounds to the native layer.
    setLayerImage(*layer, layer->image);
    for (Mask& mask : layer->masks)
      if ((result = ZRImageResize(mask.image, canvas, mode)) != 0) return result;
  }
  mCanvas = canvas;
  if (mNative) ZRDocSetBounds(mNative, mCanvas);
  mDirty = true;
  return 0;
}

// ---- Preview content ----

void FakeDoc::setMaskMode(ZRPreviewContentMode mode, ZRPreviewDisplayModeFacet facets, bool) {
  record(QStringLiteral("setMaskMode"));
  mMaskMode = mode;
  mMaskFacets = facets;
}

ZRPreviewContentMode FakeDoc::maskMode(ZRPreviewDisplayModeFacet) { return mMaskMode; }

int32_t FakeDoc::refineMaskWithBrushStroke(__ZRImage*, int32_t, ZRRect, __ZRImage*, __ZRImage*, __ZRImage*, uint32_t,
                                           bool) {
  return unsupported("refineMaskWithBrushStroke");
}

int32_t FakeDoc::refineMaskWithTrimap(__ZRImage*, __ZRImage*, ZRRect, __ZRImage*, __ZRImage*, __ZRImage*, uint32_t,
                                      bool) {
  return unsupported("refineMaskWithTrimap");
}

__ZRColorProfile* FakeDoc::colorProfile() { return mProfile; }

// ---- Draw messages ----

int32_t FakeDoc::registerDrawMsgs(HBXDrawMsgInterface*) { return unsupported("registerDrawMsgs"); }
int32_t FakeDoc::unregisterDrawMsgs(HBXDrawMsgInterface*) { return unsupported("unregisterDrawMsgs"); }
void FakeDoc::sendDrawMsg(const HBXDrawMsg&) { record(QStringLiteral("sendDrawMsg")); }

// ---- View and zoom ----

int32_t FakeDoc::visibleScene(ZRPreviewScene&) { return unsupported("visibleScene"); }
float FakeDoc::devicePixelRatio() const { return 1.0f; }
int32_t FakeDoc::getPreviewCenter(ZRPoint*) { return unsupported("getPreviewCenter"); }
int32_t FakeDoc::setPreviewCenter(ZRPoint) { return unsupported("setPreviewCenter"); }
int32_t FakeDoc::centerPreviewImage() { return unsupported("centerPreviewImage"); }
// Zoom commands leave a record and change nothing, and the zoom queries below answer with
// constants, so a command has no effect on a later query.
void FakeDoc::zoomIn() { record(QStringLiteral("zoomIn")); }
void FakeDoc::zoomOut() { record(QStringLiteral("zoomOut")); }
void FakeDoc::zoomFit() { record(QStringLiteral("zoomFit")); }
void FakeDoc::zoomActualSize() { record(QStringLiteral("zoomActualSize")); }
void FakeDoc::zoomFill() { record(QStringLiteral("zoomFill")); }
void FakeDoc::zoomFill(ZRRect) { record(QStringLiteral("zoomFill")); }
float FakeDoc::currentZoom() { return 0.0f; }
ZRPreviewZoomStop FakeDoc::currentZoomStop() { return 0; }
ZRPreviewZoomStop FakeDoc::zoomStopFromMag(float) { return 0; }
float FakeDoc::magFromZoomStop(ZRPreviewZoomStop) { return 0.0f; }
void FakeDoc::zoomToStop(ZRPreviewZoomStop) { record(QStringLiteral("zoomToStop")); }
void FakeDoc::zoomTo(float) { record(QStringLiteral("zoomTo")); }
void FakeDoc::zoomToMagCurrentCenter(float) { record(QStringLiteral("zoomToMagCurrentCenter")); }
// False for each of these four calls: no connection is made, so the receiver is not kept and needs
// no unregistering.
bool FakeDoc::registerZoomStopChanged(QObject*, const char*) { return false; }
bool FakeDoc::unregisterZoomStopChanged(QObject*, const char*) { return false; }
bool FakeDoc::registerZoomFill(QObject*, const char*) { return false; }
bool FakeDoc::unregisterZoomFill(QObject*, const char*) { return false; }

// ---- Layer attributes ----

void FakeDoc::setLayerVisible(int32_t layerID, bool visible, ZRPreviewDisplayModeFacet) {
  if (Layer* layer = find(layerID)) layer->visible = visible;
}

// An unknown id reads as not visible; the same fallback gives 0 for the blend mode and opacity
// getters. A 0 from those can therefore also mean that the layer does not exist.
bool FakeDoc::layerVisible(int32_t layerID, ZRPreviewDisplayModeFacet) {
  const Layer* layer = find(layerID);
  return layer && layer->visible;
}

void FakeDoc::setLayerBlendMode(int32_t layerID, ZRBlendMode mode) {
  if (Layer* layer = find(layerID)) layer->blendMode = mode;
}

ZRBlendMode FakeDoc::layerBlendMode(int32_t layerID) {
  const Layer* layer = find(layerID);
  return layer ? layer->blendMode : 0;
}

void FakeDoc::setLayerOpacity(int32_t layerID, int32_t opacity, ZRPreviewDisplayModeFacet) {
  if (Layer* layer = find(layerID)) layer->opacity = opacity;
}

int32_t FakeDoc::layerOpacity(int32_t layerID, ZRPreviewDisplayModeFacet) {
  const Layer* layer = find(layerID);
  return layer ? layer->opacity : 0;
}

int32_t FakeDoc::targetLayer() { return mTarget; }

// An unknown id is ignored, leaving the earlier target in place. The target can still become -1,
// when deleteLayer removes the layer it names.
void FakeDoc::setTargetLayer(int32_t layerID) {
  if (find(layerID)) mTarget = layerID;
}

// ---- Pixels ----

int32_t FakeDoc::layerPixels(int32_t layerID, int32_t mipLevel, HBXPixelOption option, __ZRImage*& image) {
  return layerPixels2(layerID, mipLevel, option, 0, image);
}

// Lends either the layer's image or a cached reduced one; the caller must not release it. Level 0
// is never cached, and other levels are built on first request and then reused until dropMips
// runs. A null image accompanies every error.
int32_t FakeDoc::layerPixels2(int32_t layerID, int32_t mipLevel, HBXPixelOption option, ZRDatasourceFlag,
                              __ZRImage*& image) {
  image = nullptr;
  Layer* layer = find(layerID);
  if (!layer) return -1;
  if (mipLevel < 0) return kZRBadArgumentErr;
  if (mipLevel == 0) {
    image = layer->image;
  } else {
    auto found = layer->mips.find(mipLevel);
    if (found == layer->mips.end()) {
      __ZRImage* mip = nullptr;
      const int32_t result = ZRImageCreateOneMip(layer->image, mipLevel, &mip);
      if (result != 0) return result;
      // Stored only after the creation succeeded, so a failed level leaves no null entry behind
      // and the next request tries again.
      found = layer->mips.emplace(mipLevel, mip).first;
    }
    image = found->second;
  }
  // Asking for write access counts as a change already, since writes through the lent image cannot
  // be seen from here.
  if (option == kHBXPixelOptionWrite) mDirty = true;
  return 0;
}

// Only the main and second parts have a level; -1 tells the caller that any other part has none.
int32_t FakeDoc::mipMapLevel(HBXPreviewPart part) {
  return part == kHBXPreviewPartMain || part == kHBXPreviewPartSecond ? mViewMipLevel : -1;
}
float FakeDoc::screenMag() { return 0.0f; }
float FakeDoc::minMag() { return 0.0f; }
float FakeDoc::maxMag() { return 0.0f; }

int32_t FakeDoc::previewPixels(int32_t, ZRPreviewDisplayModeFacet, bool, __ZRImage*& image) {
  image = nullptr;
  return unsupported("previewPixels");
}

void FakeDoc::setDocDirty(bool dirty) { mDirty = dirty; }
HBXUndoStack* FakeDoc::undoStack() { return &mUndoStack; }

// The rectangle is left as it came, because layer and canvas share one coordinate system here.
// Only the existence of the layer is checked.
int32_t FakeDoc::layerRectToCanvasRect(int32_t layerID, ZRRect&) { return find(layerID) ? 0 : -1; }
void FakeDoc::invalidateCanvasRect(const ZRRect&) { record(QStringLiteral("invalidateCanvasRect")); }
void FakeDoc::invalidateLayerImageRect(int32_t, ZRRect&) { record(QStringLiteral("invalidateLayerImageRect")); }
void FakeDoc::invalidateLayerMaskRect(int32_t, int32_t, ZRRect&) { record(QStringLiteral("invalidateLayerMaskRect")); }

// Recorded before the lookup, so notices for unknown layers show up in the record too. The layer's
// pixels and cached levels are not touched.
int32_t FakeDoc::layerImagePixelsChanged(int32_t layerID, ZRRect, HBXPixelsChangedOptions) {
  record(QStringLiteral("layerImagePixelsChanged"));
  return find(layerID) ? 0 : -1;
}

int32_t FakeDoc::layerMaskPixelsChanged(int32_t layerID, int32_t maskID, ZRRect, HBXPixelsChangedOptions) {
  record(QStringLiteral("layerMaskPixelsChanged"));
  Layer* layer = find(layerID);
  return layer && findMask(*layer, maskID) ? 0 : -1;
}

void FakeDoc::refresh(uint32_t) { record(QStringLiteral("refresh")); }
void FakeDoc::update() { record(QStringLiteral("update")); }

ZRRect FakeDoc::layerBounds(int32_t layerID) { return layerBoundsAtMip(layerID, 0); }

// Scales the bounds of the full image instead of asking for the reduced image, so no mip level
// gets built just to learn its size.
ZRRect FakeDoc::layerBoundsAtMip(int32_t layerID, int32_t mipLevel) {
  const Layer* layer = find(layerID);
  return layer ? ScaleToMip(ZRImageGetBounds(layer->image), mipLevel) : ZRRect{0, 0, 0, 0};
}

__ZRPreviewShaderAttachment* FakeDoc::getShaderAttachment(int32_t, ZRPreviewShaderAttachPoint) { return nullptr; }

int32_t FakeDoc::setShaderAttachment(int32_t, __ZRPreviewShaderAttachment*, ZRPreviewShaderAttachPoint) {
  return unsupported("setShaderAttachment");
}

void FakeDoc::removeShaderAttachment(int32_t, ZRPreviewShaderAttachPoint) { record(QStringLiteral("removeShaderAttachment")); }
void FakeDoc::lockDrawing() { record(QStringLiteral("lockDrawing")); }
void FakeDoc::unlockDrawing() { record(QStringLiteral("unlockDrawing")); }
void FakeDoc::makeCurrent() { record(QStringLiteral("makeCurrent")); }
void FakeDoc::startBusyWaitCursor(int32_t) { record(QStringLiteral("startBusyWaitCursor")); }
void FakeDoc::setBusyWaitCursorLocked(bool) { record(QStringLiteral("setBusyWaitCursorLocked")); }
void FakeDoc::stopBusyWaitCursor() { record(QStringLiteral("stopBusyWaitCursor")); }

// ---- Layers ----

int32_t FakeDoc::insertLayer(const ZRString& name, int32_t index, __ZRImage* image, ZRRect* bounds,
                             int32_t& layerID) {
  layerID = -1;
  // Either way this method now holds one reference of its own, so a single release further down
  // serves both cases.
  __ZRImage* own = image ? ZRImageRetain(image) : createImage(bounds ? *bounds : mCanvas, mPlanes, true);
  if (!own) return kZRAllocationErr;
  auto layer = std::make_unique<Layer>();
  layer->id = mNextLayerID++;
  layer->name = name;
  // Index 0 is the top. Out-of-range values are pulled in rather than refused: with two layers, 99
  // becomes 2 and adds at the bottom, and -1 becomes 0.
  const int32_t at = std::clamp(index, 0, static_cast<int32_t>(mLayers.size()));
  // The native layer must exist before setLayerImage runs, because that call passes image and
  // bounds on to it. Using the same index keeps both lists in the same order, which moveLayer
  // relies on.
  if (mNative) layer->native = ZRDocAddLayerParams(mNative, name.toCFString(), ZRImageGetBounds(own), false, 1, 0, at);
  setLayerImage(*layer, own);
  ZRImageRelease(own);
  layerID = layer->id;
  mLayers.insert(mLayers.begin() + at, std::move(layer));
  mDirty = true;
  return 0;
}

int32_t FakeDoc::makeNewLayer(QString& name, int32_t index, uint32_t, __ZRImage* image, ZRRect* bounds,
                              int32_t& layerID) {
  return insertLayer(TestKitZRString(name), index, image, bounds, layerID);
}

int32_t FakeDoc::makeNewLayer(ZRString& name, int32_t index, uint32_t, __ZRImage* image, ZRRect* bounds,
                              int32_t& layerID) {
  return insertLayer(name, index, image, bounds, layerID);
}

int32_t FakeDoc::updateLayerWithNewImage(int32_t layerID, __ZRImage* image, ZRRect) {
  Layer* layer = find(layerID);
  if (!layer) return -1;
  // setLayerImage reads the bounds of what it is given, so null is turned away before it gets
  // there.
  if (!image) return kZRBadArgumentErr;
  setLayerImage(*layer, image);
  mDirty = true;
  return 0;
}

int32_t FakeDoc::deleteLayer(int32_t layerID) {
  const int32_t index = indexOfLayerWithID(layerID);
  if (index < 0) return -1;
  // The native layer has to be removed while the Layer still exists, since the Layer holds the
  // only pointer to it used here.
  if (mNative && mLayers[static_cast<size_t>(index)]->native) ZRDocRemoveLayer(mNative, mLayers[static_cast<size_t>(index)]->native);
  mLayers.erase(mLayers.begin() + index);
  if (mTarget == layerID) mTarget = -1;
  mDirty = true;
  return 0;
}

int32_t FakeDoc::mergeLayers(QList<int>&, bool, int32_t& newLayerID) {
  newLayerID = -1;
  return unsupported("mergeLayers");
}

int32_t FakeDoc::duplicateLayers(QList<int>& layerIDs, QList<int>& newLayerIDs) {
  std::deque<int> ids(layerIDs.begin(), layerIDs.end());
  std::deque<int> made;
  const int32_t result = duplicateLayers(ids, made);
  // The ids are passed on even when the result is an error, because copies inserted before a
  // failing one stay in the document.
  for (int id : made) newLayerIDs.append(id);
  return result;
}

int32_t FakeDoc::mergeLayers(std::deque<int>&, bool, int32_t& newLayerID) {
  newLayerID = -1;
  return unsupported("mergeLayers");
}

int32_t FakeDoc::duplicateLayers(std::deque<int>& layerIDs, std::deque<int>& newLayerIDs) {
  if (layerIDs.empty()) return kZRBadArgumentErr;
  // All ids are checked before anything is copied, so one unknown id leaves the document
  // unchanged.
  for (int id : layerIDs)
    if (!find(id)) return -1;
  // The copies go above the first listed layer, in the listed order, and the first copy
  // becomes the target.
  const int32_t at = indexOfLayerWithID(layerIDs.front());
  // With layers 1, 2, 3 and the list 2, 3, the insertion point is 1. The copies 4 and 5 go in at 1
  // + 0 and 1 + 1, giving 1, 4, 5, 2, 3; without the offset they would end up in reverse order.
  int32_t offset = 0;
  for (int id : layerIDs) {
    const Layer* source = find(id);
    __ZRImage* copy = nullptr;
    if (ZRImageCreateCopy(source->image, &copy) != 0) return kZRAllocationErr;
    // The copy takes pixels, name and display attributes. Masks and the smart flag are not carried
    // over, and mip levels are built again on demand.
    auto layer = std::make_unique<Layer>();
    layer->id = mNextLayerID++;
    layer->name = source->name;
    layer->visible = source->visible;
    layer->opacity = source->opacity;
    layer->blendMode = source->blendMode;
    layer->orientation = source->orientation;
    if (mNative)
      layer->native = ZRDocAddLayerParams(mNative, layer->name.toCFString(), ZRImageGetBounds(copy), false, 1, 0, at + offset);
    setLayerImage(*layer, copy);
    ZRImageRelease(copy);
    newLayerIDs.push_back(layer->id);
    mLayers.insert(mLayers.begin() + at + offset++, std::move(layer));
  }
  mTarget = newLayerIDs.front();
  mDirty = true;
  return 0;
}

int32_t FakeDoc::setDeferredDrawImage(__ZRImage*) { return unsupported("setDeferredDrawImage"); }
bool FakeDoc::isDrawingEnabled() { return mDrawing; }

// The counters count calls, not changes: enabling twice in a row adds two. The state itself is a
// plain flag without nesting, so one call to disable undoes any number of calls to enable.
void FakeDoc::setDrawingEnabled(bool enabled) {
  (enabled ? mDrawingEnabled : mDrawingDisabled)++;
  mDrawing = enabled;
}

bool FakeDoc::isScreenDrawingEnabled() { return mScreenDrawing; }
void FakeDoc::setScreenDrawingEnabled(bool enabled) { mScreenDrawing = enabled; }

int32_t FakeDoc::flatten(bool deleteSources, int32_t& newLayerID) {
  record(QStringLiteral("flatten"));
  newLayerID = -1;
  std::vector<Layer*> visible;
  for (auto& layer : mLayers)
    if (layer->visible) visible.push_back(layer.get());
  // Nothing visible to merge: the document stays as it is.
  if (visible.empty()) return kZRNoResultErr;
  __ZRImage* merged = nullptr;
  // The composite is made before any layer is removed, so a failure here leaves the layers as they
  // were.
  int32_t result = compositeOf(visible, false, merged);
  if (result != 0) return result;
  // Removes hidden layers as well, although they did not contribute to the composite. The pointers
  // collected in visible are dead after this loop.
  if (deleteSources)
    while (!mLayers.empty()) deleteLayer(mLayers.front()->id);
  ZRString name = TestKitZRString(QStringLiteral("Flattened"));
  // Index 0 puts the result on top when the sources are kept. The layer takes its own reference,
  // so the one from compositeOf is released whether or not the insertion succeeded.
  result = insertLayer(name, 0, merged, nullptr, newLayerID);
  ZRImageRelease(merged);
  if (result == 0) mTarget = newLayerID;
  return result;
}

// Ids must stay unique because find stops at the first match, so an id held by another layer is
// refused. Renaming a layer to its own id is allowed and succeeds.
int32_t FakeDoc::changeLayerID(int32_t layerID, int32_t newLayerID) {
  Layer* layer = find(layerID);
  if (!layer) return kZRNotFoundErr;
  if (newLayerID != layerID && find(newLayerID)) return kZRBadArgumentErr;
  layer->id = newLayerID;
  if (mTarget == layerID) mTarget = newLayerID;
  // Keeps later ids clear of the new one: if the next id was 4 and a layer becomes 10, the next
  // one handed out is 11. A smaller new id leaves the counter alone.
  mNextLayerID = std::max(mNextLayerID, newLayerID + 1);
  return 0;
}

HBXToolManager* FakeDoc::toolManager() { return mToolManager; }

// ---- Crop ----

void FakeDoc::initCropTool(HBXCropType type, bool) {
  record(QStringLiteral("initCropTool"));
  mCropType = type;
}

void FakeDoc::cancelCrop() { record(QStringLiteral("cancelCrop")); }
void FakeDoc::resetCropData() { record(QStringLiteral("resetCropData")); }

int32_t FakeDoc::cropDocument(HBXUndoStack* undoStack, ZRPreviewScene&, ZRPreviewScene&, HBXResizeInfo&,
                              HBXResizeInfo&, ZROrientation&, ZROrientation&) {
  // A missing undo stack is reported before the call is recorded, so such a call leaves no trace
  // in the record.
  if (!undoStack) return kZRBadArgumentErr;
  return unsupported("cropDocument");
}

ZROrientation FakeDoc::getLayerOrientation(int32_t layerID) {
  const Layer* layer = find(layerID);
  return layer ? layer->orientation : kIdentityOrientation;
}

void FakeDoc::setLayerOrientation(int32_t layerID, ZROrientation& orientation) {
  if (Layer* layer = find(layerID)) layer->orientation = orientation;
}

// ---- Layer order and names ----

int32_t FakeDoc::duplicateLayer(int32_t layerID, int32_t& newLayerID) {
  newLayerID = -1;
  std::deque<int> ids{layerID};
  std::deque<int> made;
  // A fresh list receives the ids, so its front is the new layer. It is read only on success, as
  // the list can be empty after an error.
  const int32_t result = duplicateLayers(ids, made);
  if (result == 0) newLayerID = made.front();
  return result;
}

QString FakeDoc::layerName(int32_t layerID) { return TestKitQString(layerNameZRString(layerID)); }

void FakeDoc::setLayerName(int32_t layerID, QString& name) {
  // The overload takes a non-const reference, so the converted name needs a variable of its own.
  ZRString converted = TestKitZRString(name);
  setLayerName(layerID, converted);
}

ZRString FakeDoc::layerNameZRString(int32_t layerID) {
  const Layer* layer = find(layerID);
  return layer ? layer->name : ZRString();
}

void FakeDoc::setLayerName(int32_t layerID, ZRString& name) {
  if (Layer* layer = find(layerID)) {
    layer->name = name;
    mDirty = true;
  }
}

void FakeDoc::moveLayer(int32_t layerID, int32_t toIndex) {
  const int32_t from = indexOfLayerWithID(layerID);
  if (from < 0) return;
  std::unique_ptr<Layer> layer = std::move(mLayers[static_cast<size_t>(from)]);
  mLayers.erase(mLayers.begin() + from);
  // The target index is read after the layer has been taken out, so the size is already one
  // smaller. In A, B, C, moving A to 1 gives B, A, C, and moving it to 9 is clamped to 2, the
  // bottom.
  const int32_t at = std::clamp(toIndex, 0, static_cast<int32_t>(mLayers.size()));
  mLayers.insert(mLayers.begin() + at, std::move(layer));
  if (mNative) ZRDocMoveLayer(mNative, from, at);
  mDirty = true;
}

int32_t FakeDoc::layerCount() { return static_cast<int32_t>(mLayers.size()); }

// Out of range gives 0, unlike the searches in the other direction, which give -1.
int32_t FakeDoc::layerIDAtIndex(int32_t index) {
  return index >= 0 && index < layerCount() ? mLayers[static_cast<size_t>(index)]->id : 0;
}

int32_t FakeDoc::indexOfLayerWithID(int32_t layerID) {
  for (size_t i = 0; i < mLayers.size(); ++i)
    if (mLayers[i]->id == layerID) return static_cast<int32_t>(i);
  return -1;
}

bool FakeDoc::isLayerSmart(int32_t layerID) {
  const Layer* layer = find(layerID);
  return layer && layer->smart;
}

// ---- Masks ----

int32_t FakeDoc::makeMask(int32_t layerID, HBXMaskType type, __ZRImage* image, int32_t& maskID, bool flag) {
  maskID = -1;
  Layer* layer = find(layerID);
  if (!layer) return kZRNotFoundErr;
  for (Mask& mask : layer->masks) {
    if (mask.type != type) continue;
    if (image) {
      // Retained first, because the given image may be the very one the mask already holds.
      ZRImageRetain(image);
      ZRImageRelease(mask.image);
      mask.image = image;
    }
    maskID = mask.id;
    return 0;
  }
  // Without an image, the mask gets a single plane covering the layer's bounds, not the canvas.
  __ZRImage* own = image ? ZRImageRetain(image) : createImage(ZRImageGetBounds(layer->image), 1, false);
  if (!own) return kZRAllocationErr;
  layer->masks.push_back(Mask{mNextMaskID++, type, own, flag});
  maskID = layer->masks.back().id;
  mDirty = true;
  return 0;
}

bool FakeDoc::isTrimask(int32_t layerID, int32_t maskID) {
  Layer* layer = find(layerID);
  const Mask* mask = layer ? findMask(*layer, maskID) : nullptr;
  return mask && mask->trimask;
}

int32_t FakeDoc::changeMaskID(int32_t layerID, int32_t maskID, int32_t newMaskID) {
  Layer* layer = find(layerID);
  Mask* mask = layer ? findMask(*layer, maskID) : nullptr;
  if (!mask) return kZRNotFoundErr;
  mask->id = newMaskID;
  // As with layer ids, the counter moves past the new id so that makeMask does not hand it out
  // again.
  mNextMaskID = std::max(mNextMaskID, newMaskID + 1);
  return 0;
}

int32_t FakeDoc::maskPixels(int32_t layerID, int32_t maskID, int32_t mipLevel, HBXPixelOption option,
                            __ZRImage*& image) {
  image = nullptr;
  Layer* layer = find(layerID);
  Mask* mask = layer ? findMask(*layer, maskID) : nullptr;
  if (!mask) return -1;
  if (mipLevel != 0) return unsupported("maskPixels at a mip level");
  // Here the caller receives a new image to release. For other options the mask's own image is
  // lent and must not be released, so the option decides who owns the result.
  if (option == kHBXPixelOptionCopy) return ZRImageCreateCopy(mask->image, &image);
  image = mask->image;
  if (option == kHBXPixelOptionWrite) mDirty = true;
  return 0;
}

int32_t FakeDoc::createCompositeMask(int32_t, int32_t, ZRRect, __ZRImage*& image) {
  image = nullptr;
  return unsupported("createCompositeMask");
}

// Only a mask of type kHBXMaskTypeBug would need flattening. A layer without one has nothing to do
// and succeeds; with one, the call is unsupported.
int32_t FakeDoc::flattenMasksForLayer(int32_t layerID) {
  Layer* layer = find(layerID);
  if (!layer) return kZRBadArgumentErr;
  return maskWithType(layerID, kHBXMaskTypeBug) < 0 ? 0 : unsupported("flattenMasksForLayer");
}

int32_t FakeDoc::flattenMasksForAllLayers() {
  for (auto& layer : mLayers) {
    const int32_t result = flattenMasksForLayer(layer->id);
    if (result != 0) return result;
  }
  return 0;
}

// Nobody is asked: the call is recorded and true comes back at once, so code waiting on the answer
// carries on.
bool FakeDoc::burnBugMasksPrompt(HBXBurnBugMaskReason) {
  record(QStringLiteral("burnBugMasksPrompt"));
  return true;
}

// Removing a type the layer does not have still succeeds, but leaves the dirty flag as it was.
// Only an unknown layer is an error.
int32_t FakeDoc::removeMask(int32_t layerID, HBXMaskType type) {
  Layer* layer = find(layerID);
  if (!layer) return -1;
  auto mask = std::find_if(layer->masks.begin(), layer->masks.end(), [type](const Mask& m) { return m.type == type; });
  if (mask != layer->masks.end()) {
    ZRImageRelease(mask->image);
    layer->masks.erase(mask);
    mDirty = true;
  }
  return 0;
}

int32_t FakeDoc::removeAllMasks(int32_t layerID) {
  Layer* layer = find(layerID);
  if (!layer) return -1;
  for (Mask& mask : layer->masks) ZRImageRelease(mask.image);
  layer->masks.clear();
  mDirty = true;
  return 0;
}

int32_t FakeDoc::invertAllMasksForLayer(int32_t, bool) { return unsupported("invertAllMasksForLayer"); }

int32_t FakeDoc::createRGBLayerMask(int32_t, int32_t, __ZRImage*& image) {
  image = nullptr;
  return unsupported("createRGBLayerMask");
}

QList<int> FakeDoc::masks(int32_t layerID) {
  QList<int> ids;
  if (const Layer* layer = find(layerID))
    for (const Mask& mask : layer->masks) ids.append(mask.id);
  return ids;
}

std::deque<int> FakeDoc::masksToDeque(int32_t layerID) {
  const QList<int> ids = masks(layerID);
  return std::deque<int>(ids.begin(), ids.end());
}

// An unknown layer or mask gives -1, so callers should check for that before treating the result
// as a type.
HBXMaskType FakeDoc::maskType(int32_t layerID, int32_t maskID) {
  Layer* layer = find(layerID);
  const Mask* mask = layer ? findMask(*layer, maskID) : nullptr;
  return mask ? mask->type : -1;
}

int32_t FakeDoc::maskWithType(int32_t layerID, HBXMaskType type) {
  if (const Layer* layer = find(layerID))
    for (const Mask& mask : layer->masks)
      if (mask.type == type) return mask.id;
  return -1;
}

// ---- Layer group and composites ----

int32_t FakeDoc::layerGroupOpacity() { return 100; }
ZRBlendMode FakeDoc::layerGroupBlendMode() { return kZRBlendModeNormal; }
__ZRImage* FakeDoc::layerGroupBrushMaskImage(int32_t) { return nullptr; }
__ZRImage* FakeDoc::layerGroupBugMaskImage(int32_t) { return nullptr; }
__ZRImage* FakeDoc::createLayerGroupCompositeMaskImage(int32_t) { return nullptr; }

// Blends the given layers, listed top first, into a new four-plane image of canvas size, which the
// caller releases. Opacity and the images' own transparency are applied; visibility, blend mode,
// masks and orientation are not read, so choosing the layers is up to the caller.
int32_t FakeDoc::compositeOf(const std::vector<Layer*>& layers, bool whiteBackground, __ZRImage*& image) {
  image = nullptr;
  const int32_t w = mCanvas.width, h = mCanvas.height;
  // The canvas in doubles, 0 .. 1: colour and transparency of each pixel.
  std::vector<double> out(static_cast<size_t>(w) * h * 4, whiteBackground ? 1.0 : 0.0);
  // Scale and sample size both follow the document's depth: 16 bits means two bytes per sample up
  // to 65535, otherwise the maximum is 255. Layer images are read with the same sample size, so
  // they need the document's depth.
  const double maximum = mDepth == 16 ? 65535.0 : 255.0;
  const int32_t bytes = mDepth / 8;
  // Bottom first: the layers are listed top first.
  for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
    const Layer* layer = *it;
    const ZRRect bounds = ZRImageGetBounds(layer->image);
    const ZRRect area = Intersection(bounds, mCanvas);
    // A layer wholly outside the canvas contributes nothing, and skipping it avoids reading an
    // empty row.
    if (area.width <= 0 || area.height <= 0) continue;
    const int32_t planes = ZRImageGetNumPlanes(layer->image);
    const bool transparent = ZRImageGetTransparency(layer->image) != 0;
    std::vector<uint8_t> row(static_cast<size_t>(area.width) * planes * bytes);
    for (int32_t y = area.y; y < area.y + area.height; ++y) {
      // One row is read at a time with the planes interleaved, in the image's own coordinates,
      // which need not start at 0.
      const int32_t result = ZRImageRead2(layer->image, ZRRect{area.x, y, area.width, 1}, 0, planes - 1, row.data(),
                                          static_cast<int32_t>(row.size()), 0);
      if (result != 0) return result;
      for (int32_t x = 0; x < area.width; ++x) {
        auto sample = [&](int32_t plane) {
          const size_t at = (static_cast<size_t>(x) * planes + plane) * bytes;
          // Two-byte samples are put together low byte first, matching the order in which the
          // result is written further down.
          const double value = bytes == 2 ? static_cast<double>(row[at] | (row[at + 1] << 8)) : row[at];
          return value / maximum;
        };
        const int32_t colours = transparent ? planes - 1 : planes;
        // Transparency, when present, is the last plane, and the opacity in percent scales it. An
        // opaque image at opacity 50 gives 0.5.
        const double a = (transparent ? sample(planes - 1) : 1.0) * layer->opacity / 100.0;
        // Subtracting the canvas origin turns document coordinates into an index in the buffer,
        // four values per pixel.
        double* d = &out[(static_cast<size_t>(y - mCanvas.y) * w + (area.x + x - mCanvas.x)) * 4];
        // Source-over blending with colours not multiplied by alpha. Pure red at 50 percent over
        // opaque white has a = 0.5 and outA = 1, so red stays 1 and green and blue become 0 * 0.5
        // + 1 * 0.5 = 0.5.
        const double outA = a + d[3] * (1.0 - a);
        for (int32_t c = 0; c < 3; ++c) {
          // Limiting the plane index repeats the single plane of a gray image for red, green and
          // blue, and keeps the transparency plane from being read as a colour.
          const double s = sample(std::min(c, colours - 1));
          // The old alpha d[3] is still needed for all three colours, so it is overwritten only
          // after this loop. The test avoids dividing by zero where both layer and backdrop are
          // fully transparent.
          d[c] = outA > 0 ? (s * a + d[c] * d[3] * (1.0 - a)) / outA : 0.0;
        }
        d[3] = outA;
      }
    }
  }
  __ZRImage* made = nullptr;
  int32_t result = ZRImageCreateWithParams2(mCanvas, mDepth, 4, kZRColorSpaceRGB, 1, 0, &made);
  if (result != 0) return result;
  std::vector<uint8_t> row(static_cast<size_t>(w) * 4 * bytes);
  for (int32_t y = 0; result == 0 && y < h; ++y) {
    for (int32_t x = 0; x < w * 4; ++x) {
      // Adding a half before truncating rounds to nearest: 0.5 at 8 bits is 127.5 + 0.5, stored as
      // 128. Blending keeps values within 0 to 1, so the result fits the sample.
      const auto value = static_cast<uint32_t>(out[static_cast<size_t>(y) * w * 4 + x] * maximum + 0.5);
      if (bytes == 2) {
        row[static_cast<size_t>(x) * 2] = static_cast<uint8_t>(value & 0xFF);
        row[static_cast<size_t>(x) * 2 + 1] = static_cast<uint8_t>(value >> 8);
      } else {
        row[static_cast<size_t>(x)] = static_cast<uint8_t>(value);
      }
    }
    result = ZRImageWrite2(made, ZRRect{mCanvas.x, mCanvas.y + y, w, 1}, 0, 3, row.data(), static_cast<int32_t>(row.size()), 0);
  }
  // A failed write ends the loop above, and the half-written image is released here, so the caller
  // gets either a full image or null.
  if (result != 0) {
    ZRImageRelease(made);
    return result;
  }
  image = made;
  return 0;
}

int32_t FakeDoc::createImageForLayers(QList<int>& layerIDs, int32_t mipLevel, HBXCreateImageForLayersFlags flags,
                                      __ZRImage*& image) {
  std::deque<int> ids(layerIDs.begin(), layerIDs.end());
  return createImageForLayers(ids, mipLevel, flags, image);
}

int32_t FakeDoc::createImageForLayers(std::deque<int>& layerIDs, int32_t mipLevel, HBXCreateImageForLayersFlags flags,
                                      __ZRImage*& image) {
  record(QStringLiteral("createImageForLayers"));
  image = nullptr;
  if (mipLevel != 0) return unsupported("createImageForLayers at a mip level");
  // The listed layers in the document's order, whether shown or not.
  std::vector<Layer*> listed;
  // Walking the document rather than the request gives the top-first order compositeOf expects. An
  // id listed twice counts once and unknown ids are skipped; it is an error only if no layer
  // matches.
  for (auto& layer : mLayers)
    if (std::find(layerIDs.begin(), layerIDs.end(), layer->id) != layerIDs.end()) listed.push_back(layer.get());
  if (listed.empty()) return kZRNotFoundErr;
  return compositeOf(listed, (flags & kHBXCreateImageWhiteBackground) != 0, image);
}

// ---- Points, tiles and transforms ----

ZRPoint FakeDoc::previewToLocalPoint(ZRPoint point) { return point; }
ZRPoint FakeDoc::previewToImagePoint(ZRPoint point) { return point; }
ZRPoint FakeDoc::localToCanvasPoint(ZRPoint point) { return point; }
ZRPoint FakeDoc::imageToLocalPoint(ZRPoint point) { return point; }
MavrelPreviewWidget* FakeDoc::previewWidget() { return nullptr; }
bool FakeDoc::isPreviewerThreaded() { return false; }

int32_t FakeDoc::layerIntersectionWithCanvasRect(int32_t layerID, ZRRect canvasRect, int32_t mipLevel,
                                                 QList<HBXTileRect>& tiles) {
  std::deque<HBXTileRect> found;
  const int32_t result = layerIntersectionWithCanvasRect(layerID, canvasRect, mipLevel, found);
  for (const HBXTileRect& tile : found) tiles.append(tile);
  return result;
}

// Finds the 512-pixel tiles of the layer that the canvas rectangle touches and appends them row by
// row. Tiles already in the list are kept, so callers wanting only new ones pass an empty list.
int32_t FakeDoc::layerIntersectionWithCanvasRect(int32_t layerID, ZRRect canvasRect, int32_t mipLevel,
                                                 std::deque<HBXTileRect>& tiles) {
  const Layer* layer = find(layerID);
  if (!layer) return kZRNotFoundErr;
  // Layers keep the identity orientation here, so the canvas rectangle maps straight onto
  // the layer's image at the mip level.
  const ZRRect area = Intersection(ScaleToMip(canvasRect, mipLevel), layerBoundsAtMip(layerID, mipLevel));
  // No overlap is an ordinary result: 0 is returned and no tiles are added.
  if (area.width <= 0 || area.height <= 0) return 0;
  const int32_t firstColumn = std::max(0, area.x / kTileSize);
  // The right edge is exclusive, so it is rounded up to whole tiles and one is taken off. An area
  // from 500 to 600 gives columns 0 to 1, since (600 + 511) / 512 - 1 is 1; an area ending exactly
  // at 512 stays in column 0.
  const int32_t lastColumn = std::max(0, (area.x + area.width + kTileSize - 1) / kTileSize - 1);
  const int32_t firstRow = std::max(0, area.y / kTileSize);
  const int32_t lastRow = std::max(0, (area.y + area.height + kTileSize - 1) / kTileSize - 1);
  // Tiles lie on a fixed grid starting at 0 and keep their full size, so those at the border can
  // reach beyond the layer. Column 1 starts at 512 even if the area begins at 600.
  for (int32_t row = firstRow; row <= lastRow; ++row)
    for (int32_t column = firstColumn; column <= lastColumn; ++column)
      tiles.push_back(HBXTileRect{column, row, column * kTileSize, row * kTileSize, kTileSize, kTileSize});
  return 0;
}

ZRPoint FakeDoc::layerToCanvasPoint(int32_t, ZRPoint point) { return point; }
ZRPoint FakeDoc::canvasToLayerPoint(int32_t, ZRPoint point) { return point; }
ZRRect FakeDoc::canvasRect() { return mCanvas; }
ZRAffineTransform FakeDoc::layerImageCurrentTransform(int32_t) { return ZRAffineTransformIdentity(); }
ZRAffineTransform FakeDoc::layerMaskCurrentTransform(int32_t, int32_t) { return ZRAffineTransformIdentity(); }

// ---- Overlays, layer filters, thumbnails ----

int32_t FakeDoc::createCustomOverlay(void** overlay) {
  if (overlay) *overlay = nullptr;
  record(QStringLiteral("createCustomOverlay"));
  return -1;
}

int32_t FakeDoc::registerOverlay(HBXOverlay*, void (*)(ZRMessageParams*), void*) {
  return unsupported("registerOverlay");
}

int32_t FakeDoc::unregisterOverlay(HBXOverlay*, void (*)(ZRMessageParams*), void*) {
  return unsupported("unregisterOverlay");
}

// Neither receiver nor slot is stored, so the filter is never called; success only says that the
// layer exists.
int32_t FakeDoc::registerLayerFilter(int32_t layerID, QObject*, const char*) {
  record(QStringLiteral("registerLayerFilter"));
  return find(layerID) ? 0 : -1;
}

int32_t FakeDoc::unregisterLayerFilter(int32_t layerID, QObject*, const char*) {
  record(QStringLiteral("unregisterLayerFilter"));
  return find(layerID) ? 0 : -1;
}

__ZRImage* FakeDoc::canvasThumbnail(int32_t, ZRSize, __ZRImage*, __ZRImage*) { return nullptr; }

int32_t FakeDoc::CreateThumbnailImage(ZRSize, __ZRImage*, __ZRImage** thumbnail) {
  if (thumbnail) *thumbnail = nullptr;
  return unsupported("CreateThumbnailImage");
}

bool FakeDoc::showDebugMenu() { return mShowDebugMenu; }
void FakeDoc::debugOnlyFlushVRAM() { record(QStringLiteral("debugOnlyFlushVRAM")); }
ZRCoreView* FakeDoc::previewWidget2() { return previewWidget2Object; }
ZRCoreViewController* FakeDoc::viewController() { return mViewController; }
// Stores the pointer without taking ownership: viewController returns it as it was set, and the
// destructor does not touch it.
void FakeDoc::setViewController(ZRCoreViewController* controller) { mViewController = controller; }
