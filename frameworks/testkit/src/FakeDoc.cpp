#include <TestKit/FakeDoc.h>

#include "TestKitStrings.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>

#include <algorithm>
#include <cmath>

struct FakeDoc::Mask {
  int32_t id;
  HBXMaskType type;
  __ZRImage* image;  // retained
  bool trimask;
};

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

  ~Layer() {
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
  const double mag = std::ldexp(1.0, -mipLevel);
  return ZRRect{static_cast<int32_t>(std::round(bounds.x * mag)), static_cast<int32_t>(std::round(bounds.y * mag)),
                static_cast<int32_t>(bounds.width * mag + 0.5), static_cast<int32_t>(bounds.height * mag + 0.5)};
}

ZRRect Intersection(ZRRect a, ZRRect b) {
  const int32_t left = std::max(a.x, b.x);
  const int32_t top = std::max(a.y, b.y);
  const int32_t right = std::min(a.x + a.width, b.x + b.width);
  const int32_t bottom = std::min(a.y + a.height, b.y + b.height);
  return right > left && bottom > top ? ZRRect{left, top, right - left, bottom - top} : ZRRect{0, 0, 0, 0};
}

}  // namespace

FakeDoc::FakeDoc(ZRRect canvas, int32_t depth, int32_t planes) : mCanvas(canvas), mDepth(depth), mPlanes(planes) {}

FakeDoc::~FakeDoc() = default;

FakeDoc::Layer* FakeDoc::find(int32_t layerID) {
  for (auto& layer : mLayers)
    if (layer->id == layerID) return layer.get();
  return nullptr;
}

FakeDoc::Mask* FakeDoc::findMask(Layer& layer, int32_t maskID) {
  for (Mask& mask : layer.masks)
    if (mask.id == maskID) return &mask;
  return nullptr;
}

int32_t FakeDoc::unsupported(const char* call) {
  record(QString::fromLatin1(call));
  return kZRNotSupportedErr;
}

