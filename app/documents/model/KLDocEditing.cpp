// The document's interface operations beyond the object itself: previewer access, layer
// attributes, and the editing side. The rest of the editing side lives in KLDocLayerOps,
// KLDocLayerGroup and KLDocPixels; mask edits are KLDocMasks', smart layers
// KLDocSmartLayers', layer transforms KLDocLayerTransforms' and canvas edits KLDocCanvas';
// saving is KLDocSaver's, and draw messages, overlays and zoom are KLDocDrawing's.
#include "KLDoc.h"
#include "KLDocMaskBugTool.h"
#include "KLDocToolManager.h"

#include "KLEmitter.h"
#include "KLLayer.h"
#include "KLMask.h"
#include "KLPreviewWidget.h"
#include "KLRefineMaskMgr.h"
#include "KLUtils.h"
#include "ZRImageDataSource.h"

#include <HBX/HBXToolCtrlrBase.h>
#include <ZREffects/ZREffectsRetouch.h>
#include <ZRImaging/ZRPreviewLayer.h>
#include <ZRImaging/ZRPreviewMask.h>
#include <ZRImaging/ZRPreviewModel.h>
#include <ZRImaging/ZRPreviewView.h>
#include <ZRQtView/ZRCoreViewController.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRDocument/ZRLayer.h>

#include <QCoreApplication>
#include <QThread>

#include <cmath>


// The old previewer composes the canvas at a mip level as a facet shows it (the flag applies
// the facet's content mode); the core view composes nothing outside its renders.
int32_t KLDoc::previewPixels(int32_t mipLevel, ZRPreviewDisplayModeFacet facet, bool flag, __ZRImage*& image) {
  image = nullptr;
  if (mPreviewerKind == kHBXPreviewerCoreView) return kZRNotSupportedErr;
  if (mPreviewerKind != kHBXPreviewerOld) return 0;
  KLPreviewWidget* widget = mPreviewWidget.data();
  if (widget == nullptr) {
    ZRLogUTF8("KLDoc::previewPixels: the document has no preview\n");
    return kZRObjectNotObtainedErr;
  }
  return ZRPreviewViewCreateCompositeImage(widget->imagingViewRef(), mipLevel, facet,
                                           flag ? kZRPreviewCompositeContentMode : 0, &image);
}

// The old previewer's facets each show a content mode: the image, or the target layer's
// mask in grey, as an overlay or as the clipping view.
void KLDoc::setMaskMode(ZRPreviewContentMode mode, ZRPreviewDisplayModeFacet facets, bool notify) {
  KLPreviewWidget* widget = mPreviewWidget.data();
  if (mPreviewerKind != kHBXPreviewerOld || widget == nullptr) return;
  __ZRPreviewView* view = widget->imagingViewRef();
  bool changed = false;
  ZRPreviewContentMode last = 0;
  for (ZRPreviewDisplayModeFacet facet = 1; facet <= 16; facet <<= 1) {
    if ((facets & facet) == 0) continue;
    last = ZRPreviewViewGetContentMode(view, facet);
    changed |= last != mode;
    ZRPreviewViewSetContentMode(view, mode, facet);
  }
  if (notify && (changed || last == ZRFourCharCode("cmSN"))) {
    widget->refreshAndNotifyImagingSceneChanged();
    mServices.emitter().emitShowMaskModeChanged(mode, facets);
  }
}

ZRPreviewContentMode KLDoc::maskMode(ZRPreviewDisplayModeFacet facet) {
  KLPreviewWidget* widget = mPreviewWidget.data();
  if (mPreviewerKind != kHBXPreviewerOld || widget == nullptr) return 0;
  return ZRPreviewViewGetContentMode(widget->imagingViewRef(), facet);
}

