#include <ZRWidgets/MavrelPaneBase.h>

#include <ZRWidgets/ZRTheme.h>

#include <QMouseEvent>

MavrelPaneBase::MavrelPaneBase(QWidget* parent) : QFrame(parent) {}

void MavrelPaneBase::setSelected(bool selected) {
  if (selected == mSelected) return;
  mSelected = selected;
  // The selected frame's edge takes the accent colour.
  QPalette palette = this->palette();
  palette.setColor(QPalette::WindowText, selected ? QColor(ZRTheme::ACCENT_COLOR) : QColor(ZRTheme::BORDER_COLOR));
  setPalette(palette);
  update();
}

void MavrelPaneBase::mousePressEvent(QMouseEvent* event) {
  QFrame::mousePressEvent(event);
  if (event->button() == Qt::LeftButton) emit pressed(this);
}
