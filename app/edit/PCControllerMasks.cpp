// The mask commands of PCController: invert, copy, paste, reset and luminosity mask on the
// stack's target bundle, each one undo step, and how the preview shows the mask.
#include "PCController.h"

#include "KLSettings.h"
#include "PCBundleSupport.h"
#include "PCStackCtrlr.h"

#include <HBX/HBXHost.h>
#include <HBX/HBXUndoStack.h>

#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackCmdBundleChange.h>
#include <ZRQtStack/ZRCoreStackGroup.h>
#include <ZRQtStack/ZRCoreStackMaskGroup.h>
#include <ZRQtView/ZRCoreViewController.h>
#include <ZRQtView/ZRCoreViewTypes.h>
#include <ZRQtView/ZRCoreViewUpdateInfo.h>

#include <ZRCore/ZRErrors.h>

#include <functional>

namespace {

// The stored mask display modes: red overlay and grayscale.
constexpr uint32_t kMaskModeRedOverlay = ZRFourCharCode("cmSO");
constexpr uint32_t kMaskModeGrayscale = ZRFourCharCode("cmSG");

}  // namespace

int32_t PCController::runMaskCommand(ZRCoreStackBundle* bundle, bool makeMaskFirst, bool makeMaskAfterBefore,
                                     const std::function<int32_t()>& operation) {
  PCStackCtrlr* stack = stackCtrlr();
  if (!stack || !bundle) return kZRNoErr;
  ZRCoreStackGroup* group = ZRCoreStackGroupFromBundle(bundle);
  const bool hadMask = bundle->maskGroup() != nullptr;
  ZRCoreStackMaskGroup* made = nullptr;
  if (makeMaskFirst && !hadMask) {
    const int32_t result = bundle->makeMask(made);
    if (result != kZRNoErr) return PC_LOGGED(result);
  }
  auto* command = new ZRCoreStackCmdBundleChange(stack, group, bundle);
  command->applied = true;
  command->loadOrigMaskFromBundle(bundle);
  int32_t result = kZRNoErr;
  if (makeMaskAfterBefore && !bundle->maskGroup()) result = stack->makeMask(bundle, made);
  if (result == kZRNoErr) result = operation();
  if (result != kZRNoErr) {
    PC_LOGGED(result);
    delete command;
    // No undo step is pushed, so no mask made for the command may stay behind.
    if (!hadMask && bundle->maskGroup()) PC_LOGGED(stack->reloadBundleMask(bundle, nullptr));
    return result;
  }
  command->loadMaskFromBundle(bundle);
  undoStack().push(command);
  return kZRNoErr;
}

void PCController::invertMask() {
  PCStackCtrlr* stack = stackCtrlr();
  ZRCoreStackBundle* bundle = stack ? stack->targetBundle() : nullptr;
  runMaskCommand(bundle, false, true, [stack, bundle] { return stack->invertMask(bundle); });
}

void PCController::pasteMask() {
  PCStackCtrlr* stack = stackCtrlr();
  ZRCoreStackBundle* bundle = stack ? stack->targetBundle() : nullptr;
  if (!canPasteMask(bundle)) return;
  runMaskCommand(bundle, false, false,
                 [stack, bundle] { return stack->pasteMask(bundle, stack->copyPasteMaskInfo()); });
}

void PCController::resetAllMasks() {
  PCStackCtrlr* stack = stackCtrlr();
  ZRCoreStackBundle* bundle = stack ? stack->targetBundle() : nullptr;
  runMaskCommand(bundle, false, false, [stack, bundle] { return stack->resetMask(bundle); });
}

void PCController::createLuminosityMask() {
  PCStackCtrlr* stack = stackCtrlr();
  ZRCoreStackBundle* bundle = stack ? stack->targetBundle() : nullptr;
  runMaskCommand(bundle, true, false, [stack, bundle] { return stack->makeLuminosityMask(bundle); });
}

void PCController::copyMask() {
  PCStackCtrlr* stack = stackCtrlr();
  ZRCoreStackBundle* bundle = stack ? stack->targetBundle() : nullptr;
  if (!bundle) return;
  ZRCoreStackMaskGroup* copied = nullptr;
  const int32_t result = stack->copyMask(bundle, copied);
  if (result == kZRNoErr) {
    stack->setCopyPasteMaskInfo(copied);
  } else {
    PC_LOGGED(result);  // the mask copied before stays
  }
  if (copied) copied->Release();
}

bool PCController::canPasteMask(ZRCoreStackBundle* bundle) {
  PCStackCtrlr* stack = stackCtrlr();
  return bundle && bundle->supportsMask() && stack && stack->hasCopyPasteMaskInfo();
}

bool PCController::isShowMaskEnabled() const { return host() && host()->isShowMaskEnabled(); }

void PCController::toggleShowMask() {
  if (!host()) return;
  const bool shown = host()->isShowMaskEnabled();
  // The display can always be switched off, but on only with a bundle whose mask to show.
  if (shown || (stackCtrlr() && stackCtrlr()->targetBundle())) host()->setShowMaskEnabled(!shown);
  applyShowMask();
}

void PCController::applyShowMask() {
  ZRCoreViewController* view = coreViewController();
  if (!view) return;
  const bool shown = host() && host()->isShowMaskEnabled();
  const uint32_t stored = mServices.settings().showMaskMode();
  const ZRCoreViewContentMode mode = !shown ? kZRCoreViewContentImage
                        : stored == kMaskModeGrayscale ? kZRCoreViewContentGrayMask
                                                       : kZRCoreViewContentRedMask;
  if (view->contentMode() == mode) return;
  view->setContentMode(mode);
  auto* info = new ZRCoreViewUpdateInfo(false, 0, true, 0);
  view->update(info);
  info->Release();
}

// Choosing a mode shows the mask in it: the display goes on, so Show Mask's check mark and
// its key agree with what the view shows.
void PCController::showMaskMode(uint32_t storedMode) {
  mServices.settings().setShowMaskMode(storedMode);
  if (host() && stackCtrlr() && stackCtrlr()->targetBundle()) host()->setShowMaskEnabled(true);
  applyShowMask();
}

void PCController::showRedOverlayMask() { showMaskMode(kMaskModeRedOverlay); }

void PCController::showGrayscaleMask() { showMaskMode(kMaskModeGrayscale); }
