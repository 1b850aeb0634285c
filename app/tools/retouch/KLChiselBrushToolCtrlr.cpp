/*
 * Supplies the chisel brush's part of the cleanup brush tool: where size, mode and amount are
 * stored, how they reach the brush, and which options bar goes with it. The base class's setters
 * for these three end in the SetStored methods here, which write the setting and pass the value on
 * at once. Size and mode go to the brush base, the amount to the engine.
 */
#include "KLChiselBrushToolCtrlr.h"

#include "KLCleanupToolsOptionsBar.h"

#include "KLChiselBrush.h"
#include "KLSettings.h"

#include <algorithm>

namespace {

// Linear from 1 .. 100 to 0.1 .. 1.0: an amount of 10 gives 9 / 99 x 0.9 + 0.1, about 0.18, which
// is a radius of about 1.45 pixels.
float engineAmount(int32_t amount) { return static_cast<float>(amount - 1) / 99.0f * 0.9f + 0.1f; }

}  // namespace

KLChiselBrushToolCtrlr::KLChiselBrushToolCtrlr(const KLToolServices& services)
    : KLCleanupBrushToolCtrlr(services, kHBXPreviewerToolChiselBrush, new KLChiselBrush()) {
  Engine()->SetAmount(engineAmount(StoredAmount()));
}

KLChiselBrush* KLChiselBrushToolCtrlr::Engine() const { return static_cast<KLChiselBrush*>(RoundBrush()); }

void KLChiselBrushToolCtrlr::ToggleBrushMode() {
  SetStoredMode(StoredMode() == kZRBrushModePaintOut ? kZRBrushModePaintIn : kZRBrushModePaintOut);
}

int32_t KLChiselBrushToolCtrlr::StoredSize() const { return mServices.settings().chiselBrushSize(); }

void KLChiselBrushToolCtrlr::SetStoredSize(int32_t size) {
  HBXBrushToolCtrlrBase::SetBrushSizeWithoutLimits(size);
  // Stores the size as the brush base holds it; the call is qualified because the virtual
  // BrushSize() would read the old setting back.
  mServices.settings().setChiselBrushSize(HBXBrushToolCtrlrBase::BrushSize());
}

ZRBrushMode KLChiselBrushToolCtrlr::StoredMode() const {
  return static_cast<ZRBrushMode>(mServices.settings().chiselBrushMode());
}

void KLChiselBrushToolCtrlr::SetStoredMode(ZRBrushMode mode) {
  HBXBrushToolCtrlrBase::SetMode(mode);
  mServices.settings().setChiselBrushMode(static_cast<int>(mode));
}

int32_t KLChiselBrushToolCtrlr::StoredAmount() const {
  return std::clamp(mServices.settings().chiselBrushAmount(), 1, 100);
}

void KLChiselBrushToolCtrlr::SetStoredAmount(int32_t amount) {
  amount = std::clamp(amount, 1, 100);
  mServices.settings().setChiselBrushAmount(amount);
  Engine()->SetAmount(engineAmount(amount));
}

void KLChiselBrushToolCtrlr::ApplyInitialValues() {
  HBXBrushToolCtrlrBase::SetFeather(0);
  HBXBrushToolCtrlrBase::SetOpacity(100);
  HBXBrushToolCtrlrBase::SetMode(StoredMode());
  HBXBrushToolCtrlrBase::SetBrushSizeWithoutLimits(StoredSize());
}

KLCleanupToolsOptionsBar* KLChiselBrushToolCtrlr::CreateOptionsBar() { return new KLChiselBrushOptionsBar(mServices.emitter, nullptr, this); }
