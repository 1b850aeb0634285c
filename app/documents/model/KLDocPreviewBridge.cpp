// The document's bridge to the old previewer: redraw requests, invalidation of canvas and
// layer rectangles, and the notices that a layer's or a mask's pixels changed (which
// rebuild the layer's mip levels and tell the preview layer). Everything here acts on the
// preview only for previewer kind 1 with a preview widget; the mip levels are rebuilt for
// every document.
#include "KLDoc.h"

#include "KLDrawMgr.h"
#include "KLLayer.h"
#include "KLPreviewWidget.h"

#include <HBX/HBXTypes.h>
#include <ZRImaging/ZRPreviewLayer.h>
#include <ZRImaging/ZRPreviewModel.h>
#include <ZRImaging/ZRPreviewView.h>

#include <ZRCore/ZRAffineTransform.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRUtils.h>

namespace {

// Changes to layers and masks flow from pixels to screen: the notices first bring the mip levels
// up to date, then tell the preview layer, then turn the changed rectangle into canvas coordinates
// and invalidate it. The order matters, since a redraw must not find old pixels in the preview
// layer. The refresh code applies a drawing style for a single redraw and then puts the model's
// own back. The widget may be absent, so it is tested before each use.
int32_t logged(const char* where, int32_t result) {
  if (result != 0 && result != kUserCancelledErr) ZRLogUTF8("%s %d\n", where, result);
  return result;
}

bool isEmpty(const ZRRect& rect) { return rect.width <= 0 || rect.height <= 0; }

}  // namespace

void KLDoc::refresh(uint32_t flags) {
  if (mPreviewModel == nullptr || mPreviewerKind != kHBXPreviewerOld) return;
  // The style applies to this redraw only; the model keeps its own afterwards.
  const ZRPreviewDeferredDrawStyle kept = ZRPreviewModelGetDeferredDrawStyle(mPreviewModel);
  ZRPreviewDeferredDrawStyle style = 0;
  // Later tests override earlier ones when several bits are set: 0x10 together with 0x80 ends up
  // progressive, and 0x100 beats them all. With none of these bits the style stays 0 and the
  // model's style is not touched.
  if (flags & 0x10) style = kZRPreviewDeferredDrawCheckerboard;
  if (flags & (0x20 | 0x40)) style = kZRPreviewDeferredDrawPreviousComposite;
  if (flags & 0x80) style = kZRPreviewDeferredDrawProgressive;
  if (flags & 0x100) style = kZRPreviewDeferredDrawOverlay;
  if (style != 0) ZRPreviewModelSetDeferredDrawStyle(mPreviewModel, style);
  // Tiles that wait are to be drawn without waiting for the view to be quiet.
  if (flags & 0x40) mServices.drawMgr().setUsingDelay(false);
  if (KLPreviewWidget* widget = mPreviewWidget.data()) {
    // Without a deferred style (or when asked) the redraw leaves nothing for later.
    if (style == 0 || (flags & 0x08) != 0) widget->drawNextPassImmediately();
    // Bit 0x02 redraws what is already invalid, and 0x04 invalidates the whole view first. If both
    // are set, 0x02 wins and nothing extra is invalidated.
    if (flags & 0x02) {
      widget->refreshAndNotifyImagingSceneChanged();
    } else if (flags & 0x04) {
      ZRPreviewViewInvalidateAll(widget->imagingViewRef());
      widget->refreshAndNotifyImagingSceneChanged();
    }
  }
  if (style != 0) ZRPreviewModelSetDeferredDrawStyle(mPreviewModel, kept);
}

void KLDoc::update() {
  if (KLPreviewWidget* widget = mPreviewWidget.data()) ZRPreviewViewUpdate(widget->imagingViewRef());
}

// The view is invalidated before its cache is flushed, so what was cached gets drawn again from
// the layers.
void KLDoc::flushPreviewVRAMCache() {
  KLPreviewWidget* widget = mPreviewWidget.data();
  if (mPreviewModel == nullptr || widget == nullptr) return;
  ZRPreviewViewInvalidateAll(widget->imagingViewRef());
  ZRPreviewViewFlushCache(widget->imagingViewRef());
}

void KLDoc::invalidateCanvasRect(const ZRRect& rect) {
  if (KLPreviewWidget* widget = mPreviewWidget.data()) widget->invalidateCanvasRect(rect);
}

// Converts the rectangle in place and returns 0 in every case. Failure shows only as an empty
// rectangle, so callers have to test the size and not the result.
int32_t KLDoc::layerRectToCanvasRect(int32_t layerID, ZRRect& rect) {
  KLLayer* layer = layerWithID(layerID);
  ZRAffineTransform transform{};
  if (layer == nullptr || layer->GetPreviewLayerRef() == nullptr ||
      ZRPreviewLayerGetImageTransform(layer->GetPreviewLayerRef(), &transform) != 0) {
    rect = ZRRect{0, 0, 0, 0};
    return 0;
  }
  rect = ZRAffineTransformTransformRect(rect, transform);
  return 0;
}

