// The imaging widget: the view's composite painted as an image, the overlays painted with
// a QPainter behind the imaging library's drawer interface, and input turned into overlay
// messages.
#include <ZRWidgets/MavrelImagingWidget.h>

#include <ZRCore/BaseTileColumnSet.h>
#include <ZRCore/ZRImage.h>

#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QThread>

#include <cmath>
#include <vector>

namespace {

// The overlays' drawing on the widget.
class PainterDrawer final : public ZRPreviewOverlayDrawer {
 public:
  // Sets the white pen of width 1 at once, so that an overlay can draw before it has chosen a
  // colour or a width.
  explicit PainterDrawer(QPainter& painter) : mPainter(painter) { apply(); }
  void setColor(float red, float green, float blue, float alpha) override {
    // QColor::fromRgbF() expects values from 0 to 1, so 1.2 is taken as 1 and -0.1 as 0.
    mColor = QColor::fromRgbF(clamp(red), clamp(green), clamp(blue), clamp(alpha));
    apply();
  }
  void setLineWidth(float width) override {
    // A negative width becomes 0, which Qt draws as a line one pixel wide whatever the scale.
    mWidth = std::max(0.0f, width);
    apply();
  }
  void drawLine(ZRPointF from, ZRPointF to) override { mPainter.drawLine(QPointF(from.x, from.y), QPointF(to.x, to.y)); }
  void strokeRect(ZRRectF r) override {
    // Without this, a brush left on the painter would fill the shape as well as outline it.
    mPainter.setBrush(Qt::NoBrush);
    mPainter.drawRect(QRectF(r.x, r.y, r.width, r.height));
  }
  void fillRect(ZRRectF r) override { mPainter.fillRect(QRectF(r.x, r.y, r.width, r.height), mColor); }
  void strokeEllipse(ZRRectF r) override {
    mPainter.setBrush(Qt::NoBrush);
    mPainter.drawEllipse(QRectF(r.x, r.y, r.width, r.height));
  }
  void strokePolygon(const ZRPointF* points, int32_t count, bool closed) override {
    if (!points || count <= 0) return;
    QPolygonF polygon;
    for (int32_t i = 0; i < count; ++i) polygon << QPointF(points[i].x, points[i].y);
    mPainter.setBrush(Qt::NoBrush);
    // drawPolygon() joins the last point to the first, drawPolyline() leaves the shape open.
    if (closed) {
      mPainter.drawPolygon(polygon);
    } else {
      mPainter.drawPolyline(polygon);
    }
  }

 private:
  static float clamp(float v) { return std::min(1.0f, std::max(0.0f, v)); }
  void apply() { mPainter.setPen(QPen(mColor, mWidth)); }
  QPainter& mPainter;
  QColor mColor = Qt::white;
  float mWidth = 1.0f;
};

// Asks the widget to draw again when the view wants it (called on any thread).
void RequestDisplay(void* user) {
  // The pointer is the widget that the constructor registered. refresh() moves the work to the
  // widget's thread, so nothing here depends on the calling one.
  auto* widget = static_cast<MavrelImagingWidget*>(user);
  widget->refresh();
}

uint32_t MouseCodeForMove(bool buttonDown) { return buttonDown ? kZRMessageMouseDrag : kZRMessageMouseMove; }

// The facets a display mode shows, in the order of its panes.
std::vector<ZRPreviewDisplayModeFacet> FacetsShown(ZRPreviewDisplayMode mode) {
  switch (mode) {
    case kZRPreviewDisplaySplitBeforeAfterH:
    case kZRPreviewDisplaySplitH: return {kZRPreviewFacetBeforeLeftRight, kZRPreviewFacetAfterLeftRight};
    case kZRPreviewDisplaySplitBeforeAfterV:
    case kZRPreviewDisplaySplitV: return {kZRPreviewFacetBeforeTopBottom, kZRPreviewFacetAfterTopBottom};
    default: return {kZRPreviewFacetSingle};
  }
}

}  // namespace

MavrelImagingWidget::MavrelImagingWidget(QWidget* parent) : QWidget(parent), mView(ZRPreviewViewCreate(nullptr)) {
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);  // the tools' keys reach their overlays through the widget
  setAttribute(Qt::WA_OpaquePaintEvent);
  if (mView) ZRPreviewViewSetDisplayHandler(mView, RequestDisplay, this);
}

