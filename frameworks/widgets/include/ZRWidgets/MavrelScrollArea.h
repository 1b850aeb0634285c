// MavrelScrollArea: the scroll area of pane columns: no frame, no horizontal scrolling,
// the theme's background. Main thread.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <QScrollArea>

class ZRWIDGETS_EXPORT MavrelScrollArea : public QScrollArea {
  Q_OBJECT

 public:
  explicit MavrelScrollArea(QWidget* parent = nullptr);
};
