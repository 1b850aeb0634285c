/*
 * Keeps the brush options bar and the tool controller's brush settings in step, in both
 * directions. A change made in the bar arrives as a base-class signal and is written to the row
 * that tool() picks; a change made elsewhere arrives through the emitter and makes updateControls
 * read that row again. The reading direction sets the controls with their signals blocked, so a
 * refresh is not written back as a user edit. The emitter is followed only between orderIn and
 * orderOut, and showEvent catches up on what changed in the meantime.
 */
#include "PCMaskingBrushOptionsBar.h"

#include "PCController.h"
#include "PCEmitter.h"
#include "PCToolController.h"

#include <ZRImaging/ZRPreviewUtils.h>

#include <QCheckBox>
#include <QPushButton>

#include <initializer_list>

PCMaskingBrushOptionsBar::PCMaskingBrushOptionsBar(PCController* controller, QWidget* parent)
    : MavrelMaskingBrushOptionsBar(parent), mController(controller) {
  if (mController) mController->AddRef();
  resetButton()->setToolTip(tr("Reset the mask"));
  invertButton()->setToolTip(tr("Invert the mask"));
  using Bar = MavrelMaskingBrushOptionsBar;
  using Self = PCMaskingBrushOptionsBar;
  // The changing and changed signals share one slot, so the tool follows a slider while it is
  // still being dragged as well as when it is let go.
  connect(this, &Bar::brushSizeChanging, this, &Self::onBrushSizeChanged);
  connect(this, &Bar::brushSizeChanged, this, &Self::onBrushSizeChanged);
  connect(this, &Bar::brushFeatherChanging, this, &Self::onBrushFeatherChanged);
  connect(this, &Bar::brushFeatherChanged, this, &Self::onBrushFeatherChanged);
  connect(this, &Bar::brushOpacityChanging, this, &Self::onBrushOpacityChanged);
  connect(this, &Bar::brushOpacityChanged, this, &Self::onBrushOpacityChanged);
  connect(this, &Bar::kestinBrushTransitionChanged, this, &Self::onSmartBrushTransitionChanged);
  connect(this, &Bar::kestinBrushThresholdChanged, this, &Self::onSmartBrushThresholdChanged);
  connect(this, &Bar::brushSizeWacomStateChanged, this, &Self::onBrushSizeWacomStateChanged);
  connect(this, &Bar::brushOpacityWacomStateChanged, this, &Self::onBrushOpacityWacomStateChanged);
  connect(this, &Bar::brushModeChanged, this, &Self::onBrushModeChanged);
  connect(this, &Bar::kestinBrushStateChanged, this, &Self::onSmartBrushStateChanged);
  connect(this, &Bar::eraseModeStateChanged, this, &Self::onEraseModeStateChanged);
  connect(this, &Bar::invertClicked, this, &Self::onInvertClicked);
  connect(this, &Bar::resetClicked, this, &Self::onRevertClicked);
}

PCMaskingBrushOptionsBar::~PCMaskingBrushOptionsBar() {
  // The emitter's connections are cut while this object is still whole, so that no brush signal
  // can run updateControls on a bar that is partly destroyed. The controller is released last
  // because orderOut must come before the reference that leads to the emitter is given up.
  orderOut();
  disconnect(this, nullptr, nullptr, nullptr);
  if (mController) mController->Release();
}

PCToolController* PCMaskingBrushOptionsBar::tools() const {
  return mController ? mController->toolController() : nullptr;
}

int PCMaskingBrushOptionsBar::tool() const {
  PCToolController* t = tools();
  // Without a tool controller the masking brush's row is assumed. With one, current tool 1 gives
  // row 1, while 3 or any other tool gives row 3.
  const int current = t ? t->currentTool() : PCToolController::kToolMaskingBrush;
  return current == PCToolController::kToolAdjustmentBrush ? current : int(PCToolController::kToolMaskingBrush);
}

void PCMaskingBrushOptionsBar::setupBrushSizes() {
  if (ZRPreviewIsIntelVideo()) useIntelBrushSizes();
  else useStandardBrushSizes();
}

void PCMaskingBrushOptionsBar::showEvent(QShowEvent* event) {
  // The base class handles the event first, then the controls are read again, because the values
  // may have changed while the bar was hidden.
  MavrelMaskingBrushOptionsBar::showEvent(event);
  updateControls();
}

void PCMaskingBrushOptionsBar::updateControls() {
  PCToolController* t = tools();
  if (!t) return;
  // The row is read once, so that all the values below belong to the same brush.
  const int row = tool();
  setBrushSizeAndBlockSignals(t->toolBrushSize(row));
  setBrushFeatherAndBlockSignals(t->toolBrushFeatherSize(row));
  setBrushOpacityAndBlockSignals(t->toolBrushOpacity(row));
  // Erase mode lends the tool its own mode: the bar keeps showing the chosen one.
  const ZRBrushMode mode = t->brushMode(row);
  if (mode != kZRBrushModeErase) setBrushModeAndBlockSignals(mode);
  setKestinBrushStateAndBlockSignals(t->smartBrushEnabled() ? Qt::Checked : Qt::Unchecked);
  // These two getters take no row: they answer for the current tool. When the bar only falls back
  // to the masking brush's row because another tool is current, they are not asked and both
  // controls keep what they show.
  if (t->currentTool() == row) {
    setKestinBrushThresholdAndBlockSignals(t->smartBrushThreshold());
    setKestinBrushTransitionAndBlockSignals(t->smartBrushTransition());
  }
  setBrushSizeWacomStateAndBlockSignals(t->toolWacomPressureBrushSize(row) ? Qt::Checked : Qt::Unchecked);
  setBrushOpacityWacomStateAndBlockSignals(t->toolWacomPressureBrushOpacity(row) ? Qt::Checked : Qt::Unchecked);
  eraseModeBox()->setEnabled(false);
}

