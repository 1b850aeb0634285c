// The kit's separator lines: thin horizontal and vertical lines and a thick horizontal
// one, drawn centred in whatever room the layout gives them, in the theme's border
// colour. Main thread.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <QFrame>

class ZRWIDGETS_EXPORT MavrelHThinLine : public QFrame {
  Q_OBJECT

 public:
  explicit MavrelHThinLine(QWidget* parent = nullptr);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class ZRWIDGETS_EXPORT MavrelVThinLine : public QFrame {
  Q_OBJECT

 public:
  explicit MavrelVThinLine(QWidget* parent = nullptr);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class ZRWIDGETS_EXPORT MavrelHThickLine : public QFrame {
  Q_OBJECT

 public:
  explicit MavrelHThickLine(QWidget* parent = nullptr);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
};
