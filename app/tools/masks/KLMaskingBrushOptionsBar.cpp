/*
 * Joins the controls of the masking brush to the brush tool in both directions. A control's signal
 * runs an "on" handler, which passes the value to the host or the tool and, for the pressure
 * switches and the smart brush values, also stores it in the settings. Changes announced by the
 * shared emitter return through "update" methods, which set the controls with signals blocked, so
 * that showing a value does not start another change. The tool is looked up through the host at
 * each use, not kept.
 */
#include "KLMaskingBrushOptionsBar.h"

#include "KLEmitter.h"
#include "KLBrushToolHost.h"
#include "KLSettings.h"
#include "KLToolManager.h"

#include <HBX/HBXBrushToolCtrlrBase.h>

namespace {

Qt::CheckState checked(bool on) { return on ? Qt::Checked : Qt::Unchecked; }

}  // namespace

KLMaskingBrushOptionsBar::KLMaskingBrushOptionsBar(const KLToolServices& services, KLBrushToolHost* host, QWidget* parent)
    : MavrelMaskingBrushOptionsBar(parent), mServices(services), mHost(host) {
  setMaximumBrushSize(KLBrushToolHost::kBrushSizeMax);
  // The changing and the changed signal share one slot, so the brush follows the slider during a
  // drag and the final value is applied once more. The slot must therefore bear repeated equal
  // values. Feather, opacity and the smart brush values are wired the same way.
  connect(this, &KLMaskingBrushOptionsBar::brushSizeChanging, this, &KLMaskingBrushOptionsBar::onBrushSizeSliderChanged);
  connect(this, &KLMaskingBrushOptionsBar::brushSizeChanged, this, &KLMaskingBrushOptionsBar::onBrushSizeSliderChanged);
  connect(this, &KLMaskingBrushOptionsBar::brushSizeWacomStateChanged, this,
          &KLMaskingBrushOptionsBar::onBrushSizeWacomStateChanged);
  connect(this, &KLMaskingBrushOptionsBar::brushFeatherChanging, this,
          &KLMaskingBrushOptionsBar::onBrushFeatherSliderChanged);
  connect(this, &KLMaskingBrushOptionsBar::brushFeatherChanged, this,
          &KLMaskingBrushOptionsBar::onBrushFeatherSliderChanged);
  connect(this, &KLMaskingBrushOptionsBar::brushOpacityChanging, this,
          &KLMaskingBrushOptionsBar::onBrushOpacitySliderChanged);
  connect(this, &KLMaskingBrushOptionsBar::brushOpacityChanged, this,
          &KLMaskingBrushOptionsBar::onBrushOpacitySliderChanged);
  connect(this, &KLMaskingBrushOptionsBar::brushOpacityWacomStateChanged, this,
          &KLMaskingBrushOptionsBar::onBrushOpacityWacomStateChanged);
  connect(this, &KLMaskingBrushOptionsBar::kestinBrushStateChanged, this,
          &KLMaskingBrushOptionsBar::onKestinBrushStateChanged);
  connect(this, &KLMaskingBrushOptionsBar::kestinBrushTransitionChanging, this,
          &KLMaskingBrushOptionsBar::onKestinBrushTransitionChanged);
  connect(this, &KLMaskingBrushOptionsBar::kestinBrushTransitionChanged, this,
          &KLMaskingBrushOptionsBar::onKestinBrushTransitionChanged);
  connect(this, &KLMaskingBrushOptionsBar::kestinBrushThresholdChanged, this,
          &KLMaskingBrushOptionsBar::onKestinBrushThresholdChanged);
  connect(this, &KLMaskingBrushOptionsBar::kestinBrushThresholdChanging, this,
          &KLMaskingBrushOptionsBar::onKestinBrushThresholdChanged);
  connect(this, &KLMaskingBrushOptionsBar::eraseModeStateChanged, this,
          &KLMaskingBrushOptionsBar::onEraseModeStateChanged);
  // These lambdas use mHost without a test, so they exist only with a host. The slots above need
  // no such guard, because they ask tool() first, which is null without a host.
  if (mHost != nullptr) {
    connect(this, &KLMaskingBrushOptionsBar::invertClicked, this, [this] { mHost->onInvertAllMasks(); });
    connect(this, &KLMaskingBrushOptionsBar::resetClicked, this, [this] { mHost->resetAllMasksForTargetLayer(); });
    connect(this, &KLMaskingBrushOptionsBar::brushModeChanged, this,
            [this](ZRBrushMode mode) { mHost->brushModeChangedSlot(mode); });
  }
  KLEmitter* hub = &mServices.emitter;
  connect(hub, &KLEmitter::brushSizeChanged, this, &KLMaskingBrushOptionsBar::updateBrushSizeSlider);
  connect(hub, &KLEmitter::brushFeatherChanged, this, &KLMaskingBrushOptionsBar::updateBrushFeatherSlider);
  connect(hub, &KLEmitter::brushOpacityChanged, this, &KLMaskingBrushOptionsBar::updateBrushOpacitySlider);
  connect(hub, &KLEmitter::wacomSettingsChanged, this,
          &KLMaskingBrushOptionsBar::updateBrushSizeAndBrushOpacityWacomCheckBoxes);
  connect(hub, &KLEmitter::brushModeChanged, this, &KLMaskingBrushOptionsBar::onUpdateBrushMode);
  connect(hub, &KLEmitter::smartBrushEnableChangedSignal, this, &KLMaskingBrushOptionsBar::updateKestinBrushState);

  // The stored switches and smart brush values reach the tool.
  if (HBXBrushToolCtrlrBase* brush = tool()) {
    // updateControls() later reads these values from the tool and not from the settings, so
    // without these calls the bar would show whatever the tool held by itself.
    KLSettings& settings = mServices.settings();
    brush->SetPressureControlsBrushSize(settings.pressureControlsBrushSize());
    brush->SetPressureControlsBrushOpacity(settings.pressureControlsOpacity());
    brush->SetSmartBrushThreshold(settings.smartBrushThreshold());
    brush->SetSmartBrushTransition(settings.smartBrushTransition());
  }
}

