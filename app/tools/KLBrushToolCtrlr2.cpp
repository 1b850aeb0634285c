/*
 * Runs a round brush on the core view: the layer made in the constructor passes mouse, tablet and
 * key events to the handlers here. Size, feather and paint mode meet in updateBrushSize(), which
 * derives the two radii and pushes them to the layer, so a change to any of the three has to end
 * there. Alt and the pen's eraser swap the paint mode and later put back the saved one, while pen
 * pressure rescales size and opacity between press and release. createStroke() reads the resulting
 * radii and opacity and needs both the layer and the stack controller.
 */
#include "KLBrushToolCtrlr2.h"

#include <HBX/HBXCursorChanger.h>

#include <ZRImaging/ZRPreviewUtils.h>

#include <ZRQtStack/ZRCoreStackCtrlr.h>
#include <ZRQtView/ZRCoreView.h>
#include <ZRQtView/ZRCoreViewOverlayRoundBrush.h>

#include <ZRCore/ZRErrors.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTabletEvent>

#include <algorithm>
#include <cmath>

KLBrushToolCtrlr2::KLBrushToolCtrlr2(QObject* parent) : KLToolCtrlr2(parent) {
  auto* layer = new ZRCoreViewOverlayRoundBrush();
  // The handlers are virtual, so a subclass that overrides one receives the events through these
  // same lambdas.
  layer->setMouseHandler([this](QMouseEvent* event) {
    switch (event->type()) {
      case QEvent::MouseButtonPress: handleMouseDown(event); break;
      case QEvent::MouseButtonRelease: handleMouseUp(event); break;
      case QEvent::MouseMove: handleMouseMove(event); break;
      default: break;
    }
  });
  layer->setTabletHandler([this](QTabletEvent* event) {
    switch (event->type()) {
      case QEvent::TabletPress: handleTabletPress(event); break;
      case QEvent::TabletMove: handleTabletMove(event); break;
      case QEvent::TabletRelease: handleTabletRelease(event); break;
      default: break;
    }
  });
  layer->setKeyHandler([this](QKeyEvent* event) {
    if (event->type() == QEvent::KeyPress) handleKeyPress(event);
    else if (event->type() == QEvent::KeyRelease) handleKeyRelease(event);
  });
  setToolLayer(layer);
  // Gives up the reference held since new. It has to follow setToolLayer(), through which the
  // object is reached from here on.
  layer->Release();
  mPaintModeMap[kZRCorePaintModeIn] = kZRBrushModePaintIn;
  mPaintModeMap[kZRCorePaintModeOut] = kZRBrushModePaintOut;
  // Needs the layer set above to receive the first radii: size 150 with feather 0 gives 75 for
  // both. Called from a constructor, it runs this class's version even if a subclass overrides it.
  updateBrushSize();
}

KLBrushToolCtrlr2::~KLBrushToolCtrlr2() = default;

ZRCoreViewOverlayRoundBrush* KLBrushToolCtrlr2::roundBrushLayer() const {
  // Null when there is no tool layer or when it is of another type, so callers have to check.
  return dynamic_cast<ZRCoreViewOverlayRoundBrush*>(toolLayer());
}

int32_t KLBrushToolCtrlr2::Init(MavrelPreviewWidget* widget, HBXCursorChanger* cursorChanger, HBXHost* host,
                                HBXDoc* doc) {
  const int32_t result = HBXToolCtrlrBase::Init(widget, cursorChanger, host, doc);
  // A failed base Init returns before the layer joins the view. After a good one the tool stays
  // hidden and disabled until it is switched on.
  if (result != kZRNoErr) return result;
  addToolLayerToView();
  SetVisible(false);
  SetEnabled(false);
  return kZRNoErr;
}

void KLBrushToolCtrlr2::UpdateCursor() {
  if (HBXCursorChanger* changer = cursorChanger()) changer->setBlankCursor();
}

