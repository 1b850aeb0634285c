// MavrelDoubleLineEdit: the kit's framed number field for real values. Main thread.
#pragma once

#include <ZRWidgets/MavrelDoubleLineEditBase.h>

class ZRWIDGETS_EXPORT MavrelDoubleLineEdit : public MavrelDoubleLineEditBase {
  Q_OBJECT

 public:
  explicit MavrelDoubleLineEdit(QWidget* parent = nullptr);

  // true: framed; false: no frame.
  void setBorderStyle(bool border);
  // The field's look for a number column: right-aligned text, framed.
  void setDblLineEditStyle();
};
