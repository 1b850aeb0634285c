#include "KLPanAndZoomOptionsBar.h"

#include "KLEmitter.h"
#include "KLLayersController.h"

#include <HBX/HBXTypes.h>

KLPanAndZoomOptionsBar::KLPanAndZoomOptionsBar(QWidget* parent) : MavrelPanAndZoomOptionsBar(parent) {
  KLEmitter* hub = KLEmitter::getSharedInstance();
  connect(hub, &KLEmitter::zoomStopChanged, this, &KLPanAndZoomOptionsBar::onZoomStopChanged);
  connect(hub, &KLEmitter::imagingSceneChanged, this, &KLPanAndZoomOptionsBar::updateControls);
  connect(this, &MavrelPanAndZoomOptionsBar::zoomStopChanged, this, &KLPanAndZoomOptionsBar::onZoomStopControlClicked);
  connect(this, &MavrelPanAndZoomOptionsBar::zoomValueChanging, this, &KLPanAndZoomOptionsBar::onZoomSliderValueChanged);
  connect(this, &MavrelPanAndZoomOptionsBar::zoomValueChanged, this, &KLPanAndZoomOptionsBar::onZoomSliderValueChanged);
}

void KLPanAndZoomOptionsBar::updateZoomSliderValue() {
  setZoomValueAndBlockSignals(KLLayersController::sharedInstance()->currentZoom() * 100.0);
}

void KLPanAndZoomOptionsBar::updateZoomStop() {
  setZoomStopAndBlockSignals(KLLayersController::sharedInstance()->currentZoomStop());
}

void KLPanAndZoomOptionsBar::updateControls() {
  updateZoomSliderValue();
  updateZoomStop();
}

void KLPanAndZoomOptionsBar::showEvent(QShowEvent* event) {
  MavrelPanAndZoomOptionsBar::showEvent(event);
  updateControls();
}

void KLPanAndZoomOptionsBar::onZoomSliderValueChanged(double percent) {
  KLLayersController::sharedInstance()->zoomTo(static_cast<float>(percent / 100.0));
}

void KLPanAndZoomOptionsBar::onZoomStopControlClicked(ZRPreviewZoomStop stop) {
  KLLayersController* controller = KLLayersController::sharedInstance();
  if (stop == HBXFourCC("z100") || stop == HBXFourCC("z25p") || stop == HBXFourCC("z50p") || stop == HBXFourCC("zAct"))
    controller->zoomToStop(stop);
  else if (stop == HBXFourCC("zFit"))
    controller->zoomFit();
  else if (stop == HBXFourCC("zOth"))
    controller->zoomFill();
  updateZoomSliderValue();
}

void KLPanAndZoomOptionsBar::onZoomStopChanged(ZRPreviewZoomStop stop) {
  KLLayersController* controller = KLLayersController::sharedInstance();
  const float magnification = controller->currentZoom();
  if (stop == HBXFourCC("zOth") || stop == HBXFourCC("zFil")) stop = controller->zoomStopFromMag(magnification);
  setZoomStopAndBlockSignals(stop);
  setZoomValueAndBlockSignals(magnification * 100.0);
}
