/*
 * A plain text editor that emits editingFinished on losing focus, but only if the text differs
 * from mTextAtFocus.
 */
#include <ZRWidgets/MavrelTextEdit.h>

#include <ZRWidgets/MavrelFont.h>

#include <QSignalBlocker>

MavrelTextEdit::MavrelTextEdit(QWidget* parent) : QPlainTextEdit(parent) { MavrelFont::setFont(this); }

void MavrelTextEdit::setTextAndBlockSignals(const QString& text) {
  const QSignalBlocker blocker(this);
  setPlainText(text);
  mTextAtFocus = text;
}

void MavrelTextEdit::focusInEvent(QFocusEvent* event) {
  mTextAtFocus = toPlainText();
  QPlainTextEdit::focusInEvent(event);
}

void MavrelTextEdit::focusOutEvent(QFocusEvent* event) {
  QPlainTextEdit::focusOutEvent(event);
  if (toPlainText() != mTextAtFocus) {
    // Moved forward before the signal, so losing focus again without a further edit doesn't emit
    // twice.
    mTextAtFocus = toPlainText();
    emit editingFinished();
  }
}