bool KLDoc::isDrawingEnabled() { return mPreviewModel == nullptr || ZRPreviewModelIsDrawingEnabled(mPreviewModel); }
void KLDoc::setDrawingEnabled(bool enabled) {
  if (mPreviewModel != nullptr) ZRPreviewModelSetDrawingEnabled(mPreviewModel, enabled);
}
bool KLDoc::isScreenDrawingEnabled() {
  return mPreviewModel == nullptr || ZRPreviewModelIsScreenDrawingEnabled(mPreviewModel);
}
void KLDoc::setScreenDrawingEnabled(bool enabled) {
  if (mPreviewModel != nullptr) ZRPreviewModelSetScreenDrawingEnabled(mPreviewModel, enabled);
}

int32_t KLDoc::setDeferredDrawImage(__ZRImage* image) {
  __ZRPreviewModel* model = ZRPreviewModelCurrentModel();
  if (model == nullptr) return -1;
  ZRPreviewModelRetain(model);
  const int32_t result = ZRPreviewModelSetDeferredDrawImage(model, image);
  ZRPreviewModelRelease(model);
  return result;
}

void KLDoc::startBusyWaitCursor(int32_t milliseconds) {
  if (mToolManager != nullptr) mToolManager->StartBusyWaitCursor(milliseconds);
}
void KLDoc::setBusyWaitCursorLocked(bool locked) {
  if (mToolManager != nullptr) mToolManager->SetBusyWaitCursorLocked(locked);
}
void KLDoc::stopBusyWaitCursor() {
  if (mToolManager != nullptr) mToolManager->StopBusyWaitCursor();
}

// ---- Layer attributes ----------------------------------------------------------------------------

void KLDoc::setLayerVisible(int32_t layerID, bool visible, ZRPreviewDisplayModeFacet facet) {
  if (KLLayer* layer = layerWithID(layerID)) {
    layer->SetIsVisible(visible, facet, false);
    mDirty = 1;
  }
}

bool KLDoc::layerVisible(int32_t layerID, ZRPreviewDisplayModeFacet facet) {
  KLLayer* layer = layerWithID(layerID);
  return layer != nullptr && layer->IsVisible(facet);
}

void KLDoc::setLayerBlendMode(int32_t layerID, ZRBlendMode mode) {
  if (KLLayer* layer = layerWithID(layerID)) {
    layer->SetBlendMode(mode, false);
    mDirty = 1;
  }
}

ZRBlendMode KLDoc::layerBlendMode(int32_t layerID) {
  KLLayer* layer = layerWithID(layerID);
  return layer != nullptr ? layer->GetBlendMode() : 0;
}

void KLDoc::setLayerOpacity(int32_t layerID, int32_t opacity, ZRPreviewDisplayModeFacet facet) {
  if (KLLayer* layer = layerWithID(layerID)) {
    layer->SetOpacity(opacity, facet, false);
    mDirty = 1;
  }
}

int32_t KLDoc::layerOpacity(int32_t layerID, ZRPreviewDisplayModeFacet facet) {
  KLLayer* layer = layerWithID(layerID);
  return layer != nullptr ? layer->GetOpacity(facet) : 0;
}

QString KLDoc::layerName(int32_t layerID) {
  KLLayer* layer = layerWithID(layerID);
  return layer != nullptr ? ZRQtStringUtils::createQStringFromCFStringRef(layer->LayerName()) : QString();
}

ZRString KLDoc::layerNameZRString(int32_t layerID) {
  KLLayer* layer = layerWithID(layerID);
  return layer != nullptr && layer->LayerName() != nullptr ? ZRString(layer->LayerName()) : ZRString();
}

void KLDoc::setLayerName(int32_t layerID, QString& name) {
  ZRString text = ZRQtStringUtils::createZRStringFromQString(name);
  setLayerName(layerID, text);
}

void KLDoc::setLayerName(int32_t layerID, ZRString& name) {
  KLLayer* layer = layerWithID(layerID);
  if (layer == nullptr) return;
  layer->SetLayerName(name.toCFString());
  mDirty = 1;
}

bool KLDoc::isLayerSmart(int32_t layerID) {
  KLLayer* layer = layerWithID(layerID);
  return layer != nullptr && layer->isSmart();
}

