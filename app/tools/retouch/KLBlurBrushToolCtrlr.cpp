/*
 * Connects the cleanup brush base to the blur engine, with the settings as the lasting store. Each
 * setter writes its setting and also passes the value on: size and mode to the base class, the
 * amount to the engine. The constructor and ApplyInitialValues load the stored amount into the
 * engine.
 */
#include "KLBlurBrushToolCtrlr.h"

#include "KLCleanupToolsOptionsBar.h"

#include "KLBlurBrush.h"
#include "KLSettings.h"

#include <algorithm>

KLBlurBrushToolCtrlr::KLBlurBrushToolCtrlr(const KLToolServices& services)
    : KLCleanupBrushToolCtrlr(services, kHBXPreviewerToolBlurBrush, new KLBlurBrush()) {
  Engine()->SetAsynchronous(true);
  Engine()->SetBlurAmount(static_cast<float>(StoredAmount()) * 0.01f);
}

// The cast holds because the constructor hands the base a KLBlurBrush.
KLBlurBrush* KLBlurBrushToolCtrlr::Engine() const { return static_cast<KLBlurBrush*>(RoundBrush()); }

int32_t KLBlurBrushToolCtrlr::StoredSize() const { return mServices.settings().blurBrushSize(); }

void KLBlurBrushToolCtrlr::SetStoredSize(int32_t size) {
  HBXBrushToolCtrlrBase::SetBrushSizeWithoutLimits(size);
  // Stores what the base reports back, not the argument, so both hold the same size.
  mServices.settings().setBlurBrushSize(HBXBrushToolCtrlrBase::BrushSize());
}

ZRBrushMode KLBlurBrushToolCtrlr::StoredMode() const {
  return static_cast<ZRBrushMode>(mServices.settings().blurBrushMode());
}

void KLBlurBrushToolCtrlr::SetStoredMode(ZRBrushMode mode) {
  HBXBrushToolCtrlrBase::SetMode(mode);
  mServices.settings().setBlurBrushMode(static_cast<uint32_t>(mode));
}

// Clamped on reading too, so a setting outside 1 to 100 never reaches the engine.
int32_t KLBlurBrushToolCtrlr::StoredAmount() const { return std::clamp(mServices.settings().blurBrushAmount(), 1, 100); }

void KLBlurBrushToolCtrlr::SetStoredAmount(int32_t amount) {
  amount = std::clamp(amount, 1, 100);
  mServices.settings().setBlurBrushAmount(amount);
  Engine()->SetBlurAmount(static_cast<float>(amount) * 0.01f);
}

void KLBlurBrushToolCtrlr::ApplyInitialValues() {
  HBXBrushToolCtrlrBase::SetFeather(0);
  // The base's own opacity: the stored amount is the user's and stays.
  HBXBrushToolCtrlrBase::SetOpacity(0);
  HBXBrushToolCtrlrBase::SetBrushSizeWithoutLimits(StoredSize());
  Engine()->SetBlurAmount(static_cast<float>(StoredAmount()) * 0.01f);
}

KLCleanupToolsOptionsBar* KLBlurBrushToolCtrlr::CreateOptionsBar() { return new KLBlurBrushOptionsBar(mServices.emitter, nullptr); }
