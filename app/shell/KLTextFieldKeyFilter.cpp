#include "KLTextFieldKeyFilter.h"

#include <QAbstractSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextEdit>

KLTextFieldKeyFilter::KLTextFieldKeyFilter(QObject* parent) : QObject(parent) {}

bool KLTextFieldKeyFilter::isTextEntry(const QObject* object) {
  if (const auto* line = qobject_cast<const QLineEdit*>(object)) return !line->isReadOnly();
  if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(object)) return !spin->isReadOnly();
  if (const auto* text = qobject_cast<const QTextEdit*>(object)) return !text->isReadOnly();
  if (const auto* plain = qobject_cast<const QPlainTextEdit*>(object)) return !plain->isReadOnly();
  return false;
}

namespace {

// Whether the field has a typing step of its own for Undo (or Redo) to take back.
bool hasOwnStep(const QObject* object, bool undo) {
  const QLineEdit* line = qobject_cast<const QLineEdit*>(object);
  if (line == nullptr) {
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(object)) line = spin->findChild<const QLineEdit*>();
  }
  if (line != nullptr) return undo ? line->isUndoAvailable() : line->isRedoAvailable();
  const QTextDocument* document = nullptr;
  if (const auto* text = qobject_cast<const QTextEdit*>(object)) document = text->document();
  if (const auto* plain = qobject_cast<const QPlainTextEdit*>(object)) document = plain->document();
  if (document != nullptr) return undo ? document->isUndoAvailable() : document->isRedoAvailable();
  return false;
}

}  // namespace

bool KLTextFieldKeyFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride && isTextEntry(watched)) {
    auto* key = static_cast<QKeyEvent*>(event);
    // A field claims Undo and Redo whether it has typing to take back or not: with none
    // of its own, the keys go on to the module's Undo and Redo, as from anywhere else.
    const bool undo = key->matches(QKeySequence::Undo);
    if ((undo || key->matches(QKeySequence::Redo)) && !hasOwnStep(watched, undo)) {
      event->ignore();
      return true;
    }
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
