/*
 * Ties the brush sliders to one row of the tool controller, in both directions. A slider move goes
 * through the onBrush slots into the row of mTool; a change made elsewhere arrives as an emitter
 * signal and makes setToMatchControllerState reread the row. The values are shown with the bar's
 * signals blocked, so a reread does not come back as a write. orderIn starts following the emitter
 * and orderOut stops it; showing the bar also rereads the row.
 */
#include "PCOptionsBarRetouch.h"

#include "PCController.h"
#include "PCEmitter.h"
#include "PCToolController.h"

#include <ZRImaging/ZRPreviewUtils.h>

#include <initializer_list>

PCOptionsBarRetouch::PCOptionsBarRetouch(PCController* controller, QWidget* parent)
    : MavrelRetouchBrushOptionsBar(parent), mController(controller) {
  if (mController) mController->AddRef();
  // The changing and changed signals share one slot, so the row follows the slider during a drag
  // and also takes the final value.
  connect(this, &MavrelRetouchBrushOptionsBar::brushSizeChanging, this, &PCOptionsBarRetouch::onBrushSizeChanged);
  connect(this, &MavrelRetouchBrushOptionsBar::brushSizeChanged, this, &PCOptionsBarRetouch::onBrushSizeChanged);
  connect(this, &MavrelRetouchBrushOptionsBar::brushFeatherChanging, this,
          &PCOptionsBarRetouch::onBrushFeatherChanged);
  connect(this, &MavrelRetouchBrushOptionsBar::brushFeatherChanged, this, &PCOptionsBarRetouch::onBrushFeatherChanged);
  connect(this, &MavrelRetouchBrushOptionsBar::brushOpacityChanging, this,
          &PCOptionsBarRetouch::onBrushOpacityChanged);
  connect(this, &MavrelRetouchBrushOptionsBar::brushOpacityChanged, this, &PCOptionsBarRetouch::onBrushOpacityChanged);
  connect(this, &MavrelRetouchBrushOptionsBar::brushSizeWacomStateChanged, this,
          &PCOptionsBarRetouch::onBrushSizeWacomStateChanged);
}

PCOptionsBarRetouch::~PCOptionsBarRetouch() {
  // Inside a destructor this runs this class's orderOut, not an override. The controller is
  // released last, because tools() reaches the row through it.
  orderOut();
  disconnect(this, nullptr, nullptr, nullptr);
  if (mController) mController->Release();
}

PCToolController* PCOptionsBarRetouch::tools() const { return mController ? mController->toolController() : nullptr; }

void PCOptionsBarRetouch::setupBrushSizes() {
  if (ZRPreviewIsIntelVideo()) useIntelBrushSizes();
  else useStandardBrushSizes();
}

void PCOptionsBarRetouch::showEvent(QShowEvent* event) {
  MavrelRetouchBrushOptionsBar::showEvent(event);
  // Emitter changes are not followed while the bar is ordered out, so the row is read again on
  // each show.
  setToMatchControllerState();
}

void PCOptionsBarRetouch::setToMatchControllerState() {
  // Done before the test for a tool controller, so the right sliders are hidden even when there
  // are no values to show.
  setOpacityAndFeatherVisible(!mSizeOnly);
  PCToolController* t = tools();
  if (!t) return;
  setBrushSizeAndBlockSignals(t->toolBrushSize(mTool));
  if (!mSizeOnly) {
    setBrushFeatherAndBlockSignals(t->toolBrushFeatherSize(mTool));
    setBrushOpacityAndBlockSignals(t->toolBrushOpacity(mTool));
  }
  setBrushSizeWacomStateAndBlockSignals(t->toolWacomPressureBrushSize(mTool) ? Qt::Checked : Qt::Unchecked);
}

void PCOptionsBarRetouch::onBrushSizeChanged(int size) {
  if (PCToolController* t = tools()) t->setToolBrushSize(mTool, size);
}
void PCOptionsBarRetouch::onBrushFeatherChanged(int feather) {
  if (PCToolController* t = tools()) t->setToolBrushFeatherSize(mTool, feather);
}
void PCOptionsBarRetouch::onBrushOpacityChanged(int opacity) {
  if (PCToolController* t = tools()) t->setToolBrushOpacity(mTool, opacity);
}
void PCOptionsBarRetouch::onBrushSizeWacomStateChanged(int state) {
  // A partly checked state counts as off.
  if (PCToolController* t = tools()) t->setToolWacomPressureBrushSize(mTool, state == Qt::Checked);
}

void PCOptionsBarRetouch::orderIn() {
  // Drops earlier connections first, so calling orderIn twice does not make each signal refresh
  // the bar twice.
  orderOut();
  PCEmitter* emitter = mController ? mController->emitter() : nullptr;
  if (!emitter) return;
  // The tool controller's own slots for these signals were connected first, so the row
  // holds the new value by the time the bar reads it.
  const auto refresh = [this] { setToMatchControllerState(); };
  using Signal = void (PCEmitter::*)();
  // brushSizeChanged is overloaded; this picks the form without an argument, since refresh rereads
  // the row instead of taking a size.
  const std::initializer_list<Signal> sizes{qOverload<>(&PCEmitter::brushSizeChanged), &PCEmitter::brushSizeLarger,
                                            &PCEmitter::brushSizeSmaller};
  for (Signal signal : sizes) mEmitterConnections << connect(emitter, signal, this, refresh);
  // A size-only bar stops with these three connections; a full bar adds fifteen for feather and
  // opacity.
  if (mSizeOnly) return;
  for (Signal signal :
       {&PCEmitter::brushFeatherSofter, &PCEmitter::brushFeatherHarder, qOverload<>(&PCEmitter::brushOpacityChanged),
        &PCEmitter::brushOpacity10, &PCEmitter::brushOpacity20, &PCEmitter::brushOpacity30, &PCEmitter::brushOpacity40,
        &PCEmitter::brushOpacity50, &PCEmitter::brushOpacity60, &PCEmitter::brushOpacity70, &PCEmitter::brushOpacity80,
        &PCEmitter::brushOpacity90, &PCEmitter::brushOpacity100, &PCEmitter::brushOpacityHarder,
        &PCEmitter::brushOpacitySofter})
    mEmitterConnections << connect(emitter, signal, this, refresh);
}

void PCOptionsBarRetouch::orderOut() {
  for (const QMetaObject::Connection& c : mEmitterConnections) disconnect(c);
  mEmitterConnections.clear();
}