MavrelImagingWidget::~MavrelImagingWidget() {
  if (mView) {
    // The handler is taken off before the view is released, so the view has no way left to call a
    // widget that is being destroyed.
    ZRPreviewViewSetDisplayHandler(mView, nullptr, nullptr);
    ZRPreviewViewRelease(mView);
  }
}

// Runs the call at once on the widget's thread and queues it from another one. A caller on another
// thread therefore returns before the effect is there, and whatever the call captures must still
// be valid when it runs.
template <class Call>
void MavrelImagingWidget::onOwnThread(Call call) {
  if (QThread::currentThread() == thread()) {
    call();
  } else {
    // The widget is the context: a call queued for a widget that is gone is dropped.
    QMetaObject::invokeMethod(this, call, Qt::QueuedConnection);
  }
}

// Brings the view's size and pixel ratio in line with the widget. Methods whose answer depends on
// either call this first, so they do not have to wait for a resize event.
void MavrelImagingWidget::syncViewport() const {
  const ZRSize size{width(), height()};
  const ZRSize now = ZRPreviewViewGetViewportSize(mView);
  if (now.width != size.width || now.height != size.height) ZRPreviewViewSetViewportSize(mView, size);
  const float ratio = static_cast<float>(devicePixelRatioF());
  if (ZRPreviewViewGetDevicePixelRatio(mView) != ratio) ZRPreviewViewSetDevicePixelRatio(mView, ratio);
}

__ZRPreviewView* MavrelImagingWidget::imagingViewRef() const {
  // The caller may go straight on to ask the view about positions, so its viewport is brought up
  // to date first. The pointer is handed out without taking a reference here.
  syncViewport();
  return mView;
}

__ZRPreviewModel* MavrelImagingWidget::imagingModel() const { return ZRPreviewViewGetModel(mView); }

void MavrelImagingWidget::setImagingModel(__ZRPreviewModel* model) {
  ZRPreviewViewSetModel(mView, model);
  refresh();
}

void MavrelImagingWidget::refresh() {
  onOwnThread([this] { update(); });
}

void MavrelImagingWidget::notifyImagingSceneChanged() {
  onOwnThread([this] { emit imagingSceneChanged(); });
}

void MavrelImagingWidget::notifyImagingCenterPositionChanged() {
  onOwnThread([this] { emit imagingCenterPositionChanged(); });
}

void MavrelImagingWidget::refreshAndNotifyImagingSceneChanged() {
  onOwnThread([this] {
    update();
    emit imagingSceneChanged();
  });
}

void MavrelImagingWidget::invalidateCanvasRect(const ZRRect& rect) {
  // The view is told before the repaint is requested, so that the paint finds the area already
  // marked.
  ZRPreviewViewInvalidateCanvasRect(mView, rect);
  refresh();
}

void MavrelImagingWidget::simulateMouseMove() {
  onOwnThread([this] {
    const QPoint inside = mapFromGlobal(QCursor::pos());
    // When the cursor is outside the widget, the last point sent is repeated, so the overlays stay
    // where the pointer was last seen.
    const QPoint at = rect().contains(inside) ? inside : mLastPointer;
    sendMouse(MouseCodeForMove(mButtonDown), at, QGuiApplication::queryKeyboardModifiers());
  });
}

ZRPointF MavrelImagingWidget::localToCanvasPoint(ZRPointF local) const {
  syncViewport();
  // Set beforehand, so the result is defined even if the view writes nothing.
  ZRPointF canvas{0.0f, 0.0f};
  ZRPreviewViewLocalToCanvasPoint(mView, local, &canvas);
  return canvas;
}

ZRPointF MavrelImagingWidget::localToCanvasPoint(const ZRPoint& local) const {
  return localToCanvasPoint(ZRPointF{static_cast<float>(local.x), static_cast<float>(local.y)});
}

