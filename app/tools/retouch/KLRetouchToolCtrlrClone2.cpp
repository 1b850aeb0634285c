/*
 * Runs the clone stamp as a small set of states on top of the shared brush base: an Alt press
 * stores the anchor, the next plain press fixes the offset, and doApply hands that offset to a
 * clone bundle. Pointer, ordering and stack events lead to setCloneImage, which keeps one rendered
 * source image while isActive holds and drops it otherwise. The flags have to be set before that
 * call, because it reads them through isActive.
 */
#include "KLRetouchToolCtrlrClone2.h"

#include "KLHostConfig.h"
#include "PCModel.h"
#include "PCStackCtrlr.h"
#include "ZRCoreStackBundleRetouch.h"

#include <HBX/HBXDoc.h>
#include <ZRWidgets/MavrelMessageBox.h>

#include <ZRQtPixels/ZRCoreContext.h>
#include <ZRQtPixels/ZRCoreImage.h>
#include <ZRQtStack/ZRCoreStackImageParams.h>
#include <ZRQtStack/ZRCoreStackItem.h>
#include <ZRQtView/ZRCoreViewController.h>
#include <ZRQtView/ZRCoreViewOverlayRoundBrush.h>
#include <ZRQtBase/ZRQtImageUtils.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>

#include <CoreFoundation/CFString.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTabletEvent>

#include <algorithm>
#include <cmath>

KLRetouchToolCtrlrClone2::KLRetouchToolCtrlrClone2(const KLToolServices& services, QObject* parent)
    : KLRetouchToolCtrlrBase2(services, parent) {
  SetName(kHBXPreviewerToolCloneStamp2);
  setBrushSizeMax(kCloneBrushSizeMax);
  reset();
}

KLRetouchToolCtrlrClone2::~KLRetouchToolCtrlrClone2() { releaseCloneImage(); }

void KLRetouchToolCtrlrClone2::reset() {
  mOrderedIn = false;
  mPointerInside = false;
  mCloneStroke = false;
  mAnchorSet = false;
  mOffsetSet = false;
  mAnchor = ZRPointF{0, 0};
  mOffset = ZRPointF{0, 0};
  if (ZRCoreViewOverlayRoundBrush* layer = roundBrushLayer()) layer->setCloneImage(QImage());
}

// A controller set from outside wins over the document's; the result is null when there is
// neither.
ZRCoreViewController* KLRetouchToolCtrlrClone2::viewController() const {
  if (mViewController) return mViewController;
  HBXDoc* doc = GetDoc();
  return doc ? doc->viewController() : nullptr;
}

// Gives back the one reference held and clears the pointer, so a second call does nothing.
void KLRetouchToolCtrlrClone2::releaseCloneImage() {
  if (mCloneImage) mCloneImage->Release();
  mCloneImage = nullptr;
}

// Works in three steps: drop the image when it is stale or not wanted, render one if it is wanted
// and missing, then push image, offset, anchor and opacity to the brush layer. An image that is
// kept is not rendered again; the layer's own QImage is passed back to it.
void KLRetouchToolCtrlrClone2::setCloneImage(bool force) {
  ZRCoreViewOverlayRoundBrush* layer = roundBrushLayer();
  if (!layer) return;
  const bool active = isActive();
  if (!active || !mAnchorSet || force) releaseCloneImage();
  QImage shown;
  float shownScale = layer->cloneImageScale();
  if (active && mAnchorSet && !mCloneImage) {
    ZRCoreStackCtrlr* stack = stackCtrlr();
    if (!stack) return;
    float scale = 1.0f;
    if (ZRCoreViewController* view = viewController()) {
      scale = view->magnification();
      // The negated test also catches NaN, which then takes the fit magnification. After the clamp
      // below, 0.33 stays 0.33, 2.5 becomes 1, and a fit value that is still unusable also becomes
      // 1.
      if (!(scale > 0.0f)) scale = view->calcFitMag();
    }
    // The source is shown at the view's magnification, never above 100 %.
    scale = std::isfinite(scale) && scale > 0.0f ? std::min(scale, 1.0f) : 1.0f;
    ZRCoreStackCreateImageParams params;
    params.name = QStringLiteral("KLRetouchToolCtrlrClone2::createCloneImage");
    params.magnification = scale;
    params.modelID = stack->modelID();
    ZRCoreImage* image = nullptr;
    int32_t result = stack->createImage(params, image);
    __ZRImage* pixels = nullptr;
    if (result == kZRNoErr && image)
      result = ZRCoreContext::createZRImageFromRect(image, ZRRectToZRRectF(image->extent()), 2, 0, nullptr, pixels);
    // A success code without an image counts as an allocation error in the log; a cancelled render
    // is not logged.
    if (result != kZRNoErr || !image) {
      if (image) image->Release();
      if (result != kUserCancelledErr) ZR_LOG_EVENT(result != kZRNoErr ? result : kZRAllocationErr);
      return;  // the brush layer keeps what it showed
    }
    shown = ZRQtImageUtils::createQImageFromZRImage(pixels);
    shownScale = scale;
    ZRImageRelease(pixels);
    mCloneImage = image;
  } else if (mCloneImage) {
    shown = layer->cloneImage();
  }
  if (active) layer->setDrawingMode(ZRCoreViewOverlayRoundBrush::kClone);
  // Without a source image the layer gets an empty QImage, which clears the one it showed.
  layer->setCloneImage(mCloneImage ? shown : QImage(), shownScale);
  layer->setCloneOffset(mOffset);
  layer->setCloneSource(mAnchor);
  layer->setCloneOpacity(opacity() * 0.01f);
}