void KLBrushToolCtrlr2::updateBrushSize() {
  mOuterRadius = float(mBrushSize) * 0.5f;
  // Feather is the percentage of the outer radius given to the soft edge: size 150 with feather 40
  // gives outer 75 and inner 45. Feather 0 makes the radii equal, 100 brings the inner one to 0.
  mInnerRadius = mOuterRadius * (1.0f - float(mFeather) / 100.0f);
  if (ZRCoreViewOverlayRoundBrush* layer = roundBrushLayer()) {
    layer->setRadii(mInnerRadius, mOuterRadius);
    // The layer marks paint in with a plus and paint out with a minus.
    layer->setDrawingMode(mPaintMode == kZRCorePaintModeIn ? ZRCoreViewOverlayRoundBrush::kPaintIn
                                                           : ZRCoreViewOverlayRoundBrush::kPaintOut);
    if (ZRCoreView* view = layer->view()) view->update();
  }
}

void KLBrushToolCtrlr2::setPaintMode(ZRCorePaintMode mode) {
  mPaintMode = mode;
  updateBrushSize();
}

void KLBrushToolCtrlr2::setBrushMode(ZRBrushMode mode) {
  // A brush mode that is not in the map counts as painting out.
  ZRCorePaintMode paint = kZRCorePaintModeOut;
  for (const auto& [p, b] : mPaintModeMap)
    if (b == mode) paint = p;
  setPaintMode(paint);
}

ZRBrushMode KLBrushToolCtrlr2::brushMode() const {
  const auto found = mPaintModeMap.find(mPaintMode);
  return found == mPaintModeMap.end() ? 0 : found->second;
}

int KLBrushToolCtrlr2::cappedSize(int size) const {
  return ZRPreviewIsIntelVideo() ? std::min(size, kZRPreviewIntelVideoBrushSizeMax) : size;
}

int KLBrushToolCtrlr2::brushSizeMax() const { return cappedSize(mMaxSize); }

void KLBrushToolCtrlr2::setBrushSizeMax(int maximum) {
  mDefaultMaxSize = std::max(1, maximum);
  mMaxSize = mDefaultMaxSize;
  // Sets the current size again so that it obeys the new limit: a size of 150 under a new maximum
  // of 100 becomes 100.
  setBrushSize(mBrushSize);
}

void KLBrushToolCtrlr2::setBrushSize(int size) {
  // std::clamp needs its upper bound to be no lower than its lower one, hence the inner max.
  mBrushSize = std::clamp(size, 1, std::max(1, brushSizeMax()));
  updateBrushSize();
}

void KLBrushToolCtrlr2::setFeatherPercent(int feather) {
  mFeather = feather;
  updateBrushSize();
}

// A negative limit means that no pressure stroke has set one; the current opacity is then the
// maximum.
float KLBrushToolCtrlr2::brushOpacityMax() const { return mOpacityLimit >= 0.0f ? mOpacityLimit : mOpacity; }

void KLBrushToolCtrlr2::handleKeyPress(QKeyEvent* event) {
  // While Alt is already inverting, a repeated press must not get through: it would save the
  // inverted mode as the one to restore.
  if (event->key() != Qt::Key_Alt || !mInvertOnAlt || mAltInversion) return;
  mSavedPaintMode = mPaintMode;
  mAltInversion = true;
  mPaintMode = inverted(mPaintMode);
  updateBrushSize();
}

void KLBrushToolCtrlr2::handleKeyRelease(QKeyEvent* event) {
  if (event->key() != Qt::Key_Alt || !mAltInversion) return;
  mPaintMode = mSavedPaintMode;
  updateBrushSize();
  mAltInversion = false;
}

