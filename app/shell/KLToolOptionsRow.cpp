#include "KLToolOptionsRow.h"

#include <QEvent>
#include <QScrollBar>
#include <QStackedWidget>

KLToolOptionsRow::KLToolOptionsRow(QStackedWidget* bars, QWidget* parent) : QScrollArea(parent), mBars(bars) {
  setObjectName(QStringLiteral("ToolOptionsRow"));
  setFrameShape(QFrame::NoFrame);
  // The row only frames the bar: a click on it leaves the keyboard with the view, where
  // Return and Escape reach the tool.
  setFocusPolicy(Qt::NoFocus);
  setWidgetResizable(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The row takes the width its column gives; a long bar scrolls inside it.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  mBars->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  setWidget(mBars);
  connect(mBars, &QStackedWidget::currentChanged, this, &KLToolOptionsRow::follow);
  mBars->installEventFilter(this);
  follow();
}

int KLToolOptionsRow::neededHeight() const {
  QWidget* bar = mBars->currentWidget();
  if (bar == nullptr) return 0;
  const int height = std::max(bar->sizeHint().height(), bar->minimumSizeHint().height());
  const bool scrolls = mBars->minimumSizeHint().width() > viewport()->width() ||
                       bar->minimumSizeHint().width() > width();
  return height + (scrolls ? horizontalScrollBar()->sizeHint().height() : 0);
}

// The row asks for the least width of the bar it shows (a hidden bar of another tool asks
// for nothing); where the window cannot give it, the bar scrolls, so the row's own least
// width stays 0 and a long bar never makes the window wider than the screen.
QSize KLToolOptionsRow::sizeHint() const { return QSize(barWidth(), neededHeight()); }

QSize KLToolOptionsRow::minimumSizeHint() const { return QSize(0, neededHeight()); }

int KLToolOptionsRow::barWidth() const {
  QWidget* bar = mBars->currentWidget();
  return bar != nullptr ? bar->minimumSizeHint().width() : 0;
}

void KLToolOptionsRow::follow() {
  setVisible(mBars->currentWidget() != nullptr);
  setFixedHeight(neededHeight());
}

void KLToolOptionsRow::fitHeight() {
  const int height = neededHeight();
  if (height != this->height()) setFixedHeight(height);
}

void KLToolOptionsRow::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  // A narrower row may now need the scroll bar, a wider one no longer.
  fitHeight();
}

bool KLToolOptionsRow::eventFilter(QObject* watched, QEvent* event) {
  // A bar that grows or shrinks while shown (controls shown for one view only) may start or
  // stop needing the scroll bar: the row's height follows once the bar's layout has settled.
  if (watched == mBars && event->type() == QEvent::LayoutRequest)
    QMetaObject::invokeMethod(this, &KLToolOptionsRow::fitHeight, Qt::QueuedConnection);
  return QScrollArea::eventFilter(watched, event);
}
