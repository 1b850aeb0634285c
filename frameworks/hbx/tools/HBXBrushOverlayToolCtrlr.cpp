/*
 * Paints brush strokes into an image of the tool's own, as large as the target layer, and shows
 * them on the preview overlay as coloured discs and lines. A mouse down makes the image and starts
 * the stroke, drags extend it, and the mouse up ends it, hands over to HandleUndoRedo and clears
 * what the overlay shows. The base class follows the pointer and does the painting. Each point is
 * used twice: in layer coordinates for the image and in canvas coordinates for the list of dabs
 * that is drawn.
 */
#include <HBX/HBXBrushOverlayToolCtrlr.h>
#include <HBX/HBXDoc.h>

#include <ZRImaging/ZRMessageParams.h>
#include <ZRImaging/ZRPreviewOverlay.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>

#include <algorithm>

HBXBrushOverlayToolCtrlr::HBXBrushOverlayToolCtrlr(HBXPreviewerToolName id, QObject* parent)
    : HBXBrushToolCtrlrBase(id, parent) {
  // The overlay strokes are this class's: the base only follows the pointer.
  SetDrivesStrokeFromMessages(false);
}

HBXBrushOverlayToolCtrlr::~HBXBrushOverlayToolCtrlr() {
  // The base holds its own reference to the stroke image while a stroke runs, so the stroke is
  // given up before this class lets go of the image.
  AbandonBrushStroke();
  if (mStrokeImage) ZRImageRelease(mStrokeImage);
}

QColor HBXBrushOverlayToolCtrlr::DefaultOverlayBrushColor() { return QColor(255, 255, 255, 160); }

void HBXBrushOverlayToolCtrlr::SetOverlayBrushColor(int red, int green, int blue, int alpha) {
  // QColor turns invalid when a component is out of range, hence the clamping.
  mColor = QColor(std::clamp(red, 0, 255), std::clamp(green, 0, 255), std::clamp(blue, 0, 255), std::clamp(alpha, 0, 255));
}

void HBXBrushOverlayToolCtrlr::SetOverlayDefaultBrushColor() { mColor = DefaultOverlayBrushColor(); }

void HBXBrushOverlayToolCtrlr::SetBrushMode(ZRBrushMode mode) {
  // The signal stands for a real change, so a receiver that sets the same mode again does not
  // start a loop.
  if (mode == mBrushMode) return;
  mBrushMode = mode;
  emit brushModeChangedSignal(mode);
}

void HBXBrushOverlayToolCtrlr::DisconnectFromAllSignals(QObject* receiver) {
  // Qt reads a null receiver as a wildcard; without the check a null would cut the connections to
  // every receiver.
  if (receiver) disconnect(this, nullptr, receiver, nullptr);
}

void HBXBrushOverlayToolCtrlr::OverlayMessage(ZRMessageParams* params) {
  if (!params) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return;
  }
  const uint32_t code = params->GetCode();
  if (code == kZRMessageDraw) {
    // The stroke is drawn first so that the outline lies on top of it. With a filled cursor,
    // DrawStroke paints a disc at the pointer and the outline is left out.
    DrawStroke(params);
    if (!mFillCursor) HBXBrushToolCtrlrBase::OverlayMessage(params);
    return;
  }
  HBXBrushToolCtrlrBase::OverlayMessage(params);
  if (code != kZRMessageMouseDown && code != kZRMessageMouseDrag && code != kZRMessageMouseUp) return;
  ZRMouse* mouse = nullptr;
  HBXDoc* doc = GetDoc();
  if (params->ParamObject(0, &mouse) != kZRNoErr || !mouse || !doc) return;
  const ZRPoint canvas = doc->localToCanvasPoint(mouse->point);
  if (code == kZRMessageMouseDown) {
    // A second press during a stroke is ignored. Letting it through would also save the
    // pressure-scaled size as the one to restore at the end.
    if (IsInBrushStroke()) return;
    ApplyPenPressure(code, *mouse);
    StartBrushOverlayStroke(canvas, 0);
  } else if (code == kZRMessageMouseDrag) {
    if (!IsInBrushStroke()) return;
    ApplyPenPressure(code, *mouse);
    RenderBrushOverlayStroke(canvas, true);
  } else {
    const bool stroking = IsInBrushStroke();
    if (stroking) EndBrushOverlayStroke();
    // Runs without a stroke too: a press whose stroke failed to start may already have lowered
    // size and opacity.
    ApplyPenPressure(code, *mouse);
    if (stroking) HandleUndoRedo();
    mShowStroke = false;
    mDabs.clear();
    doc->refresh(2);
  }
}

