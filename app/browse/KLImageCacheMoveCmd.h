// KLImageCacheMoveCmd: moves the browse module's fast-browse and watched-content disk
// caches below a new folder, behind the progress window or, synchronously, on the calling
// thread. Both moves are tried; the result is the first failure's code, or the code of a
// destination that cannot be made (then nothing moves). Without the browse module there
// is nothing to move, which is success.
//
// Threads: move on the main thread; run() on the command's job (or the caller's, when
// synchronous); the caller reads the result after the thread ended.
#pragma once

#include <ZRQtBase/ZRQtPath.h>

#include <ZRQtBase/ZRQtJob.h>

#include <functional>
#include <stdint.h>

class MavrelProgressMgr;
class QWidget;

class KLImageCacheMoveCmd : public ZRQtJob {
 public:
  explicit KLImageCacheMoveCmd(MavrelProgressMgr& progress) : ZRQtJob(nullptr), progressMgr(&progress) {}
  ~KLImageCacheMoveCmd() override { wait(); }

  int32_t move(bool synchronous, QWidget* parent);

  MavrelProgressMgr* progressMgr;  // not owned
  ZRQtPath destination;
  int32_t result = 0;

  // The two moves (fast-browse, then watched-content), the browse controller's; one left
  // null moves nothing.
  std::function<int32_t(const ZRQtPath& root, MavrelProgressMgr* progress)> moveFastBrowse;
  std::function<int32_t(const ZRQtPath& root, MavrelProgressMgr* progress)> moveWatchedContent;

 protected:
  void run() override;

 private:
  bool mSynchronous = false;
};