void KLDoc::invalidateLayerImageRect(int32_t layerID, ZRRect& rect) {
  // Works on a copy, so the caller's rectangle stays in layer coordinates. An empty copy means the
  // layer has no usable transform, and nothing is invalidated.
  ZRRect canvas = rect;
  layerRectToCanvasRect(layerID, canvas);
  if (isEmpty(canvas) || mPreviewerKind != kHBXPreviewerOld) return;
  if (KLPreviewWidget* widget = mPreviewWidget.data()) widget->invalidateCanvasRect(canvas);
}

void KLDoc::invalidateLayerMaskRect(int32_t layerID, int32_t maskID, ZRRect& rect) {
  KLLayer* layer = layerWithID(layerID);
  if (layer == nullptr || mPreviewerKind != kHBXPreviewerOld || layer->GetPreviewLayerRef() == nullptr) return;
  // A mask has a transform of its own, so the image transform used for layer pixels would not do
  // here.
  ZRAffineTransform transform{};
  if (logged("KLDoc::invalidateLayerMaskRect()",
             ZRPreviewLayerGetMaskTransform(layer->GetPreviewLayerRef(), maskID, &transform)) != 0)
    return;
  if (KLPreviewWidget* widget = mPreviewWidget.data())
    widget->invalidateCanvasRect(ZRAffineTransformTransformRect(rect, transform));
}

// Option 2 marks the image's levels for a later rebuild, option 1 rebuilds just the rectangle, and
// other values leave the levels alone. A document without a preview is done after that and reports
// success.
int32_t KLDoc::layerImagePixelsChanged(int32_t layerID, ZRRect rect, HBXPixelsChangedOptions options) {
  KLLayer* layer = layerWithID(layerID);
  if (layer == nullptr) return kZRNotFoundErr;
  if (options == 2) layer->MarkAllImageMipsForRebuild();
  else if (options == 1) layer->RebuildImageRectInMips(rect);
  if (mPreviewWidget == nullptr || layer->GetPreviewLayerRef() == nullptr) return 0;
  const int32_t result = logged("KLDoc::layerImagePixelsChanged()",
                                ZRPreviewLayerImageChangedInRect(layer->GetPreviewLayerRef(), rect));
  if (result != 0) return result;
  invalidateLayerImageRect(layerID, rect);
  return 0;
}

int32_t KLDoc::layerMaskPixelsChanged(int32_t layerID, int32_t maskID, ZRRect rect, HBXPixelsChangedOptions options) {
  KLLayer* layer = layerWithID(layerID);
  // A mask id that the layer does not have is reported like a missing layer, before any level is
  // touched.
  if (layer == nullptr || layer->GetMaskWithID(maskID) == nullptr) return kZRNotFoundErr;
  if (options == 2) layer->MarkAllMaskMipsForRebuild(maskID);
  else if (options == 1) layer->RebuildMaskRectInMips(rect, maskID);
  if (mPreviewWidget == nullptr || layer->GetPreviewLayerRef() == nullptr) return 0;
  const int32_t result = logged("KLDoc::layerMaskPixelsChanged()",
                                ZRPreviewLayerMaskChangedInRect(layer->GetPreviewLayerRef(), maskID, rect));
  if (result != 0) return result;
  invalidateLayerMaskRect(layerID, maskID, rect);
  return 0;
}

// Differs from layerMaskPixelsChanged in that the rectangle is in pixels of the given level. It
// goes to the rebuild unscaled together with the level, and only the preview gets a scaled one.
int32_t KLDoc::layerMaskPixelsChangedAtMip(int32_t layerID, int32_t maskID, ZRRect rect, int32_t mip,
                                           HBXPixelsChangedOptions options) {
  KLLayer* layer = layerWithID(layerID);
  if (layer == nullptr || layer->GetMaskWithID(maskID) == nullptr) return kZRNotFoundErr;
  if (options == 2) layer->MarkAllMaskMipsForRebuild(maskID);
  else if (options == 1) layer->RebuildMaskRectInMipsFromMip(rect, maskID, mip);
  if (mPreviewWidget == nullptr || layer->GetPreviewLayerRef() == nullptr) return 0;
  // The preview speaks full-size pixels: level n is 1/2^n of them.
  const float scale = 1.0f / ZRUtilsLevelToMag(mip);
  // At level 2 the factor is 4, so a rectangle at 10,20 of size 30 by 40 becomes one at 40,80 of
  // size 120 by 160.
  ZRRect full{static_cast<int32_t>(static_cast<float>(rect.x) * scale),
              static_cast<int32_t>(static_cast<float>(rect.y) * scale),
              static_cast<int32_t>(static_cast<float>(rect.width) * scale),
              static_cast<int32_t>(static_cast<float>(rect.height) * scale)};
  const int32_t result = logged("KLDoc::layerMaskPixelsChangedAtMip()",
                                ZRPreviewLayerMaskChangedInRect(layer->GetPreviewLayerRef(), maskID, full));
  if (result != 0) return result;
  invalidateLayerMaskRect(layerID, maskID, full);
  return 0;
}
