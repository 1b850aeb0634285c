// MavrelSearchEdit: the kit's search field: a line edit with a clear button; every change
// of its text, typed or cleared, emits searchChanged(text). Main thread.
#pragma once

#include <ZRWidgets/MavrelLineEdit.h>

class ZRWIDGETS_EXPORT MavrelSearchEdit : public MavrelLineEdit {
  Q_OBJECT

 public:
  explicit MavrelSearchEdit(QWidget* parent = nullptr);

 signals:
  void searchChanged(const QString& text);
};
