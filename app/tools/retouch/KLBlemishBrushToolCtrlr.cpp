/*
 * Turns a painted stroke into a pair of before and after tiles. StartBlemishBrushStroke readies a
 * brush mask on the overlay layer and points the base class at it, the render calls paint into it,
 * and EndBlemishBrushStroke passes it to ApplyBlemishBrush, wipes it and hides the overlay.
 * ApplyBlemishBrush has strokeOnLayer and copyStrokeMask bring stroke and mask into the layer
 * image's pixel coordinates before the healing runs. No method here writes the target layer: the
 * healed pixels exist only in the after tile until the caller uses them.
 */
#include "KLBlemishBrushToolCtrlr.h"

#include "ImageTileCommands.h"
#include "KLBlemishBrushThread.h"
#include "KLDoc.h"
#include "KLLayer.h"

#include <HBX/HBXRecording.h>

#include <ZREffects/ZREffects.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>

#include <algorithm>

namespace {

constexpr int32_t kOverlayLayer = KLDoc::kOverlayLayerID;
// The facets a layer is shown in (single view, both halves of the split views).
constexpr ZRPreviewDisplayModeFacet kAllFacets = 25;

bool emptyRect(const ZRRect& rect) { return rect.width <= 0 || rect.height <= 0; }

}  // namespace

KLBlemishBrushToolCtrlr::KLBlemishBrushToolCtrlr(const KLToolServices& services, HBXPreviewerToolName id, QObject* parent)
    : HBXBrushToolCtrlrBase(id, parent), mServices(services) {
  SetSupportsSmartObject(true);
  // The retouch brush controller drives the strokes.
  SetDrivesStrokeFromMessages(false);
}

// Another factory may have been registered since Init, so only this tool's own is unregistered,
// and that before its reference goes.
KLBlemishBrushToolCtrlr::~KLBlemishBrushToolCtrlr() {
  if (mFactory != nullptr) {
    if (UndoRedoCommandFactory() == mFactory) UnregisterUndoRedoCommandFactory();
    mFactory->Release();
  }
  if (mStrokeRecording != nullptr) mStrokeRecording->Release();
}

KLDoc* KLBlemishBrushToolCtrlr::klDoc() const { return dynamic_cast<KLDoc*>(GetDoc()); }

int32_t KLBlemishBrushToolCtrlr::Init(MavrelPreviewWidget* widget, HBXCursorChanger* cursorChanger, HBXHost* host,
                                      HBXDoc* doc) {
  const int32_t result = HBXToolCtrlrBase::Init(widget, cursorChanger, host, doc);
  if (result != 0) return result;
  // Init can run again: the factory is made once and registered each time.
  if (mFactory == nullptr) mFactory = new KLImageTileCommandFactory(KLImageTileCommandFactory::kBlemish);
  RegisterUndoRedoCommandFactory(mFactory);
  SetModeSymbolVisible(false);
  SetMode(kZRBrushModePaintIn);
  return 0;
}

void KLBlemishBrushToolCtrlr::ResetState() { SetTargetImageLayerID(-1); }

void KLBlemishBrushToolCtrlr::SetOpacity(int32_t opacity) {
  // The mask is painted whole; the opacity the user chose is how strongly the patch heals.
  HBXBrushToolCtrlrBase::SetOpacity(100);
  mStrength = std::clamp(opacity, 0, 100);
}

int32_t KLBlemishBrushToolCtrlr::GetTextureSize() const { return std::max(10, BrushSize()); }

// A finished recording is kept until the next stroke starts or the tool is deleted, so the
// previous one is released here. mRecordingErase chooses the kind for this stroke.
void KLBlemishBrushToolCtrlr::willStartBrushStroke() {
  if (mStrokeRecording != nullptr) mStrokeRecording->Release();
  mStrokeRecording = mRecordingErase ? static_cast<HBXRecording*>(new HBXRecordingErase())
                                     : static_cast<HBXRecording*>(new HBXRecordingBlemish());
  mStrokeRecording->start(Mode());
  SetRecording(mStrokeRecording);
}

// Only a blemish recording gets the texture size and strength; an erase recording is just ended.
// After a failed stroke the recording is detached without being ended.
void KLBlemishBrushToolCtrlr::didEndBrushStroke(bool ok) {
  if (mStrokeRecording != nullptr && ok) {
    if (auto* blemish = dynamic_cast<HBXRecordingBlemish*>(mStrokeRecording))
      blemish->writeFinalSettings(GetTextureSize(), mStrength);
    mStrokeRecording->end();
  } else {
    SetRecording(nullptr);
  }
}

