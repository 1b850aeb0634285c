// MavrelTextEdit: the kit's multi-line plain-text field (descriptions, comments). It holds
// plain text only: pasted rich text arrives as its text. editingFinished() is emitted when
// the field loses focus with a changed text. Main thread.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <QPlainTextEdit>

class ZRWIDGETS_EXPORT MavrelTextEdit : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit MavrelTextEdit(QWidget* parent = nullptr);

  void setTextAndBlockSignals(const QString& text);

 signals:
  void editingFinished();

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  QString mTextAtFocus;
};
