/*
 * Turns requests for named cursors into Qt cursors on one widget. A named setter builds a resource
 * path with picture() and passes it to setCursorImage(), which loads the image and ends in
 * setCursor(), where the cursor is applied and remembered.
 */
#include "KLCursorChanger.h"

#include <ZRWidgets/ZRWidgetsImages.h>

#include <QPixmap>

namespace {

QString picture(const char* name) { return QStringLiteral(":/ZRWidgets/Cursors/") + QLatin1String(name); }

}  // namespace

int32_t KLCursorChanger::init(QWidget* widget) {
  // Keeps only the pointer, so the widget has to outlive its use here. Null is accepted.
  mWidget = widget;
  return 0;
}

void KLCursorChanger::setCursor(const QCursor& cursor) {
  // Without a widget the cursor is still remembered in mCursor, but nothing on screen changes.
  if (mWidget != nullptr) mWidget->setCursor(cursor);
  mCursor = cursor;
}

void KLCursorChanger::setCursorImage(const QString& path, int hotX, int hotY) {
  const QPixmap pixmap = path.isEmpty() ? QPixmap() : ZRWidgetsLoadPixmap(path);
  // An empty path or an image that fails to load falls back to the arrow, so the user still has a
  // visible pointer.
  if (pixmap.isNull()) setCursor(QCursor(Qt::ArrowCursor));
  else setCursor(QCursor(pixmap, hotX, hotY));
}

// Qt puts the hot spot at the centre of the pixmap when the coordinates are negative, as here and
// in the setters below.
void KLCursorChanger::setPanCursor() { setCursorImage(picture("Pan_Cursor.png"), -1, -1); }
void KLCursorChanger::setZoomInCursor() { setCursorImage(picture("ZoomIn_Cursor.png"), -1, -1); }
void KLCursorChanger::setZoomOutCursor() { setCursorImage(picture("ZoomOut_Cursor.png"), -1, -1); }
void KLCursorChanger::setCropCursor() { setCursorImage(picture("Crop_Cursor.png"), -1, -1); }
void KLCursorChanger::setQuickMaskBoxCursor() { setCursorImage(picture("Transform_Cursor.png"), -1, -1); }
void KLCursorChanger::setTrimCursor() { setCursorImage(picture("Trim_Cursor.png"), -1, -1); }
void KLCursorChanger::setArrows0Cursor() { setCursorImage(picture("Arrows0.png"), -1, -1); }
void KLCursorChanger::setArrows45Cursor() { setCursorImage(picture("Arrows45.png"), -1, -1); }
void KLCursorChanger::setArrows90Cursor() { setCursorImage(picture("Arrows90.png"), -1, -1); }
void KLCursorChanger::setArrows135Cursor() { setCursorImage(picture("Arrows135.png"), -1, -1); }
void KLCursorChanger::setHandPointingCursor() { setCursorImage(picture("HandPointing.png"), -1, -1); }
void KLCursorChanger::setMaskingBugAddCursor() { setCursorImage(picture("MaskingBug_Cursor.png"), -1, -1); }
void KLCursorChanger::setRightMouthCursor() { setCursorImage(picture("RightMouth.png"), -1, -1); }
void KLCursorChanger::setLeftMouthCursor() { setCursorImage(picture("LeftMouth.png"), -1, -1); }
void KLCursorChanger::setRightEyeCursor() { setCursorImage(picture("RightEye.png"), -1, -1); }
void KLCursorChanger::setLeftEyeCursor() { setCursorImage(picture("LeftEye.png"), -1, -1); }
