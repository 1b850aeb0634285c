/*
 * Narrows the retouch bar to a single size slider for the eraser's row of the tool controller. The
 * constructor picks the row and the size-only mode before the bar is shown, and a direct emitter
 * connection feeds the slider.
 */
#include "PCOptionsBarKestinEraser.h"

#include "PCController.h"
#include "PCEmitter.h"
#include "PCToolController.h"

PCOptionsBarKestinEraser::PCOptionsBarKestinEraser(PCController* controller, QWidget* parent)
    : PCOptionsBarRetouch(controller, parent) {
  setTool(PCToolController::kToolKestinEraser);
  setSizeOnly();
  setOpacityAndFeatherVisible(false);
  if (PCEmitter* emitter = controller ? controller->emitter() : nullptr)
    connect(emitter, qOverload<int>(&PCEmitter::brushSizeChanged), this,
            &PCOptionsBarKestinEraser::updateToolSizeSlider);
}

PCOptionsBarKestinEraser::~PCOptionsBarKestinEraser() {
  // The base destructor releases the controller after this body, so controller() still works here.
  if (PCEmitter* emitter = controller() ? controller()->emitter() : nullptr) emitter->disconnect(this);
}

void PCOptionsBarKestinEraser::updateToolSizeSlider(int size) {
  // The emitter's size is shared by every brush: only the eraser's own moves this slider.
  PCToolController* t = tools();
  if (t && t->currentTool() == PCToolController::kToolKestinEraser) setBrushSizeAndBlockSignals(size);
}