int32_t KLDoc::changeLayerID(int32_t layerID, int32_t newLayerID) {
  KLLayer* layer = layerWithID(layerID);
  if (layer == nullptr) return kZRNotFoundErr;
  layer->SetLayerID(newLayerID);
  return 0;
}

QList<int> KLDoc::masks(int32_t layerID) {
  KLLayer* layer = layerWithID(layerID);
  return layer != nullptr ? layer->GetMaskIDs() : QList<int>();
}

std::deque<int> KLDoc::masksToDeque(int32_t layerID) {
  KLLayer* layer = layerWithID(layerID);
  return layer != nullptr ? layer->GetMaskIDsToDeque() : std::deque<int>();
}

HBXMaskType KLDoc::maskType(int32_t layerID, int32_t maskID) {
  KLLayer* layer = layerWithID(layerID);
  KLMask* mask = layer != nullptr ? layer->GetMaskWithID(maskID) : nullptr;
  return mask != nullptr ? mask->getType() : -1;
}

int32_t KLDoc::maskWithType(int32_t layerID, HBXMaskType type) {
  KLLayer* layer = layerWithID(layerID);
  KLMask* mask = layer != nullptr ? layer->GetMaskWithType(type) : nullptr;
  return mask != nullptr ? mask->getID() : -1;
}

bool KLDoc::isTrimask(int32_t layerID, int32_t maskID) {
  KLLayer* layer = layerWithID(layerID);
  KLMask* mask = layer != nullptr ? layer->GetMaskWithID(maskID) : nullptr;
  return mask != nullptr && mask->isTrimask();
}

// The mask a layer shows inside `rect` at the mip level: its bug mask with its brush mask
// merged in, or its brush mask alone (in normal form); null when it has neither. Where the
// masks do not reach, the layer shows. (The masking-bug tool, once there, brings the bug
// mask up to date at the level first.)
int32_t KLDoc::createCompositeMask(int32_t layerID, int32_t level, ZRRect rect, __ZRImage*& image) {
  image = nullptr;
  KLLayer* layer = layerWithID(layerID);
  if (layer == nullptr) return -1;
  const auto levelImage = [level](KLMask* mask, __ZRImage*& out) -> int32_t {
    out = nullptr;
    if (mask == nullptr || mask->getDataSource() == nullptr) return 0;
    return mask->getDataSource()->GetImageAtLevel(level, 0, out);
  };
  KLMask* bug = layer->GetMaskWithType(kKLMaskTypeBug);
  KLMask* brush = layer->GetMaskWithType(kKLMaskTypeBrush);
  // The bug mask's pixels are computed from its bugs: brought up to date at this level
  // before they are read.
  if (bug != nullptr) {
    HBXToolManager* tools = toolManager();
    if (auto* tool = tools != nullptr ? dynamic_cast<KLDocMaskBugTool*>(tools->GetTool(kHBXPreviewerToolMaskBug))
                                      : nullptr) {
      const int32_t updated = tool->UpdateBugMaskAtMip(layerID, 1, level);
      if (updated != 0) return updated;
    }
  }
  __ZRImage* bugImage = nullptr;
  __ZRImage* brushImage = nullptr;
  int32_t result = levelImage(bug, bugImage);
  if (result == 0) result = levelImage(brush, brushImage);
  __ZRImage* made = nullptr;
  __ZRImage* base = bugImage != nullptr ? bugImage : brushImage;
  if (result == 0 && base != nullptr) {
    result = ZRImageCreateCrop(base, rect, &made);
    if (result == 0 && made == nullptr) result = kZRNoResultErr;
    if (result == 0) ZRImageAdjustOrigin(made, ZRPoint{rect.x, rect.y});
    if (result == 0 && bugImage != nullptr && brushImage != nullptr)
      result = ZRPreviewMaskMergeMaskImages(brushImage, brush->isTrimask(), made, rect);
    else if (result == 0 && bugImage == nullptr && brush->isTrimask())
      result = ZRPreviewMaskConvertTrimaskMaskImageToNormal(made);
  }
  if (bugImage != nullptr) ZRImageRelease(bugImage);
  if (brushImage != nullptr) ZRImageRelease(brushImage);
  if (result != 0) {
    if (made != nullptr) ZRImageRelease(made);
    return result;
  }
  image = made;
  return 0;
}

