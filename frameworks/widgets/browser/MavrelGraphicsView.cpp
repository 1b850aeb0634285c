#include <ZRWidgets/MavrelGraphicsView.h>

#include <ZRWidgets/MavrelBrowserController.h>

#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QWheelEvent>

MavrelGraphicsView::MavrelGraphicsView(QWidget* parent) : QGraphicsView(parent) {}

MavrelGraphicsView::~MavrelGraphicsView() = default;

void MavrelGraphicsView::setGridMode(int32_t mode) {
  mGridMode = mode;
  if (mode != 1) return;
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setAcceptDrops(true);
  setFrameShape(QFrame::NoFrame);
  setDragMode(QGraphicsView::NoDrag);
  // Cells repaint as they change; the whole viewport is cheaper than tracking regions of
  // a scene where most items move together.
  setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
  verticalScrollBar()->setSingleStep(20);
}

void MavrelGraphicsView::setController(MavrelBrowserController* controller) { mController = controller; }
// Out of line: the guarded pointer's conversion needs the whole controller class.
MavrelBrowserController* MavrelGraphicsView::controller() const { return mController; }

void MavrelGraphicsView::resizeEvent(QResizeEvent* event) {
  QGraphicsView::resizeEvent(event);
  if (mController) mController->viewResized();
}

void MavrelGraphicsView::keyPressEvent(QKeyEvent* event) {
  if (!mController) {
    QGraphicsView::keyPressEvent(event);
    return;
  }
  event->accept();
  mController->keyPressed(event);
  if (!event->isAccepted()) QGraphicsView::keyPressEvent(event);
}

void MavrelGraphicsView::wheelEvent(QWheelEvent* event) {
  if (mIgnoreWheel) {
    event->ignore();
    return;
  }
  QGraphicsView::wheelEvent(event);
}

void MavrelGraphicsView::dragEnterEvent(QDragEnterEvent* event) {
  if (mController && event->mimeData()->hasUrls())
    event->acceptProposedAction();
  else
    QGraphicsView::dragEnterEvent(event);
}

void MavrelGraphicsView::dragMoveEvent(QDragMoveEvent* event) {
  if (mController && event->mimeData()->hasUrls())
    event->acceptProposedAction();
  else
    QGraphicsView::dragMoveEvent(event);
}

void MavrelGraphicsView::dropEvent(QDropEvent* event) {
  if (mController && event->mimeData()->hasUrls())
    mController->urlsDroppedSlot(event);
  else
    QGraphicsView::dropEvent(event);
}

void MavrelGraphicsView::mousePressEvent(QMouseEvent* event) {
  QGraphicsView::mousePressEvent(event);
  // A click on the empty part of the grid takes the keyboard focus for the arrow keys.
  setFocus(Qt::MouseFocusReason);
}
