// BRActionMap: the browse menus' entries that are made at run time (the edit-in entries, then
// the external editors' entries), each under its own identifier from 601 on, so the menus'
// refresh can find and enable them. The counter never goes back; the map does not own the
// actions (their menus do) and forgets those that are gone. Main thread.
#pragma once

#include <QAction>
#include <QList>
#include <QMap>
#include <QPointer>

class BRActionMap {
 public:
  static constexpr int kFirstDynamicID = 601;

  // Registers the action under the next identifier and answers it.
  int addDynamicAction(QAction* action);
  QAction* action(int id) const { return mActions.value(id).data(); }
  QList<int> dynamicIDs() const { return mActions.keys(); }
  // Every dynamic entry, however many there are, follows the one rule: usable while a
  // photo is selected.
  void setDynamicEnabled(bool enabled);

 private:
  int mLastID = kFirstDynamicID - 1;
  QMap<int, QPointer<QAction>> mActions;
};
