/*
 * Drives one options bar for whichever tool its ID names. The opacity slot does double duty: it
 * picks the host's opacity value, and zero removes feather and opacity from the bar altogether.
 * User changes go through the on... handlers to the host, and emitter announcements return through
 * the update... methods, which drop them unless this bar's tool is current. A bar that missed
 * announcements catches up in showEvent.
 */
#include "KLRetouchBrushOptionsBar.h"

#include "KLEmitter.h"
#include "KLBrushToolHost.h"
#include "KLSettings.h"
#include "KLToolManager.h"

#include <HBX/HBXBrushToolCtrlrBase.h>

// The constructor delegated to runs to its end first, so mHost and mToolID are already set when
// tool() is called here.
KLRetouchBrushOptionsBar::KLRetouchBrushOptionsBar(const KLToolServices& services, KLBrushToolHost* host, QWidget* parent)
    : KLRetouchBrushOptionsBar(services, host, kHBXPreviewerToolRetouchBrush, 1, parent) {
  // The retouch brush takes the shared pressure setting when the bar is made.
  if (HBXBrushToolCtrlrBase* brush = tool())
    brush->SetPressureControlsBrushSize(mServices.settings().pressureControlsRetouchBrushSize());
}

KLRetouchBrushOptionsBar::KLRetouchBrushOptionsBar(const KLToolServices& services, KLBrushToolHost* host,
                                                   HBXPreviewerToolName toolID, int opacitySlot, QWidget* parent)
    : MavrelRetouchBrushOptionsBar(parent), mServices(services), mHost(host), mToolID(toolID), mOpacitySlot(opacitySlot) {
  connect(this, &MavrelRetouchBrushOptionsBar::brushSizeChanging, this, &KLRetouchBrushOptionsBar::onBrushSizeChanged);
  connect(this, &MavrelRetouchBrushOptionsBar::brushSizeChanged, this, &KLRetouchBrushOptionsBar::onBrushSizeChanged);
  connect(this, &MavrelRetouchBrushOptionsBar::brushSizeWacomStateChanged, this,
          &KLRetouchBrushOptionsBar::onBrushSizeWacomStateChanged);
  KLEmitter* hub = &mServices.emitter;
  connect(hub, &KLEmitter::brushSizeChanged, this, &KLRetouchBrushOptionsBar::updateBrushSizeSlider);
  // With slot 0 neither direction is connected, so feather and opacity announcements never reach
  // such a bar.
  if (hasFeatherAndOpacity()) {
    connect(this, &MavrelRetouchBrushOptionsBar::brushFeatherChanging, this,
            &KLRetouchBrushOptionsBar::onBrushFeatherChanged);
    connect(this, &MavrelRetouchBrushOptionsBar::brushFeatherChanged, this,
            &KLRetouchBrushOptionsBar::onBrushFeatherChanged);
    connect(this, &MavrelRetouchBrushOptionsBar::brushOpacityChanging, this,
            &KLRetouchBrushOptionsBar::onBrushOpacityChanged);
    connect(this, &MavrelRetouchBrushOptionsBar::brushOpacityChanged, this,
            &KLRetouchBrushOptionsBar::onBrushOpacityChanged);
    connect(hub, &KLEmitter::brushFeatherChanged, this, &KLRetouchBrushOptionsBar::updateBrushFeatherSlider);
    connect(hub, &KLEmitter::brushOpacityChanged, this, &KLRetouchBrushOptionsBar::updateBrushOpacitySlider);
  }
  setOpacityAndFeatherVisible(hasFeatherAndOpacity());
  setStandardSizeIncrements(hasFeatherAndOpacity());
}

// The first call cuts what the bar sends, the second what the emitter sends to it. The emitter
// must therefore outlive the bar.
KLRetouchBrushOptionsBar::~KLRetouchBrushOptionsBar() {
  disconnect(this, nullptr, nullptr, nullptr);
  mServices.emitter.disconnect(this);
}

// Looked up on every call and not stored, so the bar holds no pointer to a tool that has since
// been replaced.
HBXBrushToolCtrlrBase* KLRetouchBrushOptionsBar::tool() const {
  KLToolManager* tools = mHost != nullptr ? mHost->toolManager() : nullptr;
  return tools ? dynamic_cast<HBXBrushToolCtrlrBase*>(tools->GetTool(mToolID)) : nullptr;
}

bool KLRetouchBrushOptionsBar::toolIsCurrent() const {
  KLToolManager* tools = mHost != nullptr ? mHost->toolManager() : nullptr;
  return tools && tools->CurrentToolName() == mToolID;
}

void KLRetouchBrushOptionsBar::showEvent(QShowEvent* event) {
  MavrelRetouchBrushOptionsBar::showEvent(event);
  updateControls();
}

void KLRetouchBrushOptionsBar::updateControls() {
  HBXBrushToolCtrlrBase* brush = tool();
  if (!brush) return;
  setBrushSizeAndBlockSignals(brush->BrushSize());
  if (hasFeatherAndOpacity()) {
    setBrushFeatherAndBlockSignals(brush->Feather());
    // Opacity comes from the host's slot, not from the tool. mHost needs no test here, because
    // tool() returns null without it.
    setBrushOpacityAndBlockSignals(mHost->retouchBrushOpacity(mOpacitySlot));
  }
  setBrushSizeWacomStateAndBlockSignals(brush->PressureControlsBrushSize() ? Qt::Checked : Qt::Unchecked);
  setOpacityAndFeatherVisible(hasFeatherAndOpacity());
  setStandardSizeIncrements(hasFeatherAndOpacity());
}

void KLRetouchBrushOptionsBar::onBrushSizeChanged(int size) {
  if (mHost != nullptr) mHost->updateRetouchBrushSize(size);
}

void KLRetouchBrushOptionsBar::onBrushFeatherChanged(int feather) {
  if (mHost != nullptr) mHost->updateRetouchBrushFeatherSize(feather);
}

void KLRetouchBrushOptionsBar::onBrushOpacityChanged(int opacity) {
  if (mHost != nullptr) mHost->updateRetouchBrushOpacity(opacity, mOpacitySlot);
}

// The setting is stored before the announcement, so a listener that reads it back gets the new
// value. Any state but Qt::Checked counts as off.
void KLRetouchBrushOptionsBar::onBrushSizeWacomStateChanged(int state) {
  const bool on = state == Qt::Checked;
  mServices.settings().setPressureControlsRetouchBrushSize(on);
  mServices.emitter.emitWacomSettingsChanged();
  if (HBXBrushToolCtrlrBase* brush = tool()) brush->SetPressureControlsBrushSize(on);
}

// Say another brush announces size 60: this slider stays where it is, since its own tool still has
// its old size. The same test guards feather and opacity below.
void KLRetouchBrushOptionsBar::updateBrushSizeSlider(int size) {
  if (toolIsCurrent()) setBrushSizeAndBlockSignals(size);
}

void KLRetouchBrushOptionsBar::updateBrushFeatherSlider(int feather) {
  if (toolIsCurrent()) setBrushFeatherAndBlockSignals(feather);
}

void KLRetouchBrushOptionsBar::updateBrushOpacitySlider(int opacity) {
  if (toolIsCurrent()) setBrushOpacityAndBlockSignals(opacity);
}