// Cuts both directions before the base class is torn down, so that no late signal runs a slot of a
// half-destroyed bar.
KLMaskingBrushOptionsBar::~KLMaskingBrushOptionsBar() {
  disconnect(this, nullptr, nullptr, nullptr);
  mServices.emitter.disconnect(this);
}

// Null without a host, a manager or a tool of the expected class. A non-null result also proves
// that mHost is set, which the handlers rely on when they call it.
HBXBrushToolCtrlrBase* KLMaskingBrushOptionsBar::tool() const {
  KLToolManager* tools = mHost != nullptr ? mHost->toolManager() : nullptr;
  return tools != nullptr ? dynamic_cast<HBXBrushToolCtrlrBase*>(tools->GetTool(kHBXPreviewerToolMaskBrush)) : nullptr;
}

// Stricter than tool(): the brush must also be the selected tool. After a true result tool() may
// be used without another null test.
bool KLMaskingBrushOptionsBar::toolIsCurrent() const {
  KLToolManager* tools = mHost != nullptr ? mHost->toolManager() : nullptr;
  return tools != nullptr && tools->CurrentToolName() == kHBXPreviewerToolMaskBrush && tool() != nullptr;
}

// Updates that came while another tool was current were dropped, so each show reads the values
// again.
void KLMaskingBrushOptionsBar::showEvent(QShowEvent* event) {
  MavrelMaskingBrushOptionsBar::showEvent(event);
  updateControls();
}

void KLMaskingBrushOptionsBar::updateControls() {
  HBXBrushToolCtrlrBase* brush = tool();
  if (brush == nullptr) return;
  // This setter and the next two do nothing unless the brush is the current tool, so it has to be
  // selected before the bar is shown for size, feather and opacity to be refreshed.
  updateBrushSizeSlider(brush->BrushSize());
  updateBrushFeatherSlider(brush->Feather());
  updateBrushOpacitySlider(brush->Opacity());
  updateKestinBrushState(brush->IsSmartBrushEnabled());
  updateBrushSizeAndBrushOpacityWacomCheckBoxes();
  updateKestinBrushTransition(brush->GetSmartBrushTransition());
  updateKestinBrushThreshold(brush->GetSmartBrushThreshold());
}

// Sets the box alone; neither the tool nor the settings change.
void KLMaskingBrushOptionsBar::updatePressureControlsBrushSizeButton(bool on) {
  setBrushSizeWacomStateAndBlockSignals(checked(on));
}
void KLMaskingBrushOptionsBar::updatePressureControlsBrushOpacityButton(bool on) {
  setBrushOpacityWacomStateAndBlockSignals(checked(on));
}

