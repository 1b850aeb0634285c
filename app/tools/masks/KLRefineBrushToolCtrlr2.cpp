#include "KLRefineBrushToolCtrlr2.h"

#include "PCStackConfig.h"
#include "PCStackConfigOpMask.h"
#include "ZRCoreStackMaskBundleRefine.h"

#include <HBX/HBXUndoStack.h>

#include <ZRQtStack/ZRCoreFilterRadialGradientStroke.h>
#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackCmdBundleChange.h>
#include <ZRQtStack/ZRCoreStackCtrlr.h>
#include <ZRQtStack/ZRCoreStackGroup.h>
#include <ZRQtStack/ZRCoreStackMaskGroup.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRHeld.h>
#include <ZRCore/ZRLog.h>

#include <CoreFoundation/CFString.h>

#include <memory>

namespace {

int32_t logged(int32_t code) {
  if (code != kZRNoErr && code != kUserCancelledErr) ZR_LOG_EVENT(code);
  return code;
}

bool meets(ZRRect stroke, ZRRectF image) {
  if (stroke.width <= 0 || stroke.height <= 0 || image.width <= 0 || image.height <= 0) return false;
  return float(stroke.x) < image.x + image.width && image.x < float(stroke.x + stroke.width) &&
         float(stroke.y) < image.y + image.height && image.y < float(stroke.y + stroke.height);
}

}  // namespace

KLRefineBrushToolCtrlr2::KLRefineBrushToolCtrlr2(const KLToolServices& services, QObject* parent)
    : KLRetouchToolCtrlrBase2(services, parent) {
  SetName(kHBXPreviewerToolRefineBrush2);
}

int32_t KLRefineBrushToolCtrlr2::flags() const {
  switch (brushMode()) {
    case kZRBrushModePaintIn: return 1;
    case kZRBrushModePaintOut: return 2;
    default: return 0;
  }
}

ZRCoreFilterRadialGradientStroke* KLRefineBrushToolCtrlr2::strokeFilterCopy() {
  ZRCoreFilterRadialGradientStroke* stroke = KLRetouchToolCtrlrBase2::strokeFilterCopy();
  if (stroke) stroke->setParamInt(CFSTR(ZRPARAM_RadialGradientStrokeMode), 1);
  return stroke;
}

int32_t KLRefineBrushToolCtrlr2::doApply() {
  ZRCoreStackCtrlr* stack = stackCtrlr();
  HBXUndoStack* undo = UndoStack();
  // Without an undo stack the stroke could not be taken back.
  if (!stack || !undo) return logged(kZRObjectNotObtainedErr);
  ZRCoreStackBundle* bundle = stack->targetBundle();
  ZRCoreStackGroup* group = bundle ? ZRCoreStackGroupFromBundle(bundle) : nullptr;
  if (!group) return logged(kZRObjectNotObtainedErr);
  ZRCoreStackMaskGroup* mask = nullptr;
  int32_t result = bundle->makeMask(mask);
  if (result != kZRNoErr) return logged(result);
  ZRHeldCore<ZRCoreFilterRadialGradientStroke> stroke(strokeFilterCopy());
  if (!stroke) return kZRAllocationErr;  // logged where it failed
  if (!meets(stroke->strokeExtent(1.0f), stack->origImageRectAt100())) return kZRNoErr;

  auto command = std::make_unique<ZRCoreStackCmdBundleChange>(stack, group, bundle);
  command->loadOrigMaskFromBundle(bundle);
  ZRHeldCore<ZRCoreStackMaskBundleRefine> refine(new ZRCoreStackMaskBundleRefine());
  result = refine->setStrokeFilter(stroke.get());
  if (result != kZRNoErr) return logged(result);
  refine->setFlags(flags());
  // The mask's steps run in order from an empty mask: the refinement goes last, so that
  // it refines the mask as it has been painted so far.
  result = mask->insertNodeAtIndex(refine.get(), -1);
  if (result != kZRNoErr) return logged(result);

  ZRHeldCore<PCStackConfigOpMask> op(new PCStackConfigOpMask());
  PCStackConfig config;
  // The refined pixels are made at the stack's proxy magnification (1 while editing)
  // and kept with the step.
  config.setScale(stack->proxyMag() > 0.0f ? stack->proxyMag() : 1.0f);
  config.setCacheResults(true);
  op->init(stack, mask);
  result = config.addOp(op.get());
  // Each step logs its own failure where it finds it.
  if (result == kZRNoErr) result = runConfiguration(config, false);
  if (result == kZRNoErr) result = stack->reloadBundleMask(bundle, mask);
  if (result != kZRNoErr) {
    // Nothing of a failed or cancelled stroke stays in the mask: it has no undo step.
    if (ZRCoreStackMaskGroup* now = bundle->maskGroup(); now && now->containsNode(refine.get()))
      now->removeNode(refine.get());
    return result;
  }
  command->loadMaskFromBundle(bundle);
  command->applied = true;
  undo->push(command.release());
  return kZRNoErr;
}
