#include <ZRWidgets/MavrelScrollArea.h>
#include <ZRWidgets/MavrelStackedWidget.h>

#include <ZRWidgets/ZRTheme.h>

MavrelScrollArea::MavrelScrollArea(QWidget* parent) : QScrollArea(parent) {
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setWidgetResizable(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, ZRTheme::BACKGROUND_COLOR);
  setPalette(palette);
}

MavrelStackedWidget::MavrelStackedWidget(QWidget* parent) : QStackedWidget(parent) {
  connect(this, &QStackedWidget::currentChanged, this, [this] { updateGeometry(); });
}

QSize MavrelStackedWidget::sizeHint() const {
  const QWidget* page = currentWidget();
  return page ? page->sizeHint() : QStackedWidget::sizeHint();
}

QSize MavrelStackedWidget::minimumSizeHint() const {
  const QWidget* page = currentWidget();
  return page ? page->minimumSizeHint() : QStackedWidget::minimumSizeHint();
}
