/*
 * Numbers run-time actions on registration and enables or disables the ones still alive together.
 */
#include "BRActionMap.h"

#include <QAction>

int BRActionMap::addDynamicAction(QAction* action) {
  const int id = ++mLastID;
  mActions.insert(id, action);
  return id;
}

void BRActionMap::setDynamicEnabled(bool enabled) {
  for (const QPointer<QAction>& action : mActions)
    if (action) action->setEnabled(enabled);
}
