/*
 * Keeps a small label window placed over the preview. Display mode changes from the emitter,
 * resizes of the preview widget and move, show or resize events of the main window all end in
 * updatePosition, which picks the spot from the stored mode. The place is measured on the preview
 * widget if there is one, otherwise on the view controller's view. Visibility is handled apart
 * from this: the wish is remembered in mRequestedVisible, and repositioning never shows or hides
 * the badge.
 */
#include "KLPreviewOffOverlay.h"

#include "KLEmitter.h"
#include "KLPreviewWidget.h"

#include <ZRQtView/ZRCoreView.h>
#include <ZRQtView/ZRCoreViewController.h>
#include <ZRQtBase/ZRQtSysInfo.h>
#include <ZRWidgets/MavrelFont.h>
#include <ZRWidgets/MavrelMainWindow.h>
#include <ZRWidgets/MavrelPreviewWidget.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

namespace {

constexpr int kWidth = 170;
constexpr int kHeight = 60;
// The badge's bottom edge stays this far above the preview's, clear of the zoom controls.
constexpr int kBottomGap = 100;

}  // namespace

KLPreviewOffOverlay::KLPreviewOffOverlay(KLEmitter& emitter, MavrelMainWindow* mainWindow,
                                         MavrelPreviewWidget* preview, ZRCoreViewController* viewController)
    : QWidget(mainWindow, Qt::Tool | Qt::FramelessWindowHint),
      mMainWindow(mainWindow),
      mPreview(preview),
      mViewController(viewController) {
  setObjectName(QStringLiteral("KLPreviewOffOverlay"));
  setFixedSize(kWidth, kHeight);
  setStyleSheet(QStringLiteral("QWidget { border-radius: 16px; border: 1px solid transparent; "
                               "background-color: transparent; }\n"
                               "QWidget > QLabel { border: 1px solid transparent; background-color: rgba(0,0,0,200); "
                               "color: white; }"));
  auto* layout = new QHBoxLayout(this);
  layout->setObjectName(QStringLiteral("horizontalLayout"));
  layout->setSpacing(0);
  layout->setContentsMargins(0, 0, 0, 0);
  mLabel = new QLabel(tr("Preview Off"), this);
  mLabel->setObjectName(QStringLiteral("textLabel"));
  mLabel->setAlignment(Qt::AlignCenter);
  layout->addWidget(mLabel);
  setFont(MavrelFont::kExtraLargeFont);
  // The rounded corners and the half-transparent label need a window that can be seen through;
  // where the system has no window opacity the attribute stays off.
  if (ZRQtSysInfo::windowOpacitySupported()) setAttribute(Qt::WA_TranslucentBackground);

  connect(&emitter, &KLEmitter::displayModeChanged, this, &KLPreviewOffOverlay::updateDisplayMode);
  // The cast gives null for a null preview or one of another class; its resizes then reach the
  // badge only through the main window's events.
  if (auto* widget = qobject_cast<KLPreviewWidget*>(preview))
    connect(widget, &KLPreviewWidget::afterPreviewResizeEvent, this, &KLPreviewOffOverlay::updatePosition);
  // The badge is a window of its own, so it does not move along with its parent; the filter is how
  // it learns of the parent's moves.
  if (mMainWindow != nullptr) mMainWindow->installEventFilter(this);
  mRequestedVisible = isVisible();
}

KLPreviewOffOverlay::~KLPreviewOffOverlay() {
  if (mMainWindow != nullptr) mMainWindow->removeEventFilter(this);
}

// Both pointers are QPointers and turn null when their object is deleted, so the answer can change
// without clearPreviewer being called. A controller that has no view yet does not count.
bool KLPreviewOffOverlay::hasPreview() const {
  return mPreview != nullptr || (mViewController != nullptr && mViewController->view() != nullptr);
}

void KLPreviewOffOverlay::setVisible(bool visible) {
  mRequestedVisible = visible;
  // Without a preview there is nothing to place the badge over: shown at an empty
  // rectangle it would float off the screen's corner.
  const bool show = visible && hasPreview();
  // Placed before it is shown, so that it does not appear at its old position first.
  if (show) updatePosition();
  QWidget::setVisible(show);
}