void MavrelImagingWidget::getCompositeMag(float* magX, float* magY) const {
  syncViewport();
  // Canvas to device pixels: a screen magnification of 0.5 at a pixel ratio of 2 gives 1. Both
  // axes get the same value, and either pointer may be null.
  const float mag = ZRPreviewViewGetScreenMag(mView) * ZRPreviewViewGetDevicePixelRatio(mView);
  if (magX) *magX = mag;
  if (magY) *magY = mag;
}

void MavrelImagingWidget::setBackgroundColor(const QColor& color) {
  ZRPreviewViewSetBackgroundColor(mView, static_cast<float>(color.redF()), static_cast<float>(color.greenF()),
                                  static_cast<float>(color.blueF()));
  update();
}

// paintEvent() calls the three drawing methods in this order: started, a hint for each facet that
// has tiles, finished. It makes no use of what they return.
int32_t MavrelImagingWidget::drawingStarted(MavrelDrawParams* params) { return params ? 0 : -1; }

int32_t MavrelImagingWidget::drawingHint(BaseTileColumnSet*, ZRPreviewDisplayModeFacet) { return 0; }

int32_t MavrelImagingWidget::drawingFinished() { return 0; }

MavrelDrawParams MavrelImagingWidget::drawParams() const {
  syncViewport();
  MavrelDrawParams params;
  ZRPreviewScene scene{};
  if (ZRPreviewViewGetVisibleScene(mView, &scene) == 0) {
    // Rounds outwards to whole pixels. An x of 10.4 with a width of 20.3 ends at 30.7, so the
    // rectangle starts at 10 and is 31 - 10 = 21 wide; rounding the width alone could lose the
    // last column.
    const auto x0 = static_cast<int32_t>(std::floor(scene.rect.x)), y0 = static_cast<int32_t>(std::floor(scene.rect.y));
    params.invalidRect = ZRRect{x0, y0, static_cast<int32_t>(std::ceil(scene.rect.x + scene.rect.width)) - x0,
                                static_cast<int32_t>(std::ceil(scene.rect.y + scene.rect.height)) - y0};
  }
  params.facet = 0;
  // The facets of a split are joined into one mask, while paintEvent() goes through them one at a
  // time.
  for (ZRPreviewDisplayModeFacet facet : FacetsShown(ZRPreviewViewGetDisplayMode(mView))) params.facet |= facet;
  params.mipLevel = ZRPreviewViewGetDrawLevel(mView);
  return params;
}

void MavrelImagingWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  syncViewport();
  const bool drawing = imagingModel() != nullptr;
  if (drawing) {
    MavrelDrawParams params = drawParams();
    if (mNextPassImmediate) params.flags |= MavrelDrawParams::kImmediate;
    // The request holds for one pass and is dropped as soon as the flag has been copied into the
    // parameters.
    mNextPassImmediate = false;
    drawingStarted(&params);
    for (ZRPreviewDisplayModeFacet facet : FacetsShown(ZRPreviewViewGetDisplayMode(mView))) {
      BaseTileColumnSet* tiles = nullptr;
      if (ZRPreviewViewCreateVisibleTiles(mView, facet, &tiles) == 0 && tiles) drawingHint(tiles, facet);
      // The tiles are held just for the length of the hint, and are released even if creating them
      // reported an error.
      if (tiles) tiles->Release();
    }
  }
  __ZRImage* shown = nullptr;
  if (ZRPreviewViewCreateViewportImage(mView, &shown) == 0 && shown) {
    const ZRRect bounds = ZRImageGetBounds(shown);
    QImage image(bounds.width, bounds.height, QImage::Format_RGBA8888);
    if (!image.isNull() &&
        ZRImageRead2(shown, bounds, 0, -1, image.bits(), static_cast<int32_t>(image.bytesPerLine()), 0) == 0) {
      // The image is in device pixels. With the ratio set, an 800x600 image at ratio 2 covers
      // 400x300 widget units; without it, the picture would be drawn twice as large.
      image.setDevicePixelRatio(devicePixelRatioF());
      painter.drawImage(QPointF(0, 0), image);
    }
    ZRImageRelease(shown);
  } else {
    // Qt does not clear the background of a widget marked WA_OpaquePaintEvent, so without an image
    // it has to be filled here.
    painter.fillRect(rect(), palette().window());
  }
  painter.setRenderHint(QPainter::Antialiasing);
  PainterDrawer drawer(painter);
  // The overlays come after the image so that they lie on top of it, and they are drawn even when
  // no model is set.
  ZRPreviewViewDrawOverlays(mView, &drawer);
  if (drawing) drawingFinished();
}

void MavrelImagingWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The view needs the new size before the signal goes out, as receivers may ask it about the
  // scene straight away.
  syncViewport();
  emit imagingSceneChanged();
}

void MavrelImagingWidget::sendMouse(uint32_t code, QPoint point, Qt::KeyboardModifiers modifiers) {
  syncViewport();
  // Remembered for simulateMouseMove(), which repeats it when the cursor has left the widget.
  mLastPointer = point;
  ZRMessageParams* params = ZRMessageParamsCreate(code);
  if (!params) return;
  // The modifiers travel with the pointer: the keyboard focus may be in another widget
  // while a modifier is held over the preview.
  auto* mouse = new ZRMouse(ZRPoint{point.x(), point.y()}, 1.0f, false, static_cast<uint32_t>(modifiers));
  params->AddParam(ZRVariant(static_cast<CBaseCore*>(mouse)));
  mouse->Release();
  ZRPreviewViewSendInput(mView, params);
  ZRMessageParamsRelease(params);
  update();  // overlays follow the pointer
}

// Follows the same steps as sendMouse() but leaves the viewport alone, since a key carries no
// position.
void MavrelImagingWidget::sendKey(uint32_t code, QKeyEvent* event) {
  ZRMessageParams* params = ZRMessageParamsCreate(code);
  if (!params) return;
  auto* key = new ZRPreviewKeyEvent(event->key(), static_cast<uint32_t>(event->modifiers()), event->isAutoRepeat());
  params->AddParam(ZRVariant(static_cast<CBaseCore*>(key)));
  key->Release();
  ZRPreviewViewSendInput(mView, params);
  ZRMessageParamsRelease(params);
  update();
}

void MavrelImagingWidget::releaseIfLost(QMouseEvent* event) {
  // A window that opened during the press (a message box the press raised) took the
  // release: the stroke ends here, where the pointer is now, as if the button had come up.
  if (!mButtonDown) return;
  // Built from the positions of the event at hand and sent through mouseReleaseEvent(), so the
  // button flag and the message to the view are handled as for a real release.
  QMouseEvent release(QEvent::MouseButtonRelease, event->localPos(), event->windowPos(), event->screenPos(),
                      Qt::LeftButton, Qt::NoButton, event->modifiers(), Qt::MouseEventSynthesizedByApplication);
  mouseReleaseEvent(&release);
}

void MavrelImagingWidget::mousePressEvent(QMouseEvent* event) {
  // A press that is still open is closed with an up message first, so the view does not get two
  // downs without an up between them.
  releaseIfLost(event);
  // Set before the message is sent. The press may open a message box with its own event loop, and
  // a release handled there must not be overwritten by this line afterwards.
  mButtonDown = true;
  sendMouse(kZRMessageMouseDown, event->pos(), event->modifiers());
}

void MavrelImagingWidget::mouseMoveEvent(QMouseEvent* event) {
  // Both the event and the application say no button is held: the release went elsewhere.
  if (event->buttons() == Qt::NoButton && QGuiApplication::mouseButtons() == Qt::NoButton) releaseIfLost(event);
  // If a lost release has just been made up for, the flag is already down, and this goes out as a
  // plain move instead of a drag.
  sendMouse(MouseCodeForMove(mButtonDown), event->pos(), event->modifiers());
}

void MavrelImagingWidget::mouseReleaseEvent(QMouseEvent* event) {
  // Cleared before the up message, so a move simulated while that is being handled is no longer
  // reported as a drag.
  mButtonDown = false;
  sendMouse(kZRMessageMouseUp, event->pos(), event->modifiers());
}

// The event is not passed to QWidget, whose handler would ignore it; it stays accepted and does
// not go on to the parent widget.
void MavrelImagingWidget::keyPressEvent(QKeyEvent* event) { sendKey(kZRMessageKeyDown, event); }

void MavrelImagingWidget::keyReleaseEvent(QKeyEvent* event) { sendKey(kZRMessageKeyUp, event); }
