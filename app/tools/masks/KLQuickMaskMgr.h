// KLQuickMaskMgr: runs the quick mask's segmentation (graph cut, then the masks and their
// refinement) as one job on the "QuickMaskMgr" queue and returns when it has finished, behind
// the modal progress window on the main thread when asked and no other progress runs.
// Each run keeps its own stage count and latch, so runs from two documents never finish
// each other.
#pragma once

#include "KLManagedTaskQueue.h"

#include <opencv2/core.hpp>

#include <ZRCore/ZRImageTypes.h>

struct KLToolServices;
class KLQuickMaskToolCtrlr;

class KLQuickMaskMgr {
 public:
  static KLQuickMaskMgr* sharedInstance();
  // Makes the queue again. 0.
  int32_t initialize();

  // The graph cut over `rect` (mode as KLQuickMaskToolCtrlr::GrabCut), then the tool's
  // GenerateMasksForUndoRedo into `before` and `after`. Answers what that answered, or the
  // queue's refusal. The progress window and its parent are asked of the caller's `services`.
  int32_t applyQuickMask(const KLToolServices& services, KLQuickMaskToolCtrlr* tool, cv::Rect rect, int iterations,
                         int mode, __ZRImage** before, __ZRImage** after, bool showProgress);

  KLQuickMaskMgr(const KLQuickMaskMgr&) = delete;
  KLQuickMaskMgr& operator=(const KLQuickMaskMgr&) = delete;

 private:
  KLQuickMaskMgr();
  KLManagedTaskQueue mQueue;  // a worker per processor
};
