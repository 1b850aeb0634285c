// KLMenuKeyValidator: the menus of the main window's bar set their entries' states (enabled,
// checked, texts) when they are about to open. A key press reaches an entry without its
// menu opening, so before the window's shortcuts see a key, every menu holding an entry for
// that key (and each menu above it, from the bar down) sets its states as it does before it
// opens: the key then runs exactly when the entry would, whether the menu was opened before
// or not, and whatever changed since. Installed on the application (a key goes first to the
// focus widget); looks only at keys for the main window. Main thread.
#pragma once

#include <QObject>

class QKeyEvent;
class QMainWindow;
class QMenu;

class KLMenuKeyValidator : public QObject {
  Q_OBJECT

 public:
  // `window`'s bar is read at each key; the validator is the window's child.
  explicit KLMenuKeyValidator(QMainWindow& window);

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void validateMenusHolding(const QKeyEvent& key);

  QMainWindow& mWindow;
};
