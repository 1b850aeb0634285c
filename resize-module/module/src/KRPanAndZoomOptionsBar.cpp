/*
 * Converts between the bar's percent and the document's magnification, where 1.0 is 100 percent.
 * User input goes through the two onZoom slots to the document; updateZoomStop and updateZoomValue
 * bring the result back, writing to the controls with signals blocked so that a refresh starts no
 * new zoom. Each call looks the document up again and does nothing without one.
 */
#include "KRPanAndZoomOptionsBar.h"

#include "KRPlugin.h"

#include <HBX/HBXDoc.h>

#include <cmath>

KRPanAndZoomOptionsBar::KRPanAndZoomOptionsBar(QWidget* parent, KRPlugin* plugin)
    : MavrelPanAndZoomOptionsBar(parent), mPlugin(plugin) {
  if (mPlugin) connect(mPlugin, &KRPlugin::zoomStopChanged, this, &KRPanAndZoomOptionsBar::updateZoomStop);
  // A value still being changed zooms the document just as a finished one does, so both signals
  // share a slot.
  connect(this, &MavrelPanAndZoomOptionsBar::zoomValueChanging, this, &KRPanAndZoomOptionsBar::onZoomValueChanged);
  connect(this, &MavrelPanAndZoomOptionsBar::zoomValueChanged, this, &KRPanAndZoomOptionsBar::onZoomValueChanged);
  connect(this, &MavrelPanAndZoomOptionsBar::zoomStopChanged, this, &KRPanAndZoomOptionsBar::onZoomStopChanged);
  updateControls();
}

KRPanAndZoomOptionsBar::~KRPanAndZoomOptionsBar() {
  disconnect(this, nullptr, nullptr, nullptr);
  // The plug-in object's signals go to the bar and to whatever listens with it; the bar
  // takes them all down with it.
  if (mPlugin) QObject::disconnect(mPlugin, nullptr, nullptr, nullptr);
}

HBXDoc* KRPanAndZoomOptionsBar::document() const { return KRPlugin::document(); }

void KRPanAndZoomOptionsBar::onZoomValueChanged(double percent) {
  HBXDoc* doc = document();
  // A zoom of nothing or less, or one that is not a number, is no zoom at all.
  if (doc == nullptr || !std::isfinite(percent) || percent <= 0) return;
  // The bar counts in percent and the document in factors: 150 becomes 1.5.
  doc->zoomTo(static_cast<float>(percent / 100.0));
}

void KRPanAndZoomOptionsBar::onZoomStopChanged(ZRPreviewZoomStop stop) {
  HBXDoc* doc = document();
  if (doc == nullptr) return;
  switch (stop) {
    case kZRPreviewZoom100:
    case kZRPreviewZoom25:
    case kZRPreviewZoom50:
    case kZRPreviewZoomActual:
      doc->zoomToStop(stop);
      updateZoomStop(stop);
      break;
    case kZRPreviewZoomFit:
      doc->zoomFit();
      updateZoomValue();
      break;
    // The bar's Other entry means fill here. The resulting zoom is not known beforehand, so it is
    // read back from the document.
    case kZRPreviewZoomOther:
      if (mPlugin) mPlugin->zoomFill();
      updateZoomValue();
      break;
    default:
      break;
  }
}

void KRPanAndZoomOptionsBar::updateZoomValue() {
  HBXDoc* doc = document();
  if (doc == nullptr) return;
  const float mag = doc->currentZoom();
  setZoomValueAndBlockSignals(mag * 100.0);
  setZoomStopAndBlockSignals(doc->zoomStopFromMag(mag));
}

void KRPanAndZoomOptionsBar::updateZoomStop(ZRPreviewZoomStop stop) {
  HBXDoc* doc = document();
  if (doc == nullptr) return;
  const float mag = doc->currentZoom();
  // Neither value names a fixed zoom, so the stop to show is worked out from the current
  // magnification.
  if (stop == kZRPreviewZoomOther || stop == kZRPreviewZoomFill) stop = doc->zoomStopFromMag(mag);
  setZoomStopAndBlockSignals(stop);
  setZoomValueAndBlockSignals(mag * 100.0);
}

void KRPanAndZoomOptionsBar::updateControls() { updateZoomValue(); }

void KRPanAndZoomOptionsBar::showEvent(QShowEvent* event) {
  MavrelPanAndZoomOptionsBar::showEvent(event);
  updateZoomValue();
}
