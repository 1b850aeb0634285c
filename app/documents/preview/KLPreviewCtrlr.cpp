/*
 * Filters the events of up to three widgets to keep floating objects centred and to pass activity
 * on a watched widget to the main window. Widgets are held by guarded pointers, so one that is
 * destroyed simply reads as null.
 */
#include "KLPreviewCtrlr.h"

#include <QEvent>
#include <QMainWindow>

KLPreviewCtrlr::~KLPreviewCtrlr() {
  for (KLPreviewObject* object : mObjects) object->Release();
}

int32_t KLPreviewCtrlr::initialize(QMainWindow* mainWindow, QWidget* preview, QWidget* watched) {
  // The old filters go before the new ones are installed, so calling this again with the same
  // widgets leaves the filter in place.
  for (QObject* old : {static_cast<QObject*>(mMainWindow.data()), static_cast<QObject*>(mPreview.data()),
                       static_cast<QObject*>(mWatched.data())})
    if (old != nullptr) old->removeEventFilter(this);
  mMainWindow = mainWindow;
  mPreview = preview;
  mWatched = watched;
  for (QObject* now : {static_cast<QObject*>(mainWindow), static_cast<QObject*>(preview),
                       static_cast<QObject*>(watched)})
    if (now != nullptr) now->installEventFilter(this);
  return 0;
}

void KLPreviewCtrlr::addObject(QWidget* widget, PreviewObjectPos position) {
  mObjects.append(new KLPreviewObject(widget, position));
}

void KLPreviewCtrlr::positionObjects() {
  for (KLPreviewObject* object : mObjects)
    if (object->position() == kPreviewObjectPosCentered) centerObject(object);
}

// The offset comes from setSize, not from the widget's own size. A preview at (100, 50) on the
// screen of 800 x 600 has its centre at (500, 350); with a size of 200 x 100 the widget moves to
// (400, 300). A widget with no width or height yet is left where it is.
void KLPreviewCtrlr::centerObject(KLPreviewObject* object) {
  QWidget* widget = object->widget();
  if (widget == nullptr || mPreview == nullptr || widget->width() == 0 || widget->height() == 0) return;
  const QRect preview(mPreview->mapToGlobal(QPoint(0, 0)), mPreview->size());
  const QPoint centre(preview.x() + preview.width() / 2, preview.y() + preview.height() / 2);
  widget->move(centre - QPoint(mSize.width() / 2, mSize.height() / 2));
}

bool KLPreviewCtrlr::eventFilter(QObject* object, QEvent* event) {
  const QEvent::Type type = event->type();
  if (object == mWatched && mMainWindow != nullptr &&
      (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease || type == QEvent::MouseMove ||
       type == QEvent::FocusIn || type == QEvent::FocusOut || type == QEvent::Enter || type == QEvent::Leave)) {
    mMainWindow->activateWindow();
    // Returning true stops the event here, so the watched widget does not receive it.
    return true;
  }
  if ((object == mMainWindow && (type == QEvent::Move || type == QEvent::ShowToParent)) || type == QEvent::Resize)
    positionObjects();
  return QObject::eventFilter(object, event);
}
