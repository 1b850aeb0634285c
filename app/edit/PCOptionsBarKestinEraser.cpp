#include "PCOptionsBarKestinEraser.h"

#include "PCController.h"
#include "PCEmitter.h"
#include "PCToolController.h"

#include <ZRImaging/ZRPreviewUtils.h>

PCOptionsBarKestinEraser::PCOptionsBarKestinEraser(PCController* controller, QWidget* parent)
    : MavrelRetouchBrushOptionsBar(parent), mController(controller) {
  if (mController) mController->AddRef();
  setOpacityAndFeatherVisible(false);
  connect(this, &MavrelRetouchBrushOptionsBar::brushSizeChanging, this, &PCOptionsBarKestinEraser::onBrushSizeChanged);
  connect(this, &MavrelRetouchBrushOptionsBar::brushSizeChanged, this, &PCOptionsBarKestinEraser::onBrushSizeChanged);
  connect(this, &MavrelRetouchBrushOptionsBar::brushSizeWacomStateChanged, this,
          &PCOptionsBarKestinEraser::onBrushSizeWacomStateChanged);
  if (PCEmitter* emitter = mController ? mController->emitter() : nullptr)
    connect(emitter, qOverload<int>(&PCEmitter::brushSizeChanged), this,
            &PCOptionsBarKestinEraser::updateToolSizeSlider);
}

PCOptionsBarKestinEraser::~PCOptionsBarKestinEraser() {
  orderOut();
  disconnect(this, nullptr, nullptr, nullptr);
  if (PCEmitter* emitter = mController ? mController->emitter() : nullptr) emitter->disconnect(this);
  if (mController) mController->Release();
}

PCToolController* PCOptionsBarKestinEraser::tools() const {
  return mController ? mController->toolController() : nullptr;
}

void PCOptionsBarKestinEraser::setupBrushSizes() {
  if (ZRPreviewIsIntelVideo()) useIntelBrushSizes();
  else useStandardBrushSizes();
}

void PCOptionsBarKestinEraser::showEvent(QShowEvent* event) {
  MavrelRetouchBrushOptionsBar::showEvent(event);
  setToMatchControllerState();
}

void PCOptionsBarKestinEraser::setToMatchControllerState() {
  setOpacityAndFeatherVisible(false);
  PCToolController* t = tools();
  if (!t) return;
  setBrushSizeAndBlockSignals(t->toolBrushSize(PCToolController::kToolKestinEraser));
  setBrushSizeWacomStateAndBlockSignals(t->toolWacomPressureBrushSize(PCToolController::kToolKestinEraser)
                                            ? Qt::Checked
                                            : Qt::Unchecked);
}

void PCOptionsBarKestinEraser::onBrushSizeChanged(int size) {
  if (PCToolController* t = tools()) t->setToolBrushSize(PCToolController::kToolKestinEraser, size);
}

void PCOptionsBarKestinEraser::onBrushSizeWacomStateChanged(int state) {
  if (PCToolController* t = tools()) t->setToolWacomPressureBrushSize(PCToolController::kToolKestinEraser, state == Qt::Checked);
}

void PCOptionsBarKestinEraser::updateToolSizeSlider(int size) {
  // The emitter's size is shared by every brush: only the eraser's own moves this slider.
  PCToolController* t = tools();
  if (t && t->currentTool() == PCToolController::kToolKestinEraser) setBrushSizeAndBlockSignals(size);
}

void PCOptionsBarKestinEraser::orderIn() {
  orderOut();
  PCEmitter* emitter = mController ? mController->emitter() : nullptr;
  if (!emitter) return;
  const auto refresh = [this] { setToMatchControllerState(); };
  for (void (PCEmitter::*signal)() :
       {qOverload<>(&PCEmitter::brushSizeChanged), &PCEmitter::brushSizeLarger, &PCEmitter::brushSizeSmaller})
    mEmitterConnections << connect(emitter, signal, this, refresh);
}

void PCOptionsBarKestinEraser::orderOut() {
  for (const QMetaObject::Connection& c : mEmitterConnections) disconnect(c);
  mEmitterConnections.clear();
}
