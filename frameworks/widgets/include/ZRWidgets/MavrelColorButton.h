// MavrelColorButton: a flat, checkable swatch of one colour (the colour ranges of a pane):
// it paints its colour, framed in the accent colour while checked, and emits clicked like
// any button. A swatch may show a brighter colour while checked than while unchecked
// (setCheckedColor, setUncheckedColor); setColor gives both states one colour. Main thread.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <QColor>
#include <QToolButton>

class ZRWIDGETS_EXPORT MavrelColorButton : public QToolButton {
  Q_OBJECT

 public:
  explicit MavrelColorButton(QWidget* parent = nullptr);

  // The colour of the present state.
  QColor color() const { return isChecked() ? mCheckedColor : mColor; }
  void setColor(const QColor& color);
  QColor checkedColor() const { return mCheckedColor; }
  QColor uncheckedColor() const { return mColor; }
  void setCheckedColor(const QColor& color);
  void setUncheckedColor(const QColor& color);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor mColor = Qt::gray;         // unchecked
  QColor mCheckedColor = Qt::gray;
};
