#include "KLImageCacheMoveCmd.h"

#include "BRController.h"
#include "BRPlugin.h"

#include <ZRQtBase/ZRQtPathUtils.h>
#include <ZRWidgets/MavrelProgressMgr.h>

#include <QCoreApplication>

namespace {
constexpr int kMoveDelayMs = 200;
}

int32_t KLImageCacheMoveCmd::move(bool synchronous, QWidget* parent) {
  if (progressMgr == nullptr) progressMgr = MavrelProgressMgr::sharedInstance();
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
    BRPlugin* browse = BRPlugin::existingInstance();
    BRController* controller = browse ? browse->controller() : nullptr;
    auto fast = moveFastBrowse;
    auto watched = moveWatchedContent;
    if (!fast && controller) fast = [controller](const ZRQtPath& root, MavrelProgressMgr* progress) {
      return controller->moveFastBrowseCacheLocation(root, progress);
    };
    if (!watched && controller) watched = [controller](const ZRQtPath& root, MavrelProgressMgr* progress) {
      return controller->moveWatchedContentCacheLocation(root, progress);
    };
    // Both caches are moved whatever became of the first.
    const int32_t first = fast ? fast(destination, progressMgr) : 0;
    const int32_t second = watched ? watched(destination, progressMgr) : 0;
    code = first != 0 ? first : second;
  }
  result = code;
  // A synchronous run has no progress window to end.
  if (!mSynchronous) progressMgr->endProgress();
}
