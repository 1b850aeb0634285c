// BRActionMap: every browse menu entry that later code must reach, by integer identifier:
// the fixed entries of the menus under their own numbers (below 600), and the entries made
// at run time (the edit-in entries, then the external editors' entries), each under the
// next identifier from 601 on, so the File menu's refresh can find and enable them. The
// counter never goes back; the map does not own the actions (their menus do) and forgets
// those that are gone. An identifier that was never registered yields no action. Main
// thread.
#pragma once

#include <QAction>
#include <QList>
#include <QMap>
#include <QPointer>

class BRActionMap {
 public:
  static constexpr int kFirstDynamicID = 601;

  // Registers a fixed entry (an older action of the identifier is forgotten, not deleted).
  void add(int id, QAction* action) { mActions.insert(id, action); }
  // Registers the action under the next identifier and answers it.
  int addDynamicAction(QAction* action);
  QAction* action(int id) const { return mActions.value(id).data(); }
  static bool isDynamicID(int id) { return id >= kFirstDynamicID; }
  QList<int> dynamicIDs() const;
  // Every dynamic entry, however many there are, follows the one rule: usable while a
  // photo is selected.
  void setDynamicEnabled(bool enabled);
  // Forgets every entry; the counter keeps its value.
  void clear() { mActions.clear(); }

 private:
  int mLastID = kFirstDynamicID - 1;
  QMap<int, QPointer<QAction>> mActions;
};
