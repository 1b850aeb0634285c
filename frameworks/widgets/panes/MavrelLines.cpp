#include <ZRWidgets/MavrelLines.h>

#include <ZRWidgets/ZRTheme.h>

#include <QPainter>

namespace {

void Draw(QWidget* line, bool horizontal, int thickness) {
  QPainter painter(line);
  const QRect r = line->rect();
  if (horizontal) {
    painter.fillRect(QRect(r.left(), r.center().y() - thickness / 2, r.width(), thickness), QColor(ZRTheme::BORDER_COLOR));
  } else {
    painter.fillRect(QRect(r.center().x() - thickness / 2, r.top(), thickness, r.height()), QColor(ZRTheme::BORDER_COLOR));
  }
}

}  // namespace

MavrelHThinLine::MavrelHThinLine(QWidget* parent) : QFrame(parent) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize MavrelHThinLine::sizeHint() const { return QSize(10, 1); }

void MavrelHThinLine::paintEvent(QPaintEvent*) { Draw(this, true, 1); }

MavrelVThinLine::MavrelVThinLine(QWidget* parent) : QFrame(parent) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

QSize MavrelVThinLine::sizeHint() const { return QSize(1, 10); }

void MavrelVThinLine::paintEvent(QPaintEvent*) { Draw(this, false, 1); }

MavrelHThickLine::MavrelHThickLine(QWidget* parent) : QFrame(parent) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize MavrelHThickLine::sizeHint() const { return QSize(10, 3); }

void MavrelHThickLine::paintEvent(QPaintEvent*) { Draw(this, true, 3); }
