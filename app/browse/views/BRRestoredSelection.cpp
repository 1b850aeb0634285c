/*
 * Keeps the paths of the latest restore and asks the grid for them through a chain of single-shot
 * timers, then selects them in one call. The list of paths also serves as the pending flag: a
 * timer that fires when it is empty does nothing.
 */
#include "BRRestoredSelection.h"

#include "KLFileOpItemGroups.h"
#include "KLFileOpMsg.h"

#include <QPointer>
#include <QTimer>

#include <utility>

BRRestoredSelection::BRRestoredSelection(Module module) : mModule(std::move(module)) {}

void BRRestoredSelection::setSelectionForRestore(KLFileOpMsg& message) {
  if (!mModule.gridShown() || message.resultItems() == nullptr) return;
  const QList<ZRQtPath> restored = message.resultItems()->finalPaths();
  if (restored.isEmpty()) return;
  mRestoredPaths = restored;
  mRestoreSelectionTries = 0;
  selectRestoredPaths();
}

void BRRestoredSelection::selectRestoredPaths() {
  if (mRestoredPaths.isEmpty() || !mModule.gridShown() || !mModule.modelReady()) {
    mRestoredPaths.clear();
    return;
  }
  bool listed = true;
  for (const ZRQtPath& path : mRestoredPaths) {
    if (!mModule.listed(path)) listed = false;
  }
  if (listed) {
    QStringList texts;
    for (const ZRQtPath& path : mRestoredPaths) texts.append(path.text());
    // Cleared before the call, so that nothing reached from within select finds these paths still
    // waiting.
    mRestoredPaths.clear();
    mModule.select(texts);
    return;
  }
  // Given up after about ten seconds: the files went elsewhere or the grid shows another place.
  if (++mRestoreSelectionTries > kRestoreSelectionTries) {
    // Reached on the 41st miss, after 40 waits of 250 ms.
    mRestoredPaths.clear();
    return;
  }
  QPointer<BRRestoredSelection> self(this);
  QTimer::singleShot(kRestoreSelectionRetryMs, this, [self] {
    if (self) self->selectRestoredPaths();
  });
}
