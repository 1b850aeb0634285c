#include "KLImageCacheMoveCmd.h"

#include <ZRQtBase/ZRQtPathUtils.h>
#include <ZRWidgets/MavrelProgressMgr.h>

#include <QCoreApplication>

namespace {
constexpr int kMoveDelayMs = 200;
}

int32_t KLImageCacheMoveCmd::move(bool synchronous, QWidget* parent) {
  mSynchronous = synchronous;
  if (synchronous) {
    run();
    return result;
  }
  // The window shows sooner for a move; the manager's own delay comes back afterwards.
  const int delay = progressMgr->delay();
  progressMgr->setDelay(kMoveDelayMs);
  progressMgr->beginProgress(parent, nullptr, kMavrelProgressTypeStages);
  progressMgr->setTitle(QCoreApplication::translate("KLImageCacheMoveCmd", "Moving Cache Location"));
  start();
  progressMgr->runProgress();
  progressMgr->endProgress();
  wait();
  progressMgr->setDelay(delay);
  return result;
}

void KLImageCacheMoveCmd::run() {
  int32_t code = ZRQtPathUtils::pathExists(destination, true) ? 0 : ZRQtPathUtils::createFolder(destination);
  if (code == 0) {
    // Both caches are moved whatever became of the first.
    const int32_t first = moveFastBrowse ? moveFastBrowse(destination, progressMgr) : 0;
    const int32_t second = moveWatchedContent ? moveWatchedContent(destination, progressMgr) : 0;
    code = first != 0 ? first : second;
  }
  result = code;
  // A synchronous run has no progress window to end.
  if (!mSynchronous) progressMgr->endProgress();
}
