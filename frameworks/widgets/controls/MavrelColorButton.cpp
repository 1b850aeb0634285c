/*
 * A checkable button that paints itself as a colour swatch, with a separate colour for each check
 * state.
 */
#include <ZRWidgets/MavrelColorButton.h>

#include <ZRWidgets/ZRTheme.h>

#include <QPainter>

MavrelColorButton::MavrelColorButton(QWidget* parent) : QToolButton(parent) {
  setCheckable(true);
  setFocusPolicy(Qt::NoFocus);
}

void MavrelColorButton::setColor(const QColor& color) {
  // This sets both colours, so a different checked colour has to be set after it. An invalid
  // colour is ignored.
  if (!color.isValid() || (color == mColor && color == mCheckedColor)) return;
  mColor = color;
  mCheckedColor = color;
  update();
}

void MavrelColorButton::setCheckedColor(const QColor& color) {
  if (!color.isValid() || color == mCheckedColor) return;
  mCheckedColor = color;
  update();
}

void MavrelColorButton::setUncheckedColor(const QColor& color) {
  if (!color.isValid() || color == mColor) return;
  mColor = color;
  update();
}

void MavrelColorButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The inset leaves room for the 2 pixel outline of the checked state: a button 24 pixels wide
  // gets a swatch from x 2 to 20.
  const QRect swatch = rect().adjusted(2, 2, -3, -3);
  painter.fillRect(swatch, isEnabled() ? color() : QColor(ZRTheme::DISABLED_TEXT_COLOR));
  QPen pen(isChecked() ? QColor(ZRTheme::ACCENT_COLOR) : QColor(ZRTheme::BORDER_COLOR));
  pen.setWidth(isChecked() ? 2 : 1);
  painter.setPen(pen);
  painter.drawRect(swatch);
}
