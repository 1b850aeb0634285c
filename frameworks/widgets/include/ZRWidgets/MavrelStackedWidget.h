// MavrelStackedWidget: a stack of pages whose size follows the page shown, not the largest
// page (a pane that switches between a small and a large page keeps its room small). Main
// thread.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <QStackedWidget>

class ZRWIDGETS_EXPORT MavrelStackedWidget : public QStackedWidget {
  Q_OBJECT

 public:
  explicit MavrelStackedWidget(QWidget* parent = nullptr);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
};
