#include <ZRQtCore/ZRCoreViewOverlayRoundBrush.h>

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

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
    painter.drawImage(QPointF(mCenter.x + mCloneOffset.x - mCloneImage.width() / 2.0,
                              mCenter.y + mCloneOffset.y - mCloneImage.height() / 2.0),
                      mCloneImage);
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
