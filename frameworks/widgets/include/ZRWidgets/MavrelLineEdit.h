// MavrelLineEdit: the kit's text field, framed or borderless (setBorderStyle). Main thread.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <QLineEdit>

class ZRWIDGETS_EXPORT MavrelLineEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit MavrelLineEdit(QWidget* parent = nullptr);

  // true: a one-pixel frame in the theme's border colour; false: no frame.
  void setBorderStyle(bool border);
  bool borderStyle() const { return mBorder; }
  void setTextAndBlockSignals(const QString& text);

 private:
  bool mBorder = true;
};
