/*
 * Ties the bar's zoom stops and percent slider to a host's zoom. Choices in the bar go to the
 * host, while hub signals and each show read the host's zoom back into the controls with signals
 * blocked, so the two directions do not feed each other.
 */
#include "KLPanAndZoomOptionsBar.h"

#include "KLEmitter.h"
#include "KLZoomHost.h"

#include <HBX/HBXTypes.h>

KLPanAndZoomOptionsBar::KLPanAndZoomOptionsBar(KLEmitter& emitter, KLZoomHost* host, QWidget* parent)
    : MavrelPanAndZoomOptionsBar(parent), mHost(host) {
  KLEmitter* hub = &emitter;
  connect(hub, &KLEmitter::zoomStopChanged, this, &KLPanAndZoomOptionsBar::onZoomStopChanged);
  connect(hub, &KLEmitter::imagingSceneChanged, this, &KLPanAndZoomOptionsBar::updateControls);
  connect(this, &MavrelPanAndZoomOptionsBar::zoomStopChanged, this, &KLPanAndZoomOptionsBar::onZoomStopControlClicked);
  // The zoom follows the slider during the drag as well as at its end.
  connect(this, &MavrelPanAndZoomOptionsBar::zoomValueChanging, this, &KLPanAndZoomOptionsBar::onZoomSliderValueChanged);
  connect(this, &MavrelPanAndZoomOptionsBar::zoomValueChanged, this, &KLPanAndZoomOptionsBar::onZoomSliderValueChanged);
}

void KLPanAndZoomOptionsBar::updateZoomSliderValue() {
  if (mHost != nullptr) setZoomValueAndBlockSignals(mHost->currentZoom() * 100.0);
}

void KLPanAndZoomOptionsBar::updateZoomStop() {
  if (mHost != nullptr) setZoomStopAndBlockSignals(mHost->currentZoomStop());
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
  // The slider counts in percent, the host in factors: 150 becomes 1.5.
  if (mHost != nullptr) mHost->zoomTo(static_cast<float>(percent / 100.0));
}

void KLPanAndZoomOptionsBar::onZoomStopControlClicked(ZRPreviewZoomStop stop) {
  if (mHost == nullptr) return;
  // A stop that matches no branch leaves the zoom alone.
  if (stop == HBXFourCC("z100") || stop == HBXFourCC("z25p") || stop == HBXFourCC("z50p") || stop == HBXFourCC("zAct"))
    mHost->zoomToStop(stop);
  else if (stop == HBXFourCC("zFit"))
    mHost->zoomFit();
  else if (stop == HBXFourCC("zOth"))
    mHost->zoomFill();
  // The host decides the resulting zoom for fit and fill, so the slider is read back from it.
  updateZoomSliderValue();
}

void KLPanAndZoomOptionsBar::onZoomStopChanged(ZRPreviewZoomStop stop) {
  if (mHost == nullptr) return;
  const float magnification = mHost->currentZoom();
  // 'zOth' and 'zFil' name no fixed magnification, so the host derives the stop to show.
  if (stop == HBXFourCC("zOth") || stop == HBXFourCC("zFil")) stop = mHost->zoomStopFromMag(magnification);
  setZoomStopAndBlockSignals(stop);
  setZoomValueAndBlockSignals(magnification * 100.0);
}
