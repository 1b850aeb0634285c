// KLRefineBrushToolCtrlr2 ('P2rf'): the refine brush of the core view. A stroke over a
// difficult edge of the target adjustment's mask (hair, fur, foliage) adds one refine
// step to the end of that mask, so that it refines the mask as painted so far; the
// refined pixels are made once behind the progress window and kept with the step, and
// the stroke is one bundle-change undo step holding the mask before and after it.
//
// The brush mode chooses what the refinement does: 'ptIN' adds to the mask, 'pOUT'
// removes from it. A stroke that fails or is cancelled leaves the mask as it was and no
// step; so does a stroke that covers nothing of the photo or a stack without a target
// bundle (logged, 1026).
//
// Main thread only; the refinement runs on the configuration thread while this one waits.
#pragma once

#include "KLRetouchToolCtrlrBase2.h"

class KLRefineBrushToolCtrlr2 : public KLRetouchToolCtrlrBase2 {
  Q_OBJECT

 public:
  explicit KLRefineBrushToolCtrlr2(const KLToolServices& services, QObject* parent = nullptr);

  // The recorded stroke, marked as a refine stroke (+1, or null).
  ZRCoreFilterRadialGradientStroke* strokeFilterCopy() override;
  int32_t doApply() override;
  // The refinement's flags of the brush mode: 1 adds, 2 removes, 0 otherwise.
  int32_t flags() const;
};