// Needs the tool to exist but not to be current, unlike the pressure switches below.
void KLMaskingBrushOptionsBar::onBrushSizeSliderChanged(int size) {
  if (tool() != nullptr) mHost->updateMaskingBrushSize(size);
}
void KLMaskingBrushOptionsBar::onBrushFeatherSliderChanged(int feather) {
  if (tool() != nullptr) mHost->updateMaskingBrushFeatherSize(feather);
}
void KLMaskingBrushOptionsBar::onBrushOpacitySliderChanged(int opacity) {
  if (tool() != nullptr) mHost->updateMaskingBrushOpacity(opacity);
}

void KLMaskingBrushOptionsBar::onBrushSizeWacomStateChanged(int state) {
  if (!toolIsCurrent()) return;
  // Only a full check counts as on; a partially checked state gives false.
  const bool on = state == Qt::Checked;
  tool()->SetPressureControlsBrushSize(on);
  mServices.settings().setPressureControlsBrushSize(on);
  // Must come last: the signal also runs this bar's own check box update, which reads the switches
  // back from the tool. Sent before the tool was set, it would return the box to its old state.
  mServices.emitter.emitWacomSettingsChanged();
}

void KLMaskingBrushOptionsBar::onBrushOpacityWacomStateChanged(int state) {
  if (!toolIsCurrent()) return;
  const bool on = state == Qt::Checked;
  tool()->SetPressureControlsBrushOpacity(on);
  mServices.settings().setPressureControlsOpacity(on);
  // As with the size switch, the tool has to hold the new state before this is sent.
  mServices.emitter.emitWacomSettingsChanged();
}

// Unlike transition and threshold, the on/off state is not written to the settings here.
void KLMaskingBrushOptionsBar::onKestinBrushStateChanged(int state) {
  if (tool() != nullptr) mHost->updateSmartBrushEnableState(state == Qt::Checked);
}

void KLMaskingBrushOptionsBar::onKestinBrushTransitionChanged(int value) {
  // Without a tool the setting stays unchanged too, so it does not take a value the host was never
  // given. During a drag both are updated at every step.
  if (tool() == nullptr) return;
  mHost->updateSmartBrushTransition(value);
  mServices.settings().setSmartBrushTransition(value);
}

void KLMaskingBrushOptionsBar::onKestinBrushThresholdChanged(int value) {
  if (tool() == nullptr) return;
  mHost->updateSmartBrushThreshold(value);
  mServices.settings().setSmartBrushThreshold(value);
}

void KLMaskingBrushOptionsBar::onEraseModeStateChanged(int state) {
  if (tool() != nullptr) mHost->updateEraseModeEnableState(state == Qt::Checked);
}

// Signals are blocked here so that the shown mode does not travel back to the host's
// brushModeChangedSlot().
void KLMaskingBrushOptionsBar::onUpdateBrushMode(ZRBrushMode mode) {
  // The erasing mode has no button: the choice stays as it was.
  if (toolIsCurrent()) setBrushModeAndBlockSignals(mode);
}

// The slot receives a bare number that does not say which tool it belongs to, so the current tool
// decides. A size of 40 arriving while another tool is selected leaves the slider alone.
void KLMaskingBrushOptionsBar::updateBrushSizeSlider(int size) {
  if (toolIsCurrent()) setBrushSizeAndBlockSignals(size);
}
void KLMaskingBrushOptionsBar::updateBrushFeatherSlider(int feather) {
  if (toolIsCurrent()) setBrushFeatherAndBlockSignals(feather);
}
void KLMaskingBrushOptionsBar::updateBrushOpacitySlider(int opacity) {
  if (toolIsCurrent()) setBrushOpacityAndBlockSignals(opacity);
}

// Needs no test for the current tool, because it reads the brush itself instead of trusting a
// value sent along.
void KLMaskingBrushOptionsBar::updateBrushSizeAndBrushOpacityWacomCheckBoxes() {
  if (HBXBrushToolCtrlrBase* brush = tool()) {
    setBrushSizeWacomStateAndBlockSignals(checked(brush->PressureControlsBrushSize()));
    setBrushOpacityWacomStateAndBlockSignals(checked(brush->PressureControlsBrushOpacity()));
  }
}

// These three show the given value without asking for the tool, so a smart brush change from the
// emitter is shown even while another tool is current.
void KLMaskingBrushOptionsBar::updateKestinBrushState(bool on) { setKestinBrushStateAndBlockSignals(checked(on)); }
void KLMaskingBrushOptionsBar::updateKestinBrushTransition(int value) { setKestinBrushTransitionAndBlockSignals(value); }
void KLMaskingBrushOptionsBar::updateKestinBrushThreshold(int value) { setKestinBrushThresholdAndBlockSignals(value); }