void KLPreviewOffOverlay::clearPreviewer() {
  // The connection has to be cut while mPreview still names the sender.
  if (auto* widget = qobject_cast<KLPreviewWidget*>(mPreview.data())) disconnect(widget, nullptr, this, nullptr);
  mPreview = nullptr;
  // The badge stays up if the view controller still has a view to float over. Calling the base
  // class directly leaves mRequestedVisible as it was.
  if (!hasPreview()) QWidget::setVisible(false);
}

QString KLPreviewOffOverlay::text() const { return mLabel->text(); }

QRect KLPreviewOffOverlay::previewWidgetGeometry() const {
  if (mPreview != nullptr) return QRect(mPreview->mapToGlobal(QPoint(0, 0)), mPreview->size());
  if (mViewController != nullptr) {
    // Placed in the window system's own (device-independent) units, as every widget is.
    if (ZRCoreView* view = mViewController->view()) return QRect(view->mapToGlobal(QPoint(0, 0)), view->size());
  }
  return QRect(0, 0, 0, 0);
}

QSize KLPreviewOffOverlay::previewWidgetSize() const {
  if (mPreview != nullptr) return mPreview->size();
  if (mViewController != nullptr) {
    if (ZRCoreView* view = mViewController->view()) return view->size();
  }
  return QSize(-1, -1);
}

// For a preview at (100, 50) of 800 x 600 and a badge of 170 x 60, x is 100 + 400 - 85 = 415 and y
// is 50 + 600 - 60 - 100 = 490.
QPoint KLPreviewOffOverlay::calculateCenterBottomPos(const QRect& preview, const QSize& overlay) {
  return QPoint(preview.left() + preview.width() / 2 - overlay.width() / 2,
                preview.top() + preview.height() - overlay.height() - kBottomGap);
}

// The extra quarter of the width moves the centre to the middle of the right half: with the same
// preview and badge, x is 100 + 400 + 200 - 85 = 615.
QPoint KLPreviewOffOverlay::calculateRightBottomPos(const QRect& preview, const QSize& overlay) {
  return QPoint(preview.left() + preview.width() / 2 + preview.width() / 4 - overlay.width() / 2,
                preview.top() + preview.height() - overlay.height() - kBottomGap);
}

void KLPreviewOffOverlay::moveToCenterBottomPos() { move(calculateCenterBottomPos(previewWidgetGeometry(), size())); }

void KLPreviewOffOverlay::moveToRightBottomPos() { move(calculateRightBottomPos(previewWidgetGeometry(), size())); }

// The mode is stored even when there is no preview, so a later updatePosition uses the latest one.
void KLPreviewOffOverlay::updateDisplayMode(uint32_t mode) {
  mDisplayMode = mode;
  updatePosition();
}

void KLPreviewOffOverlay::updatePosition() {
  // The empty rectangle of a missing preview would put the badge at (-85, -160).
  if (!hasPreview()) return;
  switch (mDisplayMode) {
    case kZRPreviewDisplaySingle:
    case kZRPreviewDisplaySplitBeforeAfterV:
    case kZRPreviewDisplaySplitV:
      moveToCenterBottomPos();
      break;
    case kZRPreviewDisplaySplitBeforeAfterH:
    case kZRPreviewDisplaySplitH:
      moveToRightBottomPos();
      break;
    // A mode not listed above leaves the badge where it is.
    default:
      break;
  }
}

bool KLPreviewOffOverlay::eventFilter(QObject* watched, QEvent* event) {
  if (watched == mMainWindow) {
    switch (event->type()) {
      case QEvent::Move:
      case QEvent::ShowToParent:
        updatePosition();
        break;
      // Resizes of a hidden window are skipped; the ShowToParent event places the badge once the
      // window is shown.
      case QEvent::Resize:
        if (mMainWindow->isVisible()) updatePosition();
        break;
      default:
        break;
    }
  }
  // The event is only observed, not consumed: the base class decides the result, so the main
  // window still handles it.
  return QWidget::eventFilter(watched, event);
}
