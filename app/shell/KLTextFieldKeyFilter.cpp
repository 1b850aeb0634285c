#include "KLTextFieldKeyFilter.h"

#include <QAbstractSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

KLTextFieldKeyFilter::KLTextFieldKeyFilter(QObject* parent) : QObject(parent) {}

bool KLTextFieldKeyFilter::isTextEntry(const QObject* object) {
  if (const auto* line = qobject_cast<const QLineEdit*>(object)) return !line->isReadOnly();
  if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(object)) return !spin->isReadOnly();
  if (const auto* text = qobject_cast<const QTextEdit*>(object)) return !text->isReadOnly();
  if (const auto* plain = qobject_cast<const QPlainTextEdit*>(object)) return !plain->isReadOnly();
  return false;
}

bool KLTextFieldKeyFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride && isTextEntry(watched)) {
    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers others = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    // Accepting the override hands the key to the field (which moves the focus on), so
    // no shortcut sees it; a Tab with Ctrl or Alt stays a shortcut.
    if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && others == Qt::NoModifier) {
      event->accept();
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}