// Alt is tested before the anchor, so the very first Alt press gets through without the warning.
// The point is converted to 100 % world coordinates, so anchor and offset do not depend on the
// zoom.
bool KLRetouchToolCtrlrClone2::startCloneStroke(const QPointF& viewPoint) {
  ZRCoreViewOverlayRoundBrush* layer = roundBrushLayer();
  if (!layer) return false;
  const ZRPointF world = layer->localToWorld100(layer->pointToPix(viewPoint));
  if (layer->optionKey()) {
    // The click only chooses the source; the next stroke fixes the offset.
    mAnchor = world;
    mAnchorSet = true;
    mOffset = ZRPointF{0, 0};
    mOffsetSet = false;
    setCloneImage(true);
    return false;
  }
  if (!mAnchorSet) {
    MavrelMessageBox::warning(mServices.dialogParent(), mServices.hostConfig().productName(),
                              QCoreApplication::translate("KLRetouchToolCtrlrClone2",
                                                          "The clone brush requires an anchor point. Please "
                                                          "(Ctrl-click) to select an anchor point first."));
    return false;
  }
  if (!mOffsetSet) {
    // With the anchor at (300, 200) and a press at (100, 150) the offset is (200, 50). Later
    // strokes keep it, wherever they start, until another Alt press clears mOffsetSet.
    mOffset = ZRPointF{mAnchor.x - world.x, mAnchor.y - world.y};
    mOffsetSet = true;
    setCloneImage(true);
  }
  // From here isActive holds even if the pointer leaves the view, so a leave event in mid-stroke
  // keeps the source image.
  mCloneStroke = true;
  return true;
}

int32_t KLRetouchToolCtrlrClone2::doApply() {
  // The offset is copied for the callback, so choosing another anchor later cannot move a stroke
  // that was already handed over.
  const ZRPointF offset = mOffset;
  const float strength = opacity() / 100.0f;
  return applyStroke({PCModel::kBundleRetouchClone,
                      [offset, strength](ZRCoreStackBundleRetouch* bundle, PCStackCtrlr* stack) {
                        if (ZRCoreStackItem* item = bundle->stackItemClone()) {
                          item->setParamZRPointF(CFSTR(ZRPARAM_kCloneFilterOffset), offset);
                          item->setParamFloat(CFSTR(ZRPARAM_kCloneFilterOpacity), strength);
                        }
                        // The cast gives null for a bundle of another type, which then gets no
                        // mapping context.
                        if (auto* clone = dynamic_cast<ZRCoreStackBundleRetouchClone*>(bundle))
                          clone->setPointMappingContext(stack);
                      },
                      true});
}

void KLRetouchToolCtrlrClone2::OrderIn() {
  KLRetouchToolCtrlrBase2::OrderIn();
  mOrderedIn = true;
}

void KLRetouchToolCtrlrClone2::OrderOut() {
  // Cleared before setCloneImage, which would otherwise still find the tool active and keep the
  // image.
  mOrderedIn = false;
  setCloneImage(false);  // no longer active: the source image goes
  KLRetouchToolCtrlrBase2::OrderOut();
}