__ZRImage* FakeDoc::createImage(ZRRect bounds, int32_t planes, bool transparent) {
  __ZRImage* image = nullptr;
  if (ZRImageCreateWithParams2(bounds, mDepth, planes, 0, transparent ? 1 : 0, 0, &image) != 0) return nullptr;
  return image;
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

int32_t FakeDoc::lensData(HBXLensData& data) {
  if (!mHasLensData) return kZRNotFoundErr;
  data = mLensData;
  return 0;
}

__ZRDoc* FakeDoc::nativeDoc() { return nullptr; }
CImageDocRawData* FakeDoc::rawData() const { return nullptr; }
bool FakeDoc::stagedForGPU() const { return false; }

// ---- Size ----

int32_t FakeDoc::resizeImage(ZRSize, double) { return unsupported("resizeImage"); }
int32_t FakeDoc::cropImage(ZRRect) { return unsupported("cropImage"); }
int32_t FakeDoc::resizeCanvas(ZRRect&, ZRResizeMode, HBXResizeOptions) { return unsupported("resizeCanvas"); }

// ---- Preview content ----

void FakeDoc::setMaskMode(ZRPreviewContentMode mode, ZRPreviewDisplayModeFacet, bool) {
  record(QStringLiteral("setMaskMode"));
  mMaskMode = mode;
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
bool FakeDoc::registerZoomStopChanged(QObject*, const char*) { return false; }
bool FakeDoc::unregisterZoomStopChanged(QObject*, const char*) { return false; }
bool FakeDoc::registerZoomFill(QObject*, const char*) { return false; }
bool FakeDoc::unregisterZoomFill(QObject*, const char*) { return false; }

// ---- Layer attributes ----

void FakeDoc::setLayerVisible(int32_t layerID, bool visible, ZRPreviewDisplayModeFacet) {
  if (Layer* layer = find(layerID)) layer->visible = visible;
}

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

void FakeDoc::setTargetLayer(int32_t layerID) {
  if (find(layerID)) mTarget = layerID;
}

// ---- Pixels ----

int32_t FakeDoc::layerPixels(int32_t layerID, int32_t mipLevel, HBXPixelOption option, __ZRImage*& image) {
  return layerPixels2(layerID, mipLevel, option, 0, image);
}

int32_t FakeDoc::layerPixels2(int32_t layerID, int32_t mipLevel, HBXPixelOption option, ZRDatasourceFlag,
                              __ZRImage*& image) {
  image = nullptr;
  Layer* layer = find(layerID);
  if (!layer) return -1;
  // Only full-size images are modelled.
  if (mipLevel != 0) return unsupported("layerPixels at a mip level");
  image = layer->image;
  if (option == kHBXPixelOptionWrite) mDirty = true;
  return 0;
}

int32_t FakeDoc::mipMapLevel(HBXPreviewPart part) { return part == kHBXPreviewPartMain || part == kHBXPreviewPartSecond ? 0 : -1; }
float FakeDoc::screenMag() { return 0.0f; }
float FakeDoc::minMag() { return 0.0f; }
float FakeDoc::maxMag() { return 0.0f; }

int32_t FakeDoc::previewPixels(int32_t, ZRPreviewDisplayModeFacet, bool, __ZRImage*& image) {
  image = nullptr;
  return unsupported("previewPixels");
}

void FakeDoc::setDocDirty(bool dirty) { mDirty = dirty; }
HBXUndoStack* FakeDoc::undoStack() { return &mUndoStack; }

int32_t FakeDoc::layerRectToCanvasRect(int32_t layerID, ZRRect&) { return find(layerID) ? 0 : -1; }
void FakeDoc::invalidateCanvasRect(const ZRRect&) { record(QStringLiteral("invalidateCanvasRect")); }
void FakeDoc::invalidateLayerImageRect(int32_t, ZRRect&) { record(QStringLiteral("invalidateLayerImageRect")); }
void FakeDoc::invalidateLayerMaskRect(int32_t, int32_t, ZRRect&) { record(QStringLiteral("invalidateLayerMaskRect")); }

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
  __ZRImage* own = image ? ZRImageRetain(image) : createImage(bounds ? *bounds : mCanvas, mPlanes, true);
  if (!own) return kZRAllocationErr;
  auto layer = std::make_unique<Layer>();
  layer->id = mNextLayerID++;
  layer->name = name;
  layer->image = own;
  const int32_t at = std::clamp(index, 0, static_cast<int32_t>(mLayers.size()));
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
  if (!image) return kZRBadArgumentErr;
  ZRImageRetain(image);
  ZRImageRelease(layer->image);
  layer->image = image;
  mDirty = true;
  return 0;
}

int32_t FakeDoc::deleteLayer(int32_t layerID) {
  const int32_t index = indexOfLayerWithID(layerID);
  if (index < 0) return -1;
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
  for (int id : made) newLayerIDs.append(id);
  return result;
}

int32_t FakeDoc::mergeLayers(std::deque<int>&, bool, int32_t& newLayerID) {
  newLayerID = -1;
  return unsupported("mergeLayers");
}

int32_t FakeDoc::duplicateLayers(std::deque<int>& layerIDs, std::deque<int>& newLayerIDs) {
  if (layerIDs.empty()) return kZRBadArgumentErr;
  for (int id : layerIDs)
    if (!find(id)) return -1;
  // The copies go above the first listed layer, in the listed order, and the first copy
  // becomes the target.
  const int32_t at = indexOfLayerWithID(layerIDs.front());
  int32_t offset = 0;
  for (int id : layerIDs) {
    const Layer* source = find(id);
    __ZRImage* copy = nullptr;
    if (ZRImageCreateCopy(source->image, &copy) != 0) return kZRAllocationErr;
    auto layer = std::make_unique<Layer>();
    layer->id = mNextLayerID++;
    layer->name = source->name;
    layer->visible = source->visible;
    layer->opacity = source->opacity;
    layer->blendMode = source->blendMode;
    layer->orientation = source->orientation;
    layer->image = copy;
    newLayerIDs.push_back(layer->id);
    mLayers.insert(mLayers.begin() + at + offset++, std::move(layer));
  }
  mTarget = newLayerIDs.front();
  mDirty = true;
  return 0;
}

int32_t FakeDoc::setDeferredDrawImage(__ZRImage*) { return unsupported("setDeferredDrawImage"); }
bool FakeDoc::isDrawingEnabled() { return mDrawing; }

void FakeDoc::setDrawingEnabled(bool enabled) {
  (enabled ? mDrawingEnabled : mDrawingDisabled)++;
  mDrawing = enabled;
}

bool FakeDoc::isScreenDrawingEnabled() { return mScreenDrawing; }
void FakeDoc::setScreenDrawingEnabled(bool enabled) { mScreenDrawing = enabled; }

int32_t FakeDoc::flatten(bool, int32_t& newLayerID) {
  newLayerID = -1;
  return unsupported("flatten");
}

int32_t FakeDoc::changeLayerID(int32_t layerID, int32_t newLayerID) {
  Layer* layer = find(layerID);
  if (!layer) return kZRNotFoundErr;
  if (newLayerID != layerID && find(newLayerID)) return kZRBadArgumentErr;
  layer->id = newLayerID;
  if (mTarget == layerID) mTarget = newLayerID;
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
  const int32_t result = duplicateLayers(ids, made);
  if (result == 0) newLayerID = made.front();
  return result;
}

QString FakeDoc::layerName(int32_t layerID) { return TestKitQString(layerNameZRString(layerID)); }

void FakeDoc::setLayerName(int32_t layerID, QString& name) {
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
  const int32_t at = std::clamp(toIndex, 0, static_cast<int32_t>(mLayers.size()));
  mLayers.insert(mLayers.begin() + at, std::move(layer));
  mDirty = true;
}

int32_t FakeDoc::layerCount() { return static_cast<int32_t>(mLayers.size()); }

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
      ZRImageRetain(image);
      ZRImageRelease(mask.image);
      mask.image = image;
    }
    maskID = mask.id;
    return 0;
  }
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
  if (option == kHBXPixelOptionCopy) return ZRImageCreateCopy(mask->image, &image);
  image = mask->image;
  if (option == kHBXPixelOptionWrite) mDirty = true;
  return 0;
}