void KLBrushToolCtrlr2::applyPressure(float pressure) {
  // A pressure that is not finite counts as full. The test comes before the clamp because NaN
  // passes through std::clamp, and converting it to int is undefined.
  const float p = std::isfinite(pressure) ? std::clamp(pressure, 0.0f, 1.0f) : 1.0f;
  if (mPressureSize) {
    // During a stroke mMaxSize holds the size at the press, so pressure scales that base and not
    // the last scaled size. A base of 150 gives 75 at pressure 0.5 and 1 at pressure 0.
    const int maximum = cappedSize(mMaxSize);
    setBrushSize(std::max(1, std::min(int(std::trunc(float(maximum) * p)), maximum)));
  }
  if (mPressureOpacity) {
    const float limit = mOpacityLimit >= 0.0f ? mOpacityLimit : mOpacity;
    // The cube keeps light strokes faint: with a limit of 100, pressure 0.5 gives 12.5.
    mOpacity = std::max(0.0f, std::min(limit, p * p * p * limit));
  }
}

void KLBrushToolCtrlr2::handleTabletPress(QTabletEvent* event) {
  if (mInvertWithEraser && event->pointerType() == QTabletEvent::Eraser && !mEraserInversion) {
    mSavedPaintMode = mPaintMode;
    mEraserInversion = true;
    mPaintMode = inverted(mPaintMode);
    updateBrushSize();
  }
  if (mPressureSize) {
    mPressedSize = mBrushSize;
    // Makes the size at the press the ceiling of the stroke, so that full pressure gives exactly
    // that size. The bases have to be recorded before applyPressure() changes the values.
    mMaxSize = mBrushSize;
  }
  if (mPressureOpacity) {
    mSavedOpacity = mOpacity;
    mOpacityLimit = mOpacity;
  }
  applyPressure(float(event->pressure()));
}

void KLBrushToolCtrlr2::handleTabletMove(QTabletEvent* event) {
  // Pressure switched on after the pen went down: the size at hand is the stroke's base.
  if (mPressureSize && mPressedSize <= 0) {
    mPressedSize = mBrushSize;
    mMaxSize = mBrushSize;
  }
  applyPressure(float(event->pressure()));
}

void KLBrushToolCtrlr2::handleTabletRelease(QTabletEvent* event) {
  (void)event;
  if (mEraserInversion) {
    mPaintMode = mSavedPaintMode;
    updateBrushSize();
    mEraserInversion = false;
  }
  if (mPressedSize > 0 && mPressureSize) {
    mMaxSize = mDefaultMaxSize;
    setBrushSize(mPressedSize);
  }
  // Runs whether or not a size base was taken, so that the stroke's ceiling does not outlive the
  // release.
  mMaxSize = mDefaultMaxSize;
  if (mPressureOpacity) mOpacity = mSavedOpacity;
  mOpacityLimit = -1.0f;
  mPressedSize = 0;
}

StrokeElement KLBrushToolCtrlr2::createStroke(const QPointF& viewPoint, const Qt::KeyboardModifiers& modifiers) const {
  StrokeElement element;
  ZRCoreViewLayer* layer = toolLayer();
  // Without a layer or stack controller the caller gets a default element, not an error.
  if (!layer || !mStackCtrlr) return element;
  const ZRPointF pix = layer->pointToPix(viewPoint);
  const ZRPointF world = layer->localToWorld100(pix);
  element.position = mStackCtrlr->mapPointBackward(world);
  // The radii are view pixels: step them off in the view, so that the stroke matches the
  // outline at every magnification.
  const auto reach = [&](float radius) {
    const ZRPointF edge = mStackCtrlr->mapPointBackward(layer->localToWorld100(ZRPointF{pix.x - radius, pix.y}));
    // The mapped offset can have parts on both axes, so its full length is taken, not just the x
    // difference.
    return std::hypot(element.position.x - edge.x, element.position.y - edge.y);
  };
  // Widens both radii by half the feather percentage: feather 40 gives a factor of 1.2, feather
  // 100 gives 1.5.
  const float featherScale = 1.0f + float(mFeather) * 0.005f;
  element.outerRadius = reach(mOuterRadius) * featherScale;
  element.innerRadius = reach(mInnerRadius) * featherScale;
  element.opacity = mOpacity / 100.0f;
  element.modifiers = modifiers;
  return element;
}
