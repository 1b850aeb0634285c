#include <ZRQtView/ZRCoreViewOverlayRoundBrush.h>

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <cmath>

ZRCoreViewOverlayRoundBrush::ZRCoreViewOverlayRoundBrush() : ZRCoreViewLayer(QStringLiteral("round brush")) {}

ZRCoreViewOverlayRoundBrush::~ZRCoreViewOverlayRoundBrush() = default;

void ZRCoreViewOverlayRoundBrush::setRadii(float inner, float outer) {
  mInner = std::isfinite(inner) ? std::max(inner, 0.0f) : 0.0f;
  mOuter = std::isfinite(outer) ? std::max(outer, mInner) : mInner;
  setNeedsDisplay();
}

void ZRCoreViewOverlayRoundBrush::setCenter(ZRPointF centerPix) {
  mCenter = centerPix;
  setNeedsDisplay();
}

void ZRCoreViewOverlayRoundBrush::setDrawingMode(int32_t mode) {
  if (mode != kPaintIn && mode != kPaintOut && mode != kClone) return;
  mMode = mode;
  setNeedsDisplay();
}

void ZRCoreViewOverlayRoundBrush::setPainting(bool painting) {
  if (painting && !mPainting) mRecorded.clear();
  mPainting = painting;
}

void ZRCoreViewOverlayRoundBrush::setOptionKey(bool held) {
  mOptionKey = held;
  setNeedsDisplay();
}

void ZRCoreViewOverlayRoundBrush::setCloneImage(const QImage& image, float scale) {
  mCloneImage = image;
  mCloneScale = std::isfinite(scale) && scale > 0.0f ? scale : 1.0f;
}

void ZRCoreViewOverlayRoundBrush::setCloneOpacity(float opacity) {
  mCloneOpacity = std::isfinite(opacity) ? std::clamp(opacity, 0.0f, 1.0f) : 1.0f;
}

bool ZRCoreViewOverlayRoundBrush::recordPoint(const StrokeElement& element) {
  if (!mPainting || mRecorded.size() >= ZRCoreStackStroke::kMaxElements) return false;
  mRecorded.append(element);
  return true;
}

ZRCoreStackStroke ZRCoreViewOverlayRoundBrush::recordedStroke(const ZRCoreFilterBrushMaskParams& params) const {
  ZRCoreStackStroke stroke(params);
  for (const StrokeElement& element : mRecorded) stroke.addElement(element);
  return stroke;
}

bool ZRCoreViewOverlayRoundBrush::mouseEvent(QMouseEvent* event) {
  // The outline follows the pointer whether or not the tool handles the event.
  setCenter(pointToPix(event->localPos()));
  ZRCoreViewLayer::mouseEvent(event);
  return true;
}

void ZRCoreViewOverlayRoundBrush::draw(QPainter& painter) {
  const QPointF centre(mCenter.x, mCenter.y);
  if (mMode == kClone && !mCloneImage.isNull() && mInner > 0) {
    // The clone source under the brush, cut to its inner circle.
    QPainterPath circle;
    circle.addEllipse(centre, mInner, mInner);
    painter.save();
    painter.setClipPath(circle);
    painter.setOpacity(mCloneOpacity);
    // The photo point under the brush, and the one its source is: the same place of the
    // photo is what the stroke will copy there.
    const ZRPointF brush = localToWorld100(mCenter);
    const bool offsetFixed = mCloneOffset.x != 0.0f || mCloneOffset.y != 0.0f;
    const bool sourceChosen = mCloneSource.x != 0.0f || mCloneSource.y != 0.0f;
    const ZRPointF source = offsetFixed    ? ZRPointF{brush.x + mCloneOffset.x, brush.y + mCloneOffset.y}
                            : sourceChosen ? mCloneSource
                                           : brush;
    const ZRPointF shift{source.x - brush.x, source.y - brush.y};
    // A photo point p shows at the view point of p − shift; the image's pixel (i, j) is the
    // photo point (i, j) / scale.
    const ZRPointF origin = worldToLocal100(ZRPointF{-shift.x, -shift.y});
    const ZRPointF alongX = worldToLocal100(ZRPointF{1.0f - shift.x, -shift.y});
    const ZRPointF alongY = worldToLocal100(ZRPointF{-shift.x, 1.0f - shift.y});
    const qreal s = mCloneScale;
    painter.setTransform(QTransform((alongX.x - origin.x) / s, (alongX.y - origin.y) / s, (alongY.x - origin.x) / s,
                                    (alongY.y - origin.y) / s, origin.x, origin.y),
                         true);
    painter.drawImage(QPointF(0, 0), mCloneImage);
    painter.restore();
  }
  // Dark under light, so the outline shows on any picture.
  for (const auto& [colour, width] : {std::pair<QColor, qreal>{QColor(0, 0, 0, 160), 3.0},
                                      std::pair<QColor, qreal>{QColor(255, 255, 255), 1.0}}) {
    QPen pen(colour, width);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, mInner, mInner);
    if (mOuter > mInner) {
      pen.setStyle(Qt::DashLine);
      painter.setPen(pen);
      painter.drawEllipse(centre, mOuter, mOuter);
      pen.setStyle(Qt::SolidLine);
      painter.setPen(pen);
    }
    // The mode mark: plus paints in, minus paints out (Alt turns it over).
    const bool in = (mMode == kPaintIn) != mOptionKey;
    if (mMode != kClone) {
      const qreal arm = std::clamp<qreal>(mInner / 4, 3, 8);
      painter.drawLine(centre - QPointF(arm, 0), centre + QPointF(arm, 0));
      if (in) painter.drawLine(centre - QPointF(0, arm), centre + QPointF(0, arm));
    }
  }
}
