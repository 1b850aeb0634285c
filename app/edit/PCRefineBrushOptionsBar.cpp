/*
 * Keeps the refine brush's on-screen controls and the tool controller in step, in both directions.
 * User edits arrive as the base bar's signals and are written to the tool controller or the brush;
 * updateControls reads the values back with signals blocked. It runs at construction, on show and,
 * after orderIn, on the emitter's brush signals.
 */
#include "PCRefineBrushOptionsBar.h"

#include "KLRefineBrushToolCtrlr2.h"
#include "PCController.h"
#include "PCEmitter.h"
#include "PCToolController.h"

#include <HBX/HBXSettings.h>

#include <ZRImaging/ZRPreviewUtils.h>

#include <initializer_list>

PCRefineBrushOptionsBar::PCRefineBrushOptionsBar(PCController* controller, QWidget* parent)
    : MavrelRefineBrushOptionsBar(parent), mController(controller) {
  // Paired with the Release in the destructor.
  if (mController) mController->AddRef();
  // Both the changing and the changed signal reach the same slot, so the tool follows the size
  // while it is still being adjusted.
  connect(this, &MavrelRefineBrushOptionsBar::brushSizeChanging, this, &PCRefineBrushOptionsBar::onBrushSizeChanged);
  connect(this, &MavrelRefineBrushOptionsBar::brushSizeChanged, this, &PCRefineBrushOptionsBar::onBrushSizeChanged);
  connect(this, &MavrelRefineBrushOptionsBar::brushSizeWacomStateChanged, this,
          &PCRefineBrushOptionsBar::onBrushSizeWacomStateChanged);
  connect(this, &MavrelRefineBrushOptionsBar::brushModeChanged, this, &PCRefineBrushOptionsBar::onBrushModeChanged);
  // The stored pressure choice is handed to the tool controller before updateControls reads it
  // back. Without settings, or without a stored value, pressure is off.
  if (PCToolController* t = tools()) {
    HBXSettings* settings = mController->settings();
    const bool pressure =
        settings ? settings->value(QString::fromLatin1(PCToolController::kRefineBrushWacomSize), false).toBool() : false;
    t->setToolWacomPressureBrushSize(PCToolController::kToolRefineBrush, pressure);
  }
  updateControls();
}

PCRefineBrushOptionsBar::~PCRefineBrushOptionsBar() {
  // Connections go first and the reference last, because the slots reach the tools through
  // mController.
  orderOut();
  disconnect(this, nullptr, nullptr, nullptr);
  if (mController) mController->Release();
}

PCToolController* PCRefineBrushOptionsBar::tools() const {
  // Asked afresh on each use; a null result turns the callers into no-ops.
  return mController ? mController->toolController() : nullptr;
}

void PCRefineBrushOptionsBar::setupBrushSizes() {
  if (ZRPreviewIsIntelVideo()) useIntelBrushSizes();
  else useStandardBrushSizes();
}

void PCRefineBrushOptionsBar::showEvent(QShowEvent* event) {
  MavrelRefineBrushOptionsBar::showEvent(event);
  updateControls();
}

void PCRefineBrushOptionsBar::updateControls() {
  PCToolController* t = tools();
  if (!t) return;
  // With signals blocked, showing a value does not send it back through onBrushSizeChanged.
  setBrushSizeAndBlockSignals(t->toolBrushSize(PCToolController::kToolRefineBrush));
  setBrushSizeWacomStateAndBlockSignals(
      t->toolWacomPressureBrushSize(PCToolController::kToolRefineBrush) ? Qt::Checked : Qt::Unchecked);
  if (KLRefineBrushToolCtrlr2* brush = t->refineBrushTool()) {
    const ZRBrushMode mode = brush->brushMode();
    // While the tool is erasing, the bar is left showing the mode it had before.
    if (mode != kZRBrushModeErase) setBrushModeAndBlockSignals(mode);
  }
}

void PCRefineBrushOptionsBar::onBrushSizeChanged(int size) {
  if (PCToolController* t = tools()) t->setToolBrushSize(PCToolController::kToolRefineBrush, size);
}

void PCRefineBrushOptionsBar::onBrushSizeWacomStateChanged(int state) {
  // Only a full check counts as on: Qt::Checked gives true, while Qt::PartiallyChecked and
  // Qt::Unchecked give false.
  if (PCToolController* t = tools()) t->setToolWacomPressureBrushSize(PCToolController::kToolRefineBrush, state == Qt::Checked);
}

void PCRefineBrushOptionsBar::onBrushModeChanged(ZRBrushMode mode) {
  // The row's mode is not used for this tool: the tool keeps its own.
  if (PCToolController* t = tools())
    if (KLRefineBrushToolCtrlr2* brush = t->refineBrushTool()) brush->setBrushMode(mode);
}

void PCRefineBrushOptionsBar::orderIn() {
  // Dropping earlier connections first means a repeated orderIn does not refresh several times per
  // signal.
  orderOut();
  PCEmitter* emitter = mController ? mController->emitter() : nullptr;
  if (!emitter) return;
  // The tool controller's own slots for these signals were connected first, so the row
  // holds the new value by the time the bar reads it.
  const auto refresh = [this] { updateControls(); };
  using Signal = void (PCEmitter::*)();
  // The signals must share one pointer type to sit in the list, so qOverload picks the
  // brushSizeChanged that takes no arguments.
  for (Signal signal : std::initializer_list<Signal>{qOverload<>(&PCEmitter::brushSizeChanged),
                                                     &PCEmitter::brushSizeLarger, &PCEmitter::brushSizeSmaller,
                                                     &PCEmitter::toggleBrushMode, &PCEmitter::brushModeChanged})
    mEmitterConnections << connect(emitter, signal, this, refresh);
}

void PCRefineBrushOptionsBar::orderOut() {
  // The slots are lambdas, which cannot be named in a disconnect, so the stored handles are used.
  // Clearing the list afterwards makes a second call harmless.
  for (const QMetaObject::Connection& c : mEmitterConnections) disconnect(c);
  mEmitterConnections.clear();
}
