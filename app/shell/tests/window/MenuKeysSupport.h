// The keys the main window answers at one moment, read the way the toolkit matches a key
// press to a shortcut: every menu entry, window shortcut and button key of the window whose
// owner is enabled and reachable (an entry of a menu counts while that menu hangs in the
// menu bar, shown or standing in for a module's; a widget's own shortcut while the widget
// shows). Two of them on one key run neither: the toolkit calls the key ambiguous.
#pragma once

#include <QAbstractButton>
#include <QAction>
#include <QMainWindow>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QShortcut>
#include <QStringList>

namespace menukeys {

// Whether a widget's shortcut of the context can be live in the main window: the widget
// shows and is enabled, in that window (a widget or its children's shortcut is live while
// the focus is there, which the user can always bring about).
inline bool widgetReachable(QWidget* widget, Qt::ShortcutContext context, QWidget* main) {
  if (widget == nullptr || !widget->isVisible() || !widget->isEnabled()) return false;
  return context == Qt::ApplicationShortcut || widget->window() == main;
}

// An entry of a menu is reachable through the menu's own entry in the bar or in a menu
// above it, whatever that entry's state (the toolkit looks no further than that).
inline bool actionReachable(QAction* action, Qt::ShortcutContext context, QWidget* main, int depth = 0) {
  if (depth > 8) return false;
  for (QWidget* widget : action->associatedWidgets()) {
    if (auto* menu = qobject_cast<QMenu*>(widget)) {
      if (actionReachable(menu->menuAction(), context, main, depth + 1)) return true;
    } else if (widgetReachable(widget, context, main)) {
      return true;
    }
  }
  return false;
}

// "File > Export..." for a menu entry, else what kind of owner holds the key.
inline QString entryName(QAction* action) {
  QStringList path{action->text().remove(QLatin1Char('&'))};
  QAction* at = action;
  for (int depth = 0; depth < 8; ++depth) {
    QMenu* menu = nullptr;
    for (QWidget* widget : at->associatedWidgets())
      if ((menu = qobject_cast<QMenu*>(widget)) != nullptr) break;
    if (menu == nullptr) break;
    path.prepend(menu->title().remove(QLatin1Char('&')));
    at = menu->menuAction();
  }
  return path.join(QStringLiteral(" > "));
}

inline void collectMenuActions(QMenu* menu, QSet<QAction*>& actions, int depth = 0) {
  if (menu == nullptr || depth > 8) return;
  for (QAction* action : menu->actions()) {
    actions.insert(action);
    collectMenuActions(action->menu(), actions, depth + 1);
  }
}

// Key (portable text) → the owners that answer it now.
inline QMap<QString, QStringList> liveKeys(QMainWindow* main) {
  QMap<QString, QStringList> keys;
  if (main == nullptr) return keys;
  QSet<QAction*> actions;
  QList<QWidget*> widgets = main->findChildren<QWidget*>();
  widgets.prepend(main);
  for (QWidget* widget : widgets)
    for (QAction* action : widget->actions()) actions.insert(action);
  for (QAction* top : main->menuBar()->actions()) {
    actions.insert(top);
    collectMenuActions(top->menu(), actions);
  }
  for (QAction* action : actions) {
    if (action->isSeparator() || !action->isEnabled() || action->shortcuts().isEmpty()) continue;
    if (!actionReachable(action, action->shortcutContext(), main)) continue;
    for (const QKeySequence& sequence : action->shortcuts())
      if (!sequence.isEmpty()) keys[sequence.toString(QKeySequence::PortableText)].append(entryName(action));
  }
  for (QShortcut* shortcut : main->findChildren<QShortcut*>()) {
    if (!shortcut->isEnabled() || shortcut->key().isEmpty()) continue;
    if (!widgetReachable(shortcut->parentWidget(), shortcut->context(), main)) continue;
    keys[shortcut->key().toString(QKeySequence::PortableText)].append(
        QStringLiteral("shortcut of %1").arg(QString::fromLatin1(shortcut->parentWidget()->metaObject()->className())));
  }
  for (QAbstractButton* button : main->findChildren<QAbstractButton*>()) {
    if (button->shortcut().isEmpty() || !widgetReachable(button, Qt::WindowShortcut, main)) continue;
    const QString name = button->objectName().isEmpty() ? button->toolTip() : button->objectName();
    keys[button->shortcut().toString(QKeySequence::PortableText)].append(QStringLiteral("button %1").arg(name));
  }
  return keys;
}

// The keys that more than one owner answers, one a line ("Ctrl+M: View > Show Mask | Window
// > Minimize"); empty when every key runs one thing.
inline QStringList ambiguousKeys(QMainWindow* main) {
  QStringList lines;
  const QMap<QString, QStringList> keys = liveKeys(main);
  for (auto it = keys.cbegin(); it != keys.cend(); ++it)
    if (it.value().size() > 1) lines.append(QStringLiteral("%1: %2").arg(it.key(), it.value().join(QStringLiteral(" | "))));
  return lines;
}

}  // namespace menukeys