int32_t KLBlemishBrushToolCtrlr::StartBlemishBrushStroke(ZRPoint point, int32_t layerID) {
  KLDoc* doc = klDoc();
  if (doc == nullptr) return kZRBadArgumentErr;
  if (doc->layerWithID(kOverlayLayer) == nullptr) {
    const int32_t made = doc->updateOverlayLayer();
    if (made != 0) return made;
  }
  KLLayer* overlay = doc->layerWithID(kOverlayLayer);
  if (overlay == nullptr) return kZRNotFoundErr;
  // Asked before makeMask, since afterwards the mask exists either way. A mask that was already
  // there is wiped at the end of each stroke instead.
  const bool fresh = overlay->GetMaskWithType(kKLMaskTypeBrush) == nullptr;
  int32_t maskID = -1;
  const int32_t result = doc->makeMask(kOverlayLayer, kKLMaskTypeBrush, nullptr, maskID, false);
  if (result != 0) return result;
  if (fresh) {
    // A new mask shows everything; the stroke must start from an empty one.
    if (KLMask* mask = overlay->GetMaskWithType(kKLMaskTypeBrush); mask != nullptr && mask->getMaskImage() != nullptr) {
      const float none[4] = {0, 0, 0, 0};
      ZREffectsFillColor(mask->getMaskImage(), ZRImageGetBounds(mask->getMaskImage()), none);
    }
  }
  SetSrcImageLayerID(kOverlayLayer);
  SetTargetMaskID(kOverlayLayer, maskID);
  SetTargetImageLayerID(layerID);
  if (mFactory != nullptr) mFactory->setTarget(doc, layerID);
  doc->setLayerVisible(kOverlayLayer, true, kAllFacets);
  const int32_t started = StartBrushStroke(point);
  // Without a running stroke EndBlemishBrushStroke skips the hiding, so it is done here.
  if (started != 0) doc->setLayerVisible(kOverlayLayer, false, kAllFacets);
  return started;
}

int32_t KLBlemishBrushToolCtrlr::RenderBlemishBrushStroke(ZRPoint point, bool constrain) {
  return RenderBrushStrokeWithConstraint(CanvasPointToLayerRelativePoint(point, TargetMaskLayerID()), constrain);
}

// The rectangle and the mask are used while the stroke is still open; only then is it abandoned.
// The mask is wiped after the healing has read it, whether or not that worked. A stroke that
// missed the layer counts as a success with both images null; a failed one also leaves them null,
// and a tile made by then is released here.
int32_t KLBlemishBrushToolCtrlr::EndBlemishBrushStroke(__ZRImage*& before, __ZRImage*& after) {
  before = after = nullptr;
  KLDoc* doc = klDoc();
  bool success = false;
  if (IsInBrushStroke() && doc != nullptr) {
    const ZRRect rect = AccumulatedStrokeRect();
    __ZRImage* mask = StrokeMaskImage();
    if (mask != nullptr && !emptyRect(rect)) {
      const int32_t result = ApplyBlemishBrush(before, after);
      if (result != 0) {
        if (before != nullptr) ZRImageRelease(before);
        if (after != nullptr) ZRImageRelease(after);
        before = after = nullptr;
      }
      success = result == 0;
      const float none[4] = {0, 0, 0, 0};
      ZREffectsFillColor(mask, ZRRectIntersect(rect, ZRImageGetBounds(mask)), none);
      doc->layerMaskPixelsChanged(TargetMaskLayerID(), TargetMaskID(), rect, 1);
    }
    // Hidden in every facet it was shown in, the split views' included.
    doc->setLayerVisible(TargetMaskLayerID(), false, kAllFacets);
  }
  // The stroke leaves no mask undo step of its own: the tiles are the step.
  AbandonBrushStroke();
  didEndBrushStroke(success);
  return 0;
}

