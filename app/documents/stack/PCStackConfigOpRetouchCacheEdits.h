// PCStackConfigOpRetouchCacheEdits: the configuration operation that stores the pixels of
// every retouch stroke of the retouch group in the retouch cache (under the operation's
// cache key, the photo's model id), then runs the group-saving step (which stores the
// group's whole result) and the completion step its caller gave. Progress runs over one
// stage of strokes + 2 steps: one per stroke, one before the group is saved, one before the
// completion step.
//
// Reference counted; run by a stack configuration on its thread or the caller's. The two
// steps run on that thread as well.
#pragma once

#include "PCStackConfigOp.h"

#include <functional>

class ZRCoreStackGroupRetouch;

class PCStackConfigOpRetouchCacheEdits : public PCStackConfigOp {
  Q_OBJECT

 public:
  using Step = std::function<int32_t()>;

  PCStackConfigOpRetouchCacheEdits() = default;

  // Retains the group (releasing the previous one); null: nothing to cache, the steps
  // still run.
  void setGroup(ZRCoreStackGroupRetouch* group);
  ZRCoreStackGroupRetouch* group() const { return mGroup; }  // lent
  void setSaveGroupStep(Step step) { mSaveGroup = std::move(step); }
  void setCompletionStep(Step step) { mCompletion = std::move(step); }

  // "Cacheing Retouch...".
  QString title() const override;
  // 0, or the first failing code of a stroke, a step or the progress (1007 when the
  // progress is cancelled; logged unless a cancel).
  int32_t run() override;

 protected:
  ~PCStackConfigOpRetouchCacheEdits() override;

 private:
  ZRCoreStackGroupRetouch* mGroup = nullptr;  // retained
  Step mSaveGroup;
  Step mCompletion;
};
