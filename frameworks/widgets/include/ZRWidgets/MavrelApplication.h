// MavrelApplication: the base of the application object. It installs the kit's font
// substitutions and default font, and the kit's proxy style over the platform style.
// Make one on the main thread before any widget.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <QApplication>

class ZRWIDGETS_EXPORT MavrelApplication : public QApplication {
  Q_OBJECT

 public:
  // `argc` and `argv` (borrowed) must outlive the application, as for QApplication.
  MavrelApplication(int& argc, char** argv);
};
