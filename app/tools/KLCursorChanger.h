// KLCursorChanger: sets the mouse cursor of one widget (the preview a tool manager serves,
// or a browse view) from a fixed set of named cursors: pictures of the widget set or
// standard shapes. It remembers the last cursor it set. Main thread only.
#pragma once

#include <HBX/HBXCursorChanger.h>

#include <QObject>
#include <QPointer>
#include <QWidget>

class KLCursorChanger : public QObject, public HBXCursorChanger {
  Q_OBJECT

 public:
  KLCursorChanger() = default;

  // Targets the widget (may be null; may be called again to retarget): 0.
  int32_t init(QWidget* widget);
  QWidget* parentWidget() const { return mWidget; }

  void setCursor(const QCursor& cursor) override;
  // An empty path, or a picture that cannot be loaded, gives the arrow.
  void setCursorImage(const QString& path, int hotX, int hotY) override;
  QCursor cursor() override { return mCursor; }
  void setPanCursor() override;
  void setZoomInCursor() override;
  void setZoomOutCursor() override;
  void setCropCursor() override;
  void setQuickMaskBoxCursor() override;
  void setTrimCursor() override;
  void setBlankCursor() override { setCursor(QCursor(Qt::BlankCursor)); }
  void setArrowCursor() override { setCursor(QCursor(Qt::ArrowCursor)); }
  void setCrossCursor() override { setCursor(QCursor(Qt::CrossCursor)); }
  void setArrows0Cursor() override;
  void setArrows45Cursor() override;
  void setArrows90Cursor() override;
  void setArrows135Cursor() override;
  void setHandPointingCursor() override;
  void setMaskingBugAddCursor() override;
  void setRightMouthCursor() override;
  void setLeftMouthCursor() override;
  void setRightEyeCursor() override;
  void setLeftEyeCursor() override;

 private:
  QPointer<QWidget> mWidget;
  QCursor mCursor;
};
