#include "KLMenuKeyValidator.h"

#include "KLTextFieldKeyFilter.h"

#include <QAction>
#include <QKeyEvent>
#include <QList>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QWindow>

namespace {

// The key sequences a press may stand for: as pressed, and without Shift for a character
// that Shift makes (Ctrl++ comes as Ctrl+Shift+Plus on most layouts).
QList<QKeySequence> pressedSequences(const QKeyEvent& key) {
  const Qt::KeyboardModifiers modifiers = key.modifiers() & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
  QList<QKeySequence> sequences{QKeySequence(key.key() | static_cast<int>(modifiers))};
  if (modifiers & Qt::ShiftModifier)
    sequences.append(QKeySequence(key.key() | static_cast<int>(modifiers & ~Qt::ShiftModifier)));
  return sequences;
}

bool holds(const QAction* action, const QList<QKeySequence>& sequences) {
  for (const QKeySequence& shortcut : action->shortcuts())
    if (sequences.contains(shortcut)) return true;
  return false;
}

// Every chain of menus from `menu` down to one that holds an entry for the keys.
void findHolders(QMenu* menu, const QList<QKeySequence>& sequences, QList<QMenu*>& chain, QList<QList<QMenu*>>& found,
                 int depth = 0) {
  if (menu == nullptr || depth > 8 || chain.contains(menu)) return;
  chain.append(menu);
  bool held = false;
  for (QAction* action : menu->actions()) {
    if (QMenu* sub = action->menu()) findHolders(sub, sequences, chain, found, depth + 1);
    else held = held || holds(action, sequences);
  }
  if (held) found.append(chain);
  chain.removeLast();
}

}  // namespace

KLMenuKeyValidator::KLMenuKeyValidator(QMainWindow& window) : QObject(&window), mWindow(window) {}

bool KLMenuKeyValidator::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::ShortcutOverride) return QObject::eventFilter(watched, event);
  // The override goes to the window's focus object first and then up its parents: the
  // first of them stands for the press.
  QWindow* handle = mWindow.windowHandle();
  auto* widget = qobject_cast<QWidget*>(watched);
  if (handle == nullptr || widget == nullptr || widget->window() != &mWindow || handle->focusObject() != watched)
    return QObject::eventFilter(watched, event);
  const auto& key = *static_cast<QKeyEvent*>(event);
  // A key without Ctrl, Alt or Meta types into a text field: no menu is asked for it.
  const bool chord = (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
  if (chord || !KLTextFieldKeyFilter::isTextEntry(watched)) validateMenusHolding(key);
  return QObject::eventFilter(watched, event);
}

void KLMenuKeyValidator::validateMenusHolding(const QKeyEvent& key) {
  switch (key.key()) {
    case 0: case Qt::Key_unknown: case Qt::Key_Control: case Qt::Key_Shift: case Qt::Key_Alt: case Qt::Key_Meta:
    case Qt::Key_AltGr:
      return;  // a modifier alone is no entry's key
    default:
      break;
  }
  const QList<QKeySequence> sequences = pressedSequences(key);
  QList<QList<QMenu*>> found;
  for (QAction* title : mWindow.menuBar()->actions()) {
    QList<QMenu*> chain;
    findHolders(title->menu(), sequences, chain, found);
  }
  // Each menu once, a menu above before those below it (it may enable or fill them).
  QList<QMenu*> validated;
  for (const QList<QMenu*>& chain : found)
    for (QMenu* menu : chain) {
      if (validated.contains(menu)) continue;
      validated.append(menu);
      emit menu->aboutToShow();
    }
}
