// MavrelColorButton: a flat, checkable swatch of one colour (the colour ranges of a pane):
// it paints its colour, framed in the accent colour while checked, and emits clicked like
// any button. Main thread.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <QColor>
#include <QToolButton>

class ZRWIDGETS_EXPORT MavrelColorButton : public QToolButton {
  Q_OBJECT

 public:
  explicit MavrelColorButton(QWidget* parent = nullptr);

  QColor color() const { return mColor; }
  void setColor(const QColor& color);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor mColor = Qt::gray;
};
