/*
 * Paints a horizontal slider by hand: a plain or gradient groove with a round knob over it. The
 * style still supplies the handle's rectangle, so the knob appears where QSlider expects the
 * mouse.
 */
#include "MavrelTrackSlider.h"

#include <ZRWidgets/ZRTheme.h>

#include <QLinearGradient>
#include <QPainter>
#include <QStyleOptionSlider>
#include <QWheelEvent>

MavrelTrackSlider::MavrelTrackSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
  // Takes focus by click or Tab but not by wheel, which wheelEvent relies on.
  setFocusPolicy(Qt::StrongFocus);
  setMinimumHeight(16);
}

void MavrelTrackSlider::setGradientStops(const QGradientStops& stops) {
  mStops = stops;
  update();
}

void MavrelTrackSlider::paintEvent(QPaintEvent* event) {
  (void)event;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QStyleOptionSlider option;
  initStyleOption(&option);
  const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
  const int grooveHeight = mStops.isEmpty() ? 3 : 6;
  // Inset by half a handle at both ends, so the knob's centre meets the first and last colours:
  // width 160 with a 12-pixel handle gives 6 to 154.
  const QRectF groove(handle.width() / 2.0, (height() - grooveHeight) / 2.0, width() - handle.width(), grooveHeight);
  if (mStops.isEmpty()) {
    painter.fillRect(groove, QColor(ZRTheme::SLIDER_GROVE_COLOR));
  } else {
    QLinearGradient gradient(groove.topLeft(), groove.topRight());
    gradient.setStops(mStops);
    painter.fillRect(groove, gradient);
  }
  const QColor knob = isEnabled() ? QColor(ZRTheme::TEXT_COLOR) : QColor(ZRTheme::DISABLED_TEXT_COLOR);
  painter.setPen(QPen(QColor(ZRTheme::BACKGROUND_COLOR), 1));
  painter.setBrush(hasFocus() ? QColor(ZRTheme::ACCENT_COLOR) : knob);
  // One pixel less leaves room for the outline.
  const qreal radius = qMin(handle.width(), handle.height()) / 2.0 - 1;
  painter.drawEllipse(QPointF(handle.center()) + QPointF(0.5, 0.5), radius, radius);
}

void MavrelTrackSlider::wheelEvent(QWheelEvent* event) {
  // A wheel turned while scrolling a pane list past the slider must not change a setting.
  if (!hasFocus()) {
    // An ignored event goes on to the parent widget.
    event->ignore();
    return;
  }
  QSlider::wheelEvent(event);
}