// Finds the overlap on the canvas, then expresses it twice: `local` from the layer's corner plus
// the image's own origin, `inMask` from the overlay's corner. With the overlay at (0, 0) sized
// 1000 x 800, the layer at (100, 50) sized 400 x 300, an image origin of (0, 0) and a stroke of
// (90, 60, 40, 40), the overlap is (100, 60, 30, 40), so local is (0, 10, 30, 40) and inMask (100,
// 60, 30, 40). A miss returns 0 with `pixels` set and both rectangles empty.
int32_t KLBlemishBrushToolCtrlr::strokeOnLayer(__ZRImage*& pixels, ZRRect& local, ZRRect& inMask) {
  pixels = nullptr;
  local = inMask = ZRRect{0, 0, 0, 0};
  KLDoc* doc = klDoc();
  if (doc == nullptr) return kZRBadArgumentErr;
  const int32_t layerID = TargetImageLayerID();
  const ZRRect layerBounds = doc->layerBounds(layerID);
  const ZRRect overlayBounds = doc->layerBounds(TargetMaskLayerID());
  const int32_t result = doc->layerPixels(layerID, 0, 1, pixels);
  if (result != 0 || pixels == nullptr) return result != 0 ? result : kZRNotFoundErr;
  // The stroke's rectangle is in the overlay layer's pixels; the canvas is where the three
  // meet.
  const ZRRect stroke = AccumulatedStrokeRect();
  const ZRRect onCanvas{stroke.x + overlayBounds.x, stroke.y + overlayBounds.y, stroke.width, stroke.height};
  const ZRRect canvas = ZRRectIntersect(ZRRectIntersect(onCanvas, overlayBounds), layerBounds);
  if (emptyRect(canvas)) return 0;
  const ZRRect own = ZRImageGetBounds(pixels);
  local = ZRRect{canvas.x - layerBounds.x + own.x, canvas.y - layerBounds.y + own.y, canvas.width, canvas.height};
  inMask = ZRRect{canvas.x - overlayBounds.x, canvas.y - overlayBounds.y, canvas.width, canvas.height};
  return 0;
}

int32_t KLBlemishBrushToolCtrlr::copyStrokeMask(const ZRRect& inMask, const ZRRect& local, __ZRImage*& copy) {
  copy = nullptr;
  __ZRImage* mask = StrokeMaskImage();
  if (mask == nullptr) return kZRNoResultErr;
  const ZRRect maskOwn = ZRImageGetBounds(mask);
  // `inMask` counts from the overlay's corner; the mask image's own origin is added before
  // reading.
  const ZRRect from{inMask.x + maskOwn.x, inMask.y + maskOwn.y, inMask.width, inMask.height};
  // The copy's bounds are `local`, so a mask pixel has the same coordinates as the layer pixel it
  // covers.
  int32_t result = ZRImageCreateWithParams2(local, ZRImageGetDepth(mask), 1, ZRImageGetColorSpaceType(mask), 0,
                                            kZRImageDataSourceTiled, &copy);
  if (result == 0) result = ZRImageBlit(mask, from, copy, local, kZRBlitModeNearest);
  if (result != 0 && copy != nullptr) {
    ZRImageRelease(copy);
    copy = nullptr;
  }
  return result;
}

int32_t KLBlemishBrushToolCtrlr::ApplyBlemishBrush(__ZRImage*& before, __ZRImage*& after) {
  before = after = nullptr;
  __ZRImage* pixels = nullptr;
  ZRRect local{}, inMask{};
  int32_t result = strokeOnLayer(pixels, local, inMask);
  if (result != 0 || emptyRect(local)) return result;
  __ZRImage* mask = nullptr;
  result = copyStrokeMask(inMask, local, mask);
  // Both tiles start as the same copy of the layer. Only `after` goes to the effect, so `before`
  // keeps the original pixels. On failure a tile already made is left for the caller to release.
  auto make = [&](__ZRImage*& image) {
    int32_t made = ZRImageCreateWithParams2(local, ZRImageGetDepth(pixels), ZRImageGetNumPlanes(pixels),
                                            ZRImageGetColorSpaceType(pixels), ZRImageGetTransparency(pixels),
                                            kZRImageDataSourceTiled, &image);
    if (made == 0) made = ZRImageBlit(pixels, local, image, local, kZRBlitModeNearest);
    return made;
  };
  if (result == 0) result = make(before);
  if (result == 0) result = make(after);
  if (result == 0) {
    KLBlemishBrushThread thread(mServices, pixels, mask, after, GetTextureSize(),
                                static_cast<float>(mStrength) / 100.0f);
    result = thread.apply();
  }
  // apply() has joined the worker by now, so nothing reads the mask any more.
  if (mask != nullptr) ZRImageRelease(mask);
  if (result != 0) ZRLogUTF8("KLBlemishBrushToolCtrlr::ApplyBlemishBrush() %d\n", result);
  return result;
}
