// MavrelToolButtonItem: one button of a pane's style row: an icon with its text under it
// (the style's name). The row's behaviour (applying the style, the style menu of the last
// button) is given to it by the pane that owns the row. Main thread.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <QToolButton>

class ZRWIDGETS_EXPORT MavrelToolButtonItem : public QToolButton {
  Q_OBJECT

 public:
  explicit MavrelToolButtonItem(QWidget* parent = nullptr);
};