void PCMaskingBrushOptionsBar::onBrushSizeChanged(int size) {
  // The row is worked out again at each change, so an edit goes to the brush that is current now,
  // not the one shown at the last refresh.
  if (PCToolController* t = tools()) t->setToolBrushSize(tool(), size);
}
void PCMaskingBrushOptionsBar::onBrushFeatherChanged(int feather) {
  if (PCToolController* t = tools()) t->setToolBrushFeatherSize(tool(), feather);
}
void PCMaskingBrushOptionsBar::onBrushOpacityChanged(int opacity) {
  if (PCToolController* t = tools()) t->setToolBrushOpacity(tool(), opacity);
}
void PCMaskingBrushOptionsBar::onSmartBrushTransitionChanged(int transition) {
  if (PCToolController* t = tools()) t->setSmartBrushTransition(transition);
}
void PCMaskingBrushOptionsBar::onSmartBrushThresholdChanged(int threshold) {
  if (PCToolController* t = tools()) t->setSmartBrushThreshold(threshold);
}
void PCMaskingBrushOptionsBar::onBrushSizeWacomStateChanged(int state) {
  // Only a fully checked box counts as on; a partially checked state would be stored as off.
  if (PCToolController* t = tools()) t->setToolWacomPressureBrushSize(tool(), state == Qt::Checked);
}
void PCMaskingBrushOptionsBar::onBrushOpacityWacomStateChanged(int state) {
  if (PCToolController* t = tools()) t->setToolWacomPressureBrushOpacity(tool(), state == Qt::Checked);
}
void PCMaskingBrushOptionsBar::onBrushModeChanged(ZRBrushMode mode) {
  if (PCToolController* t = tools()) t->setToolBrushMode(tool(), mode);
}
void PCMaskingBrushOptionsBar::onSmartBrushStateChanged(int state) {
  if (PCToolController* t = tools()) t->setSmartBrushEnabled(state == Qt::Checked);
}
void PCMaskingBrushOptionsBar::onEraseModeStateChanged(int state) {
  if (PCToolController* t = tools()) t->setEraseModeEnabled(state == Qt::Checked);
}
void PCMaskingBrushOptionsBar::onInvertClicked() {
  // The button calls the same controller method as the Mask menu's Invert Mask entry, and Reset
  // below likewise matches Reset Mask.
  if (mController) mController->invertMask();
}
void PCMaskingBrushOptionsBar::onRevertClicked() {
  if (mController) mController->resetAllMasks();
}

void PCMaskingBrushOptionsBar::orderIn() {
  // Dropping the old connections first makes a repeated orderIn harmless: without it each signal
  // would refresh the bar once per call.
  orderOut();
  PCEmitter* emitter = mController ? mController->emitter() : nullptr;
  if (!emitter) return;
  // The tool controller's own slots for these signals were connected first, so the row
  // holds the new value by the time the bar reads it.
  const auto refresh = [this] { updateControls(); };
  using Signal = void (PCEmitter::*)();
  // The list holds signals without arguments only, which lets one lambda serve them all. Signals
  // that also exist with arguments need qOverload to pick the empty form.
  for (Signal signal : std::initializer_list<Signal>{
           qOverload<>(&PCEmitter::brushSizeChanged), &PCEmitter::brushSizeLarger, &PCEmitter::brushSizeSmaller,
           &PCEmitter::brushFeatherSofter, &PCEmitter::brushFeatherHarder, qOverload<>(&PCEmitter::brushOpacityChanged),
           &PCEmitter::brushOpacity10, &PCEmitter::brushOpacity20, &PCEmitter::brushOpacity30,
           &PCEmitter::brushOpacity40, &PCEmitter::brushOpacity50, &PCEmitter::brushOpacity60,
           &PCEmitter::brushOpacity70, &PCEmitter::brushOpacity80, &PCEmitter::brushOpacity90,
           &PCEmitter::brushOpacity100, &PCEmitter::brushOpacityHarder, &PCEmitter::brushOpacitySofter,
           &PCEmitter::toggleBrushMode, &PCEmitter::brushModeChanged})
    mEmitterConnections << connect(emitter, signal, this, refresh);
}

void PCMaskingBrushOptionsBar::orderOut() {
  // Connections to a lambda cannot be undone by naming a slot, so each handle was kept. With the
  // list emptied, a second call does nothing.
  for (const QMetaObject::Connection& c : mEmitterConnections) disconnect(c);
  mEmitterConnections.clear();
}
