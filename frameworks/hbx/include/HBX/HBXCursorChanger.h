// HBXCursorChanger: sets the mouse cursor of the preview a tool works on, from a fixed set
// of named cursors. Implemented by the application; main thread only.
#pragma once

#include <HBX/HBXExport.h>

#include <QCursor>
#include <QString>

class HBX_EXPORT HBXCursorChanger {
 public:
  virtual ~HBXCursorChanger() = default;

  virtual void setCursor(const QCursor& cursor) = 0;
  // A picture cursor with its hot spot; -1, -1 puts the hot spot in the middle.
  virtual void setCursorImage(const QString& path, int hotX, int hotY) = 0;
  virtual QCursor cursor() = 0;
  virtual void setPanCursor() = 0;
  virtual void setZoomInCursor() = 0;
  virtual void setZoomOutCursor() = 0;
  virtual void setCropCursor() = 0;
  virtual void setQuickMaskBoxCursor() = 0;
  virtual void setTrimCursor() = 0;
  virtual void setBlankCursor() = 0;
  virtual void setArrowCursor() = 0;
  virtual void setCrossCursor() = 0;
  virtual void setArrows0Cursor() = 0;
  virtual void setArrows45Cursor() = 0;
  virtual void setArrows90Cursor() = 0;
  virtual void setArrows135Cursor() = 0;
  virtual void setHandPointingCursor() = 0;
  virtual void setMaskingBugAddCursor() = 0;
  virtual void setRightMouthCursor() = 0;
  virtual void setLeftMouthCursor() = 0;
  virtual void setRightEyeCursor() = 0;
  virtual void setLeftEyeCursor() = 0;
};