int32_t HBXBrushOverlayToolCtrlr::StartBrushOverlayStroke(ZRPoint point, int flags) {
  (void)flags;
  HBXDoc* doc = GetDoc();
  const int32_t layer = TargetImageLayerID() >= 0 ? TargetImageLayerID() : doc ? doc->targetLayer() : -1;
  // The stroke is painted in the layer's own pixels, as its points are: at the layer's
  // origin, wherever the layer lies on the canvas.
  const ZRRect placed = doc && layer >= 0 ? doc->layerBounds(layer) : ZRRect{0, 0, 0, 0};
  const ZRRect bounds{0, 0, placed.width, placed.height};
  if (bounds.width <= 0 || bounds.height <= 0) {
    ZR_LOG_EVENT(kZRNotFoundErr);
    return kZRNotFoundErr;
  }
  __ZRImage* image = nullptr;
  int32_t result = ZRImageCreateWithParams2(bounds, 8, 1, ZRColorSpaceType(0), 0, ZRImageDataSourceType(0), &image);
  if (result == kZRNoErr) result = ZRImageFill(image, 0);
  // The previous stroke's image is replaced only after the new one is made and cleared, so a
  // failure here leaves it in place.
  if (result != kZRNoErr) {
    if (image) ZRImageRelease(image);
    ZR_LOG_EVENT(result);
    return result;
  }
  if (mStrokeImage) ZRImageRelease(mStrokeImage);
  mStrokeImage = image;
  // Later points are mapped with this layer, even if the target changes during the stroke.
  mStrokeImageLayer = layer;
  mDabs.clear();
  mShowStroke = true;
  const ZRPoint at = CanvasPointToLayerRelativePoint(point, layer);
  mDabs.push_back(Dab{point, BrushSize()});
  return StartStrokeIntoImage(mStrokeImage, ZRPointF{float(at.x), float(at.y)}, layer);
}

int32_t HBXBrushOverlayToolCtrlr::RenderBrushOverlayStroke(ZRPoint point, bool constrain) {
  if (!IsInBrushStroke()) return kZRNoErr;
  // The size is kept per dab because pen pressure can change it along the stroke.
  mDabs.push_back(Dab{point, BrushSize()});
  return RenderBrushStrokeWithConstraint(CanvasPointToLayerRelativePoint(point, mStrokeImageLayer), constrain);
}

int32_t HBXBrushOverlayToolCtrlr::EndBrushOverlayStroke() { return EndBrushStroke(); }

void HBXBrushOverlayToolCtrlr::DrawStroke(ZRMessageParams* params) {
  ZRPreviewOverlayDrawContext* context = nullptr;
  if (params->ParamObject(0, &context) != kZRNoErr || !context || !context->drawer) return;
  ZRPreviewOverlayDrawer* drawer = context->drawer;
  const float mag = context->ScreenMag();
  drawer->setColor(mColor.redF(), mColor.greenF(), mColor.blueF(), mColor.alphaF());
  // A disc of the brush's width is an ellipse of half the radius drawn with a line as wide
  // as the radius.
  const auto disc = [&](ZRPoint canvas, int32_t size) {
    const ZRPointF c = context->CanvasToLocal(ZRPointF{float(canvas.x), float(canvas.y)});
    const float radius = float(size) * 0.5f * mag;
    drawer->setLineWidth(radius);
    drawer->strokeEllipse(ZRRectF{c.x - radius * 0.5f, c.y - radius * 0.5f, radius, radius});
  };
  if (mShowStroke) {
    for (size_t i = 0; i < mDabs.size(); ++i) {
      disc(mDabs[i].canvas, mDabs[i].size);
      if (i == 0) continue;
      // Lines as wide as the later dab join neighbouring discs, which would otherwise leave gaps
      // when the pointer moves fast.
      const ZRPointF a =
          context->CanvasToLocal(ZRPointF{float(mDabs[i - 1].canvas.x), float(mDabs[i - 1].canvas.y)});
      const ZRPointF b = context->CanvasToLocal(ZRPointF{float(mDabs[i].canvas.x), float(mDabs[i].canvas.y)});
      drawer->setLineWidth(float(mDabs[i].size) * mag);
      drawer->drawLine(a, b);
    }
  }
  const ZRRect outline = BrushRect();
  // BrushRect is centred on the pointer, so adding half its size gives the pointer back; it is
  // empty until a pointer has been seen.
  if (mFillCursor && outline.width > 0) disc(ZRPoint{outline.x + outline.width / 2, outline.y + outline.height / 2}, BrushSize());
}