void KLRetouchToolCtrlrClone2::updateBrushSize() {
  KLRetouchToolCtrlrBase2::updateBrushSize();
  if (ZRCoreViewOverlayRoundBrush* layer = roundBrushLayer()) layer->setDrawingMode(ZRCoreViewOverlayRoundBrush::kClone);
  repaintView();
}

// A move proves that the pointer is inside, even if no enter event came. The image is made here
// only when missing, so further moves cost no render; after a failed render the next move tries
// again.
void KLRetouchToolCtrlrClone2::pointerMoved() {
  mPointerInside = true;
  if (isActive() && !mCloneImage) setCloneImage(false);
}

// The base class sees the press only when a stroke starts, so an Alt press or a press without an
// anchor begins no stroke there.
void KLRetouchToolCtrlrClone2::handleMouseDown(QMouseEvent* event) {
  if (startCloneStroke(event->localPos())) KLRetouchToolCtrlrBase2::handleMouseDown(event);
}

void KLRetouchToolCtrlrClone2::handleMouseMove(QMouseEvent* event) {
  pointerMoved();
  KLRetouchToolCtrlrBase2::handleMouseMove(event);
}

void KLRetouchToolCtrlrClone2::handleMouseUp(QMouseEvent* event) {
  KLRetouchToolCtrlrBase2::handleMouseUp(event);
  // Cleared after the base class has handled the release, so a stack change reported during that
  // call still finds the tool active and renders the source again.
  mCloneStroke = false;
}

void KLRetouchToolCtrlrClone2::handleTabletPress(QTabletEvent* event) {
  if (startCloneStroke(event->posF())) KLRetouchToolCtrlrBase2::handleTabletPress(event);
}

void KLRetouchToolCtrlrClone2::handleTabletMove(QTabletEvent* event) {
  pointerMoved();
  KLRetouchToolCtrlrBase2::handleTabletMove(event);
}

void KLRetouchToolCtrlrClone2::handleTabletRelease(QTabletEvent* event) {
  KLRetouchToolCtrlrBase2::handleTabletRelease(event);
  mCloneStroke = false;
}

// The Alt state is kept in the brush layer, where startCloneStroke reads it at the next press.
void KLRetouchToolCtrlrClone2::handleKeyPress(QKeyEvent* event) {
  if (event->key() != Qt::Key_Alt) return;
  if (ZRCoreViewOverlayRoundBrush* layer = roundBrushLayer()) layer->setOptionKey(true);
  repaintView();
}

void KLRetouchToolCtrlrClone2::handleKeyRelease(QKeyEvent* event) {
  if (event->key() != Qt::Key_Alt) return;
  if (ZRCoreViewOverlayRoundBrush* layer = roundBrushLayer()) layer->setOptionKey(false);
  repaintView();
}

void KLRetouchToolCtrlrClone2::stackModelDidChange(ZRCoreStackChangeMsg* message) {
  ZRCoreStackListener::stackModelDidChange(message);
  // Forced, because the old render no longer matches the photo. While the tool is inactive this
  // only drops the image, and the next pointer move makes a new one.
  setCloneImage(true);
}

void KLRetouchToolCtrlrClone2::stackDidChange(bool wholeStack) {
  ZRCoreStackListener::stackDidChange(wholeStack);
  setCloneImage(true);
}

void KLRetouchToolCtrlrClone2::didChangeTargetBundle(ZRCoreStackBundle* bundle) {
  ZRCoreStackListener::didChangeTargetBundle(bundle);
}

void KLRetouchToolCtrlrClone2::stackDidChangeRetouch() {
  // Calls the listener's version by name, not this class's override, which would render the source
  // a second time.
  ZRCoreStackListener::stackDidChange(false);
  setCloneImage(true);
}

void KLRetouchToolCtrlrClone2::onRoiChangedRI(ZRRectF rectRI) { (void)rectRI; }

void KLRetouchToolCtrlrClone2::onEnterEvent(QEvent* event) {
  (void)event;
  mPointerInside = true;
}

void KLRetouchToolCtrlrClone2::onLeaveEvent(QEvent* event) {
  (void)event;
  mPointerInside = false;
  // Outside a stroke the tool is now inactive, so this releases the image.
  setCloneImage(false);
}
