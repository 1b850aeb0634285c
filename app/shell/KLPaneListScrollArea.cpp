#include "KLPaneListScrollArea.h"

#include <QEvent>
#include <QScrollBar>

#include <algorithm>

KLPaneListScrollArea::KLPaneListScrollArea(QWidget* content, QWidget* parent) : QScrollArea(parent) {
  setWidgetResizable(true);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setWidget(content);
  // A pane added or shown changes the least width the panes need.
  content->installEventFilter(this);
}

QSize KLPaneListScrollArea::minimumSizeHint() const {
  const QSize own = QScrollArea::minimumSizeHint();
  QWidget* content = widget();
  if (content == nullptr) return own;
  // Room for the vertical scroll bar too: the list may grow longer than the panel at any time.
  const int width = content->minimumSizeHint().width() + verticalScrollBar()->sizeHint().width() + 2 * frameWidth();
  return QSize(std::max(own.width(), width), own.height());
}

bool KLPaneListScrollArea::eventFilter(QObject* watched, QEvent* event) {
  if (watched == widget() && event->type() == QEvent::LayoutRequest) updateGeometry();
  return QScrollArea::eventFilter(watched, event);
}
