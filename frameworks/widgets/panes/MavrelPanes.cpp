#include <ZRWidgets/MavrelPanes.h>

#include <ZRWidgets/MavrelPane.h>
#include <ZRWidgets/MavrelPaneControlsWidget.h>

#include <QApplication>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

MavrelPanes::MavrelPanes(QWidget* parent) : QFrame(parent), mLayout(new QVBoxLayout(this)) {
  mLayout->setContentsMargins(0, 0, 0, 0);
  mLayout->setSpacing(1);
  mLayout->addStretch(1);
}

int MavrelPanes::paneCount() const { return mLayout->count() - 1; }

MavrelPaneBase* MavrelPanes::paneAt(int index) const {
  if (index < 0 || index >= paneCount()) return nullptr;
  return qobject_cast<MavrelPaneBase*>(mLayout->itemAt(index)->widget());
}

int MavrelPanes::indexOfPane(MavrelPaneBase* pane) const {
  for (int i = 0; pane && i < paneCount(); ++i)
    if (paneAt(i) == pane) return i;
  return -1;
}

MavrelPaneBase* MavrelPanes::paneWithID(int id) const {
  for (int i = 0; i < paneCount(); ++i)
    if (paneAt(i)->id() == id) return paneAt(i);
  return nullptr;
}

int MavrelPanes::indexOfPaneWithID(int id) const { return indexOfPane(paneWithID(id)); }

void MavrelPanes::addPane(MavrelPaneBase* pane) { insertPane(pane, -1, true); }

void MavrelPanes::attach(MavrelPaneBase* pane) {
  connect(pane, &MavrelPaneBase::pressed, this, &MavrelPanes::onPanePressed, Qt::UniqueConnection);
  if (auto* frame = qobject_cast<MavrelPane*>(pane)) {
    frame->header()->installEventFilter(this);
    if (MavrelPaneControlsWidget* content = frame->controlsWidget())
      connect(content, &MavrelPaneControlsWidget::expandedChanged, this,
              [this, pane](bool expanded) { onExpanded(pane, expanded); }, Qt::UniqueConnection);
  }
}

void MavrelPanes::insertPane(MavrelPaneBase* pane, int index, bool update) {
  if (!pane || indexOfPane(pane) >= 0) return;
  if (index < 0 || index > paneCount()) index = paneCount();
  mLayout->insertWidget(index, pane);
  attach(pane);
  pane->show();
  if (update) mLayout->activate();
}

bool MavrelPanes::movePane(MavrelPaneBase* pane, int index, bool update) {
  const int from = indexOfPane(pane);
  if (from < 0) return false;
  index = qBound(0, index, paneCount() - 1);
  if (index == from) return true;
  mLayout->removeWidget(pane);
  mLayout->insertWidget(index, pane);
  if (update) mLayout->activate();
  return true;
}

void MavrelPanes::removePane(MavrelPaneBase* pane) {
  if (indexOfPane(pane) < 0) return;
  disconnect(pane, nullptr, this, nullptr);
  if (auto* frame = qobject_cast<MavrelPane*>(pane)) {
    frame->header()->removeEventFilter(this);
    if (MavrelPaneControlsWidget* content = frame->controlsWidget()) disconnect(content, nullptr, this, nullptr);
  }
  mLayout->removeWidget(pane);
  pane->hide();
  pane->setParent(nullptr);
  if (mSelected == pane) setSelectedPane(nullptr);
}

MavrelPane* MavrelPanes::addControlsWidget(MavrelPaneControlsWidget* widget) {
  if (!widget) return nullptr;
  auto* frame = new MavrelPane();
  frame->setControlsWidget(widget);
  frame->setMovable(false);
  insertPane(frame, -1, true);
  return frame;
}

void MavrelPanes::removeControlsWidget(MavrelPaneControlsWidget* widget) {
  for (int i = 0; widget && i < paneCount(); ++i) {
    auto* frame = qobject_cast<MavrelPane*>(paneAt(i));
    if (!frame || frame->controlsWidget() != widget) continue;
    removePane(frame);
    frame->setControlsWidget(nullptr);  // the content leaves the frame with no parent
    delete frame;
    return;
  }
}

void MavrelPanes::setSelectedPane(MavrelPaneBase* pane) {
  if (pane && indexOfPane(pane) < 0) return;
  if (mSelected == pane) return;
  if (mSelected) mSelected->setSelected(false);
  mSelected = pane;
  if (pane) pane->setSelected(true);
  emit targetPaneChanged(pane);
}

void MavrelPanes::setSoloMode(bool solo) {
  mSolo = solo;
  if (!solo) return;
  // Keep the first expanded frame open and close the others.
  bool open = false;
  for (int i = 0; i < paneCount(); ++i) {
    auto* frame = qobject_cast<MavrelPane*>(paneAt(i));
    if (!frame || !frame->controlsWidget() || !frame->controlsWidget()->isExpanded()) continue;
    if (open) frame->controlsWidget()->setExpanded(false);
    open = true;
  }
}

void MavrelPanes::onExpanded(MavrelPaneBase* pane, bool expanded) {
  if (!mSolo || !expanded) return;
  for (int i = 0; i < paneCount(); ++i) {
    auto* frame = qobject_cast<MavrelPane*>(paneAt(i));
    if (frame && frame != pane && frame->controlsWidget()) frame->controlsWidget()->setExpanded(false);
  }
}

void MavrelPanes::onPanePressed(MavrelPaneBase* pane) {
  auto* frame = qobject_cast<MavrelPane*>(pane);
  const bool selectable = frame ? frame->isSelectable() : true;
  if (mSelectable && selectable) setSelectedPane(pane);
}

void MavrelPanes::ensurePaneVisible(MavrelPaneBase* pane, int xMargin, int yMargin) {
  if (!pane) pane = mSelected;
  if (!pane) return;
  for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
    if (auto* area = qobject_cast<QScrollArea*>(w)) {
      area->ensureWidgetVisible(pane, xMargin, yMargin);
      return;
    }
  }
}

void MavrelPanes::dragPaneTo(MavrelPaneBase* pane, int index) {
  const int from = indexOfPane(pane);
  if (from < 0) return;
  index = qBound(0, index, paneCount() - 1);
  if (index == from || !movePane(pane, index, true)) return;
  if (auto* frame = qobject_cast<MavrelPane*>(pane)) emit frame->paneMoved(from, index);
}

int MavrelPanes::indexAt(int y) const {
  for (int i = 0; i < paneCount(); ++i) {
    const QRect r = paneAt(i)->geometry();
    if (y < r.center().y()) return i;
  }
  return paneCount() - 1;
}

bool MavrelPanes::eventFilter(QObject* watched, QEvent* event) {
  // Dragging a movable frame by its header: press, move past the drag distance, release
  // over the place it goes to.
  auto* header = qobject_cast<QWidget*>(watched);
  MavrelPane* frame = header ? qobject_cast<MavrelPane*>(header->parentWidget()) : nullptr;
  if (!frame || indexOfPane(frame) < 0) return QFrame::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::LeftButton) {
        onPanePressed(frame);
        mDragging = (mMoveable && frame->isMovable()) ? frame : nullptr;
        mDragStartY = mapFromGlobal(mouse->globalPos()).y();
      }
      break;
    }
    case QEvent::MouseButtonRelease: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      const int y = mapFromGlobal(mouse->globalPos()).y();
      if (mDragging == frame && qAbs(y - mDragStartY) >= QApplication::startDragDistance())
        dragPaneTo(frame, indexAt(y));
      mDragging = nullptr;
      break;
    }
    default:
      break;
  }
  return QFrame::eventFilter(watched, event);
}
