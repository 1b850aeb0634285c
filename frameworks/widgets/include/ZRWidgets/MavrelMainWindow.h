// MavrelMainWindow: the base of the application's main window: a QMainWindow with the
// kit's font and colours. Main thread.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <QMainWindow>

class ZRWIDGETS_EXPORT MavrelMainWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit MavrelMainWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

  // The main window that holds the widget (borrowed), or null.
  static MavrelMainWindow* mainWindowOf(QWidget* widget);
};