int32_t FakeDoc::createCompositeMask(int32_t, int32_t, ZRRect, __ZRImage*& image) {
  image = nullptr;
  return unsupported("createCompositeMask");
}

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

bool FakeDoc::burnBugMasksPrompt(HBXBurnBugMaskReason) {
  record(QStringLiteral("burnBugMasksPrompt"));
  return true;
}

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

int32_t FakeDoc::createImageForLayers(QList<int>&, int32_t, HBXCreateImageForLayersFlags, __ZRImage*& image) {
  image = nullptr;
  return unsupported("createImageForLayers");
}

int32_t FakeDoc::createImageForLayers(std::deque<int>&, int32_t, HBXCreateImageForLayersFlags, __ZRImage*& image) {
  image = nullptr;
  return unsupported("createImageForLayers");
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

int32_t FakeDoc::layerIntersectionWithCanvasRect(int32_t layerID, ZRRect canvasRect, int32_t mipLevel,
                                                 std::deque<HBXTileRect>& tiles) {
  const Layer* layer = find(layerID);
  if (!layer) return kZRNotFoundErr;
  // Layers keep the identity orientation here, so the canvas rectangle maps straight onto
  // the layer's image at the mip level.
  const ZRRect area = Intersection(ScaleToMip(canvasRect, mipLevel), layerBoundsAtMip(layerID, mipLevel));
  if (area.width <= 0 || area.height <= 0) return 0;
  const int32_t firstColumn = std::max(0, area.x / kTileSize);
  const int32_t lastColumn = std::max(0, (area.x + area.width + kTileSize - 1) / kTileSize - 1);
  const int32_t firstRow = std::max(0, area.y / kTileSize);
  const int32_t lastRow = std::max(0, (area.y + area.height + kTileSize - 1) / kTileSize - 1);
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
ZRCoreView* FakeDoc::previewWidget2() { return nullptr; }
ZRCoreViewController* FakeDoc::viewController() { return mViewController; }
void FakeDoc::setViewController(ZRCoreViewController* controller) { mViewController = controller; }