namespace {

// A point through a layer's placement on the canvas, either way; the point unchanged for a
// layer the document does not have (or one placed nowhere: scaled to nothing).
ZRPoint throughPlacement(KLLayer* layer, ZRPoint point, bool toCanvas) {
  __ZRPreviewLayer* placed = layer != nullptr ? layer->GetPreviewLayerRef() : nullptr;
  if (placed == nullptr) return point;
  const ZRPointF given{static_cast<float>(point.x), static_cast<float>(point.y)};
  ZRPointF out = given;
  const int32_t result = toCanvas ? ZRPreviewLayerImageToCanvasPoint(placed, given, &out)
                                  : ZRPreviewLayerCanvasToImagePoint(placed, given, &out);
  if (result != 0 || !std::isfinite(out.x) || !std::isfinite(out.y)) return point;
  return ZRPoint{static_cast<int32_t>(std::lround(out.x)), static_cast<int32_t>(std::lround(out.y))};
}

}  // namespace

ZRPoint KLDoc::layerToCanvasPoint(int32_t layerID, ZRPoint point) {
  return throughPlacement(layerWithID(layerID), point, true);
}

// The tools paint a layer's pixels and masks at the layer's own origin: a pointer on a layer
// that does not start at the canvas corner lands where the layer shows under it.
ZRPoint KLDoc::canvasToLayerPoint(int32_t layerID, ZRPoint point) {
  return throughPlacement(layerWithID(layerID), point, false);
}

ZRAffineTransform KLDoc::layerImageCurrentTransform(int32_t layerID) {
  (void)layerID;
  return ZRAffineTransform{};
}

ZRAffineTransform KLDoc::layerMaskCurrentTransform(int32_t layerID, int32_t maskID) {
  (void)layerID;
  (void)maskID;
  return ZRAffineTransform{};
}

ZROrientation KLDoc::getLayerOrientation(int32_t layerID) {
  KLLayer* layer = layerWithID(layerID);
  return layer != nullptr ? layer->GetOrientation() : KLLayer::PlacedOrientation(ZRRect{0, 0, 0, 0});
}

void KLDoc::setLayerOrientation(int32_t layerID, ZROrientation& orientation) {
  if (KLLayer* layer = layerWithID(layerID)) layer->SetOrientation(orientation);
}

// ---- KLLayerDocContext: the parts that need the masking tools --------------------------------

int32_t KLDoc::createMaskForBrushing(KLLayer* layer) {
  if (layer == nullptr) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  if (layer->GetMaskWithType(kKLMaskTypeBrush) != nullptr) return 0;
  // The spare mask made ready for this layer saves the first stroke making one.
  if (mSpareBrushMask != nullptr && layer->CanAttachBrushMask(mSpareBrushMask)) {
    const int32_t result = layer->AttachBrushMask(mSpareBrushMask);
    if (result == 0) {
      mSpareBrushMask->Release();
      mSpareBrushMask = nullptr;
      mDirty = 1;
      return 0;
    }
    ZR_LOG_EVENT(result);  // a mask is made below instead
  }
  // The layer logs a mask it cannot make.
  KLMask* mask = nullptr;
  const int32_t result = layer->CreateMaskWithType(kKLMaskTypeBrush, nullptr, mask, wantTrimask());
  if (result == 0) mDirty = 1;
  return result;
}

void KLDoc::resetMaskBugSelectorCache(int32_t layerID) {
  // Only a mask bug tool that exists has rendered anything to forget.
  if (mToolManager == nullptr) return;
  if (auto* tool = dynamic_cast<KLDocMaskBugTool*>(mToolManager->GetTool(kHBXPreviewerToolMaskBug)))
    tool->ResetSelectorCache(layerID);
}

// ---- The editing side, not built yet ---------------------------------------------------------

