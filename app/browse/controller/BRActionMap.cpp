#include "BRActionMap.h"

#include <QAction>

int BRActionMap::addDynamicAction(QAction* action) {
  const int id = ++mLastID;
  mActions.insert(id, action);
  return id;
}

QList<int> BRActionMap::dynamicIDs() const {
  QList<int> ids;
  for (auto it = mActions.lowerBound(kFirstDynamicID); it != mActions.cend(); ++it) ids.append(it.key());
  return ids;
}

void BRActionMap::setDynamicEnabled(bool enabled) {
  for (auto it = mActions.lowerBound(kFirstDynamicID); it != mActions.cend(); ++it)
    if (it.value()) it.value()->setEnabled(enabled);
}
