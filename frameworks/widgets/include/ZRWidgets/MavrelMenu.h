// MavrelMenu: a menu with the kit's look. Main thread.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <QMenu>

class ZRWIDGETS_EXPORT MavrelMenu : public QMenu {
  Q_OBJECT

 public:
  explicit MavrelMenu(QWidget* parent = nullptr);
  explicit MavrelMenu(const QString& title, QWidget* parent = nullptr);
};
