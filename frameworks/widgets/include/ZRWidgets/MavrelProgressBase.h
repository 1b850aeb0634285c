// MavrelProgressBase: what the progress manager needs of a window that shows a progress.
// The kit's own window is MavrelProgress; a caller may hand the manager another one. The
// manager calls these on the main thread; the window emits progressCanceled() when the
// user asks to stop.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <QDialog>

class ZRWIDGETS_EXPORT MavrelProgressBase : public QDialog {
  Q_OBJECT

 public:
  explicit MavrelProgressBase(QWidget* parent = nullptr);

  virtual void setProgressTitle(const QString& title) = 0;
  virtual void setStageName(const QString& name) = 0;
  // `count` 0 shows work going on without a measure.
  virtual void setStageValue(int value, int count) = 0;
  virtual void setCancelEnabled(bool enabled) = 0;

 signals:
  void progressCanceled();
};