int32_t KLDoc::refineMaskWithBrushStroke(__ZRImage* image, int32_t layerID, ZRRect rect, __ZRImage* stroke,
                                         __ZRImage* matte, __ZRImage* colour, uint32_t flags, bool) {
  const int32_t maskID = maskWithType(layerID, kKLMaskTypeBrush);
  __ZRImage* trimap = nullptr;
  int32_t result = maskID >= 0 ? maskPixels(layerID, maskID, 0, kHBXPixelOptionCopy, trimap) : kZRNotFoundErr;
  if (result == kZRNoErr && trimap == nullptr) result = kZRNotFoundErr;
  if (result == kZRNoErr)
    result = ZREffectsSetTrimap(trimap, trimap, stroke, ZRImageGetBounds(image), isTrimask(layerID, maskID) ? 256 : 0);
  if (result == kZRNoErr) result = refineMaskWithTrimap(image, trimap, rect, stroke, matte, colour, flags, true);
  if (trimap != nullptr) ZRImageRelease(trimap);
  if (result != kZRNoErr && result != 1007) ZRLogUTF8("KLDoc::refineMaskWithBrushStroke failed %d\n", result);
  return result;
}
int32_t KLDoc::refineMaskWithTrimap(__ZRImage* image, __ZRImage* trimap, ZRRect rect, __ZRImage* mask,
                                    __ZRImage* edges, __ZRImage* result, uint32_t flags, bool final) {
  // The progress window's loop runs the main thread's events while the tiles write the
  // matte, which may be this document's mask: no deferred drawing reads it meanwhile.
  QCoreApplication* app = QCoreApplication::instance();
  const bool holdDrawing = app != nullptr && QThread::currentThread() == app->thread() && isDrawingEnabled();
  if (holdDrawing) setDrawingEnabled(false);
  const int32_t answer =
      mServices.refineMasks().apply(image, trimap, rect, mask, edges, result, flags | 0x100u, final);
  if (holdDrawing) setDrawingEnabled(true);
  return answer;
}
int32_t KLDoc::createRGBLayerMask(int32_t layerID, int32_t mipLevel, __ZRImage*& image) {
  image = nullptr;
  KLLayer* layer = layerWithID(layerID);
  if (layer == nullptr) return -1;
  return layer->CreateRGBMaskImageForMipLevel(mipLevel, image);
}
int32_t KLDoc::registerLayerFilter(int32_t layerID, QObject* receiver, const char* slot) {
  KLLayer* layer = layerWithID(layerID);
  return layer != nullptr ? layer->RegisterFilter(receiver, slot) : -1;
}
int32_t KLDoc::unregisterLayerFilter(int32_t layerID, QObject* receiver, const char* slot) {
  KLLayer* layer = layerWithID(layerID);
  return layer != nullptr ? layer->UnregisterFilter(receiver, slot) : -1;
}
__ZRImage* KLDoc::canvasThumbnail(int32_t layerID, ZRSize size, __ZRImage* image, __ZRImage* mask) {
  KLLayer* layer = layerWithID(layerID);
  if (layer == nullptr) return nullptr;
  // The layer places itself on the canvas of the current document; a module may ask about a
  // document that is not the one in front.
  KLLayerDocContext* front = KLLayerDocContext::current();
  KLLayerDocContext::setCurrent(this);
  __ZRImage* thumbnail = nullptr;
  const int32_t result = layer->CreateCanvasThumbnail(size, image, mask, thumbnail);
  KLLayerDocContext::setCurrent(front);
  if (result != 0 && thumbnail != nullptr) {
    ZRImageRelease(thumbnail);
    thumbnail = nullptr;
  }
  return thumbnail;
}
int32_t KLDoc::CreateThumbnailImage(ZRSize size, __ZRImage* source, __ZRImage** thumbnail) {
  if (thumbnail == nullptr) return kZRBadArgumentErr;
  *thumbnail = nullptr;
  return KLUtils::CreateThumbnailImage(size, source, *thumbnail, false);
}
