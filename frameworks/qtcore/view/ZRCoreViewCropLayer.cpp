/*
 * Draws the crop rectangle with its shading, grid and handles, plus an optional straighten line
 * and angle label, and tells a delegate which handle the pointer is over. The crop is stored in
 * world coordinates and converted anew for both drawing and hit testing, so the two agree on where
 * the handles are. Setters store state and request a redraw; mouse input here changes the reported
 * handle but not the crop.
 */
#include <ZRQtView/ZRCoreViewCropLayer.h>

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

ZRCoreCropLayerDelegate::~ZRCoreCropLayerDelegate() = default;

ZRCoreViewCropLayer::ZRCoreViewCropLayer() : ZRCoreViewLayer(QStringLiteral("crop")) {}

ZRCoreViewCropLayer::~ZRCoreViewCropLayer() = default;

void ZRCoreViewCropLayer::setCropRect(ZRRectF rect) {
  // A NaN or infinite value leaves the previous crop in place. Zero or negative sizes are
  // accepted, and draw() then paints nothing at all.
  if (!std::isfinite(rect.x) || !std::isfinite(rect.y) || !std::isfinite(rect.width) || !std::isfinite(rect.height))
    return;
  mCrop = rect;
  setNeedsDisplay();
}

void ZRCoreViewCropLayer::setAngle(float degrees) {
  if (!std::isfinite(degrees)) return;
  mAngle = degrees;
  setNeedsDisplay();
}

void ZRCoreViewCropLayer::setDetailedGrid(bool on) {
  mDetailedGrid = on;
  setNeedsDisplay();
}

void ZRCoreViewCropLayer::setStraightenLine(bool on) {
  mStraighten = on;
  setNeedsDisplay();
}

// Unlike the crop, these points are drawn without conversion, so they must already be in the
// layer's drawing coordinates.
void ZRCoreViewCropLayer::setStraightenPoints(ZRPointF start, ZRPointF end) {
  mLineStart = start;
  mLineEnd = end;
  setNeedsDisplay();
}

ZRRectF ZRCoreViewCropLayer::cropInView() const {
  // The view shows the photo through its controller, wherever it lies in the view.
  const ZRPointF topLeft = worldToLocal100(ZRPointF{mCrop.x, mCrop.y});
  // Converts the far corner rather than the size, because a size put through a point conversion
  // would also pick up the photo's offset.
  const ZRPointF bottomRight = worldToLocal100(ZRPointF{mCrop.x + mCrop.width, mCrop.y + mCrop.height});
  return ZRRectF{topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y};
}

int32_t ZRCoreViewCropLayer::gripperAt(ZRPointF pix) const {
  const ZRRectF shown = cropInView();
  const float left = shown.x, top = shown.y, right = shown.x + shown.width, bottom = shown.y + shown.height;
  const float midX = (left + right) / 2, midY = (top + bottom) / 2;
  struct Handle {
    int32_t id;
    float x, y;
  };
  // Corners before sides, so a small rectangle's corners stay reachable.
  const Handle handles[] = {{kGripperTopLeft, left, top},       {kGripperTopRight, right, top},
                            {kGripperBottomRight, right, bottom}, {kGripperBottomLeft, left, bottom},
                            {kGripperTop, midX, top},           {kGripperRight, right, midY},
                            {kGripperBottom, midX, bottom},     {kGripperLeft, left, midY}};
  // The reach is a square around each handle and the first match wins. The inside test comes last,
  // so a point within the crop but near a handle still reports the handle. A point exactly on an
  // edge, away from the handles, gives kGripperNone.
  for (const Handle& handle : handles)
    if (std::fabs(pix.x - handle.x) <= kGripperReach && std::fabs(pix.y - handle.y) <= kGripperReach) return handle.id;
  if (pix.x > left && pix.x < right && pix.y > top && pix.y < bottom) return kGripperInside;
  return kGripperNone;
}

bool ZRCoreViewCropLayer::mouseEvent(QMouseEvent* event) {
  // Only moves with no button held update the handle, so it stays the same during a drag. The
  // delegate hears of changes, not of every move.
  if (event->type() == QEvent::MouseMove && event->buttons() == Qt::NoButton) {
    const int32_t gripper = gripperAt(pointToPix(event->localPos()));
    if (gripper != mGripper) {
      mGripper = gripper;
      if (mDelegate) mDelegate->CropOverlayGripperChanged(gripper);
    }
  }
  // The base class sees every event, but its result is dropped: this layer reports each one as
  // handled.
  ZRCoreViewLayer::mouseEvent(event);
  return true;
}

void ZRCoreViewCropLayer::draw(QPainter& painter) {
  if (mCrop.width <= 0 || mCrop.height <= 0) return;
  const ZRRectF shown = cropInView();
  const QRectF crop(shown.x, shown.y, shown.width, shown.height);
  const ZRRectF f = frame();
  // Shade what will be cut away.
  QPainterPath outside;
  outside.addRect(QRectF(f.x, f.y, f.width, f.height));
  outside.addRect(crop);
  // With the odd-even rule, a point inside both rectangles counts twice and stays clear, while one
  // only in the frame counts once and is shaded.
  outside.setFillRule(Qt::OddEvenFill);
  painter.fillPath(outside, QColor(0, 0, 0, 140));
  // The grid.
  const int lines = mDetailedGrid ? 9 : 3;
  painter.setPen(QPen(QColor(255, 255, 255, 110), 1.0));
  for (int i = 1; i < lines; ++i) {
    const qreal x = crop.left() + crop.width() * i / lines, y = crop.top() + crop.height() * i / lines;
    painter.drawLine(QPointF(x, crop.top()), QPointF(x, crop.bottom()));
    painter.drawLine(QPointF(crop.left(), y), QPointF(crop.right(), y));
  }
  painter.setPen(QPen(Qt::white, 1.5));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(crop);
  // The handles.
  painter.setBrush(Qt::white);
  // Fixed size, centred on each point, so handles don't shrink or grow with the crop.
  const qreal side = 6.0;
  for (const QPointF& at : {crop.topLeft(), QPointF(crop.center().x(), crop.top()), crop.topRight(),
                            QPointF(crop.right(), crop.center().y()), crop.bottomRight(),
                            QPointF(crop.center().x(), crop.bottom()), crop.bottomLeft(),
                            QPointF(crop.left(), crop.center().y())})
    painter.drawRect(QRectF(at.x() - side / 2, at.y() - side / 2, side, side));
  if (mStraighten) {
    painter.setPen(QPen(QColor(255, 220, 0), 1.5, Qt::DashLine));
    painter.drawLine(QPointF(mLineStart.x, mLineStart.y), QPointF(mLineEnd.x, mLineEnd.y));
  }
  // Exactly zero hides the label; a tiny angle such as 0.04 still shows, rounded to 0.0.
  if (mAngle != 0.0f) {
    painter.setPen(Qt::white);
    painter.drawText(crop.adjusted(6, 6, -6, -6), Qt::AlignLeft | Qt::AlignTop,
                     QStringLiteral("%1\u00b0").arg(double(mAngle), 0, 'f', 1));
  }
}
